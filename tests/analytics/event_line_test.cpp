/*
 * Checks how one line of an analytics file becomes an EventLine, and which reason is given when it
 * is refused. ReadEventLine answers with an empty text on success and otherwise with the reason,
 * so both tests compare that answer first. The accepted lines are read one after another into the
 * same EventLine, which also shows that nothing of an earlier line survives. The refused lines
 * come from a table, with a fresh EventLine for every row.
 */
#include "analytics/event_line.h"

#include <gtest/gtest.h>

#include <string>

namespace crease {
namespace {

TEST(EventLine, ReadsTheGamesLineWithTimeOnThePhonesCalendar) {
  EventLine e;
  // 23:30 at -05:00 is 04:30 UTC the next day; the phone's day is still the 5th.
  ASSERT_EQ(ReadEventLine(R"({"name":"level_start","params":{"level_name":"3","day":0,"session":1},)"
                          R"("time":"2026-01-05T23:30:00.25-05:00","player":"s1-p000004"})",
                          e),
            "");
  EXPECT_EQ(e.Name, "level_start");
  EXPECT_EQ(e.Player, "s1-p000004");
  // Days since 1970-01-01, taken from the date as written, before the offset is applied.
  EXPECT_EQ(e.LocalDay, 20458);  // 2026-01-05
  // The instant has the offset applied: 28.5 hours and 250 ms after midnight UTC on the 5th, so it
  // falls on another date than LocalDay.
  EXPECT_EQ(e.UnixMillis, 1767673800250);  // 2026-01-06T04:30:00.25Z
  EXPECT_EQ(e.ParamsText, R"({"level_name":"3","day":0,"session":1})");
  ASSERT_EQ(e.ParamCount, 3u);
  EXPECT_EQ(e.Find("level_name")->Text, "3");
  EXPECT_EQ(e.Find("session")->Integer, 1);

  ASSERT_EQ(ReadEventLine(R"({"time":"2026-01-05T00:00:00","name":"ad_inter_show","extra":[1,{"a":null}]})", e), "")
      << "members in any order, unknown ones skipped, no params, no offset read as UTC";
  // The line before had a player, so the flag must be cleared and not just left unset.
  EXPECT_FALSE(e.HasPlayer);
  EXPECT_EQ(e.ParamCount, 0u) << "the previous line's parameters are gone";
  EXPECT_EQ(e.ParamsText, "{}");
  EXPECT_EQ(e.UnixMillis, 1767571200000);

  ASSERT_EQ(ReadEventLine(R"({"name":"cross_icon_click","params":{"cross_icon_package":"com.ex\u00e9\ud83d\ude00"},"time":"2026-01-05T00:00:00Z"})", e), "");
  EXPECT_EQ(e.Find("cross_icon_package")->Text, "com.ex\xC3\xA9\xF0\x9F\x98\x80") << "escapes become UTF-8";
}

TEST(EventLine, RefusesWhatIsNotAnEventAndSaysWhy) {
  // A whole member without the closing brace, so that a row can leave the brace out.
  const std::string time = R"("time":"2026-01-05T10:00:00+00:00")";
  struct Case {
    std::string line;
    std::string reason;  // the start of the answer
  };
  // Byte positions count from 1 and may point just past the end: {"name":"a", is 12 bytes, so the
  // missing member is reported at byte 13. The last row is all spaces and one byte over the limit;
  // it gets the length as its reason, so length is checked before the JSON is.
  const Case cases[] = {
      {"", "not JSON: expected an object at byte 1"},
      {"[1,2]", "not JSON: expected an object"},
      {R"({"name":"a",)", "not JSON: expected a text at byte 13"},
      {R"({"name":"a",)" + time, "not JSON: expected ',' or '}' at byte 47"},
      {R"({"name":"a",)" + time + "} trailing", "not JSON: more after the object"},
      {R"({"params":{},)" + time + "}", "missing \"name\""},
      {R"({"name":"level_start","params":{}})", "missing \"time\""},
      {R"({"name":"a","time":"yesterday"})", "\"time\" is not a date-time"},
      {R"({"name":"a","time":20260105})", "\"time\" must be a text"},
      {R"({"name":7,)" + time + "}", "\"name\" must be a text"},
      {R"({"name":"",)" + time + "}", "\"name\" must have 1 to 128 characters"},
      {R"({"name":"drop table",)" + time + "}", "\"name\" must be letters, digits and underscores"},
      {R"({"name":"a","name":"b",)" + time + "}", "\"name\" given twice"},
      {R"({"name":"a","params":[],)" + time + "}", "\"params\" must be an object"},
      {R"({"name":"a","params":{"x":{"y":1}},)" + time + "}", "parameter \"x\" must be a text, a number, a boolean or null"},
      {R"({"name":"a","params":{"":1},)" + time + "}", "a parameter without a name"},
      {R"({"name":"a","player":"",)" + time + "}", "\"player\" must have 1 to 128 bytes"},
      {"{\"name\":\"a\",\"player\":\"x\xff\"," + time + "}", "not JSON: text is not UTF-8"},
      {R"({"name":"a","params":{"x":"\ud800"},)" + time + "}", "not JSON: lone high surrogate"},
      {R"({"name":"a","params":{"x":01},)" + time + "}", "not JSON: expected ',' or '}'"},
      {R"({"name":"a","params":{"x":1e999},)" + time + "}", "not JSON: number out of range"},
      {"{\"name\":\"a\tb\"," + time + "}", "not JSON: control character in a text"},
      {std::string(EventLineLimits::MaxLineBytes + 1, ' '), "line longer than 16384 bytes"},
  };
  for (const Case& c : cases) {
    EventLine e;
    const std::string reason = ReadEventLine(c.line, e);
    // Compares the beginning only, so rows may leave out the byte position. An accepted line
    // answers with an empty text and fails here.
    EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << c.line.substr(0, 80) << "\n  answered: " << reason;
  }
}

}  // namespace
}  // namespace crease
