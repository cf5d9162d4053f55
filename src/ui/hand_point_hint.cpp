/*
 * Animates the node's first child, so the bobbing leaves the node's own position alone; without a
 * child, Show only activates the node.
 */
#include "ui/hand_point_hint.h"

#include "platform/tween/tween.h"

namespace crease {

void HandPointHint::OnCreate() {
  BaseController::OnCreate();
  _transform = Node();
  if (Node()->ChildCount() > 0) _transformHand = Node()->Child(0);
}

void HandPointHint::Show() {
  Node()->SetActive(true);
  SceneNode* hand = _transformHand.Get();
  if (!hand) return;
  // Stopping the endless tween and returning to zero keeps repeated calls from stacking or
  // drifting.
  Tweens().Kill(hand);
  hand->SetLocalPosition(Vec3(0));
  Tweens().PunchPosition(hand, Vec3(0, -30, 0), 1, 2, 0.5f).SetLoops(-1).SetTarget(hand);
}

void HandPointHint::Hide() { Node()->SetActive(false); }

}  // namespace crease
