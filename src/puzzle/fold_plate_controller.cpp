/*
 * Turns a plate's body over and back, and decides when the plate may do so. A tap arrives through
 * a trigger's signal at ToggleViaGroupController, which folds a flat or unfolding plate directly
 * but hands a folded or folding one to the group, whose undo comes back through UnfoldBody. Each
 * turn sets State, raises its starting signal and runs a tween; the completion handler snaps the
 * pose and updates State before the group reads it. Locking plates feed a counter through those
 * starting signals, and the plates share the group's HighestStep to lie at different heights.
 */
#include "puzzle/fold_plate_controller.h"

#include "data/config_game.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {
namespace {

// Euler read-back lands a hair on either side of 180 and 0 at the exact folded and flat poses.
// Without this margin a plate re-folded from "just folded" would be sent the long way round
// (-360) and one unfolded from "just flat" would spin a full turn (+360).
constexpr float kTurnMargin = 1e-3f;

}  // namespace

void FoldPlateController::OnCreate() {
  FoldDuration = ConfigGame::FoldingDuration;
  _foldPlateGroup = Node()->GetComponentInParent<FoldPlateGroupController>();
  if (!_foldPlateGroup) Log::Error("FoldPlateController '" + Node()->Path() + "': no FoldPlateGroupController above it");

  if (auto* renderer = Node()->GetComponentInChildren<MeshRenderer>()) BodyTransform = renderer->Node();
  if (!BodyTransform) Log::Error("FoldPlateController '" + Node()->Path() + "': no body mesh to turn");

  for (PointerDownRaycastTrigger* trigger : Node()->GetComponentsInChildren<PointerDownRaycastTrigger>()) {
    bool listed = false;
    for (auto& t : ClickTriggers) listed = listed || t == trigger;
    // A trigger already assigned in ClickTriggers is not listed twice, yet it still gets its
    // listener below.
    if (!listed) ClickTriggers.emplace_back(trigger);
    Ref<FoldPlateController> self(this);
    trigger->OnPointerDownRaycastHit.AddListener(
        [self] {
          if (auto* p = self.Get()) p->ToggleViaGroupController();
        },
        this);
  }

  FoldLine = Node()->GetComponentInChildren<FoldLineBehaviour>();
}

void FoldPlateController::OnFirstFrame() {
  for (auto& ref : LockingPlates) {
    FoldPlateController* locking = ref.Get();
    if (!locking) continue;
    Ref<FoldPlateController> self(this);
    locking->OnFolding.AddListener(
        [self] {
          if (auto* p = self.Get()) {
            ++p->_numLockingPlateFolded;
            p->OnLockingPlateStateChange();
          }
        },
        this);
    locking->OnUnfolding.AddListener(
        [self] {
          if (auto* p = self.Get()) {
            --p->_numLockingPlateFolded;
            p->OnLockingPlateStateChange();
          }
        },
        this);
  }
  // The counter starts at 0, so a plate with locking plates begins deaf to taps until
  // OnLockingPlateStateChange enables its triggers.
  if (!LockingPlates.empty()) DisableClickTrigger();
}

bool FoldPlateController::IsCanFoldByLocking() const {
  // With two locking plates, one OnFolding gives 1 >= 2, still locked, and the second gives 2 >=
  // 2, free. Without locking plates 0 >= 0 holds at once.
  return _numLockingPlateFolded >= static_cast<int32_t>(LockingPlates.size());
}

void FoldPlateController::OnLockingPlateStateChange() {
  if (!IsCanFoldByLocking()) {
    DisableClickTrigger();
    HideFoldLine();
    OnLockByLockingPlates.Invoke(true);
  } else {
    // A pending enable is left running when the plate locks again within the delay; the
    // lock check of ToggleViaGroupController still refuses the taps that then arrive.
    StartRoutine(DelayEnableTrigger());
    ShowFoldLine();
    OnLockByLockingPlates.Invoke(false);
  }
}

Routine FoldPlateController::DelayEnableTrigger() {
  co_await WaitSeconds(0.3);
  EnableClickTrigger();
}

