// `crease play`: the game in a desktop window.
//
// Where no window can be opened (no display, or a build without the desktop front end) this
// runs the headless autoplay demo instead, and says so.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "command.h"
#include "headless/driver_options.h"
#ifdef CREASE_HAS_DESKTOP
#include "desktop/desktop.h"
#endif

namespace crease {

Command AddPlayCommand(CLI::App& root) {
  CLI::App* sub = root.add_subcommand("play", "play the game in a window");
#ifdef CREASE_HAS_DESKTOP
  auto desktop = std::make_shared<DesktopOptions>();
  AddDesktopOptions(*sub, *desktop);
#endif
  return {sub, [=]() {
#ifdef CREASE_HAS_DESKTOP
            if (DesktopAvailable()) return RunDesktop(*desktop);
            std::cerr << "crease play: no display to open a window on\n";
#endif
            std::cerr << "crease play: running the headless autoplay demo (" << CREASE_DEMO_SCRIPT << ") instead\n";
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
