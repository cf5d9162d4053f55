// `crease collect`: the endpoint the game's analytics upload posts to, until Ctrl+C.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "command.h"
#ifdef CREASE_HAS_COLLECTOR
#include <csignal>

#include "analytics/collector.h"
#endif

namespace crease {

// Registers the sub-command and returns a closure that starts the collector, holds the calling
// thread until a stop signal arrives, then stops the collector and prints its totals. A build
// without CREASE_HAS_COLLECTOR still accepts the name, but takes no options and answers 1 with a
// message.
Command AddCollectCommand(CLI::App& root) {
  CLI::App* sub = root.add_subcommand("collect", "collect the game's analytics uploads into a file per day");
#ifdef CREASE_HAS_COLLECTOR
  // Shared with the closure because CLI11 writes the parsed values through these references after
  // this function has returned.
  auto options = std::make_shared<CollectorOptions>();
  sub->add_option("--port", options->Port, "port to listen on (0: any free port)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  sub->add_option("--out", options->OutDir, "folder of the day files (events-YYYY-MM-DD.jsonl)")->capture_default_str();
  sub->add_option("--host", options->Host, "address to listen on; anything but loopback opens it to the network")
      ->capture_default_str();
  return {sub, [options]() {
            // Ctrl+C and termination are taken with sigwait below; block them before the
            // server's threads start so that none of them is interrupted instead.
            sigset_t stop;
            sigemptyset(&stop);
            sigaddset(&stop, SIGINT);
            sigaddset(&stop, SIGTERM);
            sigaddset(&stop, SIGHUP);
            // Threads inherit the mask of the thread that creates them, so this must come before
            // Start. A signal that arrives before sigwait stays pending and ends that wait at
            // once.
            pthread_sigmask(SIG_BLOCK, &stop, nullptr);
            EventCollector collector(*options);
            std::string error;
            if (!collector.Start(error)) {
              std::cerr << "crease collect: " << error << "\n";
              return 1;
            }
            for (const std::string& repair : collector.Repairs()) std::cerr << "crease collect: " << repair << "\n";
            if (options->Host != "127.0.0.1" && options->Host != "localhost" && options->Host != "::1")
              std::cerr << "crease collect: listening on " << options->Host
                        << ": anyone who can reach this machine can post events\n";
            // std::endl flushes, so a reader on a pipe sees the address before the thread blocks
            // in sigwait.
            std::cout << "Collecting analytics at " << collector.Address() << " into " << options->OutDir
                      << " (Ctrl+C stops)" << std::endl;
            int signal = 0;
            sigwait(&stop, &signal);
            collector.Stop();
            const EventCollector::Counts counts = collector.Totals();
            std::cerr << "crease collect: stopped after " << counts.Batches << " batches, " << counts.Events
                      << " events stored, " << counts.Refused << " batches refused, " << counts.Repeated
                      << " repeated\n";
            return 0;
          }};
#else
  return {sub, []() {
            std::cerr << "crease collect: this build has no HTTP server (it needs libcpp-httplib-dev)\n";
            return 1;
          }};
#endif
}

}  // namespace crease
