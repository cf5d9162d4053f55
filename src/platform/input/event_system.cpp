/*
 * Routes pointer events to interface layers. DispatchPointer turns the frame's input state into
 * Down, Move and Up events for Feed, which picks a layer on Down and remembers its id. Later
 * events go to that id until Up, or until the layer is removed.
 */
#include "platform/input/event_system.h"

#include <algorithm>

#include "platform/input/input.h"

namespace crease {

uint64_t EventSystem::AddLayer(HitTest test) { return AddLayer(std::move(test), nullptr, nullptr); }

uint64_t EventSystem::AddLayer(HitTest test, PointerHandler handler, Order order) {
  // Ids start at 1, which leaves 0 free to mean that no layer holds the press.
  _layers.push_back({++_next, std::move(test), std::move(handler), std::move(order)});
  return _next;
}

void EventSystem::RemoveLayer(uint64_t id) {
  std::erase_if(_layers, [&](const Layer& l) { return l.id == id; });
  if (_captured == id) _captured = 0;
}

bool EventSystem::IsPointerOverUI(Vec2 p) const {
  return std::any_of(_layers.begin(), _layers.end(), [&](const Layer& l) { return l.test && l.test(p); });
}

void EventSystem::Feed(PointerEvent::Kind kind, Vec2 p) {
  using Kind = PointerEvent::Kind;
  if (kind == Kind::Down) {
    _captured = 0;
    // Topmost first: highest order, and among equals the layer added last. The handlers
    // may add or remove layers, so work on a copy of the ids.
    std::vector<std::pair<int, size_t>> order;
    for (size_t i = 0; i < _layers.size(); ++i) order.emplace_back(_layers[i].order ? _layers[i].order() : 0, i);
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) {
      if (a.first != b.first) return a.first > b.first;
      return a.second > b.second;
    });
    for (auto& [o, i] : order) {
      const Layer& l = _layers[i];
      if (l.test && l.test(p)) {
        _captured = l.id;
        break;
      }
    }
    _pressPoint = p;
  }
  _lastPoint = p;
  // A press that hit no layer ends here, and so do its moves and release.
  if (_captured == 0) return;
  auto it = std::find_if(_layers.begin(), _layers.end(), [&](const Layer& l) { return l.id == _captured; });
  if (it == _layers.end()) {
    _captured = 0;
    return;
  }
  PointerHandler handler = it->handler;  // the handler may remove its own layer
  if (kind == Kind::Up) _captured = 0;
  if (handler) handler(PointerEvent{kind, p, _pressPoint});
}

void EventSystem::DispatchPointer(const Input& input) {
  using Kind = PointerEvent::Kind;
  const Vec2 p = input.PointerPosition();
  if (input.PointerDown()) Feed(Kind::Down, p);
  if (input.PointerHeld() && !input.PointerDown() && _captured != 0 && p != _lastPoint) Feed(Kind::Move, p);
  if (input.PointerUp()) {
    // A release at a new point is preceded by a Move to it. A tap within one frame has just set
    // _lastPoint in its Down, so it gets no Move.
    if (_captured != 0 && p != _lastPoint) Feed(Kind::Move, p);
    Feed(Kind::Up, p);
  }
}

}  // namespace crease
