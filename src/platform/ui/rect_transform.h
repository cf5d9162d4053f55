#pragma once
/// RectTransform: the rectangle of an interface node, laid out inside its parent's rectangle.
///
/// Interface nodes are ordinary scene nodes carrying a RectTransform; everything is in canvas
/// units (the canvas maps them to screen pixels, see canvas.h). The rules:
///   - The anchors (AnchorMin, AnchorMax) are fractions of the parent rectangle (0, 0 bottom
///     left, 1, 1 top right). Equal anchors pin the node to a point; different anchors
///     stretch it: size = parent size * (AnchorMax - AnchorMin) + SizeDelta.
///   - The pivot (fractions of the own rectangle) is the node's origin: its local position,
///     the point it rotates and scales about.
///   - The anchored position is the pivot's offset from the anchor reference point, the point
///     of the anchor rectangle at the pivot's fractions. With equal anchors that is the anchor
///     point itself.
/// The node's local position is the single truth for where the node is: tweens and game code
/// move UI nodes with the ordinary node calls, and `AnchoredPosition()` reads the result.
/// When the parent's size changes (a new screen size, a safe area, a stretched parent) the
/// layout pass moves the node so that its anchored position stays what it was. Local z and
/// rotation and scale are the node's own and untouched by layout.
///
/// Layout runs top down from each root canvas (canvas.h) and only where something changed: a
/// rectangle is laid out again when its anchors, pivot or size delta are assigned a different
/// value, when its node is shown or hidden, and (with everything below it) when its parent's
/// rectangle changed size. Assign those fields as whole values (`rt->SizeDelta = {w, h}`): a
/// write through `.x` or `.y` is not seen (call `MarkLayoutChanged()` after one).
///
/// In scene files: AnchorMin, AnchorMax, Pivot, SizeDelta, AnchoredPosition (all [x, y]).
/// AnchoredPosition defaults to [0, 0] and sets the node's local x and y when the component
/// is read (a node's "position" member only keeps its z, unless the node comes from a
/// template, where the instance's "position" is applied afterwards and wins).
#include <array>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_rect.h"

namespace crease {

class Canvas;
class RectTransform;

/// One of a rectangle's layout inputs: reads as the Vec2 it holds; assigning it a different
/// value asks the next layout pass to lay its rectangle out again.
class RectInput : public Vec2 {
 public:
  RectInput(RectTransform* owner, Vec2 value) : Vec2(value), _owner(owner) {}
  RectInput(const RectInput&) = delete;
  RectInput& operator=(const RectInput& value) { return *this = static_cast<const Vec2&>(value); }
  RectInput& operator=(const Vec2& value);

 private:
  RectTransform* _owner;
};

class RectTransform : public Component {
  CREASE_COMPONENT(RectTransform)
 public:
  RectInput AnchorMin{this, {0.5f, 0.5f}};
  RectInput AnchorMax{this, {0.5f, 0.5f}};
  RectInput Pivot{this, {0.5f, 0.5f}};
  /// Canvas units added to the anchored span (the whole size with equal anchors).
  RectInput SizeDelta{this, {100, 100}};

  void Reflect(Reflector& r) override;

  /// The RectTransform of a node, or null.
  static RectTransform* Of(const SceneNode* node);

  // --- size and position (canvas units) -------------------------------------------------
  /// Size of the own rectangle.
  Vec2 Size() const;
  /// Size of the rectangle this one is laid out in: the parent's rectangle, the canvas for
  /// a canvas's own node, zero when the parent is not an interface node.
  Vec2 ParentSize() const;
  /// Sets SizeDelta so that the size becomes `size` with the current anchors.
  void SetSize(Vec2 size);
  /// The pivot's offset from the anchor reference point.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  /// Anchors, pivot and anchored position in one go (keeps the size when the anchors are equal).
  void SetAnchors(Vec2 anchorMin, Vec2 anchorMax);

  /// The own rectangle in local units, relative to the pivot.
  UiRect LocalRect() const;
  /// Corners in world space: bottom left, top left, top right, bottom right. For a node
  /// under a screen canvas world space is screen pixels.
  std::array<Vec3, 4> WorldCorners() const;
  /// Bounds of the rectangle in screen pixels (origin bottom left).
  UiRect ScreenRect() const;
  /// Bounds in canvas units, origin at the canvas's bottom left; the rect itself when the
  /// node has no canvas.
  UiRect CanvasRect() const;
  /// Centre of the rectangle in screen pixels.
  Vec2 ScreenCenter() const;
  /// True when the screen point lies inside the (possibly rotated) rectangle. A node scaled
  /// to zero on some axis contains nothing.
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  /// The screen point in the node's local units (relative to the pivot); false when the
  /// node is scaled to zero.
  bool ScreenToLocal(Vec2 screenPoint, Vec2& local) const;

  /// The root canvas above (or on) this node, or null.
  Canvas* GetCanvas() const;

  /// Keeps the anchored position across a change of the parent's size (the layout pass
  /// calls this top down; queries call it for their chain).
  void ApplyLayout();
  /// Asks the next layout pass to lay this rectangle out again, and its parent's when the
  /// parent arranges its children (a layout group). Assigning a layout input does this.
  void MarkLayoutChanged();

  /// The rectangle a node lays its children out in: its size and pivot (canvas units).
  /// `valid` is false under a node that is not an interface node (children then sit at their
  /// anchored positions from the parent's origin).
  struct Frame {
    Vec2 size{0};
    Vec2 pivot{0.5f};
    bool valid = false;
    friend bool operator==(const Frame&, const Frame&) = default;
  };

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Canvas;
  Vec2 AnchorReference() const;
  // The anchor reference point inside a given parent frame; the same arithmetic as
  // AnchorReference(), so the layout pass and the queries agree to the last bit.
  Vec2 AnchorReferenceIn(const Frame& parent) const;
  // ApplyLayout() with the parent's frame handed down by the pass.
  void ApplyLayoutIn(const Frame& parent);
  void EnsureInitialised();
  bool IsCanvasDriven() const;

  bool _initialised = false;
  Vec2 _appliedReference{0};
  Vec2 _initialAnchored{0};
  // Layout pass bookkeeping: this rectangle must be laid out again; something below it must;
  // the frame its children were last laid out in.
  bool _layoutChanged = true;
  bool _childChanged = false;
  Frame _childFrame;
};

/// Screen-space centre of any interface node's rectangle (the driver taps UI nodes here);
/// false when the node has no RectTransform.
bool UiScreenCenter(const SceneNode* node, Vec2& screenPoint);

}  // namespace crease
