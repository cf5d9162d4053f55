#pragma once
// The win rig of a level scene: receives the solved puzzle and plays "Win", then "WinLoop".
#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"

namespace crease {

class Animator;

class WinAnimationController : public Component {
  CREASE_COMPONENT(WinAnimationController)
 public:
  /// Rig parts animated by the win animation only.
  Ref<SceneNode> MainImage;
  Ref<SceneNode> FoldPlateMotion;
  /// The rig node that receives the puzzle at the win.
  Ref<SceneNode> FoldPlateRotation;
  Ref<SceneNode> ShadowImage;
  /// The puzzle's node; set on the first frame to the scene's plate group.
  Ref<SceneNode> FoldGroupObj;

  /// Seconds from "Win" to "WinLoop".
  static constexpr float kWinLoopDelay = 1.35f;

  void Reflect(Reflector& r) override;

  /// Moves the puzzle into the rig (keeping its world pose) and plays the win animation.
  void Win();

 protected:
  void OnFirstFrame() override;

 private:
  Ref<Animator> _animator;
};

}  // namespace crease
