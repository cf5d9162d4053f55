#include "flow/level_scene_manager.h"

#include <cmath>

#include "data/config_game.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "data/saturating.h"
#include "data/stored_count.h"
#include "data/theme_manager.h"
#include "flow/level_controller.h"
#include "flow/main_controller.h"
#include "services/analytic_controller.h"
#include "services/analytic_event.h"
#include "ui/popup_controller.h"
#include "ui/popup_rate.h"
#include "ui/ui_game_controller.h"
#include "platform/log/log.h"
#include "platform/ports/clock.h"
#include "platform/resources/content_packs.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

namespace crease {

namespace {
DataManager& Data() { return DataManager::Instance(); }

AnalyticController* Analytics(ApplicationRoot* root) { return root ? root->AnalyticController.Get() : nullptr; }
UIGameController* Hud(ApplicationRoot* root) { return root ? root->UIGame.Get() : nullptr; }

// Launch and day counts above this are no longer reported as campaign steps.
constexpr int kCampaignReportLimit = 30;
// Completed-level campaign steps: every 5th level up to the 50th.
constexpr int kCampaignLevelStep = 5;
constexpr int kCampaignLevelLimit = 50;
// The level index whose win ends the tutorial (the third level).
constexpr int kTutorialCompleteIndex = 2;
}  // namespace

int LevelSceneManager::NextIndex(int index, int count) { return index < count - 1 ? index + 1 : 0; }

int LevelSceneManager::PreviousIndex(int index, int count) { return index <= 0 ? count - 1 : index - 1; }

int LevelSceneManager::FirstRateLevel(int currentLevel) {
  int rate = ConfigGame::FirstLevelShowRate;
  // Both come from remote values: the sum stops at the ends of int instead of wrapping.
  if (rate < currentLevel) rate = Saturating::Add(currentLevel, ConfigGame::NumberLevelBetweenShowRate);
  return rate;
}

std::string LevelSceneManager::LevelName(int index) {
  const auto& order = ConfigGame::LevelOrderList;
  if (order.empty()) return kComingSoonScene;
  if (index < 0) index = 0;
  if (index > static_cast<int>(order.size()) - 1) index = static_cast<int>(order.size()) - 1;
  return order[static_cast<size_t>(index)];
}

std::string LevelSceneManager::SceneNameForIndex(int index) {
  if (index >= CONST::MAX_LEVEL || ConfigGame::LevelOrderList.empty()) return kComingSoonScene;
  return LevelName(index);
}

int LevelSceneManager::GetNumLevel() const { return static_cast<int>(ConfigGame::LevelOrderList.size()); }

void LevelSceneManager::OnCreate() {
  BaseController::OnCreate();
  if (ApplicationRoot* root = GetMainController()) root->LevelSceneManager = Ref<LevelSceneManager>(this);
  const int stored = Data().UserData.CurrentLevel();
  _currentLevel = stored < 0 ? 0 : stored;
}

void LevelSceneManager::OnFirstFrame() {
  BaseController::OnFirstFrame();
  GetWorld().KeepAcrossLoads(Node());
  // Without a recorded start (the loading scene did not run in this process) the loading
  // time reads 0 rather than the age of the calendar.
  int loadingTime = 0;
  if (!GameInfo::TimeLoadingStart.IsNever()) {
    const double seconds = Clock::Now(&GetWorld()).SecondsSince(GameInfo::TimeLoadingStart);
    loadingTime = seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
  }
  const SaveGameData& save = Data().SaveGameData;
  if (AnalyticController* analytics = Analytics(GetMainController())) {
    analytics->LogEvent(ANALYTIC_EVENT::LOADING_END, "loading_time", loadingTime);
    analytics->LogGeneralUserActive(save.UserActiveDay, save.UserActiveSession);
    // The launch's steps are plain events (the day or session is in the name), unlike the
    // completed-level and ad-view steps, which carry day and session.
    if (save.UserActiveDay <= kCampaignReportLimit && GameInfo::IsCampainDayChange)
      analytics->LogEvent(ANALYTIC_EVENT::CAMPAIN_DAY + std::to_string(save.UserActiveDay));
    if (save.UserActiveSession <= kCampaignReportLimit)
      analytics->LogEvent(ANALYTIC_EVENT::CAMPAIN_SESSION + std::to_string(save.UserActiveSession));
  }
  LoadNextLevel();
  _levelForRate = FirstRateLevel(_currentLevel);
}

void LevelSceneManager::SetCurrentLevel(int index) {
  _currentLevel = index;
  Data().UserData.SetCurrentLevel(index);
}

bool LevelSceneManager::LoadScene(const std::string& name) {
  SceneLoader* loader = GetWorld().GetService<SceneLoader>();
  if (!loader) {
    Log::Error("==> Load Level " + name + ": no scene loader");
    return false;
  }
  return loader->LoadScene(name);
}

void LevelSceneManager::PrefetchLevel(const std::string& name) {
  // Where content arrives in packs, the level after this one is fetched while this one is
  // played, so that "next" opens it at once.
  if (auto* packs = GetWorld().GetService<ContentPacks>()) packs->RequestFile("Scenes/" + name + ".json", false);
}

void LevelSceneManager::ReleaseUnusedResources() {
  if (Resources* resources = GetWorld().GetService<Resources>()) resources->UnloadUnused();
}

void LevelSceneManager::LoadNextLevel() {
  SaveGameData& save = Data().SaveGameData;
  if (save.ThemeProgressId > 0) {
    ::crease::ThemeManager* themes = nullptr;
    if (ApplicationRoot* root = GetMainController()) themes = root->ThemeManager.Get();
    _themeInfo = themes ? themes->GetInfoThemeById(save.ThemeProgressId) : nullptr;
    if (!themes) {
      // Without the root there is no theme manager: read the table directly.
      _themeInfo = Data().ThemeDictionary.Find(save.ThemeProgressId);
    }
    if (!_themeInfo) {
      AbandonThemeRun("theme " + std::to_string(save.ThemeProgressId) + " is not in the theme table");
    } else if (save.ThemeProgressCurrentNumLevel < 0 ||
               save.ThemeProgressCurrentNumLevel >= static_cast<int>(_themeInfo->ListLevelId.size())) {
      AbandonThemeRun("theme " + std::to_string(save.ThemeProgressId) + " has " +
                      std::to_string(_themeInfo->ListLevelId.size()) + " run levels, the stored position is " +
                      std::to_string(save.ThemeProgressCurrentNumLevel));
    }
  }
  if (save.ThemeProgressId > 0)
    StartRoutine(LoadThemeLevel());
  else
    LoadNormalLevel();
  ReleaseUnusedResources();
}

void LevelSceneManager::AbandonThemeRun(const std::string& reason) {
  // The run's data cannot carry it on; the player goes on with the normal levels and the
  // theme stays as it was, so nothing already earned is taken away.
  SaveGameData& save = Data().SaveGameData;
  Log::Error("==> Theme run ended: " + reason);
  save.ThemeProgressId = 0;
  save.ThemeProgressCurrentNumLevel = 0;
  _themeInfo = nullptr;
  GameInfo::IsUseTransition = false;
  Data().SaveGame();
}

bool LevelSceneManager::HasScene(const std::string& name) {
  SceneLoader* loader = GetWorld().GetService<SceneLoader>();
  // Without a loader nothing can be checked; LoadScene then says why nothing loads.
  return !loader || loader->SceneExists(name);
}

std::string LevelSceneManager::PlayableSceneName() {
  // A name of the order that the content lacks (a remote order may name anything) is passed
  // over, as a win would pass it, so that the player always gets a level to play.
  const int count = GetNumLevel();
  std::string name = SceneNameForIndex(_currentLevel);
  for (int tried = 0; tried < count && !HasScene(name); ++tried) {
    Log::Warning("==> Level \"" + name + "\" (level " + std::to_string(_currentLevel + 1) +
                 ") has no scene; it is skipped");
    SetCurrentLevel(NextIndex(_currentLevel, count));
    name = SceneNameForIndex(_currentLevel);
  }
  return name;
}

void LevelSceneManager::LoadNormalLevel() {
  const std::string name = PlayableSceneName();
  ApplicationRoot* root = GetMainController();
  if (root)
    if (auto* themes = root->ThemeManager.Get()) themes->SetUseThemeNext(Data().SaveGameData.CurrentThemeId);
  if (!root) GameInfo::CurrentThemeId = Data().SaveGameData.CurrentThemeId;
  LoadScene(name);
  PrefetchLevel(SceneNameForIndex(_currentLevel + 1));
  if (UIGameController* hud = Hud(root)) {
    hud->SetUIOnPlaying();
    hud->SetLevelTitle(_currentLevel);
  }
  if (AnalyticController* analytics = Analytics(root)) {
    if (_currentLevel == 0) analytics->LogEvent(ANALYTIC_EVENT::TUTORIAL_BEGIN);
    analytics->LogLevelStart(_currentLevel + 1);
  }
}

Routine LevelSceneManager::LoadThemeLevel() {
  if (GameInfo::IsUseTransition) {
    if (auto* level = GetWorld().FindComponent<LevelController>()) level->PlaySceneTransition();
    co_await WaitSeconds(kThemeLevelDelay);
  }
  SaveGameData& save = Data().SaveGameData;
  // The run may have been ended, or its level list corrected, while the transition played:
  // the player then goes on with the normal level instead of staying on the finished one.
  if (save.ThemeProgressId <= 0 || !_themeInfo) {
    LoadNormalLevel();
    co_return;
  }
  if (save.ThemeProgressCurrentNumLevel < 0 ||
      save.ThemeProgressCurrentNumLevel >= static_cast<int>(_themeInfo->ListLevelId.size())) {
    AbandonThemeRun("theme " + std::to_string(save.ThemeProgressId) + " has " +
                    std::to_string(_themeInfo->ListLevelId.size()) + " run levels, the stored position is " +
                    std::to_string(save.ThemeProgressCurrentNumLevel));
    LoadNormalLevel();
    co_return;
  }
  const std::string& runLevel = _themeInfo->ListLevelId[static_cast<size_t>(save.ThemeProgressCurrentNumLevel)];
  if (!HasScene(runLevel)) {
    // A remote theme correction can name a level the content lacks: the run cannot go on.
    AbandonThemeRun("theme " + std::to_string(save.ThemeProgressId) + " run level \"" + runLevel + "\" has no scene");
    LoadNormalLevel();
    co_return;
  }
  GameInfo::CurrentThemeId = save.ThemeProgressId;
  Log::Info("==> Load Level For Theme " + std::to_string(save.ThemeProgressCurrentNumLevel));
  LoadScene(runLevel);
  // The run's next level, or the normal level the run returns to.
  const size_t next = static_cast<size_t>(save.ThemeProgressCurrentNumLevel) + 1;
  PrefetchLevel(next < _themeInfo->ListLevelId.size() ? _themeInfo->ListLevelId[next] : SceneNameForIndex(_currentLevel));
  if (UIGameController* hud = Hud(GetMainController())) hud->SetUIOnThemeProgressPlaying();
}

void LevelSceneManager::WinLevel() {
  SaveGameData& save = Data().SaveGameData;
  ApplicationRoot* root = GetMainController();
  ::crease::ThemeManager* themes = root ? root->ThemeManager.Get() : nullptr;
  if (save.ThemeProgressId <= 0) {
    _themeInfo = themes ? themes->GetInfoTheme(_currentLevel + 1) : nullptr;
    if (_themeInfo) {
      save.ThemeProgressId = _themeInfo->ThemeId;
      GameInfo::IsUseTransition = true;
    }
    Log::Info("Win Level " + std::to_string(save.ThemeProgressId));
    if (UIGameController* hud = Hud(root)) hud->SetUIOnWin();
    AdvanceLevel();
    CheckShowRate();
    save.NumLevelCompleted = StoredCount::Increment(save.NumLevelCompleted);
    StartRoutine(SuccessRoutine());
    return;
  }

  if (!_themeInfo) _themeInfo = themes ? themes->GetInfoThemeById(save.ThemeProgressId) : nullptr;
  if (!_themeInfo) {
    AbandonThemeRun("theme " + std::to_string(save.ThemeProgressId) + " is not in the theme table");
    return;
  }
  const int runLength = static_cast<int>(_themeInfo->ListLevelId.size());
  if (save.ThemeProgressCurrentNumLevel < runLength - 1) {
    save.ThemeProgressCurrentNumLevel += 1;
    World* world = &GetWorld();
    GetWorld().Invoke(
        kThemeLevelDelay,
        [world]() {
          if (UIGameController* hud = Hud(BaseController::GetMainController(*world))) hud->GotoNextLevel(0);
        },
        this);
    return;
  }
  GameInfo::CurrentThemeProcessIdForGot = save.ThemeProgressId;
  if (themes) themes->SetThemeIsUnlocked(save.ThemeProgressId);
  save.NotifyNewThemeUnlocked = true;
  if (UIGameController* hud = Hud(root)) hud->SetUIOnWinThemeProgress();
  save.ThemeProgressCurrentNumLevel = 0;
  save.ThemeProgressId = 0;
  _themeInfo = nullptr;
  // The reached theme and the finished run must survive a crash before the next pause.
  Data().SaveGame();
}

void LevelSceneManager::AdvanceLevel() { SetCurrentLevel(NextIndex(_currentLevel, GetNumLevel())); }

void LevelSceneManager::CheckShowRate() {
  if (Data().SettingData.HasRate()) return;
  if (_currentLevel == _levelForRate) {
    World* world = &GetWorld();
    GetWorld().Invoke(
        kRatePromptDelay,
        [world]() {
          ApplicationRoot* root = BaseController::GetMainController(*world);
          PopupController* popups = root ? root->Popup.Get() : nullptr;
          if (::crease::PopupRate* rate = popups ? popups->PopupRate.Get() : nullptr) rate->Show();
        },
        this);
  } else if (_levelForRate < _currentLevel) {
    _levelForRate = Saturating::Add(_levelForRate, ConfigGame::NumberLevelBetweenShowRate);
  }
}

Routine LevelSceneManager::SuccessRoutine() {
  co_await WaitEndOfFrame();
  const int completed = Data().SaveGameData.NumLevelCompleted;
  AnalyticController* analytics = Analytics(GetMainController());
  if (!analytics) co_return;
  if (_currentLevel == kTutorialCompleteIndex) analytics->LogEvent(ANALYTIC_EVENT::TUTORIAL_COMPLETE);
  if (completed % kCampaignLevelStep == 0 && completed <= kCampaignLevelLimit)
    analytics->LogCampaignEvent(ANALYTIC_EVENT::CAMPAIN_COMPLETE_LEVEL + std::to_string(completed));
}

void LevelSceneManager::SkipLevel() {
  AdvanceLevel();
  LoadNextLevel();
}

void LevelSceneManager::GotoLevel(int level) {
  if (CalculateLevelCanGo(level)) LoadNextLevel();
}

bool LevelSceneManager::CalculateLevelCanGo(int level) {
  if (level < 1 || level >= GetNumLevel()) return false;
  SetCurrentLevel(level - 1);
  return true;
}

void LevelSceneManager::CalculateReplay() { SetCurrentLevel(PreviousIndex(_currentLevel, GetNumLevel())); }

}  // namespace crease
