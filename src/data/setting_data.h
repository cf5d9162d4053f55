#pragma once
// The settings record: rated flag and the sound, music, notification and vibration switches.
// Every property write runs OnValueChanged (the data manager saves the record there).
#include <functional>
#include <string_view>

#include "platform/store/json_codec.h"

namespace crease {

class SettingData {
 public:
  /// Change hook; never written to JSON.
  std::function<void()> OnValueChanged;

  /// The player has rated the game; stops the rating prompt.
  bool HasRate() const { return _hasRate; }
  void SetHasRate(bool value) {
    _hasRate = value;
    Changed();
  }
  /// Stores the flag without running the hook; the caller runs OnValueChanged itself when it
  /// wants the save (the rating popup does, after its own steps).
  void SetHasRateSilently(bool value) { _hasRate = value; }
  bool Sound() const { return _sound; }
  void SetSound(bool value) {
    _sound = value;
    Changed();
  }
  bool Music() const { return _music; }
  void SetMusic(bool value) {
    _music = value;
    Changed();
  }
  bool Notification() const { return _notification; }
  void SetNotification(bool value) {
    _notification = value;
    Changed();
  }
  bool Vibration() const { return _vibration; }
  void SetVibration(bool value) {
    _vibration = value;
    Changed();
  }

  /// Same values (the hook is not compared).
  friend bool operator==(const SettingData& a, const SettingData& b) {
    return a._hasRate == b._hasRate && a._sound == b._sound && a._music == b._music &&
           a._notification == b._notification && a._vibration == b._vibration;
  }

 private:
  friend void ReadJson(const Json& value, SettingData& out, std::string_view path);
  void Changed() {
    if (OnValueChanged) OnValueChanged();
  }

  bool _hasRate = false;
  bool _sound = true;
  bool _music = true;
  bool _notification = true;
  bool _vibration = true;
};

/// {"HasRate":false,"Sound":true,"Music":true,"Notification":true,"Vibration":true} for the defaults.
Json ToJsonValue(const SettingData& value);
void ReadJson(const Json& value, SettingData& out, std::string_view path);

}  // namespace crease
