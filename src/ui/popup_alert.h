#pragma once
// A message with an OK button.
#include <string>

#include "ui/popup_base.h"

namespace crease {

class Text;

class PopupAlert : public PopupBase {
  CREASE_COMPONENT(PopupAlert)
 public:
  Ref<Text> DescText;
  Ref<::crease::Button> BtnOk;

  void Reflect(Reflector& r) override;
  using PopupBase::Show;
  /// Shows the popup with `msg` as its text.
  void Show(const std::string& msg);

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
