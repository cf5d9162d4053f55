// Scene files, templates and the driver create components by type name, from the registry
// that RegisterGameComponents() fills (the test program calls it before the first test). A
// component type whose folder's registration function lacks it loads nowhere: every type
// declared under src/ must be registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/component_registry.h"

namespace crease {
namespace {

struct Declared {
  std::string type;
  std::string file;
};

std::vector<Declared> ComponentTypesDeclaredIn(const std::filesystem::path& root) {
  const std::regex declaration(R"(^\s*CREASE_COMPONENT\((\w+)\))");
  std::vector<Declared> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, declaration)) out.push_back({m[1], entry.path().string()});
    }
  }
  return out;
}

TEST(GameComponents, EveryComponentTypeOfTheSourceIsRegistered) {
  const auto declared = ComponentTypesDeclaredIn(std::filesystem::path(CREASE_TEST_DATA_DIR) / ".." / "src");
  // The engine's and the game's types together: a scan that found few would prove nothing.
  ASSERT_GT(declared.size(), 60u);
  for (const Declared& d : declared)
    EXPECT_TRUE(ComponentRegistry::Has(d.type))
        << d.type << " (" << d.file << ") is not registered: add it to its folder's Register...Components()";
}

}  // namespace
}  // namespace crease
