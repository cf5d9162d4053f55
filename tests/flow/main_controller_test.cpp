/*
 * Checks the root controller's start-up, gem balance, activity counter and save points against an
 * in-memory store, a manual clock and simulated services. A test creates the root after its
 * children, because the root looks them up when it is created, and then ticks the world to run the
 * start-up routine. That routine counts the launch, asks for the services, settles the remote
 * configuration and handles the first open. Results are read from the shared DataManager records,
 * the stored text and the captured log. The second fixture adds the remaining simulated ports so
 * the whole sequence can be observed.
 */
#include "flow/main_controller.h"

#include <gtest/gtest.h>

#include <limits>

#include "data/config_game.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "data/remote_config_controller.h"
#include "data/theme_manager.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ports/analytics_service.h"
#include "platform/ports/clock.h"
#include "platform/ports/image_fetcher.h"
#include "platform/ports/os.h"
#include "platform/ports/push_messaging.h"
#include "platform/ports/remote_config_service.h"
#include "platform/ports/services_client.h"
#include "platform/scene/world.h"
#include "support/game_state.h"
#include "platform/store/preference_store.h"
#include "services/analytic_controller.h"

namespace crease {
namespace {

// The parse result is dereferenced unchecked, so pass only texts that are valid dates. The offset
// in the text matters, because days are counted by local calendar date.
DateTime At(const char* text) { return *DateTime::Parse(text).value; }

// A root with its remote-configuration and theme children over a memory store, a manual
// clock and simulated services.
class MainControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Hands the fixture's own store to the shared game state, which is why TearDown ends that
    // state before the store is destroyed with the fixture.
    testsupport::BeginGameState(&store, testsupport::EmptyTable);
    clock = std::make_shared<ManualClock>(At("2026-12-17T09:30:00+07:00"));
    world.SetService<Clock>(clock);
    // A deliberately small screen of the same shape as the reference: scaled by 1.5, 720x1600
    // gives the 1080x2400 that the first test expects.
    world.GetInput().SetScreenSize(720, 1600);
  }
  void TearDown() override {
    testsupport::EndGameState();
  }
  // Also fills the remote and themes members, so a test can compare what the root found with what
  // was really created. The controller goes on last; children added after it would be missed.
  MainController* MakeRoot() {
    SceneNode* node = world.CreateNode("Main");
    remote = node->CreateChild("RemoteConfig")->AddComponent<RemoteConfigController>();
    themes = node->CreateChild("Themes")->AddComponent<ThemeManager>();
    return node->AddComponent<MainController>();
  }
  // Both return references into the live records, so tests use them to prepare a state as well as
  // to read the result.
  UserData& User() { return DataManager::Instance().UserData; }
  SaveGameData& Save() { return DataManager::Instance().SaveGameData; }

  World world;
  MemoryPreferenceStore store;
  std::shared_ptr<ManualClock> clock;
  RemoteConfigController* remote = nullptr;
  ThemeManager* themes = nullptr;
};

TEST_F(MainControllerTest, CreationSetsTheReferenceScreenAndFindsItsChildren) {
  // Opened before the root exists, because the screen line is logged during creation.
  ScopedLogCapture log;
  MainController* root = MakeRoot();
  EXPECT_EQ(CONST::SCREEN_WIDTH, 1080);
  EXPECT_EQ(CONST::SCREEN_HEIGHT, 2400);
  EXPECT_TRUE(log.Contains("1080x2400"));
  EXPECT_EQ(root->RemoteConfigController.Get(), remote);
  EXPECT_EQ(root->ThemeManager.Get(), themes);
  EXPECT_EQ(BaseController::GetMainController(world), root);
  // The link works in both directions: a child controller reaches the root through the same world
  // lookup.
  EXPECT_EQ(themes->GetMainController(), root);
}

