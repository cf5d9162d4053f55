#pragma once
// The common base of the game's modal panels. A popup is shown exactly when its node is
// active; its controls are bound on its first frame, which is the first time it is shown.
#include "data/base_controller.h"

namespace crease {

class Button;

class PopupBase : public BaseController {
 public:
  Ref<::crease::Button> BtnClose;
  /// The panel animated when the popup shows.
  Ref<SceneNode> MainObj;
  /// Raised when the close button is pressed, before the popup hides.
  Signal<> CloseCallback;

  void Reflect(Reflector& r) override;

  /// Activates the popup and punches its panel's scale.
  virtual void Show();
  /// Deactivates the popup.
  virtual void Hide();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

  Ref<SceneNode> _transform;
};

}  // namespace crease
