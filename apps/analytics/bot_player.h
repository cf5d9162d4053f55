#pragma once
// A simulated player: the real game, headless, played over several days by a bot with habits
// of its own, writing the analytics file a phone would write.
//
// Each launch is a fresh run of the game (`App`) on the player's own preference store and
// simulated clock, as a phone relaunching the app would be: the game's shared holders are put
// back to their defaults first. The game's globals make two players in one process unsafe at
// the same time, so one process plays one player at a time (`RunSimulation` gives each player
// a process of its own).
#include <cstdint>
#include <string>

#include "platform/core/date_time.h"

namespace crease {

/// The seeded source of a bot's choices. Built from raw 64-bit draws so that a seed gives the
/// same player on every standard library.
class BotRandom {
 public:
  explicit BotRandom(uint64_t seed) : _state(seed) {}
  uint64_t Next();
  /// In [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  /// In [min, max).
  double Range(double min, double max) { return min + (max - min) * Unit(); }
  /// In [0, count); 0 when count is 0.
  size_t Index(size_t count) { return count == 0 ? 0 : static_cast<size_t>(Next() % count); }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t _state;
};

/// Mixes a seed with a number into a new, well spread seed.
uint64_t MixSeed(uint64_t seed, uint64_t n);

/// A player's habits, drawn once per player.
struct BotTraits {
  /// Chance, at each tap, of not seeing the next fold and guessing among the free plates.
  double MistakeChance = 0.3;
  /// Mean seconds of thought before a tap (longer with more plates to choose from).
  double ThinkSeconds = 1.2;
  /// Chance to put the phone away after a failed attempt.
  double QuitAfterFailChance = 0.2;
  /// Mean minutes of one session.
  double SessionMinutes = 6;
  /// Chance to play on the day after the first; later days fade by `ReturnFade` a day.
  double ReturnChance = 0.5;
  double ReturnFade = 0.9;
  /// Chance, each day, to give the game up for good.
  double QuitForGoodChance = 0.05;
  /// Most sessions on a day played at all (at least 1).
  int MaxSessionsPerDay = 2;
  /// Chance to take a rewarded offer (claim more, keep a theme, gems for an ad).
  double TakeOfferChance = 0.4;
  /// Chance to watch a rewarded ad once started to its end (else it is closed early).
  double WatchToEndChance = 0.9;
  /// Chance, at a level start, to open the gem box, and the theme shop.
  double GemBoxChance = 0.03;
  double ShopChance = 0.04;

  static BotTraits Draw(BotRandom& random);
};

/// What one player did, for the run's summary and the benchmark.
struct BotSummary {
  int Sessions = 0;
  int LevelsWon = 0;
  int FailedAttempts = 0;
  /// Sessions that ended because the game stopped answering as expected (a bot fault or a
  /// game fault; the session's events stay in the file).
  int StuckSessions = 0;
  long long Frames = 0;
  /// Days on which the player launched the game.
  int ActiveDays = 0;
};

struct BotPlayerOptions {
  /// Seed of the whole population; the player's own seed is mixed from it and `Index`.
  uint64_t Seed = 1;
  int Index = 0;
  /// Days after the first (the install day, day 0) on which the player may come back: 7
  /// reaches day 7, the last day of a week's retention.
  int Days = 7;
  /// Local midnight of the first day (the offset is replaced by the player's own zone).
  DateTime FirstDay;
  /// The analytics file the player's runs append to.
  std::string AnalyticsFile;
  /// Content folder; empty: the build's own.
  std::string ContentDir;
  /// Seconds per simulated frame.
  float Dt = 1.0f / 30.0f;
};

/// The `player` member of the lines a simulated player writes: seed and index, so that files
/// of different seeds can be read together.
std::string BotPlayerName(uint64_t seed, int index);

/// Plays day 0 to day `Days` of one player; the events go to `options.AnalyticsFile`. False with `error`
/// set when the game could not be started at all.
bool RunBotPlayer(const BotPlayerOptions& options, BotSummary& summary, std::string& error);

}  // namespace crease
