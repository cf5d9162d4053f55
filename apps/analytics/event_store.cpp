/*
 * Reads event files into a SQLite database and remembers how far each was read, so that a later
 * run takes only what was added. Open comes first: it checks whose database it is, makes the
 * tables, prepares the statements and loads the interned texts. Ingest then takes the files one at
 * a time and cuts them into lines, which ReadEventLine turns into events or into reasons for the
 * list of malformed lines. Rows and read position are committed in the same transaction, which
 * keeps them in step. Players, names and labels are stored as ids, and the maps in memory must
 * match their tables.
 */
#include "analytics/event_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "analytics/event_line.h"

namespace crease {

namespace fs = std::filesystem;

namespace {

// Bumped when the tables change shape; an older database is refused with a clear message
// rather than read wrongly.
constexpr int kSchemaVersion = 2;
// Lines per transaction: large enough that commits cost little, small enough that a stopped
// run loses little work.
constexpr long long kBatchLines = 50'000;
// Bytes of a file's start that identify it between runs.
constexpr uint64_t kHeadBytes = 4096;
// A line this long is not held in memory whole: it is skipped to its end and listed.
constexpr size_t kMaxHeldLine = 1 << 20;
// Tested before each character is added, so an excerpt can end up to three bytes over (159 + 4 =
// 163), plus the mark for text left out.
constexpr size_t kExcerptBytes = 160;

// The primary key of events is also its storage order: a player's events lie together by time, and
// seq keeps those of the same millisecond apart and in arrival order. An event without parameters
// has no row in params, so the view joins it with LEFT JOIN and shows {} instead; position and
// item may be null and are joined the same way. The bytes, lines and head columns of sources are
// the point where the next run goes on. Everything is created only if absent, so running this on
// an existing database changes nothing.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sources(id INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL,
  bytes INTEGER NOT NULL, lines INTEGER NOT NULL, head TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS players(id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL);
CREATE TABLE IF NOT EXISTS names(id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL);
CREATE TABLE IF NOT EXISTS labels(id INTEGER PRIMARY KEY, text TEXT UNIQUE NOT NULL);
CREATE TABLE IF NOT EXISTS events(player INTEGER NOT NULL, t INTEGER NOT NULL, seq INTEGER NOT NULL,
  day INTEGER NOT NULL, name INTEGER NOT NULL, level INTEGER, position INTEGER, item INTEGER,
  value INTEGER, source INTEGER NOT NULL, PRIMARY KEY(player, t, seq)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS params(seq INTEGER PRIMARY KEY, line INTEGER NOT NULL, text TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS malformed(source INTEGER NOT NULL, line INTEGER NOT NULL,
  reason TEXT NOT NULL, excerpt TEXT NOT NULL, PRIMARY KEY(source, line)) WITHOUT ROWID;
CREATE VIEW IF NOT EXISTS event_view AS
  SELECT p.name AS player, e.t AS t, strftime('%Y-%m-%dT%H:%M:%fZ', e.t / 1000.0, 'unixepoch') AS utc,
         date(e.day * 86400, 'unixepoch') AS local_date, n.name AS name, e.level AS level,
         lp.text AS position, li.text AS item, e.value AS value, coalesce(pa.text, '{}') AS params
  FROM events e JOIN players p ON p.id = e.player JOIN names n ON n.id = e.name
  LEFT JOIN params pa ON pa.seq = e.seq
  LEFT JOIN labels lp ON lp.id = e.position LEFT JOIN labels li ON li.id = e.item;
)sql";

// SQLite leaves the handle null when it could not get the memory for it.
std::string SqliteError(sqlite3* db, const std::string& what) {
  return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// FNV-1a over a file's first bytes, with their length: "4096:9f3c…".
std::string Fingerprint(const std::string& bytes) {
  // With no bytes the hash stays at this start value, which gives 0:cbf29ce484222325, the text
  // FindSource writes for a file of which nothing has been read.
  uint64_t h = 0xCBF29CE484222325ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ULL;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%zu:%016llx", bytes.size(), static_cast<unsigned long long>(h));
  return buf;
}

// Answers fewer bytes than asked when the file is shorter. Such a short read sets the stream's end
// and fail flags, and without the clear the later seek and reads in IngestFile would fail.
std::string ReadHead(std::ifstream& in, uint64_t bytes) {
  std::string head(static_cast<size_t>(bytes), '\0');
  in.seekg(0);
  in.read(head.data(), static_cast<std::streamsize>(bytes));
  head.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  in.clear();
  return head;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The start of a bad line, safe to show anywhere: valid UTF-8, no control characters.
std::string Excerpt(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size() && out.size() < kExcerptBytes) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte; 0 marks a byte that cannot start a character. A
    // sequence cut off by the end of the text counts as invalid too.
    int length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Moves on by one byte only, so that good text right after a bad byte is kept: a, FF, b
      // gives a, the replacement mark, b.
      ++i;
    } else if (length == 1 && (c < 0x20 || c == 0x7F)) {
      out += ' ';
      ++i;
    } else {
      out.append(text.substr(i, static_cast<size_t>(length)));
      i += static_cast<size_t>(length);
    }
  }
  if (i < text.size()) out += "…";
  return out;
}

// Owns one prepared statement for the length of a scope. A failed prepare leaves it null, which
// get() shows. Step is true for a row only, so the end of the rows and an error both end a loop.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_s, nullptr); }
  ~Statement() { sqlite3_finalize(_s); }
  sqlite3_stmt* get() const { return _s; }
  bool Step() { return sqlite3_step(_s) == SQLITE_ROW; }

