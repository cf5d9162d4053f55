/*
 * Checks a date-time value made of a wall-clock reading and an optional offset from UTC, and the
 * clocks that hand such values out. Most cases build their inputs with At and compare the text
 * that ToIsoString gives back, so parsing and writing carry the other tests and are tested first.
 * Order works on the wall clock, while elapsed seconds use the real instants when both sides have
 * an offset. The clock tests then move a manual clock by hand and through a time source.
 */
#include "platform/core/date_time.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ports/clock.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

DateTime At(std::string_view text) {
  auto r = DateTime::Parse(text);
  EXPECT_TRUE(r.value) << text << ": " << r.error;
  // A text that does not parse is reported as a failure above, and Never stands in for it so that
  // the test can go on without reading an empty optional.
  return r.value.value_or(DateTime::Never());
}

TEST(DateTime, NeverIsTheDefaultMinimumAndIsWrittenWithoutOffset) {
  DateTime never;
  EXPECT_TRUE(never.IsNever());
  EXPECT_EQ(never, DateTime::Never());
  EXPECT_EQ(never.ToIsoString(), "0001-01-01T00:00:00");
  EXPECT_FALSE(never.HasOffset());
  EXPECT_LT(never, At("0001-01-01T00:00:01"));
  EXPECT_TRUE(At("0001-01-01T00:00:00").IsNever());
}

TEST(DateTime, TextFormsRoundTrip) {
  for (const char* text : {"2026-12-17T00:00:00+07:00", "0001-01-01T00:00:00", "2024-02-29T23:59:59.5-05:30",
                           "9999-12-31T23:59:59.9999999", "2026-01-01T12:00:00+00:00", "1970-01-01T00:00:00",
                           "2000-06-15T08:09:10.0000001+14:00", "2026-03-29T02:30:00-18:00"}) {
    // The texts are already in the form the writer uses, with no trailing zeros in the fraction.
    // "+00:00" must also survive as written, because a zero offset is not the same as having none.
    EXPECT_EQ(At(text).ToIsoString(), text);
  }
}

TEST(DateTime, ParseNormalisesFractionsAndUtcDesignator) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2026-12-17T09:30:00.1200000+07:00", "2026-12-17T09:30:00.12+07:00"},
      {"2026-12-17T09:30:00.000+07:00", "2026-12-17T09:30:00+07:00"},
      {"2026-12-17T09:30:00Z", "2026-12-17T09:30:00+00:00"},
      // Digits below the 100 ns resolution are dropped.
      {"2026-12-17T09:30:00.123456789", "2026-12-17T09:30:00.1234567"},
  };
  for (const Case& c : cases) EXPECT_EQ(At(c.in).ToIsoString(), c.out) << c.in;
}

TEST(DateTime, ParseRejectsMalformedTextWithAReason) {
  // Several rows sit just past a limit: 2026 is no leap year, hour 24 and minute 60 are one too
  // many, and +19:00 is refused while the round-trip test accepts -18:00. The text must also be
  // used up to its end, so a single trailing space is enough to fail.
  for (const char* text :
       {"", "2026-13-01T00:00:00", "2026-02-29T00:00:00", "2026-12-17 00:00:00", "2026-12-17T24:00:00",
        "2026-12-17T00:60:00", "2026-12-17T00:00:00+19:00", "2026-12-17T00:00:00+07", "2026-12-17T00:00:00.+07:00",
        "2026-12-17T00:00:00x", "26-12-17T00:00:00", "0000-01-01T00:00:00", "2026-12-17T00:00:00+07:00 ",
        "2026-12-17"}) {
    auto r = DateTime::Parse(text);
    EXPECT_FALSE(r.value) << '"' << text << '"';
    EXPECT_FALSE(r.error.empty()) << text;
  }
  EXPECT_NE(DateTime::Parse("2026-12-17T00:00:00+07").error.find("':' in the offset"), std::string::npos);
}

TEST(DateTime, CivilConversionIsExactAcrossTheWholeRange) {
  // Every 13th day from year 1 to 9999: text and ticks agree both ways.
  for (int64_t day = 0; day * DateTime::TicksPerDay <= DateTime::MaxTicks; day += 13) {
    DateTime d = DateTime::FromTicks(day * DateTime::TicksPerDay);
    auto back = DateTime::Parse(d.ToIsoString());
    // ASSERT stops at the first bad day; the loop makes about 281,000 round trips, and a
    // systematic error would otherwise flood the output.
    ASSERT_TRUE(back.value) << d.ToIsoString();
    ASSERT_EQ(back.value->Ticks(), d.Ticks()) << d.ToIsoString();
  }
}

