#pragma once
// Covers the screen while a rewarded ad loads; hides itself 10 s after its latest show.
#include "platform/routine/routine.h"
#include "ui/popup_base.h"

namespace crease {

class PopupLoading : public PopupBase {
  CREASE_COMPONENT(PopupLoading)
 public:
  static constexpr float AutoHideSeconds = 10;
  void Show() override;

 private:
  Routine AutoHide();
};

}  // namespace crease
