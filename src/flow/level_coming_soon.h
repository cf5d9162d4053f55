#pragma once
// The closing screen after the last playable level: the promotion card pager, when enabled.
#include "data/base_controller.h"

namespace crease {

class CrossSnapAdController;

class LevelComingSoon : public BaseController {
  CREASE_COMPONENT(LevelComingSoon)
 public:
  /// The promotion card pager.
  Ref<CrossSnapAdController> CrossSnapAd;

  void Reflect(Reflector& r) override;

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
