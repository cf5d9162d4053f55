/*
 * Moves a content rectangle along one axis so that one of its child pages lines up with the
 * viewport. Dragging writes the content's anchored position directly, and releasing picks a page
 * and hands it to GoToPage, which tweens or jumps to the offset OffsetOfPage computes. The page
 * list is gathered afresh from the children on each use, so indices hold only while the active
 * children stay the same. A running snap and a drag both write the same position, so the snap is
 * killed before a drag begins.
 */
#include "platform/ui/scroll_snap.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_node.h"
#include "platform/ui/rect_transform.h"

namespace crease {

void ScrollSnap::Reflect(Reflector& r) {
  ReflectSelectable(r);
  CREASE_FIELDS(r, Content, Horizontal, LayoutPages, PageStep, SnapDuration, SwipeFraction,
                StartingPage);
}

std::vector<RectTransform*> ScrollSnap::Pages() const {
  std::vector<RectTransform*> out;
  RectTransform* content = Content.Get();
  if (!content) return out;
  SceneNode* n = content->Node();
  for (size_t i = 0; i < n->ChildCount(); ++i) {
    SceneNode* c = n->Child(i);
    if (!c->ActiveSelf() || c->IsDestroying()) continue;
    if (auto* rt = RectTransform::Of(c)) out.push_back(rt);
  }
  return out;
}

int ScrollSnap::PageCount() const { return static_cast<int>(Pages().size()); }

float ScrollSnap::Step() const {
  if (PageStep > 0) return PageStep;
  auto* self = RectTransform::Of(Node());
  if (!self) return 1;
  Vec2 s = self->Size();
  return std::max(1.0f, Horizontal ? s.x : s.y);
}

void ScrollSnap::ArrangePages() {
  if (!LayoutPages) return;
  auto pages = Pages();
  float step = Step();
  for (size_t i = 0; i < pages.size(); ++i) {
    RectTransform* p = pages[i];
    if (p->AnchorMin != Vec2(0.5f) || p->AnchorMax != Vec2(0.5f)) p->SetAnchors(Vec2(0.5f), Vec2(0.5f));
    Vec2 at = Horizontal ? Vec2(step * static_cast<float>(i), 0) : Vec2(0, -step * static_cast<float>(i));
    if (p->AnchoredPosition() != at) p->SetAnchoredPosition(at);
  }
}

float ScrollSnap::OffsetOfPage(int page) const {
  auto pages = Pages();
  RectTransform* content = Content.Get();
  if (pages.empty() || !content) return 0;
  page = std::clamp(page, 0, static_cast<int>(pages.size()) - 1);
  const int axis = Horizontal ? 0 : 1;
  float scale = content->Node()->LocalScale()[axis];
  // Page positions run right or down, so the content goes the opposite way: with step 300 and
  // scale 1, page 2 needs -600 horizontally and +600 vertically.
  if (LayoutPages) return -(Horizontal ? 1.0f : -1.0f) * Step() * static_cast<float>(page) * scale;
  return -pages[page]->Node()->LocalPosition()[axis] * scale;
}

float ScrollSnap::ContentOffset() const {
  RectTransform* content = Content.Get();
  return content ? content->AnchoredPosition()[Horizontal ? 0 : 1] : 0;
}

void ScrollSnap::SetContentOffset(float offset) {
  RectTransform* content = Content.Get();
  if (!content) return;
  Vec2 a = content->AnchoredPosition();
  a[Horizontal ? 0 : 1] = offset;
  content->SetAnchoredPosition(a);
}

void ScrollSnap::GoToPage(int page, bool animate) {
  int count = PageCount();
  if (count == 0) return;
  page = std::clamp(page, 0, count - 1);
  ArrangePages();
  // Killed even for a jump, since an older tween would go on writing its own offsets over the new
  // one.
  _snap.Kill();
  float target = OffsetOfPage(page);
  if (!animate || SnapDuration <= 0) SetContentOffset(target);
  else {
    // The callbacks hold a Ref and test it on each call, so a tween that outlives the pager reads
    // 0 and writes nothing.
    Ref<ScrollSnap> self(this);
    _snap = Tweens()
                .To([self] { return self ? self->ContentOffset() : 0.0f; },
                    [self](float v) {
                      if (self) self->SetContentOffset(v);
                    },
                    target, SnapDuration)
                .SetEase(Ease::OutCubic)
                .SetTarget(this);
  }
  // _current is stored before the signal, so a listener that asks CurrentPage gets the new page.
  // Snapping back to the same page raises nothing.
  if (page != _current) {
    _current = page;
    OnPageChanged.Invoke(page);
  }
}

// Measured in the pager's own space, not the content's, so moving the content during a drag does
// not shift the reading.
bool ScrollSnap::PointerAlongAxis(Vec2 screenPoint, float& value) const {
  auto* self = RectTransform::Of(Node());
  Vec2 local;
  if (!self || !self->ScreenToLocal(screenPoint, local)) return false;
  value = Horizontal ? local.x : local.y;
  return true;
}

void ScrollSnap::OnBeginDrag(Vec2 pressPoint, Vec2) {
  _snap.Kill();
  // Taken from the press point, so the distance covered before the drag was recognised counts as
  // well.
  _dragging = PointerAlongAxis(pressPoint, _dragStartPointer);
  _dragStartOffset = ContentOffset();
}

void ScrollSnap::OnDrag(Vec2 screenPoint) {
  float v;
  if (!_dragging || !PointerAlongAxis(screenPoint, v)) return;
  SetContentOffset(_dragStartOffset + (v - _dragStartPointer));
}

void ScrollSnap::OnEndDrag(Vec2 screenPoint) {
  if (!_dragging) return;
  _dragging = false;
  // Starts at the press value, so a failed conversion leaves a drag of zero and the pager settles
  // on the nearest page.
  float v = _dragStartPointer;
  PointerAlongAxis(screenPoint, v);
  float drag = v - _dragStartPointer;
  int count = PageCount();
  if (count == 0) return;
  // Nearest page to where the content is now.
  float offset = ContentOffset();
  int nearest = 0;
  float best = INFINITY;
  for (int i = 0; i < count; ++i) {
    float d = std::abs(OffsetOfPage(i) - offset);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  int target = nearest;
  // Content moving towards negative offsets shows later pages (rightwards / downwards).
  float towardsLater = Horizontal ? -drag : drag;
  // With step 300 and fraction 0.15 the threshold is 45: a horizontal drag of -60 from page 1 is
  // still nearest to page 1, yet turns to page 2. If the content already lies nearer another page,
  // that page is taken with no extra turn. The target may fall outside the list, as GoToPage
  // clamps it.
  if (nearest == _current && std::abs(drag) > SwipeFraction * Step()) target = _current + (towardsLater > 0 ? 1 : -1);
  GoToPage(target, true);
}

void ScrollSnap::OnCreate() { _current = std::max(0, StartingPage); }

void ScrollSnap::OnEnable() {
  Selectable::OnEnable();
  int count = PageCount();
  // Clamped here without raising OnPageChanged, even when fewer pages force a different index.
  _current = count == 0 ? 0 : std::clamp(_current, 0, count - 1);
  ArrangePages();
  if (count > 0) SetContentOffset(OffsetOfPage(_current));
}

void ScrollSnap::OnDisable() {
  Selectable::OnDisable();
  _snap.Kill();
  _dragging = false;
}

void ScrollSnap::OnFrame() {
  Selectable::OnFrame();
  // Repeated each frame to pick up added pages or a resized viewport; pages already in place are
  // not written again.
  ArrangePages();
}

}  // namespace crease
