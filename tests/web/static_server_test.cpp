/*
 * Checks the static web server from the inside out. Plain table tests cover the small functions
 * that pick a type, path, coding and cache rule for a name. Tests on the StaticSite fixture then
 * pass requests to AnswerRequest without a socket, run a StaticServer in the test process and talk
 * raw HTTP to it, and finally fork the real program to see how it copes with few descriptors and
 * with signals. The fixture lays out a fresh folder per test, and the socket helpers Connect,
 * ReadAll and Exchange are shared by the later tests.
 */
#include "web/static_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace crease {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A small staged site: index, game files with their compressed copies, a content-hashed
// name, a folder with and one without index.html, a secret next to the site and a link from
// inside the site to it.
class StaticSite : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate processes
    // out of each other's folders.
    base = fs::temp_directory_path() / ("crease_site_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that crashed may have left this folder behind, and create_symlink below throws when
    // its link already exists.
    fs::remove_all(base);
    site = base / "site";
    fs::create_directories(site / "levels");
    fs::create_directories(site / "empty");
    fs::create_directories(site / "packs");
    Write(site / "index.html", "<!doctype html>page");
    // The length is given because the text starts with a zero byte: built from the bare literal,
    // the string would end there and the file would be empty.
    Write(site / "crease.wasm", std::string("\0asm\1\0\0\0", 8));
    // The copies are plain marker texts, not compressed data, so a test can tell from the body or
    // its length which one was sent. This one is 11 bytes, the Content-Length that the HEAD case
    // of the loopback test looks for.
    Write(site / "crease.wasm.br", "brotli copy");
    Write(site / "crease.wasm.gz", "gzip copy");
    Write(site / "crease.js", "var Module;");
    Write(site / "crease.js.gz", "gzip js");
    Write(site / "packs" / "level-1.0123abcd89.pack", "pack");
    Write(site / "manifest.webmanifest", "{}");
    Write(site / "a b.png", "png");
    Write(site / "levels" / "index.html", "levels");
    Write(base / "secret.txt", "secret");
    Write(base / "secret.txt.br", "secret brotli");
    fs::create_symlink(base / "secret.txt", site / "leak.txt");
    // A copy that leads out of the site is never sent, even for a file inside it.
    Write(site / "inside.txt", "inside");
    fs::create_symlink(base / "secret.txt.br", site / "inside.txt.br");
  }
  void TearDown() override { fs::remove_all(base); }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next line runs. The parent folder must exist already, as ofstream creates none.
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  // Method keeps its default, so these calls count on a default request being answered like a GET.
  StaticResponse Get(std::string_view target, std::string_view accept = {}, std::string_view ifNoneMatch = {}) {
    StaticRequest r;
    r.Target = target;
    r.AcceptEncoding = accept;
    r.IfNoneMatch = ifNoneMatch;
    return AnswerRequest(site, r);
  }

  // The site is what the server may show; base is its parent and also holds the secret, so a
  // single step up from the site would reach it.
  fs::path base, site;
};

// Only the last extension of the last path part counts, in either case: "crease.1f2e3d4c5b6a.wasm"
// is wasm, while the dot in "dir.png/noextension" belongs to the folder. Browsers compile wasm
// while it streams in only under exactly application/wasm.
TEST(StaticServerMime, TypesBrowsersCheckAreExact) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"crease.wasm", "application/wasm"},
      {"crease.1f2e3d4c5b6a.wasm", "application/wasm"},
      {"crease.js", "text/javascript; charset=utf-8"},
      {"sw.js", "text/javascript; charset=utf-8"},
      {"index.html", "text/html; charset=utf-8"},
      {"manifest.webmanifest", "application/manifest+json"},
      {"icon-192.png", "image/png"},
      {"ICON.PNG", "image/png"},
      {"crease.data", "application/octet-stream"},
      {"packs/boot.0123abcd.pack", "application/octet-stream"},
      {"version.txt", "text/plain; charset=utf-8"},
      {"music.ogg", "audio/ogg"},
      {"dir.png/noextension", "application/octet-stream"},
      {"archive.unknown", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(MimeTypeFor(c.name), c.type) << c.name;
}

