#pragma once
/// ScrollRect: a viewport whose content a finger drags along one axis and flings, with
/// momentum that dies away and an edge that gives a little and springs back.
///
/// The viewport is the ScrollRect's own rectangle (put a RectMask on it to clip, and a
/// transparent image so that presses between the content's controls start a drag too). The
/// content (`Content`, usually a LayoutGroup with FitContent) is pinned to the viewport's top
/// edge (vertical) or left edge (horizontal) and moved by its anchored position. Content no
/// taller (wider) than the viewport does not move. A drag past the interface system's
/// threshold takes the gesture from the control under the finger (no click); on release the
/// content keeps the finger's speed and slows by `DecelerationRate` per second; past either
/// end the content follows the finger at half its travel and returns in `SpringSeconds`.
/// Offsets are canvas units from the content's rest position at its top (left) edge.
#include <deque>

#include "platform/ui/selectable.h"

namespace crease {

class RectTransform;

class ScrollRect : public Selectable {
  CREASE_COMPONENT(ScrollRect)
 public:
  ScrollRect() { PressedColor = NormalColor; }

  Ref<RectTransform> Content;
  bool Vertical = true;
  /// The share of its speed the content keeps after one second of coasting.
  float DecelerationRate = 0.135f;
  /// Seconds the content takes to come back from past an end.
  float SpringSeconds = 0.2f;

  void Reflect(Reflector& r) override;

  /// How far the content can travel: its length beyond the viewport's (0 when it fits).
  float ScrollRange() const;
  /// The current offset: 0 at the start, ScrollRange() at the end (outside while pulled or
  /// springing back).
  float Offset() const;
  /// Moves the content there at once (clamped to the range) and stops any coasting.
  void SetOffset(float offset);
  /// Canvas units per second the content coasts at now.
  float Velocity() const { return _velocity; }

  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(Vec2 pressPoint, Vec2 screenPoint) override;
  void OnDrag(Vec2 screenPoint) override;
  void OnEndDrag(Vec2 screenPoint) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  bool PointerAlongAxis(Vec2 screenPoint, float& value) const;
  void PlaceContent(float offset);
  // The offset a raw pull gives, halved past either end.
  float Rubber(float raw) const;

  float _offset = 0;
  float _velocity = 0;
  bool _dragging = false;
  float _dragStartOffset = 0;
  float _dragStartPointer = 0;
  // Recent (time, pointer) samples of the drag, for the release speed.
  std::deque<std::pair<double, float>> _samples;
};

}  // namespace crease
