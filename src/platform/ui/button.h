#pragma once
/// Button: raises OnClick when the player taps it (press and release over the button).
#include "platform/signal/signal.h"
#include "platform/ui/selectable.h"

namespace crease {

class Button : public Selectable {
  CREASE_COMPONENT(Button)
 public:
  Signal<> OnClick;

  void Reflect(Reflector& r) override;
  /// Clicks as a tap would: raises OnClick and answers true only when the button is
  /// interactable (active, enabled, Interactable, no canvas group locking it).
  bool Click();

  void OnPointerUp(Vec2 screenPoint, bool over) override;
};

}  // namespace crease
