#pragma once
// The HUD's texts in the colours of the background on screen: the level title, the tap hint
// and the plate behind it, the gem counter. Each theme names its colours in the picture table
// (chosen to read at 4.5:1 or better where the texts sit on that picture); a theme that names
// none, or an unreadable value, leaves the interface's own colour.
#include "platform/scene/component.h"

namespace crease {

class Image;
class Text;

class ThemeTextColors : public Component {
  CREASE_COMPONENT(ThemeTextColors)
 public:
  Ref<Text> Title;
  Ref<Text> Hint;
  Ref<Image> HintPlate;
  Ref<Text> Counter;

  void Reflect(Reflector& r) override;
  void OnFirstFrame() override;
  /// Follows the background being shown (`GameInfo::CurrentThemeId`): a theme run's, or the
  /// player's choice, including a change made in the theme shop while a level plays.
  void OnFrame() override;
  /// The theme whose colours are on screen; 0 before any.
  int ShownTheme() const { return _shownTheme; }

 private:
  int _shownTheme = 0;
  Color _own[4];
};

}  // namespace crease
