#pragma once
// The user record: level reached, gem balance, first-run and consent flags. Every property
// write runs OnValueChanged (the data manager saves the record there), even when the value
// does not change.
#include <functional>
#include <string_view>

#include "platform/store/json_codec.h"

namespace crease {

class UserData {
 public:
  /// Change hook; never written to JSON.
  std::function<void()> OnValueChanged;

  /// Level index of the current level.
  int CurrentLevel() const { return _currentLevel; }
  void SetCurrentLevel(int value) {
    _currentLevel = value;
    Changed();
  }
  /// Gem balance.
  int Gem() const { return _gem; }
  void SetGem(int value) {
    _gem = value;
    Changed();
  }
  /// True until the first-run gift has been handled.
  bool IsFirstOpen() const { return _isFirstOpen; }
  void SetIsFirstOpen(bool value) {
    _isFirstOpen = value;
    Changed();
  }
  /// The player accepted the consent popup.
  bool IsAcceptGDPR() const { return _isAcceptGDPR; }
  void SetIsAcceptGDPR(bool value) {
    _isAcceptGDPR = value;
    Changed();
  }

  /// Same values (the hook is not compared).
  friend bool operator==(const UserData& a, const UserData& b) {
    return a._currentLevel == b._currentLevel && a._gem == b._gem && a._isFirstOpen == b._isFirstOpen &&
           a._isAcceptGDPR == b._isAcceptGDPR;
  }

 private:
  friend void ReadJson(const Json& value, UserData& out, std::string_view path);
  void Changed() {
    if (OnValueChanged) OnValueChanged();
  }

  int _currentLevel = 0;
  int _gem = 0;
  bool _isFirstOpen = true;
  bool _isAcceptGDPR = false;
};

/// {"CurrentLevel":0,"Gem":0,"IsFirstOpen":true,"IsAcceptGDPR":false} for the defaults.
Json ToJsonValue(const UserData& value);
void ReadJson(const Json& value, UserData& out, std::string_view path);

}  // namespace crease
