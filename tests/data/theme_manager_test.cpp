/*
 * Tests how themes move between locked (0), unlocked (1) and got (2), how they are bought, and how
 * remote rows correct the theme table. The manager sits below a MainController node and works on
 * the DataManager's records, which the tests read directly, as JSON through StatText, or from the
 * store through Stored. A fresh record holds only theme 1, already got. Log texts are compared
 * exactly in several tests, spacing included, so rewording a message in the manager breaks them.
 */
#include "data/theme_manager.h"

#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "flow/main_controller.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

// A root with the theme manager as its child, over the fixture's tables and store.
class ThemeManagerTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    root = world.CreateNode("Main");
    main = root->AddComponent<MainController>();
    themes = root->CreateChild("ThemeManager")->AddComponent<ThemeManager>();
    // Called for its effect and not its result, so that the data is in place before the test body
    // uses the manager or StatText.
    Data();
  }
  // Entries appear in the order in which they were added, not by id. Theme 2 added after theme 3
  // gives {"1":2,"3":2,"2":1}, so expected texts depend on the sequence of calls.
  std::string StatText() const { return JsonCodec::Encode(ThemeStatToJson(DataManager::Instance().SaveGameData.ListThemeStat)); }

  World world;
  SceneNode* root = nullptr;
  MainController* main = nullptr;
  ThemeManager* themes = nullptr;
};

// GetThemeStat is more than a lookup: if a theme has no entry and its level is reached, the call
// itself unlocks the theme and stores the 1. Theme 3 opens at level 5, so at level 4 the answer is
// 0 and no entry is written.
TEST_F(ThemeManagerTest, AThemeUnlocksWhenItsLevelIsReachedAndAskedFor) {
  EXPECT_EQ(themes->GetThemeStat(1), 2);
  Data().UserData.SetCurrentLevel(4);
  ScopedLogCapture log;
  EXPECT_EQ(themes->GetThemeStat(3), 0);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{R"(Get Theme Stat 3 {"1":2})"}));
  EXPECT_FALSE(Data().SaveGameData.ListThemeStat.Contains(3));

  Data().UserData.SetCurrentLevel(5);
  // Cleared so that the next comparison sees only the lines of the call that unlocks.
  log.Sink().Clear();
  EXPECT_EQ(themes->GetThemeStat(3), 1);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{R"(Get Theme Stat 3 {"1":2})", "Set Theme Is Unlocked 3",
                                                   "Set Theme Is Unlocked  1 3", "Set Theme Is Unlocked  3 3"}));
  EXPECT_EQ(StatText(), R"({"1":2,"3":1})");
  // The stored stat answers from now on.
  log.Sink().Clear();
  EXPECT_EQ(themes->GetThemeStat(3), 1);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{R"(Get Theme Stat 3 {"1":2,"3":1})"}));
  EXPECT_TRUE(themes->IsThemeIsUnlocked(3));
  EXPECT_FALSE(themes->IsThemeIsGot(3));
}

TEST_F(ThemeManagerTest, UnknownThemesAnswerLockedAndChangeNothing) {
  // A high level rules out the level as the reason for the refusals; theme 99 is simply not in the
  // table.
  Data().UserData.SetCurrentLevel(100);
  ScopedLogCapture log;
  EXPECT_EQ(themes->GetThemeStat(99), 0);
  EXPECT_FALSE(themes->SetThemeIsUnlocked(99));
  EXPECT_FALSE(themes->SetThemeIsGot(99));
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{R"(Get Theme Stat 99 {"1":2})", "Set Theme Is Unlocked 99", "set Theme Got 99"}));
  EXPECT_EQ(StatText(), R"({"1":2})");
  EXPECT_EQ(themes->GetInfoThemeById(99), nullptr);
  EXPECT_EQ(themes->GetAssetThemeByThemeId(99), nullptr);
}

