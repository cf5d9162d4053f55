#pragma once
// Offers the newer published version in the store.
#include "ui/popup_base.h"

namespace crease {

class PopupUpdateNewVersion : public PopupBase {
  CREASE_COMPONENT(PopupUpdateNewVersion)
 public:
  Ref<::crease::Button> BtnUpdate;
  void Reflect(Reflector& r) override;

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
