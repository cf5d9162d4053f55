#pragma once
// What a puzzle asks of the level scene around it. The plate group takes the nearest host on
// or above its node when it is created; a puzzle opened on its own has none and stays silent.
// The level scene's `GameController` is the host of a played level.
#include "platform/scene/component.h"

namespace crease {

class PuzzleHost : public Component {
 public:
  /// A plate began to fold: the level's fold sound.
  virtual void PlaySoundFold() = 0;
};

}  // namespace crease
