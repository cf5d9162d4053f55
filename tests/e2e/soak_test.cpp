// Soak: a seeded bot drives the whole app through the headless driver for hours of simulated
// time — random taps on plates and on the screen, interface clicks, pauses and resumes, ad
// results, level changes and long waits — and checks after every action that nothing broke:
// every answer is well formed, the gem balance is never negative, the level index only moves
// by a step forwards or back (or wraps around the level order), every record in the store
// decodes, and progress after `quit` and a fresh `boot` on the same store is what it was.
//
// CREASE_SOAK_HOURS (simulated hours, default 0.02: about a minute, so the unit suite stays
// quick in every build, sanitizers included) and CREASE_SOAK_SEED (default 1) lengthen or vary the run; the CI soak
// stage runs several seeded runs of hours each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/app.h"
#include "data/config_game.h"
#include "data/const.h"
#include "data/save_game_data.h"
#include "data/setting_data.h"
#include "data/user_data.h"
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/store/json_codec.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
const char* const kScenes[] = {"Fixture_WorkedOrder", "Fixture_Locking", "Fixture_NoOrder", "Fixture_Attachment",
                               "PuzzleTest"};

double EnvNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtod(text, nullptr) : fallback;
}

// What must survive a quit and a fresh boot: the player's progress and settings, not the
// counters a launch itself moves (sessions, active days).
struct Progress {
  std::string user, settings, level, gems, completed, theme, themeStats, themeProgress;
  bool operator==(const Progress&) const = default;
};

class SoakRun {
 public:
  SoakRun(uint64_t seed, fs::path store) : _rng(seed), _seed(seed), _store(std::move(store)) {}

  // (Re)creates the app on the store file, starting the wall clock at `now`.
  void Start(const std::string& now) {
    _driver.reset();
    _app.reset();
    App::Options options;
    options.StorePath = _store.string();
    options.Seed = _seed;
    options.Now = DateTime::Parse(now).value;
    std::string error;
    _app = App::Create(options, error);
    ASSERT_TRUE(_app) << error;
    for (auto& onCreated : DriverHooks::Global().OnAppCreated) onCreated(*_app);
    _driver = std::make_unique<HeadlessDriver>(*_app, kDt, _log);
    _booted = Do({{"op", "boot"}})["ok"].get<bool>();
    if (_booted) Do({{"op", "wait"}, {"seconds", 5}});
  }

  Json Do(const Json& command) {
    Json answer = _driver->Execute(command);
    _log->Clear();
    EXPECT_TRUE(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean())
        << command.dump() << " -> " << answer.dump();
    if (answer.contains("error")) {
      EXPECT_EQ(answer["error"].get<std::string>().rfind("internal fault", 0), std::string::npos) << command.dump();
    }
    ++_actions;
    return answer;
  }

  double Seconds() { return Do({{"op", "time"}})["seconds"].get<double>(); }
  std::string Now() { return Do({{"op", "time"}})["now"].get<std::string>(); }

  // One random action, weighted the way a restless player behaves.
  void Step() {
    const int roll = Uniform(0, 99);
    if (roll < 30) {
      TapPlate();
    } else if (roll < 45) {
      Do({{"op", "tap"}, {"x", Uniform(0, 1079)}, {"y", Uniform(0, 1919)}});
    } else if (roll < 60) {
      ClickButton();
    } else if (roll < 66) {
      Do({{"op", "pause"}});
      Do({{"op", "wait"}, {"seconds", UniformSeconds(0, 20)}});
      Do({{"op", "resume"}});
    } else if (roll < 74) {
      static const char* const actions[] = {"finish", "close", "fail_next_load"};
      Do({{"op", "ad"}, {"action", actions[Uniform(0, 2)]}});
    } else if (roll < 80) {
      if (_booted && Uniform(0, 1) == 0)
        Do({{"op", "boot"}});
      else
        Do({{"op", "open"}, {"scene", kScenes[Uniform(0, std::size(kScenes) - 1)]}});
    } else if (roll < 95) {
      Do({{"op", "frames"}, {"n", Uniform(1, 90)}});
    } else {
      Do({{"op", "wait"}, {"seconds", UniformSeconds(5, 30)}});
    }
  }

  // Checks the records after an action; `level` follows the level index between checks.
  void CheckInvariants() {
    Json user = Do({{"op", "get"}, {"record", "user"}});
    if (user["ok"].get<bool>()) {
      UserData decoded;
      std::string error;
      ASSERT_TRUE(JsonCodec::DecodeAs(user["json"].get<std::string>(), decoded, &error)) << error;
      const Json u = Json::parse(user["json"].get<std::string>());
      const long long gems = u.value("Gem", 0LL);
      const long long level = u.value("CurrentLevel", 0LL);
      ASSERT_GE(gems, 0) << "after " << _actions << " actions";
      if (_lastLevel) {
        const long long last = *_lastLevel;
        const long long count = static_cast<long long>(ConfigGame::LevelOrderList.size());
        const bool allowed = level == last || level == last + 1 || level == last - 1 || level == 0 ||
                             (last == 0 && level == count - 1);
        ASSERT_TRUE(allowed) << "level index moved from " << last << " to " << level << " after " << _actions
                             << " actions";
      }
      _lastLevel = level;
    }
    CheckStoreDecodes();
  }

