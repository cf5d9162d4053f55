/*
 * Start-up sequence of the application root, and its hand-offs to the HUD, the level flow and the
 * saved progress. OnCreate finds the child controllers, and OnFirstFrame later applies device
 * settings, counts the launch and starts ServicesRoutine. That routine waits until the dependency
 * check has answered, then starts ads, push handling and analytics, and ends with the first-run
 * gift. Two flags carry the result between the callback and the routine: IsCheckDependencyDone
 * says an answer exists, IsServicesInitialized says it was good. The forwarding methods look up
 * their target on each call and do nothing, or return a fallback, when it is absent.
 */
#include "flow/main_controller.h"

#include "data/config_debug.h"
#include "data/config_game.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/game_info.h"
#include "data/remote_config_controller.h"
#include "data/stored_count.h"
#include "data/theme_manager.h"
#include "flow/game_controller.h"
#include "flow/level_controller.h"
#include "flow/level_scene_manager.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ports/clock.h"
#include "platform/ports/image_fetcher.h"
#include "platform/ports/os.h"
#include "platform/ports/push_messaging.h"
#include "platform/ports/services_client.h"
#include "platform/scene/world.h"
#include "services/ad_controller.h"
#include "services/analytic_controller.h"
#include "services/analytic_event.h"
#include "ui/audio_controller.h"
#include "ui/ui_game_controller.h"

