// The collector: what it stores and answers for each kind of batch, its repairs after a kill,
// and the game's own upload read back through the report.
#ifdef CREASE_HAS_COLLECTOR
#include "analytics/collector.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "analytics/event_store.h"
#include "analytics/report_figures.h"
#include "common/app.h"
#include "platform/ports/http_client.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

// Also the exact text expected back from the day file, so its spacing and member order matter.
const std::string kEvent = R"({"name":"level_start","params":{"level_name":"1"},"time":"2026-01-05T10:00:00+00:00","player":"p"})";
// Passed to Accept as the time of arrival. Its date gives the name that DayFile() expects, so the
// first test does not depend on the clock.
const DateTime kMonday = DateTime::FromParts(2026, 1, 5, 12, 0, 0, 0, 0).value();

// A missing file gives no lines, and a last line without a newline still counts as one. The tests
// after a kill rely on the second.
std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Every test gets a folder named after the process and the test, so parallel runs do not meet. The
// limits are tiny so that short bodies can cross them: 3 events or 2000 bytes.
class CollectorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("crease_collector_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    options.OutDir = dir.string();
    // Port 0 lets the system pick a free port; the tests then ask the collector which one it got.
    options.Port = 0;
    options.MaxBatchEvents = 3;
    options.MaxBatchBytes = 2000;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path DayFile() const { return dir / "events-2026-01-05.jsonl"; }
  fs::path dir;
  CollectorOptions options;
};

TEST_F(CollectorFiles, EachBatchIsStoredWholeOrRefusedWithAStatusTheUploadFollows) {
  EventCollector collector(options);
  std::string error;
  // With false here, batches are handed to Accept directly instead of being posted to a port.
  ASSERT_TRUE(collector.Start(error, false)) << error;
  struct Case {
    const char* what;
    std::string body;
    int status;
    size_t stored;  // lines in the day file afterwards
    std::string answer;  // a part of the answer
  };
  const std::string noPlayer = R"({"name":"ad_inter_show","params":{},"time":"2026-01-05T10:00:01Z"})";
  // The rows run in order against one collector, so `stored` is a running total: 2, still 2 after
  // the repeat, then 4 to the end. The first batch holds the same event twice and both are stored,
  // so a repeat is judged by the whole batch and not by event. Four events come to about 400
  // bytes, which means the event limit refuses them and not the byte limit.
  const Case cases[] = {
      {"the game's array", "[" + kEvent + "," + kEvent + "]", 200, 2, R"("accepted":2)"},
      {"the same batch again (a retry whose answer was lost)", "[" + kEvent + "," + kEvent + "]", 200, 2, R"("repeated":true)"},
      {"JSON lines", kEvent + "\n\n" + noPlayer + "\n", 200, 4, R"("accepted":2)"},
      {"one bad event spoils the batch", "[" + kEvent + R"(,{"name":"x","params":{}})" + "]", 400, 4, "event 1: missing \\\"time\\\""},
      {"not JSON", "[{oops", 400, 4, "not a JSON array"},
      {"not objects", "[1]", 400, 4, "event 0: not a JSON object"},
      {"too many events", "[" + kEvent + "," + kEvent + "," + kEvent + "," + kEvent + "]", 413, 4, "more than 3 events"},
      {"too many bytes", std::string(2001, ' '), 413, 4, "larger than 2000 bytes"},
      {"nothing to store", "[]", 200, 4, R"("accepted":0)"},
  };
  for (const Case& c : cases) {
    const CollectorAnswer answer = collector.Accept(c.body, kMonday);
    EXPECT_EQ(answer.Status, c.status) << c.what << ": " << answer.Body;
    EXPECT_NE(answer.Body.find(c.answer), std::string::npos) << c.what << ": " << answer.Body;
    // Checked after refusals too: a batch with one good and one bad event must not leave the good
    // one behind.
    EXPECT_EQ(Lines(DayFile()).size(), c.stored) << c.what;
  }
  const std::vector<std::string> lines = Lines(DayFile());
  EXPECT_EQ(lines[0], kEvent) << "stored as the game wrote it";
  // Index 3 is the second event of the JSON lines batch, after two from the array and one kEvent.
  // The blank line between them stored nothing, and the absent player was filled in at the end of
  // the line.
  EXPECT_EQ(lines[3], R"({"name":"ad_inter_show","params":{},"time":"2026-01-05T10:00:01Z","player":"anonymous"})");
  const EventCollector::Counts counts = collector.Totals();
  EXPECT_EQ(counts.Batches, 3);
  // Two from the array and two from the JSON lines; the repeat adds none.
  EXPECT_EQ(counts.Events, 4);
  EXPECT_EQ(counts.Refused, 5);
  EXPECT_EQ(counts.Repeated, 1);
}

