/*
 * Maps a pointer position to a value between Min and Max, and that value to the anchors of a fill
 * and a handle. A drag becomes a fraction along the axis, then passes through SetNormalizedValue
 * and SetValue to SetValueWithoutNotify, which stores the clamped value and redraws. SetValue is
 * the step that raises OnValueChanged.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_enum.h"

namespace crease {

namespace {
constexpr std::pair<Slider::Direction, const char*> kDirections[] = {
    {Slider::Direction::LeftToRight, "LeftToRight"},
    {Slider::Direction::RightToLeft, "RightToLeft"},
    {Slider::Direction::BottomToTop, "BottomToTop"},
    {Slider::Direction::TopToBottom, "TopToBottom"},
};
}

void Slider::Reflect(Reflector& r) {
  ReflectSelectable(r);
  CREASE_FIELDS(r, Min, Max, WholeNumbers);
  ReflectEnumByName(r, "Fill", Fill, kDirections, "Slider");
  CREASE_FIELDS(r, FillRect, HandleRect);
  float v = _value;
  r("Value", v);
  // Read last, because clamping needs Min, Max and WholeNumbers, and the redraw needs the
  // direction and both rectangles.
  if (r.IsReading()) SetValueWithoutNotify(v);
}

float Slider::Clamp(float v) const {
  // A Max below Min counts as equal to Min, which keeps the bounds valid for std::clamp.
  float hi = std::max(Min, Max);
  v = std::clamp(v, Min, hi);
  if (WholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValueWithoutNotify(float value) {
  if (!std::isfinite(value)) return;
  _value = Clamp(value);
  UpdateVisuals();
}

void Slider::SetValue(float value) {
  if (!std::isfinite(value)) return;
  float before = _value;
  SetValueWithoutNotify(value);
  // Compared after clamping and rounding: with WholeNumbers at 3, setting 3.2 stores 3 again and
  // raises nothing.
  if (_value != before) OnValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
  float hi = std::max(Min, Max);
  if (hi - Min <= 0) return 0;
  return std::clamp((_value - Min) / (hi - Min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
  if (!std::isfinite(fraction)) return;
  float hi = std::max(Min, Max);
  SetValue(Min + (hi - Min) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
  float f = NormalizedValue();
  const bool horizontal = Fill == Direction::LeftToRight || Fill == Direction::RightToLeft;
  const bool reversed = Fill == Direction::RightToLeft || Fill == Direction::TopToBottom;
  int axis = horizontal ? 0 : 1;
  if (RectTransform* fill = FillRect.Get()) {
    Vec2 aMin{0, 0}, aMax{1, 1};
    // At a fraction of 0.25 a reversed fill spans 0.75 to 1, a normal one 0 to 0.25.
    if (reversed) aMin[axis] = 1 - f;
    else aMax[axis] = f;
    fill->AnchorMin = aMin;
    fill->AnchorMax = aMax;
  }
  if (RectTransform* handle = HandleRect.Get()) {
    Vec2 aMin{0, 0}, aMax{1, 1};
    // Equal anchors pin the handle to a point along the axis while it still stretches across it.
    aMin[axis] = aMax[axis] = reversed ? 1 - f : f;
    handle->AnchorMin = aMin;
    handle->AnchorMax = aMax;
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::OnBeginDrag(Vec2, Vec2 screenPoint) { OnDrag(screenPoint); }

void Slider::OnDrag(Vec2 screenPoint) {
  auto* rt = RectTransform::Of(Node());
  Vec2 local;
  if (!rt || !rt->ScreenToLocal(screenPoint, local)) return;
  UiRect r = rt->LocalRect();
  const bool horizontal = Fill == Direction::LeftToRight || Fill == Direction::RightToLeft;
  const bool reversed = Fill == Direction::RightToLeft || Fill == Direction::TopToBottom;
  int axis = horizontal ? 0 : 1;
  float span = r.max[axis] - r.min[axis];
  if (span <= 0) return;
  float f = (local[axis] - r.min[axis]) / span;
  // On a rectangle from -100 to 100, a pointer at 50 gives 0.75, or 0.25 when reversed; positions
  // beyond the ends are clamped by SetNormalizedValue.
  SetNormalizedValue(reversed ? 1 - f : f);
}

}  // namespace crease