 private:
  sqlite3_stmt* _s = nullptr;
};

// NameOf and LabelOf answer by reference, so their empty answer needs an object that outlives the
// call.
const std::string kEmpty;

}  // namespace

// The statements go first: sqlite3_close refuses to close a connection that still has unfinalized
// ones.
EventStore::~EventStore() {
  for (sqlite3_stmt* s : {_insertEvent, _insertParams, _insertMalformed, _insertPlayer, _insertName, _insertLabel, _updateSource})
    sqlite3_finalize(s);
  sqlite3_close(_db);
}

// Goes from checks to changes: the kind of database and its schema version are settled before any
// table is created, and Prepare comes last because its statements name those tables. NOMUTEX means
// that the connection must not be used by two threads at once.
bool EventStore::Open(const std::string& path, std::string& error) {
  // An empty name is SQLite's private temporary database on disk (millions of events do
  // not have to fit in memory).
  if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    error = SqliteError(_db, "cannot open the database '" + path + "'");
    return false;
  }
  // Waits up to 5 seconds for another connection's lock before giving up.
  sqlite3_busy_timeout(_db, 5000);
  // The page size can only be set before the database has content and before WAL is on, so it
  // stands first. A negative cache size counts KiB: 262144 KiB is 256 MiB. The temporary database
  // is gone once closed and needs no journal for a later run. With WAL and NORMAL a power cut can
  // undo the latest commits, but a file's position is undone with its rows, so the next run reads
  // those lines again.
  std::string pragmas = "PRAGMA page_size=8192; PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY;";
  pragmas += path.empty() ? "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                          : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
  if (!Exec(pragmas, error)) {
    error = "cannot open the database '" + path + "': " + error;
    return false;
  }
  // A file that is some other database, or not a database at all, fails here.
  bool hasMeta = false;
  {
    Statement q(_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='meta'");
    if (!q.get()) {
      error = SqliteError(_db, "'" + path + "' is not a database of analytics events");
      return false;
    }
    hasMeta = q.Step() && sqlite3_column_int(q.get(), 0) > 0;
  }
  if (hasMeta) {
    Statement q(_db, "SELECT value FROM meta WHERE key='schema'");
    // A missing schema row reads as version 0 and is refused like any other wrong version.
    const int version = q.get() && q.Step() ? sqlite3_column_int(q.get(), 0) : 0;
    if (version != kSchemaVersion) {
      error = "the database '" + path + "' was made by another version of crease report (schema " +
              std::to_string(version) + ", this one reads " + std::to_string(kSchemaVersion) + "): use a new --db file";
      return false;
    }
  } else {
    // Without a meta table only an empty database is accepted; one that holds anything else is
    // refused before tables are added to it.
    Statement q(_db, "SELECT count(*) FROM sqlite_master");
    if (q.get() && q.Step() && sqlite3_column_int(q.get(), 0) > 0) {
      error = "'" + path + "' is a database of something else, not of analytics events";
      return false;
    }
  }
  if (!Exec(kSchema, error)) return false;
  if (!Exec("INSERT OR IGNORE INTO meta VALUES('schema','" + std::to_string(kSchemaVersion) + "')", error)) return false;
  return Prepare(error);
}

