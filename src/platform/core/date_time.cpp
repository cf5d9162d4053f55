/*
 * Converts between calendar dates, ISO text and a tick count from 0001-01-01, and does arithmetic
 * on that count. Parse reads the fields with a Reader and leaves the calendar checks to FromParts,
 * which goes through days since 1970; the date getters and ToIsoString take the reverse path
 * through CivilFromDays. Ticks stay between 0 and MaxTicks, through range checks, Clamp or the
 * saturation in AddTicks. The offset is carried beside the ticks and enters the arithmetic only in
 * FromUnixTicks and UtcTicks.
 */
#include "platform/core/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace crease {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the well-known era-based
// conversion: exact over the whole range, no tables).
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years run from March here, so a leap day is the last day of its year. January and February
  // belong to the year before: 2024-02-29 is counted in 2023.
  y -= m <= 2;
  // Integer division rounds toward zero, so negative years are shifted first: year -1 gives era -1
  // and year 399 within it, not era 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
  // April, 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
  // so the result is 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

constexpr Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365, so that they do not push the year ahead. The
  // last day of an era, 146096, becomes 145999 and gives year 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula above: day 31 gives (155 + 2) / 153 = 1, April, and the next line
  // makes it the 1st.
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(y + (m <= 2)), m, d};
}

constexpr int64_t EpochDayOffset = DateTime::UnixEpochTicks / DateTime::TicksPerDay;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

int64_t Clamp(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks); }

// Cursor over the text being parsed; every failure names the part that was expected.
struct Reader {
  std::string_view text;
  size_t pos = 0;
  std::string error;

  bool Fail(std::string what) {
    // Only the first failure is kept, as it names the place where reading went wrong.
    if (error.empty()) error = what + " at position " + std::to_string(pos) + " of \"" + std::string(text) + "\"";
    return false;
  }
  // Takes exactly this many digits, with no sign or space, and stops at the offending character so
  // that the error shows its position.
  bool Digits(int count, int& out, const char* what) {
    out = 0;
    for (int i = 0; i < count; ++i) {
      if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return Fail(std::string("expected ") + what);
      out = out * 10 + (text[pos++] - '0');
    }
    return true;
  }
  bool Char(char c, const char* what) {
    if (pos >= text.size() || text[pos] != c) return Fail(std::string("expected ") + what);
    ++pos;
    return true;
  }
};

}  // namespace

DateTime DateTime::Max() { return DateTime(MaxTicks, 0, false); }

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int64_t fractionTicks, std::optional<int> offsetMinutes) {
  // The month is tested before DaysInMonth uses it; the short-circuit order protects the table
  // lookup.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
      fractionTicks >= TicksPerSecond)
    return std::nullopt;
  if (offsetMinutes && std::abs(*offsetMinutes) > MaxOffsetMinutes) return std::nullopt;
  const int64_t days = DaysFromCivil(year, month, day) + EpochDayOffset;
  const int64_t ticks = days * TicksPerDay + (hour * 3600LL + minute * 60LL + second) * TicksPerSecond + fractionTicks;
  return DateTime(ticks, offsetMinutes.value_or(0), offsetMinutes.has_value());
}

DateTime DateTime::FromTicks(int64_t ticks, std::optional<int> offsetMinutes) {
  int offset = std::clamp(offsetMinutes.value_or(0), -MaxOffsetMinutes, MaxOffsetMinutes);
  return DateTime(Clamp(ticks), offset, offsetMinutes.has_value());
}

DateTime DateTime::FromUnixTicks(int64_t unixTicks, int offsetMinutes) {
  offsetMinutes = std::clamp(offsetMinutes, -MaxOffsetMinutes, MaxOffsetMinutes);
  // The offset is added to turn UTC into the local reading: 12:00 UTC at 120 minutes is stored as
  // 14:00.
  return DateTime(Clamp(unixTicks + UnixEpochTicks + offsetMinutes * 60LL * TicksPerSecond), offsetMinutes, true);
}

DateTimeParseResult DateTime::Parse(std::string_view text) {
  Reader r{text};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  std::optional<int> offset;
  bool ok = r.Digits(4, year, "a four-digit year") && r.Char('-', "'-' after the year") &&
            r.Digits(2, month, "a two-digit month") && r.Char('-', "'-' after the month") &&
            r.Digits(2, day, "a two-digit day") && r.Char('T', "'T' after the date") &&
            r.Digits(2, hour, "two-digit hours") && r.Char(':', "':' after the hours") &&
            r.Digits(2, minute, "two-digit minutes") && r.Char(':', "':' after the minutes") &&
            r.Digits(2, second, "two-digit seconds");
  if (ok && r.pos < text.size() && text[r.pos] == '.') {
    ++r.pos;
    int digits = 0;
    int64_t scale = TicksPerSecond;
    while (r.pos < text.size() && text[r.pos] >= '0' && text[r.pos] <= '9') {
      // Digits beyond the 100 ns resolution are read and dropped.
      if (digits < 7) {
        // Each digit is worth a tenth of the one before: ".25" adds 2 * 1,000,000 and 5 * 100,000,
        // so 2,500,000 ticks. The seventh digit is worth one tick.
        scale /= 10;
        fraction += (text[r.pos] - '0') * scale;
      }
      ++digits;
      ++r.pos;
    }
    if (digits == 0) ok = r.Fail("expected fraction digits after '.'");
  }
  if (ok && r.pos < text.size()) {
    const char c = text[r.pos];
    if (c == 'Z') {
      ++r.pos;
      // An offset of zero is still an offset; a text with none leaves the optional empty.
      offset = 0;
    } else if (c == '+' || c == '-') {
      ++r.pos;
      int oh = 0, om = 0;
      ok = r.Digits(2, oh, "two-digit offset hours") && r.Char(':', "':' in the offset") &&
           r.Digits(2, om, "two-digit offset minutes");
      if (ok && (om > 59 || oh * 60 + om > MaxOffsetMinutes)) ok = r.Fail("offset out of range (at most 18:00)");
      // The sign covers hours and minutes together: "-05:30" becomes -330.
      offset = (c == '-' ? -1 : 1) * (oh * 60 + om);
    } else {
      ok = r.Fail("expected an offset ('Z', '+HH:MM' or '-HH:MM') or the end of the text");
    }
  }
  if (ok && r.pos != text.size()) ok = r.Fail("unexpected text after the date-time");
  if (!ok) return {std::nullopt, r.error};
  // The reader checks only the shape of the date and time, so values such as 30 February are
  // turned down here.
  auto value = FromParts(year, month, day, hour, minute, second, fraction, offset);
  if (!value) return {std::nullopt, "date or time out of range in \"" + std::string(text) + "\""};
  return {value, {}};
}

