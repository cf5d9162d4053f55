/*
 * Picks one promoted video by weight, prepares it ahead of time and plays it in a panel whose
 * click opens the promoted app. InitAds must come first, and early enough for the player to finish
 * preparing, because Show gives up rather than waits. The chosen product is kept in
 * _productVideoAd, from which the show and click callbacks take their bundle id.
 */
#include "services/cross_video_ad_controller.h"

#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/video_player.h"

namespace crease {

void CrossVideoAdController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, MainObj, VideoAdPlayer, VideoTexture, BtnPlay, IsLoop, ListProductVideoAds);
}

void CrossVideoAdController::OnCreate() {
  CrossAdController::OnCreate();
  if (SceneNode* main = MainObj.Get()) _buttonPanel = main->GetComponent<Button>();
  if (Button* play = BtnPlay.Get()) _textBtnPlay = play->Node()->GetComponentInChildren<Text>(true);
  // Listeners added before creation are lost here, so subscribe afterwards.
  ClickActionCallback.RemoveAllListeners();
  ShowActionCallback.RemoveAllListeners();
}

void CrossVideoAdController::OnFirstFrame() {
  CrossAdController::OnFirstFrame();
  // The whole panel and the play button share one action, so a tap on either opens the app.
  if (Button* panel = _buttonPanel.Get()) panel->OnClick.AddListener([this] { OnClickAction(); }, this);
  if (Button* play = BtnPlay.Get()) play->OnClick.AddListener([this] { OnClickAction(); }, this);
}

void CrossVideoAdController::OnClickAction() {
  if (!_productVideoAd) return;
  // A copy, so the id reported below stays the same even if a new ad is chosen meanwhile.
  const std::string id = _productVideoAd->BundleId;
  OpenOtherApp(id);
  ClickActionCallback.Invoke(id);
}

// Weights build a running sum, and the first enabled product whose sum exceeds the roll wins. With
// enabled weights 30 and 70, a roll of 29 picks the first and 30 the second. A disabled product
// still adds its weight, so its share passes to the next enabled one.
std::optional<ProductVideoAd> CrossVideoAdController::LoadAd() {
  if (ListProductVideoAds.empty()) return std::nullopt;
  if (ListProductVideoAds.size() == 1) return ListProductVideoAds.front();
  const int r = GetWorld().Rand().RangeInclusive(0, 100);
  Log::Info("Rand Val: " + std::to_string(r));
  int sum = 0;
  for (size_t i = 0; i < ListProductVideoAds.size(); ++i) {
    const ProductVideoAd& product = ListProductVideoAds[i];
    // A filled ListProductRate replaces the products' own rates altogether; a product beyond its
    // end weighs 0.
    int weight = 0;
    if (ListProductRate.empty())
      weight = product.Rate;
    else if (i < ListProductRate.size())
      weight = ListProductRate[i];
    sum += weight;
    Log::Info("Check Rate: " + std::to_string(sum) + " " + std::to_string(weight));
    if (product.Enable && r < sum) return product;
  }
  return ListProductVideoAds.front();
}

void CrossVideoAdController::InitAds() {
  VideoPlayer* player = VideoAdPlayer.Get();
  if (!player) return;
  // With a single product there is nothing to choose again, so a clip that is already prepared is
  // kept. With several, each call rolls anew and prepares again.
  if (ListProductVideoAds.size() == 1 && !player->Clip.empty() && player->IsPrepared()) return;
  player->ClearClip();
  if (auto product = LoadAd()) {
    _productVideoAd = product;
    player->SetClip(product->VideoClip);
    Log::Info("Set New Clip: " + player->ClipName());
  }
  player->SetDirectAudioMute(0, true);
  // The player must not start by itself when its node is enabled; Show starts it after rewinding.
  player->PlayOnEnable = false;
  player->IsLooping = IsLoop;
  player->Prepare();
}

void CrossVideoAdController::Show() {
  VideoPlayer* player = VideoAdPlayer.Get();
  const bool prepared = player && player->IsPrepared();
  Log::Info(std::string("Show Video Ad ") + (prepared ? "True" : "False"));
  if (!prepared) {
    Log::Info("Video Player Not Load");
    return;
  }
  Log::Info("Video Player Is Loaded");
  SceneNode* main = MainObj.Get();
  if (main) main->SetActive(true);
  if (Image* texture = VideoTexture.Get()) texture->Node()->SetActive(true);
  if (main)
    GetWorld().Tweens().PunchScale(main, {0.1f, 0.1f, 1}, 0.3f, 5, 1).SetEase(Ease::OutBounce);
  // Rewinds first, since the same prepared clip may have been played before.
  player->SetTime(0);
  player->Play();
  if (_productVideoAd) ShowActionCallback.Invoke(_productVideoAd->BundleId);
}

void CrossVideoAdController::Hide() {
  SceneNode* main = MainObj.Get();
  if (main) {
    // Stops the punch animation begun in Show before the panel is switched off, so it does not
    // keep running on a hidden panel.
    GetWorld().Tweens().Kill(main);
    main->SetActive(false);
  }
  if (Image* texture = VideoTexture.Get()) texture->Node()->SetActive(false);
}

}  // namespace crease