TEST_F(MainControllerTest, RootLookupSurvivesADestroyedRoot) {
  MainController* first = MakeRoot();
  EXPECT_EQ(BaseController::GetMainController(world), first);
  world.Destroy(first->Node());
  // Completes the destruction before the lookup, which then has to return null and not a pointer
  // to the old root.
  world.FlushDestroyed();
  EXPECT_EQ(BaseController::GetMainController(world), nullptr);
  MainController* second = MakeRoot();
  EXPECT_EQ(BaseController::GetMainController(world), second);
  // The lookup is separate for each world, so a root in one must not be visible from another.
  World other;
  EXPECT_EQ(BaseController::GetMainController(other), nullptr);
}

TEST_F(MainControllerTest, ActivityCounterCountsLocalCalendarDays) {
  MainController* root = MakeRoot();
  struct Launch {
    const char* now;
    // Expected totals after the launch. The rows share one record and build on each other, so
    // their order matters and a row can't be tested alone.
    int sessions, days;
    bool dayChange;
    const char* stored;
  } launches[] = {
      {"2026-12-17T09:30:00+07:00", 1, 0, true, "2026-12-17T00:00:00+07:00"},   // first ever
      {"2026-12-17T23:59:59+07:00", 2, 0, false, "2026-12-17T00:00:00+07:00"},  // same day
      {"2026-12-18T00:00:01+07:00", 3, 1, true, "2026-12-18T00:00:00+07:00"},   // next day
      {"2026-12-25T12:00:00+07:00", 4, 2, true, "2026-12-25T00:00:00+07:00"},   // a week later: one day
      {"2026-12-20T12:00:00+07:00", 5, 2, false, "2026-12-20T00:00:00+07:00"},  // clock set back
      {"2026-12-20T18:00:00+07:00", 6, 2, false, "2026-12-20T00:00:00+07:00"},
  };
  // Each launch adds a session. A day is added just when the date is later than the stored one,
  // and a gap of a week still adds one: 18 to 25 December takes days from 1 to 2. Going back to
  // the 20th adds no day, yet the stored date follows the clock, and the next launch on the 20th
  // counts as the same day.
  for (const Launch& l : launches) {
    SCOPED_TRACE(l.now);
    // Cleared by hand so that a true value can come only from the call in this row.
    GameInfo::IsCampainDayChange = false;
    root->CountUserActive(At(l.now));
    EXPECT_EQ(Save().UserActiveSession, l.sessions);
    EXPECT_EQ(Save().UserActiveDay, l.days);
    EXPECT_EQ(GameInfo::IsCampainDayChange, l.dayChange);
    EXPECT_EQ(Save().LastActiveDateTime.ToIsoString(), l.stored);
  }
  ScopedLogCapture log;
  root->CountUserActive(At("2026-12-21T08:00:00+07:00"));
  // The line shows the record as it was before this launch is counted: 6 sessions and the 20th,
  // although the call is for the 21st.
  EXPECT_EQ(log.Texts()[0], "User Active: Session - 6, Day - 2, DateTime - 2026-12-20T00:00:00+07:00");
}

TEST_F(MainControllerTest, GemOperationsAndTheirLogLines) {
  MainController* root = MakeRoot();
  User().SetGem(25);
  ScopedLogCapture log;
  // A balance of 25 can't pay 30, so the call refuses, leaves the balance alone and logs its one
  // line.
  EXPECT_FALSE(root->SpendGem(30));
  EXPECT_EQ(User().Gem(), 25);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"You not enough Gem!"}));

  // Counting saves is the way to see that spending 0 still writes, since the balance itself
  // doesn't change.
  const int saves = store.SaveCount();
  EXPECT_TRUE(root->SpendGem(0));  // still rewrites the user record
  EXPECT_EQ(store.SaveCount(), saves + 1);
  EXPECT_TRUE(root->SpendGem(25));
  EXPECT_EQ(User().Gem(), 0);

  // Removes the refusal line, so the exact comparison below covers the two additions alone.
  log.Sink().Clear();
  root->AddGem(40);
  root->AddGemSilent(10);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"==> Gem: normal 40 40", "==> Gem: slient 10 50"}));
  root->DiffGem(30);
  EXPECT_EQ(User().Gem(), 20);
  // Unlike SpendGem, this takes what is there instead of refusing: 20 minus 30 ends at 0.
  root->DiffGem(30);
  EXPECT_EQ(User().Gem(), 0);
  // Looks into the stored text, which proves that the new balance was written and not just held in
  // memory.
  EXPECT_NE(store.Get("UserData")->find("\"Gem\":0,"), std::string::npos);
}

