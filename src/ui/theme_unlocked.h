#pragma once
// The banner that slides in when a theme has just been reached.
#include "data/base_controller.h"

namespace crease {

class Text;

class ThemeUnlocked : public BaseController {
  CREASE_COMPONENT(ThemeUnlocked)
 public:
  Ref<::crease::Text> UnlockedText;

  void Reflect(Reflector& r) override;
  void Show();
  void Hide();
};

}  // namespace crease
