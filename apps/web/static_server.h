#pragma once
// The small file server behind `crease serve`: the staged browser build over HTTP on the
// loopback interface, for playing and testing on this machine.
//
// It answers GET and HEAD for regular files under one folder, with the content type browsers
// insist on (application/wasm for the game module, application/manifest+json for the
// manifest, text/javascript for the service worker). A folder answers its index.html or
// 404 — never a listing. Targets that leave the folder (.., encoded or not, backslashes,
// NUL bytes, symbolic links pointing outside) are refused. It binds 127.0.0.1 only, so other
// machines on the network never see it.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace crease {

/// The content type of a file name by its extension ("application/octet-stream" for the
/// unknown ones).
std::string_view MimeTypeFor(std::string_view fileName);

/// Decodes the path part of a request target ("/a%20b.png?x=1" -> "/a b.png"); nothing when
/// it is not an origin-form path, has a bad escape, or decodes to a NUL byte or a backslash.
std::optional<std::string> DecodeRequestPath(std::string_view target);

/// The file a request target names under `root`, or nothing when it names none: no such file,
/// a folder without index.html, a `..` segment, or a path that resolves outside `root`.
std::optional<std::filesystem::path> ResolveRequestFile(const std::filesystem::path& root, std::string_view target);

/// One answer: status line, headers and the file to send after them (absent for errors and
/// for HEAD).
struct StaticResponse {
  int Status = 200;
  std::string Head;
  std::optional<std::filesystem::path> Body;
  std::uintmax_t BodySize = 0;
};

/// The answer to one request line's method and target. Files carry an ETag (size and
/// modification time); `ifNoneMatch`, the request's If-None-Match, naming it answers 304.
StaticResponse AnswerRequest(const std::filesystem::path& root, std::string_view method, std::string_view target,
                             std::string_view ifNoneMatch = {});

class StaticServer {
 public:
  /// `port` 0 lets the system pick a free one (read it back with `Port`).
  StaticServer(std::filesystem::path root, std::uint16_t port);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  /// Binds 127.0.0.1 and starts answering on a thread of its own. False with `error` set when
  /// the folder is missing or the port cannot be bound (in use, not allowed).
  bool Start(std::string& error);
  /// Stops answering; waits for the answers in flight.
  void Stop();
  std::uint16_t Port() const { return _port; }
  /// "http://127.0.0.1:PORT/".
  std::string Address() const;

 private:
  void AcceptLoop();

  std::filesystem::path _root;
  std::uint16_t _port;
  int _listen = -1;
  std::atomic<bool> _running{false};
  std::atomic<int> _inFlight{0};
  std::thread _thread;
};

}  // namespace crease
