#include "puzzle/order_win_fold_plate.h"

#include "platform/scene/component_registry.h"
#include "puzzle/fold_plate_controller.h"

namespace crease {

int OrderWinFoldPlate::GetNumPlateHasSameOrder(int order) const {
  int n = 0;
  for (const auto& row : ListOrderWin)
    if (row.Order == order) ++n;
  return n;
}

void OrderWinFoldPlate::Reflect(Reflector& r) { r("ListOrderWin", ListOrderWin); }

CREASE_REGISTER_COMPONENT(OrderWinFoldPlate)

}  // namespace crease
