#pragma once
// A frame-rate meter for development builds: a smoothed "<n> fps".
#include "data/base_controller.h"

namespace crease {

class Text;

class FPSDisplay : public BaseController {
  CREASE_COMPONENT(FPSDisplay)
 public:
  Ref<Text> fpsMeter;
  bool IsShowFPS = false;

  void Reflect(Reflector& r) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  float _deltaTime = 0;
};

}  // namespace crease
