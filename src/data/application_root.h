#pragma once
// The application root as every game component reaches it (`BaseController::GetMainController`).
//
// `MainController` (flow/) is the one application root: it starts the services and owns the
// run. The part of it that components of every folder use sits here, at the bottom of the game
// folders, so that none of them has to include the flow: the long-lived components registered
// with the root, the run's start-up flags, the gem economy and a few small platform services.
//
// A few calls go from a lower folder to a part above it (the ad policy to the HUD, the HUD to
// the level progression and the level scene). They are the virtual calls at the end: the root,
// which knows every part, answers them, and each does nothing when the part it needs is absent.
#include <cstdint>
#include <string>

#include "data/base_controller.h"
#include "platform/core/date_time.h"

namespace crease {

class AudioController;
class GameController;
class UIGameController;
class PopupController;
class LevelSceneManager;
class ThemeManager;
class AdController;
class AnalyticController;
class RemoteConfigController;

class ApplicationRoot : public BaseController {
 public:
  // Child controllers of the root (found when it is created) and the long-lived components
  // that register themselves with it. Each may be absent. A folder follows only the refs of
  // its own folder and the folders below it (it cannot include the others' headers).
  Ref<::crease::AudioController> Audio;
  Ref<::crease::GameController> Game;
  Ref<::crease::UIGameController> UIGame;
  Ref<::crease::PopupController> Popup;
  Ref<::crease::LevelSceneManager> LevelSceneManager;
  Ref<::crease::ThemeManager> ThemeManager;
  Ref<::crease::AdController> AdController;
  Ref<::crease::AnalyticController> AnalyticController;
  Ref<::crease::RemoteConfigController> RemoteConfigController;

  /// When the root had its first frame (local time).
  DateTime TimeStart;
  /// This launch is the player's first.
  bool IsFirstTimeOpen = false;
  /// The services client passed its dependency check.
  bool IsServicesInitialized = false;
  /// The dependency check has finished, whatever its result.
  bool IsCheckDependencyDone = false;
  /// The remote configuration was skipped because the services client is not available.
  bool IsRemoteConfigFetchDone = false;

  // --- gem economy (the balance is UserData.Gem; every write saves the user record) ---------
  /// Adds and refreshes the HUD's counter: "==> Gem: normal <val> <balance>".
  void AddGem(int val);
  /// Adds without refreshing (the gem effect animates the counter): "==> Gem: slient <val> <balance>".
  void AddGemSilent(int val);
  /// Spends when the balance covers it; otherwise logs "You not enough Gem!" and answers false.
  bool SpendGem(int val);
  /// Takes away, never below 0.
  void DiffGem(int val);

  /// The network is reachable; logs "Error. Check internet connection!" when not.
  bool CheckInternetReachable();
  /// Opens the game's own store page.
  void OpenAppInStore();
  /// Has the image fetcher download an address, in its disk cache when `isCache`.
  void PreDownloadImage(const std::string& mediaUrl, bool isCache);

  // --- calls into the parts above the caller's folder ------------------------------------
  /// The HUD's loading indicator of rewarded ads (asked by the ad policy).
  virtual void StartLoadingWatchRewardAd() = 0;
  virtual void StopLoadingWatchRewardAd() = 0;
  /// The level progression's current level index, or -1 when there is no level progression.
  virtual int CurrentLevelIndex() = 0;
  virtual void LoadNextLevel() = 0;
  /// Steps the level back by one and loads it.
  virtual void Replay() = 0;
  /// True when the level progression accepted the level number as the next target.
  virtual bool CalculateLevelCanGo(int level) = 0;
  /// The level scene: hide the puzzle and the win picture for the level end.
  virtual void HideAllGame() = 0;
  virtual void SetHideWinImage() = 0;

 protected:
  ApplicationRoot() = default;
  /// The balance after a change: rewards at the integer limit stop there, and no change
  /// leaves the player owing gems.
  static int GemBalance(int64_t amount);
  /// Shows the balance on the HUD's counter, when there is a HUD.
  virtual void RefreshGemCounter() = 0;
};

}  // namespace crease
