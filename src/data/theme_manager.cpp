/*
 * Tracks which themes the player has and which one is in use, working on the tables and the
 * progress record held by DataManager. A stat goes from locked to unlocked to got; GetThemeStat
 * makes the first move itself once the level is reached, and BuyTheme makes the last one after
 * payment. UpdateThemeDataFromRemoteConfig edits the loaded table in place, so it has an effect
 * only after both the table and the remote list are filled.
 */
#include "data/theme_manager.h"

#include <stdexcept>

#include "data/application_root.h"
#include "data/config_game.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "data/theme_backdrop.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace crease {

namespace {
DataManager& Data() { return DataManager::Instance(); }
}  // namespace

std::string ThemeManager::StatMapText() { return JsonCodec::Encode(ThemeStatToJson(Data().SaveGameData.ListThemeStat)); }

void ThemeManager::UpdateThemeDataFromRemoteConfig() {
  auto& table = Data().ThemeDictionary;
  if (ConfigGame::ListThemeRemoteConfig.empty() || table.Empty()) return;
  for (const ThemeRemoteEntity& remote : ConfigGame::ListThemeRemoteConfig) {
    ThemeEntity::Param* row = table.Find(remote.theme_id);
    // Remote entries only adjust themes the table already has: an unknown id is skipped, and
    // IsEnable stays as shipped.
    if (!row) continue;
    row->LevelId = remote.level_id;
    row->ThemeAssetId = remote.theme_asset_id;
    row->Price = remote.price;
    // A run of no levels could never be played or completed: keep the table's run levels.
    if (remote.list_level.empty())
      Log::Warning("Remote theme " + std::to_string(remote.theme_id) +
                   " gives no run levels; the table's run levels are kept");
    else
      row->ListLevelId = remote.list_level;
  }
}

bool ThemeManager::CheckLevelUnlockNewTheme(int levelId) const { return GetInfoTheme(levelId) != nullptr; }

const ThemeEntity::Param* ThemeManager::GetInfoTheme(int levelId) const {
  // If two themes share a level, the first in iteration order wins. The result points into the
  // shared dictionary, so it shows later changes to the row.
  for (const auto& [id, row] : Data().ThemeDictionary)
    if (row.LevelId == levelId) return &row;
  return nullptr;
}

const ThemeEntity::Param* ThemeManager::GetInfoThemeById(int themeId) const {
  return Data().ThemeDictionary.Find(themeId);
}

const ThemeAssetEntity::Param* ThemeManager::GetAssetThemeByThemeId(int themeId) const {
  const ThemeEntity::Param* theme = GetInfoThemeById(themeId);
  return theme ? Data().ThemeAssetDictionary.Find(theme->ThemeAssetId) : nullptr;
}

// This getter can write: a locked or unrecorded theme whose level has been reached is stored as
// unlocked and saved. With LevelId 5, CurrentLevel 4 gives locked, and 5 unlocks it.
// IsThemeIsUnlocked and IsThemeIsGot share this effect.
int ThemeManager::GetThemeStat(int themeId) {
  Log::Info("Get Theme Stat " + std::to_string(themeId) + " " + StatMapText());
  if (const int* stat = Data().SaveGameData.ListThemeStat.Find(themeId); stat && *stat != StatLocked) return *stat;
  const ThemeEntity::Param* theme = GetInfoThemeById(themeId);
  if (!theme) return StatLocked;
  // CurrentLevel is the index of the next level, which is the number of the last level won.
  if (theme->LevelId > Data().UserData.CurrentLevel()) return StatLocked;
  SetThemeIsUnlocked(themeId);
  return StatUnlocked;
}

bool ThemeManager::IsThemeIsUnlocked(int themeId) { return GetThemeStat(themeId) == StatUnlocked; }

bool ThemeManager::IsThemeIsGot(int themeId) { return GetThemeStat(themeId) == StatGot; }

// Writes unlocked over whatever stat is there, even got, so callers must check first, as
// GetThemeStat does. An id missing from the table changes nothing and returns false.
bool ThemeManager::SetThemeIsUnlocked(int themeId) {
  const std::string id = std::to_string(themeId);
  Log::Info("Set Theme Is Unlocked " + id);
  if (!GetInfoThemeById(themeId)) return false;
  Log::Info("Set Theme Is Unlocked  1 " + id);
  auto& stats = Data().SaveGameData.ListThemeStat;
  if (stats.Contains(themeId))
    Log::Info("Set Theme Is Unlocked  2 " + id);
  else
    Log::Info("Set Theme Is Unlocked  3 " + id);
  stats.Set(themeId, StatUnlocked);
  // A completed theme run must not be lost to a crash before the next pause.
  Data().SaveGame();
  return true;
}

bool ThemeManager::SetThemeIsGot(int themeId) {
  const std::string id = std::to_string(themeId);
  Log::Info("set Theme Got " + id);
  if (!GetInfoThemeById(themeId)) return false;
  auto& stats = Data().SaveGameData.ListThemeStat;
  if (stats.Contains(themeId))
    Log::Info("set Theme Got 1 " + id);
  else
    Log::Info("set Theme Got 2 " + id);
  stats.Set(themeId, StatGot);
  // Cleared before the save so that the new stat and the notice reach storage together.
  Data().SaveGameData.NotifyNewThemeUnlocked = false;
  // The gems paid for the theme are already saved with the user record: save the theme with
  // them, so that a crash before the next pause cannot lose a paid theme.
  Data().SaveGame();
  return true;
}

void ThemeManager::SetUseThemeNext(int themeId) { GameInfo::CurrentThemeId = themeId; }

// Also puts the choice into the progress record, which is written out by the next SaveGame, not
// here.
void ThemeManager::SetUseThemeNextAndSave(int themeId) {
  Data().SaveGameData.CurrentThemeId = themeId;
  GameInfo::CurrentThemeId = themeId;
}

void ThemeManager::UseTheme(int themeId) {
  // The choice is recorded before the checks, so both error exits below keep it even though no
  // background changes.
  Data().SaveGameData.CurrentThemeId = themeId;
  GameInfo::CurrentThemeId = themeId;
  const ThemeEntity::Param* theme = GetInfoThemeById(themeId);
  ThemeBackdrop* levelController = GetWorld().FindComponent<ThemeBackdrop>();
  Log::Info("Level Controller: " + std::string(levelController ? levelController->Node()->Name() : "null"));
  Log::Info("Theme: " + (theme ? JsonCodec::Serialize(*theme) : std::string("null")));
  if (!levelController) {
    Log::Error("UseTheme " + std::to_string(themeId) + ": no level scene is loaded; the choice is kept");
    return;
  }
  const ThemeAssetEntity::Param* asset = GetAssetThemeByThemeId(themeId);
  if (!asset) {
    Log::Error("UseTheme " + std::to_string(themeId) + ": the theme has no picture; the choice is kept");
    return;
  }
  levelController->SetTheme(asset->ThemeImg);
}

bool ThemeManager::BuyTheme(int themeId) {
  const ThemeEntity::Param* theme = GetInfoThemeById(themeId);
  // A theme priced at zero or less cannot be bought here. At a price of 100, 99 gems are refused
  // and 100 are enough.
  if (!theme || theme->Price <= 0 || Data().UserData.Gem() < theme->Price) return false;
  ApplicationRoot* root = GetMainController();
  if (!root) return false;
  // Payment comes before the grant, so a refused payment gives no theme. The row was already found
  // above, so the same lookup in SetThemeIsGot does not fail once the gems are spent.
  if (!root->SpendGem(theme->Price)) return false;
  return SetThemeIsGot(themeId);
}

}  // namespace crease
