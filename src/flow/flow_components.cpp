/*
 * Registers the component types of the flow folder with the component registry, one call per type.
 */
#include "flow/flow_components.h"

#include "flow/boot_controller.h"
#include "flow/game_controller.h"
#include "flow/level_coming_soon.h"
#include "flow/level_controller.h"
#include "flow/level_scene_manager.h"
#include "flow/loading_controller.h"
#include "flow/main_controller.h"
#include "flow/plate_lock_mark.h"
#include "flow/win_animation_controller.h"
#include "platform/scene/component_registry.h"

namespace crease {

// RegisterGameComponents runs this last, after the engine, data, puzzle, services and UI types. A
// component added to this folder needs its own line here to be registered with the others.
void RegisterFlowComponents() {
  ComponentRegistry::Register<BootController>();
  ComponentRegistry::Register<GameController>();
  ComponentRegistry::Register<LevelComingSoon>();
  ComponentRegistry::Register<LevelController>();
  ComponentRegistry::Register<LevelSceneManager>();
  ComponentRegistry::Register<LoadingController>();
  ComponentRegistry::Register<MainController>();
  ComponentRegistry::Register<PlateLockMark>();
  ComponentRegistry::Register<WinAnimationController>();
}

}  // namespace crease
