#include "platform/ui/button.h"

#include "platform/scene/component_registry.h"

namespace crease {

CREASE_REGISTER_COMPONENT(Button)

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
