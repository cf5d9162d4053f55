#pragma once
/// HTTP requests with answers on the main thread.
///
/// `Send` starts a request and returns at once; `done` runs later, on the main thread, in a
/// frame after the request (never inside `Send`), and never after the client is destroyed.
/// Bodies larger than `MaxBytes` end the transfer with an error, so a hostile server cannot
/// fill memory.
///
/// Backends: `backend_curl_http_client.cpp` (desktop, libcurl on a worker thread per request,
/// answers handed to the main thread by a frame system), `backend_web_http_client.cpp` (the
/// browser's fetch), and `SimulatedHttpClient` here (tests: canned answers by address).
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace crease {

class World;

struct HttpRequest {
  std::string Url;
  std::string Method = "GET";
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  double TimeoutSeconds = 10;
  /// Largest body accepted, in bytes.
  size_t MaxBytes = 1 << 20;
};

struct HttpResponse {
  /// HTTP status, 0 when no answer came (no network, timeout, refused address, too large).
  int Status = 0;
  std::string Body;
  /// Why the request failed, empty when an answer came.
  std::string Error;
  bool Ok() const { return Error.empty() && Status >= 200 && Status < 300; }
};

/// Only `https` and `http` addresses with a host and no white space or control characters.
bool IsFetchableUrl(const std::string& url);

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// An address that `IsFetchableUrl` refuses fails (on a later frame) without any traffic.
  virtual void Send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
};

/// Answers from a table, in the frame after each request.
class SimulatedHttpClient : public HttpClient {
 public:
  explicit SimulatedHttpClient(World& world) : _world(world) {}
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override;
  /// The answer for an address (requests to an unknown one get status 0 with an error).
  void SetResponse(const std::string& url, HttpResponse response) { _responses[url] = std::move(response); }
  const std::vector<HttpRequest>& Requests() const { return _requests; }

 private:
  World& _world;
  std::map<std::string, HttpResponse> _responses;
  std::vector<HttpRequest> _requests;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// The build's real client: libcurl on the desktop, fetch in the browser; null where neither
/// was built in (a build without libcurl).
std::shared_ptr<HttpClient> MakePlatformHttpClient(World& world);

}  // namespace crease
