/*
 * Runs the remote configuration controller against a simulated service and checks which ConfigGame
 * tunables change and which lines are logged. A test gives Run a document of served texts; Run
 * registers the service, creates and starts the controller, and ticks the world until the
 * controller reports that it is loaded. The tunables outlive a single Run, so tests that loop over
 * cases call ResetHolders before each one. Make only builds the controller, for tests that need to
 * act before or instead of the normal start.
 */
#include "data/remote_config_controller.h"

#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "platform/log/log.h"
#include "platform/ports/clock.h"
#include "platform/ports/remote_config_service.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

using Behaviour = SimulatedRemoteConfigService::Behaviour;

// A world with a manual clock, a simulated server and the controller on a node.
class RemoteConfigTest : public DataFixture {
 protected:
  // The clock stands at a fixed time so that log lines containing times can be compared as whole
  // texts, such as the last fetch time and the end of a throttle.
  void SetUp() override {
    DataFixture::SetUp();
    world.SetService<Clock>(std::make_shared<ManualClock>(*DateTime::Parse("2026-12-17T09:30:00+07:00").value));
  }
  // The service is registered before the controller is created, so the controller can find it from
  // the start. Each call adds another node to the same world and replaces the service, and earlier
  // controllers stay in the world. The returned pointer is good only as long as its node exists.
  RemoteConfigController* Make(std::map<std::string, std::string> document, Behaviour behaviour = Behaviour::Serve) {
    service = std::make_shared<SimulatedRemoteConfigService>(world, std::move(document), behaviour);
    world.SetService<RemoteConfigService>(service);
    return world.CreateNode("RemoteConfig")->AddComponent<RemoteConfigController>();
  }
  // Starts the controller and runs frames until it is settled (or a frame limit passes).
  std::vector<std::string> Run(std::map<std::string, std::string> document, Behaviour behaviour = Behaviour::Serve) {
    // The capture starts before the controller is built, so lines logged during creation and start
    // are returned too. It ends when Run returns, and a test that wants later lines needs a
    // capture of its own.
    ScopedLogCapture log;
    controller = Make(std::move(document), behaviour);
    controller->InitializeServices();
    // The limit of 20 frames lets Run return even if the fetch is never answered, so callers check
    // IsLoaded themselves when it matters.
    for (int frame = 0; frame < 20 && !controller->IsLoaded(); ++frame) world.Tick(1.0f / 60);
    return log.Texts();
  }
  // rfind with position 0 can match only at the beginning of the line, which makes it a prefix
  // test. An empty start matches any line.
  static bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }

  // Members are destroyed in reverse order, so the fixture gives up its share of the service,
  // which was built on this world, while the world still exists.
  World world;
  std::shared_ptr<SimulatedRemoteConfigService> service;
  RemoteConfigController* controller = nullptr;
};

// The order is part of the check, which is why a vector of pairs is used and not a map. Two
// entries differ from the built-in tunables: latest_version_code is handed over as "0" although
// the tunable starts at 1, and level_order is empty although the built-in list has 216 entries.
TEST_F(RemoteConfigTest, DefaultsAreHandedOverInTableOrder) {
  Run({});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"latest_version_code", "0"},
      {"rate_show_inter_reward", "0"},
      {"first_time_show_inter", "3"},
      {"inter_frequency", "5"},
      {"inter_video_frequency", "5"},
      {"first_level_show_rate", "10"},
      {"frequency_level_show_rate", "15"},
      {"gem_gift_first_open", "0"},
      {"gem_win_level", "25"},
      {"multiple_gem_watch_ad_level", "3"},
      {"gem_by_watch_ad", "50"},
      {"gem_spend_for_hint", "100"},
      {"level_start_show_button_claim", "0"},
      {"enable_gdpr", "false"},
      {"enable_money_in_game", "true"},
      {"no_thanks_permanent_show", "false"},
      {"auto_goto_next_level", "false"},
      {"enable_cross_ad_video", "false"},
      {"cross_ad_video_rate_product", ""},
      {"number_level_for_start_show_cross_ad_video", "2"},
      {"enable_cross_ad_scroll", "false"},
      {"cross_ad_scroll_list_item", ""},
      {"enable_cross_ad_snap", "false"},
      {"cross_ad_snap_list_item", ""},
      {"level_order", ""},
      {"applovin_key", ""},
      {"theme_data", ""},
  };
  EXPECT_EQ(service->DefaultsInOrder(), expected);
  EXPECT_EQ(service->FetchCount(), 1);
  // A cache lifetime of zero means that an earlier fetch is not reused in place of asking the
  // server.
  EXPECT_EQ(service->LastCacheExpiration(), 0.0);
}

