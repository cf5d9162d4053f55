#pragma once
// Decides when ads are shown and what happens around them: the bottom banner once the HUD
// has started, an interstitial between levels under the pacing rules (then continue), and a
// rewarded ad whose continuation runs only when the reward is earned. A reward request made
// while no rewarded ad is loaded stays alive until the next load result and keeps the HUD's
// loading indicator up meanwhile. Every network request goes through the adapter.
#include <functional>

#include "data/base_controller.h"
#include "platform/core/date_time.h"

namespace crease {

class AppLovinController;

class AdController : public BaseController {
  CREASE_COMPONENT(AdController)
 public:
  /// The adapter, on this node or among its children (inactive ones included).
  Ref<AppLovinController> AdClientController;
  /// Continuation of the interstitial now on screen; may be empty.
  std::function<void()> InterCloseCallback;
  /// Reward continuation kept while a request waits for a rewarded ad to load.
  std::function<void()> RewardCloseCallback;
  /// A reward request waits; the next successful rewarded load shows the ad at once.
  bool IsWaitLoadDoneAndShowReward = false;

  /// Consent accepted, the adapter started, its close signal routed to HandleInterAdClose.
  void InitAds();
  bool IsInitialized() const;
  void InitRewardAndInterAds();
  void ReloadRewardAndInterAds();
  void LoadBannerBotWhenLoadSceneGameDone();
  void ShowBannerAds();
  void HideBannerAds();
  void DestroyBannerAds();

  /// The interstitial gate. `closeCallback` runs exactly once on every path: at once, or when
  /// the interstitial shown closes (or fails to display).
  void ShowFullAdsWithMinDelay(std::function<void()> closeCallback);
  /// The reward flow; `closeCallback` runs only when the reward is earned.
  void ShowRewardAds(std::function<void()> closeCallback);
  void LoadRewardAds();
  /// Drops a waiting reward request (a level was won).
  void SetResetWaitShowReward();

  void HandleLoadRewardAdsSuccess();
  void HandleLoadRewardAdsFail();
  void HandleInterAdClose();
  /// An interstitial shown by the gate could not be displayed: no close will come, so the
  /// waiting continuation runs now, once.
  void HandleInterAdDisplayFailed();

  /// The interstitial clock: last interstitial close or earned reward; Never at start.
  const DateTime& LastTimeShowAds() const { return _lastTimeShowAds; }
  /// The rewarded-video clock; nothing stamps it, so it never holds back an interstitial.
  const DateTime& LastTimeShowVideoAds() const { return _lastTimeShowVideoAds; }

 protected:
  void OnCreate() override;

 private:
  void ShowRewardVideoAds(std::function<void()> closeCallback);
  void HandleWhenRewardAdNotLoaded(std::function<void()> closeCallback);
  void HandleWhenRewardAds(const std::function<void()>& callback);
  void ReShowRewardAds();
  void StartLoadingWatchRewardAd();
  void StopLoadingWatchRewardAd();
  bool IsEnoughTimeSinceLastAd() const;

  DateTime _lastTimeShowAds;
  DateTime _lastTimeShowVideoAds;
  bool _closeSubscribed = false;
};

}  // namespace crease
