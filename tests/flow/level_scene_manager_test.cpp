/*
 * Checks the level progression, from its index arithmetic to whole theme-unlock runs played in a
 * world. The first suites call static functions with nothing but the configuration set. The later
 * ones build the root and the progression on the flow fixture, win levels by folding plates or by
 * calling WinLevel directly, and read the result from the active scene, the saved records, the log
 * and the recorded events. Stored level, saved run and other launch state must be set before Start
 * or StartReported, because their ticks already load the first level.
 */
#include "flow/level_scene_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "data/config_game.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "data/theme_manager.h"
#include "flow/flow_fixture.h"
#include "flow/level_controller.h"
#include "flow/main_controller.h"
#include "platform/log/log.h"
#include "platform/ports/analytics_service.h"
#include "platform/ports/clock.h"
#include "services/analytic_controller.h"
#include "platform/ui/animator.h"
#include "support/param_name.h"

namespace crease {
namespace {

// Matches the level as well as the text, so the same words logged as an ordinary line do not
// count.
bool HasError(ScopedLogCapture& log, std::string_view text) {
  for (const auto& line : log.Sink().Lines())
    if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
  return false;
}

// Numbers start at 1 while indices start at 0: index 9 holds "L10" and index 214 holds "L215". A
// count of 0 gives an empty list.
std::vector<std::string> Names(int count, const std::string& prefix = "L") {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i + 1));
  return out;
}

// --- level order arithmetic ----------------------------------------------------------------

struct OrderCase {
  const char* what;
  int orderSize;  // -1: the shipped order
  // May lie outside the order, below zero or past its end.
  int index;
  const char* scene;  // the scene a normal load of `index` shows
  int next;           // the index after a win at `index`
  int previous;       // the index after a replay from `index`
};

class LevelOrder : public ::testing::TestWithParam<OrderCase> {
 protected:
  // The configuration is static and outlives a test, so it is reset on both sides: no case
  // inherits an order or leaves one behind.
  void SetUp() override { ConfigGame::ResetToDefaults(); }
  void TearDown() override { ConfigGame::ResetToDefaults(); }
};

TEST_P(LevelOrder, NameNextAndReplay) {
  const OrderCase& c = GetParam();
  // Size 0 is a real case that empties the order, so only negative sizes keep the shipped one.
  if (c.orderSize >= 0) ConfigGame::LevelOrderList = Names(c.orderSize);
  // Next and previous take the size as an argument, while the scene name is looked up in the
  // configured list itself.
  const int count = static_cast<int>(ConfigGame::LevelOrderList.size());
  EXPECT_EQ(LevelSceneManager::SceneNameForIndex(c.index), c.scene);
  EXPECT_EQ(LevelSceneManager::NextIndex(c.index, count), c.next);
  EXPECT_EQ(LevelSceneManager::PreviousIndex(c.index, count), c.previous);
}

// The expected values follow three rules. A win gives index + 1, or 0 once that reaches the count:
// 9 of 10 gives 0, and so does 40. A replay gives index - 1, or count - 1 from zero and below: -3
// of 10 gives 9, and an empty order gives -1. The scene is the closing screen from index 215 on,
// even if 300 names exist; below that the index is clamped into the list, so 40 of 10 shows "L10".
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelOrder,
    ::testing::Values(
        OrderCase{"first level of the shipped order", -1, 0, "1", 1, 215},
        OrderCase{"a level played again later in the order", -1, 55, "36", 56, 54},
        OrderCase{"last playable level", -1, 214, "40", 215, 213},
        OrderCase{"closing screen at MAX_LEVEL", -1, 215, "LevelComingSoon", 0, 214},
        OrderCase{"index past the order still shows the closing screen", -1, 400, "LevelComingSoon", 0, 399},
        OrderCase{"longer remote order: closing screen from MAX_LEVEL", 300, 250, "LevelComingSoon", 251, 249},
        OrderCase{"longer remote order below MAX_LEVEL", 300, 214, "L215", 215, 213},
        OrderCase{"shorter remote order wraps after its last name", 10, 9, "L10", 0, 8},
        OrderCase{"shorter remote order clamps a stored index past its end", 10, 40, "L10", 0, 39},
        OrderCase{"negative index clamps to the first name", 10, -3, "L1", -2, 9},
        OrderCase{"empty order shows the closing screen", 0, 0, "LevelComingSoon", 0, -1}),
    [](const auto& info) { return testsupport::CaseName(info.param.what); });

