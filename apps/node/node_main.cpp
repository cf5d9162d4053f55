// The headless driver built to WebAssembly for node: the same options, commands and answers as
// `crease headless` (docs/driver.md), so that one script run natively and in the browser's
// engine can be compared answer for answer (tests/e2e/wasm_determinism.sh).
//
//   node build/web/apps/node/crease-node.js [driver options] [--script FILE]
//
// Files (content, scripts, stores) are the host's own: the program runs on node's file system.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "headless/driver.h"
#include "headless/driver_options.h"

int main(int argc, char** argv) {
  using namespace crease;
  CLI::App app("The headless driver, built for node", "crease-node");
  DriverOptionText text;
  text.AddTo(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : static_cast<int>(kExitBadOptions);
  }
  DriverOptions options;
  std::string error;
  if (!text.Resolve(options, error)) {
    std::cerr << "crease-node: " << error << "\n";
    return static_cast<int>(kExitBadOptions);
  }
  return RunHeadless(options, std::cin, std::cout);
}
