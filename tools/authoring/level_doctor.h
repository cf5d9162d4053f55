#pragma once
// The level doctor: everything a level author can get wrong that a player would meet, found
// by loading the level through the game's own scene loader and playing it through the real
// tap path, headless. Each finding names its rule; docs/authoring.md explains every message.
//
//   load       the file reads, the scene builds, nothing logs an error while it starts
//   orders     accepted orders name plates of the puzzle and each can be tapped
//   locked     every plate can be folded some day
//   repeat     no accepted order repeats another
//   overlap    plates that may be folded in either order never cover each other
//   win        every accepted order wins when tapped
//   lose       wrong orders lose, and leave a picture that shows it
//   rest       pieces riding on plates come back to their rest pose after an interrupted turn
//   fit        the unfolded puzzle fits the free part of each phone screen
//   duplicate  (warning) another level is the same puzzle, mirrored or turned
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace crease {

class Resources;

namespace authoring {

enum class Severity { Error, Warning };
const char* ToString(Severity severity);

struct Finding {
  Severity severity = Severity::Error;
  std::string rule;
  std::string message;
  /// Line in the file the finding points at; 0 when it is about the level as a whole.
  int line = 0;
};

/// How hard a level is to solve by trying: the share of tappable fold orders that win, and
/// what the puzzle is made of. `figure` = log2(tappable / accepted): the yes-or-no choices a
/// player who knew nothing would have to get right.
struct Difficulty {
  long long tappable = 0;
  long long accepted = 0;
  /// Counted over a sample of the fold orders, not all of them (very large puzzles).
  bool estimated = false;
  int plates = 0;
  int locks = 0;
  int pieces = 0;
  double figure = 0;
};

/// A level file as read from disk.
struct LevelSource {
  /// The file as the findings name it.
  std::string file;
  /// The level's name: the file name without its folder and extension.
  std::string name;
  std::string text;
};

/// Reads a level file. False with a message when it cannot be read.
bool ReadLevelSource(const std::string& path, LevelSource& out, std::string& error);

struct LevelReport {
  std::string file;
  std::string name;
  std::vector<Finding> findings;
  std::optional<Difficulty> difficulty;
  int winsPlayed = 0;
  int lossesPlayed = 0;
  /// Equal for two levels that are the same puzzle up to mirroring and turning; empty when
  /// the level did not load.
  std::string layoutKey;

  bool HasError() const;
  int Count(Severity severity) const;
};

/// A phone screen the puzzle must fit on (CSS pixels).
struct Viewport {
  int width = 0;
  int height = 0;
};

/// The five screens every level is framed for: small and large phones, a tablet, a
/// landscape desktop window.
const std::vector<Viewport>& PhoneViewports();

struct DoctorOptions {
  /// Rules left out (by name).
  std::set<std::string> skip;
};

class LevelDoctor {
 public:
  /// `contentRoot`: where templates, pictures and the game's tables come from.
  LevelDoctor(Resources& resources, DoctorOptions options = {});

  /// Every rule but `duplicate`, which needs the other levels (see `MarkNearDuplicates`).
  LevelReport Check(const LevelSource& source);
  /// Only loads the level and works out its layout key (for levels compared against but not
  /// checked). Empty when it does not load.
  std::string LayoutKeyOf(const LevelSource& source);

  /// Adds a `duplicate` warning to every report whose layout key another report, or one of
  /// `others` (file, key), shares, naming the other level.
  void MarkNearDuplicates(std::vector<LevelReport>& reports,
                          const std::vector<std::pair<std::string, std::string>>& others = {}) const;

  bool Runs(const std::string& rule) const { return !_options.skip.count(rule); }

 private:
  Resources& _resources;
  DoctorOptions _options;
};

/// The report as one line per finding, "FILE: error: …" / "FILE: warning: …" (with
/// "FILE:LINE:" where a line is known), and a closing line with the level's difficulty.
std::string FormatReport(const LevelReport& report);
/// One finding's line, without its newline.
std::string FormatFinding(const std::string& file, const Finding& finding);
Json ReportJson(const LevelReport& report);

/// Player data in a memory store and the game's tables read from `resources`, for every
/// level the process checks: a check never touches a player's save.
void UseScratchPlayerData(Resources& resources);

/// Every level the game ships: the distinct names of the default level order, then the
/// levels of the theme runs (the tables read from `resources`).
std::vector<std::string> ShippedLevels(Resources& resources);

/// Every rule, in the order the doctor runs them.
const std::vector<std::string>& RuleNames();

}  // namespace authoring
}  // namespace crease
