/*
 * Runs the platform's HTTP client against a small server on the loopback interface, so the tests
 * need no outside network. A request goes out through Send, and its answer reaches the callback
 * while the main thread ticks the world, so each test has to keep running frames until the answer
 * is there or ten seconds have passed. The cases cover a normal answer, one over the size limit
 * and an address that is refused.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/ports/http_client.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

// One-shot loopback server: answers the first connection with `reply` and closes.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string reply) : _reply(std::move(reply)) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one, for use in
    // Url.
    addr.sin_port = 0;
    ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(_fd, 1);
    socklen_t len = sizeof addr;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // The socket is already listening when the thread starts, so a client that connects before
    // accept runs waits in the queue and is not refused.
    _thread = std::thread([this] {
      const int client = ::accept(_fd, nullptr, nullptr);
      if (client < 0) return;
      char buf[4096];
      std::string request;
      // TCP may deliver the request in pieces, so reading goes on until the blank line that ends
      // the headers.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      // Stored before the reply is sent, so the text is complete by the time a test has its
      // answer.
      Request = request;
      ::send(client, _reply.data(), _reply.size(), 0);
      ::close(client);
    });
  }
  ~LoopbackServer() {
    ::shutdown(_fd, SHUT_RDWR);
    ::close(_fd);
    // If no client came, the shutdown above makes the blocked accept return on Linux, so this join
    // can finish.
    _thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
  std::string Request;

 private:
  std::string _reply;
  int _fd = -1;
  int _port = 0;
  std::thread _thread;
};

// Runs frames until the answer arrives; the transfer itself runs on the client's own thread.
std::optional<HttpResponse> Await(World& world, HttpClient& http, HttpRequest request) {
  std::optional<HttpResponse> answer;
  http.Send(std::move(request), [&](HttpResponse r) { answer = std::move(r); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answer && std::chrono::steady_clock::now() < deadline) {
    world.Tick(0.016f);
    std::this_thread::yield();
  }
  // Empty if the deadline passed, which callers check before reading it.
  return answer;
}

class PlatformHttpClient : public ::testing::Test {
 protected:
  void SetUp() override {
    http = MakePlatformHttpClient(world);
    // A skip in SetUp also keeps the test body from running, so the tests may use http without a
    // null check.
    if (!http) GTEST_SKIP() << "this build has no HTTP client";
  }
  World world;
  std::shared_ptr<HttpClient> http;
};

TEST_F(PlatformHttpClient, AnswersOnTheMainThreadWithTheBody) {
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 17\r\nConnection: close\r\n\r\n{\"a\":\"1\",\"b\":\"2\"}");
  const auto main = std::this_thread::get_id();
  std::optional<std::thread::id> ranOn;
  std::optional<HttpResponse> answer;
  HttpRequest request;
  request.Url = server.Url("/config.json");
  http->Send(request, [&](HttpResponse r) {
    ranOn = std::this_thread::get_id();
    answer = std::move(r);
  });
  // Checked before the first Tick, so a client calling back from within Send would be caught here.
  EXPECT_FALSE(answer) << "never inside Send";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!answer && std::chrono::steady_clock::now() < deadline) {
    world.Tick(0.016f);
    std::this_thread::yield();
  }
  ASSERT_TRUE(answer);
  EXPECT_EQ(*ranOn, main);
  EXPECT_TRUE(answer->Ok()) << answer->Error;
  EXPECT_EQ(answer->Body, R"({"a":"1","b":"2"})");
  // rfind with position 0 matches only at the start, and the space after the path shows that
  // nothing was added to it.
  EXPECT_EQ(server.Request.rfind("GET /config.json ", 0), 0u);
}

TEST_F(PlatformHttpClient, AnswerBeyondTheLimitIsAnError) {
  const std::string body(5000, 'x');
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + body);
  HttpRequest request;
  request.Url = server.Url("/big");
  request.MaxBytes = 1000;
  auto answer = Await(world, *http, request);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->Ok());
  // The body is dropped whole; the first 1000 bytes are not handed over as a partial answer.
  EXPECT_TRUE(answer->Body.empty());
  EXPECT_EQ(answer->Error, "answer larger than the limit");
}

TEST_F(PlatformHttpClient, RefusedAddressesNeverLeaveTheMachine) {
  HttpRequest request;
  request.Url = "file:///etc/passwd";
  // Even a refusal arrives through the callback, so the caller has one path for errors.
  auto answer = Await(world, *http, request);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Error, "refused address");
}

}  // namespace
}  // namespace crease
