#include "web/static_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace crease {
namespace {
namespace fs = std::filesystem;

// A small staged site: index, game files, a folder with and one without index.html, a secret
// next to the site and a link from inside the site to it.
class StaticSite : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("crease_site_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    site = base / "site";
    fs::create_directories(site / "levels");
    fs::create_directories(site / "empty");
    Write(site / "index.html", "<!doctype html>page");
    Write(site / "crease.wasm", std::string("\0asm\1\0\0\0", 8));
    Write(site / "crease.js", "var Module;");
    Write(site / "manifest.webmanifest", "{}");
    Write(site / "a b.png", "png");
    Write(site / "levels" / "index.html", "levels");
    Write(base / "secret.txt", "secret");
    fs::create_symlink(base / "secret.txt", site / "leak.txt");
  }
  void TearDown() override { fs::remove_all(base); }

  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  fs::path base, site;
};

TEST(StaticServerMime, TypesBrowsersCheckAreExact) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"crease.wasm", "application/wasm"},
      {"crease.js", "text/javascript; charset=utf-8"},
      {"sw.js", "text/javascript; charset=utf-8"},
      {"index.html", "text/html; charset=utf-8"},
      {"manifest.webmanifest", "application/manifest+json"},
      {"icon-192.png", "image/png"},
      {"ICON.PNG", "image/png"},
      {"crease.data", "application/octet-stream"},
      {"version.txt", "text/plain; charset=utf-8"},
      {"dir.png/noextension", "application/octet-stream"},
      {"archive.unknown", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(MimeTypeFor(c.name), c.type) << c.name;
}

TEST(StaticServerPath, DecodesEscapesAndDropsQueryAndRefusesBadForms) {
  struct Case {
    const char* target;
    const char* decoded;  // null: refused
  } cases[] = {
      {"/", "/"},
      {"/a%20b.png?v=3", "/a b.png"},
      {"/index.html#top", "/index.html"},
      {"/%2e%2e/secret.txt", "/../secret.txt"},  // decoded; the segment check refuses it later
      {"/bad%zzescape", nullptr},
      {"/cut%2", nullptr},
      {"/nul%00.html", nullptr},
      {"/back%5c..%5csecret.txt", nullptr},
      {"/back\\slash", nullptr},
      {"http://example.com/index.html", nullptr},
      {"index.html", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto got = DecodeRequestPath(c.target);
    if (c.decoded) {
      ASSERT_TRUE(got) << c.target;
      EXPECT_EQ(*got, c.decoded) << c.target;
    } else {
      EXPECT_FALSE(got) << c.target << " decoded to " << got.value_or("");
    }
  }
}

TEST_F(StaticSite, AnswersFilesFoldersAndRefusesEverythingOutside) {
  struct Case {
    const char* method;
    const char* target;
    int status;
  } cases[] = {
      {"GET", "/", 200},
      {"GET", "/index.html", 200},
      {"GET", "/crease.wasm", 200},
      {"GET", "/a%20b.png", 200},
      {"GET", "/levels", 200},   // its own index.html
      {"GET", "/levels/", 200},
      {"GET", "/empty/", 404},   // a folder is never listed
      {"GET", "/missing.js", 404},
      {"GET", "/../secret.txt", 403},
      {"GET", "/levels/../../secret.txt", 403},
      {"GET", "/%2e%2e/secret.txt", 403},
      {"GET", "/%2E%2E%2Fsecret.txt", 403},
      {"GET", "/leak.txt", 403},  // a link that points outside the site
      {"GET", "/%00", 400},
      {"HEAD", "/crease.js", 200},
      {"POST", "/index.html", 405},
      {"DELETE", "/index.html", 405},
  };
  for (const Case& c : cases) {
    StaticResponse r = AnswerRequest(site, c.method, c.target);
    EXPECT_EQ(r.Status, c.status) << c.method << " " << c.target << "\n" << r.Head;
    if (c.status != 200) {
      EXPECT_FALSE(r.Body) << c.target;
    }
  }
}

TEST_F(StaticSite, HeadAnswersTheSizeWithoutABody) {
  StaticResponse get = AnswerRequest(site, "GET", "/crease.wasm");
  StaticResponse head = AnswerRequest(site, "HEAD", "/crease.wasm");
  ASSERT_TRUE(get.Body);
  EXPECT_EQ(*get.Body, fs::canonical(site / "crease.wasm"));
  EXPECT_FALSE(head.Body);
  EXPECT_EQ(head.Head, get.Head);
  EXPECT_NE(get.Head.find("Content-Length: 8\r\n"), std::string::npos) << get.Head;
  EXPECT_NE(get.Head.find("Content-Type: application/wasm\r\n"), std::string::npos) << get.Head;
}

TEST_F(StaticSite, AFileTheBrowserHasIsRevalidatedWithoutItsBody) {
  StaticResponse first = AnswerRequest(site, "GET", "/crease.wasm");
  std::size_t at = first.Head.find("ETag: ");
  ASSERT_NE(at, std::string::npos) << first.Head;
  std::string tag = first.Head.substr(at + 6, first.Head.find("\r\n", at) - at - 6);

  StaticResponse again = AnswerRequest(site, "GET", "/crease.wasm", tag);
  EXPECT_EQ(again.Status, 304);
  EXPECT_FALSE(again.Body);

  // A changed file has a new tag: the old one gets the whole new file.
  Write(site / "crease.wasm", "a longer module than before");
  StaticResponse changed = AnswerRequest(site, "GET", "/crease.wasm", tag);
  EXPECT_EQ(changed.Status, 200);
  EXPECT_TRUE(changed.Body);
  EXPECT_EQ(AnswerRequest(site, "GET", "/crease.wasm", "\"other\"").Status, 200);
}

// Sends one raw request to the server and reads the whole answer.
std::string Exchange(std::uint16_t port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return "";
  }
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return answer;
}

