#pragma once
// The one place the game reports analytics events through. Every event goes to the analytics
// service and to a formatted debug-log line; the controller fixes each event's parameter
// names and types and adds the player's activity day and session where they belong.
// Nothing is sent while EnableAnalytics is off; neither sink gets anything before the
// services client is ready, and nothing is queued for later.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "data/base_controller.h"

namespace crease {

class AnalyticsService;

class AnalyticController : public BaseController {
  CREASE_COMPONENT(AnalyticController)
 public:
  /// A value of the debug line's parameter map; monostate is a missing value.
  using DicValue = std::variant<std::monostate, std::string, int32_t, int64_t, double>;
  using Dic = std::vector<std::pair<std::string, DicValue>>;
  /// Text parameters in order; a missing text is nothing.
  using TextParams = std::vector<std::pair<std::string, std::optional<std::string>>>;

  /// Where the player asked for the current rewarded ad ("AddGem", "ClaimMore"); no value
  /// until a caller sets it.
  std::optional<std::string> AdVideoPositionName;
  /// Reports rewards under the reward-interstitial names.
  bool IsRewardUseInterAd = false;

  void Reflect(Reflector& r) override;

  // --- generic forms ------------------------------------------------------------------------
  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& paramName, int value);
  void LogEvent(const std::string& eventName, const std::string& paramName, double value);
  void LogEvent(const std::string& eventName, const std::string& paramName, std::optional<std::string> value);
  void LogEvent(const std::string& eventName, const TextParams& parameters);
  /// The debug line of a one-parameter event: a one-entry map when both name and value are
  /// given, no map otherwise.
  void FBLogEvent(const std::string& eventName, const std::optional<std::string>& paramName, const DicValue& value);
  /// "{k : v; k : v}" as the line's description; nothing before the services client is ready.
  void LogDic(const std::string& eventName, const std::optional<Dic>& map);
  /// Writes "[<color=orange>Analytics</color>] <color=yellow>NAME : DESC</color>" (no " : "
  /// with an empty description), whatever the switches.
  static void LogString(const std::string& eventName, const std::string& desc);
  /// The description LogDic writes for a map.
  static std::string DescribeDic(const std::optional<Dic>& map);

  // --- events -------------------------------------------------------------------------------
  void LogLevelStart(int level);
  void LogLevelEnd(int level, int64_t drawTimes);
  void LogShowVideoAd();
  void LogShowRewardInterAd();
  void LogWatchVideoAd(const std::string& rewardType, const std::optional<std::string>& positionName);
  void LogVideoAdLoad(bool isSuccess);
  void LogRewardInterAdLoad(bool isSuccess);
  void LogAdInterLoad(const std::string& posName, bool rs);
  void LogEconomySpend(const std::string& posName, const std::string& type, int64_t val);
  void LogEconomyEarn(const std::string& posName, const std::string& type, int64_t val);
  void LogGeneralUserActive(int day, int session);
  void LogCampaignEvent(const std::string& campaignName);
  void LogCrossAdVideoShow(const std::string& id);
  void LogCrossAdVideoClick(const std::string& id);
  void LogCrossScrollClick(const std::string& id);
  void LogCrossSnapClick(const std::string& id);

 protected:
  void OnFirstFrame() override;

 private:
  bool IsServicesReady() const;
  AnalyticsService* Service() const;
  // Sends a list-form event with day and session appended, and its debug line.
  void LogWithDaySession(const std::string& eventName, std::vector<std::pair<std::string, std::variant<std::string, int64_t>>> list,
                         Dic dic);
  // A list-form event of texts only.
  void LogWithoutDay(const std::string& eventName, const std::vector<std::pair<std::string, std::string>>& texts);
};

}  // namespace crease
