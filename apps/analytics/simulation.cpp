/*
 * Forks one process per player, at most `Workers` at a time, and joins their event files into a
 * single output. A child hands its result back through files named by its index in a scratch
 * folder: events, then either a summary or an error text, with the exit status telling which. The
 * parent reaps children in whatever order they end, adds up their summaries and appends event
 * files strictly by index. The output is committed only after the last append; a failure on the
 * way abandons it and removes the scratch folder.
 */
#include "analytics/simulation.h"

#include "analytics/output_file.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace crease {

namespace fs = std::filesystem;

namespace {

// What a player's process leaves beside its events: the summary, or why it failed.
void WriteSummary(const fs::path& path, const BotSummary& s) {
  // `ReadSummary` reads these six numbers back by position, so both functions must keep the same
  // order.
  std::ofstream out(path, std::ios::binary);
  out << s.Sessions << ' ' << s.LevelsWon << ' ' << s.FailedAttempts << ' ' << s.StuckSessions << ' ' << s.Frames
      << ' ' << s.ActiveDays << '\n';
}

bool ReadSummary(const fs::path& path, BotSummary& s) {
  std::ifstream in(path, std::ios::binary);
  // False when the file is missing or holds fewer than six numbers, so a cut-off summary counts as
  // a failed player.
  return static_cast<bool>(in >> s.Sessions >> s.LevelsWon >> s.FailedAttempts >> s.StuckSessions >> s.Frames >>
                           s.ActiveDays);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // A missing or empty file gives an empty string, which makes the caller fall back to
  // `DescribeStatus`.
  text << in.rdbuf();
  return text.str();
}

// The player's own process: plays, writes its files, and leaves without running the
// coordinator's destructors (they belong to the parent).
[[noreturn]] void PlayInChild(const SimulationOptions& options, int index, const fs::path& parts) {
  BotPlayerOptions player;
  player.Seed = options.Seed;
  player.Index = index;
  player.Days = options.Days;
  player.FirstDay = options.FirstDay;
  player.ContentDir = options.ContentDir;
  player.Dt = options.Dt;
  player.AnalyticsFile = (parts / (std::to_string(index) + ".jsonl")).string();
  BotSummary summary;
  std::string error;
  int status = 0;
  try {
    if (!RunBotPlayer(player, summary, error)) status = 3;
  } catch (const std::exception& e) {
    error = std::string("internal fault: ") + e.what();
    status = 4;
  }
  if (status == 0) {
    WriteSummary(parts / (std::to_string(index) + ".sum"), summary);
  } else {
    std::ofstream(parts / (std::to_string(index) + ".err"), std::ios::binary) << error;
  }
  // `_exit` does not flush stdio, so buffered output would be lost without this. It also leaves
  // the inherited output stream's buffer unwritten, which keeps the child from adding to the
  // parent's file.
  std::fflush(nullptr);
  _exit(status);
}

// Appends a player's events to the output; answers the number of lines.
long long AppendPart(const fs::path& part, std::ofstream& out) {
  std::ifstream in(part, std::ios::binary);
  if (!in) return 0;  // a player whose launches wrote nothing
  long long lines = 0;
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last block is usually short and sets the stream's fail state, yet its bytes still count,
    // so the length comes from `gcount` and not from the stream's state.
    const std::streamsize n = in.gcount();
    if (n <= 0) break;
    for (std::streamsize i = 0; i < n; ++i) lines += buffer[static_cast<size_t>(i)] == '\n';
    out.write(buffer.data(), n);
  }
  return lines;
}

std::string DescribeStatus(int status) {
  if (WIFSIGNALED(status)) return std::string("its process ended on signal ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status)) return "its process exited with status " + std::to_string(WEXITSTATUS(status));
  return "its process ended abnormally";
}

}  // namespace

