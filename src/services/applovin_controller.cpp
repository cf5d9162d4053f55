/*
 * Drives banner, interstitial and rewarded ads through the AdNetwork service and turns its events
 * into reloads, view counts, analytics and calls to the ad policy. Init subscribes and starts the
 * network; the Initialize methods of the two full-screen formats subscribe once and request the
 * first ad. After that the handlers keep the cycle going: a load failure schedules a delayed
 * retry, and a closed or undisplayable ad requests the next one. Banner wishes are recorded as
 * state, because they may come before the network is ready.
 */
#include "services/applovin_controller.h"

#include <algorithm>
#include <cmath>

#include "data/config_game.h"
#include "data/data_manager.h"
#include "data/plugin_id.h"
#include "data/saturating.h"
#include "data/stored_count.h"
#include "data/application_root.h"
#include "platform/log/log.h"
#include "platform/ports/ad_network.h"
#include "platform/scene/world.h"
#include "services/ad_controller.h"
#include "services/analytic_controller.h"
#include "services/analytic_event.h"

namespace crease {

namespace {
constexpr const char* kInterPosition = "next_level";
// Returns a reference to the live progress record, so assigning through it changes the record
// itself.
SaveGameData& Save() { return DataManager::Instance().SaveGameData; }
}  // namespace

AdNetwork* AppLovinController::Network() const { return GetWorld().GetService<AdNetwork>(); }

// Looks for a policy among the node's parents first and falls back to the one held by the
// application root. The result can be null, so callers check it before use.
AdController* AppLovinController::Policy() const {
  if (AdController* p = Node()->GetComponentInParent<AdController>(true)) return p;
  ApplicationRoot* root = GetMainController();
  return root ? root->AdController.Get() : nullptr;
}

AnalyticController* AppLovinController::Analytics() const {
  ApplicationRoot* root = GetMainController();
  return root ? root->AnalyticController.Get() : nullptr;
}

// The exponent is capped at 6: attempt 1 gives 2 s, attempt 3 gives 8 s, and attempt 6 and later
// ones give 64 s.
double AppLovinController::RetryDelaySeconds(int attempt) { return std::pow(2.0, std::min(6, attempt)); }

std::string AppLovinController::GetAdUnitId(AdType type) const {
  const auto& remote = ConfigGame::AppLovinKey;
  // Stays null when there is no remote configuration, which the test after the switch treats like
  // an empty remote value: both lead to the built-in unit.
  const std::string* field = nullptr;
  const std::string* fallback = nullptr;
  switch (type) {
    case AdType::Banner:
      field = remote ? &remote->banner : nullptr;
      fallback = &PLUGIN_ID::APPLOVIN_ANDROID_BANNER;
      break;
    case AdType::Interstitial:
      field = remote ? &remote->interstitial : nullptr;
      fallback = &PLUGIN_ID::APPLOVIN_ANDROID_INTERSTITIAL;
      break;
    case AdType::RewardVideo:
      field = remote ? &remote->reward_video : nullptr;
      fallback = &PLUGIN_ID::APPLOVIN_ANDROID_REWARD;
      break;
    // RewardInterstitial ends up here, as no unit is configured for it.
    default:
      return "unused";
  }
  if (field && !field->empty()) return *field;
  return *fallback;
}

void AppLovinController::Init() {
  AdNetwork* network = Network();
  if (!network) return;
  // Guards against a second listener when Init is called again. The listener is added before
  // InitializeSdk, so that the event cannot be raised before anyone listens.
  if (!_initSubscribed) {
    _initSubscribed = true;
    network->OnSdkInitialized.AddListener(
        [this] {
          // The flag is set before the kept banner wish is applied; from here on, banner calls go
          // directly to the network.
          _isInitialized = true;
          ApplyBanner();
        },
        this);
  }
  network->SetSdkKey(PLUGIN_ID::APPLOVIN_SDK_KEY);
  network->InitializeSdk();
}

// --- banner -------------------------------------------------------------------------------

// The network drops banner calls made before it has initialised, and the game asks for the
// banner as soon as its scene is up, which is usually sooner. What was asked for is kept and
// handed over once the network is ready: the last word wins, so a banner hidden or destroyed
// before then never appears.

void AppLovinController::InitializeBannerAds() {
  // Recorded even when the network is ready. The wish becomes Created, not Shown, so the banner
  // appears once ShowBanner is called.
  _bannerWanted = BannerWish::Created;
  if (_isInitialized) CreateBanner();
}

void AppLovinController::CreateBanner() {
  AdNetwork* network = Network();
  if (!network) return;
  const std::string unit = GetAdUnitId(AdType::Banner);
  network->CreateBanner(unit, BannerPosition::BottomCenter);
  network->SetBannerExtraParameter(unit, "adaptive_banner", "false");
  network->SetBannerBackgroundColor(unit, Color{0, 0, 0, 1});
}

void AppLovinController::ShowBanner() {
  // A show request counts for later only after InitializeBannerAds. With the wish at None it stays
  // None, and ApplyBanner will then create nothing.
  if (_bannerWanted != BannerWish::None) _bannerWanted = BannerWish::Shown;
  if (AdNetwork* network = _isInitialized ? Network() : nullptr) network->ShowBanner(GetAdUnitId(AdType::Banner));
}

void AppLovinController::HideBanner() {
  // Falls back to Created, not None: a banner hidden before the network is ready is still created
  // then, just not shown, and a later ShowBanner finds it in place.
  if (_bannerWanted != BannerWish::None) _bannerWanted = BannerWish::Created;
  if (AdNetwork* network = _isInitialized ? Network() : nullptr) network->HideBanner(GetAdUnitId(AdType::Banner));
}

void AppLovinController::DestroyBannerAd() {
  _bannerWanted = BannerWish::None;
  if (AdNetwork* network = _isInitialized ? Network() : nullptr) network->DestroyBanner(GetAdUnitId(AdType::Banner));
}

// Runs when the network reports ready and replays the wish in order, creating the banner before
// showing it. For example, InitializeBannerAds, ShowBanner and HideBanner called early leave
// Created, so the banner is made but ShowBanner is not called.
void AppLovinController::ApplyBanner() {
  if (_bannerWanted == BannerWish::None) return;
  CreateBanner();
  if (_bannerWanted == BannerWish::Shown)
    if (AdNetwork* network = Network()) network->ShowBanner(GetAdUnitId(AdType::Banner));
}

// --- interstitial -------------------------------------------------------------------------

void AppLovinController::InitializeInterstitialAds() {
  AdNetwork* network = Network();
  if (!network) return;
  // The listeners are added once however often this is called; a second set would count each view
  // twice and schedule two retries per failure. The load request below is still made on each call.
  if (!_interSubscribed) {
    _interSubscribed = true;
    network->OnInterstitialLoaded.AddListener([this](std::string, AdInfo) { OnInterstitialLoaded(); }, this);
    network->OnInterstitialLoadFailed.AddListener([this](std::string, AdErrorInfo) { OnInterstitialLoadFailed(); }, this);
    network->OnInterstitialDisplayed.AddListener([this](std::string, AdInfo) { OnInterstitialDisplayed(); }, this);
    network->OnInterstitialClicked.AddListener([](std::string, AdInfo) {}, this);
    network->OnInterstitialHidden.AddListener([this](std::string, AdInfo) { OnInterstitialHidden(); }, this);
    network->OnInterstitialDisplayFailed.AddListener(
        [this](std::string, AdErrorInfo, AdInfo) { OnInterstitialDisplayFailed(); }, this);
  }
  LoadInterstitial();
}

void AppLovinController::LoadInterstitial() {
  if (AdNetwork* network = Network()) network->LoadInterstitial(GetAdUnitId(AdType::Interstitial));
}

bool AppLovinController::IsInterstitialAdLoaded() const {
  const AdNetwork* network = Network();
  return network && network->IsInterstitialReady(GetAdUnitId(AdType::Interstitial));
}

// Does nothing when no interstitial is ready, and then no close event follows from this call. A
// caller that waits for the close should check IsInterstitialAdLoaded first.
void AppLovinController::ShowInterstitialAd() {
  AdNetwork* network = Network();
  if (!network) return;
  const std::string unit = GetAdUnitId(AdType::Interstitial);
  if (network->IsInterstitialReady(unit)) network->ShowInterstitial(unit);
}

void AppLovinController::OnInterstitialLoaded() {
  // A success ends the run of failures, so the next failure starts again with the 2 s delay.
  retryAttemptInter = 0;
  if (auto* a = Analytics()) a->LogAdInterLoad(kInterPosition, true);
}

void AppLovinController::OnInterstitialLoadFailed() {
  // Raised before the delay is computed, so the first failure waits 2 s rather than 1 s.
  retryAttemptInter += 1;
  GetWorld().Invoke(RetryDelaySeconds(retryAttemptInter), [this] { LoadInterstitial(); }, this);
  if (auto* a = Analytics()) a->LogAdInterLoad(kInterPosition, false);
}

// Views are counted when the network reports the ad on screen, not when it is requested, so a
// failed display adds nothing.
void AppLovinController::OnInterstitialDisplayed() {
  if (auto* a = Analytics()) a->LogEvent(ANALYTIC_EVENT::AD_INTER_SHOW);
  Save().NumInterAdView = StoredCount::Increment(Save().NumInterAdView);
  // Reads the count after the increment, so the fifth view is the one that reports milestone 5.
  CampaignAtMilestone(ANALYTIC_EVENT::CAMPAIN_AD_INTER_VIEW, Save().NumInterAdView);
  LogTotalAd();
}

void AppLovinController::OnInterstitialDisplayFailed() {
  LoadInterstitial();
  // The level end waits for this interstitial's close, which will never come: let the policy
  // run the waiting continuation now.
  if (AdController* policy = Policy()) policy->HandleInterAdDisplayFailed();
}

void AppLovinController::OnInterstitialHidden() {
  // The next ad is requested before the listeners run, so loading is already under way while the
  // game continues.
  LoadInterstitial();
  OnAdClosedEvent.Invoke();
}

// --- rewarded -----------------------------------------------------------------------------

void AppLovinController::InitializeRewardedAds() {
  AdNetwork* network = Network();
  if (!network) return;
  // As with interstitials, one set of listeners for the life of the controller; a second set would
  // run the reward callback twice for one ad.
  if (!_rewardSubscribed) {
    _rewardSubscribed = true;
    network->OnRewardedAdLoaded.AddListener([this](std::string, AdInfo) { OnRewardedAdLoaded(); }, this);
    network->OnRewardedAdLoadFailed.AddListener([this](std::string, AdErrorInfo) { OnRewardedAdLoadFailed(); }, this);
    network->OnRewardedAdDisplayed.AddListener([this](std::string, AdInfo) { OnRewardedAdDisplayed(); }, this);
    network->OnRewardedAdClicked.AddListener([](std::string, AdInfo) {}, this);
    network->OnRewardedAdRevenuePaid.AddListener([](std::string, AdInfo) {}, this);
    network->OnRewardedAdHidden.AddListener([this](std::string, AdInfo) { OnRewardedAdHidden(); }, this);
    network->OnRewardedAdDisplayFailed.AddListener(
        [this](std::string, AdErrorInfo, AdInfo) { OnRewardedAdDisplayFailed(); }, this);
    network->OnRewardedAdReceivedReward.AddListener(
        [this](std::string, AdReward, AdInfo) { OnRewardedAdReceivedReward(); }, this);
  }
  LoadRewardedAd();
}

void AppLovinController::LoadRewardedAd() {
  if (AdNetwork* network = Network()) network->LoadRewardedAd(GetAdUnitId(AdType::RewardVideo));
}

bool AppLovinController::IsRewardAdsLoaded() const {
  const AdNetwork* network = Network();
  return network && network->IsRewardedAdReady(GetAdUnitId(AdType::RewardVideo));
}

// Readiness is checked here again, so callers may call it at any time. When no ad is ready the new
// callback is dropped and the one kept from an earlier ad is left in place.
void AppLovinController::ShowRewardAds(std::function<void()> callback) {
  AdNetwork* network = Network();
  const std::string unit = GetAdUnitId(AdType::RewardVideo);
  if (!network || !network->IsRewardedAdReady(unit)) {
    Log::Info("Rewarded ad is not ready yet.");
    return;
  }
  network->ShowRewardedAd(unit);
  _rewardCallback = std::move(callback);
}

void AppLovinController::OnRewardedAdLoaded() {
  // Rewarded ads have their own failure counter, so trouble with one format does not lengthen the
  // other's delays.
  retryAttemptReward = 0;
  if (AdController* policy = Policy()) policy->HandleLoadRewardAdsSuccess();
  if (auto* a = Analytics()) a->LogVideoAdLoad(true);
}

void AppLovinController::OnRewardedAdLoadFailed() {
  retryAttemptReward += 1;
  GetWorld().Invoke(RetryDelaySeconds(retryAttemptReward), [this] { LoadRewardedAd(); }, this);
  if (AdController* policy = Policy()) policy->HandleLoadRewardAdsFail();
  if (auto* a = Analytics()) a->LogVideoAdLoad(false);
}

// Counts the view at display, whether or not the player stays long enough to earn the reward.
void AppLovinController::OnRewardedAdDisplayed() {
  if (auto* a = Analytics()) a->LogShowVideoAd();
  Save().NumVideoAdView = StoredCount::Increment(Save().NumVideoAdView);
  CampaignAtMilestone(ANALYTIC_EVENT::CAMPAIN_AD_VIDEO_VIEW, Save().NumVideoAdView);
  LogTotalAd();
}

void AppLovinController::OnRewardedAdDisplayFailed() { LoadRewardedAd(); }

// Only requests the next ad. OnAdClosedEvent is not raised here, so its listeners hear of
// interstitials alone.
void AppLovinController::OnRewardedAdHidden() { LoadRewardedAd(); }

void AppLovinController::OnRewardedAdReceivedReward() {
  // Kept after it runs: the network raises the reward once per shown ad.
  if (_rewardCallback) _rewardCallback();
}

// Reports multiples of 5 up to 50 and ignores other positive counts: 5 and 50 are sent with the
// number appended to the prefix, 7 and 55 are not.
void AppLovinController::CampaignAtMilestone(const char* prefix, int count) {
  if (count % 5 != 0 || count > 50) return;
  if (auto* a = Analytics()) a->LogCampaignEvent(prefix + std::to_string(count));
}

// Called after either counter has been raised, so the sum includes the current view: 3
// interstitials and 2 rewarded videos report "campaign_ad_total_view_5".
void AppLovinController::LogTotalAd() { CampaignAtMilestone(ANALYTIC_EVENT::CAMPAIN_AD_TOTAL_VIEW, Saturating::Add(Save().NumInterAdView, Save().NumVideoAdView)); }

}  // namespace crease
