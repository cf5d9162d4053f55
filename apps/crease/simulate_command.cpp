// `crease simulate`: bot players on the real game, headless, into one analytics file.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "analytics/simulation.h"
#include "command.h"
#include "headless/driver.h"

namespace crease {

namespace {

// One line redrawn in place: a bar, players done, and a guess at the time left.
void DrawProgress(int done, int total, double seconds) {
  constexpr int kWidth = 30;
  // Rounds down: 25 of 200 players give 25 * 30 / 200 = 3 marks. The cap of 10,000,000 on
  // --players keeps the product at 300,000,000 or less, within a 32-bit int.
  const int filled = total > 0 ? done * kWidth / total : kWidth;
  // Assumes the remaining players take as long on average as those done: 25 of 200 in 10 s leaves
  // 10 * 175 / 25 = 70 s. Before the first player is done there is no average, and 0 is shown.
  const double left = done > 0 ? seconds * (total - done) / done : 0;
  std::fprintf(stderr, "\r[%s%s] %d/%d players, %.0f s, about %.0f s left ", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done, total, seconds, left);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

// Options are bound straight to the fields of a shared SimulationOptions, whose initial values
// serve as the defaults. Only the first day is bound as text, since it must be parsed into a
// DateTime when the command runs.
Command AddSimulateCommand(CLI::App& root) {
  auto options = std::make_shared<SimulationOptions>();
  // The first ten characters of the ISO text are its YYYY-MM-DD part, so the default has the same
  // form as a typed date.
  auto firstDay = std::make_shared<std::string>(options->FirstDay.ToIsoString().substr(0, 10));
  CLI::App* sub = root.add_subcommand("simulate", "bot players on the real game, headless, into one analytics file");
  sub->add_option("--players", options->Players, "number of players")->check(CLI::Range(1, 10'000'000))->capture_default_str();
  sub->add_option("--days", options->Days, "days after the first (install) day on which a player may come back")->check(CLI::Range(1, 3650))->capture_default_str();
  sub->add_option("--seed", options->Seed, "seed of the population")->capture_default_str();
  sub->add_option("-o,--output", options->Output, "analytics file to write")->capture_default_str();
  sub->add_option("--workers", options->Workers, "players played at once (default: one per core)")->check(CLI::Range(0, 1024));
  sub->add_option("--content", options->ContentDir, "content folder (default: the content shipped with the build)");
  sub->add_option("--first-day", *firstDay, "calendar date of every player's first day, YYYY-MM-DD")->capture_default_str();
  return {sub, [options, firstDay]() {
            // Midnight is appended to make a full date and time. A date that does not parse ends
            // the command here, before any player is simulated.
            auto day = DateTime::Parse(*firstDay + "T00:00:00");
            if (!day.value) {
              std::cerr << "crease simulate: --first-day: " << day.error << "\n";
              return static_cast<int>(kExitBadOptions);
            }
            options->FirstDay = *day.value;
            const bool terminal = isatty(STDERR_FILENO) != 0;
            SimulationResult result;
            std::string error;
            if (!RunSimulation(*options, result, error, terminal ? SimulationProgress(DrawProgress) : nullptr)) {
              std::cerr << "crease simulate: " << error << "\n";
              return 1;
            }
            // Day 0, the install, and the days after it.
            const double playerDays = static_cast<double>(options->Players) * (options->Days + 1);
            // The rate counts each player on every day, active or not: 100 players with --days 30
            // make 100 * 31 = 3100 player-days, or 310.0 per second over 10 s.
            std::fprintf(stderr,
                         "crease simulate: %d players over days 0 to %d (%d active days, %d sessions, %d levels won, "
                         "%d failed attempts) wrote %lld events to %s in %.1f s on %d workers: %.1f player-days/s\n",
                         options->Players, options->Days, result.Total.ActiveDays, result.Total.Sessions,
                         result.Total.LevelsWon, result.Total.FailedAttempts, result.Events, options->Output.c_str(),
                         result.Seconds, result.Workers, result.Seconds > 0 ? playerDays / result.Seconds : 0.0);
            // Stuck sessions are reported but do not fail the run: the exit code stays 0.
            if (result.Total.StuckSessions > 0)
              std::fprintf(stderr, "crease simulate: %d sessions ended early: the game stopped answering as the bots expect\n",
                           result.Total.StuckSessions);
            return 0;
          }};
}

}  // namespace crease