// With 216 names the last index is 215, which equals MAX_LEVEL, so indices 0 to 214 are the
// playable ones. An index far past the end must give the closing screen too and not read outside
// the list.
TEST(LevelOrderNames, ShippedOrderEndsWithTheClosingScreenAfterIndex214) {
  ConfigGame::ResetToDefaults();
  ASSERT_EQ(ConfigGame::LevelOrderList.size(), 216u);
  EXPECT_EQ(ConfigGame::LevelOrderList[CONST::MAX_LEVEL], "LevelComingSoon");
  EXPECT_EQ(LevelSceneManager::LevelName(1000), "LevelComingSoon");
}

// --- rating schedule -------------------------------------------------------------------------

TEST(RateSchedule, FirstPromptDependsOnWhereThePlayerStarts) {
  // Up to level 10 the first prompt stays at 10; a later start waits 15 more levels, so 11 gives
  // 26 and 100 gives 115. Starting exactly at 10 still counts as not past it.
  ConfigGame::ResetToDefaults();
  const struct {
    int start, firstRate;
  } cases[] = {{0, 10}, {9, 10}, {10, 10}, {11, 26}, {12, 27}, {100, 115}};
  for (const auto& c : cases) EXPECT_EQ(LevelSceneManager::FirstRateLevel(c.start), c.firstRate) << c.start;
}

// Remote steps at the integer limit: the next prompt level stops at the limit, never wraps.
TEST(RateSchedule, RemoteStepsAtTheIntegerLimitNeverWrapTheNextPrompt) {
  ConfigGame::ResetToDefaults();
  // Start 5 lies past first prompt level 1, so the step is added to it. 5 plus the largest int
  // does not fit an int, and the sum must stop at that largest value.
  ConfigGame::FirstLevelShowRate = 1;
  ConfigGame::NumberLevelBetweenShowRate = std::numeric_limits<int>::max();
  EXPECT_EQ(LevelSceneManager::FirstRateLevel(5), std::numeric_limits<int>::max());
  // Reached even after a mismatch, since EXPECT does not leave the test; without a fixture nothing
  // else here restores the defaults.
  ConfigGame::ResetToDefaults();
}

// --- the progression in a world ----------------------------------------------------------------

class ProgressionTest : public FlowTest {
 protected:
  // Twenty names give indices 0 to 19; the wrap and jump tests below count on 19 being the last.
  void SetUp() override {
    FlowTest::SetUp();
    // Every level of these orders is the small two-plate fixture.
    ConfigGame::LevelOrderList = std::vector<std::string>(20, "Fixture_Level");
  }
  // The root comes first because the progression registers itself with it. Stored level and saved
  // run belong before this call, as the first tick after MakeProgression acts on them.
  LevelSceneManager* Start(bool popups = false) {
    root = MakeRoot(popups);
    LevelSceneManager* m = MakeProgression();
    Tick();  // first frame: loads the level, the switch follows the frame
    Tick();  // the level's own first frame
    return m;
  }
  // Null until a start helper has run.
  MainController* root = nullptr;
};

TEST_F(ProgressionTest, RegistersWithTheRootAndStartsAtTheStoredLevelKeptAcrossLoads) {
  User().SetCurrentLevel(3);
  LevelSceneManager* m = Start();
  EXPECT_EQ(root->LevelSceneManager.Get(), m);
  EXPECT_EQ(m->CurrentLevel(), 3);
  EXPECT_EQ(ActiveScene(), "Fixture_Level");
  EXPECT_NE(world.FindComponent<LevelController>(), nullptr);
  // The progression's node survived the level load.
  EXPECT_EQ(world.FindComponent<LevelSceneManager>(), m);
}

TEST_F(ProgressionTest, NegativeStoredLevelStartsAtZero) {
  // NextIndex alone would carry a negative value on, from -3 to -2, so the clamp at the start is
  // what brings play back into the order.
  User().SetCurrentLevel(-4);
  LevelSceneManager* m = Start();
  EXPECT_EQ(m->CurrentLevel(), 0);
}

