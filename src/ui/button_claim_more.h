#pragma once
// The level end's claim button: the first tap asks for a rewarded ad; once the reward is
// earned the button reads "CLAIM" and the next tap leaves the level end with the multiplied
// gems.
#include "data/base_controller.h"

namespace crease {

class Image;
class Text;

class ButtonClaimMore : public BaseController {
  CREASE_COMPONENT(ButtonClaimMore)
 public:
  Ref<Text> ClaimText;
  Ref<Image> IconAd;

  /// The level reward times the claim multiplier, stopping at the largest int.
  static int MultipliedGems();

  void Reflect(Reflector& r) override;
  void Show();
  void Hide();
  void HandleClick();
  /// The reward of the watched ad.
  void HandleRewardClaimMore();

 protected:
  void OnFirstFrame() override;

 private:
  void WatchAd();
  void Claim();
  bool _isWatchAdCompleted = false;
};

}  // namespace crease
