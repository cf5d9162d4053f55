/*
 * Slides a HUD button between two x positions, and on a click opens the theme shop and slides the
 * button out. Both directions refresh the mark first, so it follows the saved flag as of each
 * slide.
 */
#include "ui/button_theme.h"

#include "data/data_manager.h"
#include "data/application_root.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "ui/popup_controller.h"
#include "ui/popup_theme.h"

namespace crease {

void ButtonTheme::Reflect(Reflector& r) { r("IconNotify", IconNotify); }

void ButtonTheme::OnFirstFrame() {
  BaseController::OnFirstFrame();
  if (Button* button = Node()->GetComponent<Button>())
    button->OnClick.AddListener(
        [this] {
          if (ApplicationRoot* root = GetMainController())
            if (PopupController* popups = root->Popup.Get())
              if (PopupTheme* shop = popups->PopupTheme.Get()) shop->Show();
          // Runs even when the shop was not reached through the chain above.
          Hide();
        },
        this);
}

void ButtonTheme::Show() {
  UpdateNotify();
  SlideTo(ShownX);
}

void ButtonTheme::Hide() {
  UpdateNotify();
  SlideTo(HiddenX);
}

void ButtonTheme::SlideTo(float x) {
  SceneNode* node = Node();
  // Ends a slide still under way, so a quick reversal starts from the current position instead of
  // competing with the old tween.
  Tweens().Kill(node);
  Vec3 p = node->LocalPosition();
  Tweens().LocalMove(node, Vec3(x, p.y, p.z), 0.5f).SetEase(Ease::Linear).SetTarget(node);
}

void ButtonTheme::UpdateNotify() {
  if (SceneNode* mark = IconNotify.Get()) mark->SetActive(DataManager::Instance().SaveGameData.NotifyNewThemeUnlocked);
}

}  // namespace crease
