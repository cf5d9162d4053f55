/*
 * Works out a graphic's final colour, touch area and clip from its node, its rectangle and the
 * canvas groups and masks above. Nothing is cached here: colour, hit test and clip climb the
 * ancestors at each call, so a change higher up shows at the next query.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <limits>

#include "platform/scene/scene_node.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace crease {

void Graphic::ReflectGraphic(Reflector& r) {
  CREASE_FIELDS(r, Color, RaycastTarget, TouchPadding);
}

crease::Color Graphic::EffectiveColor() const {
  crease::Color c{Color.r * _tint.r, Color.g * _tint.g, Color.b * _tint.b, Color.a * _tint.a};
  c.a *= CanvasGroup::Evaluate(Node()).alpha;
  return c;
}

RectTransform* Graphic::Rect() const { return RectTransform::Of(Node()); }

Canvas* Graphic::GetCanvas() const {
  auto* rt = Rect();
  return rt ? rt->GetCanvas() : nullptr;
}

bool Graphic::IsRaycastHit(Vec2 screenPoint) const {
  if (!RaycastTarget || !IsActiveAndEnabled()) return false;
  auto* rt = Rect();
  if (!rt || !CanvasGroup::Evaluate(Node()).blocksRaycasts) return false;
  Vec2 local;
  if (!rt->ScreenToLocal(screenPoint, local) || !TouchRect().Contains(local)) return false;
  // The climb starts at the graphic's own node, so a mask there counts too. Masks are tested
  // without touch padding, which therefore cannot reach past a mask's edge.
  for (SceneNode* n = Node(); n; n = n->Parent())
    if (auto* m = n->GetComponent<RectMask>(); m && m->Enabled())
      if (auto* mr = RectTransform::Of(n); mr && !mr->ScreenRect().Contains(screenPoint)) return false;
  return true;
}

UiRect Graphic::TouchRect() const {
  auto* rt = Rect();
  if (!rt) return {};
  UiRect r = rt->LocalRect();
  r.min -= Vec2(TouchPadding.x, TouchPadding.y);
  r.max += Vec2(TouchPadding.z, TouchPadding.w);
  // Negative padding can cross the edges: 0 to 10 with -6 on both sides gives min 6 and max 4, so
  // max is raised to 6 and the area is empty, not inverted.
  r.max = glm::max(r.max, r.min);
  return r;
}

UiRect Graphic::ScreenTouchRect() const {
  auto* rt = Rect();
  if (!rt) return {};
  rt->ScreenRect();  // lays the chain out
  const UiRect r = TouchRect();
  UiRect out{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
  // All four corners are needed because a rotated node's extremes may be any of them.
  for (Vec2 corner : {r.min, Vec2(r.min.x, r.max.y), r.max, Vec2(r.max.x, r.min.y)}) {
    const Vec3 p = Node()->TransformPoint(Vec3(corner, 0));
    out.min = glm::min(out.min, Vec2(p));
    out.max = glm::max(out.max, Vec2(p));
  }
  return out;
}

std::optional<UiRect> Graphic::ScreenClip() const {
  std::optional<UiRect> clip;
  for (SceneNode* n = Node(); n; n = n->Parent()) {
    auto* m = n->GetComponent<RectMask>();
    auto* mr = RectTransform::Of(n);
    if (!m || !m->Enabled() || !mr) continue;
    UiRect r = mr->ScreenRect();
    if (!clip) clip = r;
    else {
      clip->min = glm::max(clip->min, r.min);
      // Uses the min just updated. Masks spanning 0 to 10 and 20 to 30 give an empty clip at 20,
      // which still differs from no clip at all.
      clip->max = glm::max(clip->min, glm::min(clip->max, r.max));
    }
  }
  return clip;
}

}  // namespace crease
