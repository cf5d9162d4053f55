#pragma once
// Resource paths as the resource loader takes them (under the content folder, without the
// file extension). Folder paths end with '/' and are followed by a name.
#include <string>

namespace crease {

struct DATA_RESOURCES {
  DATA_RESOURCES() = delete;

  struct AUDIO {
    static inline const std::string BASE = "Audios/";
    static inline const std::string MUSIC_BACKGROUND = "Audios/BG";
    static inline const std::string CLICK = "Audios/Click";
    /// Not played by any step of the game.
    static inline const std::string WIN = "Audios/Win";
    static inline const std::string FAIL_ANSWER = "Audios/FalseAnswer";
    static inline const std::string TRUE_ANSWER = "Audios/win5";
    static inline const std::string WIN_THEME = "Audios/win2";
    static inline const std::string FOLD = "Audios/fold";
    /// Unfolding is silent; kept for the content set.
    static inline const std::string UNFOLD = "Audios/unfold";
  };

  struct TEMPLATE {
    static inline const std::string BASE = "Prefabs/";
    static inline const std::string ICON_GEM = "Prefabs/IconGem";
    static inline const std::string ITEM_THEME = "Prefabs/ItemTheme";
    /// Followed by a level name.
    static inline const std::string LEVEL_PUZZLE = "Prefabs/LevelPuzzle/Levels/";
  };

  struct DATA {
    static inline const std::string BASE = "Data/";
    static inline const std::string THEMES = "Data/Theme";
    static inline const std::string THEME_ASSETS = "Data/ThemeAsset";
    /// No operation loads it.
    static inline const std::string ACTION_RECORD = "Data/ActionsRecord";
  };

  struct IMAGE {
    static inline const std::string BASE = "Sprites/";
    static inline const std::string UI = "Sprites/UI/";
    static inline const std::string THEME_LOCK = "Sprites/UI/button_shop_theme_lock";
    static inline const std::string ITEM_THEME_LOCK = "Sprites/UI/button_shop_theme_lock";
    static inline const std::string ITEM_THEME_UNLOCK = "Sprites/UI/button_shop_theme_unlock";
    static inline const std::string ITEM_THEME_USING = "Sprites/UI/button_shop_theme_using";
    static inline const std::string PROCESS_THEME_DOT = "Sprites/UI/icon_unlock_theme_start";
    static inline const std::string PROCESS_THEME_DOT_LOCK = "Sprites/UI/icon_lock_theme_start";
  };
};

}  // namespace crease
