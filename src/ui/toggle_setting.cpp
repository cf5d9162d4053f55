/*
 * Links one toggle to one stored setting, chosen by SettingType. The first frame copies the
 * setting to the toggle, and from then on each change is written back to the settings and logged.
 * Both directions invert the value, so they must be changed together.
 */
#include "ui/toggle_setting.h"

#include "data/data_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_enum.h"
#include "ui/ui_links.h"

namespace crease {

namespace {
// Pairs each enum value with the name used for it in reflected data; a new setting needs an entry
// here and a case in both switches below.
constexpr std::pair<ToggleSetting::SettingEnum, const char*> kSettingNames[] = {
    {ToggleSetting::SettingEnum::MUSIC, "MUSIC"},
    {ToggleSetting::SettingEnum::SOUND, "SOUND"},
    {ToggleSetting::SettingEnum::VIBRATION, "VIBRATION"},
};
}  // namespace

void ToggleSetting::Reflect(Reflector& r) { ReflectEnumByName(r, "SettingType", SettingType, kSettingNames, "ToggleSetting"); }

void ToggleSetting::OnFirstFrame() {
  BaseController::OnFirstFrame();
  _toggle = Node()->GetComponent<Toggle>();
  SetDefault();
  if (Toggle* toggle = _toggle.Get()) toggle->OnValueChanged.AddListener([this](bool on) { OnChanged(on); }, this);
}

void ToggleSetting::SetDefault() {
  Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  const SettingData& settings = DataManager::Instance().SettingData;
  switch (SettingType) {
    // With sound on, the toggle is set off and the background gets alpha 1; with sound off, the
    // toggle is on and the background is hidden.
    case SettingEnum::SOUND: toggle->SetIsOnWithoutNotify(!settings.Sound()); break;
    case SettingEnum::MUSIC: toggle->SetIsOnWithoutNotify(!settings.Music()); break;
    case SettingEnum::VIBRATION: toggle->SetIsOnWithoutNotify(!settings.Vibration()); break;
  }
  SetBackgroundAlpha(toggle->IsOn());
}

void ToggleSetting::SetBackgroundAlpha(bool isOn) {
  // Replaces the whole colour with white, so any tint on the image is lost. The child is found by
  // name, and without it nothing is drawn differently.
  if (SceneNode* background = Node()->FindChild("Background"))
    if (Image* image = background->GetComponent<Image>()) image->Color = Color(1, 1, 1, isOn ? 0.0f : 1.0f);
}

void ToggleSetting::OnChanged(bool isOn) {
  SetBackgroundAlpha(isOn);
  Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  const bool settingOn = !toggle->IsOn();
  SettingData& settings = DataManager::Instance().SettingData;
  const char* event = nullptr;
  switch (SettingType) {
    case SettingEnum::MUSIC:
      settings.SetMusic(settingOn);
      event = "setting_music";
      break;
    case SettingEnum::VIBRATION:
      settings.SetVibration(settingOn);
      event = "setting_vibrate";
      break;
    case SettingEnum::SOUND:
      settings.SetSound(settingOn);
      event = "setting_sound";
      break;
    // Leaves before the log call, which would otherwise get a null event name.
    default: return;
  }
  UiLinks::LogEvent(GetWorld(), event, "value", settingOn ? 1 : 0);
}

}  // namespace crease
