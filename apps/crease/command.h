#pragma once
// Sub-commands of the `crease` program. Each lives in a file of its own and is listed with one
// line in main.cpp:
//
//   Command AddCheckCommand(CLI::App& root);   // in check_command.cpp
//
// The function adds its CLI11 sub-command (options, help text) to `root` and answers how to
// run it once the command line has been read. Exit statuses: 0 success, 1 a fault while
// running, 2 bad options (main.cpp answers 2 for every option CLI11 rejects).
//
// The program is two executables so that the commands most runs use start fast:
//   - `crease` links the game and the C++ runtime only: the headless driver and the tools
//     (their files sit here, in apps/crease/);
//   - `crease-full` links everything: also the window, audio and network libraries (the files
//     of the commands that need them sit in apps/crease/full/). `crease` hands those commands
//     to `crease-full` beside it, so a user only ever types `crease`.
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

// In `crease` and `crease-full`.
Command AddCheckCommand(CLI::App& root);
Command AddHeadlessCommand(CLI::App& root);
Command AddLevelCommand(CLI::App& root);
Command AddLevelPrepCommand(CLI::App& root);
Command AddReportCommand(CLI::App& root);
Command AddSimulateCommand(CLI::App& root);

// In `crease-full` only (apps/crease/full/).
Command AddCollectCommand(CLI::App& root);
Command AddPlayCommand(CLI::App& root);
Command AddPuzzleCommand(CLI::App& root);
Command AddServeCommand(CLI::App& root);

/// In `crease`: a sub-command `name` that runs the same command line in `crease-full` (the
/// program beside this one) instead. Its options are that program's: all arguments after
/// `name` go there unread.
Command ForwardToFullProgram(CLI::App& root, const char* name, const char* help, char** argv);

}  // namespace crease
