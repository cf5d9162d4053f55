// `crease serve`: the browser build on http://127.0.0.1:8080 (arrives with the web front end).
#include <CLI/CLI.hpp>
#include <iostream>

#include "command.h"

namespace crease {

Command AddServeCommand(CLI::App& root) {
  CLI::App* sub = root.add_subcommand("serve", "serve the browser build on http://127.0.0.1:8080");
  return {sub, []() {
            std::cerr << "crease serve: the browser build is not part of this version yet\n";
            return 1;
          }};
}

}  // namespace crease