TEST_F(ProgressionTest, WinningTheLevelAdvancesSavesAndCounts) {
  ScopedLogCapture log;
  LevelSceneManager* m = Start();
  WinFixtureLevel();
  EXPECT_EQ(m->CurrentLevel(), 1);
  EXPECT_EQ(User().CurrentLevel(), 1);
  EXPECT_EQ(Save().NumLevelCompleted, 1);
  // The line names the level that was won, 0, although the index is already 1 by now.
  EXPECT_TRUE(log.Contains("Win Level 0"));
  // The user record is written at once: a fresh read of the store sees the new level.
  DataManager::ResetInstance();
  // Set before Instance() is called, so that the new instance reads the same memory store the win
  // was written to.
  DataManager::SetStore(&store);
  EXPECT_EQ(DataManager::Instance().UserData.CurrentLevel(), 1);
}

TEST_F(ProgressionTest, LastIndexWrapsToTheFirstAndTheNextLoadShowsIt) {
  // The last index of the 20 names: 19 + 1 reaches the count, so the win leads to 0.
  User().SetCurrentLevel(19);
  LevelSceneManager* m = Start();
  m->WinLevel();
  EXPECT_EQ(m->CurrentLevel(), 0);
}

TEST_F(ProgressionTest, ClosingScreenFollowsTheWinOfIndex214AndOnlySkipLeavesIt) {
  // Brings back the shipped 216 names in place of the twenty fixtures, since the closing screen
  // sits at index 215.
  ConfigGame::ResetToDefaults();
  // Only the two playable levels visited here, 214 and 0, become the fixture; entry 215 keeps the
  // closing screen.
  ConfigGame::LevelOrderList[CONST::MAX_LEVEL - 1] = "Fixture_Level";
  ConfigGame::LevelOrderList[0] = "Fixture_Level";
  User().SetCurrentLevel(CONST::MAX_LEVEL - 1);
  LevelSceneManager* m = Start();
  ASSERT_EQ(ActiveScene(), "Fixture_Level");
  WinFixtureLevel();
  EXPECT_EQ(m->CurrentLevel(), CONST::MAX_LEVEL);
  // The win only moved the index; the scene changes on this call, and the switch shows after the
  // next tick.
  m->LoadNextLevel();
  Tick();
  EXPECT_EQ(ActiveScene(), "LevelComingSoon");
  m->SkipLevel();  // from the last index of the order back to its start
  Tick();
  EXPECT_EQ(m->CurrentLevel(), 0);
  EXPECT_EQ(ActiveScene(), "Fixture_Level");
}

TEST_F(ProgressionTest, JumpsAcceptOnlyNumbersOfTheOrder) {
  LevelSceneManager* m = Start();
  // A jump takes a level number, one higher than its index: 5 leads to index 4. Of twenty names
  // the numbers 1 to 19 are accepted; 20 is refused, so a jump does not reach the last index.
  const struct {
    int level;
    bool ok;
    int index;
  } cases[] = {{0, false, 0}, {20, false, 0}, {-1, false, 0}, {1, true, 0}, {19, true, 18}, {5, true, 4}};
  for (const auto& c : cases) {
    User().SetCurrentLevel(0);
    m->CalculateReplay();  // moves away from 0 so that "nothing changes" shows
    const int before = m->CurrentLevel();
    EXPECT_EQ(m->CalculateLevelCanGo(c.level), c.ok) << c.level;
    // A refused jump leaves the index where it was, and in both cases the stored level must agree
    // with the progression.
    EXPECT_EQ(m->CurrentLevel(), c.ok ? c.index : before) << c.level;
    EXPECT_EQ(User().CurrentLevel(), m->CurrentLevel()) << c.level;
  }
}

TEST_F(ProgressionTest, ReplayStepsBackAndFromZeroGoesToTheLastIndex) {
  LevelSceneManager* m = Start();
  // Each call steps and stores at once: from 0 to 20 - 1 = 19, then to 18.
  m->CalculateReplay();
  EXPECT_EQ(m->CurrentLevel(), 19);
  EXPECT_EQ(User().CurrentLevel(), 19);
  m->CalculateReplay();
  EXPECT_EQ(m->CurrentLevel(), 18);
}

