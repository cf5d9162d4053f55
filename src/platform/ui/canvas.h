#pragma once
/// Canvas: the root of an interface tree, drawn over the scene in screen space.
///
/// Scaling: a canvas is authored at `ReferenceSize` (1080 x 1920 canvas units, portrait) and
/// scaled to the screen by one factor s, so canvas units stay square:
///   FitReference (default)  s = min(W / refW, H / refH): the whole reference rectangle is
///                           always on screen, and the canvas grows along the screen's
///                           longer side (a tall phone gets a taller canvas, a tablet a
///                           wider one). Edge-anchored elements follow the real edges.
///   MatchWidthOrHeight      s = 2^lerp(log2(W / refW), log2(H / refH), Match): Match 0
///                           keeps the reference width across the screen, 1 keeps the
///                           reference height, values between blend the two.
/// The canvas's size in canvas units is then (W / s, H / s). The canvas node is placed at
/// the screen centre with scale s, so world space under a canvas is screen pixels (origin
/// bottom left) and `SceneNode::Position()` of an interface node is its pivot on screen.
///
/// Only a canvas with no canvas above it is a root; a canvas inside another is laid out and
/// drawn as part of its parent. A root canvas that is active and enabled registers a layer
/// in the world's event system: presses over its raycast targets count as over the
/// interface and are dispatched to its controls (see ui_system.h). Canvases with a higher
/// `SortOrder` draw above and are hit first; equal orders keep the order they were enabled.
///
/// Draw order inside a canvas is the hierarchy order, depth first: later siblings and
/// children draw above earlier ones.
#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_rect.h"

namespace crease {

class Graphic;
class RectTransform;

class Canvas : public Component {
  CREASE_COMPONENT(Canvas)
 public:
  enum class ScaleMode { FitReference, MatchWidthOrHeight };

  Vec2 ReferenceSize{1080, 1920};
  ScaleMode Scaling = ScaleMode::FitReference;
  /// 0 matches the width, 1 the height (MatchWidthOrHeight only).
  float Match = 0;
  int SortOrder = 0;

  void Reflect(Reflector& r) override;

  /// Screen pixels per canvas unit for the current screen size.
  float ScaleFactor() const;
  /// The canvas's size in canvas units.
  Vec2 Size() const;
  /// Screen size in pixels (from the world's input).
  Vec2 ScreenSize() const;
  /// True when no enabled canvas lies above this one.
  bool IsRootCanvas() const;
  /// Active, enabled root canvas: drawn and hit.
  bool IsLive() const;

  /// Places the canvas node and lays out the rectangles below (safe areas, layout groups,
  /// anchored positions kept across size changes). Runs each frame and before hit tests and
  /// queries, top down, handing each child its parent's rectangle, and only where something
  /// changed (rect_transform.h): with nothing changed it costs a few comparisons. A new
  /// screen size, safe area or canvas setting, or a node added, moved or removed, lays out
  /// the whole tree, hidden panels included, so that they are in place when shown.
  void Layout();

  /// The topmost raycast target under the screen point, or null (hierarchy order reversed,
  /// respecting canvas groups, masks and activity).
  Graphic* Raycast(Vec2 screenPoint);
  /// Every visible graphic in draw order (bottom first).
  std::vector<Graphic*> GraphicsInDrawOrder();
  /// The same into `out` (cleared first), which keeps its capacity from frame to frame.
  void GraphicsInDrawOrder(std::vector<Graphic*>& out);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Everything outside the rectangles that the layout depends on; a change lays out the
  // whole tree.
  struct LayoutKey {
    uint64_t structure = ~0ull;
    int screenWidth = 0, screenHeight = 0;
    Vec4 insets{0};
    Vec2 referenceSize{0};
    ScaleMode scaling = ScaleMode::FitReference;
    float match = 0;
    Vec3 parentScale{0};
    friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
  };
  void LayoutNode(SceneNode* node, const RectTransform::Frame& parent, bool active, bool all, bool parentChanged);

  uint64_t _layer = 0;
  LayoutKey _layoutKey;
  float _layoutScale = 1;  // ScaleFactor() and Size() for _layoutKey
  Vec2 _layoutSize{0};
  RectTransform* _layoutRect = nullptr;
};

}  // namespace crease
