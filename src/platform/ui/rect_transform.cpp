#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/component_registry.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/canvas.h"

namespace crease {

CREASE_REGISTER_COMPONENT(RectTransform)

namespace {

// The frame a child is laid out in: the parent's size and pivot. A canvas node without a
// RectTransform of its own (yet) still frames its children with the canvas size.
bool ParentFrame(const SceneNode* parent, Vec2& size, Vec2& pivot) {
  if (!parent) return false;
  if (auto* p = RectTransform::Of(parent)) {
    size = p->Size();
    pivot = p->Pivot;
    return true;
  }
  if (auto* c = parent->GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas()) {
    size = c->Size();
    pivot = {0.5f, 0.5f};
    return true;
  }
  return false;
}

}  // namespace

RectTransform* RectTransform::Of(const SceneNode* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

void RectTransform::Reflect(Reflector& r) {
  r("AnchorMin", AnchorMin);
  r("AnchorMax", AnchorMax);
  r("Pivot", Pivot);
  r("SizeDelta", SizeDelta);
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

void RectTransform::OnCreate() { EnsureInitialised(); }

bool RectTransform::IsCanvasDriven() const {
  auto* c = Node()->GetComponent<Canvas>();
  return c && c->Enabled() && c->IsRootCanvas();
}

Vec2 RectTransform::ParentSize() const {
  if (IsCanvasDriven()) return Node()->GetComponent<Canvas>()->Size();
  Vec2 size{0}, pivot{0.5f};
  if (ParentFrame(Node()->Parent(), size, pivot)) return size;
  return {0, 0};
}

Vec2 RectTransform::Size() const {
  if (IsCanvasDriven()) return Node()->GetComponent<Canvas>()->Size();
  Vec2 size{0}, pivot{0.5f};
  ParentFrame(Node()->Parent(), size, pivot);
  return size * (AnchorMax - AnchorMin) + SizeDelta;
}

void RectTransform::SetSize(Vec2 size) {
  Vec2 parent = ParentSize();
  SizeDelta = size - parent * (AnchorMax - AnchorMin);
}

Vec2 RectTransform::AnchorReference() const {
  Vec2 size{0}, pivot{0.5f};
  if (!ParentFrame(Node()->Parent(), size, pivot)) return {0, 0};
  Vec2 parentMin = -pivot * size;
  return parentMin + size * (AnchorMin + (AnchorMax - AnchorMin) * Pivot);
}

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
  Vec2 ref = AnchorReference();
  if (ref == _appliedReference) return;
  Vec3 p = Node()->LocalPosition();
  Node()->SetLocalPosition({p.x + ref.x - _appliedReference.x, p.y + ref.y - _appliedReference.y, p.z});
  _appliedReference = ref;
}

namespace {
// Brings the chain from the root canvas down to this node up to date before a query reads
// world positions: the layout pass may not have run since the screen or a parent changed.
void ApplyChain(const RectTransform* rt) {
  std::vector<RectTransform*> chain;
  Canvas* canvas = nullptr;
  for (SceneNode* n = rt->Node(); n; n = n->Parent()) {
    if (auto* r = RectTransform::Of(n)) chain.push_back(r);
    if (auto* c = n->GetComponent<Canvas>(); c && c->Enabled()) canvas = c;
  }
  if (canvas && canvas->IsRootCanvas()) canvas->Layout();
  else
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
}
}  // namespace

UiRect RectTransform::LocalRect() const {
  Vec2 size = Size();
  Vec2 pivot = IsCanvasDriven() ? Vec2(0.5f) : Pivot;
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
