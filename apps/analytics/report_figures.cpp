/*
 * Turns the stored events into the report's figures and those into JSON. `ComputeFigures` makes a
 * single ordered scan of the events table: `PlayerPass` follows sessions, days and levels for the
 * current player, while counts by name, placement, currency and cross promotion are added up
 * beside it. A player's state is folded into the shared totals when the next player's first row
 * arrives, and once more after the last row, so the scan must keep each player's rows together and
 * in time order. Rates, medians, retention and the hardest levels are derived only after the scan.
 * `FiguresToJson` only lays out the result.
 */
#include "analytics/report_figures.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/date_time.h"

namespace crease {

namespace {

// A pause this long between two events starts a new session even without a launch event.
constexpr int64_t kSessionGapMillis = 30 * 60 * 1000;
// The levels marked hardest: the longest median times to win, a tenth of the levels with
// enough wins to measure (at least 3 wins, and a twentieth of the most any level has), from
// 1 to 15 levels.
constexpr double kHardestShare = 0.1;

// Event names the figures read (ids of this database; -1 when absent).
struct Names {
  int64_t levelStart, win, userActive, inter, rewarded, reward, banner, rewardInterShow, rewardInterReward, earn,
      spend, interLoaded, interFailed, videoLoaded, videoFailed, themeUnlocked, themeUsed;
  explicit Names(const EventStore& s)
      : levelStart(s.NameId("level_start")),
        win(s.NameId("gameplay_next")),
        userActive(s.NameId("general_user_active")),
        inter(s.NameId("ad_inter_show")),
        rewarded(s.NameId("ad_video_show")),
        reward(s.NameId("ad_video_reward")),
        banner(s.NameId("ad_banner_show")),
        rewardInterShow(s.NameId("ad_inter_reward_show")),
        rewardInterReward(s.NameId("ad_inter_reward_rewarded")),
        earn(s.NameId("economy_earn")),
        spend(s.NameId("economy_spend")),
        interLoaded(s.NameId("ad_inter_load_success")),
        interFailed(s.NameId("ad_inter_load_failed")),
        videoLoaded(s.NameId("ad_video_load_success")),
        videoFailed(s.NameId("ad_video_load_failed")),
        themeUnlocked(s.NameId("theme_unlocked")),
        themeUsed(s.NameId("theme_used")) {}
};

// Totals of one level. `reached`, `won` and `left` count players, each at most once; `attempts`
// and `wins` count events, so replays raise them.
struct LevelAcc {
  long long reached = 0, won = 0, left = 0, attempts = 0, wins = 0;
  std::vector<double> winSeconds;
};

// Players who share a first day, and how many of them were active exactly 1, 3 and 7 days after
// it.
struct CohortAcc {
  long long players = 0, d1 = 0, d3 = 0, d7 = 0;
};

// Orders the map by position, then item, so the rows built from it later come out grouped by
// position without another sort.
struct AmountKey {
  int64_t position, item;
  bool operator<(const AmountKey& o) const { return position != o.position ? position < o.position : item < o.item; }
};

struct CrossKey {
  std::string kind;
  int64_t position, item;
  bool operator<(const CrossKey& o) const {
    if (kind != o.kind) return kind < o.kind;
    return position != o.position ? position < o.position : item < o.item;
  }
};

// The middle value (the lower of the two middle ones for an even count) and the 90th
// percentile, both nearest-rank: values that occurred, never interpolated.
double NearestRank(std::vector<double>& v, double q) {
  // `v` must not be empty and is left reordered. With 4 values and q 0.5 the rank is 2, index 1,
  // the lower middle one; with 5 values and q 0.9, 4.5 rounds up to rank 5, the largest.
  const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
  const size_t index = rank == 0 ? 0 : rank - 1;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(index), v.end());
  return v[index];
}

// One player's events as the pass meets them, folded into the totals when the player ends.
class PlayerPass {
 public:
  PlayerPass(const Names& names, std::vector<LevelAcc>& levels) : _n(names), _levels(levels) {}

