/*
 * Checks addresses and simulates a client that answers from a table. Send chooses the answer
 * immediately but delivers it through the world's Invoke, so callers meet the same delayed
 * callback as with a real client.
 */
#include "platform/ports/http_client.h"

#include <cctype>

#include "platform/scene/world.h"

namespace crease {

bool IsFetchableUrl(const std::string& url) {
  std::string scheme;
  size_t i = 0;
  while (i < url.size() && std::isalpha(static_cast<unsigned char>(url[i]))) scheme += static_cast<char>(std::tolower(url[i++]));
  if (scheme != "https" && scheme != "http") return false;
  if (url.compare(i, 3, "://") != 0) return false;
  i += 3;
  if (i >= url.size() || url[i] == '/' || url[i] == '?' || url[i] == '#') return false;  // no host
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

void SimulatedHttpClient::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
  HttpResponse response;
  if (!IsFetchableUrl(request.Url)) {
    response.Error = "refused address";
  } else if (auto it = _responses.find(request.Url); it != _responses.end()) {
    response = it->second;
    if (response.Body.size() > request.MaxBytes) response = HttpResponse{0, "", "answer larger than the limit"};
  } else {
    response.Error = "could not connect";
  }
  // Refused and unknown addresses are recorded too. The move comes last because the lookup and
  // size check read the request.
  _requests.push_back(std::move(request));
  std::weak_ptr<bool> alive = _alive;
  _world.Invoke(0, [alive, done = std::move(done), response = std::move(response)] {
    if (alive.expired() || !done) return;
    done(response);
  });
}

}  // namespace crease
