#pragma once
// Level progression: the player's position in the level order, the level scene that goes
// with it, the theme-unlock runs, the completed-level count and the rating schedule. Comes
// with the game scene, registers with the application root and stays for the whole run.
#include <string>

#include "data/theme_entity.h"
#include "data/base_controller.h"
#include "platform/routine/routine.h"

namespace crease {

class LevelSceneManager : public BaseController {
  CREASE_COMPONENT(LevelSceneManager)
 public:
  /// Scene of the closing screen after the last playable level.
  static constexpr const char* kComingSoonScene = "LevelComingSoon";
  /// Seconds between the closing transition and the theme level's load, and between a
  /// run level's win and the next run level.
  static constexpr float kThemeLevelDelay = 0.5f;
  /// Seconds from the win that reaches the rating level to the rating popup.
  static constexpr float kRatePromptDelay = 1.0f;

  /// Level index being played or about to be loaded (kept equal to UserData.CurrentLevel).
  int CurrentLevel() const { return _currentLevel; }
  /// Level index at which the rating prompt is due next.
  int LevelForRate() const { return _levelForRate; }
  /// The theme row of the running theme-unlock run; null when none runs.
  const ThemeEntity::Param* ThemeInfo() const { return _themeInfo; }

  /// Loads the level at the current position: the theme run's level while one runs, else the
  /// level of the order (or the closing screen). Unused resources are released afterwards.
  void LoadNextLevel();
  /// Records a win and starts what follows it (level end, advance, rating, reports).
  void WinLevel();
  /// Advances the index as a win would, then loads.
  void SkipLevel();
  /// Jumps to a level number and loads it when CalculateLevelCanGo accepts it.
  void GotoLevel(int level);
  /// For 1 <= level < GetNumLevel(): index = level - 1, saved; true. Otherwise false and
  /// nothing changes.
  bool CalculateLevelCanGo(int level);
  /// One level back; from index 0 to the last index. Saved.
  void CalculateReplay();
  /// Entries of the level order.
  int GetNumLevel() const;

  /// The scene name of a level index: clamped into the order; the closing screen when the
  /// order is empty.
  static std::string LevelName(int index);
  /// The scene a normal load of `index` shows: the closing screen from MAX_LEVEL on.
  static std::string SceneNameForIndex(int index);
  /// The index that follows `index` in an order of `count` names (wraps after the last).
  static int NextIndex(int index, int count);
  /// The index before `index` (from 0 to the last).
  static int PreviousIndex(int index, int count);
  /// The first rating level for a player starting at `currentLevel`.
  static int FirstRateLevel(int currentLevel);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void LoadNormalLevel();
  Routine LoadThemeLevel();
  Routine SuccessRoutine();
  void AdvanceLevel();
  void CheckShowRate();
  void SetCurrentLevel(int index);
  bool LoadScene(const std::string& name);
  bool HasScene(const std::string& name);
  // The scene of the current index, moving the index past names that have no scene.
  std::string PlayableSceneName();
  /// The stored run cannot go on (theme missing, list too short): end it cleanly.
  void AbandonThemeRun(const std::string& reason);
  void ReleaseUnusedResources();
  void PrefetchLevel(const std::string& name);

  int _currentLevel = 0;
  int _levelForRate = 0;
  const ThemeEntity::Param* _themeInfo = nullptr;
};

}  // namespace crease
