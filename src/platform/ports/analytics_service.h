#pragma once
/// The analytics client: events with a name and up to a list of parameters.
///
/// The port accepts an event with no parameter, with one 32-bit integer, floating-point or
/// text parameter, or with an ordered list of text and 64-bit integer parameters. Sending never
/// fails towards the caller: a backend that cannot deliver drops the event (and says so in
/// the debug log once).
///
/// Backends:
///   `FileAnalyticsService`      one JSON line per event appended to a file (the desktop and
///                               the browser keep `analytics.jsonl` in the user's data folder),
///                               with an optional batched upload to a collector address
///   `RecordingAnalyticsService` keeps every event in memory (tests, the headless driver's
///                               `events` command); can pass each event on to another backend
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/json.h"

namespace crease {

class World;
class HttpClient;

/// A parameter value as the service receives it.
using AnalyticsValue = std::variant<int64_t, double, std::string>;

struct AnalyticsParameter {
  std::string Name;
  AnalyticsValue Value;
  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

struct AnalyticsEvent {
  std::string Name;
  /// In the order the caller gave them.
  std::vector<AnalyticsParameter> Parameters;
  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;

  /// {"name":…,"params":{name: value, …}} with the parameters in order.
  Json ToJson() const;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, std::string_view parameter, int32_t value);
  void LogEvent(std::string_view name, std::string_view parameter, double value);
  void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);
  /// A list of text and 64-bit integer parameters, in order.
  void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

  /// Every form above ends here.
  virtual void Send(const AnalyticsEvent& event) = 0;
};

/// Keeps every event; `Take` hands over those sent since the previous call.
class RecordingAnalyticsService : public AnalyticsService {
 public:
  /// `next` (may be null) receives every event too.
  explicit RecordingAnalyticsService(std::shared_ptr<AnalyticsService> next = nullptr) : _next(std::move(next)) {}
  void Send(const AnalyticsEvent& event) override;
  const std::vector<AnalyticsEvent>& Events() const { return _events; }
  std::vector<AnalyticsEvent> Take();

 private:
  std::shared_ptr<AnalyticsService> _next;
  std::vector<AnalyticsEvent> _events;
  size_t _taken = 0;
};

/// Appends `{"name":…,"params":{…},"time":ISO}` lines to a file, flushed after each line, and,
/// with a collector address and an HTTP client, uploads the lines in batches as a JSON array
/// (POST, `application/json`). The file keeps every event whatever the upload does. Answers:
///   2xx                      the batch is stored: it leaves the queue;
///   4xx but 408 and 429      the collector refuses this batch for good (malformed, too large):
///                            it leaves the queue too, so that it cannot hold back later events;
///   anything else, no answer the batch stays; the next attempt waits `flushSeconds`, even when
///                            more events fill a batch meanwhile.
class FileAnalyticsService : public AnalyticsService {
 public:
  /// `world` gives the wall clock and the frame systems that flush batches (may be null: no
  /// time stamps, upload only when a batch is full).
  FileAnalyticsService(std::string path, World* world = nullptr);
  ~FileAnalyticsService() override;

  /// How a batch travels: a JSON array of the lines (`application/json`, what `crease
  /// collect` takes), or the lines themselves, one per line (`application/x-ndjson`, what a
  /// warehouse's JSON-lines insert takes).
  enum class UploadBody { JsonArray, JsonLines };
  /// Turns on the upload: at most `batchSize` events per request, a batch sent when full or
  /// `flushSeconds` after its first event. Only `https` and `http` addresses are accepted;
  /// any other answers false and leaves the upload off.
  bool EnableUpload(std::string collectorUrl, std::shared_ptr<HttpClient> http, size_t batchSize = 20,
                    double flushSeconds = 30, UploadBody body = UploadBody::JsonArray);
  /// Every line from now on also carries `"player": player` after `time` (a simulated bot's
  /// name, so that many players' events can share one file); empty: no such member.
  void SetPlayer(std::string player) { _player = std::move(player); }
  void Send(const AnalyticsEvent& event) override;
  /// Sends what is waiting now (the app calls it when it goes to the background).
  void Flush();
  const std::string& Path() const { return _path; }
  size_t PendingUploads() const { return _pending.size(); }

 private:
  void Upload();
  std::string _path;
  std::string _player;
  World* _world = nullptr;
  std::string _collector;
  std::shared_ptr<HttpClient> _http;
  size_t _batchSize = 20;
  UploadBody _body = UploadBody::JsonArray;
  double _flushSeconds = 30;
  double _firstPendingAt = -1;
  // World time before which no upload is tried after a failure (a collector that is down is
  // not asked again for every new event).
  double _retryAt = -1;
  bool _uploading = false;
  bool _reportedWriteError = false;
  bool _reportedRefusal = false;
  uint64_t _system = 0;
  std::vector<Json> _pending;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace crease
