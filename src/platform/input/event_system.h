#pragma once
/// The user-interface event system: which interface element, if any, lies under a screen
/// point, and who gets the pointer. The plate group asks it so that presses over the
/// interface never reach the puzzle.
///
/// Interface layers (one per active canvas) register a hit test and, optionally, a pointer
/// handler and a sort order. A press goes to the topmost layer whose hit test answers true
/// (highest order first; equal orders: the layer added last is on top); that layer then
/// receives every move and the release of the same press, even outside its elements, so a
/// drag that leaves a pager still ends on it. Screen points are pixels, origin bottom left.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/math.h"

namespace crease {

class Input;

/// One pointer event routed to a layer.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  Vec2 point{0};       ///< where the pointer is now (pixels)
  Vec2 pressPoint{0};  ///< where the press began (pixels)
};

class EventSystem {
 public:
  /// A layer answers whether it has an element that catches a press at the screen point.
  using HitTest = std::function<bool(Vec2 screenPoint)>;
  /// Receives the pointer events of presses the layer took.
  using PointerHandler = std::function<void(const PointerEvent&)>;
  /// The layer's sort order, read at each press (canvases can change theirs at any time).
  using Order = std::function<int()>;

  /// A hit-test-only layer at order 0.
  uint64_t AddLayer(HitTest test);
  uint64_t AddLayer(HitTest test, PointerHandler handler, Order order);
  /// Removing the layer that holds the current press drops the press silently.
  void RemoveLayer(uint64_t id);

  /// True when at least one interface element is under the point.
  bool IsPointerOverUI(Vec2 screenPoint) const;

  /// Routes this frame's pointer state: a press (down) to the topmost layer that is hit,
  /// then a move when the held pointer moved, then the release (up) to the layer holding
  /// the press. A tap that went down and up within one frame arrives as down then up.
  /// Called once per frame by the interface system, after the per-frame calls.
  void DispatchPointer(const Input& input);
  /// Feeds one event by hand (tests, tools); same routing as above.
  void Feed(PointerEvent::Kind kind, Vec2 screenPoint);

 private:
  struct Layer {
    uint64_t id;
    HitTest test;
    PointerHandler handler;
    Order order;
  };
  std::vector<Layer> _layers;
  uint64_t _next = 0;
  uint64_t _captured = 0;  // layer id holding the press, 0 when none
  Vec2 _pressPoint{0};
  Vec2 _lastPoint{0};
};

}  // namespace crease
