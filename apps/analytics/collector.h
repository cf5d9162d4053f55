#pragma once
// `crease collect`: the endpoint the game's analytics upload posts to.
//
// A batch is a POST to `/events` (or `/`) whose body is a JSON array of event objects, as the
// game uploads them, or JSON lines. Every event is checked as `crease report` reads it
// (event_line.h); a batch is stored whole or not at all, appended to a file per day of
// arrival (`events-YYYY-MM-DD.jsonl`, UTC) with one write and flushed to the disk before it
// is acknowledged, so a collector that is killed loses no batch it answered 200 for. A torn
// last line left by a kill mid-write belongs to a batch that was never acknowledged: it is
// cut off when the collector starts again. Answers, which the game's upload follows:
//   200 {"accepted":N}            stored (also for a batch seen moments before: a retry whose
//                                 first answer was lost is not stored twice)
//   400 {"error":…}               not JSON, not events (names the event and the fault): never
//                                 accepted, the game drops it
//   413 {"error":…}               more than `MaxBatchBytes` or `MaxBatchEvents`: dropped too
//   503 {"error":…} + Retry-After the disk refused the write: the game tries again later
// Lines without a `player` member (a game build that sends none) are stored with
// `"player":"anonymous"`: the report then counts them as one player.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/core/date_time.h"

namespace httplib {
class Server;
}

namespace crease {

struct CollectorOptions {
  /// Loopback by default: a collector open to the network is a choice the operator makes.
  std::string Host = "127.0.0.1";
  /// 0: any free port.
  int Port = 8090;
  std::string OutDir = "analytics";
  size_t MaxBatchBytes = 1 << 20;
  size_t MaxBatchEvents = 1000;
};

struct CollectorAnswer {
  int Status = 200;
  std::string Body;
};

class EventCollector {
 public:
  explicit EventCollector(CollectorOptions options);
  ~EventCollector();
  EventCollector(const EventCollector&) = delete;
  EventCollector& operator=(const EventCollector&) = delete;

  /// Makes the folder, cuts torn last lines off the day files, and (with `serve`) binds and
  /// serves on threads of its own. False with `error` when the folder or the port cannot be had.
  bool Start(std::string& error, bool serve = true);
  void Stop();
  int Port() const { return _port; }
  /// "http://127.0.0.1:8090/events".
  std::string Address() const;
  /// What the day files lost at start: one text per file repaired.
  const std::vector<std::string>& Repairs() const { return _repairs; }

  /// One batch, as the server's handler takes it; `now` chooses the day file.
  CollectorAnswer Accept(std::string_view body, const DateTime& now);

  struct Counts {
    long long Batches = 0, Events = 0, Refused = 0, Repeated = 0;
  };
  Counts Totals() const;

 private:
  bool Append(const std::string& day, const std::string& lines, std::string& error);
  bool RepairFolder(std::string& error);

  CollectorOptions _options;
  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  int _port = 0;
  std::vector<std::string> _repairs;

  mutable std::mutex _mutex;  // the day files, the recent batches and the counts
  std::map<std::string, int> _files;  // day -> open descriptor
  std::deque<uint64_t> _recentOrder;
  std::unordered_set<uint64_t> _recent;
  Counts _counts;
};

}  // namespace crease
