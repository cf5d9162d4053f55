#pragma once
// A button with a loading animation: "Normal", "Loading" and "LoadDone" states of the
// animator on the same node.
#include "data/base_controller.h"
#include "platform/routine/routine.h"

namespace crease {

class Animator;
class Button;

class ButtonHintAd : public BaseController {
  CREASE_COMPONENT(ButtonHintAd)
 public:
  void SetLoading();
  /// Calls LoadDone a quarter of a second later.
  void SetLoadDone();
  void LoadDone();
  bool IsLoading() const { return _isLoading; }

 protected:
  void OnEnable() override;

 private:
  Routine DelayLoadDone();
  bool Interactive() const;
  Ref<Animator> _animator;
  Ref<::crease::Button> _button;
  bool _isLoading = false;
};

}  // namespace crease
