#pragma once
/// Remote configuration from an HTTP server: a GET of one JSON document, an object of key ->
/// text, from an address set in the build's settings.
///
/// Throttle: at most `MaxFetchesPerHour` (5) fetches reach the server in any rolling hour;
/// a fetch beyond that fails as throttled, with the time the oldest counted fetch leaves the
/// hour as the throttle end. With a preference store the fetch times are kept under
/// "RemoteConfig.FetchTimes", so relaunching the game does not reset the count.
///
/// With no address (or one that is not http/https) every fetch fails with an error and the
/// game plays on its defaults. A document that is not a JSON object of texts fails the
/// fetch with one error line naming the fault; the values fetched before stay as they were.
#include <memory>
#include <string>
#include <vector>

#include "platform/ports/remote_config_service.h"

namespace crease {

class HttpClient;
class PreferenceStore;

class HttpRemoteConfigService : public RemoteConfigServiceBase {
 public:
  static constexpr int MaxFetchesPerHour = 5;
  static constexpr const char* FetchTimesKey = "RemoteConfig.FetchTimes";

  /// The world gives the clock and the frame hand-over and must outlive the service; `http`
  /// and `store` may be null.
  HttpRemoteConfigService(World& world, std::shared_ptr<HttpClient> http, std::string url,
                          PreferenceStore* store = nullptr);

  void SetDefaultsAsync(std::vector<std::pair<std::string, RemoteDefault>> defaults,
                        std::function<void()> done) override;
  void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskEnd)> done) override;
  void ActivateAsync(std::function<void(bool)> done) override;

  /// Seconds the answer may take.
  double TimeoutSeconds = 10;
  /// Largest document accepted, in bytes.
  size_t MaxBytes = 256 * 1024;

  /// Parses a document; false with `error` set when it is not an object of texts.
  static bool ParseDocument(const std::string& body, std::map<std::string, std::string, std::less<>>& out,
                            std::string& error);

 private:
  void Later(std::function<void()> fn);
  std::vector<int64_t> RecentFetches(int64_t nowUtcTicks);
  void SaveFetches();
  void Fail(FetchFailureReason reason, std::function<void(FetchTaskEnd)> done);

  World& _world;
  std::shared_ptr<HttpClient> _http;
  std::string _url;
  PreferenceStore* _store;
  std::vector<int64_t> _fetchTimes;  // UTC ticks
  DateTime _lastSuccess;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace crease
