#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "platform/scene/reflect.h"

namespace crease {

class FoldPlateController;

/// One row of an accepted fold order: a plate and its place in the order, counted from 1.
/// Rows with equal numbers form a group whose plates may be folded in any order among
/// themselves.
struct FoldPlateOrderWinEntity {
  Ref<FoldPlateController> FoldPlate;
  int32_t Order = 0;

  void Reflect(Reflector& r);
};

}  // namespace crease