TEST_F(CollectorFiles, AKilledCollectorLosesNoAcknowledgedBatchAndItsTornLineIsCut) {
  // The collector in a process of its own, killed without warning after some answers.
  int ports[2];
  ASSERT_EQ(pipe(ports), 0);
  // The collector is built after the fork, inside the child, so killing the child ends it without
  // running its destructor.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    EventCollector collector(options);
    std::string error;
    // A failed start still sends -1, so the parent's read returns and the test fails at the port
    // check instead of waiting.
    int port = collector.Start(error) ? collector.Port() : -1;
    if (write(ports[1], &port, sizeof port) != sizeof port) _exit(2);
    pause();
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    _exit(0);
  }
  int port = -1;
  ASSERT_EQ(read(ports[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  int acknowledged = 0;
  // The names e0 to e11 make every body different, so none can be answered as a repeat of an
  // earlier one.
  for (int i = 0; i < 12; ++i) {
    const std::string event = R"({"name":"e)" + std::to_string(i) + R"(","params":{},"time":"2026-01-05T10:00:00Z","player":"p"})";
    auto answer = client.Post("/events", "[" + event + "]", "application/json");
    if (answer && answer->status == 200) ++acknowledged;
  }
  kill(child, SIGKILL);
  // Waiting for the child to be gone means that nothing can still be writing when the files are
  // read.
  waitpid(child, nullptr, 0);
  close(ports[0]);
  close(ports[1]);
  // Asserted after the kill and not inside the loop, so a refused post does not leave the child
  // running.
  ASSERT_EQ(acknowledged, 12);
  // The day is the collector's own (today, UTC): the one file it wrote.
  std::vector<fs::path> days;
  for (const auto& entry : fs::directory_iterator(dir)) days.push_back(entry.path());
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(Lines(days[0]).size(), 12u) << "every acknowledged batch is on disk";

  // A batch being written when the kill came: its part is cut when the collector starts again.
  std::ofstream(days[0], std::ios::app) << R"({"name":"torn","par)";
  EventCollector again(options);
  std::string error;
  ASSERT_TRUE(again.Start(error, false)) << error;
  ASSERT_EQ(again.Repairs().size(), 1u);
  // The torn text {"name":"torn","par is 19 bytes long, so the cut must take exactly that and
  // nothing of the line before it.
  EXPECT_NE(again.Repairs()[0].find("cut 19 bytes"), std::string::npos) << again.Repairs()[0];
  // Lines would count the torn piece as a thirteenth line, so 12 shows that it is gone.
  EXPECT_EQ(Lines(days[0]).size(), 12u);
  // Read raw, because getline does not tell whether the last line ended in a newline. Without one,
  // the next stored event would be glued to it.
  std::ifstream in(days[0], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().back(), '\n');
}

TEST_F(CollectorFiles, TheGamesOwnUploadReadsBackThroughTheReport) {
  // The fixture's small limits would refuse a real run's batches.
  options.MaxBatchEvents = 1000;
  options.MaxBatchBytes = 1 << 20;
  EventCollector collector(options);
  std::string error;
  ASSERT_TRUE(collector.Start(error)) << error;

  // Lies in the collector's own folder, but its name does not start with "events-", which is how
  // the two are told apart below.
  const std::string own = (dir / "own-analytics.jsonl").string();
  App::Options o;
  o.Now = DateTime::Parse("2026-01-05T09:00:00+01:00").value;
  o.AnalyticsFile = own;
  o.AnalyticsPlayer = "upload-test";
  o.AnalyticsUploadUrl = collector.Address();
  o.MakeHttpClient = MakePlatformHttpClient;
  std::unique_ptr<App> app = App::Create(o, error);
  ASSERT_TRUE(app) << error;
  ASSERT_TRUE(app->Boot().Ok);
  for (int i = 0; i < 300; ++i) app->Tick(1.0f / 30);  // ten seconds: the first level is up
  // Going to the background sends what waits; the answer comes back over real sockets.
  app->Pause();
  const size_t written = Lines(own).size();
  ASSERT_GT(written, 5u);
  // The sleep gives the sockets real time, at least two seconds over 400 rounds, since a tick only
  // advances the game's time.
  for (int i = 0; i < 400 && collector.Totals().Events < static_cast<long long>(written); ++i) {
    app->Tick(1.0f / 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The sending side goes first, then the collector, so the total compared next can no longer
  // change.
  app.reset();
  collector.Stop();
  ASSERT_EQ(collector.Totals().Events, static_cast<long long>(written)) << "every event of the run was uploaded";

  // Opens a new store on every call, so the collected events and the game's own file are counted
  // apart.
  auto figuresOf = [&](const std::vector<std::string>& files) {
    EventStore store;
    std::string e;
    IngestStats stats;
    ReportFigures figures;
    EXPECT_TRUE(store.Open("", e) && store.Ingest(files, stats, e) && ComputeFigures(store, ReportContext{}, figures, e)) << e;
    EXPECT_EQ(stats.Malformed, 0);
    return figures;
  };
  std::vector<std::string> collected;
  // Found by prefix and not by DayFile(), because the collector names the file after today and not
  // after the game's set date.
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("events-", 0) == 0) collected.push_back(entry.path().string());
  const ReportFigures there = figuresOf(collected), here = figuresOf({own});
  EXPECT_EQ(there.Events, here.Events);
  EXPECT_EQ(there.Players, 1);
  ASSERT_FALSE(there.Levels.empty());
  EXPECT_EQ(there.Levels[0].Reached, 1) << "level 1 was started";
  // Both lists are indexed together below, so a difference in length has to stop the test here.
  ASSERT_EQ(there.ByName.size(), here.ByName.size());
  for (size_t i = 0; i < there.ByName.size(); ++i) {
    EXPECT_EQ(there.ByName[i].Name, here.ByName[i].Name);
    EXPECT_EQ(there.ByName[i].Events, here.ByName[i].Events) << there.ByName[i].Name;
  }
}

}  // namespace
}  // namespace crease
#endif