// OnUnfoldAnimationComplete clears the flag at once and this clears it again 0.05 s later, so a
// true written in between does not last.
Routine FoldPlateController::DelaySetIsFoldingFalse() {
  co_await WaitSeconds(0.05);
  if (auto* group = _foldPlateGroup.Get()) group->IsFolding = false;
}

void FoldPlateController::EnableClickTrigger() { SetClickTriggersEnabled(true); }
void FoldPlateController::DisableClickTrigger() { SetClickTriggersEnabled(false); }

void FoldPlateController::SetClickTriggersEnabled(bool enabled) {
  for (auto& ref : ClickTriggers) {
    PointerDownRaycastTrigger* trigger = ref.Get();
    if (!trigger) continue;
    // Only the collider is switched, so the group's raycast stops finding the trigger while its
    // listeners stay connected. A mesh collider is touched only where there is no box collider.
    if (auto* box = trigger->Node()->GetComponent<BoxCollider>()) box->SetEnabled(enabled);
    else if (auto* mesh = trigger->Node()->GetComponent<MeshCollider>()) mesh->SetEnabled(enabled);
  }
}

void FoldPlateController::LockUnfoldLockingPlate(bool flag) {
  for (auto& ref : LockingPlates)
    if (auto* p = ref.Get()) p->IsLockingUnfoldByPlate = flag;
}

void FoldPlateController::ShowFoldLine() {
  if (auto* line = FoldLine.Get()) line->Show();
}

void FoldPlateController::HideFoldLine() {
  if (auto* line = FoldLine.Get()) line->Hide();
}

bool FoldPlateController::IsFoldLineVisible() const {
  auto* line = FoldLine.Get();
  return line && line->IsVisible();
}

FoldPlateGroupController* FoldPlateController::Group() const { return _foldPlateGroup.Get(); }

void FoldPlateController::ToggleViaGroupController() {
  if (!IsCanFoldByLocking()) return;
  SceneNode* body = BodyTransform.Get();
  FoldPlateGroupController* group = _foldPlateGroup.Get();
  if (!body || !group) return;
  // The next turn is computed from the body's present angle, so a plate can reverse midway.
  if (State == FoldPlateState::Unfolding || State == FoldPlateState::Folding) Tweens().Kill(body);
  if (State == FoldPlateState::Unfolded || State == FoldPlateState::Unfolding) FoldBody();
  else group->UndoAction(this);
}

void FoldPlateController::FoldBody() {
  OnFold.Invoke();
  FoldPlateGroupController* group = _foldPlateGroup.Get();
  SceneNode* body = BodyTransform.Get();
  if (!group || !body) return;
  if (group->IsFolding || IsBlockByAttachment) return;
  group->PlaySoundFold();
  // From here the fold is committed: height, history entry and State all change before OnFolding,
  // so its listeners see a plate that is Folding and already recorded.
  IncreaseHeightStep();
  group->SaveAction(this);
  State = FoldPlateState::Folding;
  Vec3 e = body->LocalEuler();
  // Keeps the turn running in the fold direction over what is left of it. Read as 0, the turn is
  // -180; stopped halfway through an unfold at 270, the angle becomes -90 and only -90 remains.
  if (e.z > 180.0f - kTurnMargin) e.z -= 360.0f;
  OnFolding.Invoke();
  LockUnfoldLockingPlate(true);
  Tweens().Kill(body);
  Ref<FoldPlateController> self(this);
  Tweens()
      .LocalRotateBy(body, Vec3(-e.x, -e.y, -180.0f - e.z), FoldDuration)
      .SetEase(Ease::OutQuint)
      .OnComplete([self] {
        if (auto* p = self.Get()) p->OnFoldAnimationComplete();
      });
}

void FoldPlateController::OnFoldAnimationComplete() {
  // The exact pose removes the rounding left by a relative turn, so errors do not build up from
  // fold to fold.
  if (SceneNode* body = BodyTransform.Get()) body->SetLocalEuler({0, 0, -180});
  State = FoldPlateState::Folded;
  OnFolded.Invoke();
  // State must be Folded before this call, which reads the State of the plates; otherwise the last
  // plate to land would hide the finished puzzle from the check.
  if (auto* group = _foldPlateGroup.Get()) group->CallWhenPlateFolded();
  _isIncreaseHeightStep = false;
  _isReduceHeightStep = false;
}