// Decoding and the check for leaving the site are separate steps: "%2e%2e" must come out as ".."
// here, so that the later check sees the same text however it was written. Escapes that are cut
// short or not hexadecimal, zero bytes, backslashes and targets without a leading slash are
// refused outright.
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
      // ASSERT leaves the test on a refused target, which keeps the next line from reading an
      // empty optional.
      ASSERT_TRUE(got) << c.target;
      EXPECT_EQ(*got, c.decoded) << c.target;
    } else {
      EXPECT_FALSE(got) << c.target << " decoded to " << got.value_or("");
    }
  }
}

// The highest weight wins and brotli wins a tie: "br;q=0.5, gzip;q=1" gives gzip, "gzip, deflate,
// br" gives br. A weight of 0 forbids a coding even beside a wildcard, so "*;q=0.5, br;q=0" leaves
// gzip at 0.5. An empty result means the uncompressed file.
TEST(StaticServerNegotiation, BrotliThenGzipThenTheFileItselfAsTheBrowserAllows) {
  struct Case {
    const char* accept;
    bool br, gz;
    const char* chosen;
  } cases[] = {
      {"gzip, deflate, br", true, true, "br"},  // what chromium sends
      {"gzip, deflate, br", false, true, "gzip"},
      {"gzip, deflate, br", true, false, "br"},
      {"gzip, deflate, br", false, false, ""},
      {"gzip", true, true, "gzip"},
      {"x-gzip", true, true, "gzip"},
      {"BR", true, true, "br"},
      {"", true, true, ""},  // no header: only the file itself is understood
      {"identity", true, true, ""},
      {"br;q=0, gzip", true, true, "gzip"},
      {"br;q=0.5, gzip;q=1", true, true, "gzip"},
      {"gzip;q=0.4, identity;q=0.9", false, true, ""},
      {"*", true, true, "br"},
      {"*;q=0.5, br;q=0", true, true, "gzip"},
      {"gzip;q=0, br;q=0", true, true, ""},
      {" br ; q=1.0 ,gzip", true, true, "br"},
      {"deflate", true, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseEncoding(c.accept, c.br, c.gz), c.chosen) << "'" << c.accept << "' br " << c.br << " gz " << c.gz;
}

TEST(StaticServerCaching, ThePageRevalidatesAndHashedNamesAreKeptForAYear) {
  // 365 days of 86400 seconds make 31536000. Such an answer is not asked for again within the
  // year, so it fits only names that change together with their content.
  const std::string immutable = "public, max-age=31536000, immutable";
  struct Case {
    const char* name;
    std::string control;
  } cases[] = {
      {"index.html", "no-cache"},
      {"sw.js", "no-cache"},
      {"version.txt", "no-cache"},
      {"manifest.webmanifest", "no-cache"},
      {"crease.wasm", "no-cache"},           // no hash in the name: it may change under it
      {"crease.1f2e3d4c.wasm", immutable},
      {"packs/level-12.0123abcd89ef.pack", immutable},
      {"crease.1f2e3d4.wasm", "no-cache"},   // seven digits: too short to be a hash
      {"crease.1F2E3D4C.wasm", "no-cache"},  // the build writes lower case only
      {"1f2e3d4c5b.wasm", "no-cache"},       // the stem itself is not a hash part
      {"deadbeef00", "no-cache"},
  };
  for (const Case& c : cases) EXPECT_EQ(CacheControlFor(c.name), c.control) << c.name;
}

// A way out of the site gets 403, whether spelled plainly, escaped or taken through a link, and
// something absent inside it gets 404. "//etc/passwd" is there because joining a std::filesystem
// path with an absolute one drops the left side, which would lead to the system's own file.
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
      {"GET", "/levels", 200},  // its own index.html
      {"GET", "/levels/", 200},
      {"GET", "/empty/", 404},  // a folder is never listed
      {"GET", "/missing.js", 404},
      {"GET", "/../secret.txt", 403},
      {"GET", "/levels/../../secret.txt", 403},
      {"GET", "/%2e%2e/secret.txt", 403},
      {"GET", "/%2E%2E%2Fsecret.txt", 403},
      {"GET", "/leak.txt", 403},  // a link that points outside the site
      {"GET", "/%00", 400},
      {"GET", "//etc/passwd", 404},  // an absolute path stays inside the site
      {"HEAD", "/crease.js", 200},
      {"POST", "/index.html", 405},
      {"DELETE", "/index.html", 405},
  };
  for (const Case& c : cases) {
    StaticRequest r;
    r.Method = c.method;
    r.Target = c.target;
    StaticResponse answer = AnswerRequest(site, r);
    EXPECT_EQ(answer.Status, c.status) << c.method << " " << c.target;
    // Body names the file to send, so a refusal must leave it unset, or a file could go out under
    // an error status.
    if (c.status != 200) {
      EXPECT_FALSE(answer.Body) << c.target;
    }
  }
  // HTTP requires a 405 to list the methods that do work, so the header is checked as well as the
  // status.
  StaticRequest post;
  post.Method = "POST";
  EXPECT_EQ(AnswerRequest(site, post).Header("Allow"), "GET, HEAD");
}

