#pragma once
// The interface's click: on a node with a Button or a Toggle, it asks the audio controller for
// "Audios/Click" each time the control is pressed. Which controls click is up to the screens'
// content (every pressable control of the HUD, the popups and the theme shop carries one; the
// fold plates keep their own sounds). The audio controller holds a click for a short window and
// drops it when the control's own action starts another sound.
#include "platform/scene/component.h"

namespace crease {

class ClickSound : public Component {
  CREASE_COMPONENT(ClickSound)
 protected:
  void OnCreate() override;

 private:
  void Play();
};

}  // namespace crease
