/*
 * Checks how the data manager loads, repairs and saves its three records, and how it reads the
 * theme tables. Loading happens when Instance() first builds the manager, so the tests fill the
 * store or alter the tables first, then call Instance(), and compare the stored JSON text, the log
 * and the save count. Tests that loop over cases call ResetInstance() before each one, because an
 * existing instance would be returned without loading again. User and setting writes save by
 * themselves, while progress waits for SaveGame().
 */
#include "data/data_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/const.h"
#include "data/game_info.h"
#include "data/stored_count.h"
#include "platform/log/log.h"
#include "platform/store/file_preference_store.h"
#include "platform/store/preference_store.h"
#include "support/game_state.h"

namespace crease {
namespace {

// The default texts are compared as whole strings, so member order and spacing count as much as
// the values. Adding, renaming or moving a stored member means changing them too.
const char* const kDefaultUser = R"({"CurrentLevel":0,"Gem":0,"IsFirstOpen":true,"IsAcceptGDPR":false})";
const char* const kDefaultSetting = R"({"HasRate":false,"Sound":true,"Music":true,"Notification":true,"Vibration":true})";
// The theme stat map is not empty by default: theme 1 starts with stat 2. The merge cases further
// down search for exactly this piece of the text.
const char* const kDefaultProgress =
    R"({"NumLevelCompleted":0,"NumVideoAdView":0,"NumInterAdView":0,"UserActiveSession":0,"UserActiveDay":0,)"
    R"("LastActiveDateTime":"0001-01-01T00:00:00","CurrentThemeId":1,"ListThemeStat":{"1":2},"ThemeProgressId":0,)"
    R"("ThemeProgressCurrentNumLevel":0,"NotifyNewThemeUnlocked":false})";

// Ids are out of numeric order so that keeping table order can be told from sorting. The row for
// theme 2 leaves out IsEnable, which must then read as false.
const char* const kThemes = R"({"Params":[
  {"ThemeId":1,"LevelId":0,"ThemeAssetId":1,"Price":0,"ListLevelId":[],"IsEnable":true},
  {"ThemeId":3,"LevelId":5,"ThemeAssetId":3,"Price":200,"ListLevelId":["12","40"],"IsEnable":true},
  {"ThemeId":2,"LevelId":10,"ThemeAssetId":2,"Price":300,"ListLevelId":["7"]}
]})";
// Only the second row names colours, which gives one row of each kind to compare. Theme 3 asks for
// picture 3, which has no row here, and its theme row must still load.
const char* const kAssets = R"({"Params":[
  {"ThemeAssetId":1,"ThemeName":"Paper","Icon":"Sprites/Themes/icon_1","ThemeImg":"Sprites/Themes/bg_1"},
  {"ThemeAssetId":2,"ThemeName":"Sea","Icon":"Sprites/Themes/icon_2","ThemeImg":"Sprites/Themes/bg_2",
   "TitleColor":"#123A66","HintColor":"#243047","HintPlateColor":"#FFFFFFE6","CounterColor":"#5B21B6"}
]})";

// A memory store and in-code theme tables; every test starts with no instance and the run
// state at its defaults.
class DataManagerTest : public ::testing::Test {
 protected:
  // The store is passed by address, and tables must stay reachable too: a test edits the map after
  // this call and expects the next instance to read the edited text.
  void SetUp() override {
    tables = {{"Data/Theme", kThemes}, {"Data/ThemeAsset", kAssets}};
    testsupport::BeginGameState(&store, testsupport::TablesFrom(tables));
  }
  void TearDown() override { testsupport::EndGameState(); }
  std::string Stored(const std::string& key) const { return store.Get(key).value_or("<absent>"); }

  MemoryPreferenceStore store;
  std::map<std::string, std::string> tables;
};

