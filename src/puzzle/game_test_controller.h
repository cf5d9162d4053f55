#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/scene/component.h"
#include "platform/signal/signal.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/puzzle_object.h"

namespace crease {

class SceneNode;
class Button;
class LevelManager;
class WinConfettiEffect;

/// The stand-alone puzzle scene: plays the puzzles of a LevelManager one after another,
/// without the level progression, the HUD or the application root. A win shows a check mark
/// with a punch, confetti and a next button; a failed attempt only vibrates while the puzzle
/// plays its own failure effect. After the last puzzle, next loads the last one again.
class GameTestController : public Component {
  CREASE_COMPONENT(GameTestController)
 public:
  /// The check mark shown on a win.
  Ref<SceneNode> ResultSuccessCheck;
  Ref<crease::LevelManager> LevelManager;
  Ref<crease::WinConfettiEffect> WinConfettiEffect;
  /// Loads the next puzzle; shown after a win.
  Ref<Button> BtnNext;

  /// The level to begin with instead of the first one, for a front end that opens the
  /// scene for one named puzzle (`crease puzzle NAME`). Read on the first frame; a name the
  /// level manager does not know logs a line and the first puzzle is played.
  static inline std::string StartLevelName;

  /// Clears the win presentation and loads the puzzle of the current index.
  void LoadNextLevel();
  /// Moves on by one (never past the last puzzle) and loads it.
  void SkipLevel();
  /// The puzzle's verdict once every plate is folded.
  void OnRecognize(bool result);
  void ShowResultSuccess();

  // --- read access for the driver and tests --------------------------------------------
  PuzzleObject* CurrentPuzzle() const { return _puzzleObject.Get(); }
  int CurrentLevel() const { return _currentLevel; }
  bool IsPlaying() const { return _isPlaying; }

  void Reflect(Reflector& r) override;

 protected:
  void OnFirstFrame() override;

 private:
  void AdvanceIndex();
  void Vibrate(int milliseconds);
  FoldPlateGroupController* Group() const;

  Ref<PuzzleObject> _puzzleObject;
  Ref<FoldPlateGroupController> _wiredGroup;
  ListenerId _winListener = 0;
  bool _isPlaying = false;
  int _currentLevel = 0;
};

}  // namespace crease
