/*
 * Fetches a JSON object of texts over HTTP and holds it apart from the live values until it is
 * activated. A fetch passes three gates in order: a recent success answers from memory, a missing
 * client or unusable address fails, and a full hour of earlier fetches throttles. Only then is its
 * time recorded and the request sent. Results are left in _info before the callback runs. Answers
 * that need no traffic are put off through Later, and the _alive token stops late callbacks from
 * touching a destroyed service.
 */
#include "platform/ports/http_remote_config_service.h"

#include <algorithm>

#include "platform/core/json.h"
#include "platform/log/log.h"
#include "platform/ports/clock.h"
#include "platform/ports/http_client.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"

namespace crease {

namespace {
constexpr int64_t kHourTicks = int64_t{3600} * DateTime::TicksPerSecond;
}  // namespace

HttpRemoteConfigService::HttpRemoteConfigService(World& world, std::shared_ptr<HttpClient> http, std::string url,
                                                 PreferenceStore* store)
    : _world(world), _http(std::move(http)), _url(std::move(url)), _store(store) {
  if (!_store) return;
  // A damaged list only forgets the count; it never blocks fetching.
  if (auto text = _store->Get(FetchTimesKey)) {
    // Parsing runs with exceptions off, so bad text gives a discarded value that is not an array
    // and the list stays empty. Inside a good array, entries that are not integers are skipped one
    // by one.
    Json list = Json::parse(*text, nullptr, false);
    if (list.is_array())
      for (const auto& v : list)
        if (v.is_number_integer()) _fetchTimes.push_back(v.get<int64_t>());
  }
}

// The queued call holds only a weak reference to _alive, which dies with the service. Callers
// capture this in fn and rely on that test; without it they would run on a destroyed object.
void HttpRemoteConfigService::Later(std::function<void()> fn) {
  std::weak_ptr<bool> alive = _alive;
  _world.Invoke(0, [alive, fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void HttpRemoteConfigService::SetDefaultsAsync(std::vector<std::pair<std::string, RemoteDefault>> defaults,
                                               std::function<void()> done) {
  StoreDefaults(defaults);
  Later([done = std::move(done)] {
    if (done) done();
  });
}

// Drops expired times from the member itself, then returns a sorted copy. FetchAsync indexes from
// the end of that copy, so the ascending order matters. A time exactly one hour old is dropped,
// which agrees with a throttle end of fetch time plus one hour.
std::vector<int64_t> HttpRemoteConfigService::RecentFetches(int64_t nowUtcTicks) {
  // A time in the future (a clock set back) still counts until an hour after it.
  std::erase_if(_fetchTimes, [&](int64_t t) { return t <= nowUtcTicks - kHourTicks; });
  std::sort(_fetchTimes.begin(), _fetchTimes.end());
  return _fetchTimes;
}

void HttpRemoteConfigService::SaveFetches() {
  if (!_store) return;
  Json list = Json::array();
  for (int64_t t : _fetchTimes) list.push_back(t);
  _store->Set(FetchTimesKey, list.dump());
  _store->Save();
}

// The status and reason are set before done runs, so the callback can already read them.
void HttpRemoteConfigService::Fail(FetchFailureReason reason, std::function<void(FetchTaskEnd)> done) {
  _info.LastFetchStatus = LastFetchStatus::Failure;
  _info.LastFetchFailureReason = reason;
  if (done) done(FetchTaskEnd::Faulted);
}

void HttpRemoteConfigService::FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskEnd)> done) {
  const DateTime now = Clock::Now(&_world);
  // A recent enough success answers from what was fetched, without traffic.
  if (cacheExpirationSeconds > 0 && _fetched && !_lastSuccess.IsNever() &&
      now.SecondsSince(_lastSuccess) < cacheExpirationSeconds) {
    // Returns before the throttle check, so an answer from memory does not use up one of the
    // hourly fetches.
    Later([this, done = std::move(done)] {
      _info.LastFetchStatus = LastFetchStatus::Success;
      if (done) done(FetchTaskEnd::Completed);
    });
    return;
  }
  if (!_http || !IsFetchableUrl(_url)) {
    Later([this, done = std::move(done)]() mutable { Fail(FetchFailureReason::Error, std::move(done)); });
    return;
  }
  const std::vector<int64_t> recent = RecentFetches(now.UtcTicks());
  if (static_cast<int>(recent.size()) >= MaxFetchesPerHour) {
    // The limit frees up once fewer than five times remain. With fetches at minutes 0, 10, 20, 30
    // and 40 the index is 5 - 5 = 0 and the end is minute 60. With seven stored times the index is
    // 2, since three must expire first.
    const int64_t endUtc = recent[recent.size() - static_cast<size_t>(MaxFetchesPerHour)] + kHourTicks;
    const DateTime end = now.AddTicks(endUtc - now.UtcTicks());
    Later([this, end, done = std::move(done)]() mutable {
      _info.ThrottledEndTime = end;
      Fail(FetchFailureReason::Throttled, std::move(done));
    });
    return;
  }
  // Counted and saved before sending, so a request that fails, or is cut off by quitting, still
  // counts.
  _fetchTimes.push_back(now.UtcTicks());
  SaveFetches();
  _info.LastFetchStatus = LastFetchStatus::Pending;
  HttpRequest request;
  request.Url = _url;
  request.TimeoutSeconds = TimeoutSeconds;
  request.MaxBytes = MaxBytes;
  request.Headers = {{"Accept", "application/json"}};
  std::weak_ptr<bool> alive = _alive;
  _http->Send(std::move(request), [this, alive, done = std::move(done)](HttpResponse response) mutable {
    // Must come before any member is used, as this may be gone by now. The caller's done is then
    // dropped without being called.
    if (alive.expired()) return;
    if (!response.Ok()) {
      Log::Warning("Remote configuration: no answer from the server (" +
                   (response.Error.empty() ? "status " + std::to_string(response.Status) : response.Error) + ")");
      Fail(FetchFailureReason::Error, std::move(done));
      return;
    }
    std::map<std::string, std::string, std::less<>> values;
    std::string error;
    if (!ParseDocument(response.Body, values, error)) {
      Log::Error("Remote configuration: " + error);
      Fail(FetchFailureReason::Error, std::move(done));
      return;
    }
    _fetched = std::move(values);
    // Taken when the answer arrives, so the cache age does not include the time spent waiting.
    _lastSuccess = Clock::Now(&_world);
    _info.LastFetchStatus = LastFetchStatus::Success;
    _info.LastFetchFailureReason = FetchFailureReason::Unknown;
    _info.FetchTime = _lastSuccess;
    if (done) done(FetchTaskEnd::Completed);
  });
}

void HttpRemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
  Later([this, done = std::move(done)] {
    // The swap happens in the deferred call, so values read right after ActivateAsync returns are
    // still the old ones.
    const bool changed = ActivateFetched();
    if (done) done(changed);
  });
}

// All or nothing: texts gather in a local map and reach out only when the whole document passes.
// {"a":"1","b":2} fails naming b and leaves out untouched, while {} succeeds with no values.
bool HttpRemoteConfigService::ParseDocument(const std::string& body, std::map<std::string, std::string, std::less<>>& out,
                                            std::string& error) {
  Json doc = Json::parse(body, nullptr, false);
  if (doc.is_discarded()) {
    error = "the document is not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    error = "the document must be a JSON object of key -> text";
    return false;
  }
  std::map<std::string, std::string, std::less<>> values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().is_string()) {
      error = "the value of key '" + it.key() + "' must be a text";
      return false;
    }
    values[it.key()] = it.value().get<std::string>();
  }
  out = std::move(values);
  return true;
}

}  // namespace crease
