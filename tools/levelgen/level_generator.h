#pragma once
// The level generator: every level scene with its picture atlas, the closing screen and the
// theme tables, from one seed. Everything is produced in memory first, so a test can compare
// a fresh run with the committed files byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "asset_generator.h"
#include "level_design.h"

namespace crease::levelgen {

constexpr uint64_t kDefaultSeed = 20261223;

struct ThemeRow {
  int themeId;
  int levelId;  ///< number of the level whose win opens the run; 0: never
  int price;
  bool enabled;
  std::string picture;  ///< "sky": Sprites/Themes/bg_sky and icon_sky
  std::string title;
  std::vector<std::string> run;
  /// The HUD's colours over this background ("#RRGGBB", "#RRGGBBAA" for the plate): the level
  /// title, the tap hint and the plate behind it, the gem counter.
  std::string titleColor, hintColor, hintPlateColor, counterColor;
};

/// The shipped themes, theme 1 first.
std::vector<ThemeRow> Themes();

/// Every level name with its tier, in the order they are generated: the distinct names of the
/// default order by first appearance, then the theme runs.
std::vector<std::pair<std::string, int>> LevelNames();

/// The tier of the level at a (zero-based) position of the distinct default order.
int TierForPosition(int position);

/// New levels of the default order between two showings of one subject, at the least.
constexpr int kSubjectGap = 40;

/// The picture subject of every level of `LevelNames()`, in that order. Along the default
/// order the first levels each get a subject of their own until every subject has been shown,
/// and no subject comes back within `kSubjectGap` new levels; the levels of a theme run differ
/// from each other and from the levels played around the point the run opens.
std::vector<int> SubjectSchedule(uint64_t seed);

/// How rich a tier's pictures are (0: the scene's own elements; 2: every companion and detail).
int RichnessForTier(int tier);

/// Levels made by hand (`crease level new`, then edited), from tools/levelgen/hand_made_levels.txt:
/// one name a line, '#' starts a comment. The generator still designs them, so that the levels
/// after them come out the same, but leaves their scene and picture in content/ as they are.
std::vector<std::string> HandMadeLevels();

struct GenerateOptions {
  uint64_t seed = kDefaultSeed;
  /// Only these level names (all when empty); the tables and the closing screen come always.
  std::vector<std::string> only;
  /// Levels whose files are not written (the hand-made ones by default).
  std::vector<std::string> handMade = HandMadeLevels();
};

struct GenerateReport {
  std::vector<LevelPlan> plans;
};

/// All files, in a stable order. False (with a log line) when a level could not be designed.
bool GenerateLevels(const GenerateOptions& options, std::vector<assetgen::GeneratedFile>& out,
                    GenerateReport* report = nullptr);

}  // namespace crease::levelgen
