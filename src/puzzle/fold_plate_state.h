#pragma once
#include <cstdint>

namespace crease {

/// Where a plate is in its fold cycle.
enum class FoldPlateState : int32_t {
  Unfolded = 0,   ///< flat in its starting place: body at Euler (0, 0, 0), height 0
  Unfolding = 1,  ///< the half-turn back is running
  Folding = 2,    ///< the half-turn over is running
  Folded = 3,     ///< turned over: body at Euler (0, 0, -180)
};

/// "Unfolded", "Unfolding", "Folding" or "Folded".
const char* ToString(FoldPlateState state);

}  // namespace crease
