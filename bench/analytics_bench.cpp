// The operator's tools at scale.
//
// - Ingest: analytics lines into the SQLite event store on one core (events per second).
// - Figures: the report's one pass over the stored events (events per second).
// - Page: the HTML page from the figures.
// - Whole report: 10 million synthetic events from file to page (Iterations(1); the number the
//   30-second budget is about).
// - Simulated players: bots on the real game in this process, one after another (player-days
//   per second on one core; `crease simulate` runs one process per core).
//
// `analytics_bench --write-events FILE N` only writes N synthetic events to FILE (for timing
// the whole command with hyperfine: `crease report FILE -o /dev/null`).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "analytics/bot_player.h"
#include "analytics/event_store.h"
#include "analytics/report_figures.h"
#include "analytics/report_page.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

// Lines shaped like the game's: players one after another, each over a week of sessions of
// level starts, wins, gem rewards and ads, in the game's own line format.
long long WriteSyntheticEvents(const std::string& path, long long count) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  BotRandom random(42);
  long long written = 0;
  char time[40];
  for (int player = 0; written < count; ++player) {
    int64_t t = 1767600000 + static_cast<int64_t>(random.Index(86400));  // seconds, UTC
    int level = 1, session = 0;
    auto stamp = [&] {
      const int64_t day = t / 86400, s = t % 86400;
      const DateTime d = DateTime::FromTicks(DateTime::UnixEpochTicks + day * DateTime::TicksPerDay + s * DateTime::TicksPerSecond, 0);
      std::snprintf(time, sizeof time, "%s", d.ToIsoString().c_str());
    };
    auto line = [&](const char* name, const std::string& params) {
      stamp();
      std::fprintf(out, "{\"name\":\"%s\",\"params\":{%s},\"time\":\"%s\",\"player\":\"x-p%07d\"}\n", name, params.c_str(), time, player);
      ++written;
    };
    const int days = 1 + static_cast<int>(random.Index(8));
    for (int d = 0; d < days && written < count; ++d, t += 86400) {
      const std::string ds = ",\"day\":" + std::to_string(d) + ",\"session\":" + std::to_string(++session);
      line("loading_start", "");
      line("general_user_active", ds.substr(1));
      line("ad_banner_show", "");
      line("ad_inter_load_success", "\"ad_inter_position\":\"next_level\"");
      const int levels = 3 + static_cast<int>(random.Index(15));
      for (int k = 0; k < levels && written < count; ++k, ++level) {
        line("level_start", "\"level_name\":\"" + std::to_string(level) + "\"" + ds);
        t += 5 + static_cast<int64_t>(random.Index(static_cast<size_t>(10 + level)));
        line("gameplay_next", "\"level_name\":" + std::to_string(level));
        if (random.Chance(0.3)) {
          line("ad_video_show", "\"ad_video_position\":\"ClaimMore\"");
          t += 6;
          line("ad_video_reward", "\"ad_video_position\":\"ClaimMore\",\"ad_video_rewardType\":\"Gem\"");
          line("economy_earn", "\"economy_earn_position\":\"ClaimMore\",\"economy_earn_type\":\"Gem\",\"economy_earn_value\":20" + ds);
        }
        t += 3;
        if (random.Chance(0.5)) line("ad_inter_show", "");
        line("economy_earn", "\"economy_earn_position\":\"WinLevel\",\"economy_earn_type\":\"Gem\",\"economy_earn_value\":10" + ds);
      }
    }
  }
  std::fclose(out);
  return written;
}

struct Files {
  fs::path dir = fs::temp_directory_path() / ("crease_analytics_bench_" + std::to_string(getpid()));
  Files() { fs::create_directories(dir); }
  ~Files() { fs::remove_all(dir); }
  std::string Events(long long count) {
    const std::string path = (dir / ("events-" + std::to_string(count) + ".jsonl")).string();
    if (!fs::exists(path)) WriteSyntheticEvents(path, count);
    return path;
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

// A fresh temporary store holding the file's events; false (the benchmark skipped) otherwise.
bool Stored(benchmark::State& state, EventStore& store, const std::string& events) {
  std::string error;
  IngestStats stats;
  if (store.Open("", error) && store.Ingest({events}, stats, error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

void BM_IngestEvents(benchmark::State& state) {
  const long long count = state.range(0);
  const std::string events = TheFiles().Events(count);
  for (auto _ : state) {
    EventStore store;
    if (!Stored(state, store, events)) return;
  }
  state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IngestEvents)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportFigures(benchmark::State& state) {
  const long long count = state.range(0);
  EventStore store;
  if (!Stored(state, store, TheFiles().Events(count))) return;
  std::string error;
  ReportContext context;
  for (auto _ : state) {
    ReportFigures figures;
    if (!ComputeFigures(store, context, figures, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(figures.Events);
  }
  state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReportFigures)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// File to page, as `crease report` does it, on 10 million events.
void BM_WholeReport10M(benchmark::State& state) {
  constexpr long long kCount = 10'000'000;
  const std::string events = TheFiles().Events(kCount);
  double ingest = 0, figures = 0, page = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    EventStore store;
    if (!Stored(state, store, events)) return;
    std::string error;
    const auto t1 = std::chrono::steady_clock::now();
    ReportFigures f;
    if (!ComputeFigures(store, ReportContext{}, f, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const auto t2 = std::chrono::steady_clock::now();
    const std::string html = RenderReportPage(f, {});
    benchmark::DoNotOptimize(html.data());
    const auto t3 = std::chrono::steady_clock::now();
    ingest += std::chrono::duration<double>(t1 - t0).count();
    figures += std::chrono::duration<double>(t2 - t1).count();
    page += std::chrono::duration<double>(t3 - t2).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ingest_s"] = ingest / n;
  state.counters["figures_s"] = figures / n;
  state.counters["page_s"] = page / n;
  state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(kCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WholeReport10M)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Bots on the real game, one after another in this process.
void BM_SimulatedPlayerDays(benchmark::State& state) {
  const int days = 2;
  int index = 0;
  long long frames = 0;
  for (auto _ : state) {
    BotPlayerOptions options;
    options.Seed = 1;
    options.Index = index++;
    options.Days = days;
    options.FirstDay = DateTime::FromParts(2026, 1, 5).value();
    options.ContentDir = CREASE_CONTENT_DIR;
    options.AnalyticsFile = (TheFiles().dir / "bots.jsonl").string();
    BotSummary summary;
    std::string error;
    if (!RunBotPlayer(options, summary, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    frames += summary.Frames;
  }
  state.counters["player_days_per_s"] =
      benchmark::Counter(static_cast<double>(days + 1), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["sim_frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatedPlayerDays)->Iterations(8)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace crease

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write-events") == 0) {
    const long long n = crease::WriteSyntheticEvents(argv[2], std::atoll(argv[3]));
    std::fprintf(stderr, "wrote %lld events to %s\n", n, argv[2]);
    return n > 0 ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
