#pragma once
// A pointing hand that bobs down and back for ever while shown.
#include "data/base_controller.h"

namespace crease {

class HandPointHint : public BaseController {
  CREASE_COMPONENT(HandPointHint)
 public:
  void Show();
  void Hide();

 protected:
  void OnCreate() override;

 private:
  Ref<SceneNode> _transform;
  Ref<SceneNode> _transformHand;
};

}  // namespace crease
