#pragma once
// Run state that survives scene changes within one run. Never persisted: every launch starts
// from these defaults.
#include "platform/core/date_time.h"

namespace crease {

struct GameInfo {
  GameInfo() = delete;

  /// When the loading scene started; Never until then.
  static inline DateTime TimeLoadingStart;
  /// This launch is the first ever or on a new calendar day.
  static inline bool IsCampainDayChange = false;
  /// A theme-unlock run begins: the next level load uses the transition.
  static inline bool IsUseTransition = false;
  /// Theme of the level background being loaded.
  static inline int CurrentThemeId = 0;
  /// Theme whose unlock run was just completed, for the HUD to show and grant.
  static inline int CurrentThemeProcessIdForGot = 0;

  // Ad callback flags: kept for the ad adapter's use; nothing sets or reads them yet.
  static inline bool IsBannerShowCallback = false;
  static inline bool IsInterCloseCallback = false;
  static inline bool IsInterShowCallback = false;
  static inline bool IsInterLoadedCallback = false;
  static inline bool IsInterLoadFailCallback = false;
  static inline bool IsRewardCloseCallback = false;
  static inline bool IsRewardShowCallback = false;
  static inline bool IsRewardLoadedCallback = false;
  static inline bool IsRewardLoadFailCallback = false;
  static inline bool IsRewardEarnedCallback = false;

  static void ResetToDefaults() {
    TimeLoadingStart = DateTime::Never();
    IsCampainDayChange = false;
    IsUseTransition = false;
    CurrentThemeId = 0;
    CurrentThemeProcessIdForGot = 0;
    IsBannerShowCallback = IsInterCloseCallback = IsInterShowCallback = IsInterLoadedCallback = false;
    IsInterLoadFailCallback = IsRewardCloseCallback = IsRewardShowCallback = IsRewardLoadedCallback = false;
    IsRewardLoadFailCallback = IsRewardEarnedCallback = false;
  }
};

}  // namespace crease
