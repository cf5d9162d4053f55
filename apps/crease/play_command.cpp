// `crease play`: the game in a desktop window.
//
// Until the window front end exists this runs the headless autoplay demo instead, and says so.
#include <CLI/CLI.hpp>
#include <iostream>

#include "command.h"
#include "headless/driver_options.h"

namespace crease {

Command AddPlayCommand(CLI::App& root) {
  CLI::App* sub = root.add_subcommand("play", "play the game in a window");
  return {sub, []() {
            std::cerr << "crease play: the desktop window is not built yet; running the headless autoplay demo ("
                      << CREASE_DEMO_SCRIPT << ") instead\n";
            DriverOptionText text;
            text.Script = CREASE_DEMO_SCRIPT;
            DriverOptions options;
            std::string error;
            if (!text.Resolve(options, error)) {
              std::cerr << "crease play: " << error << "\n";
              return static_cast<int>(kExitBadOptions);
            }
            return RunHeadless(options, std::cin, std::cout);
          }};
}

}  // namespace crease
