#pragma once
// Offers gems for watching a rewarded ad; the gems fly from the HUD's reward box.
#include "ui/popup_base.h"

namespace crease {

class Text;

class PopupAddGem : public PopupBase {
  CREASE_COMPONENT(PopupAddGem)
 public:
  Ref<Text> DescText;
  Ref<Text> GemText;
  Ref<::crease::Button> BtnWatchAd;

  void Reflect(Reflector& r) override;
  void Show() override;
  /// The reward of a watched ad: the gems fly and are credited, the popup closes.
  void HandleRewardAddGem();

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
