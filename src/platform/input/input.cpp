#include "platform/input/input.h"

namespace crease {

void Input::QueuePointerDown(Vec2 p) { _queue.push_back({Kind::Down, p}); }
void Input::QueuePointerUp(Vec2 p) { _queue.push_back({Kind::Up, p}); }
void Input::QueuePointerMove(Vec2 p) { _queue.push_back({Kind::Move, p}); }
void Input::SetScreenSize(int width, int height) {
  _width = width;
  _height = height;
}
void Input::SetSafeArea(float left, float right, float top, float bottom) { _safe = {left, right, top, bottom}; }

void Input::BeginFrame() {
  // Take events up to and including one press, and an up that follows it, so that a quick
  // tap (down and up within one frame) still reads as one press; the rest waits.
  while (!_queue.empty()) {
    Event e = _queue.front();
    if (e.kind == Kind::Down && (_down || _held)) {
      if (_down) break;  // one press per frame
    }
    _queue.pop_front();
    _position = e.point;
    switch (e.kind) {
      case Kind::Down:
        _down = true;
        _held = true;
        break;
      case Kind::Up:
        if (_held) _up = true;
        _held = false;
        break;
      case Kind::Move: break;
    }
    if (_up) break;
  }
}

void Input::EndFrame() {
  _down = false;
  _up = false;
}

}  // namespace crease
