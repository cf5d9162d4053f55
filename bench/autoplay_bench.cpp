// Headless speed: the driver playing the way a bot would, in simulated time, reporting
// simulated frames per second of real time and how many times faster than real time that is.
//
// - The whole game: boot, then every level of the default order in turn — the accepted order
//   read from `puzzle` and tapped (ordered plates by their number, then the anytime plates,
//   then any plate still flat), the level end's next button clicked, every ad watched to its
//   end, theme screens kept and popups closed — until the order runs out.
// - The fixture puzzles opened on their own and solved the same way (no game flow around them).
//
// With CREASE_AUTOPLAY_SCRIPT=FILE the whole-game run also writes every command it gives, one
// line each, as a script for `crease headless` (its options in the header): the same game
// played through the program, for timing the whole command and for comparing the native
// driver with the browser build's (tests/e2e/wasm_determinism.sh). CREASE_AUTOPLAY_LEVELS=N
// stops that run after N levels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "data/config_game.h"
#include "platform/log/log.h"
#include "platform/store/preference_store.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"

namespace crease {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kNow = "2026-01-01T12:00:00+00:00";

const char* const kPuzzles[] = {"Fixture_WorkedOrder", "Fixture_Locking", "Fixture_NoOrder", "Fixture_Attachment"};

struct Bot {
  std::unique_ptr<App> app;
  std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
  std::unique_ptr<HeadlessDriver> driver;
  std::string error;

  explicit Bot(std::shared_ptr<PreferenceStore> store = nullptr) {
    App::Options options;
    options.Store = std::move(store);
    options.Now = DateTime::Parse(kNow).value;
    app = App::Create(options, error);
    if (!app) return;
    for (auto& onCreated : DriverHooks::Global().OnAppCreated) onCreated(*app);
    driver = std::make_unique<HeadlessDriver>(*app, kDt, log);
  }

  std::ofstream* script = nullptr;  // where the commands go when recording

  Json Do(const Json& command) {
    if (script) *script << command.dump() << '\n';
    Json answer = driver->Execute(command);
    log->Clear();
    return answer;
  }

  // Taps the loaded puzzle's plates in an accepted order.
  bool Solve() {
    Json puzzle = Do({{"op", "puzzle"}});
    if (!puzzle["ok"].get<bool>()) return false;
    std::vector<std::string> taps;
    auto add = [&taps](const Json& path) {
      if (path.is_string() && std::find(taps.begin(), taps.end(), path.get<std::string>()) == taps.end())
        taps.push_back(path.get<std::string>());
    };
    if (!puzzle["orders"].empty()) {
      Json rows = puzzle["orders"][0];
      std::vector<Json> sorted(rows.begin(), rows.end());
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const Json& a, const Json& b) { return a["order"].get<int>() < b["order"].get<int>(); });
      for (const Json& row : sorted) add(row["plate"]);
    }
    for (const Json& path : puzzle["anytime"]) add(path);
    for (const Json& plate : puzzle["plates"]) add(plate["path"]);
    lastTaps.clear();
    for (const std::string& path : taps) {
      lastTaps += " " + path + "=" + Do({{"op", "tap"}, {"path", path}}).dump();
      Do({{"op", "wait"}, {"seconds", 0.6}});
    }
    return true;
  }

  // Plays one fixture puzzle on its own; answers whether it ended in a win.
  bool Play(const std::string& scene) {
    if (!Do({{"op", "open"}, {"scene", scene}})["ok"].get<bool>()) return false;
    Do({{"op", "frames"}, {"n", 1}});
    if (!Solve()) return false;
    Do({{"op", "wait"}, {"seconds", 2}});
    Json results = Do({{"op", "puzzle"}})["results"];
    return !results.empty() && results.back().get<bool>();
  }

  long long Frame() { return Do({{"op", "time"}})["frame"].get<long long>(); }
  std::string stop = "the order ran out";
  std::string lastTaps;

  long long Level() {
    Json user = Do({{"op", "get"}, {"record", "user"}});
    if (!user["ok"].get<bool>()) return -1;
    return Json::parse(user["json"].get<std::string>()).value("CurrentLevel", -1LL);
  }

  // Where the player stands: the level index, and inside a theme-unlock run (whose levels
  // leave the index alone) the run's theme and position.
  std::string Progress() {
    Json progress = Do({{"op", "get"}, {"record", "progress"}});
    if (!progress["ok"].get<bool>()) return std::to_string(Level());
    Json p = Json::parse(progress["json"].get<std::string>());
    return std::to_string(Level()) + ":" + std::to_string(p.value("ThemeProgressId", 0)) + ":" +
           std::to_string(p.value("ThemeProgressCurrentNumLevel", 0));
  }

  bool Active(const std::string& path) {
    SceneNode* n = app->GetWorld().Find(path);
    return n && n->ActiveInHierarchy();
  }

  // The interface on screen, for the report of a run that stopped early.
  std::string Showing() {
    std::string out;
    for (const char* rootName : {"Popups", "UIGame/Safe", "SimulatedAd"})
      if (SceneNode* root = app->GetWorld().Find(rootName))
        for (SceneNode* child : root->Children())
          if (child->ActiveInHierarchy()) out += " " + child->Path();
    Json puzzle = Do({{"op", "puzzle"}});
    return out + "; taps" + lastTaps + "; puzzle " + puzzle.dump();
  }

  // Whatever stands between a won level and the next one: the next buttons, a theme screen,
  // an open popup, an ad on screen.
  void ClearTheWay() {
    for (const char* path : {"UIGame/Safe/BtnNext", "UIGame/Safe/BtnNextPermanent", "UIGame/Safe/BtnKeepIt"})
      if (Active(path)) Do({{"op", "click"}, {"path", path}});
    if (SceneNode* popups = app->GetWorld().Find("Popups"))
      for (Button* b : popups->GetComponentsInChildren<Button>())
        if (b->Node()->Name() == "BtnClose") Do({{"op", "click"}, {"path", b->Node()->Path()}});
    Do({{"op", "ad"}, {"action", "finish"}});
  }

  // Boots and plays the default order through; answers the levels won.
  int PlayGame(size_t maxLevels = 0) {
    if (!Do({{"op", "boot"}})["ok"].get<bool>()) return 0;
    int won = 0;
    const size_t levels = ConfigGame::LevelOrderList.size();
    // Theme-unlock runs add levels of their own to the order's.
    for (size_t i = 0; i < 2 * levels; ++i) {
      if (maxLevels > 0 && i == maxLevels) {
        stop = "CREASE_AUTOPLAY_LEVELS levels played";
        break;
      }
      if (Active("LevelComingSoon")) {
        stop = "the closing screen after the last level";
        break;
      }
      Json ready = Do({{"op", "until"}, {"path", "UIGame/Safe/LevelTitle"}, {"active", true}, {"timeout", 30}});
      if (!ready["ok"].get<bool>()) {
        stop = "the HUD did not come back after level index " + std::to_string(i);
        break;
      }
      bool playable = false;
      for (int tries = 0; tries < 120 && !playable; ++tries) {
        Json puzzle = Do({{"op", "puzzle"}});
        // A fresh puzzle: taking taps, nothing folded (the won level's folded plates can
        // still be on screen while the next one loads).
        playable = puzzle["ok"].get<bool>() && puzzle.value("isCanPlaying", false) && puzzle["history"].empty();
        if (playable)
          for (const Json& plate : puzzle["plates"]) playable = playable && plate["state"] == "Unfolded";
        if (!playable) {
          Do({{"op", "wait"}, {"seconds", 0.25}});
          ClearTheWay();  // the previous level's end screen, a theme screen, an ad
        }
      }
      // Plates may still be settling into place when the puzzle starts taking taps.
      Do({{"op", "wait"}, {"seconds", 1}});
      const long long level = Level();
      const std::string before = Progress();
      if (!playable && Active("LevelComingSoon")) {
        stop = "the closing screen after the last level";
        break;
      }
      if (!playable || level < 0 || !Solve()) {
        stop = "level index " + std::to_string(level) + " did not become playable";
        break;
      }
      bool moved = false;
      for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        // A level can be replaced under the bot's taps (a theme screen reloading it): when
        // nothing moved, wait for the puzzle to be fresh again and play it once more.
        if (attempt > 0) {
          Do({{"op", "wait"}, {"seconds", 2}});
          ClearTheWay();
          Solve();
        }
        for (int tries = 0; tries < 20 && !moved; ++tries) {
          Do({{"op", "wait"}, {"seconds", 0.5}});
          ClearTheWay();
          moved = Progress() != before;
        }
      }
      if (!moved) {
        stop = "level index " + std::to_string(level) + " was not left after its taps" + Showing();
        break;
      }
      ++won;
      if (Level() == 0) {
        stop = "the order wrapped around";
        break;
      }
    }
    return won;
  }
};

