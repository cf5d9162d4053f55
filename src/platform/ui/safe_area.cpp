/*
 * Turns the screen's insets into anchor fractions between 0 and 1, so the rectangle follows them
 * at any resolution. Apply does that work during layout, while OnFrame compares the fields with
 * the snapshot in _seen and marks the rectangle changed when they differ.
 */
#include "platform/ui/safe_area.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace crease {

void SafeArea::Reflect(Reflector& r) {
  CREASE_FIELDS(r, ApplyLeft, ApplyRight, ApplyTop, ApplyBottom, ExtraBottom);
}

void SafeArea::LayoutChanged() {
  _seen = Current();
  if (auto* rt = RectTransform::Of(Node())) rt->MarkLayoutChanged();
}

void SafeArea::OnEnable() { LayoutChanged(); }
void SafeArea::OnDisable() { LayoutChanged(); }
void SafeArea::OnFrame() {
  if (!(Current() == _seen)) LayoutChanged();
}

void SafeArea::Apply() {
  auto* rt = RectTransform::Of(Node());
  if (!rt) return;
  Input& in = GetWorld().GetInput();
  float w = static_cast<float>(std::max(in.ScreenWidth(), 1));
  float h = static_cast<float>(std::max(in.ScreenHeight(), 1));
  Vec4 insets = glm::max(in.SafeAreaInsets(), Vec4(0));  // left, right, top, bottom
  Canvas* canvas = rt->GetCanvas();
  float scale = canvas ? canvas->ScaleFactor() : 1;
  // Insets are pixels but ExtraBottom is canvas units, hence the scale: inset 60 plus 50 units at
  // scale 2 is 160 pixels, or 0.1 of a 1600 pixel height.
  float bottom = (ApplyBottom ? insets.w : 0) + std::max(0.0f, ExtraBottom) * scale;
  Vec2 aMin{ApplyLeft ? insets.x / w : 0, bottom / h};
  Vec2 aMax{1 - (ApplyRight ? insets.y / w : 0), 1 - (ApplyTop ? insets.z / h : 0)};
  aMin = glm::clamp(aMin, Vec2(0), Vec2(1));
  // When opposite insets overlap, the upper anchor is raised to the lower one, giving an empty
  // rectangle instead of an inverted one.
  aMax = glm::clamp(glm::max(aMax, aMin), Vec2(0), Vec2(1));
  if (rt->AnchorMin != aMin || rt->AnchorMax != aMax) {
    rt->AnchorMin = aMin;
    rt->AnchorMax = aMax;
  }
  rt->SizeDelta = Vec2(0);
  if (rt->AnchoredPosition() != Vec2(0)) rt->SetAnchoredPosition(Vec2(0));
}

}  // namespace crease
