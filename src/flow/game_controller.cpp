#include "flow/game_controller.h"

#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/base_controller.h"
#include "flow/level_controller.h"
#include "flow/level_scene_manager.h"
#include "flow/main_controller.h"
#include "platform/render/camera.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/puzzle_framing.h"
#include "ui/audio_controller.h"
#include "ui/ui_game_controller.h"
#include "platform/ports/os.h"

namespace crease {

namespace {
// The puzzle sits just above the theme background so that neither flickers through the other.
const Vec3 kPuzzleLift{0.0f, 0.19f, 0.0f};
// As long as the finished picture's slide into place.
constexpr float kWinCentreSeconds = 1.0f;
}  // namespace

LevelController* GameController::GetLevelController() const { return _levelController.Get(); }

FoldPlateGroupController* GameController::GetPuzzle() const { return _puzzleObject.Get(); }

namespace {
// The level scene's own component: while one level replaces another, the outgoing scene is
// still loaded when the new one's components are created, so a world-wide search could
// answer the old level's controller.
template <class T>
T* FindInScene(const SceneNode* node) {
  if (Scene* scene = node->GetScene())
    for (SceneNode* root : scene->Roots())
      if (T* found = root->GetComponentInChildren<T>()) return found;
  return nullptr;
}
}  // namespace

void GameController::OnCreate() { _levelController = FindInScene<LevelController>(Node()); }

void GameController::OnEnable() {
  // The camera frames the level's puzzle, on whatever screen this is, as soon as the scene is
  // in, before any frame of it is drawn or any press reaches it: every component of the scene
  // has been created by now. The outgoing level may still be loaded, so it is this scene's
  // own camera.
  if (_isFramed) return;
  _isFramed = true;
  FoldPlateGroupController* puzzle = Node()->GetComponentInChildren<FoldPlateGroupController>(true);
  Camera* camera = FindInScene<Camera>(Node());
  if (puzzle && camera) PuzzleFraming::Attach(*puzzle, *camera);
}

void GameController::OnFirstFrame() {
  Node()->SetLocalPosition(kPuzzleLift);
  LoadNextLevel();
}

void GameController::LoadNextLevel() {
  if (LevelController* level = _levelController.Get())
    if (SceneNode* check = level->ResultSuccessCheck.Get()) check->SetActive(false);
  _puzzleObject = Node()->GetComponentInChildren<FoldPlateGroupController>(true);
  if (FoldPlateGroupController* puzzle = _puzzleObject.Get()) {
    puzzle->OnCallbackWin.AddListener([this](bool result) { OnRecognize(result); }, this);
    puzzle->OnCallbackFirstTap.AddListener(
        [this]() {
          ApplicationRoot* root = BaseController::GetMainController(GetWorld());
          if (UIGameController* hud = root ? root->UIGame.Get() : nullptr) hud->FirstTapToFoldDone();
        },
        this);
    puzzle->IsCanPlaying = true;
  }
  _isPlaying = true;
}

void GameController::OnRecognize(bool result) {
  Log::Info(std::string("On Recognize: ") + (result ? "True" : "False"));
  StopAllRoutines();
  if (result)
    ShowResultSuccess();
  else
    RecognizeFail();
}

void GameController::ShowResultSuccess() {
  if (FoldPlateGroupController* puzzle = _puzzleObject.Get()) puzzle->IsCanPlaying = false;
  // The solved puzzle lies on one side of where the plates lay; it glides to the middle of
  // the screen while the finished picture slides into place.
  if (Camera* camera = FindInScene<Camera>(Node()))
    if (auto* framing = camera->Node()->GetComponent<PuzzleFraming>()) framing->CentreOnCurrentPose(kWinCentreSeconds);
  Vibrate(kVibrateWinMs);
  if (LevelController* level = _levelController.Get()) level->WinLevel();
  _isPlaying = false;
  ApplicationRoot* root = BaseController::GetMainController(GetWorld());
  if (!root) return;
  if (auto* progression = root->LevelSceneManager.Get()) progression->WinLevel();
  PlaySound(DATA_RESOURCES::AUDIO::TRUE_ANSWER);
}

void GameController::RecognizeFail() {
  Vibrate(kVibrateFailMs);
  PlaySound(DATA_RESOURCES::AUDIO::FAIL_ANSWER);
}

void GameController::PlaySoundFold() { PlaySound(DATA_RESOURCES::AUDIO::FOLD); }

void GameController::PlaySoundUnfold() {}

void GameController::PlaySound(const std::string& path) {
  ApplicationRoot* root = BaseController::GetMainController(GetWorld());
  if (!root) return;
  if (AudioController* audio = root->Audio.Get()) audio->PlayOneShot(path, 1.0f);
}

void GameController::Vibrate(int milliseconds) {
  // The player's setting decides first, so that a switched-off phone never buzzes.
  if (!DataManager::Instance().SettingData.Vibration()) return;
  if (Os* os = GetWorld().GetService<Os>()) os->Vibrate(milliseconds);
}

}  // namespace crease
