/*
 * Slides the two texts of a banner in from opposite sides and out again, both through SlideX,
 * while the image on the banner's own node is tweened behind them. Show and Hide may interrupt
 * each other: each kills the running tween of a text or image before starting its own.
 */
#include "ui/level_complete.h"

#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/ui_tweens.h"

namespace crease {

namespace {
constexpr float kOffX = 660;

// With setStart the text first jumps to `from`; without it `from` is ignored and the slide begins
// where the text stands, so a Hide arriving at x = -200 moves on from -200 to -660. The y is kept.
void SlideX(TweenService& tweens, Text* text, float from, float to, float duration, Ease ease, bool setStart) {
  if (!text) return;
  SceneNode* n = text->Node();
  tweens.Kill(n);
  Vec3 p = n->LocalPosition();
  if (setStart) n->SetLocalPosition(Vec3(from, p.y, 0));
  tweens.LocalMove(n, Vec3(to, p.y, setStart ? 0 : p.z), duration).SetEase(ease).SetTarget(n);
}
}  // namespace

void LevelComplete::Reflect(Reflector& r) {
  CREASE_FIELDS(r, LevelNameText, CompleteText);
}

void LevelComplete::Show(int levelId) {
  Node()->SetActive(true);
  if (Text* name = LevelNameText.Get()) name->Content = "LEVEL " + std::to_string(levelId);
  if (Image* backdrop = Node()->GetComponent<Image>()) {
    Tweens().Kill(backdrop);
    backdrop->Color = Color(1, 1, 1, 0);
    UiTweens::FadeGraphic(Tweens(), backdrop, 1, 0.3f).SetEase(Ease::Flash);
  }
  SlideX(Tweens(), LevelNameText.Get(), -kOffX, 0, 0.5f, Ease::OutBack, true);
  SlideX(Tweens(), CompleteText.Get(), kOffX, 0, 0.5f, Ease::OutBack, true);
}

void LevelComplete::Hide() {
  SlideX(Tweens(), LevelNameText.Get(), 0, -kOffX, 0.5f, Ease::InBack, false);
  SlideX(Tweens(), CompleteText.Get(), 0, kOffX, 0.5f, Ease::InBack, false);
  Ref<SceneNode> self(Node());
  // Runs when the backdrop's tween ends, by when the node may be gone, hence the checked Ref.
  auto deactivate = [self] {
    if (self) self->SetActive(false);
  };
  if (Image* backdrop = Node()->GetComponent<Image>()) {
    Tweens().Kill(backdrop);
    UiTweens::FadeGraphic(Tweens(), backdrop, 1, 0.5f).SetEase(Ease::InBack).OnComplete(deactivate);
  } else {
    deactivate();
  }
}

}  // namespace crease
