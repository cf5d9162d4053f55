#pragma once
// Every component type of the engine and the game, registered by name for scene files,
// templates and the driver. The app calls it when it starts; tools and tests that load the
// game's content call it before their first scene.

namespace crease {

/// Registers the engine's component types and those of every game folder (again is harmless).
void RegisterGameComponents();

}  // namespace crease