  void CheckStoreDecodes() {
    PreferenceStore& store = _app->Store();
    std::string error;
    if (auto text = store.Get(CONST::PLAYER_PREF_USER_DATA)) {
      UserData r;
      EXPECT_TRUE(JsonCodec::DecodeAs(*text, r, &error)) << error << ": " << *text;
    }
    if (auto text = store.Get(CONST::PLAYER_PREF_SETTING_DATA)) {
      SettingData r;
      EXPECT_TRUE(JsonCodec::DecodeAs(*text, r, &error)) << error << ": " << *text;
    }
    if (auto text = store.Get(CONST::PLAYER_PREF_SAVE_GAME_DATA)) {
      SaveGameData r;
      EXPECT_TRUE(JsonCodec::DecodeAs(*text, r, &error)) << error << ": " << *text;
    }
  }

  // Quits, starts a fresh app on the same store and compares what the player has.
  void QuitAndReboot() {
    const Progress before = Snapshot();
    const std::string now = Now();
    Do({{"op", "quit"}});
    Start(now);
    const Progress after = Snapshot();
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.gems, before.gems);
    EXPECT_EQ(after.completed, before.completed);
    EXPECT_EQ(after.theme, before.theme);
    EXPECT_EQ(after.themeStats, before.themeStats);
    EXPECT_EQ(after.themeProgress, before.themeProgress);
    EXPECT_EQ(after.settings, before.settings);
    if (!_booted) {
      EXPECT_EQ(after.user, before.user);  // no game ran: the stored text itself
    }
    _lastLevel.reset();
  }

  long long Actions() const { return _actions; }
  bool Booted() const { return _booted; }

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }
  double UniformSeconds(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(_rng); }

  void TapPlate() {
    Json puzzle = Do({{"op", "puzzle"}});
    if (!puzzle["ok"].get<bool>() || puzzle["plates"].empty()) return;
    const Json& plates = puzzle["plates"];
    const Json& plate = plates[static_cast<size_t>(Uniform(0, static_cast<int>(plates.size()) - 1))];
    if (plate["path"].is_string()) Do({{"op", "tap"}, {"path", plate["path"]}});
  }

  void ClickButton() {
    std::vector<std::string> paths;
    for (SceneNode* root : _app->GetWorld().AllRoots())
      for (Button* b : root->GetComponentsInChildren<Button>()) paths.push_back(b->Node()->Path());
    if (paths.empty()) return;
    Do({{"op", "click"}, {"path", paths[static_cast<size_t>(Uniform(0, static_cast<int>(paths.size()) - 1))]}});
  }

  // The progress as the game holds it (after boot) or as the store holds it (before).
  Progress Snapshot() {
    Progress p;
    auto text = [&](const char* record, const std::string& key) -> std::string {
      if (_booted) {
        Json a = Do({{"op", "get"}, {"record", record}});
        if (a["ok"].get<bool>()) return a["json"].get<std::string>();
      }
      return _app->Store().Get(key).value_or("");
    };
    p.user = text("user", CONST::PLAYER_PREF_USER_DATA);
    p.settings = text("settings", CONST::PLAYER_PREF_SETTING_DATA);
    const std::string progress = text("progress", CONST::PLAYER_PREF_SAVE_GAME_DATA);
    const Json u = Json::parse(p.user.empty() ? "{}" : p.user, nullptr, false);
    const Json s = Json::parse(progress.empty() ? "{}" : progress, nullptr, false);
    auto member = [](const Json& j, const char* name) {
      return j.is_object() && j.contains(name) ? j[name].dump() : std::string("<absent>");
    };
    p.level = member(u, "CurrentLevel");
    p.gems = member(u, "Gem");
    p.completed = member(s, "NumLevelCompleted");
    p.theme = member(s, "CurrentThemeId");
    p.themeStats = member(s, "ListThemeStat");
    p.themeProgress = member(s, "ThemeProgressId") + "/" + member(s, "ThemeProgressCurrentNumLevel");
    return p;
  }

  std::mt19937_64 _rng;
  uint64_t _seed;
  fs::path _store;
  std::shared_ptr<CaptureLogSink> _log = std::make_shared<CaptureLogSink>();
  std::unique_ptr<App> _app;
  std::unique_ptr<HeadlessDriver> _driver;
  bool _booted = false;
  long long _actions = 0;
  std::optional<long long> _lastLevel;
};

TEST(Soak, RandomPlayOverHoursKeepsRecordsSoundAndProgressAcrossRelaunches) {
  const double hours = EnvNumber("CREASE_SOAK_HOURS", 0.02);
  const auto seed = static_cast<uint64_t>(EnvNumber("CREASE_SOAK_SEED", 1));
  const fs::path dir = fs::temp_directory_path() / ("crease_soak_" + std::to_string(seed) + "_" +
                                                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  SoakRun run(seed, dir / "store.json");
  run.Start("2026-01-01T12:00:00+00:00");
  const double end = hours * 3600;
  // A relaunch every simulated quarter of an hour (at least three in a short run), and one at
  // the very end.
  const double relaunchEvery = std::min(900.0, end / 4);
  double nextRelaunch = relaunchEvery;
  long long steps = 0;
  while (!::testing::Test::HasFatalFailure()) {
    const double now = run.Seconds();
    if (now >= end) break;
    run.Step();
    ++steps;
    run.CheckInvariants();
    if (now >= nextRelaunch) {
      run.QuitAndReboot();
      nextRelaunch += relaunchEvery;
    }
  }
  if (!::testing::Test::HasFatalFailure()) run.QuitAndReboot();
  std::printf("soak: seed %llu, %.2f simulated hours, %lld random actions, %lld driver commands, game %s\n",
              static_cast<unsigned long long>(seed), hours, steps, run.Actions(),
              run.Booted() ? "booted" : "not bootable yet (scenes opened on their own)");
  RecordProperty("actions", std::to_string(run.Actions()));
  RecordProperty("steps", std::to_string(steps));
  EXPECT_GT(static_cast<double>(steps), 1000 * hours) << "an hour of play should take well over a thousand actions";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace crease
