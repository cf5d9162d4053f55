#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/scene/component.h"
#include "platform/signal/signal.h"
#include "puzzle/fold_plate_state.h"

namespace crease {

class SceneNode;
class FoldPlateGroupController;
class FoldLineBehaviour;
class PointerDownRaycastTrigger;

/// One foldable plate of a puzzle. Its body turns over by a half-turn about the body's local
/// z axis when the plate folds, and back when it unfolds. The plate keeps its own state and
/// animation, its locking plates (which must all have begun to fold before this one answers
/// taps) and its height step; taps reach it through its tap triggers after the plate group
/// has filtered them, and the group keeps the fold history and judges the result.
class FoldPlateController : public Component {
  CREASE_COMPONENT(FoldPlateController)
 public:
  /// The node that turns: the first node with a mesh renderer, this node first, then the
  /// descendants depth first (set when the plate is created).
  Ref<SceneNode> BodyTransform;
  /// Seconds of one fold or unfold animation (from the tunable when created).
  float FoldDuration = 0.5f;
  FoldPlateState State = FoldPlateState::Unfolded;
  /// Plates that must all have begun to fold before this plate can be tapped.
  std::vector<Ref<FoldPlateController>> LockingPlates;
  /// The plate's tap targets (filled when created).
  std::vector<Ref<PointerDownRaycastTrigger>> ClickTriggers;
  /// The plate's fold line, the first one in its subtree; may be absent.
  Ref<FoldLineBehaviour> FoldLine;
  /// True while a plate that this plate locks is folded: unfold requests are refused.
  bool IsLockingUnfoldByPlate = false;
  /// Set by level content only: while true the plate never folds (taps still raise OnFold).
  bool IsBlockByAttachment = false;

  Signal<> OnFold;       ///< a fold was asked for (before the block checks)
  Signal<> OnUnfold;     ///< an unfold starts
  Signal<> OnFolded;     ///< the fold animation finished
  Signal<> OnUnfolded;   ///< the unfold animation finished
  Signal<> OnFolding;    ///< the fold animation starts
  Signal<> OnUnfolding;  ///< the unfold animation starts
  /// Raised whenever the lock counter changes: true while still locked, false once free.
  Signal<bool> OnLockByLockingPlates;

  /// A tap on the plate: folds it, or asks the group to undo it and every later fold.
  void ToggleViaGroupController();
  void FoldBody();
  void UnfoldBody();
  /// False while some locking plate has not begun to fold (true without locking plates).
  bool IsCanFoldByLocking() const;
  void EnableClickTrigger();
  void DisableClickTrigger();
  /// Sets `IsLockingUnfoldByPlate` on every plate of `LockingPlates`.
  void LockUnfoldLockingPlate(bool flag);
  void ShowFoldLine();
  void HideFoldLine();

  // --- read access for the driver and tests --------------------------------------------
  FoldPlateGroupController* Group() const;
  /// The fold line's renderer is on (false without a fold line).
  bool IsFoldLineVisible() const;

  void Reflect(Reflector& r) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void OnLockingPlateStateChange();
  void IncreaseHeightStep();
  void ReduceHeightStep();
  void SetClickTriggersEnabled(bool enabled);
  void OnFoldAnimationComplete();
  void OnUnfoldAnimationComplete();
  Routine DelayEnableTrigger();
  Routine DelaySetIsFoldingFalse();

  Ref<FoldPlateGroupController> _foldPlateGroup;
  int32_t _numLockingPlateFolded = 0;
  bool _isIncreaseHeightStep = false;
  bool _isReduceHeightStep = false;
};

}  // namespace crease
