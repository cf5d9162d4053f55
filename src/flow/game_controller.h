#pragma once
// The level scene's link between its puzzle and the rest of the game: wires the puzzle when
// the level starts, turns its result into success or failure feedback and, on success, hands
// the win to the level progression and the scene's win presentation.
#include <string>

#include "platform/scene/scene_node.h"
#include "puzzle/puzzle_host.h"

namespace crease {

class LevelController;
class FoldPlateGroupController;

class GameController : public PuzzleHost {
  CREASE_COMPONENT(GameController)
 public:
  /// Milliseconds of vibration on a win and on a wrong order.
  static constexpr int kVibrateWinMs = 500;
  static constexpr int kVibrateFailMs = 150;

  /// The puzzle's result (listener of the group's OnCallbackWin).
  void OnRecognize(bool result);
  /// The success path: input stops, vibration, win presentation, hand-over, win sound.
  void ShowResultSuccess();
  /// The failure feedback: vibration and the wrong-order sound; input stays on.
  void RecognizeFail();
  /// Wires the puzzle: the first plate group below this node.
  void LoadNextLevel();
  /// Plays "Audios/fold" at volume 1 through the audio controller, when the application
  /// root exists; plays nothing otherwise.
  void PlaySoundFold() override;
  /// Plays nothing.
  void PlaySoundUnfold();
  void ShowHint() {}
  void HideAll() {}

  /// True from the level start to the win.
  bool IsPlaying() const { return _isPlaying; }
  LevelController* GetLevelController() const;
  FoldPlateGroupController* GetPuzzle() const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;

 private:
  void PlaySound(const std::string& path);
  void Vibrate(int milliseconds);

  Ref<LevelController> _levelController;
  Ref<FoldPlateGroupController> _puzzleObject;
  bool _isPlaying = false;
  bool _isFramed = false;
};

}  // namespace crease
