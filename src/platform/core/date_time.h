#pragma once
/// A calendar date-time as the player's phone shows it: a wall-clock reading plus, for a local
/// time, its offset from UTC.
///
/// Resolution is 100 ns ("ticks"); the range is 0001-01-01T00:00:00 to 9999-12-31T23:59:59.9999999
/// in the proleptic Gregorian calendar. The default value is the minimum, "Never", which is the
/// unset value of every date-time field and is written without an offset.
///
/// Text form (ISO 8601): `YYYY-MM-DDTHH:MM:SS`, then `.` and up to seven fraction digits only
/// when the fraction is not zero (trailing zeros dropped), then the offset `+HH:MM` / `-HH:MM`
/// for a local time. Parsing also takes `Z` (read as offset +00:00) and a text without offset.
///
/// Ordering and equality compare the wall-clock reading first (then the offset, so that the
/// order is total): two readings on the same phone are compared as the player sees them.
/// `SecondsSince` measures elapsed time on the UTC instants when both values carry an offset,
/// so a change of offset (travel, daylight saving) does not add or lose an hour.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crease {

struct DateTimeParseResult;

class DateTime {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;
  /// Ticks of 9999-12-31T23:59:59.9999999.
  static constexpr int64_t MaxTicks = 3'652'059LL * TicksPerDay - 1;
  /// Ticks of 1970-01-01T00:00:00.
  static constexpr int64_t UnixEpochTicks = 719'162LL * TicksPerDay;
  /// Offsets are limited to ±18:00, as ISO 8601 readers commonly are.
  static constexpr int MaxOffsetMinutes = 18 * 60;

  /// "Never": the minimum value, no offset.
  constexpr DateTime() = default;
  static constexpr DateTime Never() { return DateTime(); }
  /// The largest value, no offset.
  static DateTime Max();

  /// A wall-clock reading; `offsetMinutes` absent means "no offset" (unspecified zone).
  /// Answers nothing when a part is out of range (month 13, 30 February, hour 24, ...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int64_t fractionTicks = 0,
                                           std::optional<int> offsetMinutes = std::nullopt);
  /// Wall-clock ticks since 0001-01-01T00:00:00 (clamped into the range).
  static DateTime FromTicks(int64_t ticks, std::optional<int> offsetMinutes = std::nullopt);
  /// The local reading of a UTC instant (100 ns ticks since the Unix epoch) at the given offset.
  static DateTime FromUnixTicks(int64_t unixTicks, int offsetMinutes);

  /// Reads the text form above. The whole text must be used; errors name the faulty part.
  static DateTimeParseResult Parse(std::string_view text);

  /// The text form above ("0001-01-01T00:00:00" for Never).
  std::string ToIsoString() const;

  bool IsNever() const { return _ticks == 0; }
  bool HasOffset() const { return _hasOffset; }
  /// Offset from UTC in minutes; 0 when there is none.
  int OffsetMinutes() const { return _offsetMinutes; }
  /// Wall-clock ticks since 0001-01-01T00:00:00.
  int64_t Ticks() const { return _ticks; }
  /// Ticks of the UTC instant (wall clock minus offset); equals `Ticks()` without offset.
  int64_t UtcTicks() const;

  int Year() const;
  int Month() const;  ///< 1..12
  int Day() const;    ///< 1..31
  int Hour() const;
  int Minute() const;
  int Second() const;
  int64_t FractionTicks() const { return _ticks % TicksPerSecond; }
  /// 0 Sunday .. 6 Saturday.
  int DayOfWeek() const;

  /// Midnight at the start of the same calendar day, same offset.
  DateTime Date() const;
  /// Calendar arithmetic on the wall clock; the offset is kept. Results are clamped into the range.
  DateTime AddDays(int64_t days) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddTicks(int64_t ticks) const;
  /// Whole calendar days from `earlier`'s date to this date (negative when this is earlier).
  int64_t CalendarDaysSince(const DateTime& earlier) const;
  /// Elapsed seconds from `earlier` to this value (see the header comment for offsets).
  double SecondsSince(const DateTime& earlier) const;

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;

 private:
  constexpr DateTime(int64_t ticks, int offsetMinutes, bool hasOffset)
      : _ticks(ticks), _offsetMinutes(offsetMinutes), _hasOffset(hasOffset) {}

  // Member order is the comparison order.
  int64_t _ticks = 0;
  int _offsetMinutes = 0;
  bool _hasOffset = false;
};

struct DateTimeParseResult {
  std::optional<DateTime> value;
  std::string error;  ///< empty on success; otherwise says what is wrong and where
};

}  // namespace crease
