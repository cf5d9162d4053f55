/*
 * Copies four build-setting macros into std::string objects at static initialisation, so static
 * initialisers in other sources cannot count on them.
 */
#include "data/plugin_id.h"

#include "data/build_settings.h"

namespace crease {

const std::string PLUGIN_ID::APPLOVIN_SDK_KEY = CREASE_APPLOVIN_SDK_KEY;
const std::string PLUGIN_ID::APPLOVIN_ANDROID_BANNER = CREASE_APPLOVIN_BANNER;
const std::string PLUGIN_ID::APPLOVIN_ANDROID_INTERSTITIAL = CREASE_APPLOVIN_INTERSTITIAL;
const std::string PLUGIN_ID::APPLOVIN_ANDROID_REWARD = CREASE_APPLOVIN_REWARD;

}  // namespace crease
