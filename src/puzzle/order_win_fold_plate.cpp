/*
 * Answers questions about one accepted fold order by scanning its rows, without relying on their
 * being sorted.
 */
#include "puzzle/order_win_fold_plate.h"

#include "puzzle/fold_plate_controller.h"

namespace crease {

int OrderWinFoldPlate::GetNumPlateHasSameOrder(int order) const {
  int n = 0;
  for (const auto& row : ListOrderWin)
    if (row.Order == order) ++n;
  return n;
}

FoldPlateController* OrderWinFoldPlate::FirstPlate() const {
  FoldPlateController* first = nullptr;
  int lowest = 0;
  for (const FoldPlateOrderWinEntity& row : ListOrderWin) {
    FoldPlateController* plate = row.FoldPlate.Get();
    // The strict comparison keeps the earlier row on a tie: orders 2, 1, 1 give the second row.
    if (plate && (!first || row.Order < lowest)) {
      first = plate;
      lowest = row.Order;
    }
  }
  return first;
}

void OrderWinFoldPlate::Reflect(Reflector& r) { r("ListOrderWin", ListOrderWin); }

}  // namespace crease
