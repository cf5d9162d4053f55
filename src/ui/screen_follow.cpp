/*
 * Projects the target's world position through the main camera every frame and moves its own node
 * there. The node's own z is kept, so following never changes its depth.
 */
#include "ui/screen_follow.h"

#include "platform/render/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {

void ScreenFollow::Reflect(Reflector& r) { r("Target", Target); }

void ScreenFollow::OnFrame() {
  SceneNode* target = Target.Get();
  Camera* camera = target ? Camera::Main(GetWorld()) : nullptr;
  if (!camera) return;
  const Vec3 screen = camera->WorldToScreenPoint(target->Position());
  // Under a canvas, world space is screen pixels.
  Node()->SetPosition(Vec3(screen.x, screen.y, Node()->Position().z));
}

}  // namespace crease
