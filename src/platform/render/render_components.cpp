/*
 * Makes the camera, mesh and sprite component types known to the static ComponentRegistry; it
 * registers types only and creates no component.
 */
#include "platform/render/render_components.h"

#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component_registry.h"

namespace crease {

void RegisterRenderComponents() {
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<MeshFilter>();
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<SpriteRenderer>();
}

}  // namespace crease
