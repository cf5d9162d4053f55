/*
 * Feeds hand-built line flags to LineConfiguration::Choose and checks the setup, status and line
 * indexes it returns. A table covers one line list per row, and two further tests pin down the
 * per-kind counts and the choice of indexes when blank lines sit in between. Every input goes
 * through the L shorthand, so no scene or plate is needed.
 */
#include <gtest/gtest.h>

#include "puzzle/attachment_line_configuration.h"

namespace crease {
namespace {

// Line shorthand: which of source (S), hide-with (H), show-with (W) a line sets.
LineFlags L(const char* sets) {
  // Letters may come in any order; an empty string sets nothing and stands for a line without
  // plate references.
  LineFlags f;
  for (const char* c = sets; *c; ++c) {
    if (*c == 'S') f.HasSource = true;
    if (*c == 'H') f.HasHideWith = true;
    if (*c == 'W') f.HasShowWith = true;
  }
  return f;
}

TEST(AttachmentLineConfiguration, SetupsStatusesAndChosenLines) {
  struct Case {
    const char* name;
    std::vector<LineFlags> lines;
    LineSetup setup;
    int status;
    // Indexes are positions in the list above, and -1 means no line was chosen. With {"", S, H, S}
    // the source lines sit at 1 and 3, so main is 1 and dynamic is 3.
    int mainLine, dynamicLine;
  } cases[] = {
      {"two hinges", {L("SH"), L("SH")}, LineSetup::BetweenTwoHinges, 1, 0, 1},
      {"two hinges among lines without plates", {L(""), L("S"), L("H"), L("S")}, LineSetup::BetweenTwoHinges, 1, 1, 3},
      {"one of two hinges has show-with", {L("SH"), L("SHW")}, LineSetup::TwoHingesOneOnFoldedPicture, 0, -1, -1},
      {"four hinges, last wins", {L("S"), L("S"), L("S"), L("S")}, LineSetup::FourHinges, 0, 0, 3},
      {"two show-with lines", {L("HW"), L("W")}, LineSetup::TwoFoldedPictureLines, 2, -1, -1},
      {"one hide-and-show line", {L("HW")}, LineSetup::HandedOverLine, 3, 0, 0},
      {"source and hide-with", {L("SH")}, LineSetup::HingeCoveredByPlate, 5, -1, 0},
      {"source and hide-with over two lines", {L("S"), L("H")}, LineSetup::HingeCoveredByPlate, 5, -1, 0},
      {"dynamic and main lines", {L("SH"), L("HW")}, LineSetup::HingeBesideHandedOverLine, 6, 1, 0},
      {"dynamic and main lines, either order", {L("HW"), L("SH")}, LineSetup::HingeBesideHandedOverLine, 6, 0, 1},
      {"no references at all", {L(""), L("")}, LineSetup::NoPlateReferences, 4, -1, -1},
      {"no lines", {}, LineSetup::NoPlateReferences, 4, -1, -1},
      {"three hinges", {L("S"), L("S"), L("S")}, LineSetup::Unrecognised, 0, -1, -1},
      {"one bare hinge", {L("S")}, LineSetup::Unrecognised, 0, -1, -1},
      {"hide-with alone", {L("H")}, LineSetup::Unrecognised, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineConfiguration got = LineConfiguration::Choose(c.lines);
    EXPECT_EQ(got.Setup, c.setup) << ToString(got.Setup);
    // Status 0 is shared by several setups, so it can't stand in for the setup check.
    EXPECT_EQ(got.Status, c.status);
    EXPECT_EQ(got.MainLine, c.mainLine);
    EXPECT_EQ(got.DynamicLine, c.dynamicLine);
  }
}

TEST(AttachmentLineConfiguration, CountsLinesInEveryKindTheySet) {
  // One line may count in several kinds: three lines give 2 + 2 + 2. Two show-with lines don't
  // make this TwoFoldedPictureLines, since two source lines are present as well.
  LineConfiguration c = LineConfiguration::Choose({L("SHW"), L("SH"), L("W")});
  EXPECT_EQ(c.SourceLines, 2);
  EXPECT_EQ(c.HideWithLines, 2);
  EXPECT_EQ(c.ShowWithLines, 2);
  EXPECT_EQ(c.Setup, LineSetup::TwoHingesOneOnFoldedPicture);
}

TEST(AttachmentLineConfiguration, HingeBesideHandedOverLineKeepsTheLastMatchingLines) {
  // S = 1, H = 2, W = 1 allows only one of each kind; the scan still keeps the last match.
  LineConfiguration c = LineConfiguration::Choose({L(""), L("HW"), L(""), L("SH")});
  EXPECT_EQ(c.Setup, LineSetup::HingeBesideHandedOverLine);
  // Main is the line with both H and W, dynamic the one with S and H; the blanks at 0 and 2 still
  // take up an index.
  EXPECT_EQ(c.MainLine, 1);
  EXPECT_EQ(c.DynamicLine, 3);
}

}  // namespace
}  // namespace crease