// Amounts at the integer limit, or below zero (a remote value may be anything), stop the
// balance at the limit and never take it below 0.
TEST_F(MainControllerTest, GemOperationsSaturateAndNeverLeaveANegativeBalance) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* what;
    int balance;
    // A plain function pointer is enough because the lambdas below capture nothing. They also drop
    // the result of SpendGem, so one table can hold all four operations.
    void (*op)(MainController&, int);
    int val;
    int expected;
  };
  auto add = [](MainController& r, int v) { r.AddGem(v); };
  auto silent = [](MainController& r, int v) { r.AddGemSilent(v); };
  auto spend = [](MainController& r, int v) { r.SpendGem(v); };
  auto diff = [](MainController& r, int v) { r.DiffGem(v); };
  // Plain int arithmetic would overflow in several rows. For example, kMax - 5 plus 10 lies 5 past
  // the limit and must stop at kMax, and spending kMin means adding an amount that int can't
  // represent. On the lower side, 3 plus -10 would be -7 and must end at 0.
  const Case cases[] = {
      {"add past the limit", kMax - 5, add, 10, kMax},
      {"silent add of the limit to the limit", kMax, silent, kMax, kMax},
      {"add of a negative amount below zero", 3, add, -10, 0},
      {"add of the smallest int", 3, silent, kMin, 0},
      {"spend of a negative amount past the limit", kMax, spend, -10, kMax},
      {"spend of the smallest int", 7, spend, kMin, kMax},
      {"take away a negative amount past the limit", kMax, diff, kMin, kMax},
  };
  MainController* root = MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    User().SetGem(c.balance);
    c.op(*root, c.val);
    EXPECT_EQ(User().Gem(), c.expected);
    // The comma after the number makes the match exact; without it, a search for 0 would also need
    // to rule out longer numbers that begin the same way.
    EXPECT_NE(store.Get("UserData")->find("\"Gem\":" + std::to_string(c.expected) + ","), std::string::npos);
  }
  // The balance is kMax from the last row. A gift of -50 replaces it and is raised to 0, whereas
  // adding the gift would have left a huge number.
  ConfigGame::GemGiftFirstOpen = -50;
  root->HandleFirstOpen();
  EXPECT_EQ(User().Gem(), 0);
}

TEST_F(MainControllerTest, FirstOpenGiftIsGivenOnceAndSetsTheBalance) {
  ConfigGame::GemGiftFirstOpen = 300;
  MainController* root = MakeRoot();
  User().SetGem(5);
  ScopedLogCapture log;
  root->HandleFirstOpen();
  EXPECT_TRUE(root->IsFirstTimeOpen);
  // The gift replaces the balance: 5 becomes 300, not 305.
  EXPECT_EQ(User().Gem(), 300);
  EXPECT_FALSE(User().IsFirstOpen());
  root->HandleFirstOpen();
  EXPECT_FALSE(root->IsFirstTimeOpen);
  EXPECT_EQ(User().Gem(), 300);
  // The line is logged on both calls, so in other tests it shows that the step was reached, not
  // that a gift was given.
  EXPECT_EQ(log.Count("==> Handle First Open"), 2u);
}

TEST_F(MainControllerTest, WithoutServicesTheRoutineGoesOnInTheSameFrame) {
  ConfigGame::EnableFCM = false;
  MainController* root = MakeRoot();
  ScopedLogCapture log;
  // One frame has to be enough, because with no services client registered there is no answer to
  // wait for.
  world.Tick(1.0f / 60);
  EXPECT_TRUE(root->IsCheckDependencyDone);
  EXPECT_FALSE(root->IsServicesInitialized);
  EXPECT_TRUE(root->IsRemoteConfigFetchDone);
  EXPECT_TRUE(remote->IsLoaded());
  EXPECT_TRUE(log.Contains("==> Services Initialized: False"));
  EXPECT_TRUE(log.Contains("==> Handle First Open"));
  EXPECT_EQ(root->TimeStart.ToIsoString(), "2026-12-17T09:30:00+07:00");
  EXPECT_EQ(Save().UserActiveSession, 1);
  // The very first launch counts as a change of day, although the number of active days stays at
  // 0.
  EXPECT_TRUE(GameInfo::IsCampainDayChange);
}

