/*
 * Builds events, turns them into JSON and hands them to a backend. The LogEvent overloads all end
 * in the virtual Send, which either records the event in memory or appends it to a file. Once
 * EnableUpload has supplied a client, the file backend also queues the line, and Upload posts the
 * oldest lines, one request at a time. A full batch, a frame system watching the queue's age, or
 * Flush starts an upload; the answer then removes the batch or sets a retry time.
 */
#include "platform/ports/analytics_service.h"

#include <fstream>

#include "platform/log/log.h"
#include "platform/ports/clock.h"
#include "platform/ports/http_client.h"
#include "platform/scene/world.h"

namespace crease {

namespace {
constexpr size_t kMaxPending = 1000;
}  // namespace

Json AnalyticsEvent::ToJson() const {
  Json params = Json::object();
  // The variant's active type decides the JSON type. When a name occurs twice, the later value
  // wins.
  for (const auto& p : Parameters) std::visit([&](const auto& v) { params[p.Name] = v; }, p.Value);
  return Json{{"name", Name}, {"params", std::move(params)}};
}

void AnalyticsService::LogEvent(std::string_view name) { Send(AnalyticsEvent{std::string(name), {}}); }

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter, int32_t value) {
  Send(AnalyticsEvent{std::string(name), {{std::string(parameter), static_cast<int64_t>(value)}}});
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter, double value) {
  Send(AnalyticsEvent{std::string(name), {{std::string(parameter), value}}});
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
  Send(AnalyticsEvent{std::string(name), {{std::string(parameter), std::string(value)}}});
}

void AnalyticsService::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  Send(AnalyticsEvent{std::string(name), std::move(parameters)});
}

void RecordingAnalyticsService::Send(const AnalyticsEvent& event) {
  _events.push_back(event);
  if (_next) _next->Send(event);
}

std::vector<AnalyticsEvent> RecordingAnalyticsService::Take() {
  std::vector<AnalyticsEvent> out(_events.begin() + static_cast<std::ptrdiff_t>(_taken), _events.end());
  // Marks the position without removing anything: with 5 events and 3 already taken, the last 2
  // are returned and Events() still lists 5.
  _taken = _events.size();
  return out;
}

FileAnalyticsService::FileAnalyticsService(std::string path, World* world) : _path(std::move(path)), _world(world) {}

// Usually destroyed with the world's services: touches nothing of the world.
FileAnalyticsService::~FileAnalyticsService() = default;

bool FileAnalyticsService::EnableUpload(std::string collectorUrl, std::shared_ptr<HttpClient> http, size_t batchSize,
                                        double flushSeconds, UploadBody body) {
  if (!http || !IsFetchableUrl(collectorUrl)) {
    Log::Warning("Analytics upload off: the collector address is not an http(s) address");
    return false;
  }
  _collector = std::move(collectorUrl);
  _http = std::move(http);
  // A size of 0 would post empty batches that never shorten the queue.
  _batchSize = batchSize == 0 ? 1 : batchSize;
  _flushSeconds = flushSeconds;
  _body = body;
  // A later call replaces the settings but adds no second system. The destructor does not remove
  // the system, so the lambda holds a weak pointer to detect that the service is gone.
  if (_world && !_system) {
    std::weak_ptr<bool> alive = _alive;
    _system = _world->AddSystem([this, alive] {
      if (alive.expired()) return;
      if (!_pending.empty() && _firstPendingAt >= 0 && _world->Time() - _firstPendingAt >= _flushSeconds) Upload();
    });
  }
  return true;
}

void FileAnalyticsService::Send(const AnalyticsEvent& event) {
  Json line = event.ToJson();
  if (_world) line["time"] = Clock::Now(_world).ToIsoString();
  if (!_player.empty()) line["player"] = _player;
  const std::string text = line.dump();
  std::ofstream out(_path, std::ios::app | std::ios::binary);
  if (out) {
    out << text << '\n';
    out.flush();
  }
  // Tested after the flush, so a failed open and a failed write both land here. The event still
  // goes on to the upload queue.
  if (!out && !_reportedWriteError) {
    _reportedWriteError = true;
    Log::Warning("Analytics: cannot write '" + _path + "'");
  }
  if (!_http) return;
  // Only the first event of an empty queue starts the timer; later ones do not postpone the flush.
  if (_pending.empty()) _firstPendingAt = _world ? _world->Time() : 0;
  _pending.push_back(std::move(line));
  // A collector that stays down must not grow memory without end: the oldest waiting events
  // go (the file keeps them).
  if (_pending.size() > kMaxPending && !_uploading) _pending.erase(_pending.begin());
  const bool waiting = _world && _retryAt > _world->Time();
  if (_pending.size() >= _batchSize && !waiting) Upload();
}

void FileAnalyticsService::Flush() {
  if (!_pending.empty()) Upload();
}

void FileAnalyticsService::Upload() {
  if (!_http || _uploading || _pending.empty()) return;
  // Events may join the queue while the request runs, so the callback erases exactly this many
  // from the front. That is why Send trims nothing from the front during an upload.
  const size_t count = std::min(_pending.size(), _batchSize);
  HttpRequest request;
  request.Url = _collector;
  request.Method = "POST";
  if (_body == UploadBody::JsonLines) {
    request.Headers = {{"Content-Type", "application/x-ndjson"}};
    for (size_t i = 0; i < count; ++i) request.Body += _pending[i].dump() + "\n";
  } else {
    Json batch = Json::array();
    for (size_t i = 0; i < count; ++i) batch.push_back(_pending[i]);
    request.Headers = {{"Content-Type", "application/json"}};
    request.Body = batch.dump();
  }
  // Limits the collector's answer, not the batch. A larger answer comes back as an error, so the
  // batch is kept.
  request.MaxBytes = 64 * 1024;
  _uploading = true;
  std::weak_ptr<bool> alive = _alive;
  _http->Send(std::move(request), [this, alive, count](HttpResponse response) {
    if (alive.expired()) return;
    _uploading = false;
    const double now = _world ? _world->Time() : 0;
    // Statuses such as 400 or 413 drop the batch; 408, 429, 500 or a transport error keep it.
    const bool refused = response.Error.empty() && response.Status >= 400 && response.Status < 500 &&
                         response.Status != 408 && response.Status != 429;
    if (!response.Ok() && !refused) {
      // Kept for a later attempt; the file still holds every event.
      _firstPendingAt = now;
      // With a 30 second flush, a failure at time 100 blocks full batches from Send until 130,
      // when the frame system tries again. Flush does not check this time.
      _retryAt = now + _flushSeconds;
      return;
    }
    if (refused && !_reportedRefusal) {
      _reportedRefusal = true;
      Log::Warning("Analytics upload: the collector refused a batch (status " + std::to_string(response.Status) +
                   "): it is dropped from the upload, the file keeps it");
    }
    _retryAt = -1;
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(count));
    // With 45 waiting and a batch size of 20, 25 remain and the next batch leaves at once; the
    // last 5 then wait for the timer, restarted here.
    _firstPendingAt = _pending.empty() ? -1 : now;
    // A backlog (events that piled up while the collector was away) drains batch by batch.
    if (_pending.size() >= _batchSize) Upload();
  });
}

}  // namespace crease
