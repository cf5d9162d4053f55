#include "ui/popup_loading.h"

#include "platform/scene/component_registry.h"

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

CREASE_REGISTER_COMPONENT(PopupLoading)

}  // namespace crease