// Starting on an empty store writes the defaults at once, with one save per record, which makes
// three. Only the setting save leaves a log line. The last check confirms that a second Instance()
// call returns the same object.
TEST_F(DataManagerTest, FirstRunStoresTheThreeDefaultTextsExactly) {
  ScopedLogCapture log;
  DataManager& data = DataManager::Instance();
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"SaveGameData", "SettingData", "UserData"}));
  EXPECT_EQ(Stored("UserData"), kDefaultUser);
  EXPECT_EQ(Stored("SettingData"), kDefaultSetting);
  EXPECT_EQ(Stored("SaveGameData"), kDefaultProgress);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Save Setting"}));
  EXPECT_EQ(store.SaveCount(), 3);
  EXPECT_EQ(GameInfo::CurrentThemeId, 1);
  EXPECT_EQ(data.SaveGameData.ListThemeStat, (OrderedIntMap<int>{{1, 2}}));
  EXPECT_TRUE(data.UserData.IsFirstOpen());
  EXPECT_EQ(&DataManager::Instance(), &data);
}

// Each case stores a partial or unusual but acceptable text and expects start-up to write it back
// in full form. Stored members override the defaults, absent or null ones keep them, unknown ones
// vanish, and the output uses the record's own member order. For example, a stored Gem of 30 and
// level of 7 come back with IsFirstOpen still true.
TEST_F(DataManagerTest, StoredTextsDecodeOverTheDefaults) {
  struct Case {
    const char* name;
    const char* key;
    std::string stored;
    // The replace calls below swap the 7 characters of {"1":2} inside the default text. In the
    // case with themes 4 and 1, the result lists 1 first although 4 was stored first, since a key
    // already in the default map keeps its place and only takes the new value.
    std::string afterStart;  // what the store holds once the instance has saved the record
  } cases[] = {
      {"missing IsFirstOpen keeps true", "UserData", R"({"CurrentLevel":7,"Gem":30})",
       R"({"CurrentLevel":7,"Gem":30,"IsFirstOpen":true,"IsAcceptGDPR":false})"},
      {"extra member is dropped", "UserData", R"({"Gem":5,"Colour":"red","IsAcceptGDPR":true})",
       R"({"CurrentLevel":0,"Gem":5,"IsFirstOpen":true,"IsAcceptGDPR":true})"},
      {"null member keeps its default", "UserData", R"({"Gem":null,"CurrentLevel":4})",
       R"({"CurrentLevel":4,"Gem":0,"IsFirstOpen":true,"IsAcceptGDPR":false})"},
      {"settings in another order", "SettingData", R"({"Vibration":false,"HasRate":true})",
       R"({"HasRate":true,"Sound":true,"Music":true,"Notification":true,"Vibration":false})"},
      {"theme stats merge into the default map", "SaveGameData", R"({"ListThemeStat":{"3":1}})",
       std::string(kDefaultProgress).replace(std::string(kDefaultProgress).find(R"({"1":2})"), 7,
                                             R"({"1":2,"3":1})")},
      {"a stored stat for theme 1 replaces the default", "SaveGameData", R"({"ListThemeStat":{"4":2,"1":1}})",
       std::string(kDefaultProgress).replace(std::string(kDefaultProgress).find(R"({"1":2})"), 7,
                                             R"({"1":1,"4":2})")},
      {"local date with its offset", "SaveGameData",
       R"({"UserActiveSession":3,"UserActiveDay":2,"LastActiveDateTime":"2026-12-17T00:00:00+07:00","CurrentThemeId":3})",
       R"({"NumLevelCompleted":0,"NumVideoAdView":0,"NumInterAdView":0,"UserActiveSession":3,"UserActiveDay":2,)"
       R"("LastActiveDateTime":"2026-12-17T00:00:00+07:00","CurrentThemeId":3,"ListThemeStat":{"1":2},)"
       R"("ThemeProgressId":0,"ThemeProgressCurrentNumLevel":0,"NotifyNewThemeUnlocked":false})"},
      {"an empty object is all defaults", "SaveGameData", "{}", kDefaultProgress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The instance goes first and the store is emptied after it, so neither loaded values nor
    // another case's records or backup keys reach this case.
    DataManager::ResetInstance();
    store.Clear();
    store.Set(c.key, c.stored);
    ScopedLogCapture log;
    DataManager::Instance();
    EXPECT_EQ(Stored(c.key), c.afterStart);
    for (const auto& line : log.Sink().Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    // Together with the absence of errors, this shows that the text was accepted, not set aside
    // and replaced by defaults that happen to look alike.
    EXPECT_FALSE(store.Has(std::string(c.key) + ".corrupt"));
  }
}

// The logged texts are the ones found in the store, before defaults fill them in: the user line
// shows only Gem, though the saved record has four members. The progress record is loaded without
// a log line, and putting texts into the store directly does not raise the save count.
TEST_F(DataManagerTest, StartUpLogsTheStoredUserAndSettingTexts) {
  store.Set("UserData", R"({"Gem":5})");
  store.Set("SettingData", R"({"Music":false})");
  store.Set("SaveGameData", R"({"CurrentThemeId":2})");
  ScopedLogCapture log;
  DataManager& data = DataManager::Instance();
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{R"(User Data: {"Gem":5})", R"(Setting Data: {"Music":false})", "Save Setting"}));
  // Decoding runs no change hook: one save per record.
  EXPECT_EQ(store.SaveCount(), 3);
  EXPECT_EQ(data.UserData.Gem(), 5);
  EXPECT_FALSE(data.SettingData.Music());
  EXPECT_EQ(GameInfo::CurrentThemeId, 2);
}

