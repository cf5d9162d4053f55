#pragma once
// The application root: created with the first scene that holds it, kept across every scene
// change for the whole run. It sets the platform's application settings, starts the services
// in a fixed order, counts launches and active days, grants the first-run gift, owns every
// change of the gem balance and saves the progress record when the application goes to the
// background or quits.
#include <string>

#include "flow/base_controller.h"
#include "platform/core/date_time.h"
#include "platform/routine/routine.h"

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
enum class DependencyStatus;

class MainController : public BaseController {
  CREASE_COMPONENT(MainController)
 public:
  // Child controllers of the root (found when it is created) and the long-lived components
  // that register themselves with it. Each may be absent.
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
  /// The in-game debug console, deactivated in builds that hide the debug aids.
  Ref<SceneNode> DebugConsoleNode;

  void Reflect(Reflector& r) override;

  // --- gem economy (the balance is UserData.Gem; every write saves the user record) ---------
  // Sums stop at the largest int and the balance never goes below 0.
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

  /// The first-run gift (once per player).
  void HandleFirstOpen();
  /// Push-message handlers.
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const std::string& from);
  void OnResume() {}
  /// Saves the progress record.
  void OnAppInactive();

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  /// The activity counter: launches and active calendar days on the progress record, against
  /// the local date of `now`. Run once per launch from the first frame.
  void CountUserActive(const DateTime& now);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  static int GemBalance(int64_t amount);
  void RefreshGemCounter();
  Routine ServicesRoutine();
  void InitializeServicesAndStart();
  void OnDependencyChecked(DependencyStatus status);
};

}  // namespace crease
