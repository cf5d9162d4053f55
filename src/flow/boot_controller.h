#pragma once
// The first scene of the app: it only opens the loading scene.
#include "platform/scene/component.h"

namespace crease {

class BootController : public Component {
  CREASE_COMPONENT(BootController)
 public:
  static constexpr const char* kLoadingScene = "Loading";

 protected:
  void OnFirstFrame() override;

 private:
  Routine LoadLoadingScene();
};

}  // namespace crease
