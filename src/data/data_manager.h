#pragma once
// The single owner of the player's persistent records and of the two theme tables.
//
// A plain object, created on the first call of Instance() and kept for the run. Each record is
// one compact JSON text in the preference store under its CONST key. The user and settings
// records save themselves on every property write; the progress record is saved at creation
// and through SaveGame() (at pause and quit, and right after changes that must not be lost).
//
// The store and the table loader are injected before the first Instance() call: front ends set
// the file store, tests and the driver a memory store (ResetInstance() starts over).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ordered_int_map.h"
#include "data/save_game_data.h"
#include "data/setting_data.h"
#include "data/theme_asset_entity.h"
#include "data/theme_entity.h"
#include "data/user_data.h"
#include "platform/core/json.h"

namespace crease {

class PreferenceStore;

class DataManager {
 public:
  /// Loads a table by resource path ("Data/Theme"); null when it is missing or malformed.
  using TableLoader = std::function<std::shared_ptr<const Json>(const std::string& path)>;

  /// The single instance; the first call builds it (tables, then the three records).
  static DataManager& Instance();
  static bool HasInstance();
  /// Drops the instance; the next Instance() builds a new one from the store (tests, driver).
  static void ResetInstance();
  /// The store the records live in (not owned; it must outlive the instance). Without one, the
  /// instance keeps its records in a memory store of its own and says so in a warning.
  static void SetStore(PreferenceStore* store);
  static PreferenceStore* Store();
  /// How the theme tables are loaded. Default: the content folder of the build.
  static void SetTableLoader(TableLoader loader);

  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  /// Theme rows by ThemeId, in table order.
  OrderedIntMap<ThemeEntity::Param> ThemeDictionary;
  /// Theme pictures by ThemeAssetId, in table order.
  OrderedIntMap<ThemeAssetEntity::Param> ThemeAssetDictionary;
  ::crease::SaveGameData SaveGameData;
  ::crease::UserData UserData;
  ::crease::SettingData SettingData;
  /// Run in list order after every save of the user record.
  std::vector<std::function<void()>> OnUserChangeCallback;
  /// Run in list order after every save of the settings record.
  std::vector<std::function<void()>> OnSettingChangeCallback;

  /// Loads the progress record from the store (defaults when absent), then saves it.
  void InitSaveGameData();
  /// Makes `savegameData` the held progress record when given, then stores it.
  void SaveGame(std::optional<::crease::SaveGameData> savegameData = std::nullopt);
  /// Logs "Save Setting", stores the settings record, runs OnSettingChangeCallback.
  void SaveSetting();
  /// Stores the user record, runs OnUserChangeCallback.
  void SaveUserData();

  /// The key a stored text that cannot be decoded is kept under: "<key>.corrupt", or
  /// "<key>.corrupt-<n>" (n from 2) when that one is taken.
  static std::string CorruptBackupKey(const PreferenceStore& store, const std::string& key);

 private:
  DataManager();
  void ImportData();
  void InitUserData();
  void InitSettingData();
  /// Stores `text` under `key`, then makes the store durable.
  void Write(const std::string& key, const std::string& text);
  /// Reads the stored text of `key` into `record`; an undecodable text is kept aside and the
  /// record keeps its defaults. `logPrefix` (when not empty) logs the text first.
  template <class Record>
  void LoadRecord(const std::string& key, const char* logPrefix, Record& record);

  PreferenceStore& _store;
};

}  // namespace crease
