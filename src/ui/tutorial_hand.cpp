/*
 * Builds a closed route from the given points and moves the hand along it in an endless loop.
 */
#include "ui/tutorial_hand.h"

#include "platform/tween/tween.h"

namespace crease {

void TutorialHand::Reflect(Reflector& r) { r("Hand", Hand); }

void TutorialHand::ShowTutorial(const std::vector<Vec2>& points) {
  Node()->SetActive(true);
  SceneNode* hand = Hand.Get();
  if (!hand || points.empty()) return;
  // The old loop never ends by itself, so a second call must stop it before starting another.
  Tweens().Kill(hand);
  const Vec2 last = points.back();
  hand->SetPosition(Vec3(last.x, last.y, 0));
  std::vector<Vec3> route;
  route.reserve(points.size() + 1);
  for (auto it = points.rbegin(); it != points.rend(); ++it) route.emplace_back(it->x, it->y, 0);
  // Returning to the start closes the loop without a jump: points A, B, C give the route C, B, A,
  // C.
  route.emplace_back(last.x, last.y, 0);
  Tweens().Path(hand, std::move(route), 3, 10).SetEase(Ease::Linear).SetLoops(-1).SetTarget(hand);
}

void TutorialHand::Hide() { Node()->SetActive(false); }

}  // namespace crease
