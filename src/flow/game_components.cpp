/*
 * Gathers component registration into one call by running the function of the engine and then of
 * each game folder, with flow last.
 */
#include "flow/game_components.h"

#include "data/data_components.h"
#include "flow/flow_components.h"
#include "platform/engine_components.h"
#include "puzzle/puzzle_components.h"
#include "services/services_components.h"
#include "ui/ui_components.h"

namespace crease {

void RegisterGameComponents() {
  RegisterEngineComponents();
  RegisterDataComponents();
  RegisterPuzzleComponents();
  RegisterServicesComponents();
  RegisterUiComponents();
  RegisterFlowComponents();
}

}  // namespace crease
