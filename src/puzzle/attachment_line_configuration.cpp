/*
 * Classifies a set of fold lines by counting how many carry each kind of plate reference, then
 * picks the lines that play the main and dynamic roles. Choose depends on nothing but the flags it
 * is given and returns a fresh result. The two search helpers give list indexes, with -1 for no
 * match, and ToString names the chosen set-up.
 */
#include "puzzle/attachment_line_configuration.h"

namespace crease {
namespace {

int FirstSourceLine(const std::vector<LineFlags>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].IsSourceLine()) return static_cast<int>(i);
  return -1;
}

// The last source line after `from` (the dynamic line when several qualify: the last wins).
int LastSourceLineAfter(const std::vector<LineFlags>& lines, int from) {
  int found = -1;
  // When `from` is the last index the loop does not run and the result stays -1.
  for (std::size_t i = static_cast<std::size_t>(from + 1); i < lines.size(); ++i)
    if (lines[i].IsSourceLine()) found = static_cast<int>(i);
  return found;
}

}  // namespace

const char* ToString(LineSetup setup) {
  switch (setup) {
    case LineSetup::BetweenTwoHinges: return "BetweenTwoHinges";
    case LineSetup::TwoHingesOneOnFoldedPicture: return "TwoHingesOneOnFoldedPicture";
    case LineSetup::FourHinges: return "FourHinges";
    case LineSetup::TwoFoldedPictureLines: return "TwoFoldedPictureLines";
    case LineSetup::HandedOverLine: return "HandedOverLine";
    case LineSetup::HingeCoveredByPlate: return "HingeCoveredByPlate";
    case LineSetup::HingeBesideHandedOverLine: return "HingeBesideHandedOverLine";
    case LineSetup::NoPlateReferences: return "NoPlateReferences";
    case LineSetup::Unrecognised: return "Unrecognised";
  }
  // Reached only by a value that is not one of the enumerators.
  return "Unrecognised";
}

LineConfiguration LineConfiguration::Choose(const std::vector<LineFlags>& lines) {
  LineConfiguration c;
  for (const LineFlags& l : lines) {
    c.SourceLines += l.HasSource;
    c.HideWithLines += l.HasHideWith;
    c.ShowWithLines += l.HasShowWith;
  }
  // The tests below exclude one another, so their order does not affect the result. Three source
  // lines, or more than four, match none of them and end as Unrecognised.
  const int S = c.SourceLines, H = c.HideWithLines, W = c.ShowWithLines;
  if (S == 2 && W == 0) {
    c.Setup = LineSetup::BetweenTwoHinges;
    c.Status = 1;
    c.MainLine = FirstSourceLine(lines);
    if (c.MainLine >= 0) c.DynamicLine = LastSourceLineAfter(lines, c.MainLine);
  } else if (S == 2 && W > 0) {
    c.Setup = LineSetup::TwoHingesOneOnFoldedPicture;
    c.Status = 0;
  } else if (S == 4) {
    // Logs the same number as an unrecognised set-up, yet it binds.
    c.Setup = LineSetup::FourHinges;
    c.Status = 0;
    c.MainLine = FirstSourceLine(lines);
    // With source lines at 0 to 3 the roles go to 0 and 3; the two between get none.
    if (c.MainLine >= 0) c.DynamicLine = LastSourceLineAfter(lines, c.MainLine);
  } else if (S == 0 && W == 2) {
    c.Setup = LineSetup::TwoFoldedPictureLines;
    c.Status = 2;
  } else if (W == 1 && H == 1 && S == 0) {
    c.Setup = LineSetup::HandedOverLine;
    c.Status = 3;
    // Both roles go to the first line, whichever line carries the references.
    if (!lines.empty()) c.MainLine = c.DynamicLine = 0;
  } else if (S == 1 && H == 1 && W == 0) {
    c.Setup = LineSetup::HingeCoveredByPlate;
    c.Status = 5;
    if (!lines.empty()) c.DynamicLine = 0;
  } else if (S == 1 && H == 2 && W == 1) {
    c.Setup = LineSetup::HingeBesideHandedOverLine;
    c.Status = 6;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const LineFlags& l = lines[i];
      // Here the flags decide, not the position: {source, hide} followed by {hide, show} gives
      // dynamic 0 and main 1. The same counts spread differently over the lines can leave a role
      // unassigned.
      if (l.HasSource && l.HasHideWith && !l.HasShowWith) c.DynamicLine = static_cast<int>(i);
      if (!l.HasSource && l.HasHideWith && l.HasShowWith) c.MainLine = static_cast<int>(i);
    }
  } else if (S == 0 && H == 0 && W == 0) {
    // An empty list also ends here.
    c.Setup = LineSetup::NoPlateReferences;
    c.Status = 4;
  } else {
    c.Setup = LineSetup::Unrecognised;
    // Status 0 is shared by three set-ups, so only Setup tells them apart.
    c.Status = 0;
  }
  return c;
}

}  // namespace crease