TEST_F(StaticSite, SendsTheStoredCopyTheBrowserAcceptsUnderTheFilesOwnType) {
  StaticResponse br = Get("/crease.wasm", "gzip, deflate, br");
  // The lines below dereference Body, so the test has to end here if the file was not found.
  ASSERT_EQ(br.Status, 200);
  // Both sides are resolved paths. Where the temporary folder is itself reached through a link,
  // comparing with the unresolved path would fail.
  EXPECT_EQ(*br.Body, fs::canonical(site / "crease.wasm.br"));
  EXPECT_EQ(br.BodySize, std::string("brotli copy").size());
  EXPECT_EQ(br.Header("Content-Encoding"), "br");
  // The type is that of the file asked for, not of the ".br" beside it; the coding is told apart
  // in Content-Encoding.
  EXPECT_EQ(br.Header("Content-Type"), "application/wasm");
  EXPECT_EQ(br.Header("Vary"), "Accept-Encoding");

  StaticResponse gz = Get("/crease.wasm", "gzip");
  EXPECT_EQ(*gz.Body, fs::canonical(site / "crease.wasm.gz"));
  EXPECT_EQ(gz.Header("Content-Encoding"), "gzip");

  // Only a gzip copy of the script: a brotli browser gets that one.
  EXPECT_EQ(Get("/crease.js", "br, gzip").Header("Content-Encoding"), "gzip");

  StaticResponse plain = Get("/crease.wasm");
  EXPECT_EQ(*plain.Body, fs::canonical(site / "crease.wasm"));
  EXPECT_EQ(plain.Header("Content-Encoding"), "");
  // The uncoded answer needs Vary too: a shared cache that stored it without the header could hand
  // it to clients that accept a smaller copy, or mix the forms up.
  EXPECT_EQ(plain.Header("Vary"), "Accept-Encoding");

  // Each form has a tag of its own, so a cache never answers one coding with another.
  EXPECT_NE(br.Header("ETag"), gz.Header("ETag"));
  EXPECT_NE(br.Header("ETag"), plain.Header("ETag"));

  // A copy that is a link out of the site is ignored: the file itself goes.
  StaticResponse inside = Get("/inside.txt", "br");
  EXPECT_EQ(*inside.Body, fs::canonical(site / "inside.txt"));
  EXPECT_EQ(inside.Header("Content-Encoding"), "");
}

