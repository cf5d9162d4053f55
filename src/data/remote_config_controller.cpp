/*
 * Runs remote configuration as a chain of asynchronous steps: InitializeServices hands over the
 * defaults, their completion starts FetchDataAsync, and its completion leads to OnFetchCompleted.
 * Only a fetch that the service records as successful goes on to activation, after which
 * InitConfigGame and InitLevelManager copy the values into the ConfigGame statics. The endings
 * without values (no service, failure, pending) leave those statics alone. All of them set
 * _isFetchDone, the flag a waiting scene reads through IsLoaded. The steps share no other state
 * than the two flags and the service, which is looked up anew in each step.
 */
#include "data/remote_config_controller.h"

#include <cstdint>
#include <stdexcept>

#include "data/config_game.h"
#include "platform/log/log.h"
#include "platform/ports/remote_config_service.h"
#include "platform/scene/world.h"

namespace crease {

namespace {

// A key whose value cannot be read or decoded; the message names the key and the reason.
struct RemoteReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one key at a time and assigns the tunable only after the conversion has succeeded, so a
// throw leaves that tunable as it was. It holds a reference to the service and must not outlive
// it; InitConfigGame creates one on the stack for a single pass.
class RemoteReader {
 public:
  explicit RemoteReader(const RemoteConfigService& service) : _service(service) {}

  // The type of the tunable picks the overload. Both go through ReadInt32, so a 64-bit tunable
  // also receives a value within the 32-bit range.
  void Int(const char* key, int& out) { out = ReadInt32(key); }
  // The 64-bit waits are served as 32-bit values like every other integer.
  void Int(const char* key, int64_t& out) { out = ReadInt32(key); }

  // A text that is no boolean word throws instead of counting as false; otherwise a typing mistake
  // in the configuration would silently switch a feature off.
  void Bool(const char* key, bool& out) {
    const RemoteConfigValue value = _service.GetValue(key);
    auto b = value.BooleanValue();
    if (!b) throw RemoteReadError(Describe(key, value, "is neither a true nor a false word"));
    out = *b;
  }

  /// Decodes a JSON text into `out`; an empty text leaves `out` as it is.
  template <class T>
  void JsonText(const char* key, T& out) {
    const RemoteConfigValue value = _service.GetValue(key);
    // Empty text is what InitializeServices hands over as the default for the JSON keys, so a key
    // nobody has set is no decoding error and the built-in value stays.
    if (value.StringValue().empty()) return;
    // Decoding starts from a fresh value, so nothing of the current tunable mixes into the new
    // one: a good text replaces it as a whole.
    T decoded{};
    std::string error;
    if (!DecodeJson(value.StringValue(), decoded, error))
      throw RemoteReadError("Remote config key \"" + std::string(key) + "\" cannot be decoded: " + error);
    out = std::move(decoded);
  }

 private:
  // There is no range check after the narrowing, so callers can receive negative numbers. For
  // example, 4294967301 (2^32 + 5) comes out as 5, 2147483648 as -2147483648, and -1 stays -1.
  int ReadInt32(const char* key) {
    const RemoteConfigValue value = _service.GetValue(key);
    auto v = value.LongValue();
    if (!v) throw RemoteReadError(Describe(key, value, "is not a whole number of at most 64 bits"));
    // The service reads a 64-bit number and the tunable keeps its low 32 bits, as every
    // client of this configuration does; only a text that is no such number cannot be read.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*v)));
  }

