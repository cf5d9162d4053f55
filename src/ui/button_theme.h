#pragma once
// The HUD's theme-shop button: slides in from the left edge, out when the shop opens, and
// carries a mark while a newly reached theme waits to be seen.
#include "data/base_controller.h"

namespace crease {

class ButtonTheme : public BaseController {
  CREASE_COMPONENT(ButtonTheme)
 public:
  static constexpr float ShownX = 95;
  static constexpr float HiddenX = -95;
  Ref<SceneNode> IconNotify;

  void Reflect(Reflector& r) override;
  void Show();
  void Hide();
  void UpdateNotify();

 protected:
  void OnFirstFrame() override;

 private:
  void SlideTo(float x);
};

}  // namespace crease
