// File server of the staged browser build, on cpp-httplib.
// Supports: GET and HEAD, keep-alive, stored brotli and gzip copies chosen by Accept-Encoding,
// files streamed from disk, the content types of everything the build stages.
// Limits: no ranges over compressed copies beyond what the library does; no TLS; meant for
// this machine and for trying the game on a phone, not for hosting.
// Needs: cpp-httplib (the `crease_httplib` target), POSIX sockets and threads.
//
// The library parses and writes HTTP; this file decides what is served and owns the
// connection: its own stream over each socket (a deadline for the whole request head, a cap
// on its size, lone LF line ends read as CRLF, a cut-off when the server stops), a bounded
// queue in front of a fixed pool of workers (a full server answers 503 at once instead of
// piling up descriptors), and a connection limit kept below the process's descriptor limit.
#include "web/static_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace crease {
namespace fs = std::filesystem;

namespace {

// Longest single header line; longer ones answer 431 like an oversized head.
constexpr std::size_t kMaxHeaderLine = 8192;
// Requests served on one kept-alive connection before it is closed.
constexpr std::size_t kMaxRequestsPerConnection = 100;

struct MimeEntry {
  std::string_view Extension;
  std::string_view Type;
};

constexpr std::array<MimeEntry, 24> kMimeTypes{{
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".pack", "application/octet-stream"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".css", "text/css; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
    {".map", "application/json"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".webp", "image/webp"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".wav", "audio/wav"},
    {".ogg", "audio/ogg"},
    {".mp3", "audio/mpeg"},
    {".ttf", "font/ttf"},
    {".woff2", "font/woff2"},
    {".gz", "application/gzip"},
}};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view BaseName(std::string_view name) {
  std::size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Internal Server Error";
  }
}