TEST(DateTime, PartsAndWeekday) {
  DateTime d = At("2026-12-17T09:08:07.25+07:00");
  EXPECT_EQ(d.Year(), 2026);
  EXPECT_EQ(d.Month(), 12);
  EXPECT_EQ(d.Day(), 17);
  EXPECT_EQ(d.Hour(), 9);
  EXPECT_EQ(d.Minute(), 8);
  EXPECT_EQ(d.Second(), 7);
  // A quarter of a second is 2,500,000 ticks of 100 ns. The fraction is counted apart from the
  // whole seconds, so Second() stays 7.
  EXPECT_EQ(d.FractionTicks(), DateTime::TicksPerSecond / 4);
  EXPECT_EQ(d.OffsetMinutes(), 420);
  EXPECT_EQ(d.DayOfWeek(), 4);  // a Thursday
  // With Thursday as 4, this Monday is 1 and the Saturday below is 6.
  EXPECT_EQ(At("0001-01-01T00:00:00").DayOfWeek(), 1);
  EXPECT_EQ(At("2000-01-01T00:00:00").DayOfWeek(), 6);
}

TEST(DateTime, CalendarDayArithmetic) {
  struct Case {
    const char* from;
    int days;
    const char* to;
  } cases[] = {
      {"2024-02-28T23:30:00+07:00", 1, "2024-02-29T23:30:00+07:00"},
      {"2024-02-28T23:30:00+07:00", 2, "2024-03-01T23:30:00+07:00"},
      {"2023-02-28T10:00:00", 1, "2023-03-01T10:00:00"},
      {"2026-12-31T00:00:00+07:00", 1, "2027-01-01T00:00:00+07:00"},
      {"2027-01-01T00:00:00+07:00", -1, "2026-12-31T00:00:00+07:00"},
      {"1900-02-28T00:00:00", 1, "1900-03-01T00:00:00"},
      {"2000-02-28T00:00:00", 1, "2000-02-29T00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(At(c.from).AddDays(c.days).ToIsoString(), c.to) << c.from << " + " << c.days;
    // Each row is also read backwards, so the row that steps back a day must give -1. The last two
    // rows differ by the century rule: 1900 has no 29 February, 2000 has one.
    EXPECT_EQ(At(c.to).CalendarDaysSince(At(c.from)), c.days);
  }
  EXPECT_EQ(At("2026-12-17T23:59:59.9+07:00").Date().ToIsoString(), "2026-12-17T00:00:00+07:00");
  // Calendar days count midnights, not 24-hour spans.
  EXPECT_EQ(At("2026-12-18T00:00:01").CalendarDaysSince(At("2026-12-17T23:59:59")), 1);
  EXPECT_EQ(At("2026-12-17T23:59:59").CalendarDaysSince(At("2026-12-17T00:00:00")), 0);
}

TEST(DateTime, ElapsedSecondsUseInstantsWhenBothHaveOffsets) {
  // 10:00 at +07:00 is 03:00 UTC, the same instant as the other side, so the difference is 0
  // although the wall clocks are 7 hours apart.
  EXPECT_DOUBLE_EQ(At("2026-12-17T10:00:00+07:00").SecondsSince(At("2026-12-17T03:00:00+00:00")), 0.0);
  EXPECT_DOUBLE_EQ(At("2026-12-17T10:00:05.5+07:00").SecondsSince(At("2026-12-17T10:00:00+07:00")), 5.5);
  // Without an offset on either side only the wall clocks can be compared.
  EXPECT_DOUBLE_EQ(At("2026-12-17T10:00:00").SecondsSince(At("2026-12-17T03:00:00+00:00")), 7 * 3600.0);
  EXPECT_DOUBLE_EQ(At("2026-12-17T10:00:00+07:00").AddSeconds(-0.25).SecondsSince(At("2026-12-17T10:00:00+07:00")),
                   -0.25);
}

TEST(DateTime, OrderFollowsTheWallClock) {
  EXPECT_LT(At("2026-12-17T09:00:00+07:00"), At("2026-12-17T10:00:00+00:00"));
  // The same wall clock with another offset is a different value: equality looks at the offset
  // too.
  EXPECT_NE(At("2026-12-17T09:00:00+07:00"), At("2026-12-17T09:00:00+08:00"));
  EXPECT_EQ(At("2026-12-17T09:00:00+07:00"), At("2026-12-17T09:00:00.0000000+07:00"));
}

TEST(DateTime, ArithmeticSaturatesAtTheEndsOfTheRange) {
  EXPECT_EQ(DateTime::Max().AddSeconds(10), DateTime::Max());
  EXPECT_EQ(DateTime::Never().AddDays(-1), DateTime::Never());
  // 2^50 days would be about 9.7e26 ticks, far beyond what 64 bits hold, so the result has to be
  // clamped without first multiplying in int64.
  EXPECT_EQ(DateTime::Never().AddDays(1LL << 50).Ticks(), DateTime::MaxTicks);
  EXPECT_EQ(DateTime::Max().ToIsoString(), "9999-12-31T23:59:59.9999999");
}

TEST(DateTime, FromUnixTicksGivesTheLocalReading) {
  // 2026-12-17T02:30:00Z seen at +07:00.
  const int64_t instant = 1797474600LL * DateTime::TicksPerSecond;
  EXPECT_EQ(DateTime::FromUnixTicks(instant, 420).ToIsoString(), "2026-12-17T09:30:00+07:00");
  // 02:30 UTC less 300 minutes is 21:30 on the day before, so the date has to change along with
  // the hour.
  EXPECT_EQ(DateTime::FromUnixTicks(instant, -300).ToIsoString(), "2026-12-16T21:30:00-05:00");
  // Ticks count from year 1 and Unix time from 1970, hence the added epoch. The offset of 420 must
  // have no effect on the UTC value.
  EXPECT_EQ(DateTime::FromUnixTicks(instant, 420).UtcTicks(), instant + DateTime::UnixEpochTicks);
}

TEST(Clock, ManualClockMovesWhenToldAndFollowsATimeSource) {
  ManualClock clock(At("2026-12-17T09:30:00+07:00"));
  EXPECT_EQ(clock.Now().ToIsoString(), "2026-12-17T09:30:00+07:00");
  clock.Advance(90.5);
  EXPECT_EQ(clock.Now().ToIsoString(), "2026-12-17T09:31:30.5+07:00");
  clock.Set(At("2026-12-16T23:00:00+07:00"));  // set back
  EXPECT_EQ(clock.Now().ToIsoString(), "2026-12-16T23:00:00+07:00");

  double seconds = 100;
  // The source's value at this moment is the starting point: the 100 seconds already on it do not
  // move the clock, only later growth does.
  clock.Follow([&] { return seconds; });
  EXPECT_EQ(clock.Now().ToIsoString(), "2026-12-16T23:00:00+07:00");
  seconds += 3600;
  EXPECT_EQ(clock.Now().ToIsoString(), "2026-12-17T00:00:00+07:00");
  // Advance still works while following and adds to the source's own second, giving 2 seconds past
  // midnight.
  clock.Advance(1);
  seconds += 1;
  EXPECT_EQ(clock.Now().ToIsoString(), "2026-12-17T00:00:02+07:00");

  // A reading without an offset is taken as UTC, so Now still returns a value that has one.
  ManualClock utc(At("2026-01-01T12:00:00"));
  EXPECT_EQ(utc.Now().ToIsoString(), "2026-01-01T12:00:00+00:00");
}

TEST(Clock, NowComesFromTheWorldServiceOrTheSystem) {
  World world;
  // No clock service is set yet, so this falls back to the system clock, as the null world does on
  // the next line.
  EXPECT_TRUE(Clock::Now(&world).HasOffset());
  EXPECT_GT(Clock::Now(nullptr).Year(), 2000);
  auto manual = std::make_shared<ManualClock>(At("2026-12-17T09:30:00+07:00"));
  world.SetService<Clock>(manual);
  EXPECT_EQ(Clock::Now(&world).ToIsoString(), "2026-12-17T09:30:00+07:00");
}

}  // namespace
}  // namespace crease
