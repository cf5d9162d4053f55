#pragma once
// The game's tunables: process-wide values read and written directly by the components.
// Each starts at its built-in default; the remote configuration replaces most of them once per
// launch, before the game scene is shown. Only the main thread touches them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/config_entities.h"

namespace crease {

struct ConfigGame {
  ConfigGame() = delete;

  // Fixed switches (never changed at run time).
  static inline bool EnableAnalytics = true;
  static inline bool EnableAds = true;
  static inline bool EnableRemoteConfig = true;
  static inline bool EnableFCM = true;
  /// Read by nothing: both analytics sinks follow EnableAnalytics.
  static inline bool EnableAnalyticFB = true;

  /// Newest published version code; above CONST::VERSION_CODE the HUD offers an update.
  static inline int LastestVersionCode = 1;
  /// Seconds of one plate fold or unfold.
  static inline float FoldingDuration = 0.5f;
  /// Seconds between the successive unfolds of an undo.
  static inline float DelayUndoPerAction = 0.25f;

  static inline int GemGiftFirstOpen = 0;
  static inline int GemWinLevel = 25;
  /// Held for the remote configuration; nothing spends it.
  static inline int GemSpendForHint = 100;
  static inline int MultipleGetGemAfterWatchVideoAd = 3;
  static inline int GemByWatchAd = 50;
  /// Whole seconds after start and between interstitials.
  static inline int64_t WaitTimeBetweenShowInterAd = 5;
  /// Whole seconds after a rewarded ad before an interstitial.
  static inline int64_t WaitTimeAfterShowVideoAd = 5;
  /// Level index from which interstitials may show.
  static inline int LevelStartForShowInterAd = 3;
  /// Held for the remote configuration; nothing reads it.
  static inline int RateShowRewardInter = 0;
  /// Level index of the first rating prompt, and levels between two prompts.
  static inline int FirstLevelShowRate = 10;
  static inline int NumberLevelBetweenShowRate = 15;
  /// Level index from which the HUD may start the promotion video card.
  static inline int LevelForTutorial = 2;
  /// Level number from which the level end offers the claim-more button.
  static inline int LevelStartShowButtonClaim = 0;
  static inline bool EnableGDPR = false;
  static inline bool EnableMoneyInGame = true;
  static inline bool IsNoThanksPermanentShow = false;
  static inline bool IsAutoGotoNextLevel = false;

  /// Remote ad unit ids; absent until the remote configuration gives one.
  static inline std::optional<AdKeyEntity> AppLovinKey;
  static inline std::vector<ThemeRemoteEntity> ListThemeRemoteConfig;

  static inline bool EnableCrossAdVideo = false;
  static inline std::vector<int> CrossAdVideoRateProduct;
  /// Levels to play in this run before the video card starts.
  static inline int NumberLevelForStartShowCrossAdVideo = 2;
  static inline bool EnableCrossAdScroll = false;
  static inline std::vector<ItemScrollEntity> ListItemCrossAdScroll;
  static inline bool EnableCrossAdSnap = false;
  static inline std::vector<ItemSnapAdEntity> ListItemCrossAdSnap;

  /// The built-in play order (216 names).
  static std::vector<std::string> DefaultLevelOrderList();
  /// Level names in play order; the last entry is the closing screen "LevelComingSoon".
  static inline std::vector<std::string> LevelOrderList = DefaultLevelOrderList();

  /// Puts every tunable back to its built-in default (tests, driver restarts).
  static void ResetToDefaults();
};

}  // namespace crease
