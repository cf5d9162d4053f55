// `crease solve`: the level validator (arrives with the level tools).
#include <CLI/CLI.hpp>
#include <iostream>

#include "command.h"

namespace crease {

Command AddSolveCommand(CLI::App& root) {
  CLI::App* sub = root.add_subcommand("solve", "check that levels can be solved");
  sub->allow_extras();
  return {sub, []() {
            std::cerr << "crease solve: the level validator is not part of this version yet\n";
            return 1;
          }};
}

}  // namespace crease
