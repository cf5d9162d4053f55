// `crease serve`: the staged browser build on http://127.0.0.1:8080, until Ctrl+C or SIGTERM.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "command.h"
#ifdef CREASE_HAS_WEB_SERVER
#include <csignal>
#include <filesystem>

#include "web/static_server.h"
#endif

namespace crease {

// Registers the sub-command and returns a closure that checks the site folder, starts the static
// server and holds the calling thread until a stop signal arrives, then shuts the server down.
// Without CREASE_HAS_WEB_SERVER the name is still accepted, but running it only prints a message
// and answers 1.
Command AddServeCommand(CLI::App& root) {
  CLI::App* sub = root.add_subcommand("serve", "serve the browser build on http://127.0.0.1:8080");
#ifdef CREASE_HAS_WEB_SERVER
  struct ServeOptions {
    std::string Site = CREASE_WEB_SITE_DIR;
    StaticServerOptions Server;
    // Parsed as an int and narrowed later: the range check lets 65535 through and rejects 65536
    // while parsing, so the cast to 16 bits loses nothing.
    int Port = 8080;
  };
  // The closure's copy of this pointer keeps the options alive from parsing until the run ends.
  auto options = std::make_shared<ServeOptions>();
  sub->add_option("--site", options->Site, "folder of the staged browser build")->capture_default_str();
  sub->add_option("--port", options->Port, "port to listen on (0: any free port)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  sub->add_option("--host", options->Server.Host,
                  "address to listen on; the default is this machine only (0.0.0.0: every network the machine is on)")
      ->capture_default_str();
  sub->add_option("--workers", options->Server.Workers, "threads answering requests")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  sub->add_option("--max-connections", options->Server.MaxConnections,
                  "connections open at once; more are answered 503 (lowered to fit the descriptor limit)")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  return {sub, [options]() {
            std::error_code ec;
            // With the error_code overload a missing or unreadable folder yields false instead of
            // throwing, so it ends in the message below.
            if (!std::filesystem::is_regular_file(std::filesystem::path(options->Site) / "index.html", ec)) {
              std::cerr << "crease serve: no browser build in '" << options->Site
                        << "' (build it with: cmake --preset web && cmake --build build/web)\n";
              return 1;
            }
            // Ctrl+C and termination are taken with sigwait below; block them before the
            // server's threads start so that none of them is interrupted instead.
            sigset_t stop;
            sigemptyset(&stop);
            sigaddset(&stop, SIGINT);
            sigaddset(&stop, SIGTERM);
            sigaddset(&stop, SIGHUP);
            pthread_sigmask(SIG_BLOCK, &stop, nullptr);
            // The port must be copied before the server is constructed from these options.
            options->Server.Port = static_cast<std::uint16_t>(options->Port);
            StaticServer server(options->Site, options->Server);
            std::string error;
            if (!server.Start(error)) {
              std::cerr << "crease serve: " << error << "\n";
              return 1;
            }
            std::cout << "Serving the browser build at " << server.Address() << " (Ctrl+C stops)" << std::endl;
            int signal = 0;
            // Any of the three blocked signals ends the wait, and all lead to the same orderly
            // stop and status 0; the signal number is not used.
            sigwait(&stop, &signal);
            server.Stop();
            std::cerr << "crease serve: stopped\n";
            return 0;
          }};
#else
  return {sub, []() {
            std::cerr << "crease serve: this build has no web server (it needs a native build with cpp-httplib)\n";
            return 1;
          }};
#endif
}

}  // namespace crease
