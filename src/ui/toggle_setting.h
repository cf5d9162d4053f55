#pragma once
// One switch of the settings panel. The toggle's on position means the setting is off; the
// stored setting is shown on the first frame without echoing back a change.
#include "data/base_controller.h"

namespace crease {

class Toggle;

class ToggleSetting : public BaseController {
  CREASE_COMPONENT(ToggleSetting)
 public:
  enum class SettingEnum { MUSIC = 0, SOUND = 1, VIBRATION = 2 };
  SettingEnum SettingType = SettingEnum::MUSIC;

  void Reflect(Reflector& r) override;
  /// Puts the toggle at the stored setting's position, raising nothing.
  void SetDefault();

 protected:
  void OnFirstFrame() override;

 private:
  void OnChanged(bool isOn);
  void SetBackgroundAlpha(bool isOn);
  Ref<::crease::Toggle> _toggle;
};

}  // namespace crease
