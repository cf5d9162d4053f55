/*
 * Ties a popup's visibility to its node's active flag and binds the close button once, on the
 * first frame. Overrides of OnFirstFrame call this one first to keep that button working.
 */
#include "ui/popup_base.h"

#include "platform/tween/tween.h"
#include "platform/ui/button.h"

namespace crease {

void PopupBase::Reflect(Reflector& r) {
  CREASE_FIELDS(r, BtnClose, MainObj);
}

void PopupBase::OnCreate() {
  BaseController::OnCreate();
  _transform = Node();
  // Listeners added before creation are dropped here, so derived popups add theirs on the first
  // frame.
  CloseCallback.RemoveAllListeners();
}

void PopupBase::OnFirstFrame() {
  BaseController::OnFirstFrame();
  if (Button* close = BtnClose.Get())
    close->OnClick.AddListener(
        [this] {
          // Listeners run while the popup is still active.
          CloseCallback.Invoke();
          Hide();
        },
        this);
}

void PopupBase::Show() {
  Node()->SetActive(true);
  if (SceneNode* panel = MainObj.Get()) {
    // A show while the last punch still runs starts from the rest scale, not mid-swing.
    Tweens().Kill(panel);
    panel->SetLocalScale(Vec3(1));
    Tweens().PunchScale(panel, Vec3(0.1f, 0.1f, 1), 0.3f, 5, 1).SetEase(Ease::OutBounce).SetTarget(panel);
  }
}

void PopupBase::Hide() { Node()->SetActive(false); }

}  // namespace crease
