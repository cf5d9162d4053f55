// HTTP client for the desktop build over libcurl.
// Supports: GET and POST with headers and a body, http and https, a timeout per request and a
// limit on the answer's size (the transfer stops as soon as it is passed).
// Limits: one worker thread per request (the game sends a handful per run); redirects are
// followed only to http and https, at most 5.
// Needs: libcurl, found at configure time. A build without it compiles this file to a client
// factory that answers null, so the game plays on its defaults.
#include "platform/ports/http_client.h"

#ifdef CREASE_HAVE_CURL

#include <curl/curl.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/scene/world.h"

namespace crease {

namespace {

struct Transfer {
  std::string body;
  size_t max = 0;
  bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->max) {
    t->tooLarge = true;
    return 0;  // ends the transfer
  }
  t->body.append(data, n);
  return n;
}

HttpResponse Perform(const HttpRequest& request) {
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.Error = "cannot start a transfer";
    return response;
  }
  Transfer transfer;
  transfer.max = request.MaxBytes;
  curl_slist* headers = nullptr;
  for (const auto& [k, v] : request.Headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.TimeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.TimeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.Method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.Body.size()));
  }
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (transfer.tooLarge) {
    response.Error = "answer larger than the limit";
  } else if (code != CURLE_OK) {
    response.Error = curl_easy_strerror(code);
  } else {
    response.Status = static_cast<int>(status);
    response.Body = std::move(transfer.body);
  }
  return response;
}

// Workers hand finished answers over under a lock; the main thread runs the callbacks from a
// frame system, so game code never sees another thread.
class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(World& world) : _world(world) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::weak_ptr<bool> alive = _alive;
    _system = _world.AddSystem([this, alive] {
      if (!alive.expired()) Deliver();
    });
  }
  // Usually destroyed with the world's services: touches nothing of the world. Transfers
  // still running end within their timeout.
  ~CurlHttpClient() override {
    for (auto& t : _workers) t.join();
  }

  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override {
    if (!IsFetchableUrl(request.Url)) {
      std::lock_guard lock(_mutex);
      _finished.push_back({std::move(done), HttpResponse{0, "", "refused address"}});
      return;
    }
    _workers.emplace_back([this, request = std::move(request), done = std::move(done)]() mutable {
      HttpResponse response = Perform(request);
      std::lock_guard lock(_mutex);
      _finished.push_back({std::move(done), std::move(response)});
    });
  }

 private:
  void Deliver() {
    std::vector<std::pair<std::function<void(HttpResponse)>, HttpResponse>> ready;
    {
      std::lock_guard lock(_mutex);
      ready.swap(_finished);
    }
    for (auto& [done, response] : ready)
      if (done) done(std::move(response));
  }

  World& _world;
  uint64_t _system = 0;
  std::mutex _mutex;
  std::vector<std::pair<std::function<void(HttpResponse)>, HttpResponse>> _finished;
  std::vector<std::thread> _workers;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

std::shared_ptr<HttpClient> MakePlatformHttpClient(World& world) { return std::make_shared<CurlHttpClient>(world); }

}  // namespace crease

#else

namespace crease {
std::shared_ptr<HttpClient> MakePlatformHttpClient(World&) { return nullptr; }
}  // namespace crease

#endif
