#pragma once
// Asks the player to rate the game; any rating opens the game's store page.
#include "ui/popup_base.h"

namespace crease {

class Box5Star;

class PopupRate : public PopupBase {
  CREASE_COMPONENT(PopupRate)
 public:
  Ref<::crease::Box5Star> Box5Star;
  Ref<::crease::Button> BtnRate;

  void Reflect(Reflector& r) override;
  void Show() override;
  void Rate();

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
