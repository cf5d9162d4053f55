#pragma once
// Development aid: jump to a level, take or give gems.
#include "ui/popup_base.h"

namespace crease {

class InputField;

class PopupDebug : public PopupBase {
  CREASE_COMPONENT(PopupDebug)
 public:
  Ref<::crease::InputField> InputLevel;
  Ref<::crease::Button> BtnGoto;
  Ref<::crease::Button> BtnStoryManga;
  Ref<::crease::Button> BtnStoryFilm;
  Ref<::crease::Button> BtnDiffGem;
  Ref<::crease::Button> BtnAddGem;

  void Reflect(Reflector& r) override;
  /// Loads the level number typed in the field when the level progression accepts it, then
  /// closes; a text that is not a whole number changes nothing and keeps the popup open.
  void GotoLevel();

 protected:
  void OnFirstFrame() override;
};

}  // namespace crease
