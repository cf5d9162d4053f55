#include "platform/input/event_system.h"

#include <algorithm>

namespace crease {

uint64_t EventSystem::AddLayer(HitTest test) {
  _layers.emplace_back(++_next, std::move(test));
  return _next;
}

void EventSystem::RemoveLayer(uint64_t id) {
  std::erase_if(_layers, [&](auto& l) { return l.first == id; });
}

bool EventSystem::IsPointerOverUI(Vec2 p) const {
  return std::any_of(_layers.begin(), _layers.end(), [&](auto& l) { return l.second(p); });
}

}  // namespace crease