TEST_F(MainControllerTest, AvailableServicesStartTheRemoteConfiguration) {
  auto client = std::make_shared<SimulatedServicesClient>(world, DependencyStatus::Available);
  world.SetService<ServicesClient>(client);
  // Remote values arrive as text; the check below expects "60" to have become the integer 60 in
  // the game configuration.
  auto service = std::make_shared<SimulatedRemoteConfigService>(
      world, std::map<std::string, std::string>{{"gem_win_level", "60"}});
  world.SetService<RemoteConfigService>(service);
  MainController* root = MakeRoot();
  world.Tick(1.0f / 60);
  // The answer comes in a later frame, so after one tick the check must still be open.
  EXPECT_FALSE(root->IsCheckDependencyDone);
  // Stops as soon as the values are loaded and gives up after ten frames, so a start-up that hangs
  // fails the checks instead of blocking the run.
  for (int i = 0; i < 10 && !remote->IsLoaded(); ++i) world.Tick(1.0f / 60);
  EXPECT_TRUE(root->IsServicesInitialized);
  // Stays false although the remote controller has loaded, while the run without services sets it
  // to true. The two flags therefore can't stand in for each other.
  EXPECT_FALSE(root->IsRemoteConfigFetchDone);
  EXPECT_TRUE(remote->IsLoaded());
  EXPECT_EQ(ConfigGame::GemWinLevel, 60);
  EXPECT_EQ(client->RequestCount(), 1);
}

TEST_F(MainControllerTest, UnavailableServicesSettleTheRemoteConfigurationOnDefaults) {
  world.SetService<ServicesClient>(std::make_shared<SimulatedServicesClient>(world, DependencyStatus::UnavailableMissing));
  MainController* root = MakeRoot();
  ScopedLogCapture log;
  for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60);
  EXPECT_TRUE(root->IsCheckDependencyDone);
  EXPECT_FALSE(root->IsServicesInitialized);
  EXPECT_TRUE(remote->IsLoaded());
  bool named = false;
  // The status has to be named in a line of error level; the same text at a lower level would not
  // count.
  for (const auto& line : log.Sink().Lines())
    named |= line.level == LogLevel::Error && line.text.find("UnavailableMissing") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(MainControllerTest, PauseAndQuitSaveTheProgressRecord) {
  MainController* root = MakeRoot();
  world.Tick(1.0f / 60);
  Save().NumLevelCompleted = 3;
  // False means the game comes back to the front, which must not save. The store therefore still
  // lacks the 3 until the real pause below.
  world.ApplicationPause(false);
  EXPECT_EQ(store.Get("SaveGameData")->find("\"NumLevelCompleted\":3"), std::string::npos);
  world.ApplicationPause(true);
  EXPECT_NE(store.Get("SaveGameData")->find("\"NumLevelCompleted\":3"), std::string::npos);
  // A new value, so that the quit has to write by itself and can't pass on what the pause stored.
  Save().NumLevelCompleted = 4;
  world.ApplicationQuit();
  EXPECT_NE(store.Get("SaveGameData")->find("\"NumLevelCompleted\":4"), std::string::npos);
  (void)root;
}