// Prepares the statements that are used again for every row, then fills the maps from the tables.
// Intern depends on that: with an entry absent from the map it would hand out an id that the table
// already uses.
bool EventStore::Prepare(std::string& error) {
  struct {
    sqlite3_stmt** target;
    const char* sql;
  } statements[] = {
      {&_insertEvent, "INSERT INTO events VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)"},
      {&_insertParams, "INSERT INTO params VALUES(?1,?2,?3)"},
      {&_insertMalformed, "INSERT OR REPLACE INTO malformed VALUES(?1,?2,?3,?4)"},
      {&_insertPlayer, "INSERT INTO players(id, name) VALUES(?1,?2)"},
      {&_insertName, "INSERT INTO names(id, name) VALUES(?1,?2)"},
      {&_insertLabel, "INSERT INTO labels(id, text) VALUES(?1,?2)"},
      {&_updateSource, "UPDATE sources SET bytes=?2, lines=?3, head=?4 WHERE id=?1"},
  };
  for (auto& s : statements)
    if (sqlite3_prepare_v2(_db, s.sql, -1, s.target, nullptr) != SQLITE_OK) {
      error = SqliteError(_db, "cannot prepare the database");
      return false;
    }
  // What earlier runs interned, so that ids stay the same.
  auto load = [&](const char* sql, TextIds& ids, std::vector<std::string>* texts) {
    Statement q(_db, sql);
    while (q.get() && q.Step()) {
      const int64_t id = sqlite3_column_int64(q.get(), 0);
      std::string text(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 1)),
                       static_cast<size_t>(sqlite3_column_bytes(q.get(), 1)));
      if (texts) {
        // The texts are indexed by id and ids start at 1, so slot 0 stays empty.
        if (texts->size() <= static_cast<size_t>(id)) texts->resize(static_cast<size_t>(id) + 1);
        (*texts)[static_cast<size_t>(id)] = text;
      }
      ids.emplace(std::move(text), id);
    }
  };
  load("SELECT id, name FROM players", _players, nullptr);
  load("SELECT id, name FROM names", _names, &_nameTexts);
  load("SELECT id, text FROM labels", _labels, &_labelTexts);
  Statement seq(_db, "SELECT coalesce(max(seq), 0) FROM events");
  // Numbering goes on after the highest stored seq, because seq is the primary key of params and
  // must not repeat across runs.
  _seq = seq.get() && seq.Step() ? sqlite3_column_int64(seq.get(), 0) : 0;
  return true;
}

bool EventStore::Exec(const std::string& sql, std::string& error) const {
  char* message = nullptr;
  if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : "the database failed";
    // sqlite3_exec allocates the message, and it has to be given back with sqlite3_free.
    sqlite3_free(message);
    return false;
  }
  return true;
}

// Answers the id of a text and adds the text on first sight to the table, the map and, when given,
// the list from id to text. The insert statement must take the id as ?1 and the text as ?2, and
// must belong to the same table as the map.
int64_t EventStore::Intern(TextIds& ids, std::vector<std::string>* texts, sqlite3_stmt* insert, std::string_view text) {
  auto it = ids.find(text);
  if (it != ids.end()) return it->second;
  // Ids run from 1 without gaps, so the fourth text gets 3 + 1 = 4. This holds because nothing
  // here deletes players, names or labels, not even when a file is replaced.
  const int64_t id = static_cast<int64_t>(ids.size()) + 1;
  sqlite3_bind_int64(insert, 1, id);
  sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  sqlite3_step(insert);
  sqlite3_reset(insert);
  ids.emplace(std::string(text), id);
  if (texts) {
    if (texts->size() <= static_cast<size_t>(id)) texts->resize(static_cast<size_t>(id) + 1);
    (*texts)[static_cast<size_t>(id)] = std::string(text);
  }
  return id;
}

