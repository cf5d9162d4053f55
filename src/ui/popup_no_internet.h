#pragma once
// Tells the player the network is unreachable.
#include "ui/popup_base.h"

namespace crease {

class PopupNoInternet : public PopupBase {
  CREASE_COMPONENT(PopupNoInternet)
 public:
  Ref<::crease::Button> BtnOk;
  void Reflect(Reflector& r) override;

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
