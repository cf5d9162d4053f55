// Loopback file server of the staged browser build.
// Supports: GET and HEAD, one request per connection, files streamed in chunks, the content
// types of everything the build stages. Limits: HTTP/1.1 without keep-alive, ranges or
// compression; meant for this machine, not for hosting. Needs: POSIX sockets and threads.
#include "web/static_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace crease {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxRequestHead = 16 * 1024;
constexpr int kClientTimeoutSeconds = 10;

struct MimeEntry {
  std::string_view Extension;
  std::string_view Type;
};

constexpr std::array<MimeEntry, 22> kMimeTypes{{
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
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
}};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
  }
}

std::string HeadFor(int status, std::string_view type, std::uintmax_t length, std::string_view extra = {}) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  head += "Content-Type: " + std::string(type) + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  // Always revalidate: a rebuilt game is seen on the next reload; offline play is the
  // service worker's business, not the HTTP cache's.
  head += "Cache-Control: no-cache\r\n";
  head += "X-Content-Type-Options: nosniff\r\n";
  head += extra;
  head += "Connection: close\r\n\r\n";
  return head;
}

StaticResponse ErrorResponse(int status, std::string_view extra = {}) {
  StaticResponse r;
  r.Status = status;
  std::string text = std::to_string(status) + " " + ReasonPhrase(status) + "\n";
  r.Head = HeadFor(status, "text/plain; charset=utf-8", text.size(), extra) + text;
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

// The value of a request header (name in lower case), or empty.
std::string HeaderValue(const std::string& head, std::string_view name) {
  std::size_t at = head.find("\r\n");
  while (at != std::string::npos && at + 2 < head.size()) {
    std::size_t start = at + 2, end = head.find("\r\n", start);
    if (end == std::string::npos || end == start) break;
    std::size_t colon = head.find(':', start);
    if (colon != std::string::npos && colon < end && colon - start == name.size()) {
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(head[start + i])) == name[i];
      if (same) {
        std::size_t v = head.find_first_not_of(' ', colon + 1);
        return v < end ? head.substr(v, end - v) : std::string();
      }
    }
    at = end;
  }
  return {};
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to the blank line that ends the request head; false when the peer goes quiet,
// closes, or sends more head than any browser would.
bool ReadHead(int fd, std::string& head, bool& tooLarge) {
  tooLarge = false;
  char buffer[4096];
  std::size_t end;
  while ((end = head.find("\r\n\r\n")) == std::string::npos && head.size() <= kMaxRequestHead) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  tooLarge = end == std::string::npos || end > kMaxRequestHead;
  return !tooLarge;
}

void Serve(const fs::path& root, int fd) {
  timeval timeout{kClientTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  std::string head;
  bool tooLarge = false;
  StaticResponse response;
  if (!ReadHead(fd, head, tooLarge)) {
    if (!tooLarge) return;
    response = ErrorResponse(413);
  } else {
    // "METHOD TARGET VERSION"
    std::string_view line(head.data(), head.find("\r\n"));
    std::size_t a = line.find(' ');
    std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    if (a == std::string_view::npos || b == std::string_view::npos || line.substr(b + 1).rfind("HTTP/", 0) != 0)
      response = ErrorResponse(400);
    else
      response = AnswerRequest(root, line.substr(0, a), line.substr(a + 1, b - a - 1), HeaderValue(head, "if-none-match"));
  }
  if (!SendAll(fd, response.Head.data(), response.Head.size())) return;
  if (response.Body) {
    std::ifstream in(*response.Body, std::ios::binary);
    std::vector<char> chunk(64 * 1024);
    while (in) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      std::streamsize n = in.gcount();
      if (n <= 0 || !SendAll(fd, chunk.data(), static_cast<std::size_t>(n))) return;
    }
  }
  // Closing with unread request bytes makes the system reset the connection, and the peer may
  // lose the answer; say we are done, then read what is left before closing.
  ::shutdown(fd, SHUT_WR);
  timeval linger{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &linger, sizeof linger);
  char rest[4096];
  for (int i = 0; i < 64 && ::recv(fd, rest, sizeof rest, 0) > 0; ++i) {
  }
}

}  // namespace

std::string_view MimeTypeFor(std::string_view fileName) {
  std::size_t slash = fileName.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) {
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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

std::string EntityTag(const fs::path& file, std::uintmax_t size) {
  std::error_code ec;
  auto stamp = fs::last_write_time(file, ec).time_since_epoch().count();
  char text[64];
  std::snprintf(text, sizeof text, "\"%jx-%llx\"", size, static_cast<unsigned long long>(stamp));
  return text;
}

StaticResponse AnswerRequest(const fs::path& root, std::string_view method, std::string_view target,
                             std::string_view ifNoneMatch) {
  bool head = method == "HEAD";
  if (method != "GET" && !head) return ErrorResponse(405, "Allow: GET, HEAD\r\n");
  fs::path file;
  switch (LookUp(root, target, file)) {
    case Lookup::BadTarget: return ErrorResponse(400);
    case Lookup::Refused: return ErrorResponse(403);
    case Lookup::Missing: return ErrorResponse(404);
    case Lookup::Found: break;
  }
  std::error_code ec;
  std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return ErrorResponse(404);
  // The tag lets the browser revalidate for nothing: the service worker fetching the files
  // the page has just loaded gets 304s instead of the whole game a second time.
  std::string tag = EntityTag(file, size);
  StaticResponse r;
  if (!ifNoneMatch.empty() && ifNoneMatch.find(tag) != std::string_view::npos) {
    r.Status = 304;
    r.Head = "HTTP/1.1 304 Not Modified\r\nETag: " + tag + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    return r;
  }
  r.BodySize = size;
  r.Head = HeadFor(200, MimeTypeFor(file.filename().string()), size, "ETag: " + tag + "\r\n");
  if (!head) r.Body = file;
  return r;
}

StaticServer::StaticServer(fs::path root, std::uint16_t port) : _root(std::move(root)), _port(port) {}

StaticServer::~StaticServer() { Stop(); }

bool StaticServer::Start(std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(_root, ec)) {
    error = "the folder '" + _root.string() + "' does not exist";
    return false;
  }
  _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (_listen < 0) {
    error = std::string("cannot open a socket: ") + std::strerror(errno);
    return false;
  }
  int yes = 1;
  ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(_port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listen, 64) != 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(_port) + ": " + std::strerror(errno);
    ::close(_listen);
    _listen = -1;
    return false;
  }
  socklen_t length = sizeof address;
  ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
  _port = ntohs(address.sin_port);
  _running = true;
  _thread = std::thread([this] { AcceptLoop(); });
  return true;
}

void StaticServer::Stop() {
  if (!_running.exchange(false)) return;
  if (_thread.joinable()) _thread.join();
  ::close(_listen);
  _listen = -1;
  // Answers in flight read the root; let them finish before it goes.
  while (_inFlight.load() > 0) std::this_thread::yield();
}

std::string StaticServer::Address() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

void StaticServer::AcceptLoop() {
  while (_running) {
    pollfd p{_listen, POLLIN, 0};
    int ready = ::poll(&p, 1, 200);  // wakes now and then to notice Stop
    if (ready <= 0) continue;
    int client = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++_inFlight;
    // One thread per connection: a slow file never holds up the page's other requests.
    std::thread([this, client] {
      Serve(_root, client);
      ::close(client);
      --_inFlight;
    }).detach();
  }
}

}  // namespace crease
