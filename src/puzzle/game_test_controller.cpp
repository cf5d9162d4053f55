#include "puzzle/game_test_controller.h"

#include "data/data_manager.h"
#include "platform/log/log.h"
#include "platform/ports/os.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/level_manager.h"
#include "puzzle/puzzle_framing.h"
#include "puzzle/puzzle_object.h"
#include "puzzle/win_confetti_effect.h"

namespace crease {

void GameTestController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, ResultSuccessCheck, LevelManager, WinConfettiEffect, BtnNext);
}

void GameTestController::OnFirstFrame() {
  if (Os* os = GetWorld().GetService<Os>()) {
    os->SetVSyncCount(0);
    os->SetTargetFrameRate(60);
    os->SetMultiTouch(false);
  }
  if (!StartLevelName.empty()) {
    const int index = LevelManager ? LevelManager->IndexOfLevel(StartLevelName) : -1;
    if (index >= 0)
      _currentLevel = index;
    else
      Log::Warning("GameTestController: no puzzle named \"" + StartLevelName + "\"; playing the first one");
  }
  LoadNextLevel();
  if (Button* next = BtnNext.Get()) {
    next->OnClick.AddListener(
        [this] {
          Log::Info("Click button load next level");
          LoadNextLevel();
        },
        this);
  }
}

FoldPlateGroupController* GameTestController::Group() const {
  PuzzleObject* puzzle = _puzzleObject.Get();
  return puzzle ? puzzle->Group() : nullptr;
}

void GameTestController::LoadNextLevel() {
  if (SceneNode* check = ResultSuccessCheck.Get()) check->SetActive(false);
  crease::LevelManager* levels = LevelManager.Get();
  if (levels) levels->HideAll();
  if (auto* confetti = WinConfettiEffect.Get()) confetti->Hide();
  _puzzleObject = levels ? levels->LoadPuzzle(_currentLevel) : nullptr;
  if (PuzzleObject* puzzle = _puzzleObject.Get()) {
    puzzle->Init();
    if (FoldPlateGroupController* group = puzzle->Group()) {
      // A puzzle standing in the scene comes back when it is played again; one verdict
      // must still give one win, not one per time it was loaded.
      if (FoldPlateGroupController* old = _wiredGroup.Get()) old->OnCallbackWin.RemoveListener(_winListener);
      _winListener = group->OnCallbackWin.AddListener([this](bool result) { OnRecognize(result); }, this);
      _wiredGroup = group;
      group->IsCanPlaying = true;
      PuzzleFraming::Attach(*group);
    }
  }
  _isPlaying = true;
  if (Button* next = BtnNext.Get()) next->Node()->SetActive(false);
}

void GameTestController::SkipLevel() {
  AdvanceIndex();
  LoadNextLevel();
}

void GameTestController::AdvanceIndex() {
  const crease::LevelManager* levels = LevelManager.Get();
  const int last = levels ? levels->GetNumLevel() - 1 : 0;
  if (_currentLevel < last) ++_currentLevel;
}

void GameTestController::OnRecognize(bool result) {
  StopAllRoutines();
  if (result)
    ShowResultSuccess();
  else
    Vibrate(150);
}

void GameTestController::ShowResultSuccess() {
  if (FoldPlateGroupController* group = Group()) group->IsCanPlaying = false;
  Vibrate(500);
  if (auto* confetti = WinConfettiEffect.Get()) confetti->Show();
  if (SceneNode* check = ResultSuccessCheck.Get()) {
    check->SetActive(true);
    // A punch still running from an earlier win ends at its rest scale first, so scales
    // never creep.
    Tweens().Kill(check, true);
    Tweens().PunchScale(check, Vec3(0.2f), 0.5f, 10, 1);
  }
  _isPlaying = false;
  AdvanceIndex();
  if (Button* next = BtnNext.Get()) next->Node()->SetActive(true);
}

void GameTestController::Vibrate(int milliseconds) {
  // A switched-off vibration setting is honoured when the records are loaded; the scene on
  // its own never loads them, since that would write the store, and vibrates by default.
  if (DataManager::HasInstance() && !DataManager::Instance().SettingData.Vibration()) return;
  if (Os* os = GetWorld().GetService<Os>()) os->Vibrate(milliseconds);
}

}  // namespace crease
