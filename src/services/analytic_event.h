/*
 * Supplies the text identifiers under which the game's analytics events are reported. They are
 * compile-time C strings, so calling code passes them straight to the event functions, while the
 * prefixes are joined at run time with a std::to_string result. The type holds no state and is
 * used purely through its static members. The text is what reaches the analytics service, so
 * changing a string starts a separate event there, while renaming a constant affects the source
 * alone.
 */
#pragma once
// Names of the analytics events. A name ending in an underscore is a prefix: the event sent is
// the prefix followed by a decimal number.
namespace crease {

// The deleted constructor keeps this a plain scope for names: no object of it can be made by
// default, and none is needed to read the constants.
struct ANALYTIC_EVENT {
  ANALYTIC_EVENT() = delete;
  static constexpr const char* TUTORIAL_BEGIN = "tutorial_begin";
  static constexpr const char* TUTORIAL_COMPLETE = "tutorial_complete";
  static constexpr const char* LEVEL_START = "level_start";
  static constexpr const char* LEVEL_END = "level_end";
  static constexpr const char* RATE_SHOW = "rate_show";
  static constexpr const char* RATE_NOT_NOW = "rate_not_now";
  static constexpr const char* RATE_SUBMIT = "rate_submit";
  static constexpr const char* AD_VIDEO_IMPRESSION = "ad_video_impression";
  static constexpr const char* AD_VIDEO_LOAD_SUCCESS = "ad_video_load_success";
  static constexpr const char* AD_VIDEO_LOAD_FAILED = "ad_video_load_failed";
  static constexpr const char* AD_VIDEO_SHOW = "ad_video_show";
  static constexpr const char* AD_VIDEO_REWARD = "ad_video_reward";
  // In this group the constant and its text order the words differently: AD_REWARD_INTER_ stands
  // against "ad_inter_reward_". Search by the text when matching an event seen in a log.
  static constexpr const char* AD_REWARD_INTER_LOAD_SUCCESS = "ad_inter_reward_load_success";
  static constexpr const char* AD_REWARD_INTER_LOAD_FAILED = "ad_inter_reward_load_failed";
  static constexpr const char* AD_REWARD_INTER_SHOW = "ad_inter_reward_show";
  static constexpr const char* AD_REWARD_INTER_REWARD = "ad_inter_reward_rewarded";
  static constexpr const char* AD_INTER_LOAD_SUCCESS = "ad_inter_load_success";
  static constexpr const char* AD_INTER_LOAD_FAILED = "ad_inter_load_failed";
  static constexpr const char* AD_INTER_SHOW = "ad_inter_show";
  static constexpr const char* AD_BANNER_SHOW = "ad_banner_show";
  static constexpr const char* ECONOMY_SPEND = "economy_spend";
  static constexpr const char* ECONOMY_EARN = "economy_earn";
  // The number has to be joined as a std::string, since two C strings cannot be added with +.
  // CAMPAIN_AD_INTER_VIEW with a count of 5 becomes "campaign_ad_inter_view_5".
  static constexpr const char* CAMPAIN_COMPLETE_LEVEL = "campaign_complete_level_";
  static constexpr const char* CAMPAIN_AD_TOTAL_VIEW = "campaign_ad_total_view_";
  static constexpr const char* CAMPAIN_AD_INTER_VIEW = "campaign_ad_inter_view_";
  static constexpr const char* CAMPAIN_AD_VIDEO_VIEW = "campaign_ad_video_view_";
  // Complete as it stands, unlike its neighbours: it has no trailing underscore and takes no
  // number.
  static constexpr const char* CAMPAIN_FIRST_OPEN = "campaign_first_open";
  static constexpr const char* CAMPAIN_DAY = "campaign_day_";
  static constexpr const char* CAMPAIN_SESSION = "campaign_session_";
  static constexpr const char* GAMEPLAY_HINT = "gameplay_hint";
  static constexpr const char* GAMEPLAY_SKIP = "gameplay_skip";
  static constexpr const char* GAMEPLAY_NEXT = "gameplay_next";
  static constexpr const char* SETTING_SOUND = "setting_sound";
  static constexpr const char* SETTING_MUSIC = "setting_music";
  static constexpr const char* SETTING_VIBRATE = "setting_vibrate";
  static constexpr const char* GENERAL_USER_ACTIVE = "general_user_active";
  static constexpr const char* GENERAL_ACCEPT_GDPR = "general_accept_gdpr";
  static constexpr const char* LOADING_START = "loading_start";
  static constexpr const char* LOADING_END = "loading_end";
  static constexpr const char* THEME_UNLOCKED = "theme_unlocked";
  static constexpr const char* THEME_USED = "theme_used";
  static constexpr const char* CROSS_VIDEO_SHOW = "cross_video_show";
  static constexpr const char* CROSS_VIDEO_CLICK = "cross_video_click";
  // The text says "icon" where the constant says SCROLL, so these two events appear as
  // cross_icon_show and cross_icon_click.
  static constexpr const char* CROSS_SCROLL_SHOW = "cross_icon_show";
  static constexpr const char* CROSS_SCROLL_CLICK = "cross_icon_click";
  static constexpr const char* CROSS_SNAP_SHOW = "cross_snap_show";
  static constexpr const char* CROSS_SNAP_CLICK = "cross_snap_click";
};

}  // namespace crease
