#pragma once
#include "platform/scene/component.h"

namespace crease {

/// The level scene's link between its puzzle and the rest of the game. For now it only
/// carries the sound entry points the puzzle calls.
class GameController : public Component {
  CREASE_COMPONENT(GameController)
 public:
  /// Plays "Audios/fold" at volume 1 through the audio controller, when the application
  /// root exists; plays nothing otherwise.
  void PlaySoundFold();
  /// Plays nothing.
  void PlaySoundUnfold();
};

}  // namespace crease
