/*
 * Loads the theme tables and the player's records, and writes the records back to the preference
 * store. Construction fixes the store, imports both tables, then runs the three Init methods, each
 * of which resets a record, overlays the stored text and saves the result. From then on the user
 * and settings records reach Write through their OnValueChanged hooks, while the progress record
 * is written only by SaveGame. The store pointer, fallback store and table loader are statics
 * outside the instance, so they survive ResetInstance.
 */
#include "data/data_manager.h"

#include "data/const.h"
#include "data/data_resources.h"
#include "data/game_info.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/store/preference_store.h"

namespace crease {

namespace {

std::unique_ptr<DataManager> s_instance;
PreferenceStore* s_store = nullptr;
std::unique_ptr<MemoryPreferenceStore> s_fallbackStore;
DataManager::TableLoader s_tableLoader;

PreferenceStore& ResolveStore() {
  if (s_store) return *s_store;
  // Built at most once per run. An instance created after ResetInstance therefore finds the
  // records the previous one left here, and the warning is logged a single time.
  if (!s_fallbackStore) {
    Log::Warning("DataManager: no preference store set; player data is kept in memory for this run only");
    s_fallbackStore = std::make_unique<MemoryPreferenceStore>();
  }
  return *s_fallbackStore;
}

std::shared_ptr<const Json> LoadTableJson(const std::string& path) {
  // An injected loader takes over completely; the content folder is opened only on the first load
  // made without one.
  if (s_tableLoader) return s_tableLoader(path);
  static Resources resources(Resources::DefaultContentRoot());
  return resources.LoadJson(path);
}

// Reads one table into a dictionary keyed by `keyOf`, keeping table order. A missing or
// malformed table leaves the dictionary empty; a repeated key keeps the first row.
template <class Table, class Row, class KeyOf>
void ImportTable(const std::string& path, const char* keyName, KeyOf keyOf, OrderedIntMap<Row>& out) {
  out.Clear();
  auto json = LoadTableJson(path);
  if (!json) {
    Log::Error("Table \"" + path + "\" could not be loaded; it is empty for this run");
    return;
  }
  Table table;
  std::string error;
  if (!JsonCodec::DecodeValue(*json, table, &error)) {
    Log::Error("Table \"" + path + "\" cannot be decoded (" + error + "); it is empty for this run");
    return;
  }
  for (Row& row : table.Params) {
    // Taken before the row is moved into the map, because the error text below still needs it.
    const int key = keyOf(row);
    // With ids 1, 2, 1 the third row is refused and the dictionary keeps two entries, in the order
    // 1, 2.
    if (!out.Insert(key, std::move(row)))
      Log::Error("Table \"" + path + "\" repeats " + keyName + " " + std::to_string(key) + "; the first row is kept");
  }
}

}  // namespace

DataManager& DataManager::Instance() {
  // Built in two steps so that code run by the constructor can already ask HasInstance().
  if (!s_instance) s_instance.reset(new DataManager());
  return *s_instance;
}

bool DataManager::HasInstance() { return s_instance != nullptr; }

void DataManager::ResetInstance() { s_instance.reset(); }

// Affects the next instance only: a living one holds a reference to the store resolved at its
// construction.
void DataManager::SetStore(PreferenceStore* store) { s_store = store; }

PreferenceStore* DataManager::Store() { return s_store; }

void DataManager::SetTableLoader(TableLoader loader) { s_tableLoader = std::move(loader); }

DataManager::DataManager() : _store(ResolveStore()) {
  ImportData();
  InitUserData();
  InitSettingData();
  InitSaveGameData();
  // Must follow InitSaveGameData, which loads the theme id copied here.
  GameInfo::CurrentThemeId = SaveGameData.CurrentThemeId;
}

void DataManager::ImportData() {
  ImportTable<ThemeEntity>(DATA_RESOURCES::DATA::THEMES, "ThemeId",
                           [](const ThemeEntity::Param& r) { return r.ThemeId; }, ThemeDictionary);
  ImportTable<ThemeAssetEntity>(DATA_RESOURCES::DATA::THEME_ASSETS, "ThemeAssetId",
                                [](const ThemeAssetEntity::Param& r) { return r.ThemeAssetId; },
                                ThemeAssetDictionary);
}

std::string DataManager::CorruptBackupKey(const PreferenceStore& store, const std::string& key) {
  std::string backup = key + ".corrupt";
  // Tries names until one is free, so an earlier backup is not overwritten: with
  // "UserData.corrupt" and "UserData.corrupt-2" taken, the result is "UserData.corrupt-3".
  for (int n = 2; store.Has(backup); ++n) backup = key + ".corrupt-" + std::to_string(n);
  return backup;
}

template <class Record>
void DataManager::LoadRecord(const std::string& key, const char* logPrefix, Record& record) {
  auto text = _store.Get(key);
  // Nothing stored, as on a first launch: the caller's defaults stay.
  if (!text) return;
  if (logPrefix) Log::Info(logPrefix + *text);
  std::string error;
  // Decoding fills a separate object, so a text that fails halfway leaves `record` untouched.
  Record decoded;
  if (JsonCodec::DecodeAs(*text, decoded, &error)) {
    record = std::move(decoded);
    return;
  }
  // The text is the player's progress: keep it where a maintainer can recover it instead of
  // letting the save of the defaults replace it.
  const std::string backup = CorruptBackupKey(_store, key);
  // Has to happen before the caller's closing save, which overwrites `key`. That save also makes
  // this backup durable, since Set alone does not call Save.
  _store.Set(backup, *text);
  Log::Error("Stored record \"" + key + "\" cannot be decoded (" + error + "); kept under \"" + backup +
             "\", starting from defaults");
}

void DataManager::InitUserData() {
  UserData = ::crease::UserData();
  LoadRecord(CONST::PLAYER_PREF_USER_DATA, "User Data: ", UserData);
  // Attached after the load, so the assignments above can neither replace the hook nor set it off.
  UserData.OnValueChanged = [this] { SaveUserData(); };
  SaveUserData();
}

void DataManager::InitSettingData() {
  SettingData = ::crease::SettingData();
  LoadRecord(CONST::PLAYER_PREF_SETTING_DATA, "Setting Data: ", SettingData);
  SettingData.OnValueChanged = [this] { SaveSetting(); };
  SaveSetting();
}

// Can be called again later; it then drops changes to the held record that SaveGame has not yet
// stored. No change hook is attached here, unlike for the other two records.
void DataManager::InitSaveGameData() {
  SaveGameData = ::crease::SaveGameData();
  LoadRecord(CONST::PLAYER_PREF_SAVE_GAME_DATA, nullptr, SaveGameData);
  SaveGame();
}

// Every save passes through here, so each property write on a hooked record costs a full Save of
// the store.
void DataManager::Write(const std::string& key, const std::string& text) {
  _store.Set(key, text);
  _store.Save();
}

void DataManager::SaveGame(std::optional<::crease::SaveGameData> savegameData) {
  // Without an argument the held record is stored as it stands.
  if (savegameData) SaveGameData = std::move(*savegameData);
  Write(CONST::PLAYER_PREF_SAVE_GAME_DATA, JsonCodec::Serialize(SaveGameData));
}

void DataManager::SaveSetting() {
  Log::Info("Save Setting");
  // Stored before the callbacks run, so they find the store up to date. A callback that itself
  // writes a settings property enters this method again through the hook.
  Write(CONST::PLAYER_PREF_SETTING_DATA, JsonCodec::Serialize(SettingData));
  // A callback may add or remove callbacks: run the list as it was when the save happened.
  const auto callbacks = OnSettingChangeCallback;
  for (const auto& callback : callbacks)
    if (callback) callback();
}

void DataManager::SaveUserData() {
  Write(CONST::PLAYER_PREF_USER_DATA, JsonCodec::Serialize(UserData));
  // Copied for the same reason as in SaveSetting: a callback may change the list while it is being
  // walked.
  const auto callbacks = OnUserChangeCallback;
  for (const auto& callback : callbacks)
    if (callback) callback();
}

}  // namespace crease