// A record is taken whole or not at all. With a level of -1 and a Gem of 40, the good Gem is
// dropped as well and the record returns to its defaults, while the original text survives under
// the backup key. A bare null is rejected here, unlike a null member inside an object, and a
// number is not accepted for a boolean.
TEST_F(DataManagerTest, UndecodableTextIsKeptUnderABackupKeyAndTheRecordStartsFresh) {
  struct Case {
    const char* key;
    const char* stored;
    std::string defaults;
  } cases[] = {
      {"UserData", "not json at all", kDefaultUser},
      {"UserData", R"({"Gem":"lots"})", kDefaultUser},
      {"UserData", "[1,2,3]", kDefaultUser},
      {"UserData", "null", kDefaultUser},
      {"SettingData", R"({"Sound":1})", kDefaultSetting},
      {"SaveGameData", R"({"ListThemeStat":{"three":1}})", kDefaultProgress},
      {"SaveGameData", R"({"ListThemeStat":[2]})", kDefaultProgress},
      {"SaveGameData", R"({"LastActiveDateTime":"yesterday"})", kDefaultProgress},
      {"SaveGameData", R"({"NumLevelCompleted":12,"UserActiveDay":)", kDefaultProgress},
      // Counts no game writes: the record cannot be valid.
      {"UserData", R"({"CurrentLevel":-1,"Gem":40})", kDefaultUser},
      {"UserData", R"({"CurrentLevel":3,"Gem":-2})", kDefaultUser},
      {"SaveGameData", R"({"UserActiveSession":-2147483648})", kDefaultProgress},
      {"SaveGameData", R"({"NumVideoAdView":-1})", kDefaultProgress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.stored);
    DataManager::ResetInstance();
    store.Clear();
    store.Set(c.key, c.stored);
    ScopedLogCapture log;
    DataManager::Instance();
    const std::string backup = std::string(c.key) + ".corrupt";
    EXPECT_EQ(Stored(backup), c.stored);
    EXPECT_EQ(Stored(c.key), c.defaults);
    std::vector<std::string> errors;
    for (const auto& line : log.Sink().Lines())
      if (line.level == LogLevel::Error) errors.push_back(line.text);
    // Exactly one error is allowed per bad record, and the size must be asserted before errors[0]
    // is read. The quotes in the searches keep the record's key from matching merely as the start
    // of the backup key.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find('"' + std::string(c.key) + '"'), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find('"' + backup + '"'), std::string::npos) << errors[0];
  }
}

