#pragma once
// The registry of the game's popups. It registers itself with the application root and, from
// its first frame on, survives every scene change together with the popups below it.
#include "data/base_controller.h"

namespace crease {

class PopupAddGem;
class PopupSetting;
class PopupRate;
class PopupGDPR;
class PopupUpdateNewVersion;
class PopupNoInternet;
class PopupLoading;
class PopupTheme;
class PopupAlert;
class PopupDebug;

class PopupController : public BaseController {
  CREASE_COMPONENT(PopupController)
 public:
  Ref<::crease::PopupAddGem> PopupAddGem;
  Ref<::crease::PopupSetting> PopupSetting;
  Ref<::crease::PopupRate> PopupRate;
  Ref<::crease::PopupGDPR> PopupGDPR;
  Ref<::crease::PopupUpdateNewVersion> PopupUpdateNewVersion;
  Ref<::crease::PopupNoInternet> PopupNoInternet;
  Ref<::crease::PopupLoading> PopupLoading;
  Ref<::crease::PopupTheme> PopupTheme;
  Ref<::crease::PopupAlert> PopupAlert;
  Ref<::crease::PopupDebug> PopupDebug;

  void Reflect(Reflector& r) override;

  /// Deactivates every direct child node, raising nothing.
  void HideAll();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};

}  // namespace crease
