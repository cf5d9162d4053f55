#pragma once
// The few animations the game's screens share: fading a graphic or a fade group, and the
// pop-in of a button (scale 0.8 to 1).
#include "platform/tween/tween.h"

namespace crease {

class Graphic;
class CanvasGroup;
class SceneNode;

struct UiTweens {
  UiTweens() = delete;
  /// Fades the graphic's alpha; the graphic is the tween's target.
  static TweenHandle FadeGraphic(TweenService& tweens, Graphic* graphic, float alpha, float duration);
  /// Fades the group's alpha; the group is the tween's target.
  static TweenHandle FadeGroup(TweenService& tweens, CanvasGroup* group, float alpha, float duration);
  /// Activates the node, sets its scale to 0.8 and scales it to 1 over 0.3 s with `ease`.
  static TweenHandle PopIn(TweenService& tweens, SceneNode* node, Ease ease);
};

}  // namespace crease
