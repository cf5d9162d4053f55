#pragma once
/// Toggle: an on/off switch. A tap flips it; OnValueChanged(isOn) is raised on every change
/// except those made with SetIsOnWithoutNotify (so a screen can show a stored setting
/// without echoing it back).
#include "platform/signal/signal.h"
#include "platform/ui/selectable.h"

namespace crease {

class Toggle : public Selectable {
  CREASE_COMPONENT(Toggle)
 public:
  Signal<bool> OnValueChanged;
  /// Shown (enabled) while on, hidden while off; optional.
  Ref<Graphic> CheckGraphic;

  void Reflect(Reflector& r) override;

  bool IsOn() const { return _isOn; }
  /// Sets the state; raises OnValueChanged when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  /// Flips as a tap would; false (nothing changes) when not interactable.
  bool Click();
  /// Chooses a position as a player would: refused (false) when not interactable; raises
  /// OnValueChanged when the position changes.
  bool SetIsOnByPlayer(bool on);

  void OnPointerUp(Vec2 screenPoint, bool over) override;

 protected:
  void OnEnable() override;

 private:
  void UpdateGraphic();
  bool _isOn = false;
};

}  // namespace crease
