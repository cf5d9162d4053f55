#pragma once
// The interface's calls into the level progression, the level scene, the ad policy, analytics
// and audio, all through the application root. Each call is skipped (or, for a continuation,
// run at once) when the part it needs is absent, so a screen works in a scene opened on its
// own, in tests and before the services have started.
#include <functional>
#include <string>

namespace crease {

class World;

struct UiLinks {
  UiLinks() = delete;

  // --- level progression -----------------------------------------------------------------
  /// The level progression's current level index; the player's stored level when it is absent.
  static int CurrentLevelIndex(World& world);
  static void LoadNextLevel(World& world);
  /// Steps the level back by one and loads it.
  static void Replay(World& world);
  /// True when the level number was accepted as the next target.
  static bool CalculateLevelCanGo(World& world, int level);

  // --- level scene -------------------------------------------------------------------------
  static void HideAllGame(World& world);
  static void SetHideWinImage(World& world);

  // --- ad policy ---------------------------------------------------------------------------
  static bool AdsInitialized(World& world);
  static void InitRewardAndInterAds(World& world);
  static void LoadBannerBotWhenLoadSceneGameDone(World& world);
  static void SetResetWaitShowReward(World& world);
  /// Runs `next` after an interstitial that is due, or at once (also when there is no ad policy).
  static void ShowFullAdsWithMinDelay(World& world, std::function<void()> next);
  /// Runs `reward` only when a rewarded ad is watched to the end; nothing without an ad policy.
  static void ShowRewardAds(World& world, std::function<void()> reward);

  // --- analytics ---------------------------------------------------------------------------
  static void SetAdVideoPositionName(World& world, const std::string& position);
  static void LogEvent(World& world, const std::string& name);
  static void LogEvent(World& world, const std::string& name, const std::string& param, int value);
  static void LogEvent(World& world, const std::string& name, const std::string& param, const std::string& value);
  static void LogWatchVideoAd(World& world, const std::string& rewardType, const std::string& position);
  static void LogEconomyEarn(World& world, const std::string& position, const std::string& type, long long value);
  static void LogCrossScrollClick(World& world, const std::string& packageName);
  static void LogCrossAdVideoClick(World& world, const std::string& productId);
  static void LogCrossAdVideoShow(World& world, const std::string& productId);

  // --- root ----------------------------------------------------------------------------------
  static void PlayOneShot(World& world, const std::string& clip, float volume);
  static void OpenUrl(World& world, const std::string& url);
};

}  // namespace crease
