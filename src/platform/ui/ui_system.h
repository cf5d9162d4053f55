#pragma once
/// The interface system of a world: its live canvases, the layout pass, and pointer
/// dispatch to controls.
///
/// Created on first use (`UiSystem::Of(world)`, which the first canvas does) as a world
/// service with a per-frame engine system. Each frame, after the per-frame calls, it lays
/// out every live canvas and then lets the event system route this frame's pointer input.
///
/// Dispatch, for the single pointer:
///   press    the topmost raycast target under the point (canvases by sort order, then
///            hierarchy order reversed) picks the control: the nearest Selectable at or
///            above the hit node. Non-interactable controls swallow the press. The pressed
///            control shows its pressed tint.
///   move     once the pointer has travelled `DragThreshold` canvas units from the press,
///            the nearest drag handler at or above the hit node (a pager, a slider) takes
///            the gesture and the pressed control is cancelled: swiping a pager over a
///            button does not click it.
///   release  a control clicks when the release is over the same control and it is still
///            interactable (phones click on release, so a press can be aborted by sliding
///            off). Pressing an input field focuses it; pressing anywhere else ends the edit.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/input/event_system.h"
#include "platform/math/math.h"

namespace crease {

class World;
class Canvas;
class Graphic;
class Selectable;
class InputField;

class UiSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// The world's interface system, created (and its frame step added) on first use.
  static UiSystem& Of(World& world);

  /// Canvas units the pointer must travel before a press becomes a drag.
  float DragThreshold = 16;

  /// Live root canvases in draw order (lowest sort order first).
  std::vector<Canvas*> Canvases() const;
  /// The same list, kept by the system (no copy): valid until canvases are added, removed,
  /// shown or hidden.
  const std::vector<Canvas*>& LiveCanvases() const;
  /// The topmost raycast target under a screen point over every live canvas, or null.
  Graphic* Raycast(Vec2 screenPoint) const;
  /// The control a press at the point would reach, or null.
  Selectable* ControlAt(Vec2 screenPoint) const;

  /// Lays out every live canvas (the frame step does this; tests and tools may too).
  void LayoutAll();
  /// The frame step: layout, then pointer dispatch.
  void Frame();

  InputField* Focused() const;
  /// Focuses a field (null: none); the field that loses focus ends its edit.
  void Focus(InputField* field);

  // --- called by canvases ----------------------------------------------------------------
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  void HandlePointer(Canvas* canvas, const PointerEvent& event);

 private:
  // Fills `out` with the live canvases in draw order.
  void SortedCanvases(std::vector<Canvas*>& out) const;

  World& _world;
  std::vector<Ref<Canvas>> _canvases;  // in the order they were enabled
  // LiveCanvases(), and what it was sorted from: while neither what is live nor the tree nor
  // a sort order changed, it stands.
  mutable std::vector<Canvas*> _live;
  mutable std::vector<int> _liveOrders;
  mutable uint64_t _liveActivity = ~0ull;
  mutable uint64_t _liveStructure = ~0ull;
  mutable bool _canvasesChanged = true;
  Ref<Selectable> _pressed;
  Ref<Selectable> _dragHandler;
  Ref<Selectable> _dragging;
  Ref<InputField> _focused;
};

}  // namespace crease
