#include "ui/tap_hint_pointer.h"

#include <cmath>

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {

namespace {
constexpr float kTapPeriod = 1.1f;  // seconds
constexpr float kLift = 14;         // canvas units the hand rises between taps
constexpr Vec2 kFingertip{70.0f / 160.0f, 9.0f / 160.0f};  // of the hand picture, from its top left
}  // namespace

void TapHintPointer::Reflect(Reflector& r) {
  r("Hand", Hand);
  r("Ring", Ring);
}

FoldPlateController* TapHintPointer::Pointed() const {
  auto* group = GetWorld().FindComponent<FoldPlateGroupController>();
  if (!group || group->OrderForWins.empty()) return nullptr;
  const OrderWinFoldPlate* first = group->OrderForWins.front().Get();
  FoldPlateController* plate = first ? first->FirstPlate() : nullptr;
  return plate && plate->IsCanFoldByLocking() ? plate : nullptr;
}

bool TapHintPointer::PointedScreenPoint(Vec2& out) const {
  FoldPlateController* plate = Pointed();
  Camera* camera = plate ? Camera::Main(GetWorld()) : nullptr;
  if (!camera) return false;
  // The middle of the plate as the player taps it: its body's tap target.
  for (auto& trigger : plate->ClickTriggers)
    if (PointerDownRaycastTrigger* t = trigger.Get())
      if (Collider* collider = t->Node()->GetComponent<Collider>()) {
        const Vec3 p = camera->WorldToScreenPoint(collider->WorldCenter());
        out = Vec2(p.x, p.y);
        return p.z > 0;
      }
  return false;
}

void TapHintPointer::OnFrame() {
  Vec2 target;
  if (!PointedScreenPoint(target)) return;
  SceneNode* hand = Hand.Get();
  SceneNode* ring = Ring.Get();
  RectTransform* handRect = hand ? RectTransform::Of(hand) : nullptr;
  const float scale = handRect ? handRect->ScreenRect().Width() / std::max(1.0f, handRect->Size().x) : 1.0f;
  // 0 while the finger is down on the plate, 1 at the top of its lift.
  const float phase = 0.5f - 0.5f * std::cos(2 * 3.14159265f * static_cast<float>(GetWorld().Time()) / kTapPeriod);
  if (ring) {
    ring->SetPosition(Vec3(target, ring->Position().z));
    const float swell = 1.0f + 0.15f * (1 - phase);
    ring->SetLocalScale(Vec3(swell, swell, 1));
  }
  if (hand && handRect) {
    const UiRect r = handRect->ScreenRect();
    const Vec2 pivot(hand->Position().x, hand->Position().y);
    // Where the fingertip is relative to the pivot now, on screen.
    const Vec2 tip(r.min.x + kFingertip.x * r.Width(), r.max.y - kFingertip.y * r.Height());
    const Vec2 lifted = target + Vec2(0, -kLift * scale * phase);
    const Vec2 moved = pivot + (lifted - tip);
    hand->SetPosition(Vec3(moved, hand->Position().z));
  }
}

}  // namespace crease
