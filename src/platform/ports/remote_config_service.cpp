/*
 * Resolves configuration keys against two layers, activated remote values over built-in defaults,
 * and converts their text to booleans and integers. Fetched values wait in _fetched, unseen by
 * GetValue, until ActivateFetched moves them into _active. The simulated service drives the same
 * steps from a fixed document, with a chosen behaviour in place of a network. It answers through
 * World::Invoke, guarded by _alive.
 */
#include "platform/ports/remote_config_service.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <set>

#include "platform/ports/clock.h"
#include "platform/scene/world.h"

namespace crease {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative values, which a plain char may hold for
  // non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Matches whole words without regard to case, so "Yes" is true and "OFF" is false. Empty text
// counts as false, while "2" or " true" with its space gives no value at all.
std::optional<bool> RemoteConfigValue::BooleanValue() const {
  static const std::set<std::string, std::less<>> trueWords = {"1", "true", "t", "yes", "y", "on"};
  static const std::set<std::string, std::less<>> falseWords = {"0", "false", "f", "no", "n", "off", ""};
  const std::string word = Lower(_text);
  if (trueWords.count(word)) return true;
  if (falseWords.count(word)) return false;
  return std::nullopt;
}

// The whole text must be one decimal integer. "12" gives 12, while "", "12a", " 12" and numbers
// beyond 64 bits give no value.
std::optional<int64_t> RemoteConfigValue::LongValue() const {
  const char* begin = _text.data();
  const char* end = begin + _text.size();
  // from_chars takes a '-' but not a '+'.
  if (begin != end && *begin == '+') {
    ++begin;
    // A digit must follow the plus, otherwise "+-5" would be read as -5.
    if (begin == end || !std::isdigit(static_cast<unsigned char>(*begin))) return std::nullopt;
  }
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // Checking ptr refuses trailing characters, since from_chars stops at the first one it cannot
  // use and still reports success.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Booleans become words that BooleanValue reads back, and integers become digits that LongValue
// reads back.
std::string RemoteDefaultText(const RemoteDefault& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const int64_t* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  return std::get<std::string>(value);
}

// A remote value wins even when its text is empty. A key in neither layer gives a
// default-constructed value.
RemoteConfigValue RemoteConfigServiceBase::GetValue(std::string_view key) const {
  if (auto it = _active.find(key); it != _active.end()) return {it->second, RemoteValueSource::Remote};
  if (auto it = _defaults.find(key); it != _defaults.end()) return {it->second, RemoteValueSource::Default};
  return {};
}

// The set merges both layers, so a key found in both is listed once and the result is sorted.
std::vector<std::string> RemoteConfigServiceBase::Keys() const {
  std::set<std::string> keys;
  for (const auto& [key, value] : _defaults) keys.insert(key);
  for (const auto& [key, value] : _active) keys.insert(key);
  return {keys.begin(), keys.end()};
}

// Replaces all earlier defaults instead of adding to them. For a repeated key the map keeps the
// last value, while the ordered list keeps both entries.
void RemoteConfigServiceBase::StoreDefaults(const std::vector<std::pair<std::string, RemoteDefault>>& defaults) {
  _defaults.clear();
  _defaultsInOrder.clear();
  for (const auto& [key, value] : defaults) {
    std::string text = RemoteDefaultText(value);
    _defaults[key] = text;
    _defaultsInOrder.emplace_back(key, std::move(text));
  }
}

bool RemoteConfigServiceBase::ActivateFetched() {
  if (!_fetched) return false;
  // Compared before the move, which would leave nothing to compare. The new set replaces the old
  // one whole, so a key it lacks falls back to its default.
  const bool changed = *_fetched != _active;
  _active = std::move(*_fetched);
  _fetched.reset();
  return changed;
}

SimulatedRemoteConfigService::SimulatedRemoteConfigService(World& world, std::map<std::string, std::string> document,
                                                           Behaviour behaviour)
    : _world(world), _document(std::move(document)), _behaviour(behaviour) {}

void SimulatedRemoteConfigService::SetDefaultsAsync(std::vector<std::pair<std::string, RemoteDefault>> defaults,
                                                    std::function<void()> done) {
  StoreDefaults(defaults);
  std::weak_ptr<bool> alive = _alive;
  _world.Invoke(0, [alive, done = std::move(done)] {
    if (!alive.expired() && done) done();
  });
}

void SimulatedRemoteConfigService::FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskEnd)> done) {
  ++_fetches;
  _lastCacheExpiration = cacheExpirationSeconds;
  // Counted above but never answered, which lets a caller's own timeout be tried out.
  if (_behaviour == Behaviour::Never) return;
  std::weak_ptr<bool> alive = _alive;
  _world.Invoke(0, [this, alive, done = std::move(done)] {
    if (alive.expired()) return;
    const DateTime now = Clock::Now(&_world);
    FetchTaskEnd end = FetchTaskEnd::Completed;
    switch (_behaviour) {
      case Behaviour::Serve:
        // Copies the document, so each further fetch can serve it again after an activation has
        // emptied _fetched.
        _fetched.emplace(_document.begin(), _document.end());
        _info.LastFetchStatus = LastFetchStatus::Success;
        _info.LastFetchFailureReason = FetchFailureReason::Unknown;
        _info.FetchTime = now;
        break;
      case Behaviour::Error:
        _info.LastFetchStatus = LastFetchStatus::Failure;
        _info.LastFetchFailureReason = FetchFailureReason::Error;
        end = FetchTaskEnd::Faulted;
        break;
      case Behaviour::Throttle:
        _info.LastFetchStatus = LastFetchStatus::Failure;
        _info.LastFetchFailureReason = FetchFailureReason::Throttled;
        // Set only here; the other outcomes leave an earlier throttle end in place.
        _info.ThrottledEndTime = now.AddSeconds(ThrottleSeconds);
        end = FetchTaskEnd::Faulted;
        break;
      case Behaviour::Pending:
        // The task still ends as Completed, so a caller must look at the status as well as the
        // task end.
        _info.LastFetchStatus = LastFetchStatus::Pending;
        break;
      case Behaviour::Cancel:
        _info.LastFetchStatus = LastFetchStatus::Failure;
        // The recorded status and reason match those of Error; only the Canceled task end tells
        // the two apart.
        _info.LastFetchFailureReason = FetchFailureReason::Error;
        end = FetchTaskEnd::Canceled;
        break;
      // The behaviour is read when the call runs, so one that has become Never since the request
      // leaves done uncalled.
      case Behaviour::Never:
        return;
    }
    if (done) done(end);
  });
}

void SimulatedRemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
  std::weak_ptr<bool> alive = _alive;
  _world.Invoke(0, [this, alive, done = std::move(done)] {
    if (alive.expired()) return;
    // Runs inside the deferred call, so it takes whatever has been fetched by then. With nothing
    // waiting, done gets false.
    const bool changed = ActivateFetched();
    if (done) done(changed);
  });
}

}  // namespace crease
