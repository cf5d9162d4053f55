#pragma once
#include <vector>

#include "platform/scene/component.h"
#include "puzzle/fold_plate_order_win_entity.h"

namespace crease {

/// One accepted fold order of a puzzle, on the plate group's node (a puzzle may carry
/// several). Rows are listed in ascending order of `Order`, so that the last row carries the
/// highest number; numbers run from 1 without gaps.
class OrderWinFoldPlate : public Component {
  CREASE_COMPONENT(OrderWinFoldPlate)
 public:
  std::vector<FoldPlateOrderWinEntity> ListOrderWin;

  /// Number of rows whose `Order` equals `order` (0 if none).
  int GetNumPlateHasSameOrder(int order) const;
  /// A plate this order folds first: of the rows with the lowest number, the first whose
  /// plate still exists; null when there is none.
  FoldPlateController* FirstPlate() const;

  void Reflect(Reflector& r) override;
};

}  // namespace crease