// A count stored at the integer limit reads as the largest count the records keep, so that
// one more (a launch, a level number shown) never wraps below zero.
TEST_F(DataManagerTest, CountsAtTheIntegerLimitReadAsTheLargestCount) {
  store.Set("UserData", R"({"CurrentLevel":2147483647,"Gem":2147483647,"IsFirstOpen":false})");
  store.Set("SaveGameData", R"({"NumLevelCompleted":2147483647,"NumVideoAdView":2147483646,)"
                            R"("NumInterAdView":2147483647,"UserActiveSession":2147483647,"UserActiveDay":2147483647})");
  ScopedLogCapture log;
  DataManager& data = DataManager::Instance();
  EXPECT_EQ(data.UserData.CurrentLevel(), StoredCount::kMax);
  EXPECT_EQ(data.UserData.Gem(), StoredCount::kMax);
  EXPECT_EQ(data.SaveGameData.NumLevelCompleted, StoredCount::kMax);
  EXPECT_EQ(data.SaveGameData.NumVideoAdView, StoredCount::kMax);
  EXPECT_EQ(data.SaveGameData.NumInterAdView, StoredCount::kMax);
  EXPECT_EQ(data.SaveGameData.UserActiveSession, StoredCount::kMax);
  EXPECT_EQ(data.SaveGameData.UserActiveDay, StoredCount::kMax);
  EXPECT_FALSE(store.Has("UserData.corrupt"));
  EXPECT_FALSE(store.Has("SaveGameData.corrupt"));
  EXPECT_EQ(StoredCount::Increment(StoredCount::kMax), StoredCount::kMax);
}

// With the first backup key taken, the new bad text goes to the same key with -2 added. Both texts
// remain readable and the record still starts from its defaults.
TEST_F(DataManagerTest, ASecondCorruptTextDoesNotReplaceTheFirstBackup) {
  store.Set("UserData", "first bad");
  store.Set("UserData.corrupt", "older bad");
  ScopedLogCapture log;
  DataManager::Instance();
  EXPECT_EQ(Stored("UserData.corrupt"), "older bad");
  EXPECT_EQ(Stored("UserData.corrupt-2"), "first bad");
  EXPECT_EQ(Stored("UserData"), kDefaultUser);
}

