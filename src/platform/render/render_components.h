#pragma once
// The render folder's component types, registered by name for scene files, templates and the driver. A component type
// added to this folder gets its line in RegisterRenderComponents; a test fails for any type that has none.

namespace crease {

/// Registers every component type of this folder (again is harmless).
void RegisterRenderComponents();

}  // namespace crease
