#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"

namespace crease {

namespace {

// The frame a child is laid out in: the parent's size and pivot. A canvas node without a
// RectTransform of its own (yet) still frames its children with the canvas size.
RectTransform::Frame ParentFrame(const SceneNode* parent) {
  if (!parent) return {};
  if (auto* p = RectTransform::Of(parent)) return {p->Size(), p->Pivot, true};
  if (auto* c = parent->GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas())
    return {c->Size(), {0.5f, 0.5f}, true};
  return {};
}

}  // namespace

RectInput& RectInput::operator=(const Vec2& value) {
  if (static_cast<const Vec2&>(*this) == value) return *this;
  Vec2::operator=(value);
  if (_owner) _owner->MarkLayoutChanged();
  return *this;
}

RectTransform* RectTransform::Of(const SceneNode* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

void RectTransform::Reflect(Reflector& r) {
  // A scene file or the driver writes the fields in place, past RectInput's assignment.
  if (r.IsReading()) MarkLayoutChanged();
  r("AnchorMin", static_cast<Vec2&>(AnchorMin));
  r("AnchorMax", static_cast<Vec2&>(AnchorMax));
  r("Pivot", static_cast<Vec2&>(Pivot));
  r("SizeDelta", static_cast<Vec2&>(SizeDelta));
  if (r.IsReading() && !_initialised) {
    Vec2 a = _initialAnchored;
    r("AnchoredPosition", a);
    _initialAnchored = a;
    if (Node()) EnsureInitialised();
    return;
  }
  Vec2 a = AnchoredPosition();
  r("AnchoredPosition", a);
  if (r.IsReading()) SetAnchoredPosition(a);
}

void RectTransform::OnCreate() {
  EnsureInitialised();
  MarkLayoutChanged();
}

// Shown or hidden: the node is laid out again (it may have missed a change while hidden), and
// a layout group above arranges its children again.
void RectTransform::OnEnable() { MarkLayoutChanged(); }
void RectTransform::OnDisable() { MarkLayoutChanged(); }

void RectTransform::MarkLayoutChanged() {
  _layoutChanged = true;
  SceneNode* node = Node();
  if (!node) return;
  SceneNode* parent = node->Parent();
  if (parent)
    if (auto* group = parent->GetComponent<LayoutGroup>(); group && group->Enabled())
      if (auto* p = Of(parent)) p->_layoutChanged = true;
  // Every rectangle above learns that something below changed; one that knows already has
  // told those above it.
  for (SceneNode* n = parent; n; n = n->Parent()) {
    if (auto* p = Of(n)) {
      if (p->_childChanged) break;
      p->_childChanged = true;
    }
  }
}

bool RectTransform::IsCanvasDriven() const {
  auto* c = Node()->GetComponent<Canvas>();
  return c && c->Enabled() && c->IsRootCanvas();
}

Vec2 RectTransform::ParentSize() const {
  if (IsCanvasDriven()) return Node()->GetComponent<Canvas>()->Size();
  const Frame parent = ParentFrame(Node()->Parent());
  return parent.valid ? parent.size : Vec2(0, 0);
}

Vec2 RectTransform::Size() const {
  if (IsCanvasDriven()) return Node()->GetComponent<Canvas>()->Size();
  return ParentFrame(Node()->Parent()).size * (AnchorMax - AnchorMin) + SizeDelta;
}

void RectTransform::SetSize(Vec2 size) {
  Vec2 parent = ParentSize();
  SizeDelta = size - parent * (AnchorMax - AnchorMin);
}

Vec2 RectTransform::AnchorReferenceIn(const Frame& parent) const {
  if (!parent.valid) return {0, 0};
  Vec2 parentMin = -parent.pivot * parent.size;
  return parentMin + parent.size * (AnchorMin + (AnchorMax - AnchorMin) * Pivot);
}

Vec2 RectTransform::AnchorReference() const { return AnchorReferenceIn(ParentFrame(Node()->Parent())); }

void RectTransform::EnsureInitialised() {
  if (_initialised || !Node()) return;
  _initialised = true;
  if (IsCanvasDriven()) return;
  Vec2 ref = AnchorReference();
  Vec3 p = Node()->LocalPosition();
  Node()->SetLocalPosition({ref.x + _initialAnchored.x, ref.y + _initialAnchored.y, p.z});
  _appliedReference = ref;
}

Vec2 RectTransform::AnchoredPosition() const {
  auto* self = const_cast<RectTransform*>(this);
  self->EnsureInitialised();
  Vec3 p = Node()->LocalPosition();
  return Vec2(p.x, p.y) - _appliedReference;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  EnsureInitialised();
  Vec2 ref = IsCanvasDriven() ? Vec2(0) : AnchorReference();
  Vec3 p = Node()->LocalPosition();
  Vec3 next{ref.x + position.x, ref.y + position.y, p.z};
  if (next != p) Node()->SetLocalPosition(next);
  _appliedReference = ref;
}

void RectTransform::SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
  Vec2 anchored = AnchoredPosition();
  AnchorMin = anchorMin;
  AnchorMax = anchorMax;
  SetAnchoredPosition(anchored);
}

void RectTransform::ApplyLayout() {
  EnsureInitialised();
  if (IsCanvasDriven()) return;
  ApplyLayoutIn(ParentFrame(Node()->Parent()));
}

void RectTransform::ApplyLayoutIn(const Frame& parent) {
  EnsureInitialised();
  Vec2 ref = AnchorReferenceIn(parent);
  if (ref == _appliedReference) return;
  Vec3 p = Node()->LocalPosition();
  Node()->SetLocalPosition({p.x + ref.x - _appliedReference.x, p.y + ref.y - _appliedReference.y, p.z});
  _appliedReference = ref;
}

namespace {
// Applies the layout of every rectangle from the top of the chain down to `n`.
void ApplyChainFrom(SceneNode* n) {
  if (!n) return;
  ApplyChainFrom(n->Parent());
  if (auto* r = RectTransform::Of(n)) r->ApplyLayout();
}

// Brings the chain from the root canvas down to this node up to date before a query reads
// world positions: the layout pass may not have run since the screen or a parent changed.
// Under a root canvas that is the canvas's own pass, which only touches what changed.
void ApplyChain(const RectTransform* rt) {
  Canvas* canvas = nullptr;
  for (SceneNode* n = rt->Node(); n; n = n->Parent())
    if (auto* c = n->GetComponent<Canvas>(); c && c->Enabled()) canvas = c;
  if (canvas && canvas->IsRootCanvas()) canvas->Layout();
  else ApplyChainFrom(rt->Node());
}
}  // namespace

UiRect RectTransform::LocalRect() const {
  Vec2 size = Size();
  Vec2 pivot = IsCanvasDriven() ? Vec2(0.5f) : Vec2(Pivot);
  return {-pivot * size, (Vec2(1) - pivot) * size};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  ApplyChain(this);
  UiRect r = LocalRect();
  SceneNode* n = Node();
  return {n->TransformPoint({r.min.x, r.min.y, 0}), n->TransformPoint({r.min.x, r.max.y, 0}),
          n->TransformPoint({r.max.x, r.max.y, 0}), n->TransformPoint({r.max.x, r.min.y, 0})};
}

UiRect RectTransform::ScreenRect() const {
  auto c = WorldCorners();
  UiRect out{{c[0].x, c[0].y}, {c[0].x, c[0].y}};
  for (auto& p : c) {
    out.min = glm::min(out.min, Vec2(p.x, p.y));
    out.max = glm::max(out.max, Vec2(p.x, p.y));
  }
  return out;
}

UiRect RectTransform::CanvasRect() const {
  Canvas* canvas = GetCanvas();
  if (!canvas) return LocalRect();
  auto c = WorldCorners();
  SceneNode* cn = canvas->Node();
  Vec2 half = canvas->Size() * 0.5f;
  UiRect out;
  for (size_t i = 0; i < c.size(); ++i) {
    Vec3 l = cn->InverseTransformPoint(c[i]);
    Vec2 p = Vec2(l.x, l.y) + half;
    if (i == 0) out = {p, p};
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

Vec2 RectTransform::ScreenCenter() const {
  ApplyChain(this);
  UiRect r = LocalRect();
  Vec3 c = Node()->TransformPoint({r.Center().x, r.Center().y, 0});
  return {c.x, c.y};
}

bool RectTransform::ScreenToLocal(Vec2 screenPoint, Vec2& local) const {
  ApplyChain(this);
  Vec3 s = Node()->LossyScale();
  if (std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f) return false;
  Vec3 l = Node()->InverseTransformPoint({screenPoint.x, screenPoint.y, Node()->Position().z});
  if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
  local = {l.x, l.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  Vec2 local;
  if (!ScreenToLocal(screenPoint, local)) return false;
  return LocalRect().Contains(local);
}

Canvas* RectTransform::GetCanvas() const {
  Canvas* found = nullptr;
  for (SceneNode* n = Node(); n; n = n->Parent())
    if (auto* c = n->GetComponent<Canvas>(); c && c->Enabled()) found = c;
  return found;
}

bool UiScreenCenter(const SceneNode* node, Vec2& screenPoint) {
  auto* rt = RectTransform::Of(node);
  if (!rt) return false;
  screenPoint = rt->ScreenCenter();
  return true;
}

}  // namespace crease
