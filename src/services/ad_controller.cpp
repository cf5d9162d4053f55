/*
 * Gates interstitials by level and elapsed time, runs rewarded ads, and forwards banner and load
 * requests to the adapter found in OnCreate. An interstitial's continuation waits in
 * InterCloseCallback until a close or a display failure is handled. A reward continuation travels
 * inside the reward callback, or waits in RewardCloseCallback while no ad is loaded; the next load
 * result then shows the ad or ends the wait. Closes and earned rewards both stamp
 * _lastTimeShowAds, which the interstitial gate reads. InitAds must run before the adapter's close
 * event can reach this class.
 */
#include "services/ad_controller.h"

#include "data/application_root.h"
#include "data/config_game.h"
#include "data/data_manager.h"
#include "platform/log/log.h"
#include "platform/ports/clock.h"
#include "platform/scene/world.h"
#include "services/analytic_controller.h"
#include "services/analytic_event.h"
#include "services/applovin_controller.h"

namespace crease {

void AdController::OnCreate() {
  BaseController::OnCreate();
  AppLovinController* client = Node()->GetComponent<AppLovinController>();
  if (!client) client = Node()->GetComponentInChildren<AppLovinController>(true);
  AdClientController = client;
}

void AdController::InitAds() {
  AppLovinController* client = AdClientController.Get();
  if (!client) return;
  client->SetConsent(true);
  client->Init();
  // A second call would otherwise add a second listener, and one close would then run the
  // continuation twice.
  if (_closeSubscribed) return;
  _closeSubscribed = true;
  client->OnAdClosedEvent.AddListener(
      [this] {
        Log::Info("Ad Inter Close Callback");
        HandleInterAdClose();
      },
      this);
}

bool AdController::IsInitialized() const {
  const AppLovinController* client = AdClientController.Get();
  return client && client->IsInitialized();
}

void AdController::InitRewardAndInterAds() {
  if (!ConfigGame::EnableAds) return;
  if (AppLovinController* client = AdClientController.Get()) {
    client->InitializeRewardedAds();
    client->InitializeInterstitialAds();
  }
}

void AdController::ReloadRewardAndInterAds() {
  if (!ConfigGame::EnableAds) return;
  AppLovinController* client = AdClientController.Get();
  if (!client) return;
  // Each kind is requested only when none is ready, so a loaded ad is not requested again.
  if (!client->IsInterstitialAdLoaded()) client->LoadInterstitial();
  if (!client->IsRewardAdsLoaded()) client->LoadRewardedAd();
}

void AdController::LoadBannerBotWhenLoadSceneGameDone() {
  if (!ConfigGame::EnableAds) return;
  Log::Info("Show Ads Banner Bot");
  if (AppLovinController* client = AdClientController.Get()) {
    client->InitializeBannerAds();
    client->ShowBanner();
  }
  if (ApplicationRoot* root = GetMainController())
    if (auto* analytics = root->AnalyticController.Get()) analytics->LogEvent(ANALYTIC_EVENT::AD_BANNER_SHOW);
}

void AdController::ShowBannerAds() {
  if (!ConfigGame::EnableAds) return;
  if (AppLovinController* client = AdClientController.Get()) client->ShowBanner();
}

void AdController::HideBannerAds() {
  if (!ConfigGame::EnableAds) return;
  if (AppLovinController* client = AdClientController.Get()) client->HideBanner();
}

void AdController::DestroyBannerAds() {
  if (!ConfigGame::EnableAds) return;
  if (AppLovinController* client = AdClientController.Get()) client->DestroyBannerAd();
}

// --- interstitial gate --------------------------------------------------------------------

bool AdController::IsEnoughTimeSinceLastAd() const {
  const ApplicationRoot* root = GetMainController();
  const DateTime now = Clock::Now(&GetWorld());
  // Until the first close or reward there is no stamp, so the wait is counted from the root's
  // TimeStart instead.
  DateTime reference = _lastTimeShowAds;
  if (reference.IsNever()) {
    // Without the root there is no start time to pace from: no interstitial.
    if (!root) return false;
    reference = root->TimeStart;
  }
  // The comparison is strict: with a wait of 30 seconds, exactly 30 elapsed still refuses and 30.1
  // passes.
  if (!(now.SecondsSince(reference) > static_cast<double>(ConfigGame::WaitTimeBetweenShowInterAd))) return false;
  if (!_lastTimeShowVideoAds.IsNever() &&
      !(now.SecondsSince(_lastTimeShowVideoAds) > static_cast<double>(ConfigGame::WaitTimeAfterShowVideoAd)))
    return false;
  return true;
}

// The adapter is asked only after the switch, the level and the pacing have all passed. The level
// bound is inclusive: with a start level of 5, level 5 may already show an ad. Every path that
// shows nothing falls through to the last line, so the caller continues at once.
void AdController::ShowFullAdsWithMinDelay(std::function<void()> closeCallback) {
  if (ConfigGame::EnableAds && DataManager::Instance().UserData.CurrentLevel() >= ConfigGame::LevelStartForShowInterAd &&
      IsEnoughTimeSinceLastAd()) {
    Log::Info("==> Show Full Ads Delay");
    if (AppLovinController* client = AdClientController.Get()) {
      if (client->IsInterstitialAdLoaded()) {
        client->ShowInterstitialAd();
        // Closing does not empty this member, so it is cleared even when no new continuation was
        // passed; otherwise this ad's close would run the previous one again.
        InterCloseCallback = nullptr;
        if (closeCallback) InterCloseCallback = std::move(closeCallback);
        return;
      }
      // The ad asked for here serves a later gate; the caller does not wait for it.
      client->LoadInterstitial();
    }
  }
  if (closeCallback) closeCallback();
}

void AdController::HandleInterAdClose() {
  // Copied first: the continuation may start another gate that replaces the stored one.
  if (auto callback = InterCloseCallback) callback();
  // Stamping at the close means the time the ad spent on screen does not count towards the next
  // wait.
  _lastTimeShowAds = Clock::Now(&GetWorld());
}

// Unlike a close, a failure leaves the interstitial clock alone, so it does not delay the next
// attempt.
void AdController::HandleInterAdDisplayFailed() {
  // Taken out before it runs, so that it runs once even if a close arrives later.
  std::function<void()> callback = std::move(InterCloseCallback);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  InterCloseCallback = nullptr;
  if (callback) callback();
}

// --- reward flow --------------------------------------------------------------------------

void AdController::StartLoadingWatchRewardAd() {
  if (ApplicationRoot* root = GetMainController()) root->StartLoadingWatchRewardAd();
}

void AdController::StopLoadingWatchRewardAd() {
  if (ApplicationRoot* root = GetMainController()) root->StopLoadingWatchRewardAd();
}

void AdController::ShowRewardAds(std::function<void()> closeCallback) {
  if (!ConfigGame::EnableAds) return;
  // The flag and the loading indicator go up before the attempt, because ShowRewardVideoAds takes
  // both down again when an ad is ready or the internet is unreachable.
  IsWaitLoadDoneAndShowReward = true;
  StartLoadingWatchRewardAd();
  ShowRewardVideoAds(std::move(closeCallback));
}

void AdController::ShowRewardVideoAds(std::function<void()> closeCallback) {
  Log::Info(" -- Show Reward Video Ads -- ");
  AppLovinController* client = AdClientController.Get();
  if (client && client->IsRewardAdsLoaded()) {
    RewardCloseCallback = nullptr;
    IsWaitLoadDoneAndShowReward = false;
    StopLoadingWatchRewardAd();
    // The reward arrives later, so the callback holds a Ref and tests it before use instead of
    // capturing a bare this.
    Ref<AdController> self(this);
    client->ShowRewardAds([self, closeCallback = std::move(closeCallback)] {
      if (AdController* policy = self.Get()) policy->HandleWhenRewardAds(closeCallback);
    });
    return;
  }
  HandleWhenRewardAdNotLoaded(std::move(closeCallback));
}

// When the internet is reachable the request stays open: the flag and the indicator remain up and
// the load result decides. Otherwise, or without a root, the request ends here and its
// continuation is dropped unrun.
void AdController::HandleWhenRewardAdNotLoaded(std::function<void()> closeCallback) {
  ApplicationRoot* root = GetMainController();
  if (root && root->CheckInternetReachable()) {
    LoadRewardAds();
    if (closeCallback) RewardCloseCallback = std::move(closeCallback);
    return;
  }
  IsWaitLoadDoneAndShowReward = false;
  StopLoadingWatchRewardAd();
}

void AdController::HandleWhenRewardAds(const std::function<void()>& callback) {
  // Stamped before the continuation, so an interstitial gate opened from inside it already counts
  // from this reward.
  _lastTimeShowAds = Clock::Now(&GetWorld());
  if (callback) callback();
}

void AdController::LoadRewardAds() {
  if (!ConfigGame::EnableAds) return;
  if (AppLovinController* client = AdClientController.Get()) client->LoadRewardedAd();
}

void AdController::SetResetWaitShowReward() {
  RewardCloseCallback = nullptr;
  IsWaitLoadDoneAndShowReward = false;
}

void AdController::HandleLoadRewardAdsSuccess() {
  StopLoadingWatchRewardAd();
  // Both conditions are needed: an ad loaded ahead of time, with no request waiting, must not open
  // by itself.
  if (IsWaitLoadDoneAndShowReward && RewardCloseCallback) {
    // Lowered before showing, so one waiting request opens one ad even if another load succeeds.
    IsWaitLoadDoneAndShowReward = false;
    ReShowRewardAds();
  }
}

void AdController::ReShowRewardAds() {
  Log::Info("==> Re Show Reward Ads <==");
  AppLovinController* client = AdClientController.Get();
  if (!client) return;
  Ref<AdController> self(this);
  // The continuation is read when the reward arrives, not now.
  client->ShowRewardAds([self] {
    if (AdController* policy = self.Get()) {
      // Copied because the continuation may replace the member while it runs. If
      // SetResetWaitShowReward cleared it in the meantime, the reward only stamps the clock.
      const std::function<void()> callback = policy->RewardCloseCallback;
      policy->HandleWhenRewardAds(callback);
    }
  });
}

void AdController::HandleLoadRewardAdsFail() {
  StopLoadingWatchRewardAd();
  // With the flag down, a later successful load does not open an ad for this request.
  if (IsWaitLoadDoneAndShowReward && RewardCloseCallback) IsWaitLoadDoneAndShowReward = false;
}

}  // namespace crease
