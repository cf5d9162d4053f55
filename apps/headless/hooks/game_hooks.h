#pragma once
// The game's driver hooks: one function per game part, each in a file of this folder, and the
// table they fill together. A part that gains a driver command adds its slot to DriverHooks,
// fills it in its function here and, for a new part, adds the function to GameDriverHooks().

namespace crease {

struct DriverHooks;

void FillAudioHooks(DriverHooks& hooks);
void FillDataHooks(DriverHooks& hooks);
void FillPuzzleHooks(DriverHooks& hooks);
void FillServicesHooks(DriverHooks& hooks);
void FillUiHooks(DriverHooks& hooks);

/// Every slot filled by the game's parts.
DriverHooks GameDriverHooks();

}  // namespace crease
