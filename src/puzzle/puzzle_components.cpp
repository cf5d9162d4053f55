/*
 * Registers the puzzle's component types with the component registry, one template call per type.
 * Nothing happens at program start by itself: the types are registered only when the function is
 * called.
 */
#include "puzzle/puzzle_components.h"

#include "platform/scene/component_registry.h"
#include "puzzle/attachment_behavior.h"
#include "puzzle/attachment_test_bench.h"
#include "puzzle/fold_line_behaviour.h"
#include "puzzle/fold_plate_attachment_behavior.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/game_test_controller.h"
#include "puzzle/level_manager.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/pointer_down_raycast_trigger.h"
#include "puzzle/puzzle_framing.h"
#include "puzzle/puzzle_object.h"
#include "puzzle/win_confetti_effect.h"

namespace crease {

void RegisterPuzzleComponents() {
  ComponentRegistry::Register<AttachmentBehavior>();
  // Comes from attachment_test_bench.h, the one component header here not named after its type.
  ComponentRegistry::Register<AttachmentTest>();
  ComponentRegistry::Register<FoldLineBehaviour>();
  ComponentRegistry::Register<FoldPlateAttachmentBehavior>();
  ComponentRegistry::Register<FoldPlateController>();
  // LevelManager looks for this type's name as text in level scene documents, so a rename has to
  // be made there too.
  ComponentRegistry::Register<FoldPlateGroupController>();
  ComponentRegistry::Register<GameTestController>();
  ComponentRegistry::Register<LevelManager>();
  ComponentRegistry::Register<OrderWinFoldPlate>();
  ComponentRegistry::Register<PointerDownRaycastTrigger>();
  ComponentRegistry::Register<PuzzleFraming>();
  ComponentRegistry::Register<PuzzleObject>();
  ComponentRegistry::Register<WinConfettiEffect>();
}

}  // namespace crease
