#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/scene/component.h"

namespace crease {

class SceneNode;

/// The confetti of a won puzzle: nodes that each carry a particle system.
class WinConfettiEffect : public Component {
  CREASE_COMPONENT(WinConfettiEffect)
 public:
  std::vector<Ref<SceneNode>> ConfettiObjects;

  /// Activates every confetti node and starts its particle system.
  void Show();
  /// Deactivates every confetti node and stops its particle systems and its children's,
  /// clearing what is still in the air.
  void Hide();

  void Reflect(Reflector& r) override;
};

}  // namespace crease
