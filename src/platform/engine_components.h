#pragma once
// Every component type of the engine, registered by name for scene files and the driver.
// Programs that run without the game call this once before loading a scene; with the game,
// `RegisterGameComponents()` (flow/game_components.h) calls it.

namespace crease {

/// Registers the component types of every platform folder (again is harmless).
void RegisterEngineComponents();

}  // namespace crease