  // Clears only what belongs to one player. The public totals and `_levels` carry on across
  // players.
  void Begin() {
    _days.clear();
    _started.clear();
    _won.clear();
    _startAt.clear();
    _milestones.clear();
    _furthest = 0;
    _sessionStart = _last = -1;
    _sessionHasLaunch = false;
  }

  void Event(int64_t t, int64_t day, int64_t name, std::optional<int64_t> level) {
    // Compares with the latest day only, which keeps the list short but not free of repeats: the
    // phone's calendar day can step back while `t` grows, as after a change of time zone. `End`
    // sorts and removes the duplicates.
    if (_days.empty() || _days.back() != day) _days.push_back(day);
    // Sessions: a launch event opens one (unless the session just opened has not seen its
    // launch yet: the launch's first events come a moment before it), and so does a long pause.
    const bool launch = name == _n.userActive;
    if (_sessionStart < 0 || t - _last > kSessionGapMillis || (launch && _sessionHasLaunch)) {
      // Must run before `_last` moves to this event, since the closing session ends at the event
      // before the pause. A pause of exactly 30 minutes does not split a session.
      CloseSession();
      _sessionStart = t;
      _sessionHasLaunch = false;
      ++Sessions;
    }
    if (launch) _sessionHasLaunch = true;
    _last = t;
    // Days and sessions are already updated here, so an event without a usable level still counts
    // for them. The upper bound limits how far one odd level number can grow `_levels`, which is
    // indexed by level.
    if (!level || *level <= 0 || *level > 100000) return;
    const int L = static_cast<int>(*level);
    if (static_cast<size_t>(L) >= _levels.size()) _levels.resize(static_cast<size_t>(L) + 1);
    if (name == _n.levelStart) {
      ++_levels[static_cast<size_t>(L)].attempts;
      _started.insert(L);
      _furthest = std::max(_furthest, L);
      // A restart overwrites the time, so a win is measured from the latest start. Started at
      // 10000 ms, again at 40000 and won at 65000 gives 25 seconds.
      _startAt[L] = t;
    } else if (name == _n.win) {
      LevelAcc& acc = _levels[static_cast<size_t>(L)];
      ++acc.wins;
      _won.insert(L);
      auto it = _startAt.find(L);
      if (it != _startAt.end()) {
        acc.winSeconds.push_back(static_cast<double>(t - it->second) / 1000.0);
        // Each start times one win at most: a second win with no new start still counts in `wins`
        // but adds no time.
        _startAt.erase(it);
      }
    }
  }

  // A set, so a milestone sent twice by one player counts that player once.
  void Milestone(int64_t name) { _milestones.insert(name); }

  // Folds the player into the totals.
  void End(std::map<int64_t, CohortAcc>& cohorts, std::unordered_map<int64_t, long long>& milestonePlayers) {
    // The player's last session has no later event to close it, so it is closed here, before any
    // early return.
    CloseSession();
    if (_days.empty()) return;
    // The binary search below needs the days sorted, and the count of player days needs them
    // distinct.
    std::sort(_days.begin(), _days.end());
    _days.erase(std::unique(_days.begin(), _days.end()), _days.end());
    PlayerDays += static_cast<long long>(_days.size());
    const int64_t first = _days.front();
    CohortAcc& c = cohorts[first];
    ++c.players;
    // Active on that very day, not on or after it: first day 100 with days 100, 102 and 103 gives
    // d1 no, d3 yes. The result is added as 0 or 1.
    auto active = [&](int64_t d) { return std::binary_search(_days.begin(), _days.end(), first + d); };
    c.d1 += active(1);
    c.d3 += active(3);
    c.d7 += active(7);
    for (int L : _started) ++_levels[static_cast<size_t>(L)].reached;
    for (int L : _won) ++_levels[static_cast<size_t>(L)].won;
    // The player is counted as having left at the highest level started, even if it was won. A
    // player with no level start counts nowhere.
    if (_furthest > 0) ++_levels[static_cast<size_t>(_furthest)].left;
    for (int64_t m : _milestones) ++milestonePlayers[m];
  }

  long long Sessions = 0, PlayerDays = 0;
  double PlayMillis = 0;
  std::vector<double> SessionSeconds;

