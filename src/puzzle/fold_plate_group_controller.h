#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/scene/component.h"
#include "platform/signal/signal.h"

namespace crease {

class Camera;
class FoldPlateController;
class OrderWinFoldPlate;
class PuzzleHost;

/// One puzzle: the plates that are its direct children, the tap input, the fold history
/// with undo, and the check of the history against the accepted orders when every plate is
/// folded. On a mismatch it shakes and unfolds everything.
class FoldPlateGroupController : public Component {
  CREASE_COMPONENT(FoldPlateGroupController)
 public:
  /// Plates whose place in the fold history does not matter.
  std::vector<Ref<FoldPlateController>> AnytimeFoldInOrder;
  /// Height added per stacked fold (0.0012 once created).
  float HeightStep = 0.001f;
  /// Current top height of the fold stack; written by the plates.
  float HighestStep = 0;
  /// While true taps are ignored and plates refuse to fold. Only plates clear it.
  bool IsFolding = false;
  /// Input is read only while true.
  bool IsCanPlaying = true;
  /// The fold history, oldest first.
  std::vector<Ref<FoldPlateController>> ListOrderFoldPlate;
  /// Every plate of the puzzle: the direct children that carry a plate, in child order.
  std::vector<Ref<FoldPlateController>> ListAllFoldPlate;
  /// The accepted orders: the OrderWinFoldPlate components of this node, in order.
  std::vector<Ref<OrderWinFoldPlate>> OrderForWins;

  /// Raised each time every plate has become folded: whether the history matched.
  Signal<bool> OnCallbackWin;
  /// Raised once in the group's life, on the first accepted tap on a trigger.
  Signal<> OnCallbackFirstTap;

  /// Every OnCallbackWin value raised since the group was created, oldest first (for the
  /// driver and tests; not part of scene files).
  std::vector<bool> Results;

  void SaveAction(FoldPlateController* foldPlate);
  /// Unfolds the target and every plate folded after it, newest first.
  void UndoAction(FoldPlateController* foldPlateTarget);
  /// Unfolds every plate of the history, newest first.
  void UnfoldAll();
  /// The end-of-puzzle check, after every completed fold.
  void CallWhenPlateFolded();
  void CallWhenPlateUnfolded();
  bool IsAllFolded() const;
  bool IsAllUnfolded() const;
  void PlaySoundFold();
  void PlaySoundUnfold();
  /// Whether the current fold history satisfies this accepted order.
  bool CheckOrderForWin(const OrderWinFoldPlate* orderForWin) const;

  // --- read access for the driver and tests --------------------------------------------
  bool IsUndoing() const { return _isUndoing; }
  bool IsIgnoreClick() const { return _isIgnoreClick; }

  void Reflect(Reflector& r) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void HandleTap();
  bool IsAnytime(ObjectId plate) const;
  Routine UnfoldPlateRoutine(Ref<FoldPlateController> plate, float delay, bool isLast);
  Routine FailureEffect();

  Ref<PuzzleHost> _gameController;
  bool _isIgnoreClick = false;
  bool _isFirstTapToFold = true;
  Ref<Camera> _mainCamera;
  bool _isUndoing = false;
};

}  // namespace crease
