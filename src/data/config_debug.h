#pragma once
// Debug switches. The shipped defaults hide every development aid.

namespace crease {

struct ConfigDebug {
  ConfigDebug() = delete;

  /// Hides the debug console, the HUD's debug and replay buttons and the frame-rate display.
  static inline bool DisableAllDebugForBuild = true;
  /// Only while DisableAllDebugForBuild is off: the theme shop shows every theme as got.
  static inline bool UnlockAllTheme = false;

  static void ResetToDefaults() {
    DisableAllDebugForBuild = true;
    UnlockAllTheme = false;
  }
};

}  // namespace crease
