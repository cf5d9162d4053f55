#pragma once
// The game's tunables: process-wide values read and written directly by the components.
// Each starts at its built-in default; the remote configuration replaces most of them once per
// launch, before the game scene is shown. Only the main thread touches them.
//
// Every tunable is one line of the table below: its type, its name and its built-in default.
// The declarations and ResetToDefaults are made from that table, so a default is written once
// and a reset cannot miss a tunable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/config_entities.h"

namespace crease {

// X(type, name, built-in default)
#define CREASE_CONFIG_GAME_TUNABLES(X)                                                                \
  /* Fixed switches (never changed at run time). */                                                  \
  X(bool, EnableAnalytics, true)                                                                     \
  X(bool, EnableAds, true)                                                                           \
  X(bool, EnableRemoteConfig, true)                                                                  \
  X(bool, EnableFCM, true)                                                                           \
  /* Read by nothing: both analytics sinks follow EnableAnalytics. */                                \
  X(bool, EnableAnalyticFB, true)                                                                    \
  /* Newest published version code; above CONST::VERSION_CODE the HUD offers an update. */          \
  X(int, LastestVersionCode, 1)                                                                      \
  /* Seconds of one plate fold or unfold. */                                                         \
  X(float, FoldingDuration, 0.5f)                                                                    \
  /* Seconds between the successive unfolds of an undo. */                                          \
  X(float, DelayUndoPerAction, 0.25f)                                                                \
  X(int, GemGiftFirstOpen, 0)                                                                        \
  X(int, GemWinLevel, 25)                                                                            \
  /* Held for the remote configuration; nothing spends it. */                                        \
  X(int, GemSpendForHint, 100)                                                                       \
  X(int, MultipleGetGemAfterWatchVideoAd, 3)                                                         \
  X(int, GemByWatchAd, 50)                                                                           \
  /* Whole seconds after start and between interstitials. */                                         \
  X(int64_t, WaitTimeBetweenShowInterAd, 5)                                                          \
  /* Whole seconds after a rewarded ad before an interstitial. */                                    \
  X(int64_t, WaitTimeAfterShowVideoAd, 5)                                                            \
  /* Level index from which interstitials may show. */                                               \
  X(int, LevelStartForShowInterAd, 3)                                                                \
  /* Held for the remote configuration; nothing reads it. */                                         \
  X(int, RateShowRewardInter, 0)                                                                     \
  /* Level index of the first rating prompt, and levels between two prompts. */                     \
  X(int, FirstLevelShowRate, 10)                                                                     \
  X(int, NumberLevelBetweenShowRate, 15)                                                             \
  /* Level index from which the HUD may start the promotion video card. */                          \
  X(int, LevelForTutorial, 2)                                                                        \
  /* Level number from which the level end offers the claim-more button. */                         \
  X(int, LevelStartShowButtonClaim, 0)                                                               \
  X(bool, EnableGDPR, false)                                                                         \
  X(bool, EnableMoneyInGame, true)                                                                   \
  X(bool, IsNoThanksPermanentShow, false)                                                            \
  X(bool, IsAutoGotoNextLevel, false)                                                                \
  /* Remote ad unit ids; absent until the remote configuration gives one. */                        \
  X(std::optional<AdKeyEntity>, AppLovinKey, std::nullopt)                                           \
  X(std::vector<ThemeRemoteEntity>, ListThemeRemoteConfig, {})                                       \
  X(bool, EnableCrossAdVideo, false)                                                                 \
  X(std::vector<int>, CrossAdVideoRateProduct, {})                                                   \
  /* Levels to play in this run before the video card starts. */                                     \
  X(int, NumberLevelForStartShowCrossAdVideo, 2)                                                     \
  X(bool, EnableCrossAdScroll, false)                                                                \
  X(std::vector<ItemScrollEntity>, ListItemCrossAdScroll, {})                                        \
  X(bool, EnableCrossAdSnap, false)                                                                  \
  X(std::vector<ItemSnapAdEntity>, ListItemCrossAdSnap, {})                                          \
  /* Level names in play order; the last entry is the closing screen "LevelComingSoon". */          \
  X(std::vector<std::string>, LevelOrderList, ConfigGame::DefaultLevelOrderList())

struct ConfigGame {
  ConfigGame() = delete;

  /// The built-in play order (216 names).
  static std::vector<std::string> DefaultLevelOrderList();

#define CREASE_DECLARE_TUNABLE(type, name, value) static inline type name = value;
  CREASE_CONFIG_GAME_TUNABLES(CREASE_DECLARE_TUNABLE)
#undef CREASE_DECLARE_TUNABLE

  /// Puts every tunable back to its built-in default (tests, driver restarts).
  static void ResetToDefaults();
};

}  // namespace crease