// Stores one event and, if it has parameters, their text under the same seq. It must run before
// the line's bytes are overwritten, since ParamsText points into them. For the parameters
// {"level_name":"3","day":0,"session":1} the level is 3, and position, item and value are null.
void EventStore::InsertEvent(const EventLine& e, int64_t player, int64_t source, long long line) {
  sqlite3_stmt* s = _insertEvent;
  sqlite3_bind_int64(s, 1, player);
  sqlite3_bind_int64(s, 2, e.UnixMillis);
  sqlite3_bind_int64(s, 3, ++_seq);
  sqlite3_bind_int64(s, 4, e.LocalDay);
  sqlite3_bind_int64(s, 5, Intern(_names, &_nameTexts, _insertName, e.Name));
  // The few parameters the figures read get columns of their own; every parameter stays in
  // `params` as written.
  bool level = false, position = false, item = false, value = false;
  // The first fitting parameter wins each column, and one parameter fills at most one column. The
  // order of the branches matters: a whole number under a key ending in _position fails the text
  // test there and can still become the value.
  for (size_t i = 0; i < e.ParamCount; ++i) {
    const EventParam& p = e.Params[i];
    if (!level && p.Key == "level_name") {
      int64_t n = p.Integer;
      bool ok = p.Type == EventParam::Kind::Integer;
      if (p.Type == EventParam::Kind::Text) {
        // The whole text must be a number: "12" gives 12, while "12b" stops early at the b and
        // leaves the level null.
        auto r = std::from_chars(p.Text.data(), p.Text.data() + p.Text.size(), n);
        ok = r.ec == std::errc() && r.ptr == p.Text.data() + p.Text.size();
      }
      if (ok) {
        sqlite3_bind_int64(s, 6, n);
        level = true;
      }
    } else if (!position && EndsWith(p.Key, "_position") && p.Type == EventParam::Kind::Text) {
      sqlite3_bind_int64(s, 7, Intern(_labels, &_labelTexts, _insertLabel, p.Text));
      position = true;
    } else if (!item && (EndsWith(p.Key, "_type") || EndsWith(p.Key, "_rewardType") || EndsWith(p.Key, "_package")) &&
               p.Type == EventParam::Kind::Text) {
      sqlite3_bind_int64(s, 8, Intern(_labels, &_labelTexts, _insertLabel, p.Text));
      item = true;
    } else if (!value && p.Type == EventParam::Kind::Integer && p.Key != "day" && p.Key != "session") {
      sqlite3_bind_int64(s, 9, p.Integer);
      value = true;
    }
  }
  // Resetting a statement keeps its bindings, so without these nulls a column would repeat the
  // previous event's value.
  if (!level) sqlite3_bind_null(s, 6);
  if (!position) sqlite3_bind_null(s, 7);
  if (!item) sqlite3_bind_null(s, 8);
  if (!value) sqlite3_bind_null(s, 9);
  sqlite3_bind_int64(s, 10, source);
  sqlite3_step(s);
  sqlite3_reset(s);
  // The parameters as written, beside: appended in arrival order, they cost the clustered
  // table nothing (and events without any store nothing).
  if (e.ParamCount > 0) {
    sqlite3_bind_int64(_insertParams, 1, _seq);
    sqlite3_bind_int64(_insertParams, 2, line);
    // SQLITE_STATIC makes no copy. That is enough because the step below reads the bytes while the
    // line is still in place.
    sqlite3_bind_text(_insertParams, 3, e.ParamsText.data(), static_cast<int>(e.ParamsText.size()), SQLITE_STATIC);
    sqlite3_step(_insertParams);
    sqlite3_reset(_insertParams);
  }
}

