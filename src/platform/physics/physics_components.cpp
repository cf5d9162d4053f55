/*
 * Adds both concrete collider types to the component registry, with one Register call for each.
 */
#include "platform/physics/physics_components.h"

#include "platform/physics/physics.h"
#include "platform/scene/component_registry.h"

namespace crease {

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<MeshCollider>();
}

}  // namespace crease
