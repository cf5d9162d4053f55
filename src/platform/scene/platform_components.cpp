/*
 * Registers the platform's own component types under their kTypeName; until it runs, Create
 * returns null for those names.
 */
#include "platform/input/physics.h"
#include "platform/render/mesh.h"
#include "platform/scene/component_registry.h"

namespace crease {

void RegisterPlatformComponents() {
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<MeshCollider>();
  ComponentRegistry::Register<MeshFilter>();
  ComponentRegistry::Register<MeshRenderer>();
}

}  // namespace crease