// The key is source and line number, so storing the same line again replaces its row. The excerpt,
// not the raw text, is kept, since the line can hold any bytes.
void EventStore::InsertMalformed(int64_t source, long long line, const std::string& reason, std::string_view text) {
  const std::string excerpt = Excerpt(text);
  sqlite3_bind_int64(_insertMalformed, 1, source);
  sqlite3_bind_int64(_insertMalformed, 2, line);
  sqlite3_bind_text(_insertMalformed, 3, reason.data(), static_cast<int>(reason.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(_insertMalformed, 4, excerpt.data(), static_cast<int>(excerpt.size()), SQLITE_TRANSIENT);
  sqlite3_step(_insertMalformed);
  sqlite3_reset(_insertMalformed);
}

// Finds where reading of this path should go on. A known file that still matches gives its stored
// position, a changed one loses its old rows and starts at 0, and an unknown one gets a new row.
// The caller must have begun a transaction, so that the deletion and the first lines read anew are
// committed together.
bool EventStore::FindSource(const std::string& path, const std::string& headNow, uint64_t size, Source& source,
                            bool& replaced, std::string& error) {
  replaced = false;
  Statement find(_db, "SELECT id, bytes, lines, head FROM sources WHERE path=?1");
  sqlite3_bind_text(find.get(), 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
  if (find.Step()) {
    source.id = sqlite3_column_int64(find.get(), 0);
    source.bytes = static_cast<uint64_t>(sqlite3_column_int64(find.get(), 1));
    source.lines = sqlite3_column_int64(find.get(), 2);
    const std::string head(reinterpret_cast<const char*>(sqlite3_column_text(find.get(), 3)));
    // The same file grown is read on from where the last run stopped; anything else is a
    // new file under an old name.
    const size_t colon = head.find(':');
    // The number before the colon says how many bytes were hashed, and the same number is hashed
    // now. If a run stopped at byte 100, its fingerprint starts with 100; when the file has since
    // grown to 9000 bytes, the first 100 of the new head are compared and the added lines do not
    // disturb the match.
    const uint64_t headBytes = colon == std::string::npos ? 0 : std::stoull(head.substr(0, colon));
    if (size >= source.bytes && Fingerprint(headNow.substr(0, static_cast<size_t>(std::min<uint64_t>(headBytes, headNow.size())))) == head &&
        headNow.size() >= headBytes)
      return true;
    replaced = true;
    const std::string id = std::to_string(source.id);
    // The params go first because they are found through the events, which carry the source. The
    // row in sources stays, so the file keeps its id.
    if (!Exec("DELETE FROM params WHERE seq IN (SELECT seq FROM events WHERE source=" + id + "); DELETE FROM events WHERE source=" + id +
                  "; DELETE FROM malformed WHERE source=" + id +
                  "; UPDATE sources SET bytes=0, lines=0, head='0:cbf29ce484222325' WHERE id=" + id,
              error))
      return false;
    source.bytes = 0;
    source.lines = 0;
    return true;
  }
  Statement insert(_db, "INSERT INTO sources(path, bytes, lines, head) VALUES(?1, 0, 0, '0:cbf29ce484222325')");
  sqlite3_bind_text(insert.get(), 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) {
    error = SqliteError(_db, "cannot record the file '" + path + "'");
    return false;
  }
  source = {sqlite3_last_insert_rowid(_db), 0, 0};
  return true;
}

// Writes the read position and ends the transaction that holds the rows up to it. The bytes and
// lines must cover whole, handled lines only. With more set, the next transaction is begun at
// once, so the caller is never left outside one in the middle of a file.
bool EventStore::Commit(const Source& source, uint64_t bytes, long long lines, const std::string& head, bool more,
                        std::string& error) {
  sqlite3_bind_int64(_updateSource, 1, source.id);
  sqlite3_bind_int64(_updateSource, 2, static_cast<int64_t>(bytes));
  sqlite3_bind_int64(_updateSource, 3, lines);
  sqlite3_bind_text(_updateSource, 4, head.data(), static_cast<int>(head.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(_updateSource);
  sqlite3_reset(_updateSource);
  if (rc != SQLITE_DONE) {
    error = SqliteError(_db, "cannot record how far '" + std::to_string(source.id) + "' was read");
    return false;
  }
  return Exec(more ? "COMMIT; BEGIN" : "COMMIT", error);
}

// Checks every path before reading the first file, so a mistyped name stops the run with nothing
// stored, and the total for the progress is known from the start. If a file fails later, those
// before it stay stored.
bool EventStore::Ingest(const std::vector<std::string>& files, IngestStats& stats, std::string& error,
                        const IngestProgress& progress) {
  uint64_t total = 0, done = 0;
  std::vector<std::string> paths;
  for (const std::string& file : files) {
    std::error_code ec;
    // The full path is the key in sources, so a file named once relatively and once absolutely is
    // still one source.
    fs::path full = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec || !fs::is_regular_file(full, ec)) {
      error = "cannot read '" + file + "': " + (ec ? ec.message() : "not a file");
      return false;
    }
    paths.push_back(full.string());
    total += fs::file_size(full, ec);
  }
  for (const std::string& path : paths) {
    if (!IngestFile(path, done, total, stats, error, progress)) return false;
    ++stats.Files;
  }
  return true;
}

// Reads on from the stored position in blocks of 4 MiB. A line that runs over the end of a block
// is gathered in carry, and consumed moves only past lines that ended in a newline, so each commit
// stands at the start of a line.
bool EventStore::IngestFile(const std::string& path, uint64_t& doneBytes, uint64_t totalBytes, IngestStats& stats,
                            std::string& error, const IngestProgress& progress) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path + "'";
    return false;
  }
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  const std::string headNow = ReadHead(in, std::min<uint64_t>(size, kHeadBytes));
  if (!Exec("BEGIN", error)) return false;
  Source source;
  bool replaced = false;
  if (!FindSource(path, headNow, size, source, replaced, error)) {
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
  }
  if (replaced) ++stats.Replaced;
  const std::string defaultPlayer = "file:" + path;
  // Interned on first need, so a file whose lines all name their player adds no player of its own.
  int64_t defaultPlayerId = -1;
  uint64_t consumed = source.bytes;
  long long lineNo = source.lines;
  const uint64_t doneBefore = doneBytes;
  in.seekg(static_cast<std::streamoff>(consumed));
  std::vector<char> buffer(4 << 20);
  std::string carry;
  size_t skippedLong = 0;  // bytes of an over-long line being passed over
  long long sinceCommit = 0;
  EventLine event;

  auto handle = [&](std::string_view line) {
    ++lineNo;
    ++stats.Lines;
    // Malformed lines are numbered too, so lineNo matches the line in the file. The event is used
    // again from line to line, which saves allocations.
    std::string reason = line.empty() ? "empty line" : ReadEventLine(line, event);
    if (!reason.empty()) {
      ++stats.Malformed;
      InsertMalformed(source.id, lineNo, reason, line);
      return;
    }
    int64_t player;
    if (event.HasPlayer) {
      player = Intern(_players, nullptr, _insertPlayer, event.Player);
    } else {
      // A player's own file: every line is that player's.
      if (defaultPlayerId < 0) defaultPlayerId = Intern(_players, nullptr, _insertPlayer, defaultPlayer);
      player = defaultPlayerId;
    }
    InsertEvent(event, player, source.id, lineNo);
    ++stats.Events;
  };
  // Stores how far the file has been read in the same transaction as its lines.
  auto commit = [&](bool more) {
    sinceCommit = 0;
    doneBytes = doneBefore + consumed;
    if (progress) progress(std::min(doneBytes, totalBytes), totalBytes);
    // Covers only bytes already consumed, at most 4096: an unfinished last line may still change
    // and must not be part of what identifies the file.
    const std::string head =
        Fingerprint(headNow.substr(0, static_cast<size_t>(std::min<uint64_t>(consumed, headNow.size()))));
    return Commit(source, consumed, lineNo, head, more, error);
  };

  // The last block is usually short and sets the fail flag, but its bytes are still handled before
  // the loop ends.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const size_t n = static_cast<size_t>(in.gcount());
    if (n == 0) break;
    size_t start = 0;
    while (start < n) {
      const char* nl = static_cast<const char*>(std::memchr(buffer.data() + start, '\n', n - start));
      if (!nl) break;
      const size_t end = static_cast<size_t>(nl - buffer.data());
      const size_t length = end - start;
      // The end of an over-long line has been found. Its size was split between carry and
      // skippedLong, and the sum must be exact or the next run would start in mid-line: 320 +
      // 1,499,680 held so far, 200,000 more here and the newline move consumed by 1,700,001.
      if (skippedLong > 0) {
        ++lineNo;
        ++stats.Lines;
        ++stats.Malformed;
        InsertMalformed(source.id, lineNo,
                        "line longer than " + std::to_string(EventLineLimits::MaxLineBytes) + " bytes", carry);
        consumed += carry.size() + skippedLong + length + 1;
        skippedLong = 0;
        carry.clear();
      } else if (carry.empty()) {
        // The usual case: the line lies whole in the buffer and is parsed there without a copy.
        handle(std::string_view(buffer.data() + start, length));
        consumed += length + 1;
      } else {
        carry.append(buffer.data() + start, length);
        handle(carry);
        consumed += carry.size() + 1;
        carry.clear();
      }
      start = end + 1;
      // Here carry is empty and consumed is just past a newline, so the position is fit to be
      // stored.
      if (++sinceCommit >= kBatchLines && !commit(true)) return false;
    }
    if (start < n) {
      if (skippedLong > 0) {
        skippedLong += n - start;
      } else {
        carry.append(buffer.data() + start, n - start);
        if (carry.size() > kMaxHeldLine) {
          // Keep the start for the listing, pass over the rest.
          skippedLong = carry.size() - kExcerptBytes * 2;
          // Twice the excerpt length leaves text beyond the cut, so Excerpt marks the line as
          // shortened and does not reach a character broken at the end of carry.
          carry.resize(kExcerptBytes * 2);
        }
      }
    }
  }
  // A last line without a newline is neither stored nor counted in consumed. The next run reads it
  // from its start, by which time it may be complete.
  if (!carry.empty() || skippedLong > 0) stats.Unfinished.push_back(path);
  if (!commit(false)) return false;
  // Counts the whole file as done, the unfinished tail included, so that the progress of the next
  // file starts from the right sum.
  doneBytes = doneBefore + size;
  return true;
}

// The join supplies the path, because malformed rows hold only the source id. The order by path
// and line makes the list the same whatever order the files were read in.
std::vector<MalformedLine> EventStore::Malformed(size_t limit) const {
  std::vector<MalformedLine> out;
  Statement q(_db,
              "SELECT s.path, m.line, m.reason, m.excerpt FROM malformed m JOIN sources s ON s.id = m.source "
              "ORDER BY s.path, m.line LIMIT ?1");
  sqlite3_bind_int64(q.get(), 1, static_cast<int64_t>(limit));
  while (q.Step())
    out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0)), sqlite3_column_int64(q.get(), 1),
                   reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 2)),
                   reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 3))});
  return out;
}

long long EventStore::MalformedCount() const {
  Statement q(_db, "SELECT count(*) FROM malformed");
  return q.Step() ? sqlite3_column_int64(q.get(), 0) : 0;
}

// Id 0, negative ids and ids beyond the list give the empty text. The reference can go stale when
// a new name is interned, since the list may move as it grows.
const std::string& EventStore::NameOf(int64_t id) const {
  return id > 0 && static_cast<size_t>(id) < _nameTexts.size() ? _nameTexts[static_cast<size_t>(id)] : kEmpty;
}

const std::string& EventStore::LabelOf(int64_t id) const {
  return id > 0 && static_cast<size_t>(id) < _labelTexts.size() ? _labelTexts[static_cast<size_t>(id)] : kEmpty;
}

// Looks up without adding. As ids start at 1, the -1 for an unknown name matches no event.
int64_t EventStore::NameId(std::string_view name) const {
  auto it = _names.find(name);
  return it == _names.end() ? -1 : it->second;
}

}  // namespace crease
