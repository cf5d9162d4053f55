// HTTP client for the browser build over the emscripten fetch API.
// Supports: GET and POST with headers and a body; the browser's own rules (CORS, mixed
// content) apply. Answers arrive from the browser's event loop, which is the main thread.
// Limits: the size limit is checked when the answer has arrived (fetch has no streaming cap
// here); the timeout is the fetch attribute's.
// Needs: emscripten with -sFETCH.
#include "platform/ports/http_client.h"

#include <emscripten/fetch.h>

#include <cstring>

#include "platform/scene/world.h"

namespace crease {

namespace {

struct Pending {
  std::function<void(HttpResponse)> done;
  size_t maxBytes = 0;
  std::string body;
  std::vector<std::string> headerStore;
  std::vector<const char*> headers;
  std::weak_ptr<bool> alive;
};

void Finish(emscripten_fetch_t* fetch, bool ok) {
  auto* p = static_cast<Pending*>(fetch->userData);
  HttpResponse response;
  if (!ok && fetch->status == 0) {
    response.Error = "no answer";
  } else if (fetch->numBytes > p->maxBytes) {
    response.Error = "answer larger than the limit";
  } else {
    response.Status = fetch->status;
    response.Body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  emscripten_fetch_close(fetch);
  if (!p->alive.expired() && p->done) p->done(std::move(response));
  delete p;
}

class WebHttpClient : public HttpClient {
 public:
  explicit WebHttpClient(World& world) : _world(world) {}
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override {
    if (!IsFetchableUrl(request.Url)) {
      std::weak_ptr<bool> alive = _alive;
      _world.Invoke(0, [alive, done = std::move(done)] {
        if (!alive.expired() && done) done(HttpResponse{0, "", "refused address"});
      });
      return;
    }
    auto* p = new Pending{std::move(done), request.MaxBytes, std::move(request.Body), {}, {}, _alive};
    for (const auto& [k, v] : request.Headers) {
      p->headerStore.push_back(k);
      p->headerStore.push_back(v);
    }
    for (const auto& s : p->headerStore) p->headers.push_back(s.c_str());
    p->headers.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.Method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(request.TimeoutSeconds * 1000);
    attr.requestHeaders = p->headers.data();
    if (!p->body.empty()) {
      attr.requestData = p->body.data();
      attr.requestDataSize = p->body.size();
    }
    attr.userData = p;
    attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { Finish(f, false); };
    emscripten_fetch(&attr, request.Url.c_str());
  }

 private:
  World& _world;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

std::shared_ptr<HttpClient> MakePlatformHttpClient(World& world) { return std::make_shared<WebHttpClient>(world); }

}  // namespace crease
