#include "puzzle/fold_plate_order_win_entity.h"

#include "puzzle/fold_plate_controller.h"

namespace crease {

void FoldPlateOrderWinEntity::Reflect(Reflector& r) {
  r("FoldPlate", FoldPlate);
  r("Order", Order);
}

}  // namespace crease
