/*
 * Lets code raise the tap signal directly, without a ray.
 */
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {

void PointerDownRaycastTrigger::RaycastHitMe() { OnPointerDownRaycastHit.Invoke(); }

}  // namespace crease