TEST_F(StaticSite, CacheHeadersFollowTheName) {
  // The folder request ends at index.html, whose name has no hash, so it takes the rule of that
  // file.
  EXPECT_EQ(Get("/").Header("Cache-Control"), "no-cache");
  EXPECT_EQ(Get("/packs/level-1.0123abcd89.pack").Header("Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(Get("/crease.wasm").Header("X-Content-Type-Options"), "nosniff");
}

// Walks one tag through its life: taken from a first answer, matched alone, in a list and in its
// weak form, then tried against another coding and against changed content.
TEST_F(StaticSite, AFileTheBrowserHasIsRevalidatedWithoutItsBody) {
  std::string tag = Get("/crease.wasm", "br").Header("ETag");
  ASSERT_FALSE(tag.empty());

  StaticResponse again = Get("/crease.wasm", "br", tag);
  EXPECT_EQ(again.Status, 304);
  EXPECT_FALSE(again.Body);
  EXPECT_EQ(again.Header("ETag"), tag);
  // If-None-Match may hold several tags, and a match on one of them is enough. It also compares
  // weakly, so the "W/" prefix of the next line makes no difference.
  EXPECT_EQ(Get("/crease.wasm", "br", "\"other\", " + tag).Status, 304);
  EXPECT_EQ(Get("/crease.wasm", "br", "W/" + tag).Status, 304);
  // The brotli tag does not stand for the gzip copy.
  EXPECT_EQ(Get("/crease.wasm", "gzip", tag).Status, 200);

  // A changed copy has a new tag: the old one gets the whole new copy.
  Write(site / "crease.wasm.br", "a longer brotli copy than before");
  // The new text is 32 bytes long against 11 before, so the copies differ in size even if both
  // writes fall on the same file timestamp.
  StaticResponse changed = Get("/crease.wasm", "br", tag);
  EXPECT_EQ(changed.Status, 200);
  EXPECT_TRUE(changed.Body);
  EXPECT_EQ(Get("/crease.wasm", "br", "\"other\"").Status, 200);
}

// --- over a real socket -----------------------------------------------------------------

int Connect(std::uint16_t port, const char* address = "127.0.0.1") {
  // The caller owns the descriptor returned and must close it; a refused connection gives -1, with
  // nothing left to close.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, address, &to.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until the peer closes, or nothing comes for `quiet`; what came so far.
std::string ReadAll(int fd, std::chrono::milliseconds quiet = 3000ms) {
  std::string answer;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The quiet time starts anew with each chunk, so it limits a pause and not the whole read. A
    // timeout (0) and an error (-1) both end the loop and keep what has arrived.
    if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero is an orderly close by the peer and a negative value an error such as a reset; callers
    // see both only as the end of the answer.
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return answer;
}

// Sends one raw request with "Connection: close" semantics and reads the whole answer.
std::string Exchange(std::uint16_t port, const std::string& request) {
  // No header is added here: a request that does not itself ask for the close makes ReadAll wait
  // out its quiet time if the server keeps the connection. MSG_NOSIGNAL on the send keeps an early
  // close by the server from killing the test with SIGPIPE.
  int fd = Connect(port);
  // A refused connection looks the same as one closed without a word, which the check after Stop
  // makes use of.
  if (fd < 0) return "";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer = ReadAll(fd);
  ::close(fd);
  return answer;
}

// Without a line end, find gives npos and the whole text is returned, so an empty answer stays
// empty and simply matches no status.
std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// Skips the four bytes of the blank line that ends the head. An answer without that line also
// gives "", so an empty result alone does not prove that a head came.
std::string BodyOf(const std::string& answer) {
  std::size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? "" : answer.substr(at + 4);
}

TEST_F(StaticSite, ServesOverLoopbackWithTheRightStatusForEveryKindOfRequest) {
  // A big file crosses several send chunks intact.
  std::string big(300 * 1024, '\0');
  // The pattern repeats after 251 bytes, a prime, so it never lines up with chunks of a power of
  // two: byte 0 is 0 but byte 65536 is 175. A chunk lost, doubled or swapped therefore shows in
  // the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  Write(site / "crease.data", big);

  // Port 0 lets the system choose a free port, so parallel runs do not collide; the real number is
  // known only after Start.
  StaticServer server(site, 0);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  ASSERT_NE(server.Port(), 0);
  EXPECT_EQ(server.Address(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/");

  const std::string close = "Connection: close\r\n";
  // Length is tested in several places: a header of 9000 or 20000 bytes and a target of 20000 must
  // all give 431, while a target of 9000 gives 414. The HEAD row expects the length a GET would
  // send, though no body follows.
  struct Case {
    std::string request;
    const char* status;
    const char* inAnswer;  // text the answer must hold
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: x\r\n" + close + "\r\n", "HTTP/1.1 200 OK", "\r\n\r\n<!doctype html>page"},
      {"GET /crease.wasm HTTP/1.1\r\nAccept-Encoding: gzip, deflate, br\r\n" + close + "\r\n", "HTTP/1.1 200 OK",
       "Content-Encoding: br"},
      {"GET /crease.wasm HTTP/1.1\r\nAccept-Encoding: gzip\r\n" + close + "\r\n", "HTTP/1.1 200 OK", "gzip copy"},
      {"GET /crease.wasm HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 200 OK", "Content-Type: application/wasm"},
      {"HEAD /crease.wasm HTTP/1.1\r\nAccept-Encoding: br\r\n" + close + "\r\n", "HTTP/1.1 200 OK", "Content-Length: 11"},
      {"GET /../secret.txt HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 403 Forbidden", "403 Forbidden"},
      {"GET /%2e%2e/secret.txt HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 403 Forbidden", ""},
      {"GET /levels/%2e%2e/%2e%2e/secret.txt HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 403 Forbidden", ""},
      {"GET /leak.txt HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 403 Forbidden", ""},
      {"GET http://127.0.0.1/../secret.txt HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 400 Bad Request", ""},
      {"GET /missing HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 404 Not Found", ""},
      {"POST /index.html HTTP/1.1\r\nContent-Length: 4\r\n" + close + "\r\nabcd", "HTTP/1.1 405 Method Not Allowed",
       "Allow: GET, HEAD"},
      {"PUT /index.html HTTP/1.1\r\nContent-Length: 0\r\n" + close + "\r\n", "HTTP/1.1 405 Method Not Allowed", ""},
      {"garbage\r\n\r\n", "HTTP/1.1 400 Bad Request", ""},
      {"GET / HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n", "HTTP/1.1 431 Request Header Fields Too Large",
       "431 Request Header Fields Too Large"},
      {"GET / HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n\r\n", "HTTP/1.1 431 Request Header Fields Too Large", ""},
      {"GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 431 Request Header Fields Too Large", ""},
      {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 414 URI Too Long", ""},
      // Lone LF line ends are read as CRLF: answered at once, not after a timeout.
      {"GET /crease.js HTTP/1.1\nHost: x\nConnection: close\n\n", "HTTP/1.1 200 OK", "var Module;"},
  };
  // Each case uses a connection of its own, so a refused or malformed request cannot disturb the
  // one after it.
  for (const Case& c : cases) {
    std::string answer = Exchange(server.Port(), c.request);
    EXPECT_EQ(StatusLine(answer), c.status) << c.request.substr(0, 80) << "\n" << answer.substr(0, 400);
    // An empty text is found at position 0 of any string, so the rows with "" check the status
    // alone.
    EXPECT_NE(answer.find(c.inAnswer), std::string::npos) << c.request.substr(0, 80) << "\n" << answer.substr(0, 400);
  }

  // HEAD must end at the blank line: on a kept connection, further bytes would be taken for the
  // start of the next answer.
  std::string head = Exchange(server.Port(), "HEAD /crease.wasm HTTP/1.1\r\n" + close + "\r\n");
  EXPECT_EQ(BodyOf(head), "") << head;
  EXPECT_EQ(BodyOf(Exchange(server.Port(), "GET /crease.data HTTP/1.1\r\n" + close + "\r\n")), big);

  std::string page = Exchange(server.Port(), "GET / HTTP/1.1\r\n" + close + "\r\n");
  std::size_t tagAt = page.find("ETag: ");
  ASSERT_NE(tagAt, std::string::npos);
  // The 6 is the length of "ETag: ". With the header at 100 and its line end at 109, 109 - 100 - 6
  // leaves the 3 characters from 106 on; the quotes belong to the tag and are sent back with it.
  std::string tag = page.substr(tagAt + 6, page.find("\r\n", tagAt) - tagAt - 6);
  EXPECT_EQ(StatusLine(Exchange(server.Port(), "GET / HTTP/1.1\r\nIf-None-Match: " + tag + "\r\n" + close + "\r\n")),
            "HTTP/1.1 304 Not Modified");

  // Taken before Stop, so the last check does not depend on what Port gives for a stopped server.
  std::uint16_t port = server.Port();
  server.Stop();
  EXPECT_EQ(Exchange(port, "GET / HTTP/1.1\r\n\r\n"), "");
}

TEST_F(StaticSite, AKeptAliveConnectionAnswersOneRequestAfterAnother) {
  StaticServer server(site, 0);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  int fd = Connect(server.Port());
  ASSERT_GE(fd, 0);
  // Both requests go out in one send, so the server may receive them in one read and must keep the
  // bytes after the first head for the second answer.
  std::string two = "GET /crease.js HTTP/1.1\r\nHost: x\r\n\r\nGET /index.html HTTP/1.1\r\nHost: x\r\n\r\n";
  ::send(fd, two.data(), two.size(), MSG_NOSIGNAL);
  // Neither request asks for a close, so the read normally ends through the quiet time; the
  // shorter wait keeps the test quick.
  std::string answer = ReadAll(fd, 1500ms);
  ::close(fd);
  EXPECT_NE(answer.find("var Module;"), std::string::npos) << answer;
  EXPECT_NE(answer.find("<!doctype html>page"), std::string::npos) << answer;
}

TEST_F(StaticSite, ListensOnLoopbackOnlyUnlessAnotherAddressIsAsked) {
  StaticServer local(site, 0);
  std::string error;
  ASSERT_TRUE(local.Start(error)) << error;
  int same = Connect(local.Port(), "127.0.0.1");
  EXPECT_GE(same, 0);
  ::close(same);
  // Another address of this machine (still loopback, so the test sends nothing outside).
  int other = Connect(local.Port(), "127.0.0.2");
  EXPECT_LT(other, 0) << "the default server answers on more than 127.0.0.1";
  if (other >= 0) ::close(other);

  StaticServerOptions everywhere;
  everywhere.Host = "0.0.0.0";
  everywhere.Port = 0;
  StaticServer wide(site, everywhere);
  ASSERT_TRUE(wide.Start(error)) << error;
  int reached = Connect(wide.Port(), "127.0.0.2");
  EXPECT_GE(reached, 0);
  if (reached >= 0) ::close(reached);
}

TEST_F(StaticSite, AFullServerAnswers503AtOnceAndServesAgainOnceConnectionsClose) {
  StaticServerOptions options;
  options.Port = 0;
  // Fewer workers than connections: the four silent clients below reach the connection limit, not
  // just the number of threads, and the fifth client has to be told so at once rather than wait
  // for a worker.
  options.Workers = 2;
  options.MaxConnections = 4;
  StaticServer server(site, options);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  std::vector<int> idle;
  for (int i = 0; i < 4; ++i) idle.push_back(Connect(server.Port()));
  std::this_thread::sleep_for(200ms);  // let the server take them all
  std::string busy = Exchange(server.Port(), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusLine(busy), "HTTP/1.1 503 Service Unavailable") << busy;
  EXPECT_NE(busy.find("Retry-After: 1"), std::string::npos) << busy;
  EXPECT_GE(server.Refused(), 1u);
  for (int fd : idle) ::close(fd);
  std::string answer;
  // The server notices the closed clients in its own time, so the request is repeated, with 50
  // pauses of 100 ms at most. The first pass runs because the answer is still empty.
  for (int attempt = 0; attempt < 50 && StatusLine(answer) != "HTTP/1.1 200 OK"; ++attempt) {
    std::this_thread::sleep_for(100ms);
    answer = Exchange(server.Port(), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  }
  EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK") << answer;
}

TEST_F(StaticSite, StopCutsOffSlowAndIdleClientsAndReturnsPromptly) {
  StaticServerOptions options;
  options.Port = 0;
  // Two workers face seven open connections, six silent and one slow, so Stop has to deal with
  // clients that are waiting as well as those in hand.
  options.Workers = 2;
  StaticServer server(site, options);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  std::vector<int> idle;
  for (int i = 0; i < 6; ++i) idle.push_back(Connect(server.Port()));
  // A client that sends its head one byte at a time, never finishing within the test.
  int slow = Connect(server.Port());
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    // 24 bytes and 1000 more at 50 ms apiece take about 51 seconds, and the blank line that would
    // end the head never comes.
    std::string head = "GET / HTTP/1.1\r\nX-Slow: " + std::string(1000, 'a');
    for (char c : head) {
      // Once the server has cut the connection, send fails and the thread ends by itself; the flag
      // covers the case where it does not.
      if (done || ::send(slow, &c, 1, MSG_NOSIGNAL) <= 0) break;
      std::this_thread::sleep_for(50ms);
    }
  });
  std::this_thread::sleep_for(300ms);
  auto before = std::chrono::steady_clock::now();
  server.Stop();
  auto took = std::chrono::steady_clock::now() - before;
  done = true;
  // The thread uses the slow socket, so it must be joined before that is closed. An ASSERT between
  // its start and this line would leave the test with a joinable thread, whose destructor ends the
  // whole program.
  trickle.join();
  // A bound for a hang, not a speed figure: the stop itself takes a few hundredths.
  EXPECT_LT(took, 3s);
  EXPECT_EQ(ReadAll(slow, 1000ms), "") << "the slow client was answered instead of cut off";
  ::close(slow);
  for (int fd : idle) ::close(fd);
}

TEST_F(StaticSite, StartFailsClearlyOnAMissingFolderABusyPortOrABadAddress) {
  std::string error;
  StaticServer missing(base / "nope", 0);
  EXPECT_FALSE(missing.Start(error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;

  // This server stays alive to the end of the test, so its port is truly taken when the second one
  // tries it.
  StaticServer first(site, 0);
  ASSERT_TRUE(first.Start(error)) << error;
  StaticServer second(site, first.Port());
  // Start reports through the same string, so the old text is cleared, or a failure without a
  // message could pass on an earlier one.
  error.clear();
  EXPECT_FALSE(second.Start(error));
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port())), std::string::npos) << error;

  StaticServerOptions nowhere;
  nowhere.Host = "not an address";
  nowhere.Port = 0;
  StaticServer bad(site, nowhere);
  error.clear();
  EXPECT_FALSE(bad.Start(error));
  EXPECT_NE(error.find("cannot listen on not an address"), std::string::npos) << error;
}

// --- `crease serve` as a process --------------------------------------------------------

// `crease serve` started with a low descriptor limit; its port read from what it prints.
struct ServeProcess {
  // Above zero only while there is a child to end; WaitExit sets it back to -1 once the child is
  // reaped.
  pid_t pid = -1;
  int port = 0;
  // The read end of the child's output. It stays open until the destructor, since a child that
  // printed to a pipe without a reader would be hit by SIGPIPE.
  int out = -1;

  bool Start(const fs::path& site, rlim_t descriptors) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    pid = ::fork();
    if (pid == 0) {
      // Soft and hard limit are both lowered, so the program cannot raise its own again, and the
      // limit survives exec. The 1000 connections passed below lie far above 48 descriptors, so in
      // that test descriptors run out first. The _exit after exec is reached only if exec fails,
      // and skips the cleanup of the copied test process.
      rlimit limit{descriptors, descriptors};
      ::setrlimit(RLIMIT_NOFILE, &limit);
      ::dup2(pipeFds[1], 1);
      ::close(pipeFds[0]);
      ::execl(CREASE_PROGRAM, CREASE_PROGRAM, "serve", "--site", site.c_str(), "--port", "0", "--max-connections", "1000",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    // With the parent's write end closed, a child that dies early ends the pipe: read then gives 0
    // and the loop stops without waiting out its 10 seconds.
    out = pipeFds[0];
    // Read the first line only: the program keeps its standard output open.
    std::string line;
    char c;
    for (;;) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0 || ::read(out, &c, 1) != 1 || c == '\n') break;
      line.push_back(c);
    }
    std::size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) return false;
    port = std::atoi(line.c_str() + at + 10);
    return port > 0;
  }

  // CPU seconds the process has used so far.
  double CpuSeconds() const {
    // To be called before WaitExit has reaped the process, since that resets the pid which names
    // the file.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the program name in brackets and may itself hold spaces or brackets, so
    // counting starts after the last ")". Two characters on, the text begins with field 3.
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Fields 14 and 15 are the user and system time in clock ticks: at 100 ticks a second, 30 and
    // 20 make 0.5 seconds.
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

  // Waits for the process to end; its exit status, or -1 when it is still running.
  int WaitExit(std::chrono::milliseconds within) {
    auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      // WNOHANG makes waitpid return 0 while the child still runs, so the loop can keep to its
      // time limit.
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        // After this the system may give the number to another process, which the destructor must
        // not kill.
        pid = -1;
        // A death by signal is reported as a shell does it: an unhandled SIGTERM gives 128 + 15 =
        // 143, so the 0 the tests expect proves a normal exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  ~ServeProcess() {
    // The check matters: kill with -1 would signal all processes the user may reach. Waiting after
    // the kill leaves no zombie behind.
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
};

TEST_F(StaticSite, ServeOutOfDescriptorsRefusesWithoutSpinningAndStopsOnTerm) {
  ServeProcess serve;
  ASSERT_TRUE(serve.Start(site, 48)) << "crease serve did not start";
  // Far more idle connections than the process has descriptors for.
  std::vector<int> idle;
  for (int i = 0; i < 120; ++i) {
    // A connection can succeed before the program accepts it, because the kernel completes it in
    // the listen queue. The number opened may thus exceed what the server holds.
    int fd = Connect(static_cast<std::uint16_t>(serve.port));
    if (fd >= 0) idle.push_back(fd);
  }
  std::this_thread::sleep_for(300ms);
  std::string busy = Exchange(static_cast<std::uint16_t>(serve.port), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusLine(busy), "HTTP/1.1 503 Service Unavailable") << busy;
  // Idle while full: a busy loop would use about a whole second of CPU here.
  double cpu = serve.CpuSeconds();
  // The idle clients are still connected during this second, so the CPU time measured is that of a
  // full server with nothing to do.
  std::this_thread::sleep_for(1000ms);
  EXPECT_LT(serve.CpuSeconds() - cpu, 0.5) << "the server spins while it is full";
  for (int fd : idle) ::close(fd);
  std::string answer;
  for (int attempt = 0; attempt < 50 && StatusLine(answer) != "HTTP/1.1 200 OK"; ++attempt) {
    std::this_thread::sleep_for(100ms);
    answer = Exchange(static_cast<std::uint16_t>(serve.port), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
  }
  EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK") << answer;

  // SIGTERM with a client trickling its head in: the program ends, cleanly, at once.
  int slow = Connect(static_cast<std::uint16_t>(serve.port));
  ::send(slow, "GET / HT", 8, MSG_NOSIGNAL);
  // Gives the server time to take in the unfinished head, so the signal arrives while a request is
  // half read.
  std::this_thread::sleep_for(100ms);
  ::kill(serve.pid, SIGTERM);
  EXPECT_EQ(serve.WaitExit(3000ms), 0) << "crease serve did not stop on SIGTERM";
  ::close(slow);
}

TEST_F(StaticSite, ServeStopsOnInterrupt) {
  ServeProcess serve;
  ASSERT_TRUE(serve.Start(site, 1024)) << "crease serve did not start";
  // A full answer first shows that the server is running before it is interrupted. An unhandled
  // SIGINT would then end it with 130 instead of 0.
  EXPECT_EQ(StatusLine(Exchange(static_cast<std::uint16_t>(serve.port), "GET / HTTP/1.1\r\nConnection: close\r\n\r\n")),
            "HTTP/1.1 200 OK");
  ::kill(serve.pid, SIGINT);
  EXPECT_EQ(serve.WaitExit(3000ms), 0);
}

}  // namespace
}  // namespace crease
