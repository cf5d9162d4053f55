#pragma once
// The theme shop: slides up from below, lists one item per enabled theme (rebuilt on every
// opening) and slides back down, bringing the HUD's theme button back.
#include "ui/popup_base.h"

namespace crease {

class PopupTheme : public PopupBase {
  CREASE_COMPONENT(PopupTheme)
 public:
  /// The list container; items are created under it.
  Ref<SceneNode> ContentObj;

  void Reflect(Reflector& r) override;
  void Show() override;
  void Hide() override;

 protected:
  void OnFirstFrame() override;

 private:
  float PanelHeight();
  float _height = 0;
  bool _heightRead = false;
};

}  // namespace crease