void BM_AutoplayWholeGame(benchmark::State& state) {
  long long frames = 0;
  double seconds = 0;
  int won = 0;
  std::string lastStop;
  const char* scriptPath = std::getenv("CREASE_AUTOPLAY_SCRIPT");
  const char* levelsText = std::getenv("CREASE_AUTOPLAY_LEVELS");
  const size_t maxLevels = levelsText ? static_cast<size_t>(std::strtoul(levelsText, nullptr, 10)) : 0;
  for (auto _ : state) {
    Bot bot(std::make_shared<MemoryPreferenceStore>());
    if (!bot.app) {
      state.SkipWithError(bot.error.c_str());
      return;
    }
    std::ofstream script;
    if (scriptPath) {
      script.open(scriptPath, std::ios::binary | std::ios::trunc);
      if (!script) {
        state.SkipWithError("cannot write CREASE_AUTOPLAY_SCRIPT");
        return;
      }
      script << "# options: --now " << kNow << "\n# The whole-game autoplay of bench/autoplay_bench.cpp, as it played.\n";
      bot.script = &script;
    }
    const auto start = std::chrono::steady_clock::now();
    won = bot.PlayGame(maxLevels);
    lastStop = bot.stop;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += bot.Frame();
  }
  state.counters["sim_frames_per_s"] = static_cast<double>(frames) / seconds;
  state.counters["x_real_time"] = static_cast<double>(frames) * kDt / seconds;
  state.counters["levels_won"] = won;
  state.counters["levels_in_order"] = static_cast<double>(ConfigGame::LevelOrderList.size());
  state.SetLabel(lastStop);
  state.counters["sim_minutes"] = static_cast<double>(frames) * kDt / 60 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayWholeGame)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AutoplayFixturePuzzles(benchmark::State& state) {
  Bot bot;
  if (!bot.app) {
    state.SkipWithError(bot.error.c_str());
    return;
  }
  long long frames = 0;
  double seconds = 0;
  int won = 0, played = 0;
  for (auto _ : state) {
    const long long first = bot.Frame();
    const auto start = std::chrono::steady_clock::now();
    for (const char* scene : kPuzzles) {
      ++played;
      if (bot.Play(scene)) ++won;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += bot.Frame() - first;
  }
  state.counters["sim_frames_per_s"] = static_cast<double>(frames) / seconds;
  state.counters["x_real_time"] = static_cast<double>(frames) * kDt / seconds;
  state.counters["won_fraction"] = played ? static_cast<double>(won) / played : 0;
}
BENCHMARK(BM_AutoplayFixturePuzzles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace crease
