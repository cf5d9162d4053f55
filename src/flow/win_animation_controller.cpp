#include "flow/win_animation_controller.h"

#include "platform/scene/world.h"
#include "platform/ui/animator.h"
#include "puzzle/fold_plate_group_controller.h"

namespace crease {

void WinAnimationController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, MainImage, FoldPlateMotion, FoldPlateRotation, ShadowImage, FoldGroupObj);
}

void WinAnimationController::OnFirstFrame() {
  _animator = Node()->GetComponent<Animator>();
  // The puzzle of this level scene, not of another scene that may still be loaded.
  if (Scene* scene = Node()->GetScene())
    for (SceneNode* root : scene->Roots())
      if (auto* group = root->GetComponentInChildren<FoldPlateGroupController>()) {
        FoldGroupObj = group->Node()->GetRef();
        break;
      }
  // The rig must not move before the win: its clips would pull the picture away.
  if (Animator* animator = _animator.Get()) animator->SetEnabled(false);
}

void WinAnimationController::Win() {
  if (SceneNode* puzzle = FoldGroupObj.Get())
    if (SceneNode* rig = FoldPlateRotation.Get()) puzzle->SetParent(rig, true);
  Animator* animator = _animator.Get();
  if (!animator) return;
  animator->SetEnabled(true);
  animator->Play("Win");
  Ref<Animator> target = _animator;
  GetWorld().Invoke(
      kWinLoopDelay, [target]() {
        if (Animator* a = target.Get()) a->Play("WinLoop");
      },
      this);
}

}  // namespace crease
