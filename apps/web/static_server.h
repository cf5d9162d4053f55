#pragma once
// The file server behind `crease serve`: the staged browser build over HTTP, on the loopback
// interface unless another address is asked for.
//
// It answers GET and HEAD for regular files under one folder. When the build left compressed
// copies beside a file (`crease.wasm.br`, `crease.wasm.gz`), the copy the browser accepts is
// sent (brotli, then gzip, then the file itself) with Content-Encoding and Vary. Every answer
// has the content type browsers insist on (application/wasm, application/manifest+json,
// text/javascript for the service worker) and an ETag; the page, the service worker and the
// version file are revalidated on every load, content-hashed names are kept for a year. A
// folder answers its index.html or 404, never a listing. Targets that leave the folder (..,
// encoded or not, backslashes, NUL bytes, symbolic links pointing outside) are refused.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// Which stored form of a file to send for an Accept-Encoding header, given the forms that
/// exist: "br", "gzip" or "" (the file itself). Brotli is preferred over gzip, both over the
/// file itself; a coding with q=0 is never chosen, and "*" stands for the codings not named.
std::string ChooseEncoding(std::string_view acceptEncoding, bool haveBrotli, bool haveGzip);

/// The Cache-Control value for a file name: "no-cache" for the page, the service worker and
/// the version file (and any name without a content hash), "public, max-age=31536000,
/// immutable" for names that carry one ("crease.1f2e3d4c5b6a.wasm": a dot-separated part of
/// at least eight hex digits).
std::string_view CacheControlFor(std::string_view fileName);

/// One answer: status, headers and the file whose bytes follow them (absent for errors, 304
/// and HEAD).
struct StaticResponse {
  int Status = 200;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Text;  ///< body of an error answer
  std::optional<std::filesystem::path> Body;
  std::uintmax_t BodySize = 0;

  /// The value of a header (first of its name, exact case), or empty.
  std::string Header(std::string_view name) const;
};

/// What a request asks for.
struct StaticRequest {
  std::string_view Method = "GET";
  std::string_view Target = "/";
  std::string_view AcceptEncoding;
  std::string_view IfNoneMatch;
};

/// The answer to one request. Files carry an ETag (the stored form's size and modification
/// time); an If-None-Match naming it answers 304.
StaticResponse AnswerRequest(const std::filesystem::path& root, const StaticRequest& request);

struct StaticServerOptions {
  /// The address to listen on. Loopback by default: other machines never see the server
  /// unless it is asked for ("0.0.0.0", a LAN address).
  std::string Host = "127.0.0.1";
  std::uint16_t Port = 8080;  ///< 0 lets the system pick a free one (read it back with `Port`)
  int Workers = 8;             ///< threads answering requests
  /// Connections open at once (answered or waiting for a worker); more are refused with 503.
  /// Lowered at start so that the process's descriptor limit is never reached.
  int MaxConnections = 128;
  int ReadTimeoutSeconds = 5;   ///< the longest pause while a request arrives
  int WriteTimeoutSeconds = 5;  ///< the longest pause while an answer leaves
  int HeadDeadlineSeconds = 10; ///< the whole head of a request must arrive within this
  int KeepAliveSeconds = 5;     ///< an idle kept-alive connection is closed after this
  std::size_t MaxHeadBytes = 16 * 1024;  ///< a longer request head answers 431
};

class StaticServer {
 public:
  StaticServer(std::filesystem::path root, StaticServerOptions options);
  StaticServer(std::filesystem::path root, std::uint16_t port);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  /// Binds and starts answering on threads of its own. False with `error` set when the folder
  /// is missing, the address cannot be bound (in use, not allowed) or the process has too few
  /// file descriptors left to serve anyone.
  bool Start(std::string& error);
  /// Stops answering: closes the listening socket and every open connection (a client in the
  /// middle of a request is cut off) and waits for the workers. Returns within a second.
  void Stop();
  std::uint16_t Port() const;
  /// "http://HOST:PORT/".
  std::string Address() const;
  /// Connections refused so far because the server was full.
  std::uint64_t Refused() const;
  /// The connection limit in force (the option, lowered to fit the descriptor limit).
  int MaxConnections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace crease