void FoldPlateController::UnfoldBody() {
  if (IsLockingUnfoldByPlate) return;
  SceneNode* body = BodyTransform.Get();
  if (!body) return;
  OnUnfold.Invoke();
  State = FoldPlateState::Unfolding;
  Vec3 e = body->LocalEuler();
  // Plays the fold backwards: from 180 the turn is 180, and from a fold stopped at 270 it is 90.
  // From 0 it would be 360, which the next line reduces to 0.
  float turnZ = 360.0f - e.z;
  if (turnZ > 360.0f - kTurnMargin) turnZ -= 360.0f;
  ReduceHeightStep();
  OnUnfolding.Invoke();
  // The flag must drop as the unfold starts. Undo goes newest first, so a locking plate folded
  // earlier may be asked to unfold while this turn is still running.
  LockUnfoldLockingPlate(false);
  Tweens().Kill(body);
  Ref<FoldPlateController> self(this);
  Tweens()
      .LocalRotateBy(body, Vec3(-e.x, -e.y, turnZ), FoldDuration)
      .SetEase(Ease::OutQuint)
      .OnComplete([self] {
        if (auto* p = self.Get()) p->OnUnfoldAnimationComplete();
      });
}

void FoldPlateController::OnUnfoldAnimationComplete() {
  FoldPlateGroupController* group = _foldPlateGroup.Get();
  if (group) group->IsFolding = false;
  StartRoutine(DelaySetIsFoldingFalse());
  if (SceneNode* body = BodyTransform.Get()) {
    body->SetLocalEuler({0, 0, 0});
    Vec3 p = body->LocalPosition();
    // The height gained by the fold is given up only now, so the body stays raised during the turn
    // back.
    body->SetLocalPosition({p.x, 0, p.z});
  }
  State = FoldPlateState::Unfolded;
  OnUnfolded.Invoke();
  // State is already Unfolded here, so the last plate to land counts too and the stack height
  // restarts from 0.
  if (group && group->IsAllUnfolded()) group->HighestStep = 0;
  _isIncreaseHeightStep = false;
  _isReduceHeightStep = false;
}

void FoldPlateController::IncreaseHeightStep() {
  // The flag stays set until a turn completes, so a plate tapped back and forth before then rises
  // only once.
  if (_isIncreaseHeightStep) return;
  FoldPlateGroupController* group = _foldPlateGroup.Get();
  SceneNode* body = BodyTransform.Get();
  if (!group || !body) return;
  // With a step of 0.0012 the first folded plate lies at 0.0012 and the second at 0.0024, above
  // the first.
  group->HighestStep += group->HeightStep;
  Vec3 p = body->LocalPosition();
  body->SetLocalPosition({p.x, group->HighestStep, p.z});
  _isIncreaseHeightStep = true;
}

void FoldPlateController::ReduceHeightStep() {
  // A fold that never completed gives no step back.
  if (_isReduceHeightStep || _isIncreaseHeightStep) return;
  FoldPlateGroupController* group = _foldPlateGroup.Get();
  SceneNode* body = BodyTransform.Get();
  if (!group || !body) return;
  // Only a plate at the top lowers the stack. With plates at 0.0012 and 0.0024, unfolding the
  // upper one leaves 0.0012; unfolding the lower one leaves 0.0024, so the next fold still lies
  // above the upper.
  if (group->HighestStep <= body->LocalPosition().y) {
    group->HighestStep -= group->HeightStep;
    if (group->HighestStep < 0) group->HighestStep = 0;
  }
  _isReduceHeightStep = true;
}

void FoldPlateController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, BodyTransform, FoldDuration, State, LockingPlates, ClickTriggers, FoldLine,
                IsLockingUnfoldByPlate, IsBlockByAttachment);
}

}  // namespace crease
