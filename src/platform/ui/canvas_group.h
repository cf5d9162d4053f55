#pragma once
/// CanvasGroup: fades and locks a whole interface subtree.
///
/// Alpha multiplies the drawn alpha of every graphic below (groups nest by multiplying).
/// Interactable false makes every control below refuse presses and programmatic clicks.
/// BlocksRaycasts false lets presses pass through every graphic below, as if they were not
/// raycast targets (they no longer count as over the interface either). A group with
/// IgnoreParentGroups starts the chain afresh. A disabled group has no effect.
#include "platform/scene/component.h"

namespace crease {

class CanvasGroup : public Component {
  CREASE_COMPONENT(CanvasGroup)
 public:
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksRaycasts = true;
  bool IgnoreParentGroups = false;

  void Reflect(Reflector& r) override;

  /// The combined effect of the groups on a node and its ancestors.
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static State Evaluate(const SceneNode* node);
};

}  // namespace crease
