/*
 * Slides the banner's text in from the side while its image fades in, and slides it out again
 * before switching the node off. Both directions kill the running tweens on the same targets
 * first, so a quick show after a hide, or the reverse, leaves one animation in charge.
 */
#include "ui/theme_unlocked.h"

#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/ui_tweens.h"

namespace crease {

void ThemeUnlocked::Reflect(Reflector& r) { r("UnlockedText", UnlockedText); }

void ThemeUnlocked::Show() {
  Node()->SetActive(true);
  if (Image* image = Node()->GetComponent<Image>()) {
    // A hide still fading would switch the banner off right after this show.
    Tweens().Kill(image);
    image->Color = Color(1, 1, 1, 0);
    UiTweens::FadeGraphic(Tweens(), image, 1, 0.3f).SetEase(Ease::Flash);
  }
  if (SceneNode* text = UnlockedText ? UnlockedText->Node() : nullptr) {
    Tweens().Kill(text);
    Vec3 p = text->LocalPosition();
    // Starts at x 660 and slides to 0, keeping the height the layout gave it.
    text->SetLocalPosition(Vec3(660, p.y, 0));
    Tweens().LocalMove(text, Vec3(0, p.y, 0), 0.5f).SetEase(Ease::OutBack).SetTarget(text);
  }
}

void ThemeUnlocked::Hide() {
  if (SceneNode* text = UnlockedText ? UnlockedText->Node() : nullptr) {
    Tweens().Kill(text);
    Vec3 p = text->LocalPosition();
    Tweens().LocalMove(text, Vec3(660, p.y, 0), 0.5f).SetEase(Ease::InBack).SetTarget(text);
  }
  // The completion runs half a second later, so it holds a Ref and tests it before use.
  Ref<SceneNode> self(Node());
  auto deactivate = [self] {
    if (self) self->SetActive(false);
  };
  if (Image* image = Node()->GetComponent<Image>()) {
    Tweens().Kill(image);
    UiTweens::FadeGraphic(Tweens(), image, 1, 0.5f).SetEase(Ease::InBack).OnComplete(deactivate);
  } else {
    // Without an image there is no tween to wait for, so the node goes off at once.
    deactivate();
  }
}

}  // namespace crease