TEST_F(RemoteConfigTest, AnEmptyServerConfigurationKeepsEveryTunableButTheVersionCode) {
  const auto lines = Run({});
  ASSERT_TRUE(controller->IsLoaded());
  EXPECT_EQ(lines, (std::vector<std::string>{"RemoteConfig configured and ready!", "Fetching data...",
                                             "Fetch completed successfully!", "Init Level Manager: ",
                                             "Remote data loaded and ready (last fetch time 2026-12-17T09:30:00+07:00)."}));
  // With nothing served, the reading falls back on the defaults handed over, and for this key that
  // is "0". It replaces the built-in 1.
  EXPECT_EQ(ConfigGame::LastestVersionCode, 0);
  ConfigGame::LastestVersionCode = 1;
  EXPECT_EQ(ConfigGame::GemWinLevel, 25);
  EXPECT_EQ(ConfigGame::WaitTimeBetweenShowInterAd, 5);
  EXPECT_TRUE(ConfigGame::EnableMoneyInGame);
  EXPECT_FALSE(ConfigGame::AppLovinKey);
  // The empty default text of level_order leaves the built-in order alone; it does not clear it.
  EXPECT_EQ(ConfigGame::LevelOrderList.size(), 216u);
  EXPECT_FALSE(controller->IsPending());
}

