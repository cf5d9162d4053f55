#pragma once
// The command-line options of `crease headless`, shared by every sub-command that runs the
// game from them (headless, play, puzzle: a window run takes the same store, content, clock,
// seed and remote-configuration options).
#include <string>

#include "headless/driver.h"

namespace CLI {
class App;
}

namespace crease {

/// The options as typed; `Resolve` checks them and turns them into driver options.
struct DriverOptionText {
  std::string Store;
  std::string Content;
  std::string RemoteConfig;
  std::string Now = "2026-01-01T12:00:00+00:00";
  std::string Seed = "1";
  std::string Ads = "fill";
  bool Offline = false;
  std::string Screen = "1080x1920";
  std::string Dt;
  std::string Analytics;
  std::string Script;

  /// Registers every option on a CLI11 command.
  void AddTo(CLI::App& command, bool withScript = true);
  /// False with `error` naming the option when a value is not acceptable.
  bool Resolve(DriverOptions& out, std::string& error) const;
};

/// "1080x1920" -> width and height (positive, at most 16384 each).
bool ParseScreenSize(const std::string& text, int& width, int& height);

}  // namespace crease
