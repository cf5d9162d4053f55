#pragma once
// The progress record: counters, activity dates, theme stats and the theme-unlock run. It has
// no change hook: it is saved at start-up and when the application pauses or quits (and right
// after the changes that must not be lost, such as a theme becoming the player's).
#include <string_view>

#include "data/ordered_int_map.h"
#include "platform/core/date_time.h"
#include "platform/store/json_codec.h"

namespace crease {

struct SaveGameData {
  /// Normal levels won.
  int NumLevelCompleted = 0;
  /// Rewarded ads and interstitials displayed.
  int NumVideoAdView = 0;
  int NumInterAdView = 0;
  /// Launches, and launches on a later calendar day than the previous one.
  int UserActiveSession = 0;
  int UserActiveDay = 0;
  /// Local midnight of the last launch's day; Never before the first launch.
  DateTime LastActiveDateTime;
  /// Theme chosen for the level background.
  int CurrentThemeId = 1;
  /// Theme stat per theme id: 0 locked, 1 unlocked, 2 got. Theme 1 is owned from the start.
  OrderedIntMap<int> ListThemeStat{{1, 2}};
  /// Theme of the running theme-unlock run (0 when none) and the position within its levels.
  int ThemeProgressId = 0;
  int ThemeProgressCurrentNumLevel = 0;
  /// A run completed and the theme shop has not been opened since.
  bool NotifyNewThemeUnlocked = false;

  friend bool operator==(const SaveGameData&, const SaveGameData&) = default;
};

/// Members in declaration order; the map as an object keyed by the theme ids in decimal.
Json ToJsonValue(const SaveGameData& value);
/// Stored stats are merged into the map already in `out` (a stored entry for theme 1 replaces
/// the default 2); a member name that is not a decimal theme id is an error.
void ReadJson(const Json& value, SaveGameData& out, std::string_view path);

/// The stat map as an object keyed by theme id: {"1":2,"3":1}.
Json ThemeStatToJson(const OrderedIntMap<int>& stats);

}  // namespace crease