 private:
  // Safe to call with no session open, when it adds nothing. A session of a single event has
  // length 0 and still enters the median.
  void CloseSession() {
    if (_sessionStart < 0) return;
    PlayMillis += static_cast<double>(_last - _sessionStart);
    SessionSeconds.push_back(static_cast<double>(_last - _sessionStart) / 1000.0);
    _sessionStart = -1;
  }

  // References, not copies: the names and the level totals must outlive the pass.
  const Names& _n;
  std::vector<LevelAcc>& _levels;
  std::vector<int64_t> _days;
  std::set<int> _started, _won;
  std::unordered_map<int, int64_t> _startAt;
  std::unordered_set<int64_t> _milestones;
  int _furthest = 0;
  int64_t _sessionStart = -1, _last = -1;
  bool _sessionHasLaunch = false;
};

// An empty result means the position has no explanation here; the report then carries the bare
// position.
std::string PlacementMeaning(const std::string& position) {
  if (position == "AddGem") return "gem box: gems for an ad";
  if (position == "ClaimMore") return "claim more at a level end";
  if (position.empty()) return "not named by the game (theme shop, keeping a theme, or an ad before any named one)";
  return "";
}

// "campaign_complete_level_10" sorts after "campaign_complete_level_5".
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      // Digit runs compare by length first, so 5 comes before 10 without converting to a number,
      // and a long run cannot overflow. Runs of equal length compare as text, which is then
      // numeric order.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One string has run out. The one with less left sorts first, and two equal strings give false,
  // as `std::sort` requires.
  return a.size() - i < b.size() - j;
}

