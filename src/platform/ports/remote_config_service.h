#pragma once
/// The remote-configuration client: keyed values fetched from a server, with defaults.
///
/// Flow: hand over defaults (`SetDefaultsAsync`), fetch (`FetchAsync`), then make the fetched
/// values the active ones (`ActivateAsync`). `GetValue` reads the active value of a key, else
/// its default, else an empty static value. Every `done` callback runs later, on the main
/// thread; none runs after the service is destroyed.
///
/// Values are texts. Read as a boolean, a text matching ^(1|true|t|yes|y|on)$ is true and one
/// matching ^(0|false|f|no|n|off|)$ is false (letters in any case); anything else cannot be
/// read. Read as an integer, only a decimal number (optional sign, digits) that fits 64 bits
/// can be read.
///
/// Backends: `SimulatedRemoteConfigService` (tests; the headless driver serves `--remote-config
/// FILE` through it); an HTTP backend serves a JSON document of key -> text from an address
/// set in the build's settings.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/date_time.h"

namespace crease {

class World;

enum class RemoteValueSource { Static, Default, Remote };

class RemoteConfigValue {
 public:
  RemoteConfigValue() = default;
  RemoteConfigValue(std::string text, RemoteValueSource source) : _text(std::move(text)), _source(source) {}

  const std::string& StringValue() const { return _text; }
  /// Nothing when the text is neither a true nor a false word.
  std::optional<bool> BooleanValue() const;
  /// Nothing when the text is not a decimal number within 64 bits.
  std::optional<int64_t> LongValue() const;
  RemoteValueSource Source() const { return _source; }

 private:
  std::string _text;
  RemoteValueSource _source = RemoteValueSource::Static;
};

/// How a fetch task ended.
enum class FetchTaskEnd { Completed, Faulted, Canceled };
/// The service's record of the last fetch.
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Unknown, Error, Throttled };

struct RemoteConfigInfo {
  ::crease::LastFetchStatus LastFetchStatus = ::crease::LastFetchStatus::Pending;
  FetchFailureReason LastFetchFailureReason = FetchFailureReason::Unknown;
  /// When the last successful fetch happened; Never before one.
  DateTime FetchTime;
  /// With a throttled failure: when fetching is allowed again.
  DateTime ThrottledEndTime;
};

/// A default value as handed over; kept as its text form ("true", "5", ...).
using RemoteDefault = std::variant<bool, int64_t, std::string>;

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual void SetDefaultsAsync(std::vector<std::pair<std::string, RemoteDefault>> defaults,
                                std::function<void()> done) = 0;
  /// Fetches unless a fetch younger than `cacheExpirationSeconds` is cached (0: always ask
  /// the server, which may still refuse when throttling).
  virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskEnd)> done) = 0;
  /// Makes the fetched values active; `done(true)` when the active values changed.
  virtual void ActivateAsync(std::function<void(bool)> done) = 0;
  virtual RemoteConfigInfo Info() const = 0;
  virtual RemoteConfigValue GetValue(std::string_view key) const = 0;
  /// Every key with a default or an active value, in ascending order.
  virtual std::vector<std::string> Keys() const = 0;
};

/// Text form of a default.
std::string RemoteDefaultText(const RemoteDefault& value);

/// The value store shared by backends: defaults, fetched and active values.
class RemoteConfigServiceBase : public RemoteConfigService {
 public:
  RemoteConfigValue GetValue(std::string_view key) const override;
  std::vector<std::string> Keys() const override;
  RemoteConfigInfo Info() const override { return _info; }
  /// The defaults as handed over, in order (tests check the order).
  const std::vector<std::pair<std::string, std::string>>& DefaultsInOrder() const { return _defaultsInOrder; }

 protected:
  void StoreDefaults(const std::vector<std::pair<std::string, RemoteDefault>>& defaults);
  /// Activates the fetched values; answers whether the active values changed.
  bool ActivateFetched();

  std::map<std::string, std::string, std::less<>> _defaults;
  std::vector<std::pair<std::string, std::string>> _defaultsInOrder;
  std::optional<std::map<std::string, std::string, std::less<>>> _fetched;
  std::map<std::string, std::string, std::less<>> _active;
  RemoteConfigInfo _info;
};

/// A server in memory. Answers arrive in the frame after each request (through the world's
/// delayed calls); the world must outlive the service.
class SimulatedRemoteConfigService : public RemoteConfigServiceBase {
 public:
  /// How the simulated server answers a fetch.
  enum class Behaviour {
    Serve,     ///< success with the document
    Error,     ///< the fetch fails (no network, server error)
    Throttle,  ///< the fetch fails as throttled for `ThrottleSeconds`
    Pending,   ///< the task completes but the service still records the fetch as pending
    Cancel,    ///< the task is cancelled; the record says failure
    Never,     ///< the fetch never completes
  };

  SimulatedRemoteConfigService(World& world, std::map<std::string, std::string> document,
                               Behaviour behaviour = Behaviour::Serve);

  void SetDefaultsAsync(std::vector<std::pair<std::string, RemoteDefault>> defaults,
                        std::function<void()> done) override;
  void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskEnd)> done) override;
  void ActivateAsync(std::function<void(bool)> done) override;

  int FetchCount() const { return _fetches; }
  double LastCacheExpiration() const { return _lastCacheExpiration; }
  double ThrottleSeconds = 3600;

 private:
  World& _world;
  std::map<std::string, std::string> _document;
  Behaviour _behaviour;
  int _fetches = 0;
  double _lastCacheExpiration = -1;
  // Callbacks hold this token: once the service is gone they do nothing.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace crease
