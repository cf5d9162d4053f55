/*
 * Ties a component to its world through its node, which must be set before routines or tweens are
 * used because those paths do not check it.
 */
#include "platform/scene/component.h"

#include <typeinfo>
#include <vector>

#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace crease {

Component::~Component() = default;

int Component::TypeSlotOfThis() const { return detail::TypeSlotOf(typeid(*this)); }

namespace detail {
// Slots follow the order of first request: the first class asked about gets 0, the next 1.
int TypeSlotOf(const std::type_info& type) {
  static std::vector<const std::type_info*> types;
  // Compares by value, since one type may have several type_info objects.
  for (size_t i = 0; i < types.size(); ++i)
    if (*types[i] == type) return static_cast<int>(i);
  types.push_back(&type);
  return static_cast<int>(types.size() - 1);
}
}  // namespace detail

World& Component::GetWorld() const { return _node->GetWorld(); }

TweenService& Component::Tweens() const { return _node->GetWorld().Tweens(); }

void Component::OnFrame() {
  _noFrameCalls = true;
  if (_node) _node->GetWorld().NotifyNoFrameCalls();
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_destroying && _node && _node->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  // Set before the world is told, so IsActiveAndEnabled already reflects the change during that
  // call.
  _enabled = enabled;
  if (_node) _node->GetWorld().NotifyComponentEnabled(this, enabled);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  World& w = GetWorld();
  // Id() as owner lets StopAllRoutines find it; a 0.3 second first wait begun at time 2 ends at
  // 2.3.
  return w.Routines().Start(std::move(routine), Id(), w.Time(), w.FrameCount());
}

void Component::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetWorld().Routines().StopOwnedBy(Id()); }

}  // namespace crease
