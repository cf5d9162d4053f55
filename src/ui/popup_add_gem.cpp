/*
 * Trades a watched ad for ConfigGame::GemByWatchAd gems: the button requests the ad, and its
 * reward callback runs HandleRewardAddGem, which starts the coin flight, closes the popup and logs
 * both events.
 */
#include "ui/popup_add_gem.h"

#include "data/config_game.h"
#include "data/application_root.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/ui_game_controller.h"
#include "ui/ui_links.h"

namespace crease {

void PopupAddGem::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  CREASE_FIELDS(r, DescText, GemText, BtnWatchAd);
}

void PopupAddGem::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  if (Button* watch = BtnWatchAd.Get())
    watch->OnClick.AddListener(
        [this] {
          UiLinks::SetAdVideoPositionName(GetWorld(), "AddGem");
          // The callback may come long after the press, so it holds a Ref and does nothing once
          // the popup is gone.
          Ref<PopupAddGem> self(this);
          UiLinks::ShowRewardAds(GetWorld(), [self] {
            if (self) self->HandleRewardAddGem();
          });
        },
        this);
}

void PopupAddGem::Show() {
  PopupBase::Show();
  if (Text* gem = GemText.Get()) gem->Content = "+" + std::to_string(ConfigGame::GemByWatchAd);
}

void PopupAddGem::HandleRewardAddGem() {
  if (ApplicationRoot* root = GetMainController())
    if (UIGameController* hud = root->UIGame.Get()) {
      // Without a reward box the coins start from the origin; without a HUD the flight is skipped.
      SceneNode* box = hud->BoxGemWin.Get();
      hud->EffCoinFlying(ConfigGame::GemByWatchAd, box ? box->Position() : Vec3(0), false);
    }
  Hide();
  UiLinks::LogWatchVideoAd(GetWorld(), "Gem", "AddGem");
  UiLinks::LogEconomyEarn(GetWorld(), "AddGem", "Gem", ConfigGame::GemByWatchAd);
}

}  // namespace crease