std::string DateTime::ToIsoString() const {
  const Civil c = CivilFromDays(_ticks / TicksPerDay - EpochDayOffset);
  const int64_t inDay = _ticks % TicksPerDay;
  const int64_t secs = inDay / TicksPerSecond;
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day,
                        static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
  std::string out(buf, static_cast<size_t>(n));
  // Padded to seven digits, then trimmed: 2,500,000 becomes ".2500000" and then ".25". The
  // trimming stops because a nonzero fraction has a nonzero digit.
  if (int64_t f = FractionTicks(); f != 0) {
    n = std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(f));
    std::string frac(buf, static_cast<size_t>(n));
    while (frac.back() == '0') frac.pop_back();
    out += frac;
  }
  // A value at tick 0 is written without its offset even if it carries one, so it reads back as
  // Never.
  if (_hasOffset && !IsNever()) {
    // The sign is printed separately because dividing loses it under an hour: -30 / 60 is 0, yet
    // the text must be "-00:30".
    const int a = std::abs(_offsetMinutes);
    n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", _offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

int64_t DateTime::UtcTicks() const { return _hasOffset ? _ticks - _offsetMinutes * 60LL * TicksPerSecond : _ticks; }

int DateTime::Year() const { return CivilFromDays(_ticks / TicksPerDay - EpochDayOffset).year; }
int DateTime::Month() const { return CivilFromDays(_ticks / TicksPerDay - EpochDayOffset).month; }
int DateTime::Day() const { return CivilFromDays(_ticks / TicksPerDay - EpochDayOffset).day; }
int DateTime::Hour() const { return static_cast<int>(_ticks % TicksPerDay / (3600 * TicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(_ticks % (3600 * TicksPerSecond) / (60 * TicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>(_ticks % (60 * TicksPerSecond) / TicksPerSecond); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((_ticks / TicksPerDay + 1) % 7); }

DateTime DateTime::Date() const { return DateTime(_ticks - _ticks % TicksPerDay, _offsetMinutes, _hasOffset); }

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Saturate instead of overflowing: the range is far inside int64.
  const int64_t room = ticks > 0 ? MaxTicks - _ticks : -_ticks;
  // Moves by the smaller of the request and the room left: from tick 5, adding -8 moves by -5 and
  // lands on 0.
  const int64_t t = ticks > 0 ? std::min(ticks, room) : std::max(ticks, room);
  return DateTime(_ticks + t, _offsetMinutes, _hasOffset);
}

DateTime DateTime::AddDays(int64_t days) const {
  // Limited before the multiplication, which could overflow int64 otherwise. The bound still spans
  // the whole range, so AddTicks can saturate at either end.
  days = std::clamp<int64_t>(days, -MaxTicks / TicksPerDay - 1, MaxTicks / TicksPerDay + 1);
  return AddTicks(days * TicksPerDay);
}

DateTime DateTime::AddSeconds(double seconds) const {
  // NaN would pass through the clamp and has no meaningful integer value, so the date is returned
  // unchanged. Infinities are clamped to the ends of the range.
  if (std::isnan(seconds)) return *this;
  const double t = std::clamp(seconds * static_cast<double>(TicksPerSecond), -static_cast<double>(MaxTicks),
                              static_cast<double>(MaxTicks));
  return AddTicks(static_cast<int64_t>(std::llround(t)));
}

int64_t DateTime::CalendarDaysSince(const DateTime& earlier) const {
  // Each side is cut to its day before subtracting, so 23:59 to 00:01 the next day counts as 1.
  // Offsets play no part.
  return _ticks / TicksPerDay - earlier._ticks / TicksPerDay;
}

double DateTime::SecondsSince(const DateTime& earlier) const {
  // Both values need an offset to be compared as instants: 10:00+02:00 since 09:00+01:00 is 0
  // seconds. If either lacks one, the wall clocks are subtracted.
  const bool instants = _hasOffset && earlier._hasOffset;
  const int64_t a = instants ? UtcTicks() : _ticks;
  const int64_t b = instants ? earlier.UtcTicks() : earlier._ticks;
  return static_cast<double>(a - b) / static_cast<double>(TicksPerSecond);
}

}  // namespace crease