bool RunSimulation(const SimulationOptions& options, SimulationResult& result, std::string& error,
                   const SimulationProgress& progress) {
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
  result = {};
  result.Players = options.Players;
  // `hardware_concurrency` may answer 0, and with zero workers no player would ever start.
  result.Workers = options.Workers > 0 ? options.Workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  OutputFile file;
  if (!file.Open(options.Output, error)) return false;
  std::ofstream& out = file.Stream();
  const fs::path output(options.Output);
  // The process id keeps two runs with the same output apart: `sim.jsonl` in process 4321 gives
  // `.sim.jsonl.players-4321`.
  const fs::path parts = file.Folder() / ("." + output.filename().string() + ".players-" + std::to_string(getpid()));
  std::error_code ec;
  fs::create_directories(parts, ec);
  if (ec) {
    error = "cannot make the folder '" + parts.string() + "': " + ec.message();
    return false;
  }

  std::map<pid_t, int> running;
  std::vector<char> finished(static_cast<size_t>(options.Players), 0);
  int next = 0, merged = 0, done = 0, failed = -1;
  std::string failure;
  while (merged < options.Players) {
    while (failure.empty() && next < options.Players && static_cast<int>(running.size()) < result.Workers) {
      // Text still buffered at the fork would be copied into the child and printed a second time
      // by the child's own flush.
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid < 0) {
        failure = std::string("cannot start a player's process: ") + std::strerror(errno);
        break;
      }
      if (pid == 0) PlayInChild(options, next, parts);
      running[pid] = next++;
    }
    if (running.empty()) break;  // a failure stopped the run
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      // A signal interrupted the wait; no child was reaped, so the loop just waits again.
      if (errno == EINTR) continue;
      failure = std::string("waiting for the players' processes failed: ") + std::strerror(errno);
      break;
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;
    const int index = it->second;
    running.erase(it);
    const fs::path base = parts / std::to_string(index);
    BotSummary summary;
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) || !ReadSummary(base.string() + ".sum", summary)) {
      // The first player in index order that failed is named, whichever ended first.
      std::string why = ReadAll(base.string() + ".err");
      // Players start in index order, so all lower indices are already running or done. No new
      // ones start after a failure, but the running ones are waited for: if 5 fails first and 3
      // later, 3 is named.
      if (failed < 0 || index < failed) {
        failed = index;
        failure = "player " + std::to_string(index) + " failed: " + (why.empty() ? DescribeStatus(status) : why);
      }
      continue;
    }
    finished[static_cast<size_t>(index)] = 1;
    ++done;
    BotSummary& t = result.Total;
    t.Sessions += summary.Sessions;
    t.LevelsWon += summary.LevelsWon;
    t.FailedAttempts += summary.FailedAttempts;
    t.StuckSessions += summary.StuckSessions;
    t.Frames += summary.Frames;
    t.ActiveDays += summary.ActiveDays;
    // Players go into the file in index order, whichever finished first.
    while (failure.empty() && merged < options.Players && finished[static_cast<size_t>(merged)]) {
      // With players ending in the order 2, 0, 1, nothing is appended after 2, file 0 after 0,
      // then files 1 and 2 together after 1.
      const fs::path part = parts / (std::to_string(merged) + ".jsonl");
      result.Events += AppendPart(part, out);
      fs::remove(part, ec);
      ++merged;
    }
    if (progress) progress(done, options.Players, elapsed());
  }
  // Whatever still runs after a failure is stopped and reaped.
  for (const auto& [pid, index] : running) kill(pid, SIGTERM);
  for (const auto& [pid, index] : running) waitpid(pid, nullptr, 0);

  // `Commit` gets the same `failure` string, so an error it writes there leads into the cleanup
  // below.
  if (failure.empty()) file.Commit(failure);
  if (!failure.empty()) {
    error = failure;
    file.Abandon();
    fs::remove_all(parts, ec);
    return false;
  }
  fs::remove_all(parts, ec);
  result.Seconds = elapsed();
  return true;
}

}  // namespace crease
