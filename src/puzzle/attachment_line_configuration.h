#pragma once
// How a plate attachment reads its fold lines: which of them set a source plate, a hide-with
// plate or a show-with plate decides whom it follows. Kept apart from the component so the
// table can be checked row by row without building plates.
#include <cstddef>
#include <vector>

namespace crease {

/// Which plate references one fold line sets.
struct LineFlags {
  bool HasSource = false;
  bool HasHideWith = false;
  bool HasShowWith = false;
  /// Source set and show-with empty: a line of the unfolded picture.
  bool IsSourceLine() const { return HasSource && !HasShowWith; }
};

/// The configuration rows, 'a' to 'i'.
struct LineConfiguration {
  char Row = 'i';
  /// The number written to the log; several rows share one.
  int Status = 0;
  int S = 0, H = 0, W = 0;
  /// Index into the lines of the main and dynamic lines the row names (-1: none).
  int MainLine = -1;
  int DynamicLine = -1;

  /// Counts the lines and picks the first row that matches.
  static LineConfiguration Choose(const std::vector<LineFlags>& lines);
};

}  // namespace crease
