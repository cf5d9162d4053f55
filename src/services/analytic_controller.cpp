/*
 * Turns game events into calls on the analytics service and matching coloured log lines. The named
 * helpers choose an event and its parameters, then go through a LogEvent overload,
 * LogWithDaySession or LogWithoutDay. Those check ConfigGame::EnableAnalytics, work inside
 * Guarded, and build two forms of the data: typed parameters for the service and a Dic for the log
 * text. Both outputs wait until the application root reports its services initialized; events
 * logged earlier are dropped, not queued.
 */
#include "services/analytic_controller.h"

#include <charconv>

#include "data/config_game.h"
#include "data/data_manager.h"
#include "data/application_root.h"
#include "platform/log/log.h"
#include "platform/ports/analytics_service.h"
#include "platform/scene/world.h"
#include "services/analytic_event.h"

namespace crease {

namespace {

// std::to_chars writes the shortest text that reads back as the same double, whatever the locale:
// 0.1 gives 0.1 and 2.0 gives 2. A conversion error gives empty text.
std::string NumberText(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

// The visitor has one overload for each kind of value; a missing value becomes empty text.
std::string ValueText(const AnalyticController::DicValue& v) {
  struct {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return NumberText(d); }
  } visitor;
  return std::visit(visitor, v);
}

const SaveGameData& Save() { return DataManager::Instance().SaveGameData; }

// Logging never passes an error to its caller.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

void AnalyticController::Reflect(Reflector& r) { r("IsRewardUseInterAd", IsRewardUseInterAd); }

void AnalyticController::OnFirstFrame() {
  BaseController::OnFirstFrame();
  // Goes straight to LogString, so this line appears even with analytics switched off or services
  // not ready.
  LogString("Test analytics", "");
}

// A missing root counts as not ready, which keeps both the service and LogDic quiet.
bool AnalyticController::IsServicesReady() const {
  const ApplicationRoot* root = GetMainController();
  return root && root->IsServicesInitialized;
}

AnalyticsService* AnalyticController::Service() const { return GetWorld().GetService<AnalyticsService>(); }

// No map gives empty text, while an empty map gives a pair of braces. Entries keep the order they
// were added in, so level_name 12 followed by draw_times 3 reads {level_name : 12; draw_times :
// 3}.
std::string AnalyticController::DescribeDic(const std::optional<Dic>& map) {
  if (!map) return "";
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : *map) {
    if (!first) out += "; ";
    first = false;
    out += key + " : " + ValueText(value);
  }
  return out + "}";
}

void AnalyticController::LogString(const std::string& eventName, const std::string& desc) {
  // The yellow tag opened here spans the name and the description and is closed only when the line
  // is written.
  std::string line = "[<color=orange>Analytics</color>] <color=yellow>" + eventName;
  if (!desc.empty()) line += " : " + desc;
  Log::Info(line + "</color>");
}

// Checks readiness itself, because callers reach it whether or not their service call was made.
void AnalyticController::LogDic(const std::string& eventName, const std::optional<Dic>& map) {
  if (!IsServicesReady()) return;
  LogString(eventName, DescribeDic(map));
}

// Writes only the log line; the LogEvent overloads make the service call themselves. A missing
// value drops the parameter name as well, leaving the event name alone.
void AnalyticController::FBLogEvent(const std::string& eventName, const std::optional<std::string>& paramName,
                                    const DicValue& value) {
  if (paramName && !std::holds_alternative<std::monostate>(value))
    LogDic(eventName, Dic{{*paramName, value}});
  else
    LogDic(eventName, std::nullopt);
}

void AnalyticController::LogEvent(const std::string& eventName) {
  if (!ConfigGame::EnableAnalytics) return;
  // The service is called first, so if it throws, Guarded swallows the error and the log line is
  // skipped too. A ready root without a registered service still gets the log line.
  Guarded([&] {
    if (IsServicesReady())
      if (auto* s = Service()) s->LogEvent(eventName);
    FBLogEvent(eventName, std::nullopt, std::monostate{});
  });
}

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName, int value) {
  if (!ConfigGame::EnableAnalytics) return;
  Guarded([&] {
    // The cast fixes the width, so the service and the log both receive a 32-bit integer.
    if (IsServicesReady())
      if (auto* s = Service()) s->LogEvent(eventName, paramName, static_cast<int32_t>(value));
    FBLogEvent(eventName, paramName, static_cast<int32_t>(value));
  });
}

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName, double value) {
  if (!ConfigGame::EnableAnalytics) return;
  Guarded([&] {
    if (IsServicesReady())
      if (auto* s = Service()) s->LogEvent(eventName, paramName, value);
    FBLogEvent(eventName, paramName, value);
  });
}

