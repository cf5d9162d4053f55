#pragma once
/// The ad-mediation network: banner, interstitial and rewarded ads by ad unit id.
///
/// Every event is raised on the main thread, in a frame after the call that caused it (never
/// inside the call). Events carry the ad unit id; failures carry an error too.
///
/// Backend: `SimulatedAdNetwork` — a mediation network in the game itself that a player can
/// see and use. It initialises half a second after `InitializeSdk`, answers each load after
/// half a second with the fill profile (`Fill`: an ad, `NoFill`: a failure, `Off`: never
/// initialises, so nothing loads), and shows a full-screen ad as an overlay drawn by the
/// game's own renderer ("Ad" label, a countdown, a close button once the countdown ends; a
/// rewarded ad grants its reward only when watched to the end) and the banner as a strip at
/// the bottom of the screen, inside the safe area (above a home bar), 160 canvas units tall.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/signal/signal.h"

namespace crease {

struct AdInfo {
  std::string AdUnitId;
  std::string NetworkName;
  double Revenue = 0;
};

struct AdErrorInfo {
  int Code = 0;
  std::string Message;
};

struct AdReward {
  std::string Label;
  int Amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // --- start-up ---------------------------------------------------------------------------
  Signal<> OnSdkInitialized;
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  // --- banner -------------------------------------------------------------------------------
  virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, Color color) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;

  // --- interstitial -------------------------------------------------------------------------
  Signal<std::string, AdInfo> OnInterstitialLoaded;
  Signal<std::string, AdErrorInfo> OnInterstitialLoadFailed;
  Signal<std::string, AdInfo> OnInterstitialDisplayed;
  Signal<std::string, AdInfo> OnInterstitialClicked;
  Signal<std::string, AdInfo> OnInterstitialHidden;
  Signal<std::string, AdErrorInfo, AdInfo> OnInterstitialDisplayFailed;
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;

  // --- rewarded -----------------------------------------------------------------------------
  Signal<std::string, AdInfo> OnRewardedAdLoaded;
  Signal<std::string, AdErrorInfo> OnRewardedAdLoadFailed;
  Signal<std::string, AdInfo> OnRewardedAdDisplayed;
  Signal<std::string, AdInfo> OnRewardedAdClicked;
  Signal<std::string, AdInfo> OnRewardedAdRevenuePaid;
  Signal<std::string, AdInfo> OnRewardedAdHidden;
  Signal<std::string, AdErrorInfo, AdInfo> OnRewardedAdDisplayFailed;
  Signal<std::string, AdReward, AdInfo> OnRewardedAdReceivedReward;
  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;
};

class World;
class SceneNode;

class SimulatedAdNetwork : public AdNetwork {
 public:
  enum class Profile { Fill, NoFill, Off };
  enum class Showing { None, Interstitial, Rewarded };

  /// The world must outlive the network.
  SimulatedAdNetwork(World& world, Profile profile);
  ~SimulatedAdNetwork() override;

  void SetSdkKey(const std::string& key) override { _sdkKey = key; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return _initialized; }

  void CreateBanner(const std::string& unit, BannerPosition position) override;
  void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& unit, Color color) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;

  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) const override;
  void ShowInterstitial(const std::string& unit) override;

  void LoadRewardedAd(const std::string& unit) override;
  bool IsRewardedAdReady(const std::string& unit) const override;
  void ShowRewardedAd(const std::string& unit) override;

  // --- what a player (or the driver's `ad` command) does ------------------------------------
  /// Watches the ad on screen to its end and closes it (a rewarded ad grants its reward
  /// first). False when no ad is on screen.
  bool Finish();
  /// Closes the ad on screen early (a rewarded ad grants nothing). False when none is shown.
  bool Close();
  /// The next load (of either format) fails.
  void FailNextLoad() { _failNextLoad = true; }
  /// The next show of a ready ad fails to display (the ad is used up).
  void FailNextShow() { _failNextShow = true; }

  // --- what is on screen --------------------------------------------------------------------
  Showing OnScreen() const { return _showing; }
  /// Seconds left before a rewarded ad counts as watched and the close button appears.
  double CountdownLeft() const;
  bool IsBannerVisible() const { return _bannerCreated && _bannerShown; }
  const std::string& SdkKey() const { return _sdkKey; }
  BannerPosition BannerPlace() const { return _bannerPosition; }
  Color BannerBackground() const { return _bannerColor; }
  std::string BannerParameter(const std::string& key) const;
  int LoadRequests() const { return _loadRequests; }

  /// Seconds a full-screen ad runs before it may be closed with its reward.
  double AdSeconds = 5;
  /// Seconds from a request to its answer.
  double AnswerSeconds = 0.5;

 private:
  struct Slot {
    std::string unit;
    bool loading = false;
    bool ready = false;
  };
  void Load(Slot& slot, bool rewarded);
  void Show(Slot& slot, bool rewarded);
  void EndShow(bool watched);
  void BuildOverlay();
  void DestroyOverlay();
  void UpdateOverlay();
  void UpdateBanner();
  void PlaceBanner();
  void Later(double seconds, std::function<void()> fn);

  World& _world;
  Profile _profile;
  std::string _sdkKey;
  bool _initialized = false;
  bool _initStarted = false;
  bool _failNextLoad = false;
  bool _failNextShow = false;
  int _loadRequests = 0;
  Slot _inter;
  Slot _reward;
  Showing _showing = Showing::None;
  std::string _showingUnit;
  double _shownAt = 0;
  bool _bannerCreated = false;
  bool _bannerShown = false;
  std::string _bannerUnit;
  BannerPosition _bannerPosition = BannerPosition::BottomCenter;
  Color _bannerColor{0, 0, 0, 1};
  std::vector<std::pair<std::string, std::string>> _bannerParams;
  uint64_t _system = 0;
  Ref<SceneNode> _overlay;
  Ref<SceneNode> _countdown;
  Ref<SceneNode> _closeButton;
  Ref<SceneNode> _banner;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace crease
