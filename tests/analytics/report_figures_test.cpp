// The report's figures on a small file whose every figure was worked out by hand
// (data/hand_checked.jsonl): three players, one of them a player's own file without a
// `player` member, in three time zones over four days, and three lines that are not events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "analytics/event_store.h"
#include "analytics/report_figures.h"

namespace crease {
namespace {

const std::string kHandChecked = std::string(CREASE_TEST_DATA_DIR) + "/analytics/data/hand_checked.jsonl";

// Every test gets its own store, filled from the same file, with figures computed from an empty
// context. Scenes, difficulties and themes are therefore tested apart, in the last test.
class HandCheckedReport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(store.Open("", error)) << error;
    ASSERT_TRUE(store.Ingest({kHandChecked}, stats, error)) << error;
    ASSERT_TRUE(ComputeFigures(store, ReportContext{}, f, error)) << error;
  }
  // Searches by level number, not by position. The pointer leads into f.Levels, so it must not be
  // kept across another ComputeFigures into `f`.
  const LevelFigures* Level(int n) const {
    for (const LevelFigures& l : f.Levels)
      if (l.Level == n) return &l;
    return nullptr;
  }
  EventStore store;
  IngestStats stats;
  ReportFigures f;
};

TEST_F(HandCheckedReport, LevelFunnelAttemptsAndTimesToWin) {
  // In every row attempts are wins plus unfinished ones, and dropOff is left divided by reached:
  // for level 2, 5 = 3 + 2 and 1 / 3. A player can win a level and still be counted as having left
  // there: all three won level 2, yet two reached level 3.
  struct Row {
    int level;
    long long reached, won, left, attempts, wins, unfinished;
    double dropOff, median, p90;
    bool hardest;
  };
  // Times to win run from the player's latest start of the level: a level started, left
  // and started again the next day is timed from the second start.
  const Row rows[] = {
      {1, 3, 3, 0, 3, 3, 0, 0.0, 20, 40, false},
      {2, 3, 3, 1, 5, 3, 2, 1.0 / 3, 50, 60, true},
      {3, 2, 1, 1, 3, 1, 2, 0.5, 60, 60, false},
      {4, 1, 1, 1, 2, 1, 1, 1.0, 40, 40, false},
  };
  ASSERT_EQ(f.Levels.size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    const LevelFigures* l = Level(r.level);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Reached, r.reached);
    EXPECT_EQ(l->Won, r.won);
    EXPECT_EQ(l->Left, r.left);
    EXPECT_NEAR(l->DropOff, r.dropOff, 1e-9);
    EXPECT_EQ(l->Attempts, r.attempts);
    EXPECT_EQ(l->Wins, r.wins);
    EXPECT_EQ(l->Unfinished, r.unfinished);
    // Both times are optional and are dereferenced below, so a missing one must stop the test.
    ASSERT_TRUE(l->MedianWinSeconds && l->P90WinSeconds);
    EXPECT_DOUBLE_EQ(*l->MedianWinSeconds, r.median);
    EXPECT_DOUBLE_EQ(*l->P90WinSeconds, r.p90);
    // Level 3 has the longer median, 60 s against 50 s for level 2, but a single win, so it must
    // not be marked.
    EXPECT_EQ(l->Hardest, r.hardest) << "only levels with three timed wins are compared: 1 and 2";
  }
}

TEST_F(HandCheckedReport, RetentionByFirstDayOnThePlayersOwnCalendar) {
  // Player b's first evening (20:00 at -05:00) is already the next day in UTC: it still
  // counts on the day b saw.
  ASSERT_EQ(f.Cohorts.size(), 2u);
  EXPECT_EQ(f.Cohorts[0].Date, "2026-01-05");
  EXPECT_EQ(f.Cohorts[0].Players, 2);
  // One of the two players came back the day after.
  EXPECT_EQ(f.Cohorts[0].D1, 0.5);
  EXPECT_EQ(f.Cohorts[0].D3, 1.0);
  // Day 7 of this group would be the 12th, so the figure is unset and not zero.
  EXPECT_FALSE(f.Cohorts[0].D7) << "the data ends on the 8th";
  EXPECT_EQ(f.Cohorts[1].Date, "2026-01-06");
  // Zero is a real result here: the 7th lies within the data and the group's one player did not
  // return.
  EXPECT_EQ(f.Cohorts[1].D1, 0.0);
  // Three days after the 6th is the 9th, one day past the data.
  EXPECT_FALSE(f.Cohorts[1].D3);
  // Pooled over players, (1 + 0) of (2 + 1), and not the mean of the two groups' rates, which
  // would give 0.25.
  EXPECT_NEAR(*f.AllCohorts.D1, 1.0 / 3, 1e-9);
  // Comes from the first group alone, since the second has no third day yet.
  EXPECT_EQ(f.AllCohorts.D3, 1.0);
  EXPECT_EQ(f.FirstDate, "2026-01-05");
  EXPECT_EQ(f.LastDate, "2026-01-08");
}

