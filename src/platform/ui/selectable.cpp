/*
 * Keeps a graphic's tint in step with the control's state. The pointer hooks record _pressed and
 * _over and then call UpdateTint, which also runs every frame, so a change to Interactable, a
 * colour or a canvas group shows without any notification.
 */
#include "platform/ui/selectable.h"

#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace crease {

void Selectable::ReflectSelectable(Reflector& r) {
  CREASE_FIELDS(r, Interactable, TargetGraphic, NormalColor, PressedColor, DisabledColor);
}

bool Selectable::IsInteractable() const {
  // Only the presence of a group is cached; its interactable state is evaluated on each call,
  // since it can change while the hierarchy stands still.
  return Interactable && IsActiveAndEnabled() && (!HasCanvasGroupAbove() || CanvasGroup::Evaluate(Node()).interactable);
}

bool Selectable::HasCanvasGroupAbove() const {
  const uint64_t structure = GetWorld().StructureVersion();
  if (_groupsCheckedAt != structure) {
    _groupsCheckedAt = structure;
    _hasGroupAbove = false;
    for (const SceneNode* n = Node(); n && !_hasGroupAbove; n = n->Parent()) _hasGroupAbove = n->GetComponent<CanvasGroup>();
  }
  return _hasGroupAbove;
}

Graphic* Selectable::GetTargetGraphic() const {
  if (Graphic* g = TargetGraphic.Get()) return g;
  return Node() ? Node()->GetComponent<Graphic>() : nullptr;
}

void Selectable::UpdateTint() {
  Graphic* g = GetTargetGraphic();
  if (!g) return;
  if (!IsInteractable()) g->SetTint(DisabledColor);
  else if (_pressed && _over) g->SetTint(PressedColor);
  else g->SetTint(NormalColor);
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  _pressed = false;
  _over = false;
  // White rather than DisabledColor, which UpdateTint would pick here; that colour is for a
  // control that stays enabled but is not interactable.
  if (Graphic* g = GetTargetGraphic()) g->SetTint({1, 1, 1, 1});
}

void Selectable::OnFrame() { UpdateTint(); }

void Selectable::OnPointerDown(Vec2) {
  _pressed = true;
  _over = true;
  UpdateTint();
}

void Selectable::OnPointerUp(Vec2, bool) {
  _pressed = false;
  _over = false;
  UpdateTint();
}

void Selectable::OnPointerCancel() {
  _pressed = false;
  _over = false;
  UpdateTint();
}

void Selectable::OnPointerMove(Vec2, bool over) {
  _over = over;
  UpdateTint();
}

}  // namespace crease
