#pragma once
// Theme progression: the per-theme stat in the progress record (0 locked, 1 unlocked, 2 got),
// questions about the theme tables, the remote corrections to them and the theme in use.
// A component under the application root; it has no fields and does nothing on its own.
#include "data/theme_asset_entity.h"
#include "data/theme_entity.h"
#include "data/base_controller.h"

namespace crease {

class ThemeManager : public BaseController {
  CREASE_COMPONENT(ThemeManager)
 public:
  static constexpr int StatLocked = 0;
  static constexpr int StatUnlocked = 1;
  static constexpr int StatGot = 2;

  /// Applies ConfigGame::ListThemeRemoteConfig to the theme table (rows of unknown themes are
  /// skipped; IsEnable never changes; a later row for the same theme wins).
  void UpdateThemeDataFromRemoteConfig();
  /// Some theme row opens at this level.
  bool CheckLevelUnlockNewTheme(int levelId) const;
  /// The first row, in table order, whose LevelId is `levelId`; null when none. Rows stay
  /// valid while the data manager lives.
  const ThemeEntity::Param* GetInfoTheme(int levelId) const;
  const ThemeEntity::Param* GetInfoThemeById(int themeId) const;
  /// The picture row of the theme; null when the theme or its picture is missing.
  const ThemeAssetEntity::Param* GetAssetThemeByThemeId(int themeId) const;

  /// The stat, unlocking on the way a theme whose level the player has reached.
  int GetThemeStat(int themeId);
  bool IsThemeIsUnlocked(int themeId);
  bool IsThemeIsGot(int themeId);
  /// Stat 1 whatever it was (a got theme becomes unlocked again when its run completes).
  bool SetThemeIsUnlocked(int themeId);
  /// Stat 2, and the new-theme mark cleared.
  bool SetThemeIsGot(int themeId);

  /// The background of the next level scene.
  void SetUseThemeNext(int themeId);
  /// The player's choice and the next background (the record is written at its next save).
  void SetUseThemeNextAndSave(int themeId);
  /// Makes the theme the player's choice and shows it in the level scene now.
  void UseTheme(int themeId);
  /// Buys a priced theme with gems through the root; false when it cannot.
  bool BuyTheme(int themeId);

 private:
  /// The stat map's text form for the log: {"1":2,"3":1}.
  static std::string StatMapText();
};

}  // namespace crease
