/*
 * Runs the claim in two stages told apart by _isWatchAdCompleted. Show clears the flag and resets
 * the label, so it must run before each new level end. The first click requests the ad, whose
 * reward callback raises the flag, restyles the button and logs the earning; the following click
 * passes the gems to the HUD, which moves to the next level.
 */
#include "ui/button_claim_more.h"

#include "data/config_game.h"
#include "data/saturating.h"
#include "data/application_root.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/ui_game_controller.h"
#include "ui/ui_links.h"
#include "ui/ui_tweens.h"

namespace crease {

int ButtonClaimMore::MultipliedGems() {
  return Saturating::Multiply(ConfigGame::GemWinLevel, ConfigGame::MultipleGetGemAfterWatchVideoAd);
}

void ButtonClaimMore::Reflect(Reflector& r) {
  CREASE_FIELDS(r, ClaimText, IconAd);
}

void ButtonClaimMore::OnFirstFrame() {
  BaseController::OnFirstFrame();
  if (Button* button = Node()->GetComponent<Button>()) button->OnClick.AddListener([this] { HandleClick(); }, this);
}

void ButtonClaimMore::Show() {
  if (Image* ad = IconAd.Get()) ad->Node()->SetActive(true);
  _isWatchAdCompleted = false;
  Node()->SetActive(true);
  if (Text* text = ClaimText.Get()) {
    text->Content = "CLAIM X" + std::to_string(ConfigGame::MultipleGetGemAfterWatchVideoAd);
    SceneNode* n = text->Node();
    // A slide left over from an earlier reward would otherwise keep moving the label away from the
    // position set next.
    Tweens().Kill(n);
    // The label sits at x 50 while the ad icon is visible and slides to 0 once the reward hides
    // the icon.
    n->SetLocalPosition(Vec3(50, n->LocalPosition().y, 0));
  }
  UiTweens::PopIn(Tweens(), Node(), Ease::OutBounce);
}

void ButtonClaimMore::Hide() { Node()->SetActive(false); }

void ButtonClaimMore::HandleClick() {
  if (_isWatchAdCompleted)
    Claim();
  else
    WatchAd();
}

void ButtonClaimMore::WatchAd() {
  UiLinks::SetAdVideoPositionName(GetWorld(), "ClaimMore");
  // The ad may finish after this button is gone, so the callback holds a Ref and tests it.
  Ref<ButtonClaimMore> self(this);
  UiLinks::ShowRewardAds(GetWorld(), [self] {
    if (self) self->HandleRewardClaimMore();
  });
}

void ButtonClaimMore::HandleRewardClaimMore() {
  _isWatchAdCompleted = true;
  if (Image* ad = IconAd.Get()) ad->Node()->SetActive(false);
  if (Text* text = ClaimText.Get()) {
    SceneNode* n = text->Node();
    Tweens().Kill(n);
    Tweens().LocalMove(n, Vec3(0, n->LocalPosition().y, n->LocalPosition().z), 0.5f).SetTarget(n);
    text->Content = "CLAIM";
  }
  if (ApplicationRoot* root = GetMainController())
    if (UIGameController* hud = root->UIGame.Get()) {
      hud->SetNoNeedShowNoThank();
      // The box, the log entry and the later claim all use MultipliedGems, so they agree as long
      // as the config stays the same.
      if (Text* box = hud->BoxGemWinText.Get()) box->Content = "+" + std::to_string(MultipliedGems());
    }
  UiLinks::LogWatchVideoAd(GetWorld(), "Gem", "ClaimMore");
  UiLinks::LogEconomyEarn(GetWorld(), "ClaimMore", "Gem", MultipliedGems());
}

void ButtonClaimMore::Claim() {
  const int gems = _isWatchAdCompleted ? MultipliedGems() : ConfigGame::GemWinLevel;
  if (ApplicationRoot* root = GetMainController())
    if (UIGameController* hud = root->UIGame.Get()) hud->GotoNextLevel(gems);
}

}  // namespace crease
