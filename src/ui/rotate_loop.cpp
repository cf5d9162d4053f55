/*
 * Scales the turn by the frame's time, so speed is independent of frame rate: -200 over 0.02 s
 * turns -4 degrees.
 */
#include "ui/rotate_loop.h"

#include "platform/scene/world.h"

namespace crease {

void RotateLoop::Reflect(Reflector& r) {
  CREASE_FIELDS(r, rectComponent, rotateSpeed);
}

void RotateLoop::OnFrame() {
  SceneNode* node = rectComponent ? rectComponent.Get() : Node();
  node->Rotate(Vec3(0, 0, rotateSpeed * GetWorld().DeltaTime()));
}

}  // namespace crease