  // The general case. For a std::optional<AdKeyEntity> destination both overloads match equally
  // well, and C++ then prefers the non-template one below, which adds the handling of null.
  template <class T>
  static bool DecodeJson(const std::string& text, T& out, std::string& error) {
    return JsonCodec::DecodeAs(text, out, &error);
  }
  // A JSON null for the ad keys means "no remote keys" (the built-in ids stay in force).
  static bool DecodeJson(const std::string& text, std::optional<AdKeyEntity>& out, std::string& error) {
    auto json = JsonCodec::Parse(text, &error);
    if (!json) return false;
    // Null counts as a successful decoding with an empty result, so JsonText then clears the
    // tunable. That differs from an empty text, which returns before decoding and leaves the
    // tunable untouched.
    if (json->is_null()) {
      out.reset();
      return true;
    }
    AdKeyEntity keys;
    if (!JsonCodec::DecodeValue(*json, keys, &error)) return false;
    out = keys;
    return true;
  }

  static std::string Describe(const char* key, const RemoteConfigValue& value, const char* problem) {
    return "Remote config key \"" + std::string(key) + "\": the value \"" + value.StringValue() + "\" " + problem;
  }

  const RemoteConfigService& _service;
};

}  // namespace

void RemoteConfigController::OnCreate() {
  BaseController::OnCreate();
  // Without remote configuration the loading scene must not wait for it.
  if (!ConfigGame::EnableRemoteConfig) _isFetchDone = true;
}

// The service is looked up on each use and not stored, so it can be null at any step. The callers
// test it each time, also inside completions that run later.
RemoteConfigService* RemoteConfigController::Service() const { return GetWorld().GetService<RemoteConfigService>(); }

// Each key in the default list is read back once, by InitConfigGame or by InitLevelManager, so a
// new remote tunable needs an entry here and a matching read there. Plain int tunables are widened
// to int64_t for the list, the switches go in as bool, and the JSON keys start as empty strings.
void RemoteConfigController::InitializeServices() {
  RemoteConfigService* service = Service();
  if (!service) {
    Log::Error("RemoteConfig: no remote-configuration service; playing on the built-in values");
    _isFetchDone = true;
    return;
  }
  // Handed over in this order; a default named by a tunable is its value now, which is its
  // built-in value because nothing has changed it yet.
  std::vector<std::pair<std::string, RemoteDefault>> defaults = {
      {"latest_version_code", int64_t{0}},
      {"rate_show_inter_reward", int64_t{ConfigGame::RateShowRewardInter}},
      {"first_time_show_inter", int64_t{ConfigGame::LevelStartForShowInterAd}},
      {"inter_frequency", ConfigGame::WaitTimeBetweenShowInterAd},
      {"inter_video_frequency", ConfigGame::WaitTimeAfterShowVideoAd},
      {"first_level_show_rate", int64_t{ConfigGame::FirstLevelShowRate}},
      {"frequency_level_show_rate", int64_t{ConfigGame::NumberLevelBetweenShowRate}},
      {"gem_gift_first_open", int64_t{ConfigGame::GemGiftFirstOpen}},
      {"gem_win_level", int64_t{ConfigGame::GemWinLevel}},
      {"multiple_gem_watch_ad_level", int64_t{ConfigGame::MultipleGetGemAfterWatchVideoAd}},
      {"gem_by_watch_ad", int64_t{ConfigGame::GemByWatchAd}},
      {"gem_spend_for_hint", int64_t{ConfigGame::GemSpendForHint}},
      {"level_start_show_button_claim", int64_t{ConfigGame::LevelStartShowButtonClaim}},
      {"enable_gdpr", ConfigGame::EnableGDPR},
      {"enable_money_in_game", ConfigGame::EnableMoneyInGame},
      {"no_thanks_permanent_show", ConfigGame::IsNoThanksPermanentShow},
      {"auto_goto_next_level", ConfigGame::IsAutoGotoNextLevel},
      {"enable_cross_ad_video", ConfigGame::EnableCrossAdVideo},
      {"cross_ad_video_rate_product", std::string()},
      {"number_level_for_start_show_cross_ad_video", int64_t{ConfigGame::NumberLevelForStartShowCrossAdVideo}},
      {"enable_cross_ad_scroll", ConfigGame::EnableCrossAdScroll},
      {"cross_ad_scroll_list_item", std::string()},
      {"enable_cross_ad_snap", ConfigGame::EnableCrossAdSnap},
      {"cross_ad_snap_list_item", std::string()},
      {"level_order", std::string()},
      {"applovin_key", std::string()},
      {"theme_data", std::string()},
  };
  // The completion may run after this component is gone. It therefore holds a Ref and tests it
  // before touching a member, as do the fetch and activation completions further down.
  Ref<RemoteConfigController> self(this);
  service->SetDefaultsAsync(std::move(defaults), [self] {
    if (!self) return;
    Log::Info("RemoteConfig configured and ready!");
    self->FetchDataAsync();
  });
}

void RemoteConfigController::FetchDataAsync() {
  Log::Info("Fetching data...");
  RemoteConfigService* service = Service();
  if (!service) {
    _isFetchDone = true;
    return;
  }
  Ref<RemoteConfigController> self(this);
  service->FetchAsync(0, [self](FetchTaskEnd end) {
    if (self) self->OnFetchCompleted(end);
  });
}

// The argument only chooses the log line. What happens next depends on the fetch status in the
// service's own info, so even a canceled or faulted end applies the values if that status says
// success.
void RemoteConfigController::OnFetchCompleted(FetchTaskEnd end) {
  if (end == FetchTaskEnd::Canceled)
    Log::Info("Fetch canceled.");
  else if (end == FetchTaskEnd::Faulted)
    Log::Info("Fetch encountered an error.");
  else
    Log::Info("Fetch completed successfully!");

  RemoteConfigService* service = Service();
  if (!service) {
    _isFetchDone = true;
    return;
  }
  const RemoteConfigInfo info = service->Info();
  switch (info.LastFetchStatus) {
    case LastFetchStatus::Success: {
      Ref<RemoteConfigController> self(this);
      // The done flag is not set on leaving this case: it waits for the activation to complete, so
      // a scene polling IsLoaded does not start on old values. The bool result is ignored, and the
      // values are copied whichever way it comes out.
      service->ActivateAsync([self](bool) {
        if (!self) return;
        // The order matters: tunables and level order are both in place before _isFetchDone turns
        // true, because a reader of that flag may use them at once. Neither call lets a bad value
        // stop the sequence, since decoding problems are logged inside them.
        self->InitConfigGame();
        self->InitLevelManager();
        self->_isFetchDone = true;
        RemoteConfigService* s = self->Service();
        // The service is looked up once more for the log line alone; if it has gone by now, the
        // time is given as Never.
        const std::string fetchTime = s ? s->Info().FetchTime.ToIsoString() : DateTime::Never().ToIsoString();
        Log::Info("Remote data loaded and ready (last fetch time " + fetchTime + ").");
      });
      break;
    }
    case LastFetchStatus::Failure:
      if (info.LastFetchFailureReason == FetchFailureReason::Throttled)
        Log::Info("Fetch throttled until " + info.ThrottledEndTime.ToIsoString());
      else if (info.LastFetchFailureReason == FetchFailureReason::Error)
        Log::Info("Fetch failed for unknown reason");
      // Nothing is copied after a failure, so the tunables keep the values they have and loading
      // goes on. A failure reason other than the two tested above passes without a log line.
      _isFetchDone = true;
      break;
    case LastFetchStatus::Pending:
      Log::Info("Latest Fetch call still pending.");
      // A pending fetch is not waited for: loading is released on the current values, and
      // _isPending lets a caller tell this ending from the others.
      _isFetchDone = true;
      _isPending = true;
      break;
  }
}

// The reading order decides how much survives a bad value. If "gem_win_level" held the text "ten",
// the eight keys before it would already have their new values, while it and the keys after it
// would keep their old ones. The exception is caught and logged here, so the caller still goes on
// to the level order.
void RemoteConfigController::InitConfigGame() {
  RemoteConfigService* service = Service();
  if (!service) return;
  RemoteReader read(*service);
  try {
    read.Int("latest_version_code", ConfigGame::LastestVersionCode);
    read.Int("rate_show_inter_reward", ConfigGame::RateShowRewardInter);
    read.Int("first_time_show_inter", ConfigGame::LevelStartForShowInterAd);
    read.Int("inter_frequency", ConfigGame::WaitTimeBetweenShowInterAd);
    read.Int("inter_video_frequency", ConfigGame::WaitTimeAfterShowVideoAd);
    read.Int("first_level_show_rate", ConfigGame::FirstLevelShowRate);
    read.Int("frequency_level_show_rate", ConfigGame::NumberLevelBetweenShowRate);
    read.Int("gem_gift_first_open", ConfigGame::GemGiftFirstOpen);
    read.Int("gem_win_level", ConfigGame::GemWinLevel);
    read.Int("multiple_gem_watch_ad_level", ConfigGame::MultipleGetGemAfterWatchVideoAd);
    read.Int("gem_by_watch_ad", ConfigGame::GemByWatchAd);
    read.Int("gem_spend_for_hint", ConfigGame::GemSpendForHint);
    read.Int("level_start_show_button_claim", ConfigGame::LevelStartShowButtonClaim);
    read.Bool("enable_gdpr", ConfigGame::EnableGDPR);
    read.Bool("enable_money_in_game", ConfigGame::EnableMoneyInGame);
    read.Bool("no_thanks_permanent_show", ConfigGame::IsNoThanksPermanentShow);
    read.Bool("auto_goto_next_level", ConfigGame::IsAutoGotoNextLevel);
    read.JsonText("applovin_key", ConfigGame::AppLovinKey);
    read.JsonText("theme_data", ConfigGame::ListThemeRemoteConfig);
    read.Bool("enable_cross_ad_video", ConfigGame::EnableCrossAdVideo);
    // Decoded into a new list before it replaces the current one, so that a bad text keeps
    // the previous weights like every other key that cannot be read.
    read.JsonText("cross_ad_video_rate_product", ConfigGame::CrossAdVideoRateProduct);
    read.Int("number_level_for_start_show_cross_ad_video", ConfigGame::NumberLevelForStartShowCrossAdVideo);
    read.Bool("enable_cross_ad_scroll", ConfigGame::EnableCrossAdScroll);
    read.JsonText("cross_ad_scroll_list_item", ConfigGame::ListItemCrossAdScroll);
    read.Bool("enable_cross_ad_snap", ConfigGame::EnableCrossAdSnap);
    read.JsonText("cross_ad_snap_list_item", ConfigGame::ListItemCrossAdSnap);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

// Reads its key apart from InitConfigGame, so a bad tunable there does not hold back the level
// order. An empty text skips the decoding and leaves the current list in place.
void RemoteConfigController::InitLevelManager() {
  RemoteConfigService* service = Service();
  if (!service) return;
  const std::string text = service->GetValue("level_order").StringValue();
  Log::Info("Init Level Manager: " + text);
  if (!text.empty()) {
    // Decode first: a text that is not an array of names must not leave the run without
    // levels. The current order stays and the error says why.
    std::vector<std::string> order;
    std::string error;
    if (JsonCodec::DecodeAs(text, order, &error))
      ConfigGame::LevelOrderList = std::move(order);
    else
      Log::Error("Remote config key \"level_order\" cannot be decoded: " + error + "; the current order is kept");
  }
  // Tests the list as it stands now, whether it was just replaced or kept from before.
  if (ConfigGame::LevelOrderList.empty()) Log::Info("No Config Order");
}

void RemoteConfigController::DisplayAllKeys() {
  Log::Info("Current Keys:");
  if (RemoteConfigService* service = Service())
    for (const std::string& key : service->Keys()) Log::Info("    " + key);
}

}  // namespace crease
