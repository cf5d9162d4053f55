/*
 * Checks the process-wide settings, constants, run state, resource paths and build identifiers
 * against values written out here. The tunables are compared twice: ExpectBuiltInTunables holds
 * literal numbers, while the macro passes walk the tunable table and compare each entry with the
 * default the table itself gives. Tests may change the holders because the fixture's TearDown
 * resets them before the next test starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "data/build_settings.h"
#include "data/config_debug.h"
#include "data/config_game.h"
#include "data/const.h"
#include "data/data_resources.h"
#include "data/game_info.h"
#include "data/plugin_id.h"

namespace crease {
namespace {

// Tests that change a holder put every holder back afterwards.
class HoldersTest : public ::testing::Test {
 protected:
  // GoogleTest calls TearDown even when an ASSERT_ ended the test body early, so a failed test is
  // undone as well. A value left behind would make TunablesStartAtTheirBuiltInDefaults depend on
  // the order in which the tests run.
  void TearDown() override {
    ConfigGame::ResetToDefaults();
    CONST::ResetToDefaults();
    ConfigDebug::ResetToDefaults();
    GameInfo::ResetToDefaults();
  }
};

// The numbers are repeated here on purpose instead of being taken from the table: a default edited
// in the table still agrees with itself in the macro passes and is noticed only by these lines. A
// deliberate change of a default therefore has to be made in both places.
void ExpectBuiltInTunables() {
  EXPECT_TRUE(ConfigGame::EnableAnalytics);
  EXPECT_TRUE(ConfigGame::EnableAds);
  EXPECT_TRUE(ConfigGame::EnableRemoteConfig);
  EXPECT_TRUE(ConfigGame::EnableFCM);
  EXPECT_TRUE(ConfigGame::EnableAnalyticFB);
  EXPECT_EQ(ConfigGame::LastestVersionCode, 1);
  EXPECT_FLOAT_EQ(ConfigGame::FoldingDuration, 0.5f);
  EXPECT_FLOAT_EQ(ConfigGame::DelayUndoPerAction, 0.25f);
  EXPECT_EQ(ConfigGame::GemGiftFirstOpen, 0);
  EXPECT_EQ(ConfigGame::GemWinLevel, 25);
  EXPECT_EQ(ConfigGame::GemSpendForHint, 100);
  EXPECT_EQ(ConfigGame::MultipleGetGemAfterWatchVideoAd, 3);
  EXPECT_EQ(ConfigGame::GemByWatchAd, 50);
  EXPECT_EQ(ConfigGame::WaitTimeBetweenShowInterAd, 5);
  EXPECT_EQ(ConfigGame::WaitTimeAfterShowVideoAd, 5);
  EXPECT_EQ(ConfigGame::LevelStartForShowInterAd, 3);
  EXPECT_EQ(ConfigGame::RateShowRewardInter, 0);
  EXPECT_EQ(ConfigGame::FirstLevelShowRate, 10);
  EXPECT_EQ(ConfigGame::NumberLevelBetweenShowRate, 15);
  EXPECT_EQ(ConfigGame::LevelForTutorial, 2);
  EXPECT_EQ(ConfigGame::LevelStartShowButtonClaim, 0);
  EXPECT_FALSE(ConfigGame::EnableGDPR);
  EXPECT_TRUE(ConfigGame::EnableMoneyInGame);
  EXPECT_FALSE(ConfigGame::IsNoThanksPermanentShow);
  EXPECT_FALSE(ConfigGame::IsAutoGotoNextLevel);
  EXPECT_FALSE(ConfigGame::AppLovinKey.has_value());
  EXPECT_TRUE(ConfigGame::ListThemeRemoteConfig.empty());
  EXPECT_FALSE(ConfigGame::EnableCrossAdVideo);
  EXPECT_TRUE(ConfigGame::CrossAdVideoRateProduct.empty());
  EXPECT_EQ(ConfigGame::NumberLevelForStartShowCrossAdVideo, 2);
  EXPECT_FALSE(ConfigGame::EnableCrossAdScroll);
  EXPECT_TRUE(ConfigGame::ListItemCrossAdScroll.empty());
  EXPECT_FALSE(ConfigGame::EnableCrossAdSnap);
  EXPECT_TRUE(ConfigGame::ListItemCrossAdSnap.empty());
  // Compares the whole list with the function that builds it; what the list contains is checked in
  // the level order test below.
  EXPECT_EQ(ConfigGame::LevelOrderList, ConfigGame::DefaultLevelOrderList());
}

TEST_F(HoldersTest, TunablesStartAtTheirBuiltInDefaults) { ExpectBuiltInTunables(); }

// Something other than the value given, for every kind of tunable of the table.
bool Changed(bool v) { return !v; }
// Adding a constant gives a different number for any default, zero included: 0 becomes 7 and 25
// becomes 32.
int Changed(int v) { return v + 7; }
// Without an overload of its own, an int64_t argument would convert equally well to bool, int or
// float and the call would be ambiguous.
int64_t Changed(int64_t v) { return v + 7; }
float Changed(float v) { return v + 1.5f; }
// Returns a filled key whatever it is given, which differs from the built-in default because that
// default is an empty optional.
std::optional<AdKeyEntity> Changed(const std::optional<AdKeyEntity>&) { return AdKeyEntity{"b", "", "", ""}; }
template <class T>
std::vector<T> Changed(std::vector<T> v) {
  // One default element more makes the length differ, so the result is unequal to the old list
  // whether that was empty or had 216 entries.
  v.push_back(T{});
  return v;
}

TEST_F(HoldersTest, ResetToDefaultsPutsBackEveryTunableOfTheTable) {
  // Every tunable changed, whatever its kind; a reset that skipped one leaves it changed.
#define CREASE_CHANGE_TUNABLE(type, name, value) ConfigGame::name = Changed(ConfigGame::name);
  // The macro is expanded once per table entry, so a tunable added to the table is covered without
  // touching this test, provided a Changed overload takes its type. The pass after it proves that
  // each value really differs from its default; otherwise the check after the reset could succeed
  // without the reset having done anything.
  CREASE_CONFIG_GAME_TUNABLES(CREASE_CHANGE_TUNABLE)
#undef CREASE_CHANGE_TUNABLE
#define CREASE_EXPECT_CHANGED(type, name, value) EXPECT_FALSE(ConfigGame::name == type(value)) << #name;
  CREASE_CONFIG_GAME_TUNABLES(CREASE_EXPECT_CHANGED)
#undef CREASE_EXPECT_CHANGED
  ConfigGame::ResetToDefaults();
// Streaming #name puts the tunable's name into the failure message, since every expansion reports
// the same source line.
#define CREASE_EXPECT_DEFAULT(type, name, value) EXPECT_TRUE(ConfigGame::name == type(value)) << #name;
  CREASE_CONFIG_GAME_TUNABLES(CREASE_EXPECT_DEFAULT)
#undef CREASE_EXPECT_DEFAULT
  ExpectBuiltInTunables();
}

// Positions are counted from 1 for players and from 0 in the vector, so position 100 is order[99]
// while order[100] is position 101. Mixing the two shifts every check by one level.
TEST_F(HoldersTest, DefaultLevelOrderHasTheClosingScreenLastAndRepeatsSomeLevels) {
  const auto& order = ConfigGame::LevelOrderList;
  ASSERT_EQ(order.size(), 216u);
  EXPECT_EQ(order[215], "LevelComingSoon");
  EXPECT_EQ(order[100], "36");
  // Index 55 and index 100 both hold "36": one of the levels that the order uses twice.
  EXPECT_EQ(order[100], order[55]);
  // Spot checks at the ends of the written rows.
  const std::map<int, std::string> positions = {{1, "1"},    {20, "10"},  {21, "139"}, {60, "59"},  {100, "90"},
                                                {120, "197"}, {140, "136"}, {160, "189"}, {180, "208"}, {200, "48"},
                                                {201, "49"},  {215, "40"}};
  for (const auto& [position, name] : positions) EXPECT_EQ(order[position - 1], name) << "position " << position;

  std::map<std::string, int> counts;
  // Stops before index 215, whose entry is the closing screen's name and not a number. The
  // emptiness check is needed because all_of is true for an empty string.
  for (int i = 0; i < 215; ++i) {
    EXPECT_TRUE(!order[i].empty() && std::all_of(order[i].begin(), order[i].end(), ::isdigit)) << order[i];
    ++counts[order[i]];
  }
  // The three counts fit together: 169 different levels, 46 of them used twice and none more
  // often, give 169 + 46 = 215 playable positions.
  EXPECT_EQ(counts.size(), 169u);
  EXPECT_EQ(std::count_if(counts.begin(), counts.end(), [](const auto& c) { return c.second == 2; }), 46);
  EXPECT_EQ(std::count_if(counts.begin(), counts.end(), [](const auto& c) { return c.second > 2; }), 0);
  // MAX_LEVEL leaves out the closing screen, 216 - 1 = 215, so adding or removing a level means
  // changing the constant too.
  EXPECT_EQ(static_cast<int>(order.size()) - 1, CONST::MAX_LEVEL);
}

// Covers changes a running game could make: lists are extended or replaced as a whole and the
// optional key is filled, so the reset has to restore contents and not just single numbers.
TEST_F(HoldersTest, ResetPutsEveryChangedTunableBack) {
  ConfigGame::EnableAds = false;
  ConfigGame::LastestVersionCode = 0;
  ConfigGame::WaitTimeBetweenShowInterAd = 99;
  ConfigGame::AppLovinKey = AdKeyEntity{"b", "", "", ""};
  ConfigGame::ListThemeRemoteConfig.push_back({2, 5, 2, 100, {"7"}});
  ConfigGame::CrossAdVideoRateProduct = {1, 2};
  ConfigGame::ListItemCrossAdScroll.push_back({"p", "u"});
  ConfigGame::ListItemCrossAdSnap.push_back({"p", "u", "g", "t"});
  ConfigGame::LevelOrderList = {"3"};
  ConfigGame::ResetToDefaults();
  ExpectBuiltInTunables();
  EXPECT_EQ(ConfigGame::LevelOrderList.size(), 216u);
}

TEST_F(HoldersTest, ConstantsAndTheDefaultsTheyAreComparedWith) {
  EXPECT_EQ(CONST::CANVAS_WIDTH, 1080);
  EXPECT_EQ(CONST::CANVAS_HEIGHT, 1920);
  // The device size starts at zero. A zero width given to ReferenceScreenHeight yields the
  // reference height, as the {0, 1920} case below shows.
  EXPECT_EQ(CONST::SCREEN_WIDTH, 0);
  EXPECT_EQ(CONST::SCREEN_HEIGHT, 0);
  // The theme tests read the stored records back under such names, so changing one of these texts
  // would leave data saved earlier under the old name unread.
  EXPECT_EQ(CONST::PLAYER_PREF_SAVE_GAME_DATA, "SaveGameData");
  EXPECT_EQ(CONST::PLAYER_PREF_SETTING_DATA, "SettingData");
  EXPECT_EQ(CONST::PLAYER_PREF_USER_DATA, "UserData");
  // Equal to the built-in LastestVersionCode, and the comparison at the end is strict: 1 > 1 is
  // false.
  EXPECT_EQ(CONST::VERSION_CODE, 1);
  EXPECT_EQ(CONST::MAX_LEVEL, 215);
  EXPECT_EQ(CONST::POLICY_LINK, CREASE_POLICY_LINK);
  // No update offer with the defaults.
  EXPECT_FALSE(ConfigGame::LastestVersionCode > CONST::VERSION_CODE);
}

// The result is height * 1080 / width, for example 1600 * 1080 / 720 = 2400. In the last case the
// product is 2,160,000,000,000, far beyond 32 bits, although the quotient 21,600,000 fits an int;
// the multiplication has to be done in a wider type.
TEST_F(HoldersTest, ReferenceScreenHeightScalesTheDeviceToTheReferenceWidth) {
  struct Case {
    int width, height, expected;
  } cases[] = {
      {720, 1600, 2400}, {1080, 1920, 1920}, {1080, 2400, 2400}, {1440, 3200, 2400},
      {1000, 1999, 2158},  // whole-number division: 2158.92 -> 2158
      {0, 1920, 1920},     // no width reported: the reference height, not a division by zero
      {100000, 2000000000, 21600000},  // no overflow in the product
  };
  for (const Case& c : cases)
    EXPECT_EQ(CONST::ReferenceScreenHeight(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

TEST_F(HoldersTest, DebugSwitchesAndRunStateStartHidden) {
  EXPECT_TRUE(ConfigDebug::DisableAllDebugForBuild);
  EXPECT_FALSE(ConfigDebug::UnlockAllTheme);
  EXPECT_TRUE(GameInfo::TimeLoadingStart.IsNever());
  EXPECT_FALSE(GameInfo::IsCampainDayChange);
  EXPECT_FALSE(GameInfo::IsUseTransition);
  EXPECT_EQ(GameInfo::CurrentThemeId, 0);
  EXPECT_EQ(GameInfo::CurrentThemeProcessIdForGot, 0);

  // Three values are moved away from their defaults first, so that the checks after the reset say
  // something about the reset.
  GameInfo::IsCampainDayChange = true;
  GameInfo::CurrentThemeId = 4;
  GameInfo::TimeLoadingStart = DateTime::Max();
  GameInfo::ResetToDefaults();
  EXPECT_FALSE(GameInfo::IsCampainDayChange);
  EXPECT_EQ(GameInfo::CurrentThemeId, 0);
  EXPECT_TRUE(GameInfo::TimeLoadingStart.IsNever());
}

TEST_F(HoldersTest, ResourcePaths) {
  // The pair's first member is a reference, so the loop compares the constants themselves and not
  // copies of them.
  const std::pair<const std::string&, const char*> paths[] = {
      {DATA_RESOURCES::AUDIO::BASE, "Audios/"},
      {DATA_RESOURCES::AUDIO::MUSIC_BACKGROUND, "Audios/BG"},
      {DATA_RESOURCES::AUDIO::CLICK, "Audios/Click"},
      {DATA_RESOURCES::AUDIO::WIN, "Audios/Win"},
      {DATA_RESOURCES::AUDIO::FAIL_ANSWER, "Audios/FalseAnswer"},
      {DATA_RESOURCES::AUDIO::TRUE_ANSWER, "Audios/win5"},
      {DATA_RESOURCES::AUDIO::WIN_THEME, "Audios/win2"},
      {DATA_RESOURCES::AUDIO::FOLD, "Audios/fold"},
      {DATA_RESOURCES::AUDIO::UNFOLD, "Audios/unfold"},
      {DATA_RESOURCES::TEMPLATE::BASE, "Prefabs/"},
      {DATA_RESOURCES::TEMPLATE::ICON_GEM, "Prefabs/IconGem"},
      {DATA_RESOURCES::TEMPLATE::ITEM_THEME, "Prefabs/ItemTheme"},
      {DATA_RESOURCES::TEMPLATE::LEVEL_PUZZLE, "Prefabs/LevelPuzzle/Levels/"},
      {DATA_RESOURCES::DATA::BASE, "Data/"},
      {DATA_RESOURCES::DATA::THEMES, "Data/Theme"},
      {DATA_RESOURCES::DATA::THEME_ASSETS, "Data/ThemeAsset"},
      {DATA_RESOURCES::DATA::ACTION_RECORD, "Data/ActionsRecord"},
      {DATA_RESOURCES::IMAGE::BASE, "Sprites/"},
      {DATA_RESOURCES::IMAGE::UI, "Sprites/UI/"},
      {DATA_RESOURCES::IMAGE::THEME_LOCK, "Sprites/UI/button_shop_theme_lock"},
      {DATA_RESOURCES::IMAGE::ITEM_THEME_LOCK, "Sprites/UI/button_shop_theme_lock"},
      {DATA_RESOURCES::IMAGE::ITEM_THEME_UNLOCK, "Sprites/UI/button_shop_theme_unlock"},
      {DATA_RESOURCES::IMAGE::ITEM_THEME_USING, "Sprites/UI/button_shop_theme_using"},
      {DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT, "Sprites/UI/icon_unlock_theme_start"},
      {DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT_LOCK, "Sprites/UI/icon_lock_theme_start"},
  };
  for (const auto& [value, expected] : paths) EXPECT_EQ(value, expected);
  // The base path ends in a slash, so a level name from LevelOrderList is appended directly, with
  // no separator in between.
  EXPECT_EQ(DATA_RESOURCES::TEMPLATE::LEVEL_PUZZLE + "36", "Prefabs/LevelPuzzle/Levels/36");
}

// The identifiers come from the build settings and must have the forms the ad network takes:
// a wrong setting is caught here rather than by an ad network that silently shows nothing.
TEST_F(HoldersTest, BuildIdentifiersComeFromTheSettingsInTheirForms) {
  EXPECT_EQ(PLUGIN_ID::APPLOVIN_SDK_KEY, CREASE_APPLOVIN_SDK_KEY);
  EXPECT_EQ(PLUGIN_ID::APPLOVIN_ANDROID_BANNER, CREASE_APPLOVIN_BANNER);
  EXPECT_EQ(PLUGIN_ID::APPLOVIN_ANDROID_INTERSTITIAL, CREASE_APPLOVIN_INTERSTITIAL);
  EXPECT_EQ(PLUGIN_ID::APPLOVIN_ANDROID_REWARD, CREASE_APPLOVIN_REWARD);

  // Both helpers answer true for an empty string, because all_of holds for an empty range. The
  // length checks below are what rejects an empty identifier.
  auto isAlnum = [](const std::string& s) { return std::all_of(s.begin(), s.end(), ::isalnum); };
  auto isLowerHex = [](const std::string& s) {
    // Capital letters are refused: 'A' is neither a digit nor between 'a' and 'f'.
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
  };
  EXPECT_EQ(PLUGIN_ID::APPLOVIN_SDK_KEY.size(), 86u);
  EXPECT_TRUE(isAlnum(PLUGIN_ID::APPLOVIN_SDK_KEY));
  // The list holds addresses, so the strings are not copied into it, and streaming *unit shows
  // which one failed.
  for (const std::string* unit : {&PLUGIN_ID::APPLOVIN_ANDROID_BANNER, &PLUGIN_ID::APPLOVIN_ANDROID_INTERSTITIAL,
                                  &PLUGIN_ID::APPLOVIN_ANDROID_REWARD}) {
    EXPECT_EQ(unit->size(), 16u) << *unit;
    EXPECT_TRUE(isLowerHex(*unit)) << *unit;
  }
}

}  // namespace
}  // namespace crease
