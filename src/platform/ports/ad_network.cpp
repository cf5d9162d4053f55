/*
 * Simulates an ad network inside the world: requests change state at once, while their events are
 * raised later through Later, which drops them if the network is gone. Initialisation must have
 * been answered before banners can be created or loads can start. A load marks its slot ready,
 * Show uses that up and builds the overlay, and Finish or Close ends the show through EndShow.
 * Banner calls record state and let UpdateBanner bring the node in line with it. A world system
 * refreshes the countdown and the banner's place.
 */
#include "platform/ports/ad_network.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace crease {

namespace {
// Above every game canvas: an ad covers the whole game while it is on screen.
constexpr int kOverlaySortOrder = 30000;
// Below kOverlaySortOrder, so a full-screen ad also covers the banner.
constexpr int kBannerSortOrder = 29000;
constexpr float kBannerHeight = 160;
constexpr Color kCloseKey{1, 1, 1, 1};
constexpr Color kCloseCross{0.07f, 0.09f, 0.15f, 1};

AdInfo InfoFor(const std::string& unit) { return AdInfo{unit, "Simulated", 0.001}; }

// With anchors at the parent's opposite corners and no extra size, the rectangle follows the
// parent's size.
RectTransform* Stretch(SceneNode* node) {
  auto* rt = node->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SizeDelta = {0, 0};
  return rt;
}
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(World& world, Profile profile) : _world(world), _profile(profile) {
  // The countdown label follows world time while an ad is on screen.
  std::weak_ptr<bool> alive = _alive;
  // The destructor does not remove this system, so the callback must test the weak pointer before
  // it touches any member.
  _system = _world.AddSystem([this, alive] {
    if (alive.expired()) return;
    UpdateOverlay();
    PlaceBanner();
  });
}

// The network is usually destroyed with the world's services, while the world itself is
// going: it touches nothing of the world here. Its nodes belong to the world's scenes.
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// The network holds the shared pointer behind _alive and the callback only a weak one, so a call
// still waiting when the network dies does nothing. This is what lets the callers capture this.
void SimulatedAdNetwork::Later(double seconds, std::function<void()> fn) {
  std::weak_ptr<bool> alive = _alive;
  _world.Invoke(seconds, [alive, fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void SimulatedAdNetwork::InitializeSdk() {
  // _initStarted is set at the request and _initialized only at the answer, so a second call
  // during the wait does not raise OnSdkInitialized twice.
  if (_initStarted || _profile == Profile::Off) return;
  _initStarted = true;
  Later(AnswerSeconds, [this] {
    _initialized = true;
    OnSdkInitialized.Invoke();
  });
}

// --- banner -------------------------------------------------------------------------------

void SimulatedAdNetwork::CreateBanner(const std::string& unit, BannerPosition position) {
  // A call before initialisation is dropped, not queued. Creating alone shows nothing, since
  // IsBannerVisible also needs ShowBanner. There is one banner, and later banner calls must name
  // the unit stored here.
  if (!_initialized) return;
  _bannerCreated = true;
  _bannerUnit = unit;
  _bannerPosition = position;
  UpdateBanner();
}

void SimulatedAdNetwork::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                                 const std::string& value) {
  if (!_bannerCreated || unit != _bannerUnit) return;
  // Overwriting an existing key keeps keys unique, so the first match BannerParameter finds is the
  // current value.
  for (auto& [k, v] : _bannerParams)
    if (k == key) {
      v = value;
      return;
    }
  _bannerParams.emplace_back(key, value);
}

std::string SimulatedAdNetwork::BannerParameter(const std::string& key) const {
  for (const auto& [k, v] : _bannerParams)
    if (k == key) return v;
  return "";
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& unit, Color color) {
  if (!_bannerCreated || unit != _bannerUnit) return;
  _bannerColor = color;
  UpdateBanner();
}

void SimulatedAdNetwork::ShowBanner(const std::string& unit) {
  if (!_bannerCreated || unit != _bannerUnit) return;
  _bannerShown = true;
  UpdateBanner();
}

void SimulatedAdNetwork::HideBanner(const std::string& unit) {
  if (!_bannerCreated || unit != _bannerUnit) return;
  _bannerShown = false;
  UpdateBanner();
}

// Forgets the parameters and hides the node without destroying it; UpdateBanner reuses the node if
// a banner is shown again. The background colour is kept.
void SimulatedAdNetwork::DestroyBanner(const std::string& unit) {
  if (!_bannerCreated || unit != _bannerUnit) return;
  _bannerCreated = false;
  _bannerShown = false;
  _bannerParams.clear();
  UpdateBanner();
}

void SimulatedAdNetwork::UpdateBanner() {
  if (!IsBannerVisible()) {
    if (SceneNode* n = _banner.Get()) n->SetActive(false);
    return;
  }
  SceneNode* root = _banner.Get();
  // The node is built the first time the banner becomes visible and then only switched on and off.
  if (!root) {
    root = _world.CreateNode("SimulatedAdBanner", _world.PersistentScene());
    root->AddComponent<Canvas>()->SortOrder = kBannerSortOrder;
    SceneNode* strip = root->CreateChild("Strip");
    auto* rt = strip->AddComponent<RectTransform>();
    const bool top = _bannerPosition == BannerPosition::TopCenter;
    rt->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
    rt->Pivot = {0.5f, top ? 1.0f : 0.0f};
    rt->SizeDelta = {0, kBannerHeight};
    strip->AddComponent<Image>();
    SceneNode* label = strip->CreateChild("Label");
    Stretch(label);
    auto* text = label->AddComponent<Text>();
    text->Content = "Ad banner";
    text->FontSize = 40;
    _banner = root;
  }
  // Only the strip is a direct child with an Image; the label sits one level deeper and is not
  // tinted.
  for (SceneNode* child : root->Children())
    if (auto* image = child->GetComponent<Image>()) image->Color = _bannerColor;
  root->SetActive(true);
  // Places the strip now instead of leaving it at the bare screen edge until the system next runs.
  // The root must already be active, or PlaceBanner returns early.
  PlaceBanner();
}

void SimulatedAdNetwork::PlaceBanner() {
  // As a phone's ad view does: the strip sits inside the safe area, clear of a home bar or a
  // notch, at its edge of the screen.
  SceneNode* root = _banner.Get();
  if (!root || !root->ActiveSelf()) return;
  SceneNode* strip = root->FindChild("Strip");
  auto* rt = strip ? RectTransform::Of(strip) : nullptr;
  auto* canvas = root->GetComponent<Canvas>();
  if (!rt || !canvas) return;
  const Vec4 insets = glm::max(_world.GetInput().SafeAreaInsets(), Vec4(0));
  // Insets are divided by the canvas scale to get canvas units; a scale that is not positive
  // counts as 1.
  const float scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
  const bool top = _bannerPosition == BannerPosition::TopCenter;
  // A bottom inset of 102 at scale 3 lifts the strip by 34 units; a top inset moves it down, hence
  // the minus sign.
  const Vec2 at{0, top ? -insets.z / scale : insets.w / scale};
  if (rt->AnchoredPosition() != at) rt->SetAnchoredPosition(at);
}

// --- loads ----------------------------------------------------------------------------------

void SimulatedAdNetwork::Load(Slot& slot, bool rewarded) {
  // Counts every request, including those ignored on the next line.
  ++_loadRequests;
  if (!_initialized || slot.loading) return;
  slot.loading = true;
  // The outcome is fixed when the load starts. A request ignored above leaves _failNextLoad set
  // for the next one that does start.
  const bool fail = _failNextLoad || _profile != Profile::Fill;
  _failNextLoad = false;
  const std::string unit = slot.unit;
  // slot refers to the member _inter or _reward, so it is valid for as long as the alive test in
  // Later passes.
  Later(AnswerSeconds, [this, &slot, rewarded, fail, unit] {
    if (slot.unit != unit) return;  // the unit changed while this load ran
    slot.loading = false;
    if (fail) {
      // A failed load also clears an ad left ready by an earlier load.
      slot.ready = false;
      AdErrorInfo error{204, "No fill"};
      if (rewarded)
        OnRewardedAdLoadFailed.Invoke(unit, error);
      else
        OnInterstitialLoadFailed.Invoke(unit, error);
      return;
    }
    slot.ready = true;
    if (rewarded)
      OnRewardedAdLoaded.Invoke(unit, InfoFor(unit));
    else
      OnInterstitialLoaded.Invoke(unit, InfoFor(unit));
  });
}

void SimulatedAdNetwork::LoadInterstitial(const std::string& unit) {
  // A new unit starts with a fresh slot: the old unit's ad is no longer ready, and its running
  // load cannot block this one.
  if (_inter.unit != unit) _inter = Slot{unit};
  Load(_inter, false);
}

bool SimulatedAdNetwork::IsInterstitialReady(const std::string& unit) const { return _inter.ready && _inter.unit == unit; }

void SimulatedAdNetwork::LoadRewardedAd(const std::string& unit) {
  if (_reward.unit != unit) _reward = Slot{unit};
  Load(_reward, true);
}

bool SimulatedAdNetwork::IsRewardedAdReady(const std::string& unit) const { return _reward.ready && _reward.unit == unit; }

// --- full-screen ads ----------------------------------------------------------------------

void SimulatedAdNetwork::ShowInterstitial(const std::string& unit) {
  // Showing an ad that is not ready does nothing and raises no event.
  if (IsInterstitialReady(unit)) Show(_inter, false);
}

void SimulatedAdNetwork::ShowRewardedAd(const std::string& unit) {
  if (IsRewardedAdReady(unit)) Show(_reward, true);
}

void SimulatedAdNetwork::Show(Slot& slot, bool rewarded) {
  // This return comes before ready is cleared, so an ad refused here can still be shown later.
  if (_showing != Showing::None) return;  // one full-screen ad at a time
  slot.ready = false;  // an ad is shown once
  const std::string unit = slot.unit;
  // The failed ad is used up, but _showing stays None and no overlay is built, so another show can
  // follow at once.
  if (_failNextShow) {
    _failNextShow = false;
    Later(0, [this, rewarded, unit] {
      AdErrorInfo error{-23, "Display failed"};
      if (rewarded)
        OnRewardedAdDisplayFailed.Invoke(unit, error, InfoFor(unit));
      else
        OnInterstitialDisplayFailed.Invoke(unit, error, InfoFor(unit));
    });
    return;
  }
  _showing = rewarded ? Showing::Rewarded : Showing::Interstitial;
  _showingUnit = unit;
  // _showing and _shownAt must be set before BuildOverlay, which picks its label from the first
  // and fills in the countdown from both.
  _shownAt = _world.Time();
  BuildOverlay();
  Later(0, [this, rewarded, unit] {
    if (rewarded)
      OnRewardedAdDisplayed.Invoke(unit, InfoFor(unit));
    else
      OnInterstitialDisplayed.Invoke(unit, InfoFor(unit));
  });
}

double SimulatedAdNetwork::CountdownLeft() const {
  if (_showing == Showing::None) return 0;
  // With AdSeconds 5, an ad shown at 10 has 2.7 seconds left at 12.3. The result stops at 0 once
  // the time is up.
  return std::max(0.0, AdSeconds - (_world.Time() - _shownAt));
}

bool SimulatedAdNetwork::Finish() {
  if (_showing == Showing::None) return false;
  EndShow(true);
  return true;
}

bool SimulatedAdNetwork::Close() {
  if (_showing == Showing::None) return false;
  EndShow(false);
  return true;
}

void SimulatedAdNetwork::EndShow(bool watched) {
  // The format and unit are copied before the state is cleared, because the delayed events need
  // them. Listeners then run with the ad already off screen and may show another.
  const bool rewarded = _showing == Showing::Rewarded;
  const std::string unit = _showingUnit;
  _showing = Showing::None;
  _showingUnit.clear();
  DestroyOverlay();
  Later(0, [this, rewarded, watched, unit] {
    if (rewarded) {
      // The reward is raised before the hidden event, so a listener waiting for the ad to close
      // already knows whether it was earned.
      if (watched) OnRewardedAdReceivedReward.Invoke(unit, AdReward{"Reward", 1}, InfoFor(unit));
      OnRewardedAdHidden.Invoke(unit, InfoFor(unit));
    } else {
      OnInterstitialHidden.Invoke(unit, InfoFor(unit));
    }
  });
}

void SimulatedAdNetwork::BuildOverlay() {
  DestroyOverlay();
  SceneNode* root = _world.CreateNode("SimulatedAd", _world.PersistentScene());
  root->AddComponent<Canvas>()->SortOrder = kOverlaySortOrder;
  // The backdrop takes every press, so the game underneath cannot be played.
  SceneNode* backdrop = root->CreateChild("Backdrop");
  Stretch(backdrop);
  backdrop->AddComponent<Image>()->Color = Color{0.08f, 0.08f, 0.12f, 1};

  SceneNode* label = root->CreateChild("AdLabel");
  auto* lrt = label->AddComponent<RectTransform>();
  lrt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  lrt->SizeDelta = {900, 300};
  auto* text = label->AddComponent<Text>();
  text->Content = _showing == Showing::Rewarded ? "Ad\nWatch to the end for your reward" : "Ad";
  text->FontSize = 96;

  SceneNode* countdown = root->CreateChild("Countdown");
  auto* crt = countdown->AddComponent<RectTransform>();
  crt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  crt->SizeDelta = {600, 120};
  crt->SetAnchoredPosition({0, -260});
  countdown->AddComponent<Text>()->FontSize = 64;

  SceneNode* close = root->CreateChild("CloseButton");
  auto* brt = close->AddComponent<RectTransform>();
  brt->SetAnchors({1, 1}, {1, 1});
  brt->Pivot = {1, 1};
  brt->SizeDelta = {160, 160};
  brt->SetAnchoredPosition({-40, -40});
  // A white key with a dark cross on the dark backdrop: plain to see, whatever the ad shows.
  close->AddComponent<Image>()->Color = kCloseKey;
  auto* button = close->AddComponent<Button>();
  // The button belongs to the world's scene and can outlive the network, so its listener makes the
  // same alive test as the system.
  std::weak_ptr<bool> alive = _alive;
  button->OnClick.AddListener([this, alive] {
    if (alive.expired()) return;
    // Closing after the countdown counts as watched to the end.
    if (CountdownLeft() <= 0)
      Finish();
    else
      Close();
  });
  SceneNode* x = close->CreateChild("X");
  Stretch(x);
  auto* cross = x->AddComponent<Text>();
  cross->Content = "X";
  cross->FontSize = 80;
  cross->Color = kCloseCross;

  _overlay = root;
  // UpdateOverlay below finds its label through _countdown, so this is set first and the label has
  // its text from the start.
  _countdown = countdown;
  _closeButton = close;
  UpdateOverlay();
}

void SimulatedAdNetwork::DestroyOverlay() {
  if (SceneNode* n = _overlay.Get()) _world.Destroy(n);
  _overlay.Reset();
  _countdown.Reset();
  _closeButton.Reset();
}

void SimulatedAdNetwork::UpdateOverlay() {
  SceneNode* countdown = _countdown.Get();
  if (!countdown || _showing == Showing::None) return;
  const double left = CountdownLeft();
  // Rounding up shows 3 for 2.7 seconds left and keeps 1 until the time is up; then the label goes
  // empty.
  if (auto* text = countdown->GetComponent<Text>())
    text->Content = left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "";
  (void)_closeButton;
}

}  // namespace crease
