#pragma once
// A puzzle in a world of its own, driven frame by frame through the real input path.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/resources/resources.h"
#include "platform/scene/world.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"

namespace crease {

class FoldLineBehaviour;

/// Signal emissions of watched plates and groups, stamped with the frame they came in.
struct SignalRecord {
  struct Entry {
    uint64_t frame;
    std::string what;  ///< "A.OnFolding", "Puzzle.OnCallbackWin(false)"
  };
  std::vector<Entry> entries;
  /// Frame of the n-th emission of `what`, or 0 when there was none.
  uint64_t FrameOf(std::string_view what, size_t n = 0) const;
  size_t Count(std::string_view what) const;
  /// The labels in order, optionally only those containing `filter`.
  std::vector<std::string> Sequence(std::string_view filter = "") const;
};

/// A plate built in code: a node under the group with a body (mesh, box collider, tap
/// trigger) lying on the local -x side of the hinge and a fold line on the hinge.
struct PlateSetup {
  std::string name;
  Vec3 position{0};
  float yaw = 0;
  std::vector<std::string> locking;
  bool foldLine = true;
  Vec3 scale{1};
  /// When set, the plate goes under a plain node of this name below the group.
  std::string parent;
};

class FoldPuzzle {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  FoldPuzzle();

  /// Loads content/Scenes/<name>.json as a scene file; false on a failed load.
  bool Load(const std::string& sceneName);
  /// Builds a camera and a group "Puzzle" with these plates in one load (first frames follow
  /// in the first tick, so fields may still be changed after this returns).
  /// `orders` become OrderWinFoldPlate components of the group, rows as (plate, order).
  using OrderRows = std::vector<std::pair<std::string, int>>;
  void Build(const std::vector<PlateSetup>& plates, Vec3 groupScale = Vec3(1), const std::vector<OrderRows>& orders = {});

  FoldPlateGroupController* Group() const;
  /// The plate on node "Puzzle/<name>".
  FoldPlateController* Plate(std::string_view name) const;
  FoldLineBehaviour* Line(std::string_view plate) const;
  SceneNode* Body(std::string_view plate) const;

  void Tick() { world.Tick(kDt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  uint64_t Frame() const { return world.FrameCount(); }

  /// Screen point of the centre of the first collider in the plate's subtree.
  Vec2 ScreenPointOf(std::string_view plate) const;
  /// Presses and releases at the plate's trigger, then runs the frame that reads the press.
  void Tap(std::string_view plate);
  void TapAt(Vec2 screenPoint);

  /// Records the signals of every plate of the group and of the group itself.
  void WatchAll();

  World world;
  std::unique_ptr<Resources> resources;
  SignalRecord record;
};

}  // namespace crease
