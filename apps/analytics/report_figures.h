#pragma once
// The operator's figures, computed from the event database in one pass over each player's
// events in time order (see docs/analytics.md for what each figure counts).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analytics/event_store.h"
#include "platform/core/json.h"

namespace crease {

/// What the report knows of the game beyond the events, when the content is at hand.
struct ReportContext {
  /// Scene names in play order: entry i is level number i + 1.
  std::vector<std::string> LevelOrder;
  /// The level doctor's difficulty figure by scene name.
  std::map<std::string, double> Difficulty;
  struct Theme {
    int Id = 0;
    /// The level number whose win opens the theme's unlock run.
    int OpeningLevel = 0;
  };
  std::vector<Theme> Themes;
};

struct LevelFigures {
  /// The level number players see and events carry (index + 1).
  int Level = 0;
  std::string Scene;
  long long Reached = 0;  ///< players who started it
  long long Won = 0;      ///< players who won it
  long long Left = 0;     ///< players for whom it was the furthest level started
  double DropOff = 0;     ///< Left / Reached
  long long Attempts = 0;  ///< level starts (every load of the level, relaunches included)
  long long Wins = 0;      ///< level ends shown
  long long Unfinished = 0;  ///< attempts that ended without a win
  long long TimedWins = 0;   ///< wins with their start in the data
  std::optional<double> MedianWinSeconds, P90WinSeconds;
  std::optional<double> Difficulty;
  /// Among the levels players found hardest (longest median time to win).
  bool Hardest = false;
};

struct CohortFigures {
  std::string Date;  ///< the players' first day, YYYY-MM-DD on their own calendar
  long long Players = 0;
  /// Share of the cohort active on day 1, 3 and 7 after the first; absent where the data
  /// does not reach that day.
  std::optional<double> D1, D3, D7;
};

struct RateFigure {
  std::string Label;
  long long Count = 0;
  double PerPlayerDay = 0;
};

struct PlacementFigures {
  std::string Position;  ///< as the events name it ("AddGem", "ClaimMore", "" when unnamed)
  std::string Meaning;   ///< what that placement is on screen
  long long Shows = 0, Rewards = 0;
  std::optional<double> Conversion;
};

struct AmountFigures {
  std::string Source, Currency;
  long long Events = 0, Amount = 0;
};

struct CountFigures {
  std::string Name;
  long long Events = 0, Players = 0;
};

struct CrossFigures {
  std::string Kind, Position, Package;
  long long Shows = 0, Clicks = 0;
};

struct ThemeFigures {
  int Id = 0;
  int OpeningLevel = 0;
  long long Reached = 0;  ///< players who won the opening level
};

struct ReportFigures {
  int Files = 0;
  long long Events = 0, Players = 0, PlayerDays = 0, Sessions = 0;
  std::string FirstDate, LastDate;
  double SessionsPerPlayerDay = 0, PlaySecondsPerPlayerDay = 0;
  std::optional<double> MedianSessionSeconds;

  std::vector<LevelFigures> Levels;
  std::vector<CohortFigures> Cohorts;
  CohortFigures AllCohorts;

  std::vector<RateFigure> Ads;
  std::vector<PlacementFigures> Placements;
  std::vector<CountFigures> Milestones;
  std::vector<AmountFigures> Earned, Spent;
  std::vector<ThemeFigures> Themes;
  /// Theme events, when a game version reports them (this one does not).
  long long ThemeEvents = 0;
  std::vector<CrossFigures> Cross;
  std::vector<CountFigures> ByName;

  long long MalformedCount = 0;
  std::vector<MalformedLine> MalformedLines;
};

/// How many of the bad lines the report lists (all are counted).
constexpr size_t kListedMalformedLines = 200;

/// Every figure of the report. `error` is set when the database cannot be read.
bool ComputeFigures(const EventStore& store, const ReportContext& context, ReportFigures& out, std::string& error);

/// The figures for tools: the same numbers the page shows.
Json FiguresToJson(const ReportFigures& figures);

/// "2026-01-05" for a day number (days since 1970-01-01).
std::string DayToDate(int64_t day);

}  // namespace crease
