#pragma once
#include "platform/scene/component.h"
#include "platform/signal/signal.h"

namespace crease {

/// Marks a node as a tap target of a puzzle. The node carries a box or mesh collider; the
/// plate that owns the trigger switches that collider on and off to make it answer or not,
/// and the plate group raises the signal when a press's ray hits the collider.
class PointerDownRaycastTrigger : public Component {
  CREASE_COMPONENT(PointerDownRaycastTrigger)
 public:
  Signal<> OnPointerDownRaycastHit;

  /// Raises `OnPointerDownRaycastHit` (for bindings that tap the target on purpose).
  void RaycastHitMe();
};

}  // namespace crease