StaticResponse ErrorResponse(int status) {
  StaticResponse r;
  r.Status = status;
  r.Text = std::to_string(status) + " " + ReasonPhrase(status) + "\n";
  r.Headers = {{"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}};
  if (status == 405) r.Headers.emplace_back("Allow", "GET, HEAD");
  return r;
}

// True when `inner` is `outer` or lies below it (both canonical).
bool IsWithin(const fs::path& outer, const fs::path& inner) {
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return o == outer.end();
}

enum class Lookup { Found, BadTarget, Refused, Missing };

Lookup LookUp(const fs::path& root, std::string_view target, fs::path& file) {
  std::optional<std::string> path = DecodeRequestPath(target);
  if (!path) return Lookup::BadTarget;
  fs::path relative;
  std::size_t start = 1;
  while (start <= path->size()) {
    std::size_t end = path->find('/', start);
    if (end == std::string::npos) end = path->size();
    std::string_view segment(path->data() + start, end - start);
    if (segment == "..") return Lookup::Refused;
    if (!segment.empty() && segment != ".") relative /= std::string(segment);
    start = end + 1;
  }
  std::error_code ec;
  fs::path base = fs::canonical(root, ec);
  if (ec) return Lookup::Missing;
  fs::path candidate = base / relative;
  if (fs::is_directory(candidate, ec)) candidate /= "index.html";
  fs::path real = fs::canonical(candidate, ec);
  if (ec) return Lookup::Missing;
  // A symbolic link inside the site may point anywhere; only what really lies inside is served.
  if (!IsWithin(base, real)) return Lookup::Refused;
  if (!fs::is_regular_file(real, ec)) return Lookup::Missing;
  file = real;
  return Lookup::Found;
}

// A stored compressed copy beside `file`, when it is a regular file inside the site.
std::optional<fs::path> StoredCopy(const fs::path& root, const fs::path& file, const char* suffix) {
  std::error_code ec;
  fs::path copy = file;
  copy += suffix;
  fs::path real = fs::canonical(copy, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  fs::path base = fs::canonical(root, ec);
  if (ec || !IsWithin(base, real)) return std::nullopt;
  return real;
}

std::string EntityTag(const fs::path& file, std::uintmax_t size, std::string_view encoding) {
  std::error_code ec;
  auto stamp = fs::last_write_time(file, ec).time_since_epoch().count();
  char text[80];
  std::snprintf(text, sizeof text, "\"%jx-%llx%s%.*s\"", size, static_cast<unsigned long long>(stamp),
                encoding.empty() ? "" : "-", static_cast<int>(encoding.size()), encoding.data());
  return text;
}

// True when an If-None-Match value names `tag` (or is "*").
bool MatchesTag(std::string_view ifNoneMatch, std::string_view tag) {
  std::size_t start = 0;
  while (start < ifNoneMatch.size()) {
    std::size_t comma = ifNoneMatch.find(',', start);
    std::string_view one = Trim(ifNoneMatch.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (one.rfind("W/", 0) == 0) one.remove_prefix(2);
    if (one == "*" || one == tag) return true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return false;
}

// --- the connection ---------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// One client socket as the library's stream. While a request head arrives it keeps a deadline
// for the whole head and counts its size; lone LF line ends are handed on as CRLF (the way
// most servers read them), so such a client is answered at once instead of after a timeout.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(int fd, const StaticServerOptions& options, const std::atomic<bool>& stopping)
      : _fd(fd), _options(options), _stopping(stopping) {}

  void BeginRequest() {
    _inHead = true;
    _headBytes = 0;
    _lineLength = 0;
    _lines = 0;
    _headTooLarge = false;
    _closeAfter = false;
    _wrote = false;
    _previous = 0;
    _headDeadline = Clock::now() + std::chrono::seconds(_options.HeadDeadlineSeconds);
  }
  bool HeadTooLarge() const { return _headTooLarge; }
  bool Wrote() const { return _wrote; }
  /// The request was malformed or refused before its body was read: close after the answer.
  void CloseAfterAnswer() { _closeAfter = true; }
  bool ClosesAfterAnswer() const { return _closeAfter; }

  // Waits for the first byte of a request; false when none comes in time or the server stops.
  bool WaitForRequest(int seconds) {
    if (_start < _end) return true;
    return WaitFor(POLLIN, std::chrono::seconds(seconds)) && Fill() > 0;
  }

  bool is_readable() const override { return _start < _end || PollOnce(POLLIN, _options.ReadTimeoutSeconds * 1000) > 0; }
  bool is_writable() const override { return PollOnce(POLLOUT, _options.WriteTimeoutSeconds * 1000) > 0; }

  ssize_t read(char* ptr, size_t size) override {
    if (size == 0) return 0;
    if (_start == _end) {
      ssize_t n = Fill();
      if (n <= 0) return n;
    }
    if (!_inHead) {
      std::size_t n = std::min(size, _end - _start);
      std::memcpy(ptr, _buffer.data() + _start, n);
      _start += n;
      return static_cast<ssize_t>(n);
    }
    std::size_t out = 0;
    while (out < size && _start < _end && _inHead) {
      char c = _buffer[_start];
      if (c == '\n' && _previous != '\r') {
        // A lone LF: hand on the CR first, then the LF on the next turn.
        c = '\r';
      } else {
        ++_start;
      }
      ptr[out++] = c;
      if (c == '\n') {
        if (_lineLength == 0) _inHead = false;  // the blank line ends the head
        _lineLength = 0;
        ++_lines;
      } else if (c != '\r') {
        // The request line has its own limit (414 from the library); header lines this one.
        if (++_lineLength > kMaxHeaderLine && _lines > 0) _headTooLarge = true;
      }
      _previous = c;
    }
    _headBytes += out;
    if (_headBytes > _options.MaxHeadBytes) _headTooLarge = true;
    if (_headTooLarge) return -1;
    return static_cast<ssize_t>(out);
  }

  ssize_t write(const char* ptr, size_t size) override {
    std::size_t sent = 0;
    while (sent < size) {
      if (!WaitFor(POLLOUT, std::chrono::seconds(_options.WriteTimeoutSeconds))) return sent ? static_cast<ssize_t>(sent) : -1;
      ssize_t n = ::send(_fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return sent ? static_cast<ssize_t>(sent) : -1;
      sent += static_cast<std::size_t>(n);
      _wrote = true;
    }
    return static_cast<ssize_t>(sent);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  socket_t socket() const override { return _fd; }

  // A whole answer written directly, for when the library could not read the request at all.
  void WriteRaw(int status) {
    std::string text = std::to_string(status) + " " + ReasonPhrase(status) + "\n";
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) +
                       "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(text.size()) +
                       "\r\nConnection: close\r\n\r\n" + text;
    write(head.data(), head.size());
  }

 private:
  ssize_t Fill() {
    _start = _end = 0;
    for (;;) {
      if (_stopping) return 0;
      auto wait = std::chrono::milliseconds(_options.ReadTimeoutSeconds * 1000);
      if (_inHead) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_headDeadline - Clock::now());
        wait = std::min(wait, std::max(left, std::chrono::milliseconds(0)));
      }
      if (!WaitFor(POLLIN, wait)) return -1;
      ssize_t n = ::recv(_fd, _buffer.data(), _buffer.size(), MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return n;
      _end = static_cast<std::size_t>(n);
      return n;
    }
  }

  // Polls in short slices so that a stopping server is noticed at once.
  bool WaitFor(short events, std::chrono::milliseconds total) {
    auto until = Clock::now() + total;
    for (;;) {
      if (_stopping) return false;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      int r = PollOnce(events, static_cast<int>(std::min<long long>(left, 100)));
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return false;
    }
  }

  int PollOnce(short events, int ms) const {
    pollfd p{_fd, events, 0};
    return ::poll(&p, 1, ms);
  }

  void Address(bool local, std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    int r = local ? ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &length)
                  : ::getpeername(_fd, reinterpret_cast<sockaddr*>(&a), &length);
    ip.clear();
    port = -1;
    if (r != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
      ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
      ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      port = ntohs(v6->sin6_port);
    }
    ip = text;
  }

  int _fd;
  const StaticServerOptions& _options;
  const std::atomic<bool>& _stopping;
  std::array<char, 4096> _buffer{};
  std::size_t _start = 0, _end = 0;
  bool _inHead = false;
  bool _headTooLarge = false;
  bool _closeAfter = false;
  bool _wrote = false;
  char _previous = 0;
  std::size_t _headBytes = 0, _lineLength = 0, _lines = 0;
  Clock::time_point _headDeadline{};
};

// Set on the thread that runs a connection's job: what the error handler needs to know about
// the connection, and whether this job is a refusal.
thread_local ConnectionStream* tConnection = nullptr;
thread_local bool tRefuse = false;

// A fixed pool of workers behind a bounded queue. When the queue is full a job is run at once
// on the accepting thread as a refusal: the connection gets a short 503 and is closed, so a
// flood of idle connections never holds more descriptors than the limit.
class BoundedPool final : public httplib::TaskQueue {
 public:
  BoundedPool(int workers, int maxConnections, std::atomic<std::uint64_t>& refused)
      : _limit(static_cast<std::size_t>(std::max(1, maxConnections))), _refused(refused) {
    for (int i = 0; i < std::max(1, workers); ++i) _threads.emplace_back([this] { Work(); });
  }
  ~BoundedPool() override { shutdown(); }

  void enqueue(std::function<void()> job) override {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_queue.size() + _busy < _limit) {
        _queue.push_back(std::move(job));
        _wake.notify_one();
        return;
      }
    }
    ++_refused;
    tRefuse = true;
    job();
    tRefuse = false;
  }

  void shutdown() override {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_down) return;
      _down = true;
    }
    _wake.notify_all();
    for (auto& t : _threads) t.join();
    _threads.clear();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait(lock, [this] { return _down || !_queue.empty(); });
        // Queued connections still get their answer (or, when stopping, a quick close).
        if (_queue.empty()) return;
        job = std::move(_queue.front());
        _queue.pop_front();
        ++_busy;
      }
      job();
      std::lock_guard<std::mutex> lock(_mutex);
      --_busy;
    }
  }

  std::size_t _limit;
  std::atomic<std::uint64_t>& _refused;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _queue;
  std::size_t _busy = 0;
  bool _down = false;
  std::vector<std::thread> _threads;
};