// Each setter must save once, run the callbacks of its own record and leave the other record's
// callbacks alone. Setting Gem to 0 when it is already 0 counts as a write like the others.
TEST_F(DataManagerTest, EveryPropertyWriteSavesItsRecordEvenWithoutAChange) {
  DataManager& data = DataManager::Instance();
  int userCallbacks = 0, settingCallbacks = 0;
  std::vector<int> order;
  // Two user callbacks write different numbers into one list so that the order in which they run
  // can be checked as well as how often.
  data.OnUserChangeCallback.push_back([&] { ++userCallbacks, order.push_back(1); });
  data.OnUserChangeCallback.push_back([&] { order.push_back(2); });
  data.OnSettingChangeCallback.push_back([&] { ++settingCallbacks; });

  struct Write {
    const char* what;
    std::function<void(DataManager&)> write;
    const char* key;
    std::string expected;
  } writes[] = {
      {"same gem", [](DataManager& d) { d.UserData.SetGem(0); }, "UserData", kDefaultUser},
      {"gem", [](DataManager& d) { d.UserData.SetGem(125); }, "UserData",
       R"({"CurrentLevel":0,"Gem":125,"IsFirstOpen":true,"IsAcceptGDPR":false})"},
      {"level", [](DataManager& d) { d.UserData.SetCurrentLevel(9); }, "UserData",
       R"({"CurrentLevel":9,"Gem":125,"IsFirstOpen":true,"IsAcceptGDPR":false})"},
      {"first open", [](DataManager& d) { d.UserData.SetIsFirstOpen(false); }, "UserData",
       R"({"CurrentLevel":9,"Gem":125,"IsFirstOpen":false,"IsAcceptGDPR":false})"},
      {"consent", [](DataManager& d) { d.UserData.SetIsAcceptGDPR(true); }, "UserData",
       R"({"CurrentLevel":9,"Gem":125,"IsFirstOpen":false,"IsAcceptGDPR":true})"},
      {"rate", [](DataManager& d) { d.SettingData.SetHasRate(true); }, "SettingData",
       R"({"HasRate":true,"Sound":true,"Music":true,"Notification":true,"Vibration":true})"},
      {"sound", [](DataManager& d) { d.SettingData.SetSound(false); }, "SettingData",
       R"({"HasRate":true,"Sound":false,"Music":true,"Notification":true,"Vibration":true})"},
      {"music", [](DataManager& d) { d.SettingData.SetMusic(false); }, "SettingData",
       R"({"HasRate":true,"Sound":false,"Music":false,"Notification":true,"Vibration":true})"},
      {"notification", [](DataManager& d) { d.SettingData.SetNotification(false); }, "SettingData",
       R"({"HasRate":true,"Sound":false,"Music":false,"Notification":false,"Vibration":true})"},
      {"vibration", [](DataManager& d) { d.SettingData.SetVibration(false); }, "SettingData",
       R"({"HasRate":true,"Sound":false,"Music":false,"Notification":false,"Vibration":false})"},
  };
  int expectedUser = 0, expectedSetting = 0;
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    const int savesBefore = store.SaveCount();
    // A fresh capture for each write keeps one row's log lines out of the next. User writes must
    // log nothing, and setting writes exactly one line.
    ScopedLogCapture log;
    w.write(data);
    EXPECT_EQ(Stored(w.key), w.expected);
    EXPECT_EQ(store.SaveCount(), savesBefore + 1);
    if (std::string(w.key) == "UserData") {
      ++expectedUser;
      EXPECT_TRUE(log.Texts().empty());
    } else {
      ++expectedSetting;
      EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Save Setting"}));
    }
    EXPECT_EQ(userCallbacks, expectedUser);
    EXPECT_EQ(settingCallbacks, expectedSetting);
  }
  // Five of the ten writes touch the user record and each runs two callbacks, giving 10 entries.
  // The first two show that callbacks run in the order they were added.
  EXPECT_EQ(order.size(), 10u);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 2);
  // The progress record is untouched by all of this.
  EXPECT_EQ(Stored("SaveGameData"), kDefaultProgress);
}

// The silent setter changes the value in memory without saving, so the stored text stays at its
// defaults until OnValueChanged() runs. A caller that skips the hook leaves the change unsaved.
TEST_F(DataManagerTest, SilentRateFlagSavesOnlyWhenTheWriterRunsTheHook) {
  DataManager& data = DataManager::Instance();
  data.SettingData.SetHasRateSilently(true);
  EXPECT_EQ(Stored("SettingData"), kDefaultSetting);
  data.SettingData.OnValueChanged();
  EXPECT_EQ(Stored("SettingData"), R"({"HasRate":true,"Sound":true,"Music":true,"Notification":true,"Vibration":true})");
}

