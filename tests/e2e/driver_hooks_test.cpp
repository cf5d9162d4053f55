// The driver reaches the game only through its hook table: a slot the game leaves empty would
// throw on the first command that needs it, so every slot must be filled by the game's parts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "headless/driver_hooks.h"

namespace crease {
namespace {

TEST(DriverHooks, EverySlotIsFilledByTheGame) {
  const DriverHooks& hooks = DriverHooks::Global();
  const std::vector<std::pair<std::string, bool>> slots = {
      {"DescribePuzzle", bool(hooks.DescribePuzzle)},   {"GetRecord", bool(hooks.GetRecord)},
      {"TakeEvents", bool(hooks.TakeEvents)},           {"TakeSounds", bool(hooks.TakeSounds)},
      {"AdAction", bool(hooks.AdAction)},               {"Click", bool(hooks.Click)},
      {"Toggle", bool(hooks.Toggle)},                   {"Type", bool(hooks.Type)},
      {"InterfaceCenter", bool(hooks.InterfaceCenter)}, {"InterfaceRect", bool(hooks.InterfaceRect)},
      {"NodeText", bool(hooks.NodeText)},               {"DescribeGraphic", bool(hooks.DescribeGraphic)},
  };
  for (const auto& [name, filled] : slots) EXPECT_TRUE(filled) << "driver hook slot " << name << " is empty";
  // The sound recorder attaches to each run's app.
  EXPECT_FALSE(hooks.OnAppCreated.empty());
}

}  // namespace
}  // namespace crease
