/*
 * Builds UI animations on the tween service, two alpha fades and a scale pop, and returns each
 * handle with the animated object as its target.
 */
#include "ui/ui_tweens.h"

#include "platform/scene/scene_node.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace crease {

TweenHandle UiTweens::FadeGraphic(TweenService& tweens, Graphic* graphic, float alpha, float duration) {
  // Both lambdas test the Ref at every step, so once it is empty the getter reads 0 and the setter
  // does nothing.
  Ref<Graphic> ref(graphic);
  return tweens
      .To([ref] { return ref ? ref->Color.a : 0.0f; },
          [ref](float a) {
            if (ref) ref->Color.a = a;
          },
          alpha, duration)
      .SetTarget(graphic);
}

TweenHandle UiTweens::FadeGroup(TweenService& tweens, CanvasGroup* group, float alpha, float duration) {
  Ref<CanvasGroup> ref(group);
  return tweens
      .To([ref] { return ref ? ref->Alpha : 0.0f; },
          [ref](float a) {
            if (ref) ref->Alpha = a;
          },
          alpha, duration)
      .SetTarget(group);
}

TweenHandle UiTweens::PopIn(TweenService& tweens, SceneNode* node, Ease ease) {
  node->SetActive(true);
  // Killing first stops a running pop from overwriting the 0.8 start.
  tweens.Kill(node);
  node->SetLocalScale(Vec3(0.8f));
  return tweens.Scale(node, Vec3(1), 0.3f).SetEase(ease).SetTarget(node);
}

}  // namespace crease