// Progress members are plain fields with no hook, so changing them leaves the store as it was.
// SaveGame() then writes the whole record without logging and without running the user or setting
// callbacks.
TEST_F(DataManagerTest, ProgressIsStoredOnlyBySaveGame) {
  DataManager& data = DataManager::Instance();
  data.SaveGameData.NumLevelCompleted = 4;
  data.SaveGameData.ListThemeStat.Set(5, 1);
  data.SaveGameData.ListThemeStat.Set(3, 2);
  EXPECT_EQ(Stored("SaveGameData"), kDefaultProgress);

  ScopedLogCapture log;
  int callbacks = 0;
  data.OnUserChangeCallback.push_back([&] { ++callbacks; });
  data.OnSettingChangeCallback.push_back([&] { ++callbacks; });
  data.SaveGame();
  EXPECT_NE(Stored("SaveGameData").find(R"("NumLevelCompleted":4,)"), std::string::npos);
  // Stats are written in the order they were first set.
  EXPECT_NE(Stored("SaveGameData").find(R"("ListThemeStat":{"1":2,"5":1,"3":2})"), std::string::npos);
  EXPECT_TRUE(log.Texts().empty());
  EXPECT_EQ(callbacks, 0);

  // Passing a record replaces the one in memory before it is stored. The earlier level count of 4
  // and the added theme stats are gone afterwards, because the replacement carries defaults for
  // whatever it does not set.
  SaveGameData replacement;
  replacement.UserActiveSession = 8;
  replacement.LastActiveDateTime = *DateTime::Parse("2026-12-17T00:00:00+07:00").value;
  data.SaveGame(replacement);
  EXPECT_EQ(data.SaveGameData, replacement);
  EXPECT_NE(Stored("SaveGameData").find(R"("UserActiveSession":8,"UserActiveDay":0,"LastActiveDateTime":"2026-12-17T00:00:00+07:00")"),
            std::string::npos)
      << Stored("SaveGameData");
}

// Iteration must give 1, 3, 2 as in the table, not sorted ids. Theme 2 reads as disabled because
// its row has no IsEnable member.
TEST_F(DataManagerTest, ThemeTablesKeepTableOrder) {
  DataManager& data = DataManager::Instance();
  std::vector<int> ids;
  for (const auto& [id, row] : data.ThemeDictionary) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 2}));
  const ThemeEntity::Param* three = data.ThemeDictionary.Find(3);
  ASSERT_TRUE(three);
  EXPECT_EQ(three->LevelId, 5);
  EXPECT_EQ(three->Price, 200);
  EXPECT_EQ(three->ListLevelId, (std::vector<std::string>{"12", "40"}));
  EXPECT_TRUE(three->IsEnable);
  EXPECT_FALSE(data.ThemeDictionary.Find(2)->IsEnable);
  ASSERT_EQ(data.ThemeAssetDictionary.Size(), 2u);
  EXPECT_EQ(data.ThemeAssetDictionary.Find(2)->ThemeImg, "Sprites/Themes/bg_2");
}

// A picture row may name the HUD's colours over it; a row of an older table, without them,
// reads with none and writes back exactly as it was read.
TEST_F(DataManagerTest, ThemePictureRowsReadTheirHudColoursAndOlderRowsStayAsTheyWere) {
  DataManager& data = DataManager::Instance();
  const ThemeAssetEntity::Param* sea = data.ThemeAssetDictionary.Find(2);
  const ThemeAssetEntity::Param* paper = data.ThemeAssetDictionary.Find(1);
  ASSERT_TRUE(sea && paper);
  EXPECT_EQ(sea->TitleColor, "#123A66");
  EXPECT_EQ(sea->HintColor, "#243047");
  EXPECT_EQ(sea->HintPlateColor, "#FFFFFFE6");
  EXPECT_EQ(sea->CounterColor, "#5B21B6");
  EXPECT_TRUE(paper->TitleColor.empty() && paper->HintColor.empty() && paper->HintPlateColor.empty() &&
              paper->CounterColor.empty());
  // Empty colours are left out of the encoded row instead of being written as empty strings, so an
  // older row gains no members on its way through.
  EXPECT_EQ(JsonCodec::Encode(ToJsonValue(*paper)),
            R"({"ThemeAssetId":1,"ThemeName":"Paper","Icon":"Sprites/Themes/icon_1","ThemeImg":"Sprites/Themes/bg_1"})");
}

