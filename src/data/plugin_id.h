#pragma once
// The ad network's identifiers for this build. They are build settings chosen by the
// deployment (CMake cache variables), never written in the sources.
#include <string>

namespace crease {

struct PLUGIN_ID {
  PLUGIN_ID() = delete;

  /// SDK key, set once when the ad network starts (86 letters and digits).
  static const std::string APPLOVIN_SDK_KEY;
  /// Default ad units (16 lowercase hexadecimal digits each).
  static const std::string APPLOVIN_ANDROID_BANNER;
  static const std::string APPLOVIN_ANDROID_INTERSTITIAL;
  static const std::string APPLOVIN_ANDROID_REWARD;
};

}  // namespace crease
