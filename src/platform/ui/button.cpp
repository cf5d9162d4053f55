/*
 * Turns a pointer release over the button into OnClick, provided the button is interactable at
 * that moment.
 */
#include "platform/ui/button.h"

namespace crease {

void Button::Reflect(Reflector& r) { ReflectSelectable(r); }

bool Button::Click() {
  if (!IsInteractable()) return false;
  OnClick.Invoke();
  return true;
}

void Button::OnPointerUp(Vec2 screenPoint, bool over) {
  Selectable::OnPointerUp(screenPoint, over);
  if (over) Click();
}

}  // namespace crease
