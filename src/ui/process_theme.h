#pragma once
// Three dots showing how far the player is through a theme-unlock run.
#include "data/base_controller.h"

namespace crease {

class Image;

class ProcessTheme : public BaseController {
  CREASE_COMPONENT(ProcessTheme)
 public:
  Ref<Image> Dot1;
  Ref<Image> Dot2;
  Ref<Image> Dot3;

  void Reflect(Reflector& r) override;
  /// Dots 2 and 3 show as reached once `index` passes 0 and 1; dot 1 keeps its own sprite.
  void SetDot(int index);
};

}  // namespace crease
