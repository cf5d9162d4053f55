/*
 * Hangs an attachment from a pivot node of its own and turns it about fold lines, one turn at a
 * time. Create has to run first, since it records the owner, both nodes and the pose at rest.
 * Where the pivot hangs decides which plate Carrier finds, while a turn moves only the attachment
 * beneath the pivot.
 */
#include "puzzle/attachment_rig.h"

#include <cassert>

#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {

void AttachmentRig::CreateAttachment(Component& owner, Ref<FoldPlateGroupController>& group,
                                     std::vector<Ref<FoldLineBehaviour>>& foldLines, std::function<void()> onTap) {
  SceneNode* self = owner.Node();
  group = self->GetComponentInParent<FoldPlateGroupController>(true);
  if (auto* trigger = self->GetComponent<PointerDownRaycastTrigger>())
    trigger->OnPointerDownRaycastHit.AddListener(std::move(onTap), &owner);
  // Found lines are appended, so lines already in the list keep the lower indices.
  for (FoldLineBehaviour* line : self->GetComponentsInChildren<FoldLineBehaviour>()) foldLines.emplace_back(line);
  Create(owner);
}

void AttachmentRig::Create(Component& owner) {
  _owner = &owner;
  SceneNode* self = owner.Node();
  _transform = self;
  SceneNode* parent = self->Parent();
  SceneNode* pivot = parent ? parent->CreateChild(kPivoterName) : owner.GetWorld().CreateNode(kPivoterName, self->GetScene());
  // The index is read while the attachment is still among its siblings; the pivot takes that place
  // before the attachment leaves it.
  if (parent) pivot->SetSiblingIndex(self->SiblingIndex());
  pivot->SetLocalScale(Vec3(1));
  pivot->SetRotation(Quat(1, 0, 0, 0));
  pivot->SetPosition(self->Position());
  self->SetParent(pivot, true);
  _parentPivoter = pivot;
  // Taken after the re-parenting, because it is relative to the pivot.
  _restLocalRotation = self->LocalRotation();
}

FoldPlateController* AttachmentRig::Carrier() const {
  SceneNode* self = _transform.Get();
  return self ? self->GetComponentInParent<FoldPlateController>(true) : nullptr;
}

void AttachmentRig::MovePivoterUnder(FoldPlateController* plate) {
  SceneNode* pivot = _parentPivoter.Get();
  SceneNode* body = plate ? plate->BodyTransform.Get() : nullptr;
  if (!pivot || !body) return;
  pivot->SetParent(body, true);
}

void AttachmentRig::SetPivoterLocalY(float y) {
  SceneNode* pivot = _parentPivoter.Get();
  if (!pivot) return;
  Vec3 p = pivot->LocalPosition();
  pivot->SetLocalPosition({p.x, y, p.z});
}

TweenHandle AttachmentRig::DoRotateAround(SceneNode* target, float endValue, float duration,
                                          std::function<void()> onComplete) {
  assert(_owner && "Create must run first");
  KillTurn();  // one turn at a time, whoever asks
  // The tween counts from 0, so updates at 50, 120 and 180 turn the attachment by 50, 70 and 60
  // degrees; a value left from the last turn would spoil the first step.
  prevVal = 0;
  _turnTarget = target;
  _onTurnComplete = std::move(onComplete);
  // The component is the tween's target: if the attachment goes, its turn stops with it.
  _tweenRotateAround = _owner->Tweens()
                           .Float(0.0f, endValue, duration, [this](float v) { RotateAroundPrc(v); })
                           .SetEase(Ease::OutQuint)
                           .SetTarget(_owner)
                           .OnComplete([this] {
                             // Moved into a local first, so the completion may itself start a turn
                             // and store a new one without destroying the function being run.
                             if (auto done = std::move(_onTurnComplete)) done();
                           });
  return _tweenRotateAround;
}

void AttachmentRig::KillTurn() {
  // Dropping the completion as well keeps a killed unfold from ever resetting the height.
  _onTurnComplete = nullptr;
  _tweenRotateAround.Kill(false);
  _tweenRotateAround = TweenHandle();
}

void AttachmentRig::RotateAroundPrc(float value) {
  SceneNode* self = _transform.Get();
  SceneNode* target = _turnTarget.Get();
  // The axis is read anew on each update, so a line that moves during the turn takes the axis with
  // it.
  if (self && target) self->RotateAround(target->Position(), target->Up(), value - prevVal);
  prevVal = value;
}

}  // namespace crease