TEST_F(HandCheckedReport, SessionsPlayTimeAndAdsPerPlayerDay) {
  EXPECT_EQ(f.Players, 3) << "a, b and the file's own player";
  // The file's 51 lines less the 3 that are not events.
  EXPECT_EQ(f.Events, 48);
  // The divisor of every per-day rate below: 7 sessions give about 1.17 and 415 seconds of play
  // about 69.
  EXPECT_EQ(f.PlayerDays, 6);
  // Seven sessions: a launch opens one, and so does a pause of more than half an hour
  // (player c's second session starts with a level before its launch event).
  EXPECT_EQ(f.Sessions, 7);
  EXPECT_NEAR(f.SessionsPerPlayerDay, 7.0 / 6, 1e-9);
  EXPECT_NEAR(f.PlaySecondsPerPlayerDay, 415.0 / 6, 1e-9);
  EXPECT_EQ(f.MedianSessionSeconds, 60.0);
  struct Rate {
    const char* label;
    long long count;
  };
  // Looked up by label, so the order in which the report lists its rates is left free.
  for (const Rate& r : {Rate{"interstitials shown", 1}, Rate{"rewarded ads shown", 4}, Rate{"rewards earned", 2},
                        Rate{"banners shown", 1}}) {
    auto it = std::find_if(f.Ads.begin(), f.Ads.end(), [&](const RateFigure& a) { return a.Label == r.label; });
    ASSERT_NE(it, f.Ads.end()) << r.label;
    EXPECT_EQ(it->Count, r.count) << r.label;
    EXPECT_NEAR(it->PerPlayerDay, r.count / 6.0, 1e-9) << r.label;
  }
}

TEST_F(HandCheckedReport, RewardedConversionByPlacementAndGemsBySource) {
  struct Placement {
    const char* position;
    long long shows, rewards;
    double conversion;
  };
  // The shows add up to 4 and the rewards to 2, the same totals as in the ad rates. A show without
  // a position keeps a row of its own under the empty name, otherwise these sums would not agree.
  const Placement placements[] = {{"ClaimMore", 1, 1, 1.0}, {"AddGem", 2, 1, 0.5}, {"", 1, 0, 0.0}};
  ASSERT_EQ(f.Placements.size(), std::size(placements));
  for (const Placement& p : placements) {
    auto it = std::find_if(f.Placements.begin(), f.Placements.end(),
                           [&](const PlacementFigures& x) { return x.Position == p.position; });
    ASSERT_NE(it, f.Placements.end()) << p.position;
    EXPECT_EQ(it->Shows, p.shows) << p.position;
    EXPECT_EQ(it->Rewards, p.rewards) << p.position;
    // Exact comparison works because 1, 0.5 and 0 have exact binary forms.
    EXPECT_EQ(it->Conversion, p.conversion) << p.position;
  }
  struct Earned {
    const char* source;
    long long events, amount;
  };
  // Init is listed although it brought nothing, so a source appears for its events and not for its
  // amount. AddGem has one earning for two shows, which fits its conversion of one half.
  const Earned earned[] = {{"Init", 1, 0}, {"WinLevel", 2, 20}, {"ClaimMore", 1, 20}, {"AddGem", 1, 50}};
  ASSERT_EQ(f.Earned.size(), std::size(earned));
  for (const Earned& e : earned) {
    auto it = std::find_if(f.Earned.begin(), f.Earned.end(), [&](const AmountFigures& x) { return x.Source == e.source; });
    ASSERT_NE(it, f.Earned.end()) << e.source;
    EXPECT_EQ(it->Currency, "Gem");
    EXPECT_EQ(it->Events, e.events) << e.source;
    EXPECT_EQ(it->Amount, e.amount) << e.source;
  }
  EXPECT_TRUE(f.Spent.empty());
  // The next lines read index 1, so the size is asserted first.
  ASSERT_EQ(f.Milestones.size(), 2u);
  EXPECT_EQ(f.Milestones[1].Name, "campaign_first_open");
  EXPECT_EQ(f.Milestones[1].Players, 3);
}

TEST_F(HandCheckedReport, BadLinesAreCountedAndListedWithFileAndLine) {
  EXPECT_EQ(stats.Lines, 51);
  EXPECT_EQ(stats.Malformed, 3);
  ASSERT_EQ(f.MalformedCount, 3);
  ASSERT_EQ(f.MalformedLines.size(), 3u);
  // An empty line in a file counts as malformed, unlike a blank line between the events of an
  // uploaded batch, which the collector skips.
  const std::pair<long long, std::string> expected[] = {
      {15, "not JSON: expected an object at byte 1"}, {40, "missing \"time\""}, {41, "empty line"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.MalformedLines[i].Line, expected[i].first);
    EXPECT_EQ(f.MalformedLines[i].Reason, expected[i].second);
    EXPECT_NE(f.MalformedLines[i].File.find("hand_checked.jsonl"), std::string::npos);
  }
}

TEST_F(HandCheckedReport, LevelNumbersGetTheirScenesAndTheDoctorsFigureFromTheContext) {
  ReportContext context;
  // Level n takes the scene at position n - 1, so level 2 is scene "7" and level 4 is scene "3".
  context.LevelOrder = {"1", "7", "12", "3"};
  // Keyed by scene name and not by level number. Level 3 shows the difference: it is scene "12",
  // so it must not pick up the 0.75 that belongs to scene "3".
  context.Difficulty = {{"7", 2.5}, {"3", 0.75}};
  // The second theme asks for level 9, which nobody in this data won, so it is listed with zero
  // players.
  context.Themes = {{2, 2}, {3, 9}};
  std::string error;
  // Uses the store already filled by SetUp and replaces the figures in `f`.
  ASSERT_TRUE(ComputeFigures(store, context, f, error)) << error;
  EXPECT_EQ(Level(2)->Scene, "7");
  EXPECT_EQ(Level(2)->Difficulty, 2.5);
  EXPECT_EQ(Level(4)->Difficulty, 0.75);
  EXPECT_FALSE(Level(3)->Difficulty) << "no figure for scene 12";
  ASSERT_EQ(f.Themes.size(), 2u);
  EXPECT_EQ(f.Themes[0].Reached, 3) << "three players won level 2, which opens theme 2";
  EXPECT_EQ(f.Themes[1].Reached, 0);
}

}  // namespace
}  // namespace crease