// The two outputs treat a missing value differently: the service gets the parameter with empty
// text, while the log shows the event without any parameter.
void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  std::optional<std::string> value) {
  if (!ConfigGame::EnableAnalytics) return;
  Guarded([&] {
    // The view points into the temporary string made by value_or, which lives only until this call
    // returns.
    if (IsServicesReady())
      if (auto* s = Service()) s->LogEvent(eventName, paramName, std::string_view(value.value_or("")));
    FBLogEvent(eventName, paramName, value ? DicValue(*value) : DicValue(std::monostate{}));
  });
}

// Here a missing value keeps its name in the log, as in {ad_video_position : }, because the Dic
// goes to LogDic directly and not through FBLogEvent. The service gets empty text for it.
void AnalyticController::LogEvent(const std::string& eventName, const TextParams& parameters) {
  if (!ConfigGame::EnableAnalytics) return;
  Guarded([&] {
    std::vector<AnalyticsParameter> list;
    Dic dic;
    for (const auto& [name, value] : parameters) {
      list.push_back({name, value.value_or("")});
      dic.emplace_back(name, value ? DicValue(*value) : DicValue(std::monostate{}));
    }
    if (IsServicesReady())
      if (auto* s = Service()) s->LogEvent(eventName, std::move(list));
    LogDic(eventName, dic);
  });
}

// Adds the saved active day and session after the caller's own parameters. The caller passes the
// same content twice, as list for the service and as dic for the log, so a new parameter must go
// into both. Level 12 started on day 3 in session 5 logs {level_name : 12; day : 3; session : 5}.
void AnalyticController::LogWithDaySession(const std::string& eventName,
                                           std::vector<std::pair<std::string, std::variant<std::string, int64_t>>> list,
                                           Dic dic) {
  if (!ConfigGame::EnableAnalytics) return;
  Guarded([&] {
    const int day = Save().UserActiveDay;
    const int session = Save().UserActiveSession;
    std::vector<AnalyticsParameter> params;
    // The generic lambda wraps whichever type the variant holds, so numbers reach the service as
    // numbers and not as text.
    for (auto& [name, value] : list)
      params.push_back({name, std::visit([](auto& v) { return AnalyticsValue(v); }, value)});
    params.push_back({"day", static_cast<int64_t>(day)});
    params.push_back({"session", static_cast<int64_t>(session)});
    dic.emplace_back("day", static_cast<int32_t>(day));
    dic.emplace_back("session", static_cast<int32_t>(session));
    if (IsServicesReady())
      if (auto* s = Service()) s->LogEvent(eventName, std::move(params));
    LogDic(eventName, dic);
  });
}

void AnalyticController::LogLevelStart(int level) {
  const std::string name = std::to_string(level);
  // The level travels as text under level_name, in both the service list and the log.
  LogWithDaySession(ANALYTIC_EVENT::LEVEL_START, {{"level_name", name}}, {{"level_name", name}});
}

void AnalyticController::LogLevelEnd(int level, int64_t drawTimes) {
  const std::string name = std::to_string(level);
  // draw_times stays a 64-bit number, unlike the level beside it.
  LogWithDaySession(ANALYTIC_EVENT::LEVEL_END, {{"level_name", name}, {"draw_times", drawTimes}},
                    {{"level_name", name}, {"draw_times", drawTimes}});
}

// The position is read from AdVideoPositionName at the moment of logging, so it has to be set
// before this call.
void AnalyticController::LogShowVideoAd() {
  LogEvent(ANALYTIC_EVENT::AD_VIDEO_SHOW, TextParams{{"ad_video_position", AdVideoPositionName}});
}

void AnalyticController::LogShowRewardInterAd() {
  LogEvent(ANALYTIC_EVENT::AD_REWARD_INTER_SHOW, TextParams{{"ad_inter_reward_position", AdVideoPositionName}});
}

// The position comes from the argument here, not from AdVideoPositionName. IsRewardUseInterAd
// selects the event and the parameter names together, so the two branches share no keys.
void AnalyticController::LogWatchVideoAd(const std::string& rewardType, const std::optional<std::string>& positionName) {
  if (IsRewardUseInterAd)
    LogEvent(ANALYTIC_EVENT::AD_REWARD_INTER_REWARD,
             TextParams{{"ad_inter_reward_position", positionName}, {"ad_inter_reward_type", rewardType}});
  else
    LogEvent(ANALYTIC_EVENT::AD_VIDEO_REWARD,
             TextParams{{"ad_video_position", positionName}, {"ad_video_rewardType", rewardType}});
}

