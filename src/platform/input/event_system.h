#pragma once
/// The user-interface event system: which interface element, if any, lies under a screen
/// point. The plate group asks it so that presses over the interface never reach the puzzle.
/// Interface layers (canvases) register a hit test; the event system also dispatches presses
/// to buttons and toggles through those layers.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/math.h"

namespace crease {

class EventSystem {
 public:
  /// A layer answers whether it has an element that catches a press at the screen point.
  using HitTest = std::function<bool(Vec2 screenPoint)>;
  uint64_t AddLayer(HitTest test);
  void RemoveLayer(uint64_t id);
  /// True when at least one interface element is under the point.
  bool IsPointerOverUI(Vec2 screenPoint) const;

 private:
  std::vector<std::pair<uint64_t, HitTest>> _layers;
  uint64_t _next = 0;
};

}  // namespace crease
