#include "flow/game_controller.h"

#include "platform/scene/component_registry.h"

namespace crease {

void GameController::PlaySoundFold() {
  // HOOK(audio): once the application root and its audio controller exist, play
  // "Audios/fold" at volume 1 through them here. Without a root nothing is played.
}

void GameController::PlaySoundUnfold() {}

CREASE_REGISTER_COMPONENT(GameController)

}  // namespace crease
