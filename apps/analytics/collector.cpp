/*
 * Takes batches of analytics events over HTTP and keeps them as JSON lines in one file per day.
 * `Start` first repairs the output folder, then binds the port and runs the server on a thread of
 * its own. A posted body goes to `Accept`, which checks each event before `Append` writes the
 * batch in one go and syncs it to disk. The fingerprints of recent batches, the counters and the
 * open day files are shared between requests, so `Accept` holds one mutex while it touches them.
 */
#include "analytics/collector.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "analytics/event_line.h"
#include "platform/core/json.h"

namespace crease {

namespace fs = std::filesystem;

namespace {

// Batches remembered to answer a repeated one without storing it again.
constexpr size_t kRecentBatches = 4096;

std::string ErrorBody(const std::string& message) { return Json{{"error", message}}.dump(); }

// FNV-1a over the raw bytes, in 64 bits. The order of bytes matters, so the same events with other
// spacing give another fingerprint.
uint64_t Fingerprint(std::string_view bytes) {
  uint64_t h = 0xCBF29CE484222325ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ULL;
  return h;
}

// Cuts a day file back to its last whole line; answers the bytes cut.
bool CutTornTail(const fs::path& path, uint64_t& cut, std::string& error) {
  cut = 0;
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) {
    error = "cannot open '" + path.string() + "': " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  ::fstat(fd, &st);
  // Searches backwards in windows of up to 4096 bytes, so a long file is not read whole. With
  // 10000 bytes and the last newline at offset 5000, the window from 5904 finds none, the one from
  // 1808 finds it at i = 3192, `keep` becomes 5001 and 4999 bytes are cut. A file ending in a
  // newline loses nothing; one with no newline is emptied.
  off_t end = st.st_size;
  char buf[4096];
  off_t keep = 0;
  // Back from the end to the last newline.
  while (end > 0) {
    const off_t start = std::max<off_t>(0, end - static_cast<off_t>(sizeof buf));
    const ssize_t n = ::pread(fd, buf, static_cast<size_t>(end - start), start);
    if (n <= 0) break;
    bool found = false;
    for (ssize_t i = n - 1; i >= 0; --i)
      if (buf[i] == '\n') {
        keep = start + i + 1;
        found = true;
        break;
      }
    if (found) break;
    end = start;
  }
  if (keep < st.st_size) {
    cut = static_cast<uint64_t>(st.st_size - keep);
    if (::ftruncate(fd, keep) != 0 || ::fsync(fd) != 0) {
      error = "cannot repair '" + path.string() + "': " + std::strerror(errno);
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace

EventCollector::EventCollector(CollectorOptions options) : _options(std::move(options)) {}

EventCollector::~EventCollector() {
  // The server thread must be gone before the descriptors are closed, since a running request may
  // still be writing to one.
  Stop();
  for (auto& [day, fd] : _files) ::close(fd);
}

std::string EventCollector::Address() const {
  return "http://" + _options.Host + ":" + std::to_string(_port) + "/events";
}

// Must run before `Append` opens a day file, because it may shorten the files it finds. Only names
// of the form `Append` gives them are looked at; anything else in the folder is left alone.
bool EventCollector::RepairFolder(std::string& error) {
  std::error_code ec;
  fs::create_directories(_options.OutDir, ec);
  if (ec || !fs::is_directory(_options.OutDir, ec)) {
    error = "cannot make the folder '" + _options.OutDir + "'" + (ec ? ": " + ec.message() : "");
    return false;
  }
  for (const auto& entry : fs::directory_iterator(_options.OutDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("events-", 0) != 0 || entry.path().extension() != ".jsonl") continue;
    uint64_t cut = 0;
    if (!CutTornTail(entry.path(), cut, error)) return false;
    if (cut > 0)
      _repairs.push_back(entry.path().string() + ": cut " + std::to_string(cut) +
                         " bytes of a batch that was being written when the collector stopped (it was never acknowledged)");
  }
  return true;
}

bool EventCollector::Start(std::string& error, bool serve) {
  if (!RepairFolder(error)) return false;
  // Without serving, the folder is ready and `Accept` can be called directly.
  if (!serve) return true;
  _server = std::make_unique<httplib::Server>();
  httplib::Server& server = *_server;
  // A body larger than the limit is refused by the server before it is read whole.
  server.set_payload_max_length(_options.MaxBatchBytes);
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  auto post = [this](const httplib::Request& request, httplib::Response& response) {
    // Nanoseconds divided by 100 give the 100 ns ticks that `DateTime` counts in.
    const CollectorAnswer answer = Accept(request.body, DateTime::FromUnixTicks(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count() / 100, 0));
    response.status = answer.Status;
    if (answer.Status == 503) response.set_header("Retry-After", "30");
    response.set_content(answer.Body, "application/json");
  };
  // The game posts application/json; a form-encoded body would be parsed (and capped) as a
  // form before it ever reached the handler.
  server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    // Compared by prefix, because the header may carry parameters after the type, such as a
    // multipart boundary.
    const std::string type = request.get_header_value("Content-Type");
    if (request.method != "POST" || (type.rfind("application/x-www-form-urlencoded", 0) != 0 && type.rfind("multipart/", 0) != 0))
      return httplib::Server::HandlerResponse::Unhandled;
    response.status = 415;
    response.set_content(ErrorBody("send the batch as application/json (a JSON array of events, or JSON lines)"),
                         "application/json");
    std::lock_guard lock(_mutex);
    ++_counts.Refused;
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Post("/events", post);
  server.Post("/", post);
  server.Get("/health", [](const httplib::Request&, httplib::Response& response) { response.set_content("ok\n", "text/plain"); });
  server.set_error_handler([this](const httplib::Request&, httplib::Response& response) {
    if (response.status == 413) {
      response.set_content(ErrorBody("the batch is larger than " + std::to_string(_options.MaxBatchBytes) + " bytes"),
                           "application/json");
      std::lock_guard lock(_mutex);
      ++_counts.Refused;
    } else if (response.status == 404) {
      response.set_content(ErrorBody("post batches to /events"), "application/json");
    }
  });
  if (_options.Port == 0) {
    // Port 0 lets the system choose a free port; `_port` keeps the real one for `Address`.
    _port = server.bind_to_any_port(_options.Host);
    if (_port <= 0) {
      error = "cannot listen on " + _options.Host;
      return false;
    }
  } else {
    if (!server.bind_to_port(_options.Host, _options.Port)) {
      error = "cannot listen on " + _options.Host + ":" + std::to_string(_options.Port) + " (in use, or not an address of this machine)";
      return false;
    }
    _port = _options.Port;
  }
  // The port is already bound here, so a bind error reaches the caller of `Start` and not the
  // thread. The lambda refers to the server object itself, which therefore has to outlive the
  // thread.
  _thread = std::thread([&server] { server.listen_after_bind(); });
  return true;
}

// The order matters: stopping makes the listen call return, joining waits for the thread, and only
// then is the server destroyed. A second call finds neither a server nor a joinable thread and
// does nothing.
void EventCollector::Stop() {
  if (_server) _server->stop();
  if (_thread.joinable()) _thread.join();
  _server.reset();
}

EventCollector::Counts EventCollector::Totals() const {
  std::lock_guard lock(_mutex);
  return _counts;
}

CollectorAnswer EventCollector::Accept(std::string_view body, const DateTime& now) {
  // Takes the mutex itself, so it is for use before the lock below is taken; the storage failure
  // further down counts its refusal directly.
  auto refuse = [this](int status, const std::string& message) {
    std::lock_guard lock(_mutex);
    ++_counts.Refused;
    return CollectorAnswer{status, ErrorBody(message)};
  };
  if (body.size() > _options.MaxBatchBytes)
    return refuse(413, "the batch is larger than " + std::to_string(_options.MaxBatchBytes) + " bytes");

  // The events as texts: the elements of a JSON array, or the lines of JSON lines.
  std::vector<Json> events;
  // An empty or blank body has no first character and falls to the JSON lines branch, where it
  // yields no events and is accepted with a count of 0.
  const size_t first = body.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && body[first] == '[') {
    Json batch = Json::parse(body.begin(), body.end(), nullptr, false);
    if (batch.is_discarded() || !batch.is_array()) return refuse(400, "the batch is not a JSON array of events");
    if (batch.size() > _options.MaxBatchEvents)
      return refuse(413, "more than " + std::to_string(_options.MaxBatchEvents) + " events in one batch");
    events.reserve(batch.size());
    for (Json& e : batch) events.push_back(std::move(e));
  } else {
    size_t start = 0;
    while (start < body.size()) {
      size_t end = body.find('\n', start);
      if (end == std::string_view::npos) end = body.size();
      const std::string_view line = body.substr(start, end - start);
      start = end + 1;
      if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
      if (events.size() == _options.MaxBatchEvents)
        return refuse(413, "more than " + std::to_string(_options.MaxBatchEvents) + " events in one batch");
      Json e = Json::parse(line.begin(), line.end(), nullptr, false);
      // Blank lines are not counted: for `{}`, a blank line and `x`, the message names event 1.
      if (e.is_discarded()) return refuse(400, "event " + std::to_string(events.size()) + ": not JSON");
      events.push_back(std::move(e));
    }
  }

  std::string lines;
  EventLine check;
  for (size_t i = 0; i < events.size(); ++i) {
    Json& e = events[i];
    if (!e.is_object()) return refuse(400, "event " + std::to_string(i) + ": not a JSON object");
    // Filled in before the check, so that the text checked is exactly the text stored.
    if (!e.contains("player")) e["player"] = "anonymous";
    // Indent -1 keeps the event on one line, with newlines inside strings escaped. The repair
    // relies on this when it takes a newline for the end of an event.
    const std::string text = e.dump(-1, ' ', false, Json::error_handler_t::strict);
    const std::string reason = ReadEventLine(text, check);
    if (!reason.empty()) return refuse(400, "event " + std::to_string(i) + ": " + reason);
    // Only collected here: one bad event refuses the whole batch with nothing written.
    lines += text;
    lines += '\n';
  }

  const uint64_t print = Fingerprint(body);
  // Held from the lookup until the fingerprint is stored, so two copies arriving together cannot
  // both be appended.
  std::lock_guard lock(_mutex);
  if (_recent.count(print)) {
    ++_counts.Repeated;
    return {200, Json{{"accepted", events.size()}, {"repeated", true}}.dump()};
  }
  std::string error;
  // The day comes from the `now` passed in, not from times inside the events.
  if (!lines.empty() && !Append(now.ToIsoString().substr(0, 10), lines, error)) {
    ++_counts.Refused;
    return {503, ErrorBody("cannot store the batch: " + error)};
  }
  // Remembered only after the append succeeded; otherwise a retry after a 503 would be answered as
  // a repeat and its events lost.
  _recent.insert(print);
  _recentOrder.push_back(print);
  if (_recentOrder.size() > kRecentBatches) {
    _recent.erase(_recentOrder.front());
    _recentOrder.pop_front();
  }
  ++_counts.Batches;
  _counts.Events += static_cast<long long>(events.size());
  return {200, Json{{"accepted", events.size()}}.dump()};
}

// Called with the lock held: one batch at a time reaches a file.
bool EventCollector::Append(const std::string& day, const std::string& lines, std::string& error) {
  // A day not seen before gets the value 0, which here means not open yet. Opened files stay in
  // the map until the destructor closes them.
  int& fd = _files[day];
  if (fd <= 0) {
    const fs::path path = fs::path(_options.OutDir) / ("events-" + day + ".jsonl");
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = std::string("cannot open the day file: ") + std::strerror(errno);
      // Removes the failed entry, so the next batch tries to open the file again. `fd` refers into
      // the map and must not be used after this.
      _files.erase(day);
      return false;
    }
  }
  // The size to return to on failure. It stays the right mark because the lock keeps other batches
  // out, and `O_APPEND` puts the next write at the shortened end.
  struct stat before {};
  ::fstat(fd, &before);
  // One append of the whole batch, then to the disk before the answer. A write that fails
  // half-way is taken back, so that the retry the answer asks for does not store a part twice.
  size_t done = 0;
  while (done < lines.size()) {
    // A write may take only part: if 6000 of 10000 bytes go through, the next round starts at 6000
    // with 4000 left.
    const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::string("cannot write the day file: ") + std::strerror(errno);
      if (::ftruncate(fd, before.st_size) != 0) error += " (and the part written could not be taken back)";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fdatasync(fd) != 0) {
    error = std::string("cannot flush the day file: ") + std::strerror(errno);
    if (::ftruncate(fd, before.st_size) != 0) error += " (and the part written could not be taken back)";
    return false;
  }
  return true;
}

}  // namespace crease
