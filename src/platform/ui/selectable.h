#pragma once
/// Selectable: the base of the controls a player presses (Button, Toggle, Slider,
/// InputField, ScrollSnap).
///
/// A control is interactable when `Interactable` is set, it is enabled, its node is active
/// in the hierarchy and no canvas group above has Interactable off. It tints its target
/// graphic (by default the graphic on its own node): NormalColor, PressedColor while a press
/// on it is held and the pointer is over it, DisabledColor when not interactable.
///
/// The interface system (ui_system.h) calls the pointer hooks: a press on a raycast target
/// goes to the nearest control at or above the hit graphic; a control that is not
/// interactable still takes the press (nothing behind it reacts) but does nothing.
#include "platform/scene/component.h"

namespace crease {

class Graphic;

class Selectable : public Component {
 public:
  bool Interactable = true;
  /// The graphic to tint; absent: the graphic on the own node, if any.
  Ref<Graphic> TargetGraphic;
  crease::Color NormalColor{1, 1, 1, 1};
  crease::Color PressedColor{0.78f, 0.78f, 0.78f, 1};
  crease::Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;

  // --- hooks for the interface system (screen points in pixels) --------------------------
  virtual void OnPointerDown(Vec2 screenPoint);
  /// The press ended; `over` tells whether the release was over this control.
  virtual void OnPointerUp(Vec2 screenPoint, bool over);
  /// The press was taken over by a drag (a pager above) and ends without a click.
  virtual void OnPointerCancel();
  /// The pointer moved while pressed; `over` as above.
  virtual void OnPointerMove(Vec2 screenPoint, bool over);
  /// Controls that follow the pointer (sliders, pagers) answer true; a drag that passes the
  /// system's threshold goes to the nearest such control and cancels the press.
  virtual bool HandlesDrag() const { return false; }
  /// Drag handlers only: true when a drag should start at once on press (a slider's knob).
  virtual bool DragsOnPress() const { return false; }
  virtual void OnBeginDrag(Vec2 /*pressPoint*/, Vec2 /*screenPoint*/) {}
  virtual void OnDrag(Vec2 /*screenPoint*/) {}
  virtual void OnEndDrag(Vec2 /*screenPoint*/) {}

  /// Resolves the target graphic.
  Graphic* GetTargetGraphic() const;

 protected:
  void ReflectSelectable(Reflector& r);
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void UpdateTint();

 private:
  // Whether a canvas group sits at or above the node, kept while the hierarchy stands: most
  // controls have none, and then need not walk their ancestors every frame.
  bool HasCanvasGroupAbove() const;

  bool _pressed = false;
  bool _over = false;
  mutable uint64_t _groupsCheckedAt = ~0ull;  // the world's structure version
  mutable bool _hasGroupAbove = true;
};

}  // namespace crease
