// `crease puzzle [NAME|FILE] [--watch] [--screen WxH] [--overlays LIST]`: the stand-alone
// puzzle scene, in a window, beginning with the puzzle of level NAME (the first of the level
// order when no name is given). A name that is not a level but a scene of its own (a fixture,
// say) opens that scene instead.
//
// A FILE (a level scene anywhere on disk) is played on its own, for its author: with --watch
// it is played again within a moment of each save, a save that does not load leaves the last
// good version playable and shows the loader's messages on screen and on the terminal, and the
// level doctor's findings about each version are shown too. Keys switch overlays (fold lines,
// plate paths, order numbers, tab carriers, the free part of five phone screens) and the zoom;
// window, zoom and overlays stay through every reload (see docs/authoring.md).
//
// Where no window can be opened this opens the scene headless and prints its puzzle (a FILE
// is checked by the level doctor instead).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "command.h"
#include "data/config_game.h"
#include "headless/driver_options.h"
#include "level_doctor.h"
#include "platform/resources/resources.h"
#include "puzzle/game_test_controller.h"
#ifdef CREASE_HAS_DESKTOP
#include "common/app.h"
#include "desktop/desktop.h"
#include "desktop/front_end.h"
#include "level_watch.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#endif
#include "watch_overlay.h"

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

bool IsLevelFile(const std::string& name) {
  std::error_code ec;
  return name.find('/') != std::string::npos || name.ends_with(".json") ? std::filesystem::is_regular_file(name, ec) : false;
}

#ifdef CREASE_HAS_DESKTOP
// The window's side of the watch loop: the level file played in the stand-alone scene, the
// overlays drawn after the game's interface, the keys.
class WatchWindow : public DesktopCompanion {
 public:
  WatchWindow(std::string file, authoring::LevelWatch::Options options, authoring::OverlayChoices choices)
      : _file(std::move(file)), _options(options) {
    _overlay.Choices = choices;
  }

  bool Started(FrontEnd& fe) override {
    App& app = fe.GetApp();
    _watch = std::make_unique<authoring::LevelWatch>(app.GetWorld(), app.GetResources(), _file, _options);
    // A file that does not load at first still opens the window: its messages show until a
    // save that loads.
    if (_watch->Start() && _options.Watch)
      std::cerr << "crease puzzle: watching " << _file << " (" << _watch->WatchMethod() << "); "
                << authoring::WatchOverlay::KeyHelp() << "\n";
    fe.GetRenderer().AddUiLayer([this, &fe](World& world, UiPainter& painter) {
      const Input& input = world.GetInput();
      _overlay.Paint(world, painter, fe.GetRenderer().Glyphs(), _watch.get(), input.ScreenWidth(), input.ScreenHeight());
    });
    return true;
  }

  void Key(FrontEnd&, char key) override {
    if (key == 'r')
      _watch->Reload();
    else
      _overlay.Key(key);
  }

  void BeforeFrame(FrontEnd& fe) override {
    _watch->Poll();
    _overlay.ApplyZoom(fe.GetApp().GetWorld());
  }

  std::string Title() const override {
    std::string title = "Crease: " + std::filesystem::path(_file).filename().string();
    if (_watch && _watch->Version() > 0) title += " (version " + std::to_string(_watch->Version()) + ")";
    if (_watch && !_watch->Errors().empty()) title += ": the last save does not load";
    return title;
  }

 private:
  std::string _file;
  authoring::LevelWatch::Options _options;
  authoring::WatchOverlay _overlay;
  std::unique_ptr<authoring::LevelWatch> _watch;
};
#endif

// No window: a level file gets the level doctor.
int CheckInstead(const std::string& file, const std::string& contentDir) {
  Resources resources(contentDir.empty() ? Resources::DefaultContentRoot() : contentDir);
  authoring::UseScratchPlayerData(resources);
  authoring::LevelSource source;
  std::string error;
  if (!authoring::ReadLevelSource(file, source, error)) {
    std::cerr << "crease puzzle: " << error << "\n";
    return 1;
  }
  authoring::LevelReport report = authoring::LevelDoctor(resources).Check(source);
  std::cout << authoring::FormatReport(report);
  return report.HasError() ? 1 : 0;
}

}  // namespace

