#include "ui/popup_no_internet.h"

#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"

namespace crease {

void PopupNoInternet::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  r("BtnOk", BtnOk);
}

void PopupNoInternet::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  if (Button* ok = BtnOk.Get()) ok->OnClick.AddListener([this] { Hide(); }, this);
}

CREASE_REGISTER_COMPONENT(PopupNoInternet)

}  // namespace crease
