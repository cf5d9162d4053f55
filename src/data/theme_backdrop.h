#pragma once
// Where the chosen theme's picture is shown: the level scene's presentation
// (`LevelController`) is one. The theme manager finds the one of the loaded level scene by this
// type when a theme is put in use; without a level scene it keeps the choice for the next one.
#include <string>

#include "platform/scene/component.h"

namespace crease {

class ThemeBackdrop : public Component {
 public:
  /// Shows the sprite (a resource path) as the level's background.
  virtual void SetTheme(const std::string& sprite) = 0;
};

}  // namespace crease
