#pragma once
// Keeps an interface node over a point of the scene: each frame its pivot moves to where a
// scene node's position lands on screen through the main camera. The level's win burst stays
// around the finished picture this way, wherever the camera frames the puzzle.
#include "platform/scene/component.h"

namespace crease {

class ScreenFollow : public Component {
  CREASE_COMPONENT(ScreenFollow)
 public:
  /// The scene node followed; nothing moves while it, or a main camera, is absent.
  Ref<SceneNode> Target;

  void Reflect(Reflector& r) override;
  void OnFrame() override;
};

}  // namespace crease
