/*
 * Keeps the on/off state and its check graphic in step: loading, code and taps all end in
 * SetIsOnWithoutNotify, and SetIsOn adds the signal on top when the state differs.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/graphic.h"

namespace crease {

void Toggle::Reflect(Reflector& r) {
  ReflectSelectable(r);
  r("CheckGraphic", CheckGraphic);
  // Reflected through a local so that reading goes through the setter and updates the graphic
  // without raising the signal.
  bool on = _isOn;
  r("IsOn", on);
  if (r.IsReading()) SetIsOnWithoutNotify(on);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = CheckGraphic.Get(); g && g->Enabled() != _isOn) g->SetEnabled(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  UpdateGraphic();
}

void Toggle::SetIsOn(bool on) {
  if (on == _isOn) return;
  SetIsOnWithoutNotify(on);
  OnValueChanged.Invoke(on);
}

bool Toggle::Click() {
  if (!IsInteractable()) return false;
  SetIsOn(!_isOn);
  return true;
}

bool Toggle::SetIsOnByPlayer(bool on) {
  if (!IsInteractable()) return false;
  SetIsOn(on);
  return true;
}

void Toggle::OnPointerUp(Vec2 screenPoint, bool over) {
  Selectable::OnPointerUp(screenPoint, over);
  if (over) Click();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateGraphic();
}

}  // namespace crease
