/*
 * OK calls Hide alone, so unlike the base's close button it does not raise CloseCallback.
 */
#include "ui/popup_no_internet.h"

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

}  // namespace crease
