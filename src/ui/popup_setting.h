#pragma once
// The settings panel: music, sound and vibration switches, the privacy policy and, when the
// promotion is on, a strip of other apps.
#include "ui/popup_base.h"

namespace crease {

class CrossScrollAdController;

class PopupSetting : public PopupBase {
  CREASE_COMPONENT(PopupSetting)
 public:
  Ref<::crease::Button> BtnContinue;
  Ref<::crease::Button> BtnPolicy;
  /// The promotion icon strip.
  Ref<CrossScrollAdController> CrossScrollAd;

  void Reflect(Reflector& r) override;
  void Show() override;

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
