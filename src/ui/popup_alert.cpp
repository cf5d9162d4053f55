/*
 * Puts the caller's message in place before the base shows the panel. OK only hides the popup;
 * CloseCallback is left to the close button.
 */
#include "ui/popup_alert.h"

#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace crease {

void PopupAlert::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  CREASE_FIELDS(r, DescText, BtnOk);
}

void PopupAlert::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  if (Button* ok = BtnOk.Get()) ok->OnClick.AddListener([this] { Hide(); }, this);
}

void PopupAlert::Show(const std::string& msg) {
  if (Text* desc = DescText.Get()) desc->Content = msg;
  PopupBase::Show();
}

}  // namespace crease