TEST_F(RemoteConfigTest, ServedValuesReachTheirTunables) {
  // The values mix spellings and shapes on purpose: three different boolean words, JSON objects
  // with fields left out, which come back as empty strings, and an unknown field "extra", which is
  // ignored.
  Run({{"latest_version_code", "7"},
       {"inter_frequency", "30"},
       {"gem_win_level", "40"},
       {"enable_gdpr", "yes"},
       {"enable_money_in_game", "OFF"},
       {"auto_goto_next_level", "1"},
       {"applovin_key", R"({"banner":"aaaa000011112222"})"},
       {"theme_data", R"([{"theme_id":3,"level_id":8,"theme_asset_id":2,"price":120,"list_level":["5","6"]}])"},
       {"enable_cross_ad_video", "true"},
       {"cross_ad_video_rate_product", "[3,1,1]"},
       {"cross_ad_scroll_list_item", R"([{"package_name":"com.a","icon_url":"https://x/a.png","extra":1}])"},
       {"cross_ad_snap_list_item", R"([{"package_name":"com.b","title":"B"}])"},
       {"level_order", R"(["3","1","LevelComingSoon"])"}});
  EXPECT_EQ(ConfigGame::LastestVersionCode, 7);
  EXPECT_EQ(ConfigGame::WaitTimeBetweenShowInterAd, 30);
  EXPECT_EQ(ConfigGame::GemWinLevel, 40);
  EXPECT_TRUE(ConfigGame::EnableGDPR);
  EXPECT_FALSE(ConfigGame::EnableMoneyInGame);
  EXPECT_TRUE(ConfigGame::IsAutoGotoNextLevel);
  ASSERT_TRUE(ConfigGame::AppLovinKey);
  EXPECT_EQ(*ConfigGame::AppLovinKey, (AdKeyEntity{"aaaa000011112222", "", "", ""}));
  ASSERT_EQ(ConfigGame::ListThemeRemoteConfig.size(), 1u);
  EXPECT_EQ(ConfigGame::ListThemeRemoteConfig[0], (ThemeRemoteEntity{3, 8, 2, 120, {"5", "6"}}));
  EXPECT_TRUE(ConfigGame::EnableCrossAdVideo);
  EXPECT_EQ(ConfigGame::CrossAdVideoRateProduct, (std::vector<int>{3, 1, 1}));
  ASSERT_EQ(ConfigGame::ListItemCrossAdScroll.size(), 1u);
  EXPECT_EQ(ConfigGame::ListItemCrossAdScroll[0], (ItemScrollEntity{"com.a", "https://x/a.png"}));
  ASSERT_EQ(ConfigGame::ListItemCrossAdSnap.size(), 1u);
  EXPECT_EQ(ConfigGame::ListItemCrossAdSnap[0], (ItemSnapAdEntity{"com.b", "", "", "B"}));
  EXPECT_EQ(ConfigGame::LevelOrderList, (std::vector<std::string>{"3", "1", "LevelComingSoon"}));
}

// Boolean words are matched without regard to case but as a whole, so " yes" and "truee" have no
// value. An integer is an optional sign followed by digits only. Empty text is treated differently
// by the two: it is false as a boolean but has no value as an integer. A number too large for 64
// bits has no value either; it is not cut down to the largest one.
TEST_F(RemoteConfigTest, BooleanWordsFollowTheServiceRule) {
  struct Case {
    const char* text;
    std::optional<bool> value;
  } cases[] = {{"1", true},     {"true", true},   {"t", true},   {"yes", true}, {"y", true},    {"on", true},
               {"TRUE", true},  {"0", false},     {"false", false}, {"f", false}, {"no", false}, {"n", false},
               {"off", false},  {"", false},      {"No", false}, {"maybe", std::nullopt}, {"2", std::nullopt},
               {" yes", std::nullopt}, {"truee", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(RemoteConfigValue(c.text, RemoteValueSource::Remote).BooleanValue(), c.value) << c.text;
  struct IntCase {
    const char* text;
    std::optional<int64_t> value;
  } ints[] = {{"5", 5},  {"-12", -12}, {"+3", 3},  {"0", 0},  {"", std::nullopt}, {"5.0", std::nullopt},
              {"1e3", std::nullopt}, {" 5", std::nullopt}, {"+-5", std::nullopt}, {"99999999999999999999", std::nullopt}};
  for (const IntCase& c : ints) EXPECT_EQ(RemoteConfigValue(c.text, RemoteValueSource::Remote).LongValue(), c.value) << c.text;
}

// Keys are applied one after another, so a bad one leaves the earlier keys applied and the later
// ones untouched. The order of reading is not the order in which defaults are handed over:
// applovin_key comes after enable_cross_ad_snap in that list, yet a bad applovin_key leaves the
// served enable_cross_ad_snap unread.
TEST_F(RemoteConfigTest, AnUnreadableValueStopsTheReadingAtItsKey) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> document;
    const char* badKey;
  } cases[] = {
      {"a boolean that is no word", {{"enable_gdpr", "maybe"}}, "enable_gdpr"},
      {"an integer beyond 64 bits", {{"first_time_show_inter", "9223372036854775808"}}, "first_time_show_inter"},
      {"an integer that is no number", {{"gem_win_level", "lots"}}, "gem_win_level"},
      {"a JSON text that is not JSON", {{"applovin_key", "{banner"}}, "applovin_key"},
      {"a JSON list of the wrong kind", {{"cross_ad_video_rate_product", R"(["a"])"}}, "cross_ad_video_rate_product"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetHolders();
    // The marker {9} is neither the built-in value nor a served one. If it is still there at the
    // end, the list was not reached or its failed decoding left it as it was.
    ConfigGame::CrossAdVideoRateProduct = {9};
    // Served on both sides of the bad key: the earlier one is applied, the later ones are not,
    // and the level order (read separately) still is.
    auto document = c.document;
    document["latest_version_code"] = "4";
    document["level_start_show_button_claim"] = "6";
    document["enable_money_in_game"] = "false";
    document["enable_cross_ad_snap"] = "true";
    document["level_order"] = R"(["1","2"])";
    const auto lines = Run(document);
    ASSERT_TRUE(controller->IsLoaded());
    EXPECT_EQ(ConfigGame::LastestVersionCode, 4);
    EXPECT_FALSE(ConfigGame::EnableCrossAdSnap);
    EXPECT_EQ(ConfigGame::LevelOrderList, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ConfigGame::CrossAdVideoRateProduct, (std::vector<int>{9}));
    EXPECT_TRUE(HasLineStarting(lines, "Remote config key \"" + std::string(c.badKey) + "\"")) << c.badKey;
    // Stopping at a bad key does not keep the controller from finishing: it still reports the data
    // as loaded, and the game goes on with the values it has.
    EXPECT_TRUE(HasLineStarting(lines, "Remote data loaded and ready"));
  }
  // The case of the description: a bad "enable_gdpr" keeps "enable_money_in_game".
  ResetHolders();
  // Reading goes from level_start_show_button_claim to enable_gdpr to enable_money_in_game. The 6
  // is applied, "maybe" stops the reading, and the served "false" never arrives.
  Run({{"level_start_show_button_claim", "6"}, {"enable_gdpr", "maybe"}, {"enable_money_in_game", "false"}});
  EXPECT_EQ(ConfigGame::LevelStartShowButtonClaim, 6);
  EXPECT_TRUE(ConfigGame::EnableMoneyInGame);
}

// Integer keys are taken as 32-bit values: a decimal text that fits 64 bits gives its low 32
// bits, and the reading goes on to the later keys.
TEST_F(RemoteConfigTest, AnIntegerBeyond32BitsIsTakenAsItsLow32BitsAndTheReadingGoesOn) {
  // The low 32 bits are read as a signed number: 4294967303 is 2^32 + 7 and gives 7, and
  // 99999999999 - 23 * 2^32 is 1215752191. The smallest int is written as -2147483647 - 1 because
  // 2147483648 alone does not fit an int.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"4294967303", 7},
      {"99999999999", 1215752191},
      {"2147483648", -2147483647 - 1},
      {"4294967295", -1},
      {"-4294967297", -1},
      {"9223372036854775807", -1},
      {"-9223372036854775808", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetHolders();
    const auto lines = Run({{"gem_win_level", c.text}, {"inter_frequency", c.text}, {"enable_money_in_game", "false"}});
    EXPECT_EQ(ConfigGame::GemWinLevel, c.expected);
    EXPECT_EQ(ConfigGame::WaitTimeBetweenShowInterAd, c.expected);
    // The served "false" shows that the reading went past both wrapped integers.
    EXPECT_FALSE(ConfigGame::EnableMoneyInGame);
    EXPECT_FALSE(HasLineStarting(lines, "Remote config key"));
  }
}

// Undecodable text keeps all 216 entries and logs an error, and numbers in the list count as
// undecodable because they are not turned into strings. A valid empty list "[]" is different: it
// does replace the order, leaving 0 entries and the "No Config Order" line.
TEST_F(RemoteConfigTest, LevelOrderThatCannotBeDecodedKeepsTheCurrentOrder) {
  struct Case {
    const char* text;
    size_t entries;
    bool noConfigOrder;
    bool error;
  } cases[] = {
      {R"(["7","8","9"])", 3, false, false},
      {"not json", 216, false, true},
      {R"({"a":1})", 216, false, true},
      {R"([1,2])", 216, false, true},
      {"[]", 0, true, false},
      {"", 216, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetHolders();
    std::map<std::string, std::string> document;
    // The empty case is not served at all, so the controller sees the default text that it handed
    // over itself.
    if (*c.text) document["level_order"] = c.text;
    const auto lines = Run(document);
    EXPECT_EQ(ConfigGame::LevelOrderList.size(), c.entries);
    EXPECT_TRUE(HasLineStarting(lines, std::string("Init Level Manager: ") + c.text));
    EXPECT_EQ(HasLineStarting(lines, "No Config Order"), c.noConfigOrder);
    EXPECT_EQ(HasLineStarting(lines, "Remote config key \"level_order\" cannot be decoded"), c.error);
  }
}

TEST_F(RemoteConfigTest, NullJsonGivesTheEmptyResult) {
  // Both tunables are filled first. JSON null decodes successfully to an empty result and
  // overwrites them, unlike broken JSON, which leaves the old value.
  ConfigGame::AppLovinKey = AdKeyEntity{"b", "i", "r", "ri"};
  ConfigGame::ListItemCrossAdScroll = {{"p", "u"}};
  Run({{"applovin_key", "null"}, {"cross_ad_scroll_list_item", "null"}});
  EXPECT_FALSE(ConfigGame::AppLovinKey);
  EXPECT_TRUE(ConfigGame::ListItemCrossAdScroll.empty());
}

// The lines are compared in full, so the missing "Init Level Manager" line also shows that the
// level order is not read after these fetches. The throttle ends at 10:30, one hour after the
// fixed clock time.
TEST_F(RemoteConfigTest, FailedAndPendingFetchesSettleOnTheDefaults) {
  struct Case {
    Behaviour behaviour;
    std::vector<std::string> lines;
    bool pending;
  } cases[] = {
      {Behaviour::Error,
       {"RemoteConfig configured and ready!", "Fetching data...", "Fetch encountered an error.",
        "Fetch failed for unknown reason"},
       false},
      {Behaviour::Throttle,
       {"RemoteConfig configured and ready!", "Fetching data...", "Fetch encountered an error.",
        "Fetch throttled until 2026-12-17T10:30:00+07:00"},
       false},
      {Behaviour::Cancel,
       {"RemoteConfig configured and ready!", "Fetching data...", "Fetch canceled.", "Fetch failed for unknown reason"},
       false},
      {Behaviour::Pending,
       {"RemoteConfig configured and ready!", "Fetching data...", "Fetch completed successfully!",
        "Latest Fetch call still pending."},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.behaviour));
    ResetHolders();
    const auto lines = Run({{"latest_version_code", "9"}, {"gem_win_level", "1"}}, c.behaviour);
    EXPECT_TRUE(controller->IsLoaded());
    EXPECT_EQ(controller->IsPending(), c.pending);
    EXPECT_EQ(lines, c.lines);
    // It stays 1, neither the served 9 nor the handed-over default 0, so no reading took place at
    // all. A successful fetch with nothing served would have given 0.
    EXPECT_EQ(ConfigGame::LastestVersionCode, 1);
    EXPECT_EQ(ConfigGame::GemWinLevel, 25);
  }
}

TEST_F(RemoteConfigTest, AFetchThatNeverCompletesKeepsTheLoadingSceneWaiting) {
  Run({}, Behaviour::Never);
  // 600 frames of 1/60 second are ten seconds of game time on top of the frames in Run; no time
  // limit in the controller ends the wait by then.
  for (int i = 0; i < 600; ++i) world.Tick(1.0f / 60);
  EXPECT_FALSE(controller->IsLoaded());
}

TEST_F(RemoteConfigTest, SwitchedOffOrWithoutAServiceItIsSettledAtOnce) {
  // While switched off, the controller counts as loaded without InitializeServices being called.
  // The switch has to be on again before the second half, or the lone controller would be loaded
  // from the start for this reason.
  ConfigGame::EnableRemoteConfig = false;
  EXPECT_TRUE(Make({})->IsLoaded());
  ConfigGame::EnableRemoteConfig = true;

  // Setting a null service removes the one registered by Make, so InitializeServices finds none,
  // logs one line and settles instead of waiting for an answer.
  world.SetService<RemoteConfigService>(nullptr);
  auto* lone = world.CreateNode("Lone")->AddComponent<RemoteConfigController>();
  EXPECT_FALSE(lone->IsLoaded());
  ScopedLogCapture log;
  lone->InitializeServices();
  EXPECT_TRUE(lone->IsLoaded());
  EXPECT_EQ(log.Sink().Lines().size(), 1u);
}

TEST_F(RemoteConfigTest, ADestroyedControllerIgnoresLateAnswers) {
  controller = Make({{"gem_win_level", "99"}});
  controller->InitializeServices();
  // No frame runs between the start and this call, so the fetch is still open when the node goes.
  // The frames that follow give the answer time to arrive, and the 99 must not reach the tunable.
  world.Destroy(controller->Node());
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(ConfigGame::GemWinLevel, 25);
}

TEST_F(RemoteConfigTest, DisplayAllKeysListsWhatTheServiceKnows) {
  Run({{"zeta_extra", "1"}});
  // Started after Run, so it holds only what DisplayAllKeys logs.
  ScopedLogCapture log;
  controller->DisplayAllKeys();
  const auto lines = log.Texts();
  // One heading, the 27 keys with defaults and the one extra served key make 29 lines. The keys
  // are sorted by name: the table itself begins with latest_version_code, but applovin_key is
  // listed first.
  ASSERT_EQ(lines.size(), 29u);
  EXPECT_EQ(lines[0], "Current Keys:");
  EXPECT_EQ(lines[1], "    applovin_key");
  EXPECT_EQ(lines.back(), "    zeta_extra");
}

}  // namespace
}  // namespace crease
