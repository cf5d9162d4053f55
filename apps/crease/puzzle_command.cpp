// `crease puzzle [NAME]`: one puzzle scene on its own in a window.
//
// Where no window can be opened this opens the scene headless and prints its puzzle.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <sstream>

#include "command.h"
#include "headless/driver_options.h"
#ifdef CREASE_HAS_DESKTOP
#include "desktop/desktop.h"
#endif

namespace crease {

// Binds the scene name and, in desktop builds, the window options, then picks a front end when the
// command runs. With a display it returns the desktop run's result; without one, or in a build
// without CREASE_HAS_DESKTOP, control falls through to the headless driver, fed from a fixed
// script.
Command AddPuzzleCommand(CLI::App& root) {
  auto name = std::make_shared<std::string>("1");
  CLI::App* sub = root.add_subcommand("puzzle", "play one puzzle scene on its own in a window");
  sub->add_option("name", *name, "scene name (a level, e.g. 1)")->capture_default_str();
#ifdef CREASE_HAS_DESKTOP
  auto desktop = std::make_shared<DesktopOptions>();
  AddDesktopOptions(*sub, *desktop);
#endif
  return {sub, [=]() {
#ifdef CREASE_HAS_DESKTOP
            if (DesktopAvailable()) {
              desktop->Start = {StartScene::Kind::Scene, *name};
              return RunDesktop(*desktop);
            }
            std::cerr << "crease puzzle: no display to open a window on\n";
#endif
            std::cerr << "crease puzzle: describing '" << *name << "' headless instead\n";
            DriverOptions options;
            std::string error;
            if (!DriverOptionText().Resolve(options, error)) {
              std::cerr << "crease puzzle: " << error << "\n";
              return static_cast<int>(kExitBadOptions);
            }
            // Building the request as JSON escapes quotes and backslashes in the name, and dump()
            // without an indent keeps it on one line, as the line protocol needs.
            Json open = {{"op", "open"}, {"scene", *name}};
            std::istringstream script(open.dump() + "\n{\"op\":\"frames\",\"n\":1}\n{\"op\":\"puzzle\"}\n");
            return RunHeadless(options, script, std::cout);
          }};
}

}  // namespace crease
