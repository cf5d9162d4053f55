/*
 * Checks that analytics files can be read into the event database again and again without losing
 * or doubling events. The fixture's Write changes one analytics file and its Ingest reads it
 * through a newly opened store, so whatever a later run knows of earlier ones has to come from the
 * database file. The tests alternate the two calls and compare what the run reported with what the
 * database then holds. The others cover refusal of a foreign database, a missing input file and
 * hostile text in the fields.
 */
#include "analytics/event_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace crease {
namespace {

namespace fs = std::filesystem;

// Seconds past 59 carry into the minutes, so 75 gives 10:01:15. The newline at the end matters,
// because a line without one is treated as unfinished. Names and players go in unescaped and must
// not contain quotes.
std::string Line(const std::string& name, int second, const std::string& player = "p") {
  char time[32];
  std::snprintf(time, sizeof time, "2026-01-05T10:%02d:%02d+00:00", second / 60, second % 60);
  return R"({"name":")" + name + R"(","params":{},"time":")" + time + R"(","player":")" + player + "\"}\n";
}

// Gives -1 when the query fails or has no row, a value no count can have, so a missing table
// cannot pass for an empty one.
long long Scalar(const EventStore& store, const char* sql) {
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(store.Handle(), sql, -1, &q, nullptr);
  const long long v = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
  sqlite3_finalize(q);
  return v;
}

// A database file and an analytics file of this test's own.
class EventStoreFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("crease_event_store_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    db = (dir / "events.db").string();
    file = (dir / "analytics.jsonl").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next Ingest.
  void Write(const std::string& text, bool append = true) {
    std::ofstream(file, append ? std::ios::app | std::ios::binary : std::ios::trunc | std::ios::binary) << text;
  }
  // The returned stats cover this run alone, while `events` and `malformed` are totals over the
  // whole database. Tests must call this before they read those two members.
  IngestStats Ingest() {
    EventStore store;
    std::string error;
    EXPECT_TRUE(store.Open(db, error)) << error;
    IngestStats stats;
    EXPECT_TRUE(store.Ingest({file}, stats, error)) << error;
    events = Scalar(store, "SELECT count(*) FROM events");
    malformed = store.MalformedCount();
    return stats;
  }
  fs::path dir;
  std::string db, file;
  long long events = 0, malformed = 0;
};

TEST_F(EventStoreFiles, ARerunReadsOnlyTheLinesAddedSince) {
  // Three lines but two events: a line that cannot be read still counts as read.
  Write(Line("a", 1) + Line("b", 2) + "oops\n");
  IngestStats first = Ingest();
  EXPECT_EQ(first.Lines, 3);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(malformed, 1);

  // A line still being written (no newline yet) waits for the run after it is finished.
  Write(Line("c", 3) + R"({"name":"d","params":{},)");
  IngestStats second = Ingest();
  // Just the finished "c" line counts; the open "d" line is reported as unfinished and is not
  // malformed.
  EXPECT_EQ(second.Lines, 1);
  EXPECT_EQ(events, 3);
  ASSERT_EQ(second.Unfinished.size(), 1u);

  // Completes the "d" line in place, so the third run has to start from that line's beginning and
  // not from the old end of the file.
  Write(R"("time":"2026-01-05T10:00:04+00:00","player":"p"})" "\n");
  IngestStats third = Ingest();
  EXPECT_EQ(third.Lines, 1);
  EXPECT_TRUE(third.Unfinished.empty());
  EXPECT_EQ(events, 4);
  EXPECT_EQ(malformed, 1) << "the bad line is not listed twice";

  EXPECT_EQ(Ingest().Lines, 0) << "nothing new";
  EXPECT_EQ(events, 4);
}

TEST_F(EventStoreFiles, AFileReplacedUnderItsNameIsReadAnew) {
  Write(Line("a", 1) + Line("b", 2) + Line("c", 3));
  Ingest();
  ASSERT_EQ(events, 3);
  // Same name, other content, longer than before: a new file, not a grown one.
  Write(Line("x", 10, "q") + Line("y", 11, "q") + Line("z", 12, "q") + Line("w", 13, "q"), false);
  // Growth alone would look like added lines. Taken that way, the start of the new file would be
  // skipped and the old three events kept.
  IngestStats stats = Ingest();
  EXPECT_EQ(stats.Replaced, 1);
  EXPECT_EQ(stats.Lines, 4);
  EXPECT_EQ(events, 4) << "the old file's events are gone";
  // And a file that shrank is read anew too.
  Write(Line("x", 10, "q"), false);
  // This content equals the first line of the file before it, so the shorter length is what gives
  // the change away.
  EXPECT_EQ(Ingest().Replaced, 1);
  EXPECT_EQ(events, 1);
}

TEST_F(EventStoreFiles, AnotherDatabaseIsRefusedAndAMissingFileIsAnError) {
  {
    // A valid SQLite file with a foreign table, so the refusal has to come from its contents and
    // not from a failed open.
    sqlite3* other = nullptr;
    sqlite3_open(db.c_str(), &other);
    sqlite3_exec(other, "CREATE TABLE accounts(id INTEGER, secret TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  EventStore store;
  std::string error;
  EXPECT_FALSE(store.Open(db, error));
  EXPECT_NE(error.find("a database of something else"), std::string::npos) << error;

  EventStore fresh;
  ASSERT_TRUE(fresh.Open("", error)) << error;
  IngestStats stats;
  EXPECT_FALSE(fresh.Ingest({(dir / "no-such.jsonl").string()}, stats, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(EventStoreFiles, TextFromTheLinesNeverBecomesSql) {
  // Names are refused unless they are words; players and parameters are bound, never spliced.
  Write(R"({"name":"a","params":{"economy_earn_position":"'); DROP TABLE events; --"},"time":"2026-01-05T10:00:00Z","player":"x'); DROP TABLE players; --"})"
        "\n");
  Ingest();
  EventStore store;
  std::string error;
  ASSERT_TRUE(store.Open(db, error)) << error;
  EXPECT_EQ(Scalar(store, "SELECT count(*) FROM events"), 1);
  // The doubled quote is SQL's way to write one quote, so this looks for the player's text exactly
  // as it stood in the line.
  EXPECT_EQ(Scalar(store, "SELECT count(*) FROM players WHERE name LIKE 'x''); DROP%'"), 1);
}

}  // namespace
}  // namespace crease
