#include "platform/scene/component.h"

#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace crease {

Component::~Component() = default;

World& Component::GetWorld() const { return _node->GetWorld(); }

TweenService& Component::Tweens() const { return _node->GetWorld().Tweens(); }

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_destroying && _node && _node->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (_node) _node->GetWorld().NotifyComponentEnabled(this, enabled);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  World& w = GetWorld();
  return w.Routines().Start(std::move(routine), Id(), w.Time(), w.FrameCount());
}

void Component::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetWorld().Routines().StopOwnedBy(Id()); }

}  // namespace crease