Command AddPuzzleCommand(CLI::App& root) {
  auto name = std::make_shared<std::string>();
  auto watch = std::make_shared<bool>(false);
  auto polling = std::make_shared<bool>(false);
  auto overlays = std::make_shared<std::string>();
  auto screen = std::make_shared<std::string>();
  CLI::App* sub = root.add_subcommand("puzzle", "play the puzzles one after another, without the rest of the game");
  sub->add_option("name", *name,
                  "level to begin with (e.g. 1), a puzzle scene of its own (e.g. Fixture_Locking), or a level file "
                  "(e.g. content/Scenes/52.json, my_level.json)");
  sub->add_flag("--watch", *watch, "with a level file: play it again after every save");
  sub->add_flag("--polling", *polling, "with --watch: look at the file's time every 0.1 s instead of listening for saves");
  sub->add_option("--overlays", *overlays, "overlays to begin with, comma separated: fold, paths, orders, tabs, screens, all");
  sub->add_option("--screen", *screen, "window in the shape of a phone screen, WxH (e.g. 390x844); shrunk to fit the display");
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
            const bool isFile = IsLevelFile(*name);
            if (!isFile && (*watch || !overlays->empty())) {
              std::cerr << "crease puzzle: --watch and --overlays need a level file (no file \"" << *name << "\")\n";
              return static_cast<int>(kExitBadOptions);
            }
            authoring::WatchOverlay probe;
            std::string unknown;
            if (!probe.Enable(*overlays, unknown)) {
              std::cerr << "crease puzzle: no overlay \"" << unknown << "\" (fold, paths, orders, tabs, screens, all)\n";
              return static_cast<int>(kExitBadOptions);
            }
#ifdef CREASE_HAS_DESKTOP
            if (!screen->empty()) {
              if (!ParseScreenSize(*screen, desktop->WindowWidth, desktop->WindowHeight)) {
                std::cerr << "crease puzzle: --screen wants WxH, e.g. 390x844\n";
                return static_cast<int>(kExitBadOptions);
              }
              desktop->FitToDisplay = true;
            }
            if (DesktopAvailable()) {
              if (isFile) {
                desktop->Start = {StartScene::Kind::Scene, kPuzzleScene};
                GameTestController::StartLevelName.clear();
                // An author's window keeps nothing: the doctor plays in the same process.
                desktop->NoStore = true;
                authoring::LevelWatch::Options watchOptions;
                watchOptions.Watch = *watch;
                watchOptions.Doctor = *watch;
                watchOptions.Polling = *polling;
                desktop->Companion = std::make_shared<WatchWindow>(*name, watchOptions, probe.Choices);
              } else {
                desktop->Start = {StartScene::Kind::Scene, SceneFor(*name, options.AppOptions.ContentDir)};
              }
              return RunDesktop(*desktop);
            }
            std::cerr << "crease puzzle: no display to open a window on\n";
#endif
            if (isFile) {
              std::cerr << "crease puzzle: checking " << *name << " with the level doctor instead\n";
#ifdef CREASE_HAS_DESKTOP
              return CheckInstead(*name, desktop->AppOptions.ContentDir);
#else
              return CheckInstead(*name, options.AppOptions.ContentDir);
#endif
            }
            const std::string scene = SceneFor(*name, options.AppOptions.ContentDir);
            std::cerr << "crease puzzle: describing '" << scene << "' headless instead\n";
            Json open = {{"op", "open"}, {"scene", scene}};
            std::istringstream script(open.dump() + "\n{\"op\":\"frames\",\"n\":1}\n{\"op\":\"puzzle\"}\n");
            return RunHeadless(options, script, std::cout);
          }};
}

}  // namespace crease
