/*
 * Fits a canvas to the screen, lays out the rectangles below it, and lists or hit-tests its
 * graphics. OnEnable joins the UiSystem and adds an event layer, which OnDisable takes away again.
 * Layout compares a key of outside inputs with the last one, then LayoutNode walks down and skips
 * branches whose change flags are clear. Drawing and hit queries run Layout first, and they walk
 * the tree in opposite orders so that the graphic hit is the one drawn on top.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/event_system.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_enum.h"
#include "platform/ui/ui_system.h"
#include "platform/math/portable_math.h"

namespace crease {

namespace {
constexpr std::pair<Canvas::ScaleMode, const char*> kScaleModes[] = {
    {Canvas::ScaleMode::FitReference, "FitReference"},
    {Canvas::ScaleMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
};
}

void Canvas::Reflect(Reflector& r) {
  r("ReferenceSize", ReferenceSize);
  ReflectEnumByName(r, "Scaling", Scaling, kScaleModes, "Canvas");
  CREASE_FIELDS(r, Match, SortOrder);
}

Vec2 Canvas::ScreenSize() const {
  Input& in = GetWorld().GetInput();
  // At least one pixel each way keeps the scale above zero, as the logarithms and the division in
  // Size need.
  return {static_cast<float>(std::max(in.ScreenWidth(), 1)), static_cast<float>(std::max(in.ScreenHeight(), 1))};
}

float Canvas::ScaleFactor() const {
  Vec2 screen = ScreenSize();
  // Written as a negation so that NaN is caught along with zero and negative sizes.
  if (!(ReferenceSize.x > 0) || !(ReferenceSize.y > 0)) return 1;
  float sx = screen.x / ReferenceSize.x;
  float sy = screen.y / ReferenceSize.y;
  if (Scaling == ScaleMode::FitReference) return std::min(sx, sy);
  float m = std::clamp(Match, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving alike: factors 2 and 0.5 at Match 0.5 give 1,
  // where a plain average would give 1.25.
  return Math::Exp2(Lerp(Math::Log2(sx), Math::Log2(sy), m));
}

Vec2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

// A disabled canvas above does not count, so this one becomes the root while that one is off.
bool Canvas::IsRootCanvas() const {
  for (SceneNode* p = Node()->Parent(); p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->Enabled()) return false;
  return true;
}

bool Canvas::IsLive() const { return IsActiveAndEnabled() && IsRootCanvas(); }

void Canvas::OnCreate() {
  if (!RectTransform::Of(Node())) Node()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  World& world = GetWorld();
  UiSystem::Of(world).AddCanvas(this);
  // The layer callbacks hold a Ref and resolve it on each call, so they do nothing for a canvas
  // that is gone. SortOrder is read at call time too, so changing it needs no new layer.
  Ref<Canvas> self(this);
  _layer = world.Events().AddLayer(
      [self](Vec2 p) {
        Canvas* c = self.Get();
        return c && c->IsLive() && c->Raycast(p) != nullptr;
      },
      [self, &world](const PointerEvent& e) {
        if (Canvas* c = self.Get()) UiSystem::Of(world).HandlePointer(c, e);
      },
      [self]() {
        Canvas* c = self.Get();
        return c ? c->SortOrder : 0;
      });
  // Place the canvas at once so that positions read before the first layout pass are right.
  Layout();
}

void Canvas::OnDisable() {
  World& world = GetWorld();
  world.Events().RemoveLayer(_layer);
  _layer = 0;
  // No creation here: the world may be tearing down.
  if (auto* ui = world.GetService<UiSystem>()) ui->RemoveCanvas(this);
}

void Canvas::Layout() {
  // A nested canvas is placed by the root's walk as an ordinary node.
  if (!IsRootCanvas()) return;
  World& world = GetWorld();
  SceneNode* node = Node();
  Input& in = world.GetInput();
  const Vec3 parentScale = node->Parent() ? node->Parent()->LossyScale() : Vec3(1);
  const LayoutKey key{world.StructureVersion(), in.ScreenWidth(), in.ScreenHeight(), in.SafeAreaInsets(),
                      ReferenceSize, Scaling, Match, parentScale};
  // Any difference in the key forces a full pass and refreshes the cached scale, size and
  // rectangle; otherwise the cached values still hold.
  const bool all = !(key == _layoutKey);
  if (all) {
    _layoutKey = key;
    _layoutScale = ScaleFactor();
    _layoutSize = ScreenSize() / _layoutScale;
    _layoutRect = RectTransform::Of(node);  // components come and go only with a new key
  }

  // Place the canvas so that its world space is screen pixels.
  const float s = _layoutScale;
  const Vec2 screen{static_cast<float>(std::max(key.screenWidth, 1)), static_cast<float>(std::max(key.screenHeight, 1))};
  // A parent scale near zero cannot be cancelled, so the value is kept undivided instead of
  // becoming infinite.
  auto safeDiv = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
  // Dividing by the parent's scale leaves s as the world scale: s 0.5 under a parent scaled by 2
  // gives a local 0.25, and 2 * 0.25 = 0.5.
  Vec3 scale{safeDiv(s, parentScale.x), safeDiv(s, parentScale.y), safeDiv(1, parentScale.z)};
  if (node->LocalScale() != scale) node->SetLocalScale(scale);
  if (node->Rotation() != Quat(1, 0, 0, 0)) node->SetRotation(Quat(1, 0, 0, 0));
  Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
  // The position is compared with a tolerance, since it may come back slightly rounded and would
  // then be written again on every call.
  if (glm::any(glm::greaterThan(glm::abs(node->Position() - centre), Vec3(1e-4f)))) node->SetPosition(centre);
  const Vec2 size = _layoutSize;
  RectTransform* rt = _layoutRect;
  if (rt) {
    // The node's own placement is checked above this exit, so a canvas that was moved is put back
    // even when no rectangle changed.
    if (!all && !rt->_layoutChanged && !rt->_childChanged) return;  // nothing changed
    rt->AnchorMin = rt->AnchorMax = rt->Pivot = Vec2(0.5f);
    rt->SizeDelta = size;
    rt->_layoutChanged = rt->_childChanged = false;
  }
  const RectTransform::Frame frame{size, {0.5f, 0.5f}, true};
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    SceneNode* child = node->Child(i);
    // Without a RectTransform on the canvas there are no flags to consult, so everything below is
    // laid out.
    LayoutNode(child, frame, child->ActiveSelf(), all || !rt, all || !rt);
  }
}

// One node of the pass: its safe area, its place in the parent's frame, its layout group,
// then the children that need it. `all` lays out every node; `parentChanged` says the
// parent's frame is not the one this node was laid out in last.
void Canvas::LayoutNode(SceneNode* node, const RectTransform::Frame& parent, bool active, bool all,
                        bool parentChanged) {
  RectTransform* rt = RectTransform::Of(node);
  RectTransform::Frame frame;  // a node that is not an interface node frames nothing
  bool childrenChanged = all;
  if (rt) {
    const bool self = all || parentChanged || rt->_layoutChanged;
    // Neither this node nor anything marked below it needs work, so the whole branch is skipped.
    if (!self && !rt->_childChanged) return;
    if (self) {
      if (auto* sa = node->GetComponent<SafeArea>(); sa && sa->Enabled()) sa->Apply();
      rt->ApplyLayoutIn(parent);
      // A hidden node is still placed, but its group arranges children only when the node and its
      // ancestors below the canvas are active.
      if (auto* lg = node->GetComponent<LayoutGroup>(); lg && lg->Enabled() && active) lg->Arrange();
      // Cleared after the calls above, so a mark they leave on this node does not cause another
      // pass.
      rt->_layoutChanged = false;
      // The arithmetic of RectTransform::Size(), on the frame handed down.
      frame = {parent.size * (rt->AnchorMax - rt->AnchorMin) + rt->SizeDelta, rt->Pivot, true};
      // Children depend only on this frame. Under a parent 1000 wide, anchors 0 to 1 with
      // SizeDelta -40 give 960; if size, pivot and the rest equal the last frame, unmarked
      // children keep their places.
      childrenChanged = childrenChanged || !(frame == rt->_childFrame);
      rt->_childFrame = frame;
    } else {
      // Only something further down changed, so the frame stored by the last pass still applies.
      frame = rt->_childFrame;
    }
    if (!childrenChanged && !rt->_childChanged) return;
    // Cleared before the children are visited, so a mark set during their layout stays for the
    // next pass.
    rt->_childChanged = false;
  }
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    SceneNode* child = node->Child(i);
    // Below a node without a RectTransform the children get an empty frame and are always visited,
    // as that node has no flags to stop the walk.
    LayoutNode(child, frame, active && child->ActiveSelf(), all, childrenChanged);
  }
}

namespace {
Graphic* GraphicAt(SceneNode* n, size_t i) { return detail::ComponentAs<Graphic>(n->ComponentAt(i)); }

// Adds a node's own graphics before those of its children, so parents are drawn beneath. An
// inactive node cuts off its whole branch.
void CollectGraphics(SceneNode* n, std::vector<Graphic*>& out) {
  if (!n->ActiveSelf()) return;
  for (size_t i = 0; i < n->ComponentCount(); ++i)
    if (Graphic* g = GraphicAt(n, i); g && !g->IsDestroying() && g->Enabled()) out.push_back(g);
  for (size_t i = 0; i < n->ChildCount(); ++i) CollectGraphics(n->Child(i), out);
}

// The topmost hit: the draw order walked backwards (children last to first, then the node's
// own graphics last to first).
Graphic* RaycastBackwards(SceneNode* n, Vec2 screenPoint) {
  if (!n->ActiveSelf()) return nullptr;
  // Testing before the decrement lets the unsigned index run down to 0 and stop without wrapping.
  for (size_t i = n->ChildCount(); i-- > 0;)
    if (Graphic* g = RaycastBackwards(n->Child(i), screenPoint)) return g;
  for (size_t i = n->ComponentCount(); i-- > 0;)
    if (Graphic* g = GraphicAt(n, i); g && !g->IsDestroying() && g->Enabled() && g->IsRaycastHit(screenPoint)) return g;
  return nullptr;
}
}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() {
  std::vector<Graphic*> out;
  GraphicsInDrawOrder(out);
  return out;
}

void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& out) {
  out.clear();
  // Tests activity rather than IsLive, so a nested canvas can be listed too; Layout then returns
  // at once for it. An inactive canvas yields an empty list, since out is already cleared.
  if (!IsActiveAndEnabled()) return;
  Layout();
  CollectGraphics(Node(), out);
}

Graphic* Canvas::Raycast(Vec2 screenPoint) {
  // Only a live root is hit-tested; graphics under a nested canvas are found through the root's
  // walk.
  if (!IsLive()) return nullptr;
  Layout();
  return RaycastBackwards(Node(), screenPoint);
}

}  // namespace crease
