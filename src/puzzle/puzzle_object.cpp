/*
 * Exposes one reflected value, activates its own node, and looks up the plate group on that same
 * node when asked.
 */
#include "puzzle/puzzle_object.h"

#include "platform/scene/scene_node.h"
#include "puzzle/fold_plate_group_controller.h"

namespace crease {

void PuzzleObject::Reflect(Reflector& r) { r("MultiScoreSize", MultiScoreSize); }

void PuzzleObject::Init() { Node()->SetActive(true); }

FoldPlateGroupController* PuzzleObject::Group() const { return Node()->GetComponent<FoldPlateGroupController>(); }

}  // namespace crease
