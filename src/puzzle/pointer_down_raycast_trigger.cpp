#include "puzzle/pointer_down_raycast_trigger.h"

#include "platform/scene/component_registry.h"

namespace crease {

void PointerDownRaycastTrigger::RaycastHitMe() { OnPointerDownRaycastHit.Invoke(); }

CREASE_REGISTER_COMPONENT(PointerDownRaycastTrigger)

}  // namespace crease
