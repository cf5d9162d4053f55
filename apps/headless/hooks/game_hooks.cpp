/*
 * Builds a new hook table by passing it through each game part's fill function.
 */
#include "headless/hooks/game_hooks.h"

#include "headless/driver_hooks.h"

namespace crease {

DriverHooks GameDriverHooks() {
  DriverHooks hooks;
  FillAudioHooks(hooks);
  FillDataHooks(hooks);
  FillPuzzleHooks(hooks);
  FillServicesHooks(hooks);
  FillUiHooks(hooks);
  return hooks;
}

}  // namespace crease