namespace crease {

namespace {
UserData& User() { return DataManager::Instance().UserData; }
}  // namespace

void MainController::Reflect(Reflector& r) { r("DebugConsoleNode", DebugConsoleNode); }

void MainController::OnCreate() {
  BaseController::OnCreate();
  const Input& input = GetWorld().GetInput();
  CONST::SCREEN_WIDTH = CONST::CANVAS_WIDTH;
  CONST::SCREEN_HEIGHT = CONST::ReferenceScreenHeight(input.ScreenWidth(), input.ScreenHeight());
  Log::Info(std::to_string(CONST::SCREEN_WIDTH) + "x" + std::to_string(CONST::SCREEN_HEIGHT));

  // These references are filled here because the first-frame code and ServicesRoutine read them.
  // Each later use still checks for null, so a missing child only disables its own feature.
  Audio = Node()->GetComponentInChildren<::crease::AudioController>(true);
  if (auto* audio = Audio.Get()) audio->PlayLoop(DATA_RESOURCES::AUDIO::MUSIC_BACKGROUND);
  AdController = Node()->GetComponentInChildren<::crease::AdController>(true);
  AnalyticController = Node()->GetComponentInChildren<::crease::AnalyticController>(true);
  ThemeManager = Node()->GetComponentInChildren<::crease::ThemeManager>(true);
  RemoteConfigController = Node()->GetComponentInChildren<::crease::RemoteConfigController>(true);
}

void MainController::OnFirstFrame() {
  BaseController::OnFirstFrame();
  if (Os* os = GetWorld().GetService<Os>()) {
    os->SetVSyncCount(0);
    os->SetTargetFrameRate(60);
    os->SetScreenNeverSleeps(true);
    os->SetMultiTouch(false);
  }
  TimeStart = Clock::Now(&GetWorld());
  // The controllers found in OnCreate sit on this node or beneath it, so they survive scene
  // changes together with it.
  GetWorld().KeepAcrossLoads(Node());
  if (ConfigDebug::DisableAllDebugForBuild)
    if (SceneNode* console = DebugConsoleNode.Get()) console->SetActive(false);
  const Os* os = GetWorld().GetService<Os>();
  Log::Info("Bundle ID: " + (os ? os->PackageId() : std::string()));
  // Needs TimeStart from above: its date becomes the stored last active day.
  CountUserActive(TimeStart);
  StartRoutine(ServicesRoutine());
  if (ImageFetcher* images = GetWorld().GetService<ImageFetcher>()) images->ClearCache();
}

// Adds one session per call and at most one day, however long the gap. With a last active date of
// 3 May, a launch on 5 May adds one session and one day; a second launch on 5 May adds only a
// session. The record is changed in place, and OnAppInactive later asks DataManager to save.
void MainController::CountUserActive(const DateTime& now) {
  SaveGameData& save = DataManager::Instance().SaveGameData;
  // Logged before the update, so the line shows the values left by the previous launch.
  Log::Info("User Active: Session - " + std::to_string(save.UserActiveSession) + ", Day - " +
            std::to_string(save.UserActiveDay) + ", DateTime - " + save.LastActiveDateTime.ToIsoString());
  save.UserActiveSession = StoredCount::Increment(save.UserActiveSession);
  const DateTime today = now.Date();
  // With no earlier date there is nothing to compare: the day-change flag is raised but
  // UserActiveDay stays as it is.
  if (save.LastActiveDateTime.IsNever()) {
    GameInfo::IsCampainDayChange = true;
  } else if (today.CalendarDaysSince(save.LastActiveDateTime) > 0) {
    // Local calendar days: a clock set back counts no day (and the earlier date is stored).
    save.UserActiveDay = StoredCount::Increment(save.UserActiveDay);
    GameInfo::IsCampainDayChange = true;
  }
  // Stored without the time of day. It must follow the comparison above, which would otherwise
  // measure today against itself.
  save.LastActiveDateTime = today;
}

// Resumes once the dependency check has answered, whether it succeeded or failed. Ads depend only
// on their own switch, while push messages and the loading event also need the services. With
// EnableFCM off no check is made and the done flag is set directly, so the loop ends at once.
Routine MainController::ServicesRoutine() {
  if (ConfigGame::EnableFCM)
    InitializeServicesAndStart();
  else
    IsCheckDependencyDone = true;
  while (!IsCheckDependencyDone) co_await WaitFrame();
  Log::Info(std::string("==> Services Initialized: ") + (IsServicesInitialized ? "True" : "False"));
  if (ConfigGame::EnableAds)
    if (auto* ads = AdController.Get()) ads->InitAds();
  if (IsServicesInitialized) {
    if (ConfigGame::EnableFCM)
      if (PushMessaging* push = GetWorld().GetService<PushMessaging>()) {
        push->OnTokenReceived.AddListener([this](const std::string& token) { OnTokenReceived(token); }, this);
        push->OnMessageReceived.AddListener([this](const std::string& from) { OnMessageReceived(from); }, this);
      }
    if (auto* analytics = AnalyticController.Get()) analytics->LogEvent(ANALYTIC_EVENT::LOADING_START);
  } else {
    // InitializeServices runs only after a successful check, so on this path the fetch is marked
    // done by hand, both here and on the remote configuration controller.
    IsRemoteConfigFetchDone = true;
    if (auto* remote = RemoteConfigController.Get()) remote->SetFetchDone(true);
  }
  HandleFirstOpen();
}

void MainController::InitializeServicesAndStart() {
  ServicesClient* client = GetWorld().GetService<ServicesClient>();
  if (!client) {
    // Answers directly instead of through a callback, so the done flag is already set when
    // ServicesRoutine reaches its loop.
    OnDependencyChecked(DependencyStatus::UnavailableMissing);
    return;
  }
  // The answer may arrive later, so the callback holds a Ref and drops the result if this
  // controller is gone.
  Ref<MainController> self(this);
  client->CheckAndFixDependenciesAsync([self](DependencyStatus status) {
    if (self) self->OnDependencyChecked(status);
  });
}

void MainController::OnDependencyChecked(DependencyStatus status) {
  if (status == DependencyStatus::Available) {
    IsServicesInitialized = true;
    if (auto* remote = RemoteConfigController.Get()) remote->InitializeServices();
  } else {
    Log::Error(std::string("Could not resolve all services dependencies: ") + ToString(status));
  }
  // Set on success and failure alike, and last: ServicesRoutine waits on this flag and then reads
  // IsServicesInitialized. Without it, ads and the first-run gift would never be reached.
  IsCheckDependencyDone = true;
}

void MainController::HandleFirstOpen() {
  Log::Info("==> Handle First Open");
  // Keeps the answer for the rest of the run, since the stored flag is cleared below.
  IsFirstTimeOpen = User().IsFirstOpen();
  if (!IsFirstTimeOpen) return;
  // Sets the balance to the gift amount rather than adding to it. The stored flag checked above
  // keeps later launches from resetting the balance.
  User().SetGem(GemBalance(ConfigGame::GemGiftFirstOpen));
  if (auto* analytics = AnalyticController.Get()) {
    analytics->LogEvent(ANALYTIC_EVENT::CAMPAIN_FIRST_OPEN);
    analytics->LogEconomyEarn("Init", "Gem", ConfigGame::GemGiftFirstOpen);
  }
  User().SetIsFirstOpen(false);
}

void MainController::RefreshGemCounter() {
  if (UIGameController* hud = UIGame.Get()) hud->UpdateGemText();
}

void MainController::StartLoadingWatchRewardAd() {
  if (UIGameController* hud = UIGame.Get()) hud->StartLoadingWatchRewardAd();
}

void MainController::StopLoadingWatchRewardAd() {
  if (UIGameController* hud = UIGame.Get()) hud->StopLoadingWatchRewardAd();
}

int MainController::CurrentLevelIndex() {
  ::crease::LevelSceneManager* levels = LevelSceneManager.Get();
  // -1 means no level manager is registered, which keeps that case apart from index 0, a real
  // level.
  return levels ? levels->CurrentLevel() : -1;
}

void MainController::LoadNextLevel() {
  if (::crease::LevelSceneManager* levels = LevelSceneManager.Get()) levels->LoadNextLevel();
}

void MainController::Replay() {
  if (::crease::LevelSceneManager* levels = LevelSceneManager.Get()) {
    // Must come before the load, which reads the index. From index 5 this steps back to 4, and
    // from 0 it wraps to the last index.
    levels->CalculateReplay();
    levels->LoadNextLevel();
  }
}

bool MainController::CalculateLevelCanGo(int level) {
  ::crease::LevelSceneManager* levels = LevelSceneManager.Get();
  return levels && levels->CalculateLevelCanGo(level);
}

void MainController::HideAllGame() {
  if (GameController* game = GetWorld().FindComponent<GameController>()) game->HideAll();
}

void MainController::SetHideWinImage() {
  if (LevelController* level = GetWorld().FindComponent<LevelController>()) level->SetHideWinImage();
}

void MainController::OnTokenReceived(const std::string& /*token*/) {
  // The token identifies the device to the push service: never written to the log.
  Log::Info("Received Registration Token: ");
}

void MainController::OnMessageReceived(const std::string& from) { Log::Info("Received a new message from: " + from); }

void MainController::OnAppInactive() { DataManager::Instance().SaveGame(); }

void MainController::OnApplicationPause(bool paused) {
  // Only entering the pause saves; the call with false on return does nothing.
  if (paused) OnAppInactive();
}

void MainController::OnApplicationQuit() { OnAppInactive(); }

}  // namespace crease
