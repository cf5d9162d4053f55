#pragma once
// The shape of one level before it becomes a scene: a square base picture with flaps hinged
// on its edges. Each flap folds over the base onto its footprint; where footprints overlap,
// the flap folded later lies on top. The intended stacking decides which flap shows the
// picture in every cell, and from it follow the fold orders the puzzle accepts: exactly the
// orders that leave the same flap on top in every cell.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rng.h"

namespace crease::levelgen {

/// Half the side of the base square, in world units; the base spans [-kHalf, kHalf] in x and z.
constexpr double kHalf = 1.2;
/// The base is cut into kCells x kCells cells; every hinge end and every depth lies on a cell edge.
constexpr int kCells = 12;
constexpr double kCell = 2 * kHalf / kCells;

enum class Edge { Left, Right, Top, Bottom };

struct Flap {
  std::string name;  ///< node name in the scene: "A", "B", ...
  Edge edge = Edge::Left;
  int from = 0, to = 0;  ///< hinge span along the edge, in cells, [from, to)
  int depth = 0;         ///< how far the flap reaches over the base once folded, in cells
  std::vector<int> locking;  ///< indices of the flaps that must have begun to fold first
  int layer = 0;             ///< atlas slot of its back picture (1-based; 0 is the base)
};

/// How a tab turns: as a piece turning about its own copy of a line bound to the follower
/// (`AttachmentBehavior`), or as a plate-shaped piece that its carrier holds and its follower
/// folds along (`FoldPlateAttachmentBehavior`). Both tuck the same way.
enum class TabKind { None, FoldLine, Plate };

/// A tab: a strip hinged on the outer edge of a flap (its carrier) and carried by it. It
/// tucks back over its carrier's back when the flap it follows starts to fold while the
/// carrier lies folded; folded too early, the follower leaves it lying out beyond the carrier.
struct Tab {
  int carrier = -1;  ///< flap index, -1 when the level has no tab
  int follow = -1;   ///< flap whose fold tucks the tab
  int width = 0;     ///< cells beyond the carrier's outer edge
  TabKind kind = TabKind::None;
};

/// What `LevelPlan::top` holds in a cell the tucked tab shows.
constexpr int kTabOnTop = -2;

/// A footprint cell (column x from the left, row z from the bottom).
struct Cell {
  int x = 0, z = 0;
};

/// One accepted order: every numbered flap with its number (1 = folded first).
struct OrderRows {
  std::vector<std::pair<int, int>> rows;  ///< (flap index, number), ascending numbers
};

struct LevelPlan {
  std::string name;
  int tier = 0;
  std::vector<Flap> flaps;
  std::vector<int> intended;  ///< one accepted fold sequence (flap indices)
  std::vector<OrderRows> orders;
  std::vector<int> anytime;   ///< flaps whose place in the history does not matter
  Tab tab;
  /// Per cell (x + z * kCells): the flap on top in the finished picture, -1 for the base,
  /// kTabOnTop for the tucked tab.
  std::array<int, kCells * kCells> top{};
  int layers = 0;  ///< atlas slots used by flap backs
  uint64_t seed = 0;
  /// The picture's subject (level_subjects.h) and how rich its scene is (0..2); -1: the
  /// subject follows from the seed and the name alone (a level made on its own).
  int subject = -1;
  int richness = 0;
};

/// What a tier of the difficulty curve asks for.
struct TierRule {
  int minFlaps, maxFlaps;
  int maxDepth;        ///< cells
  int minOrders, maxOrders;
  bool sharedNumbers;  ///< some number is shared by two flaps
  bool allowAnytime;
  int locks;           ///< flaps that get locking flaps
  TabKind tab;         ///< the kind of tab riding on one flap, if any
};

/// The rule of a tier (0 = first levels).
const TierRule& RuleForTier(int tier);
int TierCount();

/// True when cell c lies in the folded footprint of the flap.
bool Covers(const Flap& f, Cell c);

/// Cells the tab covers: tucked over its carrier's outer strip, or lying out beyond it.
bool TabCovers(const LevelPlan& plan, bool tucked, Cell c);

/// Designs a level of the tier from the seed; retries draws until one meets the rule and
/// passes `CheckPlan`. False only if no draw succeeded (never for the shipped tiers).
bool DesignLevel(const std::string& name, int tier, uint64_t seed, LevelPlan& out);
/// The same, also redrawing (from the same stream) while `acceptable` refuses the design.
bool DesignLevel(const std::string& name, int tier, uint64_t seed, LevelPlan& out,
                 const std::function<bool(const LevelPlan&)>& acceptable);

/// The plan's plate layout as one text that is the same for every mirror image and quarter
/// turn of it: the footprints and hinge edges of its flaps, and which flap carries the tab.
/// Two levels with equal keys are the same puzzle seen from another side.
std::string LayoutKey(const LevelPlan& plan);

/// The fold-order check as the puzzle runs it, on flap indices: whether `history` (oldest
/// first) satisfies `order` with `anytime` exempt.
bool OrderAccepts(const OrderRows& order, const std::vector<int>& anytime, const std::vector<int>& history);

/// Exhaustive check over every tappable fold sequence (locks respected): a sequence is
/// accepted by some order exactly when it leaves the intended flap on top in every cell, the
/// intended sequence is tappable and accepted, and every flap shows in the picture.
/// Returns an empty text when the plan is sound, else what is wrong.
std::string CheckPlan(const LevelPlan& plan);

}  // namespace crease::levelgen
