/*
 * Checks the services that connect the game to the outside: opening addresses and apps, HTTP,
 * remote configuration, analytics, pictures and ads. Network traffic is replaced by a
 * SimulatedHttpClient, which gives prepared responses and keeps a list of requests, so a test can
 * prove both what was sent and that nothing was sent. Callbacks are awaited by ticking a World,
 * and time-dependent rules use a ManualClock or simulated seconds instead of real waiting. Some
 * tests do use real files, in the temporary directory or the working directory, and remove them
 * when they finish.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/ports/ad_network.h"
#include "platform/ports/analytics_service.h"
#include "platform/ports/clock.h"
#include "platform/ports/http_client.h"
#include "platform/ports/http_remote_config_service.h"
#include "platform/ports/image_fetcher.h"
#include "platform/ports/os.h"
#include "platform/render/png_writer.h"
#include "platform/resources/texture.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/input/input.h"
#include "support/contrast.h"
#include "platform/store/preference_store.h"

namespace crease {
namespace {
// ctest runs every test in a process of its own, several at once: each gets its own files.
std::filesystem::path TempPath(const std::string& stem) {
  // The process id separates parallel processes but not tests within one, so every user of this
  // helper passes a stem of its own.
  return std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()));
}
}  // namespace
}  // namespace crease


namespace crease {
namespace {

TEST(OsPort, OnlyWebAndStoreAddressesMayBeOpened) {
  // The accepted rows show that the scheme is matched without regard to letter case and that store
  // links count as well. The refused ones cover other schemes, a scheme with nothing after it, a
  // space or line break inside the address, and text that a command line would read as an option.
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.com/privacy", true},
      {"HTTP://example.com", true},
      {"market://details?id=com.example.game", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan#Intent;end", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--new-window", false},
      {"https:", false},
      {"--help", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(OsPort, PackageNamesAreDottedIdentifiers) {
  // A name needs at least two parts joined by dots. Empty parts, a part starting with a digit, and
  // characters other than letters, digits and underscore are refused; "com.Example_2.x9" shows
  // that capitals, underscores and later digits are fine.
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"com.example.game", true}, {"com.Example_2.x9", true}, {"game", false},  {"com..game", false},
      {"com.9lives", false},      {".com.game", false},       {"com.game.", false}, {"com.game;rm", false},
      {"com.game id", false},     {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidPackageName(c.name), c.ok) << c.name;
  // These 302 characters keep to the dotted form, so it is the length that gets them refused.
  EXPECT_FALSE(IsValidPackageName("a." + std::string(300, 'b')));
}

TEST(OsPort, SimulatedSystemLaunchesOnlyInstalledApps) {
  SimulatedOs os;
  os.Installed = {"com.example.a"};
  EXPECT_TRUE(os.LaunchApp("com.example.a"));
  EXPECT_FALSE(os.LaunchApp("com.example.b"));
  EXPECT_FALSE(os.OpenUrl("file:///tmp/x"));
  EXPECT_TRUE(os.OpenUrl(StoreLink("com.example.b")));
  // The refused file address left no entry; the list holds just the store link that was accepted.
  EXPECT_EQ(os.OpenedUrls, std::vector<std::string>{"market://details?id=com.example.b"});
}

TEST(ImageFetcherPort, CacheNamesAreHashesNeverTheAddress) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A long input, spanning many hash blocks, still gives 64 hexadecimal digits.
  EXPECT_EQ(Sha256Hex(std::string(1000, 'a')).size(), 64u);
  for (const char* url : {"https://cdn.example.com/icons/a.png", "https://x/../../../etc/passwd", "https://x/a?b=c/d"}) {
    const std::string name = ImageCacheFileName(url);
    // The 64 digits of the hash plus a four-character ending. The length stays the same whatever
    // the address holds, and the checks below make sure none of its slashes or dots-dots reach the
    // file name.
    EXPECT_EQ(name.size(), 68u);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find(".."), std::string::npos);
  }
  EXPECT_NE(ImageCacheFileName("https://a/1.png"), ImageCacheFileName("https://a/2.png"));
}

TEST(ImageFetcherPort, RefusesBytesThatAreNotAPicture) {
  EXPECT_EQ(DecodePicture("", "x"), nullptr);
  // An error page delivered in place of a picture gives null, which callers have to handle as an
  // ordinary result.
  EXPECT_EQ(DecodePicture("<html>not found</html>", "x"), nullptr);
}

TEST(HttpClientPort, OnlyHttpAddressesWithAHostAreFetched) {
  EXPECT_TRUE(IsFetchableUrl("https://config.example.com/crease.json"));
  EXPECT_TRUE(IsFetchableUrl("http://127.0.0.1:8080/x"));
  for (const char* url : {"", "ftp://example.com/x", "file:///etc/passwd", "https:///path", "https://a b", "market://details?id=a.b"})
    EXPECT_FALSE(IsFetchableUrl(url)) << url;
}

class HttpRemoteConfigTest : public ::testing::Test {
 protected:
  static constexpr const char* kUrl = "https://config.example.com/crease.json";
  void SetUp() override {
    // This clock stands still until a test sets it, which makes the hourly limit exact to the
    // second.
    clock = std::make_shared<ManualClock>(*DateTime::Parse("2026-12-17T09:30:00+07:00").value);
    world.SetService<Clock>(clock);
    http = std::make_shared<SimulatedHttpClient>(world);
  }
  // Ticks up to five times until the callback reports an end. If none comes, the check here fails
  // and Canceled is returned, a value no caller in these tests expects, so the caller's own check
  // fails as well.
  FetchTaskEnd Fetch(HttpRemoteConfigService& service) {
    std::optional<FetchTaskEnd> end;
    service.FetchAsync(0, [&](FetchTaskEnd e) { end = e; });
    for (int i = 0; i < 5 && !end; ++i) world.Tick(0.1f);
    EXPECT_TRUE(end);
    return end.value_or(FetchTaskEnd::Canceled);
  }
  // Declared before the client, which is built on it, so the world is destroyed after the fixture
  // has let go of the client.
  World world;
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<SimulatedHttpClient> http;
  // Holds the fetch history. Services given this store share one hourly limit, as successive
  // launches of the game would; those built without it start with no history.
  MemoryPreferenceStore store;
};

TEST_F(HttpRemoteConfigTest, FetchedDocumentBecomesActiveOnActivate) {
  http->SetResponse(kUrl, {200, R"({"inter_frequency":"9","enable_gdpr":"false"})", ""});
  HttpRemoteConfigService service(world, http, kUrl, &store);
  // The default is a number and the fetched value a string. The getters convert either way: 5
  // reads as "5" below, and "9" reads as 9 after activation.
  service.SetDefaultsAsync({{"inter_frequency", int64_t{5}}}, nullptr);
  EXPECT_EQ(Fetch(service), FetchTaskEnd::Completed);
  EXPECT_EQ(service.Info().LastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(service.GetValue("inter_frequency").StringValue(), "5") << "not active before activation";
  bool changed = false;
  service.ActivateAsync([&](bool c) { changed = c; });
  world.Tick(0.1f);
  EXPECT_TRUE(changed);
  EXPECT_EQ(service.GetValue("inter_frequency").LongValue(), 9);
  // One request in all: activation switches to the values already fetched and sends nothing
  // itself.
  ASSERT_EQ(http->Requests().size(), 1u);
  EXPECT_EQ(http->Requests()[0].Method, "GET");
}

TEST_F(HttpRemoteConfigTest, BadDocumentsFailTheFetchAndKeepTheValues) {
  // Three ways to be unusable: no JSON at all, JSON that is not an object, and an object in which
  // one value is not a string. In the last, the good entry "a" does not save the document.
  for (const char* body : {"not json", "[1,2]", R"({"a":"1","b":2})"}) {
    http->SetResponse(kUrl, {200, body, ""});
    HttpRemoteConfigService service(world, http, kUrl);
    ScopedLogCapture log;
    EXPECT_EQ(Fetch(service), FetchTaskEnd::Faulted) << body;
    EXPECT_EQ(service.Info().LastFetchFailureReason, FetchFailureReason::Error);
    size_t lines = 0;
    // Searching backwards from position 0 can match only at the start, so this counts the lines
    // that begin with the prefix. A bad document must be reported once, neither silently nor
    // repeatedly.
    for (const auto& line : log.Texts()) lines += line.rfind("Remote configuration: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 1u) << body;
  }
  // The body is a valid empty document, so the status alone has to fail this fetch.
  http->SetResponse(kUrl, {500, "{}", ""});
  HttpRemoteConfigService failing(world, http, kUrl);
  EXPECT_EQ(Fetch(failing), FetchTaskEnd::Faulted);
}

TEST_F(HttpRemoteConfigTest, NoAddressFailsWithoutAnyTraffic) {
  for (const char* url : {"", "file:///etc/crease.json"}) {
    // The failure still arrives through the callback, with the reason Error, and the empty request
    // list at the end shows that the client was not asked.
    HttpRemoteConfigService service(world, http, url);
    EXPECT_EQ(Fetch(service), FetchTaskEnd::Faulted);
    EXPECT_EQ(service.Info().LastFetchFailureReason, FetchFailureReason::Error);
  }
  EXPECT_TRUE(http->Requests().empty());
}

TEST_F(HttpRemoteConfigTest, SixthFetchInAnHourIsThrottledAcrossLaunches) {
  http->SetResponse(kUrl, {200, "{}", ""});
  const DateTime start = clock->Now();
  for (int i = 0; i < HttpRemoteConfigService::MaxFetchesPerHour; ++i) {
    // Each launch makes a service of its own over the same store.
    HttpRemoteConfigService launch(world, http, kUrl, &store);
    // The five fetches happen at 0, 60, 120, 180 and 240 seconds. The clock is set before each
    // one, because the time of the fetch is what the limit is measured by.
    clock->Set(start.AddSeconds(60.0 * i));
    EXPECT_EQ(Fetch(launch), FetchTaskEnd::Completed) << "fetch " << i;
  }
  HttpRemoteConfigService sixth(world, http, kUrl, &store);
  // At 600 seconds all five earlier fetches lie within the past hour, so the sixth has no room.
  clock->Set(start.AddSeconds(600));
  EXPECT_EQ(Fetch(sixth), FetchTaskEnd::Faulted);
  EXPECT_EQ(sixth.Info().LastFetchFailureReason, FetchFailureReason::Throttled);
  // The limit lifts when the oldest fetch, made at 0 seconds, is an hour old; it is not an hour
  // counted from the refused attempt.
  EXPECT_EQ(sixth.Info().ThrottledEndTime, start.AddSeconds(3600));
  // Still five: the throttled attempt was turned down before any request was made.
  EXPECT_EQ(http->Requests().size(), 5u);

  // One second past the hour just the fetch at 0 seconds has dropped out. Four remain, which
  // leaves room for one more.
  clock->Set(start.AddSeconds(3601));
  HttpRemoteConfigService later(world, http, kUrl, &store);
  EXPECT_EQ(Fetch(later), FetchTaskEnd::Completed) << "the oldest fetch has left the hour";
}

TEST_F(HttpRemoteConfigTest, DamagedFetchListIsForgottenNotFatal) {
  // Text that does not parse counts as having no history, so the fetch goes ahead instead of
  // failing or staying blocked for good.
  store.Set(HttpRemoteConfigService::FetchTimesKey, "{oops");
  http->SetResponse(kUrl, {200, "{}", ""});
  HttpRemoteConfigService service(world, http, kUrl, &store);
  EXPECT_EQ(Fetch(service), FetchTaskEnd::Completed);
}

TEST(AnalyticsPort, FileBackendWritesOneJsonLinePerEventInOrder) {
  const std::string path = TempPath("crease_analytics_port_test.jsonl").string();
  // A file left by an earlier process with the same id would add its lines to the comparison
  // below.
  std::filesystem::remove(path);
  {
    FileAnalyticsService file(path);
    // The deleter does nothing because the file service lives on the stack. The recorder is
    // declared after it and therefore destroyed first, so the pointer it holds stays valid
    // throughout.
    RecordingAnalyticsService recorder(std::shared_ptr<AnalyticsService>(&file, [](AnalyticsService*) {}));
    recorder.LogEvent("loading_start");
    recorder.LogEvent("level_start", {{"level_name", std::string("3")}, {"day", int64_t{1}}, {"session", int64_t{2}}});
    recorder.LogEvent("rate_show", "rate_position", int32_t{7});
    EXPECT_EQ(recorder.Take().size(), 3u);
    EXPECT_TRUE(recorder.Take().empty()) << "each event is handed over once";
  }
  // Opened after the inner block has ended, so the service that wrote the file is already
  // destroyed and its output complete.
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Parameters keep the order in which they were passed, "level_name" before "day", and are not
  // sorted. Strings are quoted even when they look like numbers, while integers are written bare.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"name":"loading_start","params":{}})",
                       R"({"name":"level_start","params":{"level_name":"3","day":1,"session":2}})",
                       R"({"name":"rate_show","params":{"rate_position":7}})",
                   }));
  std::filesystem::remove(path);
}

TEST(AnalyticsPort, LinesCarryTheSimulatedTimeAndThePlayerAfterTheParameters) {
  const std::string path = TempPath("crease_analytics_player_test.jsonl").string();
  std::filesystem::remove(path);
  {
    World world;
    auto clock = std::make_shared<ManualClock>(*DateTime::Parse("2026-03-01T08:00:00+02:00").value);
    // The clock now reads its starting time plus the world's time, so ticking moves it.
    clock->Follow([&world]() { return world.Time(); });
    world.SetService<Clock>(clock);
    // Passing the world is what adds the time to the lines; the services built from a path alone
    // write none.
    FileAnalyticsService file(path, &world);
    file.LogEvent("loading_start");
    // Applies from here on. The line already logged stays without a player, as the first expected
    // line shows.
    file.SetPlayer("p000042");
    // Gives the .5 in the second expected time. One and a half has an exact binary form, so the
    // text can be compared whole.
    world.Tick(1.5f);
    file.LogEvent("rate_show", "rate_position", int32_t{3});
  }
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"name":"loading_start","params":{},"time":"2026-03-01T08:00:00+02:00"})",
                       R"({"name":"rate_show","params":{"rate_position":3},"time":"2026-03-01T08:00:01.5+02:00","player":"p000042"})",
                   }));
  std::filesystem::remove(path);
}

TEST(AnalyticsPort, UploadKeepsAFailedBatchForTheNextAttempt) {
  World world;
  auto http = std::make_shared<SimulatedHttpClient>(world);
  const std::string path = TempPath("crease_analytics_upload_test.jsonl").string();
  FileAnalyticsService file(path, &world);
  // An address that is not HTTP is refused and upload stays off, so the next line can still turn
  // it on.
  EXPECT_FALSE(file.EnableUpload("ftp://collector", http));
  // Two events make a full batch, and 30 is the number of seconds to wait before a failed batch is
  // tried again.
  ASSERT_TRUE(file.EnableUpload("https://collector.example.com/e", http, 2, 30));
  file.LogEvent("a");
  file.LogEvent("b");  // a full batch: sent, but the collector does not answer
  world.Tick(0.1f);
  // No response was prepared for this address, so the request failed and both events went back to
  // waiting.
  EXPECT_EQ(file.PendingUploads(), 2u);
  http->SetResponse("https://collector.example.com/e", {200, "", ""});
  // An explicit flush sends at once, although hardly any of the 30 seconds have passed.
  file.Flush();
  world.Tick(0.1f);
  EXPECT_EQ(file.PendingUploads(), 0u);
  ASSERT_EQ(http->Requests().size(), 2u);
  EXPECT_EQ(http->Requests()[1].Method, "POST");
  // The second request carries both events of the failed one, so nothing was lost or split.
  EXPECT_EQ(Json::parse(http->Requests()[1].Body).size(), 2u);
  std::filesystem::remove(path);
}

TEST(AnalyticsPort, UploadDropsWhatTheCollectorRefusesForGoodAndWaitsBeforeRetryingTheRest) {
  struct Case {
    int status;
    std::string error;
    // True when the events leave the queue, whether they were accepted, as with 200, or refused in
    // a way that a repeat cannot mend, as with 400. False when they are kept for another try, as
    // with 429, 500 or no connection at all.
    bool dropped;
  };
  const Case cases[] = {
      {200, "", true}, {204, "", true},
      {400, "", true}, {413, "", true}, {422, "", true},  // malformed or too large: never accepted
      {408, "", false}, {429, "", false}, {500, "", false}, {503, "", false},
      {0, "connection refused", false},
  };
  const std::string url = "https://collector.example.com/e";
  for (const Case& c : cases) {
    SCOPED_TRACE("status " + std::to_string(c.status));
    World world;
    auto http = std::make_shared<SimulatedHttpClient>(world);
    http->SetResponse(url, {c.status, "", c.error});
    const std::string path = TempPath("crease_analytics_retry_test.jsonl").string();
    FileAnalyticsService file(path, &world);
    ASSERT_TRUE(file.EnableUpload(url, http, 2, 30));
    file.LogEvent("a");
    file.LogEvent("b");  // a full batch: sent
    world.Tick(0.1f);
    EXPECT_EQ(file.PendingUploads(), c.dropped ? 0u : 2u);
    if (!c.dropped) {
      // More events fill a batch meanwhile: nothing is sent before the wait is over.
      file.LogEvent("c");
      file.LogEvent("d");
      world.Tick(0.1f);
      // Still the first request: a full batch normally triggers sending, but during the wait it
      // must not, or a struggling collector would be asked again with every two events.
      EXPECT_EQ(http->Requests().size(), 1u);
      http->SetResponse(url, {200, "", ""});
      // 310 ticks of 0.1 seconds are 31 seconds, just past the 30 given above.
      for (int i = 0; i < 310; ++i) world.Tick(0.1f);
      // Four events are waiting and two fit in a batch, so a and b go in one request and c and d
      // in another, on top of the failed first.
      EXPECT_EQ(http->Requests().size(), 3u) << "two batches after the wait";
      EXPECT_EQ(file.PendingUploads(), 0u);
    }
    std::filesystem::remove(path);
  }
}

TEST(AnalyticsPort, UploadBodyIsAnArrayOrOneLinePerEvent) {
  for (auto body : {FileAnalyticsService::UploadBody::JsonArray, FileAnalyticsService::UploadBody::JsonLines}) {
    World world;
    auto http = std::make_shared<SimulatedHttpClient>(world);
    const std::string path = TempPath("crease_analytics_body_test.jsonl").string();
    // Built without a world, so the events carry no time and the bodies can be compared as fixed
    // text.
    FileAnalyticsService file(path);
    ASSERT_TRUE(file.EnableUpload("https://collector.example.com/e", http, 2, 30, body));
    file.LogEvent("a");
    file.LogEvent("b");
    // No tick is needed: the request is recorded as soon as the second event fills the batch.
    ASSERT_EQ(http->Requests().size(), 1u);
    const HttpRequest& sent = http->Requests()[0];
    if (body == FileAnalyticsService::UploadBody::JsonArray) {
      EXPECT_EQ(sent.Headers[0].second, "application/json");
      EXPECT_EQ(sent.Body, R"([{"name":"a","params":{}},{"name":"b","params":{}}])");
    } else {
      EXPECT_EQ(sent.Headers[0].second, "application/x-ndjson");
      // The last line ends with a line break too, so bodies can be joined without running two
      // events together.
      EXPECT_EQ(sent.Body, "{\"name\":\"a\",\"params\":{}}\n{\"name\":\"b\",\"params\":{}}\n");
    }
    std::filesystem::remove(path);
  }
}

class SimulatedAdNetworkTest : public ::testing::Test {
 protected:
  // Turns seconds into ticks of 0.05. Adding 0.5 before the cast rounds to the nearest whole
  // number, since a quotient such as 0.6 / 0.05 may land just under 12 and would otherwise lose a
  // tick.
  void Run(double s) {
    for (int i = 0; i < static_cast<int>(s / 0.05 + 0.5); ++i) world.Tick(0.05f);
  }
  World world;
};

TEST_F(SimulatedAdNetworkTest, RewardOnlyWhenWatchedToTheEndAndTheOverlayCoversTheGame) {
  SimulatedAdNetwork network(world, SimulatedAdNetwork::Profile::Fill);
  int rewards = 0, hidden = 0;
  network.OnRewardedAdReceivedReward.AddListener([&](std::string, AdReward, AdInfo) { ++rewards; });
  network.OnRewardedAdHidden.AddListener([&](std::string, AdInfo) { ++hidden; });
  network.InitializeSdk();
  // Asked for too early, this load is dropped and not queued, which is why the same call is
  // repeated once the network is up.
  network.LoadRewardedAd("r");
  EXPECT_FALSE(network.IsRewardedAdReady("r")) << "nothing loads before the network is up";
  Run(0.6);
  ASSERT_TRUE(network.IsInitialized());
  network.LoadRewardedAd("r");
  Run(0.6);
  ASSERT_TRUE(network.IsRewardedAdReady("r"));
  network.ShowRewardedAd("r");
  EXPECT_NE(world.Find("SimulatedAd/AdLabel"), nullptr);
  EXPECT_NE(world.Find("SimulatedAd/CloseButton"), nullptr);
  EXPECT_FALSE(network.IsRewardedAdReady("r")) << "an ad is shown once";
  // Leaving early counts as hidden but earns nothing.
  EXPECT_TRUE(network.Close());
  // The overlay's nodes go at the end of a frame, so the search for them below needs these two
  // ticks first.
  Run(0.1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(world.Find("SimulatedAd"), nullptr);
  EXPECT_FALSE(network.Finish()) << "nothing on screen";

  network.LoadRewardedAd("r");
  Run(0.6);
  network.ShowRewardedAd("r");
  Run(1);
  // After one second the ad is still running, so the reward that follows comes from Finish and not
  // from a countdown that had already ended.
  EXPECT_GT(network.CountdownLeft(), 0);
  EXPECT_TRUE(network.Finish());
  Run(0.1);
  EXPECT_EQ(rewards, 1);
  // The counters run across both ads: each was hidden, but just the one watched to the end gave a
  // reward.
  EXPECT_EQ(hidden, 2);
}

// The way out of a full-screen ad is plain to see and easy to hit on a 360 x 640 phone: a
// light key on the dark backdrop, a dark cross on the key, 48 CSS pixels or more.
TEST_F(SimulatedAdNetworkTest, CloseButtonStandsOutAndIsThumbSized) {
  // Twice 360 x 640, so two screen pixels make one CSS pixel and the sizes below are halved. It is
  // set before the ad is shown, so the overlay is laid out for this screen.
  world.GetInput().SetScreenSize(720, 1280);
  SimulatedAdNetwork network(world, SimulatedAdNetwork::Profile::Fill);
  network.InitializeSdk();
  Run(0.6);
  network.LoadInterstitial("i");
  Run(0.6);
  network.ShowInterstitial("i");
  Run(0.1);
  SceneNode* close = world.Find("SimulatedAd/CloseButton");
  ASSERT_NE(close, nullptr);
  const Color key = close->GetComponent<Image>()->Color;
  const Color cross = world.Find("SimulatedAd/CloseButton/X")->GetComponent<Text>()->Color;
  const Color backdrop = world.Find("SimulatedAd/Backdrop")->GetComponent<Image>()->Color;
  // Both pairs matter: a clear cross does not help if the key itself melts into the backdrop.
  EXPECT_GE(ContrastRatio(cross, key), 4.5);
  EXPECT_GE(ContrastRatio(key, backdrop), 3.0);
  const UiRect touch = close->GetComponent<Image>()->ScreenTouchRect();
  EXPECT_GE(touch.Width() / 2, 48.0f);
  EXPECT_GE(touch.Height() / 2, 48.0f);
  // The area that takes touches must not reach beyond the screen, or part of its size would be out
  // of a thumb's reach. Half a pixel is allowed for rounding.
  EXPECT_LE(touch.max.x, 720.5f);
  EXPECT_LE(touch.max.y, 1280.5f);
}

TEST_F(SimulatedAdNetworkTest, ProfilesDecideInitialisationAndFill) {
  SimulatedAdNetwork off(world, SimulatedAdNetwork::Profile::Off);
  SimulatedAdNetwork nofill(world, SimulatedAdNetwork::Profile::NoFill);
  int failures = 0;
  nofill.OnInterstitialLoadFailed.AddListener([&](std::string, AdErrorInfo) { ++failures; });
  off.InitializeSdk();
  nofill.InitializeSdk();
  Run(1);
  // The same second was enough for the other network to come up, so this one is switched off and
  // not merely slow.
  EXPECT_FALSE(off.IsInitialized());
  EXPECT_TRUE(nofill.IsInitialized());
  nofill.LoadInterstitial("i");
  Run(0.6);
  // An empty offer is reported through the failure event, once, and leaves nothing ready to show.
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(nofill.IsInterstitialReady("i"));
}

}  // namespace
}  // namespace crease

namespace crease {
namespace {

#if !defined(_WIN32) && !defined(__APPLE__)
TEST(OsPort, DesktopOpenerIsLookedUpOnlyInAbsolutePathEntries) {
  namespace fs = std::filesystem;
  const fs::path dir = TempPath("crease_opener_test");
  // Relative on purpose: it is created in the working directory, where a lookup that accepted
  // relative entries would find it.
  const std::string rel = "crease_opener_rel_" + std::to_string(::getpid());
  fs::create_directories(dir / "bin");
  const fs::path opener = dir / "bin" / "xdg-open";
  { std::ofstream(opener) << "#!/bin/sh\n"; }
  // Both openers are made executable, so the one in the relative directory cannot be passed over
  // merely for lacking that permission.
  fs::permissions(opener, fs::perms::owner_all);
  const char* old = std::getenv("PATH");
  // Copied into a string because the pointer from getenv may stop being valid once setenv changes
  // the variable.
  const std::string saved = old ? old : "";
  // A relative entry that holds an opener too must never be used.
  fs::create_directories(rel);
  { std::ofstream(rel + "/xdg-open") << "#!/bin/sh\n"; }
  fs::permissions(rel + "/xdg-open", fs::perms::owner_all);
  // The two colons enclose an empty entry, which by shell custom means the current directory. It
  // has to be skipped like the relative entry before it, leaving the absolute one to answer.
  setenv("PATH", (rel + "::" + (dir / "bin").string()).c_str(), 1);
  EXPECT_EQ(DesktopOs::FindOpener(), opener.string());
  setenv("PATH", rel.c_str(), 1);
  EXPECT_EQ(DesktopOs::FindOpener(), "");
  DesktopOs os("com.crease.foldpuzzle");
  // This address passes the check on addresses, so it is the missing opener that makes the call
  // fail.
  EXPECT_FALSE(os.OpenUrl("https://example.com")) << "no opener: nothing opens";
  EXPECT_FALSE(os.OpenUrl("file:///etc/passwd"));
  // The environment belongs to the whole process. The checks above do not stop the test when they
  // fail, so this restoring step and the removals are still reached.
  setenv("PATH", saved.c_str(), 1);
  fs::remove_all(dir);
  fs::remove_all(rel);
}
#endif

}  // namespace
}  // namespace crease


namespace crease {
namespace {

class HttpImageFetcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cacheDir = TempPath("crease_image_cache_test").string();
    // Each test begins without a cache directory, so files found later were put there by that
    // test.
    std::filesystem::remove_all(cacheDir);
    http = std::make_shared<SimulatedHttpClient>(world);
    // A 2 x 1 picture: red on the left, blue on the right.
    png = PngWriter::Encode(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  }
  void TearDown() override { std::filesystem::remove_all(cacheDir); }
  // Returns null both when the fetcher answers with nothing and when it has not answered within
  // three ticks, so a null result does not tell the two apart.
  std::shared_ptr<const Texture> Fetch(ImageFetcher& fetcher, const std::string& url, bool cache) {
    std::shared_ptr<const Texture> got;
    fetcher.Fetch(url, cache, [&](std::shared_ptr<const Texture> t) { got = std::move(t); });
    for (int i = 0; i < 3; ++i) world.Tick(0.1f);
    return got;
  }
  World world;
  std::shared_ptr<SimulatedHttpClient> http;
  std::string cacheDir;
  std::string png;
};

TEST_F(HttpImageFetcherTest, CachedPictureAnswersWithoutTrafficUnderItsHashedName) {
  // The slashes, the dots and the question mark would lead elsewhere or be invalid if the address
  // were used as a file name.
  const std::string url = "https://cdn.example.com/icons/../a.png?size=2";
  http->SetResponse(url, {200, png, ""});
  HttpImageFetcher fetcher(world, http, cacheDir);
  auto first = Fetch(fetcher, url, true);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(first->rgba[0], 255) << "red pixel first";
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(cacheDir)) files.push_back(e.path().filename().string());
  // Comparing the whole list also shows that no temporary or second file is left beside the cached
  // one.
  EXPECT_EQ(files, std::vector<std::string>{ImageCacheFileName(url)});

  auto second = Fetch(fetcher, url, true);
  ASSERT_TRUE(second);
  EXPECT_EQ(http->Requests().size(), 1u) << "the cache answered";

  fetcher.ClearCache();
  // Clearing empties the directory but leaves it in place; on a missing path this call would
  // throw.
  EXPECT_TRUE(std::filesystem::is_empty(cacheDir));
  // Without the cache the picture is neither looked up nor stored: the request count rises to two
  // and the directory stays empty.
  Fetch(fetcher, url, false);
  EXPECT_EQ(http->Requests().size(), 2u);
  EXPECT_TRUE(std::filesystem::is_empty(cacheDir)) << "without the cache nothing is written";
}

TEST_F(HttpImageFetcherTest, OversizedOrBrokenDownloadsNeverAnswer) {
  // The data begins with the valid picture and the 4096 extra bytes push it over the 1024 allowed
  // below, so a good beginning must not be enough.
  http->SetResponse("https://cdn.example.com/big.png", {200, png + std::string(4096, '\0'), ""});
  http->SetResponse("https://cdn.example.com/page.png", {200, "<html>gone</html>", ""});
  // The body is a perfectly good picture, which leaves the status as the reason to refuse it.
  http->SetResponse("https://cdn.example.com/missing.png", {404, png, ""});
  HttpImageFetcher fetcher(world, http, cacheDir, 1024);
  EXPECT_FALSE(Fetch(fetcher, "https://cdn.example.com/big.png", true));
  EXPECT_FALSE(Fetch(fetcher, "https://cdn.example.com/page.png", true));
  EXPECT_FALSE(Fetch(fetcher, "https://cdn.example.com/missing.png", true));
  EXPECT_FALSE(Fetch(fetcher, "file:///etc/passwd", true));
  // The directory may not have been created at all, and is_empty throws on a missing path, so its
  // existence is tested first. Either way no refused download may be left in the cache, where it
  // would answer later requests.
  EXPECT_FALSE(std::filesystem::exists(cacheDir) && !std::filesystem::is_empty(cacheDir));
}

}  // namespace
}  // namespace crease
