#pragma once
// The operator's event database: analytics files read into SQLite, incrementally.
//
// A file is known by its full path; the store remembers how many bytes and lines of it it has
// read, and a fingerprint of its first bytes. Reading it again adds only the lines after
// those; a file that shrank or whose first bytes changed was replaced and is read anew (its
// earlier events are dropped). Only whole lines are read: a last line still being written
// (no newline yet) waits for the next run. Lines are inserted in batches, one transaction
// each, with the file's position stored in the same transaction, so a run that is stopped
// half-way loses nothing and adds nothing twice.
//
// Tables (see docs/analytics.md for queries):
//   events(player, t, seq, day, name, level, position, item, value, source)
//       clustered by (player, t, seq): a scan reads each player's events in time order;
//       t in milliseconds since 1970 UTC, day the phone's calendar day (days since 1970),
//       name/position/item ids of `names` and `labels`, seq the arrival order
//   params(seq, line, text): the parameters as written, for events that have any
//   players(id, name), names(id, name), labels(id, text)
//   sources(id, path, bytes, lines, head), malformed(source, line, reason, excerpt)
//   event_view: events with every id replaced by its text
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace crease {

struct EventLine;

struct IngestStats {
  int Files = 0;
  /// Lines read in this run (valid or not).
  long long Lines = 0;
  long long Events = 0;
  long long Malformed = 0;
  /// Files read anew because they were replaced since the last run.
  int Replaced = 0;
  /// Files whose last line had no newline yet (left for the next run).
  std::vector<std::string> Unfinished;
};

struct MalformedLine {
  std::string File;
  long long Line = 0;
  std::string Reason;
  std::string Excerpt;
};

/// Bytes read so far and bytes to read in all, for a progress bar.
using IngestProgress = std::function<void(uint64_t done, uint64_t total)>;

class EventStore {
 public:
  EventStore() = default;
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  /// Opens or creates the database at `path`; empty: a private temporary database, gone
  /// when the store closes. False with `error` when it cannot be opened or is not ours.
  bool Open(const std::string& path, std::string& error);

  /// Reads what is new in each file. A file that cannot be read is an error (nothing of it
  /// is added); bad lines are not: they are counted and kept in `malformed`.
  bool Ingest(const std::vector<std::string>& files, IngestStats& stats, std::string& error,
              const IngestProgress& progress = nullptr);

  /// Lines that are not events, in file and line order (at most `limit`), and their count.
  std::vector<MalformedLine> Malformed(size_t limit) const;
  long long MalformedCount() const;

  /// Runs `sql` (no result rows); false with `error` set on failure.
  bool Exec(const std::string& sql, std::string& error) const;
  sqlite3* Handle() const { return _db; }

  /// The store's text for an id of `names`, `labels` or `players` (empty when unknown).
  const std::string& NameOf(int64_t id) const;
  const std::string& LabelOf(int64_t id) const;
  /// The id of an event name, or -1 when no event of that name was read.
  int64_t NameId(std::string_view name) const;

 private:
  // Looked up by the views a parsed line holds, without making a string of each.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using TextIds = std::unordered_map<std::string, int64_t, TextHash, std::equal_to<>>;
  struct Source {
    int64_t id = 0;
    uint64_t bytes = 0;
    long long lines = 0;
  };
  bool Prepare(std::string& error);
  bool IngestFile(const std::string& path, uint64_t& doneBytes, uint64_t totalBytes, IngestStats& stats,
                  std::string& error, const IngestProgress& progress);
  bool FindSource(const std::string& path, const std::string& head, uint64_t size, Source& source, bool& replaced,
                  std::string& error);
  int64_t Intern(TextIds& ids, std::vector<std::string>* texts, sqlite3_stmt* insert, std::string_view text);
  void InsertEvent(const EventLine& e, int64_t player, int64_t source, long long line);
  void InsertMalformed(int64_t source, long long line, const std::string& reason, std::string_view text);
  bool Commit(const Source& source, uint64_t bytes, long long lines, const std::string& head, bool more,
              std::string& error);

  sqlite3* _db = nullptr;
  sqlite3_stmt* _insertEvent = nullptr;
  sqlite3_stmt* _insertParams = nullptr;
  sqlite3_stmt* _insertMalformed = nullptr;
  sqlite3_stmt* _insertPlayer = nullptr;
  sqlite3_stmt* _insertName = nullptr;
  sqlite3_stmt* _insertLabel = nullptr;
  sqlite3_stmt* _updateSource = nullptr;
  TextIds _players, _names, _labels;
  std::vector<std::string> _nameTexts, _labelTexts;
  int64_t _seq = 0;
};

}  // namespace crease
