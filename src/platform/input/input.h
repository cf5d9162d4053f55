#pragma once
/// Pointer input: one pointer (a finger or the left mouse button).
///
/// Front ends queue events as they arrive; the world turns the queue into this frame's state
/// at the start of each frame. At most one press is reported per frame: a second press that
/// arrives in the same frame waits for the next one. Screen points are pixels with the
/// origin at the bottom left.
#include <deque>

#include "platform/math/math.h"

namespace crease {

class Input {
 public:
  // --- front end side -------------------------------------------------------------------
  void QueuePointerDown(Vec2 screenPoint);
  void QueuePointerUp(Vec2 screenPoint);
  void QueuePointerMove(Vec2 screenPoint);
  /// Device screen size in pixels, and the safe area (insets in pixels).
  void SetScreenSize(int width, int height);
  void SetSafeArea(float left, float right, float top, float bottom);

  // --- game side ------------------------------------------------------------------------
  /// The pointer went down in this frame.
  bool PointerDown() const { return _down; }
  /// The pointer went up in this frame.
  bool PointerUp() const { return _up; }
  /// The pointer is held.
  bool PointerHeld() const { return _held; }
  Vec2 PointerPosition() const { return _position; }
  int ScreenWidth() const { return _width; }
  int ScreenHeight() const { return _height; }
  /// Safe-area insets in pixels: x left, y right, z top, w bottom.
  Vec4 SafeAreaInsets() const { return _safe; }

  /// Frame boundaries (called by the world).
  void BeginFrame();
  void EndFrame();

 private:
  enum class Kind { Down, Up, Move };
  struct Event {
    Kind kind;
    Vec2 point;
  };
  std::deque<Event> _queue;
  bool _down = false, _up = false, _held = false;
  Vec2 _position{0};
  int _width = 1080, _height = 1920;
  Vec4 _safe{0};
};

}  // namespace crease
