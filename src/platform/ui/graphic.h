#pragma once
/// Graphic: the base of everything an interface draws (images, texts, particles).
///
/// The colour the renderer uses is `EffectiveColor()`: `Color` times the tint a control
/// sets (a pressed button), with the alpha multiplied by every canvas group above. A
/// graphic is drawn while it is enabled and its node is active in the hierarchy; a mask
/// above it (RectMask) clips it to the mask's screen rectangle.
///
/// Raycast targets are what presses hit: an enabled graphic of an active node with
/// `RaycastTarget` set, inside its rectangle grown by `TouchPadding`, inside every mask above,
/// and with no canvas group above that stops blocking raycasts. Its transparency does not
/// matter, so an invisible full-screen image is a valid press blocker.
#include <optional>

#include "platform/scene/component.h"
#include "platform/ui/ui_rect.h"

namespace crease {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  crease::Color Color{1, 1, 1, 1};
  bool RaycastTarget = true;
  /// Local units (canvas units when unscaled) a press may land outside the rectangle and
  /// still hit it: left, bottom, right, top. A small icon keeps a thumb-sized touch area;
  /// the drawing is unchanged. Negative values shrink the touch area.
  Vec4 TouchPadding{0};

  /// Colour times tint, alpha times the canvas groups' alpha.
  crease::Color EffectiveColor() const;
  /// Multiplier set by a control (Button, Toggle); white when none.
  crease::Color Tint() const { return _tint; }
  void SetTint(crease::Color tint) { _tint = tint; }
  void SetAlpha(float alpha) { Color.a = alpha; }

  /// The node's RectTransform, or null.
  RectTransform* Rect() const;
  Canvas* GetCanvas() const;
  /// True when a press at the screen point lands on this graphic (see above).
  virtual bool IsRaycastHit(Vec2 screenPoint) const;
  /// The area presses hit: the rectangle grown by `TouchPadding`, local units relative to
  /// the pivot; and its bounds in screen pixels (origin bottom left).
  UiRect TouchRect() const;
  UiRect ScreenTouchRect() const;
  /// Screen-space clip rectangle from the masks above, if any.
  std::optional<UiRect> ScreenClip() const;

 protected:
  void ReflectGraphic(Reflector& r);

 private:
  crease::Color _tint{1, 1, 1, 1};
};

/// Clips the graphics below it to its own rectangle (axis-aligned in screen space) and keeps
/// presses outside it from reaching them. Pagers and scroll views put one on their viewport.
class RectMask : public Component {
  CREASE_COMPONENT(RectMask)
};

}  // namespace crease
