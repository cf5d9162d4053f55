// The `crease` program: one executable, one sub-command per front end or tool.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <vector>

#include "command.h"

int main(int argc, char** argv) {
  using namespace crease;
  CLI::App root("Crease: a fold puzzle", "crease");
  root.require_subcommand(1);

  // Every sub-command of the program, in the order `crease --help` lists them.
  std::vector<Command> commands = {
      AddHeadlessCommand(root),
      AddLevelPrepCommand(root),
      AddPlayCommand(root),
      AddPuzzleCommand(root),
      AddServeCommand(root),
      AddSolveCommand(root),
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
  for (auto& command : commands)
    if (command.Sub->parsed()) return command.Run();
  return 2;
}