// The whole start-up over simulated ports: platform settings, the launch counted, the
// services answered, then push handlers, "loading_start" and the first-run gift.
class StartUpTest : public MainControllerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it connects the store and the clock; the ports are then
    // added to the same world before a root exists.
    MainControllerTest::SetUp();
    world.SetService<Os>(os);
    world.SetService<ImageFetcher>(images);
    world.SetService<AnalyticsService>(analytics);
    world.SetService<PushMessaging>(push);
    world.SetService<ServicesClient>(std::make_shared<SimulatedServicesClient>(world, DependencyStatus::Available));
    world.SetService<RemoteConfigService>(
        std::make_shared<SimulatedRemoteConfigService>(world, std::map<std::string, std::string>{}));
  }
  MainController* MakeRootWithAnalytics() {
    // The root finds its children when it is created, so they come first.
    SceneNode* node = world.CreateNode("Main");
    remote = node->CreateChild("RemoteConfig")->AddComponent<RemoteConfigController>();
    themes = node->CreateChild("Themes")->AddComponent<ThemeManager>();
    node->CreateChild("Analytics")->AddComponent<AnalyticController>();
    return node->AddComponent<MainController>();
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : analytics->Events()) names.push_back(e.Name);
    return names;
  }
  // Gives the position of the first line that matches exactly. A missing line is recorded as a
  // failure, but the test continues with the list's size as position, so the order checks after it
  // still run.
  static size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return i;
    ADD_FAILURE() << "no line \"" << line << "\"";
    return lines.size();
  }

  std::shared_ptr<SimulatedOs> os = std::make_shared<SimulatedOs>();
  // Needs the world at construction, which works because the world belongs to the base class and
  // is built first.
  std::shared_ptr<SimulatedImageFetcher> images = std::make_shared<SimulatedImageFetcher>(world);
  std::shared_ptr<RecordingAnalyticsService> analytics = std::make_shared<RecordingAnalyticsService>();
  std::shared_ptr<SimulatedPushMessaging> push = std::make_shared<SimulatedPushMessaging>();
};

TEST_F(StartUpTest, FirstFrameSettingsThenTheServicesInOrder) {
  ScopedLogCapture log;
  MainController* root = MakeRootWithAnalytics();
  ASSERT_NE(root->AnalyticController.Get(), nullptr);
  // Ten frames leave time for the simulated services to answer and for the steps that wait on
  // them.
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);

  EXPECT_EQ(os->VSyncCount, 0);
  EXPECT_EQ(os->TargetFrameRate, 60);
  EXPECT_TRUE(os->ScreenNeverSleeps);
  EXPECT_FALSE(os->MultiTouch);
  EXPECT_EQ(images->CacheClears, 1);

  const std::vector<std::string> lines = log.Texts();
  const size_t bundle = IndexOf(lines, "Bundle ID: com.crease.foldpuzzle");
  // Zero sessions and the year 1 are right here: the line is logged before the first launch is
  // counted.
  const size_t active = IndexOf(lines, "User Active: Session - 0, Day - 0, DateTime - 0001-01-01T00:00:00");
  const size_t services = IndexOf(lines, "==> Services Initialized: True");
  const size_t firstOpen = IndexOf(lines, "==> Handle First Open");
  EXPECT_LT(bundle, active);
  EXPECT_LT(active, services);
  EXPECT_LT(services, firstOpen);
  // The full list is compared, so an extra event or a changed order fails too. Loading is reported
  // before the events of the first open.
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"loading_start", "campaign_first_open", "economy_earn"}));
  EXPECT_FALSE(User().IsFirstOpen());
  EXPECT_TRUE(root->IsFirstTimeOpen);
}

TEST_F(StartUpTest, PushHandlersLogTheSenderButNeverTheToken) {
  MakeRootWithAnalytics();
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);
  // Opened after start-up, so the captured lines come from the two deliveries alone.
  ScopedLogCapture log;
  push->DeliverToken("tok-5f2e9a-secret");
  push->DeliverMessage("sender-42");
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Received Registration Token: ", "Received a new message from: sender-42"}));
  // Searches for just the beginning of the token, so a shortened form of it in the log would be
  // caught as well.
  for (const auto& line : log.Sink().Lines()) EXPECT_EQ(line.text.find("tok-5f2e9a"), std::string::npos) << line.text;
}

TEST_F(StartUpTest, WithoutServicesNoPushHandlersAndNoLoadingStart) {
  // Takes the place of the available client from SetUp, and has to do so before the root is
  // created and starts asking.
  world.SetService<ServicesClient>(std::make_shared<SimulatedServicesClient>(world, DependencyStatus::UnavailableOther));
  MakeRootWithAnalytics();
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);
  ScopedLogCapture log;
  // With no handler registered, the delivery must pass without a log line.
  push->DeliverToken("tok");
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_TRUE(analytics->Events().empty()) << "analytics send nothing without the services";
  EXPECT_FALSE(User().IsFirstOpen()) << "the gift is still handled";
}

