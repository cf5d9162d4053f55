#pragma once
/// ScrollSnap: a pager that shows one page at a time and snaps to pages after a swipe.
///
/// The pages are the active children (with a RectTransform) of `Content`, in child order;
/// the pager's own rectangle is the viewport (put a RectMask on it to clip). With
/// LayoutPages, page i is placed at i * step along the axis from the content's origin (step:
/// `PageStep`, or the viewport's width/height when 0), so page 0 sits centred when the
/// content is at its anchored origin. Showing page i moves the content's anchored position
/// to minus page i's position (times the content's scale) along the axis.
///
/// A drag past the interface system's threshold moves the content with the pointer; on
/// release the pager turns one page when the drag went past SwipeFraction of a step,
/// otherwise it goes back to the nearest page, and snaps there over SnapDuration seconds
/// (out-cubic). OnPageChanged(page) is raised when the current page changes — when a swipe
/// or GoToPage picks it, before the snap finishes. Disabling the pager stops the snap;
/// enabling it takes up the pages the content now has and shows the current one (clamped)
/// at once, so a list can be rebuilt between the two.
#include "platform/signal/signal.h"
#include "platform/tween/tween.h"
#include "platform/ui/selectable.h"

namespace crease {

class RectTransform;

class ScrollSnap : public Selectable {
  CREASE_COMPONENT(ScrollSnap)
 public:
  ScrollSnap() { PressedColor = NormalColor; }

  Ref<RectTransform> Content;
  bool Horizontal = true;
  bool LayoutPages = true;
  /// Canvas units between page origins (0: the viewport's size along the axis).
  float PageStep = 0;
  float SnapDuration = 0.25f;
  float SwipeFraction = 0.15f;
  int StartingPage = 0;
  Signal<int> OnPageChanged;

  void Reflect(Reflector& r) override;

  int CurrentPage() const { return _current; }
  int PageCount() const;
  /// Clamped to the pages there are; without `animate` the content jumps there.
  void GoToPage(int page, bool animate = true);
  bool IsSnapping() const { return _snap.IsActive(); }
  /// Content offset (anchored position along the axis) that shows a page.
  float OffsetOfPage(int page) const;

  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(Vec2 pressPoint, Vec2 screenPoint) override;
  void OnDrag(Vec2 screenPoint) override;
  void OnEndDrag(Vec2 screenPoint) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  std::vector<RectTransform*> Pages() const;
  float Step() const;
  float ContentOffset() const;
  void SetContentOffset(float offset);
  void ArrangePages();
  bool PointerAlongAxis(Vec2 screenPoint, float& value) const;

  int _current = 0;
  TweenHandle _snap;
  float _dragStartOffset = 0;
  float _dragStartPointer = 0;
  bool _dragging = false;
};

}  // namespace crease
