#include <gtest/gtest.h>

#include "puzzle/attachment_line_configuration.h"

namespace crease {
namespace {

// Line shorthand: which of source (S), hide-with (H), show-with (W) a line sets.
LineFlags L(const char* sets) {
  LineFlags f;
  for (const char* c = sets; *c; ++c) {
    if (*c == 'S') f.HasSource = true;
    if (*c == 'H') f.HasHideWith = true;
    if (*c == 'W') f.HasShowWith = true;
  }
  return f;
}

TEST(AttachmentLineConfiguration, RowsStatusesAndChosenLines) {
  struct Case {
    const char* name;
    std::vector<LineFlags> lines;
    char row;
    int status;
    int mainLine, dynamicLine;
  } cases[] = {
      {"a: two source lines", {L("SH"), L("SH")}, 'a', 1, 0, 1},
      {"a: lines without plates around them", {L(""), L("S"), L("H"), L("S")}, 'a', 1, 1, 3},
      {"b: one of two source lines has show-with", {L("SH"), L("SHW")}, 'b', 0, -1, -1},
      {"c: four source lines, last wins", {L("S"), L("S"), L("S"), L("S")}, 'c', 0, 0, 3},
      {"d: two show-with lines", {L("HW"), L("W")}, 'd', 2, -1, -1},
      {"e: one hide-and-show line", {L("HW")}, 'e', 3, 0, 0},
      {"f: source and hide-with", {L("SH")}, 'f', 5, -1, 0},
      {"f: spread over two lines", {L("S"), L("H")}, 'f', 5, -1, 0},
      {"g: dynamic and main lines", {L("SH"), L("HW")}, 'g', 6, 1, 0},
      {"g: order does not matter", {L("HW"), L("SH")}, 'g', 6, 0, 1},
      {"h: no references at all", {L(""), L("")}, 'h', 4, -1, -1},
      {"h: no lines", {}, 'h', 4, -1, -1},
      {"i: three source lines", {L("S"), L("S"), L("S")}, 'i', 0, -1, -1},
      {"i: one bare source line", {L("S")}, 'i', 0, -1, -1},
      {"i: hide-with alone", {L("H")}, 'i', 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineConfiguration got = LineConfiguration::Choose(c.lines);
    EXPECT_EQ(got.Row, c.row);
    EXPECT_EQ(got.Status, c.status);
    EXPECT_EQ(got.MainLine, c.mainLine);
    EXPECT_EQ(got.DynamicLine, c.dynamicLine);
  }
}

TEST(AttachmentLineConfiguration, CountsLinesInEveryKindTheySet) {
  LineConfiguration c = LineConfiguration::Choose({L("SHW"), L("SH"), L("W")});
  EXPECT_EQ(c.S, 2);
  EXPECT_EQ(c.H, 2);
  EXPECT_EQ(c.W, 2);
  EXPECT_EQ(c.Row, 'b');
}

TEST(AttachmentLineConfiguration, RowGLastMatchingLinesWin) {
  // S = 1, H = 2, W = 1 allows only one of each kind; the scan still keeps the last match.
  LineConfiguration c = LineConfiguration::Choose({L(""), L("HW"), L(""), L("SH")});
  EXPECT_EQ(c.Row, 'g');
  EXPECT_EQ(c.MainLine, 1);
  EXPECT_EQ(c.DynamicLine, 3);
}

}  // namespace
}  // namespace crease