TEST_F(StartUpTest, StorePageReachabilityAndImagePrefetchGoThroughTheSystem) {
  MainController* root = MakeRootWithAnalytics();
  root->OpenAppInStore();
  EXPECT_EQ(os->OpenedUrls, (std::vector<std::string>{"market://details?id=com.crease.foldpuzzle"}));

  ScopedLogCapture log;
  EXPECT_TRUE(root->CheckInternetReachable());
  // A reachable network logs nothing; the message belongs to the failing case.
  EXPECT_TRUE(log.Texts().empty());
  os->Reachable = false;
  EXPECT_FALSE(root->CheckInternetReachable());
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Error. Check internet connection!"}));

  root->PreDownloadImage("https://cdn.example.com/a.png", true);
  root->PreDownloadImage("https://cdn.example.com/b.png", false);
  // Stops the test here if a request is missing, because the lines below index into the list.
  ASSERT_EQ(images->Requests.size(), 2u);
  EXPECT_EQ(images->Requests[0].Url, "https://cdn.example.com/a.png");
  EXPECT_TRUE(images->Requests[0].UseCache);
  EXPECT_FALSE(images->Requests[1].UseCache);
}

TEST(BaseController, UtilitiesRunWhatIsGiven) {
  std::vector<int> calls;
  // Calling an empty std::function directly would throw; the helper has to skip it.
  BaseController::InvokeAction(std::function<void()>());
  BaseController::InvokeAction(std::function<void()>([&] { calls.push_back(1); }));
  BaseController::InvokeAction(std::function<void(int)>([&](int v) { calls.push_back(v); }), 7);
  // The empty entry in the middle must be passed over without ending the run, so 3 still follows
  // 2.
  std::vector<std::function<void()>> list = {[&] { calls.push_back(2); }, nullptr, [&] { calls.push_back(3); }};
  BaseController::InvokeAction(&list);
  // The cast selects the overload for lists; a bare nullptr doesn't say which kind of action is
  // meant.
  BaseController::InvokeAction(static_cast<const std::vector<std::function<void()>>*>(nullptr));
  Signal<> signal;
  signal.AddListener([&] { calls.push_back(4); });
  BaseController::InvokeAction(&signal);
  EXPECT_EQ(calls, (std::vector<int>{1, 7, 2, 3, 4}));

  // Maps iterate by key, not in the order written here: key 1 yields 1, then key 2 yields "a" with
  // 2 and "b" with 3.
  std::map<int, std::map<std::string, int>> grid = {{2, {{"b", 3}, {"a", 2}}}, {1, {{"z", 1}}}};
  std::vector<int> seen;
  BaseController::ForEach(&grid, [&](int v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  BaseController::ForEach(static_cast<decltype(grid)*>(nullptr), [&](int) { FAIL(); });

  SaveGameData record;
  // Fields are set away from their defaults, so a clone that merely returned a fresh record would
  // not compare equal.
  record.ListThemeStat.Set(4, 1);
  record.LastActiveDateTime = At("2026-12-17T00:00:00+07:00");
  EXPECT_EQ(BaseController::CloneObject(record), record);
  // Pins the exact text, including field order and the absence of spaces. The gem tests above rely
  // on this form when they search the stored record.
  EXPECT_EQ(BaseController::SerializeObject(UserData()), R"({"CurrentLevel":0,"Gem":0,"IsFirstOpen":true,"IsAcceptGDPR":false})");

  World world;
  SceneNode* parent = world.CreateNode("P");
  parent->CreateChild("a");
  parent->CreateChild("b");
  BaseController::RemoveAllChildren(parent);
  // A null parent is accepted and does nothing.
  BaseController::RemoveAllChildren(nullptr);
  world.FlushDestroyed();
  EXPECT_EQ(parent->ChildCount(), 0u);
}

}  // namespace
}  // namespace crease
