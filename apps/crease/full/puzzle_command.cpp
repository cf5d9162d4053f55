// `crease puzzle [NAME]`: the stand-alone puzzle scene, in a window, beginning with the
// puzzle of level NAME (the first of the level order when no name is given). A name that is
// not a level but a scene of its own (a fixture, say) opens that scene instead.
//
// Where no window can be opened this opens the scene headless and prints its puzzle.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>

#include "command.h"
#include "data/config_game.h"
#include "headless/driver_options.h"
#include "platform/resources/resources.h"
#include "puzzle/game_test_controller.h"
#ifdef CREASE_HAS_DESKTOP
#include "desktop/desktop.h"
#endif

namespace crease {

namespace {

constexpr const char* kPuzzleScene = "PuzzleTest";

// The scene to open for a name, and the level the stand-alone scene begins with.
std::string SceneFor(const std::string& name, const std::string& contentRoot) {
  GameTestController::StartLevelName.clear();
  if (name.empty()) return kPuzzleScene;
  const auto& order = ConfigGame::LevelOrderList;
  const bool isLevel = std::find(order.begin(), order.end(), name) != order.end();
  const std::string root = contentRoot.empty() ? Resources::DefaultContentRoot() : contentRoot;
  if (!isLevel && Resources::IsValidPath(name) && Resources(root).Exists("Scenes/" + name)) return name;
  GameTestController::StartLevelName = name;
  return kPuzzleScene;
}

}  // namespace

Command AddPuzzleCommand(CLI::App& root) {
  auto name = std::make_shared<std::string>();
  CLI::App* sub = root.add_subcommand("puzzle", "play the puzzles one after another, without the rest of the game");
  sub->add_option("name", *name, "level to begin with (e.g. 1), or a puzzle scene of its own (e.g. Fixture_Locking)");
#ifdef CREASE_HAS_DESKTOP
  auto desktop = std::make_shared<DesktopOptions>();
  AddDesktopOptions(*sub, *desktop);
#endif
  return {sub, [=]() {
            DriverOptions options;
            std::string error;
            if (!DriverOptionText().Resolve(options, error)) {
              std::cerr << "crease puzzle: " << error << "\n";
              return static_cast<int>(kExitBadOptions);
            }
            const std::string scene = SceneFor(*name, options.AppOptions.ContentDir);
#ifdef CREASE_HAS_DESKTOP
            if (DesktopAvailable()) {
              desktop->Start = {StartScene::Kind::Scene, scene};
              return RunDesktop(*desktop);
            }
            std::cerr << "crease puzzle: no display to open a window on\n";
#endif
            std::cerr << "crease puzzle: describing '" << scene << "' headless instead\n";
            Json open = {{"op", "open"}, {"scene", scene}};
            std::istringstream script(open.dump() + "\n{\"op\":\"frames\",\"n\":1}\n{\"op\":\"puzzle\"}\n");
            return RunHeadless(options, script, std::cout);
          }};
}

}  // namespace crease
