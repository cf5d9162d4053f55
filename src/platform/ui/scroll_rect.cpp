#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/math/portable_math.h"

namespace crease {

namespace {
// The release speed is read over the last tenth of a second of the drag: long enough to
// smooth a finger's jitter, short enough that a finger that stopped before lifting flings
// nothing.
constexpr double kSpeedWindow = 0.1;
// Below this speed (canvas units per second) coasting stops.
constexpr float kRestSpeed = 5;
}  // namespace

void ScrollRect::Reflect(Reflector& r) {
  ReflectSelectable(r);
  CREASE_FIELDS(r, Content, Vertical, DecelerationRate, SpringSeconds);
}

float ScrollRect::ScrollRange() const {
  RectTransform* content = Content.Get();
  auto* view = RectTransform::Of(Node());
  if (!content || !view) return 0;
  const int axis = Vertical ? 1 : 0;
  return std::max(0.0f, content->Size()[axis] * content->Node()->LocalScale()[axis] - view->Size()[axis]);
}

float ScrollRect::Offset() const { return _offset; }

void ScrollRect::SetOffset(float offset) {
  _velocity = 0;
  PlaceContent(std::clamp(offset, 0.0f, ScrollRange()));
}

void ScrollRect::PlaceContent(float offset) {
  _offset = offset;
  RectTransform* content = Content.Get();
  if (!content) return;
  Vec2 at = content->AnchoredPosition();
  // Vertical content is pinned at the top and rises to show what is below; horizontal
  // content is pinned at the left and moves left.
  if (Vertical)
    at.y = offset;
  else
    at.x = -offset;
  if (content->AnchoredPosition() != at) content->SetAnchoredPosition(at);
}

float ScrollRect::Rubber(float raw) const {
  const float range = ScrollRange();
  if (raw < 0) return raw * 0.5f;
  if (raw > range) return range + (raw - range) * 0.5f;
  return raw;
}

bool ScrollRect::PointerAlongAxis(Vec2 screenPoint, float& value) const {
  auto* self = RectTransform::Of(Node());
  Vec2 local;
  if (!self || !self->ScreenToLocal(screenPoint, local)) return false;
  // Along the way the offset grows: up for vertical content, left for horizontal.
  value = Vertical ? local.y : -local.x;
  return true;
}

void ScrollRect::OnBeginDrag(Vec2 pressPoint, Vec2 screenPoint) {
  _velocity = 0;
  _dragging = PointerAlongAxis(pressPoint, _dragStartPointer);
  // A pull that began past an end carries on from the raw position it stands for.
  const float range = ScrollRange();
  _dragStartOffset = _offset < 0 ? _offset * 2 : (_offset > range ? range + (_offset - range) * 2 : _offset);
  _samples.clear();
  if (_dragging) OnDrag(screenPoint);
}

void ScrollRect::OnDrag(Vec2 screenPoint) {
  float v;
  if (!_dragging || !PointerAlongAxis(screenPoint, v)) return;
  PlaceContent(Rubber(_dragStartOffset + (v - _dragStartPointer)));
  const double now = GetWorld().Time();
  _samples.emplace_back(now, v);
  while (_samples.size() > 2 && now - _samples.front().first > kSpeedWindow) _samples.pop_front();
}

void ScrollRect::OnEndDrag(Vec2 screenPoint) {
  if (!_dragging) return;
  OnDrag(screenPoint);
  _dragging = false;
  _velocity = 0;
  if (_samples.size() >= 2) {
    const auto& [t0, v0] = _samples.front();
    const auto& [t1, v1] = _samples.back();
    if (t1 - t0 > 1e-6) _velocity = static_cast<float>((v1 - v0) / (t1 - t0));
  }
  _samples.clear();
}

void ScrollRect::OnEnable() {
  Selectable::OnEnable();
  _velocity = 0;
  _dragging = false;
  PlaceContent(std::clamp(_offset, 0.0f, ScrollRange()));
}

void ScrollRect::OnDisable() {
  Selectable::OnDisable();
  _velocity = 0;
  _dragging = false;
}

void ScrollRect::OnFrame() {
  Selectable::OnFrame();
  if (_dragging) return;
  const float dt = GetWorld().DeltaTime();
  if (!(dt > 0)) return;
  const float range = ScrollRange();
  float offset = _offset;
  if (offset < 0 || offset > range) {
    // Past an end: spring back, closing most of the gap each spring time.
    const float edge = offset < 0 ? 0.0f : range;
    const float keep = Math::Exp(-dt * 4.6f / std::max(SpringSeconds, 1e-3f));
    offset = edge + (offset - edge) * keep;
    if (std::abs(offset - edge) < 0.5f) offset = edge;
    _velocity = 0;
  } else if (_velocity != 0) {
    offset += _velocity * dt;
    _velocity *= Math::Pow(std::clamp(DecelerationRate, 0.0f, 1.0f), dt);
    if (std::abs(_velocity) < kRestSpeed) _velocity = 0;
    // Coasting into an end stops there.
    if (offset < 0 || offset > range) {
      offset = std::clamp(offset, 0.0f, range);
      _velocity = 0;
    }
  } else {
    offset = std::clamp(offset, 0.0f, range);  // the content may have shrunk
  }
  if (offset != _offset) PlaceContent(offset);
}

}  // namespace crease
