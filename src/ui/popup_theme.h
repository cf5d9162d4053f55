#pragma once
// The theme shop: slides up from below, lists one item per enabled theme (rebuilt on every
// opening) and slides back down, bringing the HUD's theme button back. The panel is as tall as
// its rows of items up to what the screen leaves free; beyond that the grid scrolls (its
// parent node is the scrolling viewport).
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
  int EnabledThemes() const;
  void FitPanel(int items);
  /// Canvas units kept free above the panel when it is as tall as it may be.
  static constexpr float kTopGap = 60;
  float _height = 0;
  bool _heightRead = false;
};

}  // namespace crease