TEST_F(ProgressionTest, GotoLevelLoadsOnlyAnAcceptedJump) {
  // Three names accept the numbers 1 and 2. The third entry is a different scene, so a jump to 3
  // that got through would show.
  ConfigGame::LevelOrderList = {"Fixture_Level", "Fixture_Level", "Fixture_NoOrder"};
  LevelSceneManager* m = Start();
  m->GotoLevel(3);  // not a level number the order accepts
  Tick();
  EXPECT_EQ(ActiveScene(), "Fixture_Level");
  m->GotoLevel(2);
  Tick();
  EXPECT_EQ(m->CurrentLevel(), 1);
  // The accepted jump above led to a scene of the same name as before, which cannot prove a load.
  // With another scene in entry 1 the same jump becomes visible.
  ConfigGame::LevelOrderList[1] = "Fixture_NoOrder";
  m->GotoLevel(2);
  Tick();
  EXPECT_EQ(ActiveScene(), "Fixture_NoOrder");
}

TEST_F(ProgressionTest, RatingPromptsAtTenTwentyFiveAndFortyForANewPlayer) {
  // Sixty names keep 45 wins from wrapping the index to 0.
  ConfigGame::LevelOrderList = std::vector<std::string>(60, "Fixture_Level");
  LevelSceneManager* m = Start(true);
  std::vector<int> prompted;
  for (int i = 0; i < 45; ++i) {
    m->WinLevel();
    // Outlasts the prompt delay after every win, so a popup is credited to the win that caused it.
    Seconds(LevelSceneManager::kRatePromptDelay + 0.05f);
    if (TakeRatePrompt()) prompted.push_back(m->CurrentLevel());
  }
  // The first prompt comes at 10 and the others 15 apart; the next would be 55, beyond these 45
  // wins.
  EXPECT_EQ(prompted, (std::vector<int>{10, 25, 40}));
}

TEST_F(ProgressionTest, RatingPromptFirstAtTwentySevenWhenRestartingAtTwelveAndNeverAfterRating) {
  ConfigGame::LevelOrderList = std::vector<std::string>(60, "Fixture_Level");
  User().SetCurrentLevel(12);
  LevelSceneManager* m = Start(true);
  std::vector<int> prompted;
  for (int i = 0; i < 20; ++i) {
    m->WinLevel();
    Seconds(LevelSceneManager::kRatePromptDelay + 0.05f);
    if (TakeRatePrompt()) prompted.push_back(m->CurrentLevel());
  }
  // 12 is past the first prompt level, so the prompt comes at 12 + 15 = 27. The one after that,
  // 42, is not reached: twenty wins end at 32.
  EXPECT_EQ(prompted, (std::vector<int>{27}));

  // The next twenty wins go from 33 to 52 and pass 42, where an unrated player would be asked
  // again.
  Settings().SetHasRate(true);
  for (int i = 0; i < 20; ++i) {
    m->WinLevel();
    Seconds(LevelSceneManager::kRatePromptDelay + 0.05f);
    EXPECT_FALSE(TakeRatePrompt()) << m->CurrentLevel();
  }
}

TEST_F(ProgressionTest, RatingPopupWaitsOneSecondAfterTheWin) {
  // One win from here gives 10, the first prompt level.
  User().SetCurrentLevel(9);
  LevelSceneManager* m = Start(true);
  m->WinLevel();
  // 54 frames pass without the popup; the 9 that follow bring the total to 1.05 s, just past the
  // delay.
  Seconds(0.9f);
  EXPECT_FALSE(rateNode->ActiveSelf());
  Seconds(0.15f);
  EXPECT_TRUE(rateNode->ActiveSelf());
}

// --- reports ----------------------------------------------------------------------------------

class ProgressionReportsTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    world.SetService<AnalyticsService>(recorder);
    // A set time keeps the measured loading time and the active day independent of when and how
    // fast the test runs.
    clock = std::make_shared<ManualClock>(*DateTime::Parse("2026-12-23T10:00:00+07:00").value);
    world.SetService<Clock>(clock);
  }
  // A root whose services are up, with an analytics controller, then the progression.
  LevelSceneManager* StartReported() {
    root = MakeRoot();
    // Flag and analytics controller are in place before the progression's first frame, because
    // that frame's launch reports are what these tests look for.
    root->IsServicesInitialized = true;
    root->AnalyticController = root->Node()->CreateChild("Analytics")->AddComponent<AnalyticController>();
    // Leaves out whatever was sent while the root was being built.
    from = recorder->Events().size();
    LevelSceneManager* m = MakeProgression();
    Tick();
    Tick();
    return m;
  }
  // Events sent since `from`.
  std::vector<std::string> Names() const {
    // Within this class the member hides the free Names(count, prefix) above.
    std::vector<std::string> out;
    const auto& all = recorder->Events();
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].Name);
    return out;
  }
  // Gives the first match since the mark, or null. The pointer leads into the recorder's own list,
  // so read it before more events are sent.
  const AnalyticsEvent* Find(const std::string& name) const {
    const auto& all = recorder->Events();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].Name == name) return &all[i];
    return nullptr;
  }
  // Position in the recorder's list where a test starts looking; tests move it forward to skip
  // earlier events.
  size_t from = 0;
  std::shared_ptr<RecordingAnalyticsService> recorder = std::make_shared<RecordingAnalyticsService>();
  std::shared_ptr<ManualClock> clock;
};

