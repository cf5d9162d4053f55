#pragma once
// `crease simulate`: a population of bot players (bot_player.h), one analytics file.
//
// The game keeps its tunables and records in process-wide holders, so two players cannot
// share a process at the same time. Each player is played in a process of its own, forked
// from a coordinator that has never run the game; up to `Workers` of them run at once. A
// player's events depend only on the seed and the player's index, and the coordinator
// appends the players' files in index order, so a seed gives the same file byte for byte
// whatever the number of workers.
#include <cstdint>
#include <functional>
#include <string>

#include "analytics/bot_player.h"
#include "platform/core/date_time.h"

namespace crease {

struct SimulationOptions {
  int Players = 100;
  /// Days after each player's first day (see `BotPlayerOptions::Days`).
  int Days = 7;
  uint64_t Seed = 1;
  /// The analytics file written (replaced only when the whole run succeeds).
  std::string Output = "sim.jsonl";
  /// Players played at once; 0: one per core.
  int Workers = 0;
  /// Content folder; empty: the build's own.
  std::string ContentDir;
  /// Local midnight of every player's first day.
  DateTime FirstDay = DateTime::FromParts(2026, 1, 5).value();
  float Dt = 1.0f / 30.0f;
};

struct SimulationResult {
  BotSummary Total;
  int Players = 0;
  int Workers = 0;
  long long Events = 0;
  double Seconds = 0;
};

/// Called after each finished player with the players done so far and the seconds since the
/// start (the command draws its progress bar from it).
using SimulationProgress = std::function<void(int done, int total, double seconds)>;

/// Plays every player and writes `options.Output`. False with `error` naming the player and
/// the reason when a player's process fails; the output file is then left as it was.
bool RunSimulation(const SimulationOptions& options, SimulationResult& result, std::string& error,
                   const SimulationProgress& progress = nullptr);

}  // namespace crease
