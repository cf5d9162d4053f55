/*
 * Lets a Reflector visit one row's plate and order number.
 */
#include "puzzle/fold_plate_order_win_entity.h"

#include "puzzle/fold_plate_controller.h"

namespace crease {

void FoldPlateOrderWinEntity::Reflect(Reflector& r) {
  CREASE_FIELDS(r, FoldPlate, Order);
}

}  // namespace crease
