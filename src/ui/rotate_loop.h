#pragma once
// Spins its rectangle about the screen's normal (negative speeds turn clockwise).
#include "data/base_controller.h"

namespace crease {

class RotateLoop : public BaseController {
  CREASE_COMPONENT(RotateLoop)
 public:
  /// The node turned; its own node when not set.
  Ref<SceneNode> rectComponent;
  /// Degrees per second.
  float rotateSpeed = -200;

  void Reflect(Reflector& r) override;

 protected:
  void OnFrame() override;
};

}  // namespace crease
