/*
 * Maps a fold state to a fixed name; a value outside the four enumerators comes back as "Unknown".
 */
#include "puzzle/fold_plate_state.h"

namespace crease {

const char* ToString(FoldPlateState state) {
  switch (state) {
    case FoldPlateState::Unfolded: return "Unfolded";
    case FoldPlateState::Unfolding: return "Unfolding";
    case FoldPlateState::Folding: return "Folding";
    case FoldPlateState::Folded: return "Folded";
  }
  return "Unknown";
}

}  // namespace crease