// Descriptors this process has open now.
int OpenDescriptors() {
  std::error_code ec;
  int n = 0;
  for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
  return ec ? 0 : n;
}

}  // namespace

// --- what is served ---------------------------------------------------------------------

std::string_view MimeTypeFor(std::string_view fileName) {
  std::string_view name = BaseName(fileName);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) {
    std::string extension = Lower(name.substr(dot));
    for (const MimeEntry& e : kMimeTypes)
      if (e.Extension == extension) return e.Type;
  }
  return "application/octet-stream";
}

std::optional<std::string> DecodeRequestPath(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  target = target.substr(0, target.find_first_of("?#"));
  std::string out;
  out.reserve(target.size());
  for (std::size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      if (i + 2 >= target.size()) return std::nullopt;
      int hi = HexValue(target[i + 1]), lo = HexValue(target[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0' || c == '\\') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

std::optional<fs::path> ResolveRequestFile(const fs::path& root, std::string_view target) {
  fs::path file;
  if (LookUp(root, target, file) != Lookup::Found) return std::nullopt;
  return file;
}

std::string ChooseEncoding(std::string_view acceptEncoding, bool haveBrotli, bool haveGzip) {
  // q-values in thousandths; -1: not named.
  int br = -1, gzip = -1, identity = -1, star = -1;
  std::size_t start = 0;
  while (start < acceptEncoding.size()) {
    std::size_t comma = acceptEncoding.find(',', start);
    std::string_view item =
        acceptEncoding.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    start = comma == std::string_view::npos ? acceptEncoding.size() : comma + 1;
    std::size_t semi = item.find(';');
    std::string name = Lower(Trim(item.substr(0, semi)));
    int q = 1000;
    if (semi != std::string_view::npos) {
      std::string_view params = Trim(item.substr(semi + 1));
      if (params.size() >= 2 && (params[0] == 'q' || params[0] == 'Q') && params[1] == '=') {
        double v = std::strtod(std::string(params.substr(2)).c_str(), nullptr);
        q = static_cast<int>(std::clamp(v, 0.0, 1.0) * 1000 + 0.5);
      }
    }
    if (name == "br") br = q;
    else if (name == "gzip" || name == "x-gzip") gzip = q;
    else if (name == "identity") identity = q;
    else if (name == "*") star = q;
  }
  auto weight = [&](int named) { return named >= 0 ? named : std::max(star, 0); };
  int qBr = haveBrotli ? weight(br) : 0;
  int qGzip = haveGzip ? weight(gzip) : 0;
  // The file itself is acceptable unless refused by name or by "*" (which stands for it too).
  int qIdentity = identity >= 0 ? identity : (star >= 0 ? star : 1000);
  // The highest q wins; on a tie the smaller form.
  if (qBr > 0 && qBr >= qGzip && qBr >= qIdentity) return "br";
  if (qGzip > 0 && qGzip >= qIdentity) return "gzip";
  return "";
}

std::string_view CacheControlFor(std::string_view fileName) {
  std::string_view name = BaseName(fileName);
  if (name == "index.html" || name == "sw.js" || name == "version.txt") return "no-cache";
  // A dot-separated part of eight or more hex digits between the stem and the extension.
  std::size_t first = name.find('.');
  std::size_t last = name.find_last_of('.');
  if (first != std::string_view::npos && last > first) {
    std::string_view middle = name.substr(first + 1, last - first - 1);
    std::size_t start = 0;
    while (start <= middle.size()) {
      std::size_t dot = middle.find('.', start);
      std::string_view part = middle.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
      bool hex = part.size() >= 8 &&
                 std::all_of(part.begin(), part.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
      if (hex) return "public, max-age=31536000, immutable";
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
  }
  return "no-cache";
}

std::string StaticResponse::Header(std::string_view name) const {
  for (const auto& [k, v] : Headers)
    if (k == name) return v;
  return {};
}

StaticResponse AnswerRequest(const fs::path& root, const StaticRequest& request) {
  if (request.Method != "GET" && request.Method != "HEAD") return ErrorResponse(405);
  fs::path file;
  switch (LookUp(root, request.Target, file)) {
    case Lookup::BadTarget: return ErrorResponse(400);
    case Lookup::Refused: return ErrorResponse(403);
    case Lookup::Missing: return ErrorResponse(404);
    case Lookup::Found: break;
  }
  std::optional<fs::path> br = StoredCopy(root, file, ".br");
  std::optional<fs::path> gz = StoredCopy(root, file, ".gz");
  std::string encoding = ChooseEncoding(request.AcceptEncoding, br.has_value(), gz.has_value());
  fs::path sent = encoding == "br" ? *br : encoding == "gzip" ? *gz : file;
  std::error_code ec;
  std::uintmax_t size = fs::file_size(sent, ec);
  if (ec) return ErrorResponse(404);
  std::string name = file.filename().string();

  StaticResponse r;
  r.Headers.emplace_back("Content-Type", std::string(MimeTypeFor(name)));
  if (!encoding.empty()) r.Headers.emplace_back("Content-Encoding", encoding);
  // Caches keep one answer per coding the browser asked for.
  r.Headers.emplace_back("Vary", "Accept-Encoding");
  r.Headers.emplace_back("Cache-Control", std::string(CacheControlFor(name)));
  // The tag lets the browser revalidate for nothing: the service worker fetching what the
  // page has just loaded gets 304s instead of the game a second time.
  std::string tag = EntityTag(sent, size, encoding);
  r.Headers.emplace_back("ETag", tag);
  r.Headers.emplace_back("X-Content-Type-Options", "nosniff");
  if (!request.IfNoneMatch.empty() && MatchesTag(request.IfNoneMatch, tag)) {
    r.Status = 304;
    return r;
  }
  r.Body = sent;
  r.BodySize = size;
  return r;
}

// --- the server -------------------------------------------------------------------------

namespace {

class SiteServer final : public httplib::Server {
 public:
  SiteServer(const StaticServerOptions& options, std::atomic<bool>& stopping)
      : _options(options), _stopping(stopping) {}

  // The library listens with a backlog of 5: a page opening its first connections at once,
  // or a burst of clients, would see its SYNs dropped and wait a second or more to retry.
  // Listening again on the bound socket only changes the backlog.
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

  // Every open connection is shut down so that a worker blocked on a slow client returns.
  void CutOpenConnections() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (int fd : _open) ::shutdown(fd, SHUT_RDWR);
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    if (tRefuse) {
      Refuse(sock);
      return true;
    }
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _open.insert(sock);
    }
    ConnectionStream stream(sock, _options, _stopping);
    tConnection = &stream;
    for (std::size_t n = 0; n < kMaxRequestsPerConnection && !_stopping; ++n) {
      if (!stream.WaitForRequest(n == 0 ? _options.ReadTimeoutSeconds : _options.KeepAliveSeconds)) break;
      stream.BeginRequest();
      bool closed = false;
      bool ok = process_request(stream, n + 1 == kMaxRequestsPerConnection || _stopping, closed, nullptr);
      if (stream.HeadTooLarge()) {
        // The library gave up on the request line itself: say why before closing.
        if (!stream.Wrote()) stream.WriteRaw(431);
        break;
      }
      if (!ok || closed || stream.ClosesAfterAnswer()) break;
    }
    tConnection = nullptr;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _open.erase(sock);
    }
    Close(sock);
    return true;
  }

  static void Refuse(int sock) {
    // Read what has arrived so that closing does not reset the connection before the answer.
    char scratch[4096];
    while (::recv(sock, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
    }
    static const char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 24\r\n"
        "Retry-After: 1\r\nConnection: close\r\n\r\n503 Service Unavailable\n";
    (void)!::send(sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(sock, SHUT_WR);
    ::close(sock);
  }

  void Close(int sock) {
    // Closing with unread request bytes makes the system reset the connection, and the peer
    // may lose the answer: say we are done, then read what is left for a moment.
    ::shutdown(sock, SHUT_WR);
    char rest[4096];
    auto until = Clock::now() + std::chrono::milliseconds(200);
    for (int i = 0; i < 64 && !_stopping && Clock::now() < until; ++i) {
      pollfd p{sock, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      if (::recv(sock, rest, sizeof rest, MSG_DONTWAIT) <= 0) break;
    }
    ::close(sock);
  }

  const StaticServerOptions& _options;
  std::atomic<bool>& _stopping;
  std::mutex _mutex;
  std::set<int> _open;
};

}  // namespace

struct StaticServer::Impl {
  fs::path Root;
  StaticServerOptions Options;
  std::atomic<bool> Stopping{false};
  std::atomic<std::uint64_t> Refused{0};
  std::unique_ptr<SiteServer> Server;
  std::thread Listener;
  std::atomic<bool> ListenerDone{false};
  int Port = 0;
  int Limit = 0;
};

StaticServer::StaticServer(fs::path root, StaticServerOptions options) : _impl(std::make_unique<Impl>()) {
  _impl->Root = std::move(root);
  _impl->Options = std::move(options);
  _impl->Port = _impl->Options.Port;
}

StaticServer::StaticServer(fs::path root, std::uint16_t port) : StaticServer(std::move(root), [port] {
  StaticServerOptions o;
  o.Port = port;
  return o;
}()) {}

StaticServer::~StaticServer() { Stop(); }

bool StaticServer::Start(std::string& error) {
  Impl& m = *_impl;
  std::error_code ec;
  if (!fs::is_directory(m.Root, ec)) {
    error = "the folder '" + m.Root.string() + "' does not exist";
    return false;
  }
  // Each connection holds a socket, each busy worker a file: keep the sum, the listening
  // socket and a margin for the rest of the process inside the descriptor limit.
  rlimit limit{};
  int available = m.Options.MaxConnections;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    int room = static_cast<int>(limit.rlim_cur) - OpenDescriptors() - m.Options.Workers - 8;
    available = std::min(available, room);
  }
  if (available < 1) {
    error = "too few file descriptors left to serve anyone (ulimit -n " + std::to_string(limit.rlim_cur) + ")";
    return false;
  }
  m.Limit = available;
  m.Stopping = false;
  m.Server = std::make_unique<SiteServer>(m.Options, m.Stopping);
  SiteServer& s = *m.Server;
  int workers = m.Options.Workers, maxConnections = m.Limit;
  std::atomic<std::uint64_t>* refused = &m.Refused;
  s.new_task_queue = [workers, maxConnections, refused] { return new BoundedPool(workers, maxConnections, *refused); };
  s.set_read_timeout(m.Options.ReadTimeoutSeconds, 0);
  s.set_write_timeout(m.Options.WriteTimeoutSeconds, 0);
  s.set_keep_alive_timeout(m.Options.KeepAliveSeconds);
  s.set_keep_alive_max_count(kMaxRequestsPerConnection);
  s.set_payload_max_length(64 * 1024);
  // The library's default also sets SO_REUSEPORT, which would let a second server take the
  // same port and half of the connections; a busy port must fail to bind instead.
  s.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Only GET and HEAD; anything else is refused before a body is read.
  s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "GET" || req.method == "HEAD") return httplib::Server::HandlerResponse::Unhandled;
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  });
  fs::path root = m.Root;
  s.Get(".*", [root](const httplib::Request& req, httplib::Response& res) {
    StaticRequest request;
    request.Method = req.method;
    request.Target = req.target;
    std::string accept = req.get_header_value("Accept-Encoding");
    std::string ifNoneMatch = req.get_header_value("If-None-Match");
    request.AcceptEncoding = accept;
    request.IfNoneMatch = ifNoneMatch;
    StaticResponse answer = AnswerRequest(root, request);
    res.status = answer.Status;
    std::string type = "text/plain; charset=utf-8";
    for (auto& [k, v] : answer.Headers) {
      if (k == "Content-Type") type = v;
      else res.set_header(k, v);
    }
    if (answer.Status >= 400) {
      res.set_content(answer.Text, type);
      return;
    }
    if (!answer.Body) return;
    if (answer.BodySize == 0) {
      res.set_content(std::string(), type);
      return;
    }
    auto in = std::make_shared<std::ifstream>(*answer.Body, std::ios::binary);
    if (!*in) {
      res.status = 404;
      return;
    }
    res.set_content_provider(static_cast<std::size_t>(answer.BodySize), type,
                             [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               std::array<char, 64 * 1024> chunk;
                               in->seekg(static_cast<std::streamoff>(offset));
                               std::size_t n = std::min(length, chunk.size());
                               in->read(chunk.data(), static_cast<std::streamsize>(n));
                               std::streamsize got = in->gcount();
                               return got > 0 && sink.write(chunk.data(), static_cast<std::size_t>(got));
                             });
  });
  // Errors the library finds itself (a bad request line, an oversized head) get the same
  // short text as ours, with the status that says what happened.
  s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (res.status == 400 && tConnection && tConnection->HeadTooLarge()) res.status = 431;
    if (res.body.empty()) res.set_content(std::to_string(res.status) + " " + ReasonPhrase(res.status) + "\n",
                                          "text/plain; charset=utf-8");
    // After a malformed request, or one refused before its body was read, what follows on
    // the connection cannot be trusted to start a new request.
    if (res.status != 403 && res.status != 404) {
      res.set_header("Connection", "close");
      if (tConnection) tConnection->CloseAfterAnswer();
    }
    return httplib::Server::HandlerResponse::Handled;
  }));
  const std::string& host = m.Options.Host;
  if (m.Options.Port == 0) {
    m.Port = s.bind_to_any_port(host);
    if (m.Port <= 0) {
      error = "cannot listen on " + host + ": " + std::strerror(errno);
      return false;
    }
  } else if (!s.bind_to_port(host, m.Options.Port)) {
    error = "cannot listen on " + host + ":" + std::to_string(m.Options.Port) + ": " + std::strerror(errno);
    return false;
  }
  s.WidenBacklog();
  m.ListenerDone = false;
  m.Listener = std::thread([&m, &s] {
    s.listen_after_bind();
    m.ListenerDone = true;
  });
  // The library's stop only works once its accept loop runs: wait for that, so that a Stop
  // right after Start cannot leave the loop waiting for a connection that never comes.
  while (!s.is_running() && !m.ListenerDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void StaticServer::Stop() {
  Impl& m = *_impl;
  if (!m.Server) return;
  m.Stopping = true;
  m.Server->stop();
  m.Server->CutOpenConnections();
  if (m.Listener.joinable()) m.Listener.join();
  m.Server.reset();
}

std::uint16_t StaticServer::Port() const { return static_cast<std::uint16_t>(_impl->Port); }

std::string StaticServer::Address() const {
  std::string host = _impl->Options.Host;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(_impl->Port) + "/";
}

std::uint64_t StaticServer::Refused() const { return _impl->Refused.load(); }

int StaticServer::MaxConnections() const { return _impl->Limit; }

}  // namespace crease