// No value rather than 0 when there is nothing to divide by, so that "not measurable" stays
// distinct from "none".
std::optional<double> Share(long long part, long long whole) {
  if (whole <= 0) return std::nullopt;
  return static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

std::string DayToDate(int64_t day) {
  const DateTime d = DateTime::FromTicks(DateTime::UnixEpochTicks + day * DateTime::TicksPerDay);
  return d.ToIsoString().substr(0, 10);
}

bool ComputeFigures(const EventStore& store, const ReportContext& context, ReportFigures& out, std::string& error) {
  out = {};
  const Names n(store);
  sqlite3* db = store.Handle();
  {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sources", -1, &q, nullptr);
    // A failure here is not an error: `Files` keeps its default, and finalizing a null statement
    // does nothing.
    if (q && sqlite3_step(q) == SQLITE_ROW) out.Files = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
  }

  // Indexed by level number, so slot 0 stays unused. `PlayerPass` grows it as higher levels
  // appear.
  std::vector<LevelAcc> levels(1);
  std::map<int64_t, CohortAcc> cohorts;
  std::unordered_map<int64_t, long long> byName, milestonePlayers, byNamePlayers;
  std::map<int64_t, std::pair<long long, long long>> placements;  // position -> shows, rewards
  std::map<AmountKey, std::pair<long long, long long>> earned, spent;
  std::map<CrossKey, std::pair<long long, long long>> cross;
  std::unordered_set<int64_t> seenByPlayer;
  std::vector<char> isMilestone, crossKind;  // by name id: 0 no; for cross 1 show 2 click
  std::vector<std::string> crossKindName;
  // Walks the ids upwards from 1 until one has no text. Classifying each name once here leaves the
  // scan with a lookup by id instead of string comparisons per event.
  for (int64_t id = 1; !store.NameOf(id).empty(); ++id) {
    const std::string& name = store.NameOf(id);
    isMilestone.resize(static_cast<size_t>(id) + 1, 0);
    crossKind.resize(static_cast<size_t>(id) + 1, 0);
    crossKindName.resize(static_cast<size_t>(id) + 1);
    if (name.rfind("campaign_", 0) == 0) isMilestone[static_cast<size_t>(id)] = 1;
    if (name.rfind("cross_", 0) == 0) {
      const size_t last = name.rfind('_');
      const std::string action = name.substr(last + 1);
      crossKind[static_cast<size_t>(id)] = action == "show" ? 1 : action == "click" ? 2 : 0;
      // Drops the 6 characters of the prefix and the action: "cross_promo_show" has its last
      // underscore at 11, so the kind is the 5 characters "promo" and the action "show".
      crossKindName[static_cast<size_t>(id)] = name.substr(6, last - 6);
    }
  }
  // An id outside the table reads as 0, which means neither a milestone nor cross promotion.
  auto at = [](const std::vector<char>& v, int64_t id) { return id >= 0 && static_cast<size_t>(id) < v.size() ? v[static_cast<size_t>(id)] : 0; };

  PlayerPass pass(n, levels);
  sqlite3_stmt* q = nullptr;
  // The order is what the pass relies on: `player` keeps a player's rows together, `t` makes
  // pauses and win times meaningful, and `seq` settles events of the same millisecond by arrival.
  if (sqlite3_prepare_v2(db,
                         "SELECT player, t, day, name, level, position, item, value FROM events ORDER BY player, t, seq",
                         -1, &q, nullptr) != SQLITE_OK) {
    error = std::string("cannot read the events: ") + sqlite3_errmsg(db);
    return false;
  }
  int64_t player = -1, firstDay = INT64_MAX, lastDay = INT64_MIN;
  auto endPlayer = [&] {
    // True before the first row, and after the scan when there were no events at all.
    if (player < 0) return;
    pass.End(cohorts, milestonePlayers);
    for (int64_t id : seenByPlayer) ++byNamePlayers[id];
  };
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    const int64_t p = sqlite3_column_int64(q, 0);
    if (p != player) {
      endPlayer();
      player = p;
      ++out.Players;
      pass.Begin();
      seenByPlayer.clear();
    }
    const int64_t t = sqlite3_column_int64(q, 1);
    const int64_t day = sqlite3_column_int64(q, 2);
    const int64_t name = sqlite3_column_int64(q, 3);
    std::optional<int64_t> level;
    if (sqlite3_column_type(q, 4) != SQLITE_NULL) level = sqlite3_column_int64(q, 4);
    // A missing position or item becomes key 0, so such events share one row instead of being
    // dropped.
    const int64_t position = sqlite3_column_type(q, 5) == SQLITE_NULL ? 0 : sqlite3_column_int64(q, 5);
    const int64_t item = sqlite3_column_type(q, 6) == SQLITE_NULL ? 0 : sqlite3_column_int64(q, 6);
    const int64_t value = sqlite3_column_int64(q, 7);
    ++out.Events;
    ++byName[name];
    seenByPlayer.insert(name);
    firstDay = std::min(firstDay, day);
    lastDay = std::max(lastDay, day);
    pass.Event(t, day, name, level);
    if (at(isMilestone, name)) pass.Milestone(name);
    // The two rewarded ad formats are added together per placement, both for shows and for
    // rewards, so the conversion covers them as one.
    if (name == n.rewarded || name == n.rewardInterShow) ++placements[position].first;
    if (name == n.reward || name == n.rewardInterReward) ++placements[position].second;
    if (name == n.earn || name == n.spend) {
      auto& acc = (name == n.earn ? earned : spent)[{position, item}];
      ++acc.first;
      acc.second += value;
    }
    if (const char kind = at(crossKind, name)) {
      auto& acc = cross[{crossKindName[static_cast<size_t>(name)], position, item}];
      (kind == 1 ? acc.first : acc.second) += 1;
    }
  }
  sqlite3_finalize(q);
  // The loop also ends on a read error; without this check, figures from part of the events would
  // pass as complete.
  if (rc != SQLITE_DONE) {
    error = std::string("cannot read the events: ") + sqlite3_errmsg(db);
    return false;
  }
  // The loop ends a player only when another one begins, so the last player is folded in here.
  endPlayer();

  out.PlayerDays = pass.PlayerDays;
  out.Sessions = pass.Sessions;
  if (out.Events > 0) {
    out.FirstDate = DayToDate(firstDay);
    out.LastDate = DayToDate(lastDay);
  }
  if (out.PlayerDays > 0) {
    out.SessionsPerPlayerDay = static_cast<double>(out.Sessions) / static_cast<double>(out.PlayerDays);
    out.PlaySecondsPerPlayerDay = pass.PlayMillis / 1000.0 / static_cast<double>(out.PlayerDays);
  }
  if (!pass.SessionSeconds.empty()) out.MedianSessionSeconds = NearestRank(pass.SessionSeconds, 0.5);

  // Levels, with the hardest marked among those with enough wins to tell.
  long long maxTimed = 0;
  for (size_t L = 1; L < levels.size(); ++L) {
    LevelAcc& a = levels[L];
    // The vector has a slot for each number up to the highest level met; those without a start or
    // a win are left out of the report.
    if (a.attempts == 0 && a.wins == 0) continue;
    LevelFigures f;
    f.Level = static_cast<int>(L);
    // Levels count from 1 and the order from 0. A level past the end of the order is still
    // reported, without scene or difficulty.
    if (L <= context.LevelOrder.size()) {
      f.Scene = context.LevelOrder[L - 1];
      auto d = context.Difficulty.find(f.Scene);
      if (d != context.Difficulty.end()) f.Difficulty = d->second;
    }
    f.Reached = a.reached;
    f.Won = a.won;
    f.Left = a.left;
    f.DropOff = a.reached > 0 ? static_cast<double>(a.left) / static_cast<double>(a.reached) : 0;
    f.Attempts = a.attempts;
    f.Wins = a.wins;
    // Wins can exceed attempts when a start is absent from the data: 3 starts and 4 wins give 0,
    // not -1.
    f.Unfinished = std::max(0LL, a.attempts - a.wins);
    f.TimedWins = static_cast<long long>(a.winSeconds.size());
    maxTimed = std::max(maxTimed, f.TimedWins);
    if (!a.winSeconds.empty()) {
      f.MedianWinSeconds = NearestRank(a.winSeconds, 0.5);
      f.P90WinSeconds = NearestRank(a.winSeconds, 0.9);
    }
    out.Levels.push_back(std::move(f));
  }
  {
    // With at most 200 timed wins on any level, 10 are enough; with at most 40, a twentieth would
    // be 2, so the floor of 3 applies.
    const long long enough = std::max(3LL, maxTimed / 20);
    // Pointers into `out.Levels`, valid because nothing is added to it from here on.
    std::vector<LevelFigures*> measured;
    for (LevelFigures& f : out.Levels)
      if (f.TimedWins >= enough && f.MedianWinSeconds) measured.push_back(&f);
    // Longest median first; equal medians go by level number, so the marks do not vary between
    // runs.
    std::sort(measured.begin(), measured.end(), [](const LevelFigures* a, const LevelFigures* b) {
      return *a->MedianWinSeconds != *b->MedianWinSeconds ? *a->MedianWinSeconds > *b->MedianWinSeconds : a->Level < b->Level;
    });
    // 24 measured levels mark 2, 4 mark 1 (0.4 rounds to 0 and is raised), and 200 mark 15 (20 is
    // capped).
    const size_t count =
        measured.empty() ? 0 : std::clamp<size_t>(static_cast<size_t>(std::lround(kHardestShare * static_cast<double>(measured.size()))), 1, 15);
    for (size_t i = 0; i < count; ++i) measured[i]->Hardest = true;
  }

  // Retention: a cohort's day N counts only when the data reaches that day.
  CohortAcc all;
  long long all1 = 0, all3 = 0, all7 = 0;
  for (const auto& [day, c] : cohorts) {
    CohortFigures f;
    f.Date = DayToDate(day);
    f.Players = c.players;
    // The commas put all three steps under the `if`. `all1`, `all3` and `all7` hold only players
    // of cohorts old enough for that day, so recent ones do not pull the overall share down. With
    // `lastDay` 100, a cohort of day 98 counts for D1 (99) but not for D3 (101).
    if (day + 1 <= lastDay) f.D1 = Share(c.d1, c.players), all.d1 += c.d1, all1 += c.players;
    if (day + 3 <= lastDay) f.D3 = Share(c.d3, c.players), all.d3 += c.d3, all3 += c.players;
    if (day + 7 <= lastDay) f.D7 = Share(c.d7, c.players), all.d7 += c.d7, all7 += c.players;
    all.players += c.players;
    out.Cohorts.push_back(std::move(f));
  }
  out.AllCohorts.Date = "all";
  out.AllCohorts.Players = all.players;
  out.AllCohorts.D1 = Share(all.d1, all1);
  out.AllCohorts.D3 = Share(all.d3, all3);
  out.AllCohorts.D7 = Share(all.d7, all7);

  // Total events of a name; an id of -1, for a name never read, is not in the map and gives 0.
  auto count = [&](int64_t id) { auto it = byName.find(id); return it == byName.end() ? 0LL : it->second; };
  auto rate = [&](const char* label, long long c) {
    out.Ads.push_back({label, c, out.PlayerDays > 0 ? static_cast<double>(c) / static_cast<double>(out.PlayerDays) : 0});
  };
  rate("interstitials shown", count(n.inter));
  rate("rewarded ads shown", count(n.rewarded) + count(n.rewardInterShow));
  rate("rewards earned", count(n.reward) + count(n.rewardInterReward));
  rate("banners shown", count(n.banner));
  rate("interstitial loads", count(n.interLoaded));
  rate("interstitial loads failed", count(n.interFailed));
  rate("rewarded loads", count(n.videoLoaded));
  rate("rewarded loads failed", count(n.videoFailed));
  for (const auto& [position, sr] : placements) {
    PlacementFigures f;
    f.Position = store.LabelOf(position);
    f.Meaning = PlacementMeaning(f.Position);
    f.Shows = sr.first;
    f.Rewards = sr.second;
    f.Conversion = Share(sr.second, sr.first);
    out.Placements.push_back(std::move(f));
  }
  for (const auto& [id, players] : milestonePlayers) out.Milestones.push_back({store.NameOf(id), count(id), players});
  // The map they come from has no order of its own, so the sort also makes the output repeatable.
  std::sort(out.Milestones.begin(), out.Milestones.end(), [](const CountFigures& a, const CountFigures& b) { return NaturalLess(a.Name, b.Name); });
  for (const auto& [key, acc] : earned) out.Earned.push_back({store.LabelOf(key.position), store.LabelOf(key.item), acc.first, acc.second});
  for (const auto& [key, acc] : spent) out.Spent.push_back({store.LabelOf(key.position), store.LabelOf(key.item), acc.first, acc.second});
  for (const ReportContext::Theme& theme : context.Themes) {
    ThemeFigures f{theme.Id, theme.OpeningLevel, 0};
    // A theme whose opening level is unset, or beyond the levels in the data, keeps 0. Otherwise
    // this is the number of players who won that level, not merely started it.
    if (theme.OpeningLevel > 0 && static_cast<size_t>(theme.OpeningLevel) < levels.size())
      f.Reached = levels[static_cast<size_t>(theme.OpeningLevel)].won;
    out.Themes.push_back(f);
  }
  out.ThemeEvents = count(n.themeUnlocked) + count(n.themeUsed);
  for (const auto& [key, acc] : cross)
    out.Cross.push_back({key.kind, store.LabelOf(key.position), store.LabelOf(key.item), acc.first, acc.second});
  for (const auto& [id, c] : byName) out.ByName.push_back({store.NameOf(id), c, byNamePlayers[id]});
  std::sort(out.ByName.begin(), out.ByName.end(), [](const CountFigures& a, const CountFigures& b) { return NaturalLess(a.Name, b.Name); });

  out.MalformedCount = store.MalformedCount();
  // The list is capped while the count above is not, so the count can be larger than the list.
  out.MalformedLines = store.Malformed(kListedMalformedLines);
  return true;
}

