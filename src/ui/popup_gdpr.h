#pragma once
// The data-consent offer shown at start until the player accepts it.
#include "ui/popup_base.h"

namespace crease {

class Text;

class PopupGDPR : public PopupBase {
  CREASE_COMPONENT(PopupGDPR)
 public:
  Ref<Text> Desc;
  Ref<::crease::Button> BtnPrivacyPolicy;
  Ref<::crease::Button> BtnAccpet;

  void Reflect(Reflector& r) override;

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
