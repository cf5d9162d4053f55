#pragma once
// The application root: created with the first scene that holds it, kept across every scene
// change for the whole run. It sets the platform's application settings, starts the services
// in a fixed order, counts launches and active days, grants the first-run gift, owns every
// change of the gem balance and saves the progress record when the application goes to the
// background or quits. What every component reaches of it is `ApplicationRoot`; this class
// adds the start-up sequence and answers the root's calls into the HUD and the level flow.
#include <string>

#include "data/application_root.h"
#include "platform/core/date_time.h"
#include "platform/routine/routine.h"

namespace crease {

enum class DependencyStatus;

class MainController : public ApplicationRoot {
  CREASE_COMPONENT(MainController)
 public:
  /// The in-game debug console, deactivated in builds that hide the debug aids.
  Ref<SceneNode> DebugConsoleNode;

  void Reflect(Reflector& r) override;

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

  void StartLoadingWatchRewardAd() override;
  void StopLoadingWatchRewardAd() override;
  int CurrentLevelIndex() override;
  void LoadNextLevel() override;
  void Replay() override;
  bool CalculateLevelCanGo(int level) override;
  void HideAllGame() override;
  void SetHideWinImage() override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void RefreshGemCounter() override;

 private:
  Routine ServicesRoutine();
  void InitializeServicesAndStart();
  void OnDependencyChecked(DependencyStatus status);
};

}  // namespace crease
