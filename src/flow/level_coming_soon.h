#pragma once
// The closing screen after the last playable level: the promotion card pager, when enabled.
#include "flow/base_controller.h"

namespace crease {

class LevelComingSoon : public BaseController {
  CREASE_COMPONENT(LevelComingSoon)
 public:
  /// The node of the promotion card pager.
  Ref<SceneNode> CrossSnapAd;

  void Reflect(Reflector& r) override;

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