// The steps build on each other: each starts from the stats the previous one left, so they cannot
// be reordered or run alone. The numbers in the log lines tell the paths apart: unlocking logs 3
// for a new entry and 2 for an existing one, while getting logs 2 for a new entry and 1 for an
// existing one.
TEST_F(ThemeManagerTest, StatTransitionsAndTheirLogLines) {
  struct Step {
    const char* what;
    std::function<bool(ThemeManager&)> act;
    std::vector<std::string> lines;
    const char* stats;
  } steps[] = {
      {"unlock new", [](ThemeManager& t) { return t.SetThemeIsUnlocked(2); },
       {"Set Theme Is Unlocked 2", "Set Theme Is Unlocked  1 2", "Set Theme Is Unlocked  3 2"}, R"({"1":2,"2":1})"},
      {"get unlocked", [](ThemeManager& t) { return t.SetThemeIsGot(2); }, {"set Theme Got 2", "set Theme Got 1 2"},
       R"({"1":2,"2":2})"},
      {"a completed run unlocks a got theme again", [](ThemeManager& t) { return t.SetThemeIsUnlocked(2); },
       {"Set Theme Is Unlocked 2", "Set Theme Is Unlocked  1 2", "Set Theme Is Unlocked  2 2"}, R"({"1":2,"2":1})"},
      {"get new", [](ThemeManager& t) { return t.SetThemeIsGot(4); }, {"set Theme Got 4", "set Theme Got 2 4"},
       R"({"1":2,"2":1,"4":2})"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ScopedLogCapture log;
    EXPECT_TRUE(s.act(*themes));
    EXPECT_EQ(log.Texts(), s.lines);
    EXPECT_EQ(StatText(), s.stats);
  }
}

TEST_F(ThemeManagerTest, GettingAThemeClearsTheMarkAndIsSavedAtOnce) {
  Data().SaveGameData.NotifyNewThemeUnlocked = true;
  ASSERT_TRUE(themes->SetThemeIsGot(1));  // already got: the mark is still cleared
  EXPECT_FALSE(Data().SaveGameData.NotifyNewThemeUnlocked);

  // The mark is set again because the call above has just cleared it.
  Data().SaveGameData.NotifyNewThemeUnlocked = true;
  ASSERT_TRUE(themes->SetThemeIsGot(3));
  // No pause is needed for the theme to reach the store.
  EXPECT_NE(Stored("SaveGameData").find(R"("ListThemeStat":{"1":2,"3":2})"), std::string::npos) << Stored("SaveGameData");
  EXPECT_NE(Stored("SaveGameData").find(R"("NotifyNewThemeUnlocked":false)"), std::string::npos);
  // Unlocking writes to the store at once as well, not only getting.
  ASSERT_TRUE(themes->SetThemeIsUnlocked(2));
  EXPECT_NE(Stored("SaveGameData").find(R"("ListThemeStat":{"1":2,"3":2,"2":1})"), std::string::npos);
}

// The amounts sit around the price: theme 3 costs 200, so 199 is refused and 200 leaves 0, and
// theme 2 costs 300, so 1000 leaves 700. A free theme cannot be bought, however many gems there
// are.
TEST_F(ThemeManagerTest, BuyingSpendsGemsOnlyForAPricedAffordableTheme) {
  struct Case {
    const char* what;
    int gems;
    int theme;
    bool bought;
    int gemsAfter;
  } cases[] = {
      {"free theme", 500, 1, false, 500},
      {"unknown theme", 500, 99, false, 500},
      {"too few gems", 199, 3, false, 199},
      {"exactly enough", 200, 3, true, 0},
      {"more than enough", 1000, 2, true, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Data().UserData.SetGem(c.gems);
    // Each case starts with only theme 1 owned, so a purchase in one case cannot affect the next.
    Data().SaveGameData.ListThemeStat = OrderedIntMap<int>{{1, 2}};
    EXPECT_EQ(themes->BuyTheme(c.theme), c.bought);
    EXPECT_EQ(Data().UserData.Gem(), c.gemsAfter);
    // The commas on both sides pin down the whole number: a search for 70 without the closing
    // comma would also find 700.
    EXPECT_NE(Stored("UserData").find(",\"Gem\":" + std::to_string(c.gemsAfter) + ","), std::string::npos)
        << Stored("UserData");
    if (c.bought) {
      EXPECT_EQ(*Data().SaveGameData.ListThemeStat.Find(c.theme), 2);
      EXPECT_NE(Stored("SaveGameData").find("\"" + std::to_string(c.theme) + "\":2"), std::string::npos);
    }
  }
}

// 1000 gems would pay for theme 3 at 200, so the missing root is what makes the purchase fail, and
// it has to fail before any gems are taken.
TEST_F(ThemeManagerTest, BuyingWithoutARootSpendsNothing) {
  world.Destroy(root);
  // Flushing completes the destruction, so the fixture's root, main and themes pointers must not
  // be used after this line.
  world.FlushDestroyed();
  World other;
  auto* lone = other.CreateNode("Themes")->AddComponent<ThemeManager>();
  Data().UserData.SetGem(1000);
  EXPECT_FALSE(lone->BuyTheme(3));
  EXPECT_EQ(Data().UserData.Gem(), 1000);
  EXPECT_FALSE(Data().SaveGameData.ListThemeStat.Contains(3));
}

// A correction replaces the level, picture, price and run levels of an existing row. IsEnable is
// not part of a remote row, and theme 77 adds nothing: the table still has 4 rows.
TEST_F(ThemeManagerTest, RemoteCorrectionsChangeKnownRowsOnly) {
  ConfigGame::ListThemeRemoteConfig = {
      {3, 20, 2, 999, {"1", "2", "3"}},
      {77, 1, 1, 1, {"x"}},   // not in the table
      {2, 11, 3, 10, {"9"}},
      {2, 12, 1, 15, {"5"}},  // a later row for the same theme wins
  };
  themes->UpdateThemeDataFromRemoteConfig();
  const ThemeEntity::Param* three = themes->GetInfoThemeById(3);
  EXPECT_EQ(three->LevelId, 20);
  EXPECT_EQ(three->ThemeAssetId, 2);
  EXPECT_EQ(three->Price, 999);
  EXPECT_EQ(three->ListLevelId, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(three->IsEnable);
  const ThemeEntity::Param* two = themes->GetInfoThemeById(2);
  EXPECT_EQ(two->LevelId, 12);
  EXPECT_EQ(two->Price, 15);
  EXPECT_FALSE(two->IsEnable);
  EXPECT_EQ(Data().ThemeDictionary.Size(), 4u);
  // The picture is looked up through the corrected ThemeAssetId, so theme 3 now answers with
  // picture 2, "Sea".
  EXPECT_EQ(themes->GetAssetThemeByThemeId(3)->ThemeName, "Sea");

  // An empty remote list changes nothing and does not undo earlier corrections: the price stays
  // 999.
  ConfigGame::ListThemeRemoteConfig.clear();
  themes->UpdateThemeDataFromRemoteConfig();
  EXPECT_EQ(themes->GetInfoThemeById(3)->Price, 999);
}

TEST_F(ThemeManagerTest, RemoteRowWithoutRunLevelsKeepsTheTablesRun) {
  // A copy, not a reference, because the update writes to this very row and a reference would
  // compare the row with itself.
  const std::vector<std::string> tableRun = themes->GetInfoThemeById(2)->ListLevelId;
  ASSERT_FALSE(tableRun.empty());
  std::string error;
  // Decoding the row from JSON leaves out list_level just as a served text would. The result is an
  // empty list, which the update must not copy over the table's run, though level 9 and price 40
  // are still taken.
  ASSERT_TRUE(JsonCodec::DecodeAs(R"([{"theme_id":2,"level_id":9,"theme_asset_id":1,"price":40}])",
                                  ConfigGame::ListThemeRemoteConfig, &error))
      << error;
  ScopedLogCapture log;
  themes->UpdateThemeDataFromRemoteConfig();
  const ThemeEntity::Param* two = themes->GetInfoThemeById(2);
  EXPECT_EQ(two->LevelId, 9);
  EXPECT_EQ(two->Price, 40);
  EXPECT_EQ(two->ListLevelId, tableRun);
  ASSERT_EQ(log.Sink().Lines().size(), 1u);
  EXPECT_EQ(log.Sink().Lines()[0].level, LogLevel::Warning);
}

TEST_F(ThemeManagerTest, LookupsFollowTableOrder) {
  // Themes 3 and 4 both open at level 5: the first in table order answers.
  ASSERT_NE(themes->GetInfoTheme(5), nullptr);
  EXPECT_EQ(themes->GetInfoTheme(5)->ThemeId, 3);
  EXPECT_TRUE(themes->CheckLevelUnlockNewTheme(10));
  EXPECT_FALSE(themes->CheckLevelUnlockNewTheme(6));
  EXPECT_EQ(themes->GetAssetThemeByThemeId(3)->ThemeImg, "Sprites/Themes/bg_3");
  EXPECT_EQ(themes->GetAssetThemeByThemeId(4), nullptr);  // its picture row is missing

  // The tables are read when the data is built, so the instance is dropped and created again for
  // the missing table to show. Level 0 then matches nothing.
  tables.erase("Data/Theme");
  DataManager::ResetInstance();
  ScopedLogCapture log;
  Data();
  EXPECT_FALSE(themes->CheckLevelUnlockNewTheme(0));
  EXPECT_EQ(themes->GetThemeStat(1), 2);  // owned from the start, table or not
}

// The three calls reach different distances: SetUseThemeNext changes only GameInfo,
// SetUseThemeNextAndSave also the saved record, and UseTheme both of these and the running level
// scene as well. There is no such scene here, so UseTheme logs one error but still keeps the
// choice.
TEST_F(ThemeManagerTest, ThemeChoiceGoesToTheRecordAndTheNextBackground) {
  themes->SetUseThemeNext(3);
  EXPECT_EQ(GameInfo::CurrentThemeId, 3);
  EXPECT_EQ(Data().SaveGameData.CurrentThemeId, 1);
  themes->SetUseThemeNextAndSave(2);
  EXPECT_EQ(GameInfo::CurrentThemeId, 2);
  EXPECT_EQ(Data().SaveGameData.CurrentThemeId, 2);

  ScopedLogCapture log;
  themes->UseTheme(3);
  EXPECT_EQ(GameInfo::CurrentThemeId, 3);
  EXPECT_EQ(Data().SaveGameData.CurrentThemeId, 3);
  std::vector<std::string> errors;
  // Only error lines are collected, so other messages logged by UseTheme do not disturb the count.
  for (const auto& line : log.Sink().Lines())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no level scene"), std::string::npos);
}

}  // namespace
}  // namespace crease
