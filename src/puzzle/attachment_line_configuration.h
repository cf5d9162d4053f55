#pragma once
// How a plate attachment reads its fold lines: which of them set a source plate, a hide-with
// plate or a show-with plate decides whom it follows. Kept apart from the component so the
// table can be checked case by case without building plates.
//
// The three references of a fold line say where it lies on the picture:
//   - a source plate: the line is that plate's hinge on the unfolded picture (it hides as the
//     plate folds over it);
//   - a hide-with plate: the line is covered when that plate folds;
//   - a show-with plate: the line exists on the folded picture, uncovered when that plate folds.
// An attachment sits on one plate (it "rides" it: its pivot hangs under that plate's body) and
// turns about a line when another plate folds or unfolds. Counting its lines (S with a source
// plate, H with a hide-with plate, W with a show-with plate), the first case that matches wins:
//
//   case                        S  H  W   the attachment
//   BetweenTwoHinges            2  -  0   rides the first hinge's plate, turns with the second
//                                         hinge's plate (about another line once the first
//                                         plate is folded)
//   TwoHingesOneOnFoldedPicture 2  -  >0  binds nothing
//   FourHinges                  4  -  -   rides the first hinge's plate, turns with the last
//                                         hinge's plate, always about that hinge
//   TwoFoldedPictureLines       0  -  2   binds nothing
//   HandedOverLine              0  1  1   rides the plate that uncovers its line, turns with
//                                         the plate that covers it
//   HingeCoveredByPlate         1  1  0   rides MainFoldPlateControl, turns with the covering
//                                         plate while MainFoldPlateControl lies flat
//   HingeBesideHandedOverLine   1  2  1   rides the plate that uncovers the handed-over line,
//                                         turns with the hinge's plate while that one lies flat
//   NoPlateReferences           0  0  0   binds nothing: it only rides its pivot's plate
//   Unrecognised                any other set-up: binds nothing
//
// Each case also has the status number the set-up log line reports; several cases share one.
#include <cstddef>
#include <vector>

namespace crease {

/// Which plate references one fold line sets.
struct LineFlags {
  bool HasSource = false;
  bool HasHideWith = false;
  bool HasShowWith = false;
  /// Source set and show-with empty: a hinge of the unfolded picture.
  bool IsSourceLine() const { return HasSource && !HasShowWith; }
};

/// The set-ups of the table above.
enum class LineSetup {
  BetweenTwoHinges,
  TwoHingesOneOnFoldedPicture,
  FourHinges,
  TwoFoldedPictureLines,
  HandedOverLine,
  HingeCoveredByPlate,
  HingeBesideHandedOverLine,
  NoPlateReferences,
  Unrecognised,
};

/// The set-up's name as written above (for log lines and test messages).
const char* ToString(LineSetup setup);

struct LineConfiguration {
  LineSetup Setup = LineSetup::Unrecognised;
  /// The number written to the set-up log line; several set-ups share one.
  int Status = 0;
  /// Lines with a source plate, with a hide-with plate, with a show-with plate.
  int SourceLines = 0, HideWithLines = 0, ShowWithLines = 0;
  /// Index into the lines of the main and dynamic lines the set-up names (-1: none).
  int MainLine = -1;
  int DynamicLine = -1;

  /// Counts the lines and picks the first set-up that matches.
  static LineConfiguration Choose(const std::vector<LineFlags>& lines);
};

}  // namespace crease