void AnalyticController::LogVideoAdLoad(bool isSuccess) {
  LogEvent(isSuccess ? ANALYTIC_EVENT::AD_VIDEO_LOAD_SUCCESS : ANALYTIC_EVENT::AD_VIDEO_LOAD_FAILED,
           TextParams{{"ad_video_position", AdVideoPositionName}});
}

void AnalyticController::LogRewardInterAdLoad(bool isSuccess) {
  LogEvent(isSuccess ? ANALYTIC_EVENT::AD_REWARD_INTER_LOAD_SUCCESS : ANALYTIC_EVENT::AD_REWARD_INTER_LOAD_FAILED,
           TextParams{{"ad_inter_reward_position", AdVideoPositionName}});
}

void AnalyticController::LogAdInterLoad(const std::string& posName, bool rs) {
  LogEvent(rs ? ANALYTIC_EVENT::AD_INTER_LOAD_SUCCESS : ANALYTIC_EVENT::AD_INTER_LOAD_FAILED,
           TextParams{{"ad_inter_position", posName}});
}

// The amount is passed on with the sign it was given; the event name alone tells spending from
// earning.
void AnalyticController::LogEconomySpend(const std::string& posName, const std::string& type, int64_t val) {
  LogWithDaySession(ANALYTIC_EVENT::ECONOMY_SPEND,
                    {{"economy_spend_position", posName}, {"economy_spend_type", type}, {"economy_spend_value", val}},
                    {{"economy_spend_position", posName}, {"economy_spend_type", type}, {"economy_spend_value", val}});
}

void AnalyticController::LogEconomyEarn(const std::string& posName, const std::string& type, int64_t val) {
  LogWithDaySession(ANALYTIC_EVENT::ECONOMY_EARN,
                    {{"economy_earn_position", posName}, {"economy_earn_type", type}, {"economy_earn_value", val}},
                    {{"economy_earn_position", posName}, {"economy_earn_type", type}, {"economy_earn_value", val}});
}

// Day and session come from the arguments and not from the save. Going through LogWithDaySession
// would append the saved pair as well and send each name twice.
void AnalyticController::LogGeneralUserActive(int day, int session) {
  if (!ConfigGame::EnableAnalytics) return;
  Guarded([&] {
    std::vector<AnalyticsParameter> params{{"day", static_cast<int64_t>(day)}, {"session", static_cast<int64_t>(session)}};
    if (IsServicesReady())
      if (auto* s = Service()) s->LogEvent(ANALYTIC_EVENT::GENERAL_USER_ACTIVE, std::move(params));
    LogDic(ANALYTIC_EVENT::GENERAL_USER_ACTIVE, Dic{{"day", static_cast<int32_t>(day)}, {"session", static_cast<int32_t>(session)}});
  });
}

// The campaign name itself is the event name, and day and session are its only parameters.
void AnalyticController::LogCampaignEvent(const std::string& campaignName) { LogWithDaySession(campaignName, {}, {}); }

void AnalyticController::LogCrossAdVideoShow(const std::string& id) {
  // The position is a fixed text naming the place in the interface; only the package varies
  // between calls.
  LogWithoutDay(ANALYTIC_EVENT::CROSS_VIDEO_SHOW, {{"cross_video_package", id}, {"cross_video_position", "WinUI"}});
}

void AnalyticController::LogCrossAdVideoClick(const std::string& id) {
  LogWithoutDay(ANALYTIC_EVENT::CROSS_VIDEO_CLICK, {{"cross_video_package", id}, {"cross_video_position", "WinUI"}});
}

void AnalyticController::LogCrossScrollClick(const std::string& id) {
  LogWithoutDay(ANALYTIC_EVENT::CROSS_SCROLL_CLICK, {{"cross_icon_package", id}, {"cross_icon_position", "popup_setting"}});
}

void AnalyticController::LogCrossSnapClick(const std::string& id) {
  LogWithoutDay(ANALYTIC_EVENT::CROSS_SNAP_CLICK,
                {{"cross_snap_package", id}, {"cross_snap_position", "level_comingsoon"}});
}

// For events whose parameters are all text. One list fills both the service parameters and the log
// Dic, so the two cannot differ, and neither day nor session is added.
void AnalyticController::LogWithoutDay(const std::string& eventName, const std::vector<std::pair<std::string, std::string>>& texts) {
  if (!ConfigGame::EnableAnalytics) return;
  Guarded([&] {
    std::vector<AnalyticsParameter> params;
    Dic dic;
    for (const auto& [k, v] : texts) {
      params.push_back({k, v});
      dic.emplace_back(k, v);
    }
    if (IsServicesReady())
      if (auto* s = Service()) s->LogEvent(eventName, std::move(params));
    LogDic(eventName, dic);
  });
}

}  // namespace crease