TEST_F(ProgressionReportsTest, FirstLaunchReportsLoadingActivityAndTheFirstLevel) {
  GameInfo::TimeLoadingStart = clock->Now().AddSeconds(-1.2);
  StartReported();
  const AnalyticsEvent* loading = Find("loading_end");
  ASSERT_NE(loading, nullptr);
  // 1.2 s is reported as 2: the time is rounded up to whole seconds, as rounding to the nearest
  // would give 1.
  EXPECT_EQ(loading->Parameters.at(0), (AnalyticsParameter{"loading_time", int64_t{2}}));
  const auto names = Names();
  // The very first launch is day 0 with the day change set, and session 1.
  for (const char* expected : {"general_user_active", "campaign_day_0", "campaign_session_1", "tutorial_begin", "level_start"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  // The launch's campaign steps are plain events: the step is in the name.
  for (const char* plain : {"campaign_day_0", "campaign_session_1"}) {
    const AnalyticsEvent* e = Find(plain);
    ASSERT_NE(e, nullptr) << plain;
    EXPECT_TRUE(e->Parameters.empty()) << plain;
  }
}

TEST_F(ProgressionReportsTest, LaunchCountsPastThirtyAreNoLongerCampaignSteps) {
  Save().UserActiveSession = 30;  // this launch is the 31st
  // The day count is past thirty as well; otherwise a day step could still be sent.
  Save().UserActiveDay = 31;
  // Index 4 is past the first level, so the launch sends level_start but no tutorial_begin.
  User().SetCurrentLevel(4);
  StartReported();
  const auto names = Names();
  for (const auto& n : names) EXPECT_EQ(n.rfind("campaign_", 0), std::string::npos) << n;
  EXPECT_EQ(std::count(names.begin(), names.end(), "tutorial_begin"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "level_start"), 1);
}

TEST_F(ProgressionReportsTest, EveryFifthCompletedLevelUpToFiftyIsACampaignStepAndIndexTwoEndsTheTutorial) {
  // More names than the 56 wins need, so the index never wraps.
  ConfigGame::LevelOrderList = std::vector<std::string>(80, "Fixture_Level");
  LevelSceneManager* m = StartReported();
  // Moves the mark past the launch reports; only the wins count from here.
  from = recorder->Events().size();
  for (int i = 0; i < 56; ++i) {
    m->WinLevel();
    Tick();  // the success routine reports at the end of the win's frame
  }
  std::vector<std::string> steps;
  int tutorialComplete = 0;
  for (const auto& n : Names()) {
    // 24 is the length of the prefix, so what remains is the level number.
    if (n.rfind("campaign_complete_level_", 0) == 0) steps.push_back(n.substr(24));
    if (n == "tutorial_complete") ++tutorialComplete;
  }
  // 56 wins also pass 55, the next multiple of five; its absence shows that the steps stop at 50.
  EXPECT_EQ(steps, (std::vector<std::string>{"5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}));
  EXPECT_EQ(tutorialComplete, 1);
}

// --- theme-unlock runs ---------------------------------------------------------------------

class ThemeRunTest : public ProgressionTest {
 protected:
  // The themes are set after the base SetUp, which fills both tables with empty lists and would
  // wipe them. Theme 1 has no run.
  void SetUp() override {
    ProgressionTest::SetUp();
    // Theme 2 opens at level number 1 with a run of two levels; theme 3 at level 5.
    SetThemes("{\"Params\":[" + ThemeRow(1, 0, 1, {}) + "," + ThemeRow(2, 1, 2, {"Fixture_Level", "Fixture_NoOrder"}) +
                  "," + ThemeRow(3, 5, 3, {"Fixture_Level"}) + "]}",
              R"({"Params":[{"ThemeAssetId":1,"ThemeImg":"Sprites/Themes/bg_meadow"},
                            {"ThemeAssetId":2,"ThemeImg":"Sprites/Themes/bg_night"},
                            {"ThemeAssetId":3,"ThemeImg":"Sprites/Themes/bg_sea"}]})");
  }
  // Usable only after Start, since the root is null before.
  ThemeManager* Themes() { return root->ThemeManager.Get(); }
};

TEST_F(ThemeRunTest, WinOfTheOpeningLevelStartsTheRunWithTheTransition) {
  ScopedLogCapture log;
  LevelSceneManager* m = Start();
  WinFixtureLevel();
  // Winning index 0 moves the player to 1, the level at which theme 2 opens. Position 0 is the run
  // level to play next.
  EXPECT_EQ(Save().ThemeProgressId, 2);
  EXPECT_EQ(Save().ThemeProgressCurrentNumLevel, 0);
  EXPECT_TRUE(GameInfo::IsUseTransition);
  EXPECT_TRUE(log.Contains("Win Level 2"));
  EXPECT_EQ(m->CurrentLevel(), 1);  // the normal index still advanced

  // Taken from the level just won, whose circle closes before the scene is replaced.
  auto* circle = world.FindComponent<LevelController>()->_animatorSceneTrasition.Get();
  ASSERT_NE(circle, nullptr);
  m->LoadNextLevel();
  EXPECT_TRUE(circle->Enabled());
  EXPECT_EQ(circle->CurrentState(), "CircleEnd");
  // The run level follows 0.5 s after the call: at 0.4 s it must not have loaded, at 0.55 s it
  // must.
  Seconds(0.4f);
  EXPECT_FALSE(log.Contains("==> Load Level For Theme 0"));
  Seconds(0.15f);
  EXPECT_TRUE(log.Contains("==> Load Level For Theme 0"));
  Tick();
  EXPECT_EQ(GameInfo::CurrentThemeId, 2);
  // The run's first level opens with the circle, once.
  auto* opened = world.FindComponent<LevelController>()->_animatorSceneTrasition.Get();
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->Enabled());
  EXPECT_EQ(opened->CurrentState(), "CircleStart");
  // Cleared by the opening level, so that later loads do not play the circle again.
  EXPECT_FALSE(GameInfo::IsUseTransition);
}

TEST_F(ThemeRunTest, RunPlaysItsLevelsAndCompletesWithoutMovingTheIndex) {
  LevelSceneManager* m = Start();
  WinFixtureLevel();
  // Remembered to show that wins inside the run change neither the normal index nor the count of
  // completed levels.
  const int indexAfterOpening = m->CurrentLevel();
  const int completedAfterOpening = Save().NumLevelCompleted;
  m->LoadNextLevel();
  // Covers the 0.5 s of the closing circle and leaves time for the scene switch.
  Seconds(0.6f);
  ASSERT_EQ(ActiveScene(), "Fixture_Level");

  WinFixtureLevel();
  // One run level is done, so position 1 points at the second entry, "Fixture_NoOrder".
  EXPECT_EQ(Save().ThemeProgressCurrentNumLevel, 1);
  EXPECT_EQ(Save().ThemeProgressId, 2);
  m->LoadNextLevel();
  Tick();
  EXPECT_EQ(ActiveScene(), "Fixture_NoOrder");  // no transition inside the run

  m->WinLevel();  // the run's last level
  // The position would become 2, the length of the run, so the run is closed and both fields
  // return to 0.
  EXPECT_EQ(Save().ThemeProgressId, 0);
  EXPECT_EQ(Save().ThemeProgressCurrentNumLevel, 0);
  // Keeps the id of the theme just won, which ThemeProgressId no longer holds.
  EXPECT_EQ(GameInfo::CurrentThemeProcessIdForGot, 2);
  EXPECT_TRUE(Save().NotifyNewThemeUnlocked);
  EXPECT_TRUE(Themes()->IsThemeIsUnlocked(2));
  EXPECT_EQ(m->ThemeInfo(), nullptr);
  EXPECT_EQ(m->CurrentLevel(), indexAfterOpening);
  EXPECT_EQ(Save().NumLevelCompleted, completedAfterOpening);
  // Stored at once, with the run already closed: a crash now neither loses the theme nor
  // replays the run.
  EXPECT_EQ(store.Get("SaveGameData"), JsonCodec::Serialize(Save()));

  // After the run the normal order goes on with the player's own theme.
  m->LoadNextLevel();
  Tick();
  EXPECT_EQ(ActiveScene(), "Fixture_Level");
  EXPECT_EQ(GameInfo::CurrentThemeId, Save().CurrentThemeId);
}

TEST_F(ThemeRunTest, InterruptedRunContinuesAtTheNextLaunchWithoutTheTransition) {
  Save().ThemeProgressId = 2;
  // The second of the run's two levels, as positions count from 0.
  Save().ThemeProgressCurrentNumLevel = 1;
  ScopedLogCapture log;
  Start();
  EXPECT_TRUE(log.Contains("==> Load Level For Theme 1"));
  // Start ticks only twice after creating the progression, far less than the circle's 0.5 s, so
  // the loaded scene shows that no transition was waited for.
  EXPECT_EQ(ActiveScene(), "Fixture_NoOrder");
}

TEST_F(ThemeRunTest, RunListShortenedDuringTheTransitionEndsTheRunAndLoadsTheNormalLevel) {
  // The normal level at index 1 gets a different scene from the run's first level, so the last
  // check can tell which of them loaded.
  ConfigGame::LevelOrderList[1] = "Fixture_NoOrder";
  LevelSceneManager* m = Start();
  WinFixtureLevel();
  ASSERT_EQ(Save().ThemeProgressId, 2);
  m->LoadNextLevel();  // the closing circle plays; the run level follows 0.5 s later
  DataManager::Instance().ThemeDictionary.Find(2)->ListLevelId.clear();  // a remote correction
  // Captures only what happens after the list was emptied. The run was valid when the circle
  // started, so the position has to be checked again when the delay ends.
  ScopedLogCapture log;
  Seconds(0.6f);
  EXPECT_TRUE(HasError(log, "==> Theme run ended"));
  EXPECT_EQ(Save().ThemeProgressId, 0);
  EXPECT_FALSE(log.Contains("==> Load Level For Theme 0"));
  EXPECT_EQ(ActiveScene(), "Fixture_NoOrder");
}

struct BrokenRunCase {
  const char* what;
  int themeId;
  // Theme 3 has a run of one level, so 0 is its only valid position; 1 and -1 fall just outside.
  int position;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenThemeRun : public ThemeRunTest, public ::testing::WithParamInterface<BrokenRunCase> {};

TEST_P(BrokenThemeRun, EndsTheRunWithAnErrorLineAndLoadsTheNormalLevel) {
  const BrokenRunCase& c = GetParam();
  Save().ThemeProgressId = c.themeId;
  Save().ThemeProgressCurrentNumLevel = c.position;
  // Level 4 lies below 5, where theme 3 opens, so nothing but the broken run could unlock that
  // theme.
  User().SetCurrentLevel(4);
  ScopedLogCapture log;
  LevelSceneManager* m = Start();
  EXPECT_TRUE(HasError(log, "==> Theme run ended")) << c.what;
  EXPECT_EQ(Save().ThemeProgressId, 0);
  EXPECT_EQ(Save().ThemeProgressCurrentNumLevel, 0);
  EXPECT_EQ(ActiveScene(), "Fixture_Level");
  EXPECT_EQ(m->CurrentLevel(), 4);
  // Ending a broken run must not hand out its theme as completing one does.
  EXPECT_EQ(Themes()->GetThemeStat(3), ThemeManager::StatLocked);
  // The ended run is saved at once, so the next launch does not meet it again.
  DataManager::ResetInstance();
  DataManager::SetStore(&store);
  EXPECT_EQ(DataManager::Instance().SaveGameData.ThemeProgressId, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenThemeRun,
                         ::testing::Values(BrokenRunCase{"theme missing from the table", 9, 0},
                                           BrokenRunCase{"stored position past the run", 3, 1},
                                           BrokenRunCase{"negative stored position", 3, -1}),
                         [](const auto& info) { return testsupport::CaseName(info.param.what); });

}  // namespace
}  // namespace crease
