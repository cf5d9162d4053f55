#pragma once
// Sub-commands of the `crease` program. Each lives in a file of its own here and registers
// itself with one line in the list of main.cpp:
//
//   Command AddPlayCommand(CLI::App& root);   // in play_command.cpp
//
// The function adds its CLI11 sub-command (options, help text) to `root` and answers how to
// run it once the command line has been read. Exit statuses: 0 success, 1 a fault while
// running, 2 bad options (main.cpp answers 2 for every option CLI11 rejects).
#include <functional>

namespace CLI {
class App;
}

namespace crease {

struct Command {
  CLI::App* Sub = nullptr;
  /// Runs the sub-command; answers the exit status.
  std::function<int()> Run;
};

Command AddHeadlessCommand(CLI::App& root);
Command AddLevelPrepCommand(CLI::App& root);
Command AddPlayCommand(CLI::App& root);
Command AddPuzzleCommand(CLI::App& root);
Command AddServeCommand(CLI::App& root);
Command AddSolveCommand(CLI::App& root);

}  // namespace crease
