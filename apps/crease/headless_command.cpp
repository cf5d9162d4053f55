// `crease headless`: the line-protocol driver (docs/driver.md).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "command.h"
#include "headless/driver_options.h"

namespace crease {

// Registers the sub-command and binds its options to a shared DriverOptionText; the closure, run
// after parsing, resolves that text into DriverOptions and either reports the error with
// kExitBadOptions or hands standard input and output to RunHeadless.
Command AddHeadlessCommand(CLI::App& root) {
  auto text = std::make_shared<DriverOptionText>();
  CLI::App* sub = root.add_subcommand("headless", "run the game with no window, driven by JSON lines");
  text->AddTo(*sub);
  return {sub, [text]() {
            DriverOptions options;
            std::string error;
            if (!text->Resolve(options, error)) {
              std::cerr << "crease headless: " << error << "\n";
              return static_cast<int>(kExitBadOptions);
            }
            return RunHeadless(options, std::cin, std::cout);
          }};
}

}  // namespace crease