TEST_F(StaticSite, ServesOverLoopbackAndStopsCleanly) {
  // A big file crosses several send chunks intact.
  std::string big(300 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  Write(site / "crease.data", big);

  StaticServer server(site, 0);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  ASSERT_NE(server.Port(), 0);
  EXPECT_EQ(server.Address(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/");

  std::string page = Exchange(server.Port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
  EXPECT_NE(page.find("\r\n\r\n<!doctype html>page"), std::string::npos) << page;

  std::string data = Exchange(server.Port(), "GET /crease.data HTTP/1.1\r\n\r\n");
  std::size_t bodyAt = data.find("\r\n\r\n");
  ASSERT_NE(bodyAt, std::string::npos);
  EXPECT_EQ(data.substr(bodyAt + 4), big);

  std::size_t tagAt = page.find("ETag: ");
  ASSERT_NE(tagAt, std::string::npos);
  std::string tag = page.substr(tagAt + 6, page.find("\r\n", tagAt) - tagAt - 6);
  EXPECT_EQ(Exchange(server.Port(), "GET / HTTP/1.1\r\nif-none-match: " + tag + "\r\n\r\n").rfind("HTTP/1.1 304", 0), 0u);

  EXPECT_EQ(Exchange(server.Port(), "GET /../secret.txt HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 403", 0), 0u);
  EXPECT_EQ(Exchange(server.Port(), "garbage\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
  EXPECT_EQ(Exchange(server.Port(), "GET / HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n").rfind("HTTP/1.1 413", 0),
            0u);

  std::uint16_t port = server.Port();
  server.Stop();
  EXPECT_EQ(Exchange(port, "GET / HTTP/1.1\r\n\r\n"), "");
}

TEST_F(StaticSite, StartFailsClearlyOnAMissingFolderOrABusyPort) {
  std::string error;
  StaticServer missing(base / "nope", 0);
  EXPECT_FALSE(missing.Start(error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;

  StaticServer first(site, 0);
  ASSERT_TRUE(first.Start(error)) << error;
  StaticServer second(site, first.Port());
  error.clear();
  EXPECT_FALSE(second.Start(error));
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port())), std::string::npos) << error;
}

}  // namespace
}  // namespace crease
