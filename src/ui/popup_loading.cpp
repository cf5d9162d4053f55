/*
 * Restarts the countdown on each show: shown at 0 s and again at 8 s, it hides at 18 s.
 */
#include "ui/popup_loading.h"

namespace crease {

void PopupLoading::Show() {
  PopupBase::Show();
  StopAllRoutines();
  StartRoutine(AutoHide());
}

Routine PopupLoading::AutoHide() {
  co_await WaitSeconds(AutoHideSeconds);
  Hide();
}

}  // namespace crease
