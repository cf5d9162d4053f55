/*
 * Turns a tap into a plate's signal and keeps the order in which plates were folded. A tap passes
 * the UI test, a raycast and the block flags before a trigger is invoked; the plate then calls
 * back with SaveAction when it folds or UndoAction when it should go back. Undo takes entries off
 * the history at once but staggers the unfolds through UnfoldPlateRoutine, whose last run lifts
 * the input block. Once the plates are all Folded, the history is matched against the accepted
 * orders, and a mismatch leads through FailureEffect to UnfoldAll.
 */
#include "puzzle/fold_plate_group_controller.h"

#include "data/config_game.h"
#include "platform/input/event_system.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/pointer_down_raycast_trigger.h"
#include "puzzle/puzzle_host.h"

namespace crease {
namespace {

constexpr float kRayLength = 100.0f;
constexpr float kShakeDuration = 0.3f;
constexpr float kShakeStrength = 0.1f;
constexpr int kShakeVibrato = 15;
// Same length as kShakeDuration, so the plates start to unfold as the shake ends; a shorter wait
// would mix the two motions.
constexpr double kUnfoldAllAfterShake = 0.3;

}  // namespace

void FoldPlateGroupController::OnCreate() {
  IsCanPlaying = true;
  HeightStep = 0.0012f;
  HighestStep = 0;
  _isFirstTapToFold = true;
  _mainCamera = Camera::Main(GetWorld());
  _gameController = Node()->GetComponentInParent<PuzzleHost>();

  ListOrderFoldPlate.clear();
  ListAllFoldPlate.clear();
  OrderForWins.clear();
  for (OrderWinFoldPlate* order : Node()->GetComponents<OrderWinFoldPlate>()) OrderForWins.emplace_back(order);
  // Only direct children count: plates deeper in the tree are not part of the puzzle.
  for (SceneNode* child : Node()->Children())
    if (auto* plate = child->GetComponent<FoldPlateController>()) ListAllFoldPlate.emplace_back(plate);
}

void FoldPlateGroupController::OnFirstFrame() {
  Vec3 s = Node()->LocalScale();
  // The x scale is used on all axes, so (0.8, 1, 1) becomes (0.8, 0.8, 0.8). A non-uniform parent
  // scale would skew the plates as they rotate.
  Node()->SetLocalScale({s.x, s.x, s.x});
}

void FoldPlateGroupController::OnFrame() {
  if (!IsCanPlaying) return;
  HandleTap();
}

void FoldPlateGroupController::HandleTap() {
  World& world = GetWorld();
  Input& input = world.GetInput();
  if (!input.PointerDown()) return;
  Vec2 point = input.PointerPosition();
  if (world.Events().IsPointerOverUI(point)) return;
  Camera* camera = _mainCamera.Get();
  if (!camera) {
    // The camera may arrive after the puzzle (a template instantiated before its scene).
    camera = Camera::Main(world);
    _mainCamera = camera;
  }
  if (!camera) return;
  auto hit = Physics::Raycast(world, camera->ScreenPointToRay(point), kRayLength);
  if (!hit || !hit->node) return;
  if (IsFolding) return;
  // The trigger must sit on the hit node itself; its parents are not searched.
  auto* trigger = hit->node->GetComponent<PointerDownRaycastTrigger>();
  if (!trigger || _isIgnoreClick) return;
  trigger->OnPointerDownRaycastHit.Invoke();
  // The trigger's listeners have run by now, so OnCallbackFirstTap comes after the plate has
  // handled the tap.
  if (_isFirstTapToFold) {
    _isFirstTapToFold = false;
    OnCallbackFirstTap.Invoke();
  }
}

void FoldPlateGroupController::SaveAction(FoldPlateController* foldPlate) { ListOrderFoldPlate.emplace_back(foldPlate); }

void FoldPlateGroupController::UndoAction(FoldPlateController* foldPlateTarget) {
  if (_isUndoing) return;
  int b = -1;
  for (int i = static_cast<int>(ListOrderFoldPlate.size()) - 1; i >= 0; --i) {
    if (ListOrderFoldPlate[static_cast<size_t>(i)] == foldPlateTarget) {
      b = i;
      break;
    }
  }
  if (b < 0) {
    Log::Info("NO RECORD VALID!!");
    return;
  }
  const int n = static_cast<int>(ListOrderFoldPlate.size());
  const float d = ConfigGame::DelayUndoPerAction;
  // With history A, B, C, D and target B, n is 4 and b is 1: D unfolds at 0, C at d, B at 2d, and
  // A stays recorded. Undoing just the newest plate gives n - b = 1 and blocks nothing, so that
  // plate can be tapped again at once.
  if (n - b > 1) {
    _isUndoing = true;
    _isIgnoreClick = true;
  }
  for (int i = 0; i <= n - 1 - b; ++i) {
    size_t pos = static_cast<size_t>(n - 1 - i);
    // Copied before the erase, which destroys the element. The entry leaves the history now
    // although the plate may turn later.
    Ref<FoldPlateController> plate = ListOrderFoldPlate[pos];
    ListOrderFoldPlate.erase(ListOrderFoldPlate.begin() + static_cast<long>(pos));
    StartRoutine(UnfoldPlateRoutine(plate, d * static_cast<float>(i), static_cast<int>(pos) == b));
  }
}

void FoldPlateGroupController::UnfoldAll() {
  // With nothing to unfold no routine would ever clear the input block; taps made during
  // the failure shake can empty the history, so this is a real case.
  if (ListOrderFoldPlate.empty()) return;
  _isUndoing = true;
  _isIgnoreClick = true;
  const int n = static_cast<int>(ListOrderFoldPlate.size());
  const float d = ConfigGame::DelayUndoPerAction;
  for (int i = 0; i < n; ++i) {
    size_t pos = static_cast<size_t>(n - 1 - i);
    Ref<FoldPlateController> plate = ListOrderFoldPlate[pos];
    ListOrderFoldPlate.erase(ListOrderFoldPlate.begin() + static_cast<long>(pos));
    // Position 0 holds the oldest plate, the last to start: for three plates the delays are 0, d
    // and 2d, and the third ends the input block.
    StartRoutine(UnfoldPlateRoutine(plate, d * static_cast<float>(i), pos == 0));
  }
}

// The Ref is taken by value so that it lives in the routine across the wait, after its history
// entry is gone.
Routine FoldPlateGroupController::UnfoldPlateRoutine(Ref<FoldPlateController> plate, float delay, bool isLast) {
  co_await WaitSeconds(delay);
  if (FoldPlateController* p = plate.Get()) p->UnfoldBody();
  // The block ends when the last unfold starts, not when it lands. This is done even if that plate
  // no longer exists, or input would stay blocked.
  if (isLast && _isIgnoreClick) {
    _isUndoing = false;
    _isIgnoreClick = false;
  }
}

void FoldPlateGroupController::CallWhenPlateFolded() {
  if (!IsAllFolded()) return;
  bool result = false;
  // One matching order is enough; with no orders at all the result is false and the plates unfold
  // again.
  for (auto& ref : OrderForWins) {
    if (CheckOrderForWin(ref.Get())) {
      result = true;
      break;
    }
  }
  Results.push_back(result);
  OnCallbackWin.Invoke(result);
  if (!result) StartRoutine(FailureEffect());
}

Routine FoldPlateGroupController::FailureEffect() {
  co_await WaitEndOfFrame();
  Tweens().ShakePosition(Node(), kShakeDuration, Vec3(kShakeStrength), kShakeVibrato, 0.0f, false, true);
  co_await WaitSeconds(kUnfoldAllAfterShake);
  UnfoldAll();
}

void FoldPlateGroupController::CallWhenPlateUnfolded() {
  if (IsAllUnfolded()) HighestStep = 0;
}

// Entries whose plate is gone are skipped, and an empty list counts as folded.
bool FoldPlateGroupController::IsAllFolded() const {
  for (auto& ref : ListAllFoldPlate) {
    const FoldPlateController* p = ref.Get();
    if (p && p->State != FoldPlateState::Folded) return false;
  }
  return true;
}

bool FoldPlateGroupController::IsAllUnfolded() const {
  for (auto& ref : ListAllFoldPlate) {
    const FoldPlateController* p = ref.Get();
    if (p && p->State != FoldPlateState::Unfolded) return false;
  }
  return true;
}

void FoldPlateGroupController::PlaySoundFold() {
  if (PuzzleHost* game = _gameController.Get()) game->PlaySoundFold();
}

void FoldPlateGroupController::PlaySoundUnfold() {}

bool FoldPlateGroupController::IsAnytime(ObjectId plate) const {
  for (auto& ref : AnytimeFoldInOrder)
    if (ref.Id() == plate) return true;
  return false;
}

// Walks the history from newest to oldest while counting the order number down. Take rows P 1, Q
// 2, R 2, with group sizes 2 and 1. History P, R, Q matches: Q and R fill group 2, P fills group
// 1, and current reaches 0. History R, P, Q fails, because P turns up while group 2 still lacks a
// plate.
bool FoldPlateGroupController::CheckOrderForWin(const OrderWinFoldPlate* orderForWin) const {
  if (!orderForWin || orderForWin->ListOrderWin.empty()) return false;
  const auto& rows = orderForWin->ListOrderWin;
  // The last row must hold the highest number, and the numbers must run down to 1 without gaps: at
  // a number that no row carries, the next plate is not found and the order fails.
  int current = rows.back().Order;
  int groupSize = orderForWin->GetNumPlateHasSameOrder(current);
  int matched = 0;
  for (size_t i = ListOrderFoldPlate.size(); i-- > 0;) {
    const Ref<FoldPlateController>& plate = ListOrderFoldPlate[i];
    // Skipped before the lookup, so such a plate neither fills nor breaks a group; a row naming
    // one would never be matched.
    if (IsAnytime(plate.Id())) continue;
    bool found = false;
    for (size_t j = rows.size(); j-- > 0;) {
      if (rows[j].FoldPlate == plate && rows[j].Order == current) {
        found = true;
        break;
      }
    }
    if (!found) return current <= 0;
    if (++matched >= groupSize) {
      --current;
      groupSize = orderForWin->GetNumPlateHasSameOrder(current);
      matched = 0;
    }
    // Once the lowest group is filled, older history entries are not looked at.
    if (current <= 0) break;
  }
  return current <= 0;
}

void FoldPlateGroupController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, AnytimeFoldInOrder, HeightStep, HighestStep, IsFolding, IsCanPlaying,
                ListOrderFoldPlate, ListAllFoldPlate, OrderForWins);
}

}  // namespace crease
