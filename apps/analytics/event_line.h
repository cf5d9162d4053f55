#pragma once
// One line of an analytics file, as the game writes it:
//
//   {"name":"level_start","params":{"level_name":"3","day":0,"session":1},"time":"2026-01-05T10:57:06.25+07:00","player":"s1-p000000"}
//
// `name` (text) and `time` (ISO 8601 date-time; without an offset it is read as UTC) are
// required, `params` (an object of texts, numbers, booleans or nulls) may be absent,
// `player` (text) is added by the simulator and the collector; other members are ignored.
// The reader is strict where a figure depends on the value and fast (the report reads
// millions of lines): it never allocates for a line that needs no unescaping beyond what
// the previous line needed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crease {

/// Limits of one line; longer or larger lines are refused, never truncated.
struct EventLineLimits {
  static constexpr size_t MaxLineBytes = 16 * 1024;
  static constexpr size_t MaxNameBytes = 128;
  static constexpr size_t MaxPlayerBytes = 128;
  static constexpr size_t MaxParams = 64;
};

struct EventParam {
  enum class Kind { Text, Integer, Real, Bool, Null };
  std::string Key;
  Kind Type = Kind::Null;
  std::string Text;
  int64_t Integer = 0;
  double Real = 0;
};

struct EventLine {
  std::string Name;
  std::string Player;
  bool HasPlayer = false;
  /// The `time` member as written.
  std::string Time;
  /// Milliseconds since 1970-01-01T00:00:00 UTC.
  int64_t UnixMillis = 0;
  /// The phone's calendar day of the event: days since 1970-01-01 on its own wall clock.
  int64_t LocalDay = 0;
  /// The `params` object exactly as written ("{}" when absent).
  std::string_view ParamsText;
  std::vector<EventParam> Params;
  size_t ParamCount = 0;

  const EventParam* Find(std::string_view key) const;
};

/// Reads `line` (without its newline) into `out`. Answers an empty text when it is a valid
/// event, else the reason it is not ("not JSON: ... at byte 17", "missing \"time\"", ...).
/// `out.ParamsText` points into `line`.
std::string ReadEventLine(std::string_view line, EventLine& out);

}  // namespace crease
