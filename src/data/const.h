#pragma once
// Fixed constants of the game: the reference canvas, the store keys of the player records,
// this build's version code and the number of playable levels.
#include <string>

namespace crease {

struct CONST {
  CONST() = delete;

  /// Reference canvas, in canvas units.
  static constexpr int CANVAS_WIDTH = 1080;
  static constexpr int CANVAS_HEIGHT = 1920;
  /// Reference screen size; 0 until the application root sets it at start-up.
  static inline int SCREEN_WIDTH = 0;
  static inline int SCREEN_HEIGHT = 0;

  static inline const std::string PLAYER_PREF_SAVE_GAME_DATA = "SaveGameData";
  static inline const std::string PLAYER_PREF_SETTING_DATA = "SettingData";
  static inline const std::string PLAYER_PREF_USER_DATA = "UserData";

  /// This build's version code, compared with ConfigGame::LastestVersionCode.
  static constexpr int VERSION_CODE = 1;
  /// Address of the privacy-policy page (a build setting).
  static const std::string POLICY_LINK;
  /// Playable levels: a level index of MAX_LEVEL or more shows the closing screen.
  static constexpr int MAX_LEVEL = 215;

  /// Reference screen height for a device: height × 1080 ÷ width in whole numbers
  /// (720 × 1600 gives 2400). A device that reports no width gets the reference height.
  static int ReferenceScreenHeight(int deviceWidth, int deviceHeight);
  /// Zeroes the start-up values again (tests, driver restarts).
  static void ResetToDefaults();
};

}  // namespace crease
