// The `crease` program: one sub-command per front end or tool (see command.h for the two
// executables it is built as).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <vector>

#include "command.h"
#include "flow/game_components.h"

// A command of the full program: added with its own options there, handed over from `crease`.
#ifdef CREASE_FULL_PROGRAM
#define CREASE_FULL_COMMAND(name, help, add) WithHelp(add(root), help)
#else
#define CREASE_FULL_COMMAND(name, help, add) ForwardToFullProgram(root, name, help, argv)
#endif

namespace {

// `crease --help` and `crease-full --help` list the same text for a full command.
[[maybe_unused]] crease::Command WithHelp(crease::Command command, const char* help) {
  command.Sub->description(help);
  return command;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace crease;
  CLI::App root("Crease: a fold puzzle", "crease");
  root.require_subcommand(1);

  // Every sub-command of the program, in the order `crease --help` lists them. A new one is
  // one file and one line here: AddXCommand(root) for a file in apps/crease/, or
  // CREASE_FULL_COMMAND("name", "help", AddXCommand) for one in apps/crease/full/ (it needs the
  // window, audio or network libraries).
  std::vector<Command> commands = {
      AddCheckCommand(root),
      CREASE_FULL_COMMAND("collect", "collect the game's analytics uploads into a file per day", AddCollectCommand),
      AddHeadlessCommand(root),
      AddLevelCommand(root),
      AddLevelPrepCommand(root),
      CREASE_FULL_COMMAND("play", "play the game in a window", AddPlayCommand),
      CREASE_FULL_COMMAND("puzzle", "play the puzzles one after another, without the rest of the game",
                          AddPuzzleCommand),
      AddReportCommand(root),
      CREASE_FULL_COMMAND("serve", "serve the browser build on http://127.0.0.1:8080", AddServeCommand),
      AddSimulateCommand(root),
  };

  try {
    root.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return root.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return root.exit(e);
  } catch (const CLI::ParseError& e) {
    root.exit(e);  // prints the message to standard error
    return 2;
  }
  RegisterGameComponents();
  for (auto& command : commands)
    if (command.Sub->parsed()) return command.Run();
  return 2;
}
