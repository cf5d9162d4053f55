// Headless speed: the driver playing puzzles to the end the way a bot would, in simulated
// time. For each puzzle it reads the accepted order from `puzzle`, taps the plates in it
// (ordered plates by their number, then the anytime plates, then any plate still flat), waits
// for each fold, and checks that the puzzle reports a win. Reports simulated frames per
// second of real time and how many times faster than real time the run is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "platform/log/log.h"

namespace crease {
namespace {

constexpr float kDt = 1.0f / 60.0f;

const char* const kPuzzles[] = {"Fixture_WorkedOrder", "Fixture_Locking", "Fixture_NoOrder", "Fixture_Attachment"};

struct Bot {
  std::unique_ptr<App> app;
  std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
  std::unique_ptr<HeadlessDriver> driver;
  std::string error;

  Bot() {
    App::Options options;
    options.Now = DateTime::Parse("2026-01-01T12:00:00+00:00").value;
    app = App::Create(options, error);
    if (!app) return;
    for (auto& onCreated : DriverHooks::Global().OnAppCreated) onCreated(*app);
    driver = std::make_unique<HeadlessDriver>(*app, kDt, log);
  }

  Json Do(const Json& command) {
    Json answer = driver->Execute(command);
    log->Clear();
    return answer;
  }

  // Plays one puzzle; answers whether it ended in a win.
  bool Play(const std::string& scene) {
    if (!Do({{"op", "open"}, {"scene", scene}})["ok"].get<bool>()) return false;
    Do({{"op", "frames"}, {"n", 1}});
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
    for (const std::string& path : taps) {
      Do({{"op", "tap"}, {"path", path}});
      Do({{"op", "wait"}, {"seconds", 0.6}});
    }
    Do({{"op", "wait"}, {"seconds", 2}});
    Json results = Do({{"op", "puzzle"}})["results"];
    return !results.empty() && results.back().get<bool>();
  }

  long long Frame() { return Do({{"op", "time"}})["frame"].get<long long>(); }
};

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
