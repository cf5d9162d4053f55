#pragma once
// The game's adapter to the ad-mediation network: picks the ad unit of each format (remote
// overrides first), creates the banner, loads and shows interstitial and rewarded ads,
// retries failed loads with an exponential back-off through the main loop's delayed calls,
// keeps the reward continuation until the network reports the reward, counts ad views in
// the progress record and reports ad analytics. Only the ad policy calls it.
#include <functional>
#include <string>

#include "data/base_controller.h"
#include "platform/signal/signal.h"

namespace crease {

class AdNetwork;
class AdController;
class AnalyticController;

class AppLovinController : public BaseController {
  CREASE_COMPONENT(AppLovinController)
 public:
  enum class AdType { Banner = 0, Interstitial = 1, RewardVideo = 2, RewardInterstitial = 3 };

  /// Raised each time an interstitial is dismissed.
  Signal<> OnAdClosedEvent;

  bool IsInitialized() const { return _isInitialized; }
  /// Subscribes to the network's "initialised" event, passes the SDK key, starts the network.
  void Init();
  /// Stored only; nothing reaches the network.
  void SetConsent(bool isAcceptConsent) { _isAcceptConsent = isAcceptConsent; }
  bool IsAcceptConsent() const { return _isAcceptConsent; }
  /// The remote unit of the format when it is set and not empty, else the built-in one;
  /// "unused" for formats the game does not use.
  std::string GetAdUnitId(AdType type) const;

  /// Banner calls made before the network has initialised are kept and handed over when it
  /// reports ready (the last one wins): a banner asked for early shows then, one hidden or
  /// destroyed meanwhile does not.
  void InitializeBannerAds();
  void ShowBanner();
  void HideBanner();
  void DestroyBannerAd();

  void InitializeInterstitialAds();
  void LoadInterstitial();
  bool IsInterstitialAdLoaded() const;
  void ShowInterstitialAd();

  void InitializeRewardedAds();
  void LoadRewardedAd();
  bool IsRewardAdsLoaded() const;
  /// Shows a ready rewarded ad and keeps `callback` for the reward; with none ready logs
  /// "Rewarded ad is not ready yet." and drops it.
  void ShowRewardAds(std::function<void()> callback);

  /// Seconds before the next load after `attempt` consecutive failures: 2^min(6, attempt).
  static double RetryDelaySeconds(int attempt);
  int RetryAttemptInter() const { return retryAttemptInter; }
  int RetryAttemptReward() const { return retryAttemptReward; }
  bool HasRewardCallback() const { return static_cast<bool>(_rewardCallback); }

 private:
  AdNetwork* Network() const;
  AdController* Policy() const;
  AnalyticController* Analytics() const;
  void CreateBanner();
  void ApplyBanner();
  void LogTotalAd();
  void CampaignAtMilestone(const char* prefix, int count);

  void OnInterstitialLoaded();
  void OnInterstitialLoadFailed();
  void OnInterstitialDisplayed();
  void OnInterstitialDisplayFailed();
  void OnInterstitialHidden();
  void OnRewardedAdLoaded();
  void OnRewardedAdLoadFailed();
  void OnRewardedAdDisplayed();
  void OnRewardedAdDisplayFailed();
  void OnRewardedAdHidden();
  void OnRewardedAdReceivedReward();

  bool _isAcceptConsent = false;
  bool _isInitialized = false;
  int retryAttemptInter = 0;
  int retryAttemptReward = 0;
  std::function<void()> _rewardCallback;
  // What the game last asked of the banner.
  enum class BannerWish { None, Created, Shown };
  BannerWish _bannerWanted = BannerWish::None;
  bool _initSubscribed = false;
  bool _interSubscribed = false;
  bool _rewardSubscribed = false;
};

}  // namespace crease