namespace {

// Writes null for a missing value, so a reader of the JSON can tell it from a measured 0.
Json Optional(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

// Builds the parts as arrays first and moves them into the final object, which spares copying
// them. Ratios such as `dropOff` and `conversion` stay fractions, not percentages.
Json FiguresToJson(const ReportFigures& f) {
  Json levels = Json::array();
  for (const LevelFigures& l : f.Levels)
    levels.push_back({{"level", l.Level}, {"scene", l.Scene}, {"reached", l.Reached}, {"won", l.Won}, {"left", l.Left},
                      {"dropOff", l.DropOff}, {"attempts", l.Attempts}, {"wins", l.Wins}, {"unfinished", l.Unfinished},
                      {"timedWins", l.TimedWins}, {"medianWinSeconds", Optional(l.MedianWinSeconds)},
                      {"p90WinSeconds", Optional(l.P90WinSeconds)}, {"difficulty", Optional(l.Difficulty)},
                      {"hardest", l.Hardest}});
  // Shared by the single cohorts and the "all" row, so both have the same fields.
  auto cohort = [](const CohortFigures& c) {
    return Json{{"firstDay", c.Date}, {"players", c.Players}, {"d1", Optional(c.D1)}, {"d3", Optional(c.D3)}, {"d7", Optional(c.D7)}};
  };
  Json cohorts = Json::array();
  for (const CohortFigures& c : f.Cohorts) cohorts.push_back(cohort(c));
  Json ads = Json::array();
  for (const RateFigure& a : f.Ads) ads.push_back({{"what", a.Label}, {"count", a.Count}, {"perPlayerDay", a.PerPlayerDay}});
  Json placements = Json::array();
  for (const PlacementFigures& p : f.Placements)
    placements.push_back({{"position", p.Position}, {"meaning", p.Meaning}, {"shows", p.Shows}, {"rewards", p.Rewards},
                          {"conversion", Optional(p.Conversion)}});
  auto counts = [](const std::vector<CountFigures>& v) {
    Json out = Json::array();
    for (const CountFigures& c : v) out.push_back({{"name", c.Name}, {"events", c.Events}, {"players", c.Players}});
    return out;
  };
  auto amounts = [](const std::vector<AmountFigures>& v) {
    Json out = Json::array();
    for (const AmountFigures& a : v) out.push_back({{"source", a.Source}, {"currency", a.Currency}, {"events", a.Events}, {"amount", a.Amount}});
    return out;
  };
  Json themes = Json::array();
  for (const ThemeFigures& t : f.Themes) themes.push_back({{"theme", t.Id}, {"openingLevel", t.OpeningLevel}, {"reached", t.Reached}});
  Json cross = Json::array();
  for (const CrossFigures& c : f.Cross)
    cross.push_back({{"kind", c.Kind}, {"position", c.Position}, {"package", c.Package}, {"shows", c.Shows}, {"clicks", c.Clicks}});
  Json malformed = Json::array();
  for (const MalformedLine& m : f.MalformedLines)
    malformed.push_back({{"file", m.File}, {"line", m.Line}, {"reason", m.Reason}, {"excerpt", m.Excerpt}});
  return Json{
      {"overview",
       {{"files", f.Files}, {"events", f.Events}, {"players", f.Players}, {"playerDays", f.PlayerDays},
        {"sessions", f.Sessions}, {"firstDay", f.FirstDate}, {"lastDay", f.LastDate},
        {"sessionsPerPlayerDay", f.SessionsPerPlayerDay}, {"playSecondsPerPlayerDay", f.PlaySecondsPerPlayerDay},
        {"medianSessionSeconds", Optional(f.MedianSessionSeconds)}}},
      {"levels", std::move(levels)},
      {"retention", {{"cohorts", std::move(cohorts)}, {"all", cohort(f.AllCohorts)}}},
      {"ads", {{"perPlayerDay", std::move(ads)}, {"rewardedByPlacement", std::move(placements)}, {"milestones", counts(f.Milestones)}}},
      {"economy", {{"earned", amounts(f.Earned)}, {"spent", amounts(f.Spent)}, {"themes", std::move(themes)}, {"themeEvents", f.ThemeEvents}}},
      {"crossPromotion", std::move(cross)},
      {"eventsByName", counts(f.ByName)},
      {"malformed", {{"count", f.MalformedCount}, {"lines", std::move(malformed)}}},
  };
}

}  // namespace crease