// A table that is missing or fails to decode gives no rows, and the error names the table, or the
// row and member at fault. A repeated id is milder: the table loads and the first row stays, so
// theme 1 keeps price 0, not 9. In each case the picture table still loads its two rows.
TEST_F(DataManagerTest, BadTablesAreReportedByPathAndLeftEmptyOrFirstRowWins) {
  struct Case {
    const char* name;
    std::optional<std::string> themes;
    size_t rows;
    const char* errorPart;
  } cases[] = {
      {"missing", std::nullopt, 0, "Table \"Data/Theme\" could not be loaded"},
      {"wrong member type", R"({"Params":[{"ThemeId":"one"}]})", 0, "Params[0].ThemeId"},
      {"repeated key", R"({"Params":[{"ThemeId":1,"Price":0},{"ThemeId":1,"Price":9}]})", 1,
       "Table \"Data/Theme\" repeats ThemeId 1; the first row is kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataManager::ResetInstance();
    // The edit takes effect because the instance was just dropped and the next one reads the map
    // again. Assigning by key also puts back the entry that the missing case erased.
    if (c.themes)
      tables["Data/Theme"] = *c.themes;
    else
      tables.erase("Data/Theme");
    ScopedLogCapture log;
    DataManager& data = DataManager::Instance();
    EXPECT_EQ(data.ThemeDictionary.Size(), c.rows);
    // An empty dictionary has no theme 1 to look up, so the price is read only where a row is
    // expected.
    if (c.rows) {
      EXPECT_EQ(data.ThemeDictionary.Find(1)->Price, 0);
    }
    EXPECT_EQ(data.ThemeAssetDictionary.Size(), 2u);
    // The log is searched, not compared whole, because the store is not cleared between cases and
    // later starts also log the records saved by earlier ones.
    bool found = false;
    for (const auto& line : log.Sink().Lines())
      found |= line.level == LogLevel::Error && line.text.find(c.errorPart) != std::string::npos;
    EXPECT_TRUE(found) << c.errorPart;
    // The records are unaffected.
    EXPECT_EQ(Stored("UserData"), kDefaultUser);
  }
}

TEST_F(DataManagerTest, RecordsSurviveARestartThroughTheFileStore) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  // Removing the directory first clears what an earlier run with the same id may have left, which
  // would otherwise be loaded as saved records.
  const std::string dir = (std::filesystem::path(::testing::TempDir()) /
                           ("crease_data_" + std::to_string(::getpid())))
                              .string();
  std::filesystem::remove_all(dir);
  const std::string path = dir + "/prefs.json";
  {
    // The block ends this store's life before a second one opens the same path, so the values
    // checked later can only come from the disk. The store is set before Instance(), which loads
    // from it.
    FilePreferenceStore file(path);
    DataManager::SetStore(&file);
    DataManager& data = DataManager::Instance();
    data.UserData.SetGem(75);
    data.UserData.SetIsFirstOpen(false);
    data.SettingData.SetMusic(false);
    data.SaveGameData.UserActiveSession = 1;
    // The session count needs this call to reach the file, while the Gem, first-open and music
    // writes above have already saved themselves.
    data.SaveGame();
    DataManager::ResetInstance();  // the process ends: nothing else is saved
  }
  FilePreferenceStore file(path);
  DataManager::SetStore(&file);
  DataManager& data = DataManager::Instance();
  EXPECT_EQ(data.UserData.Gem(), 75);
  EXPECT_FALSE(data.UserData.IsFirstOpen());
  EXPECT_FALSE(data.SettingData.Music());
  EXPECT_EQ(data.SaveGameData.UserActiveSession, 1);
  // The manager holds the address of a local store that is destroyed when this body ends, before
  // TearDown runs. The instance is therefore dropped and the fixture's store put back first.
  DataManager::ResetInstance();
  DataManager::SetStore(&store);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace crease
