#pragma once
// What a loaded level is made of, read from the live puzzle rather than from its file (so
// templates and defaults count as the game sees them): its plates with their locks, its
// accepted orders, the footprints of its plates, and the fold sequences a player can tap.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace crease {
class FoldPlateController;
}

namespace crease::authoring {

class LevelRun;

struct OrderShape {
  /// (plate index, number) in the order the rows are listed.
  std::vector<std::pair<int, int>> rows;
};

struct LevelShape {
  std::vector<std::string> plates;          ///< node names
  std::vector<std::vector<int>> locking;    ///< per plate: indices of its locking plates
  std::vector<bool> blocked;                ///< `IsBlockByAttachment`
  std::vector<bool> tappable;               ///< has a tap target
  std::vector<int> anytime;                 ///< indices, ascending
  std::vector<OrderShape> orders;
  int pieces = 0;                           ///< riding pieces (tabs, attachments)
  int locks = 0;                            ///< locking references in all
};

LevelShape ReadShape(const LevelRun& run);

/// True when every locking plate of each plate comes before it in `sequence`.
bool RespectsLocks(const LevelShape& shape, const std::vector<int>& sequence);

/// Calls `visit` with every fold sequence of all plates that a player can tap (each plate's
/// locking plates folded before it), in lexicographic order of plate indices, until it
/// returns false. Plates that can never be folded make the set empty.
void ForEachTappableSequence(const LevelShape& shape, const std::function<bool(const std::vector<int>&)>& visit);

/// A triangle in the x-z plane of the world.
struct Triangle2 {
  Vec2 a, b, c;
};

/// The footprint of a plate's body once folded (its body turned the half-turn about the
/// hinge), in the world's x-z plane; or, with `folded` false, where it lies now.
std::vector<Triangle2> Footprint(const LevelRun& run, int plate, bool folded);
std::vector<Triangle2> Footprint(const FoldPlateController& plate, bool folded);

/// The outline of a footprint: the triangle edges no other triangle shares.
std::vector<std::pair<Vec2, Vec2>> Outline(const std::vector<Triangle2>& footprint);

/// Area in which two footprints overlap (world units squared).
float OverlapArea(const std::vector<Triangle2>& a, const std::vector<Triangle2>& b);
/// Area in which two footprints overlap outside every footprint of `covers` (sampled on a
/// grid of `step` world units).
float UncoveredOverlapArea(const std::vector<Triangle2>& a, const std::vector<Triangle2>& b,
                           const std::vector<const std::vector<Triangle2>*>& covers, float step = 0.02f);

/// A text that two levels share exactly when their plates cover the same places, lock one
/// another the same way and are accepted in the same orders, up to mirroring and turning the
/// puzzle by quarter turns. Footprints are compared on a grid of `grid` world units.
std::string LayoutKey(const LevelRun& run, const LevelShape& shape, float grid = 0.05f);

}  // namespace crease::authoring
