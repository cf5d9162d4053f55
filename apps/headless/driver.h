#pragma once
// The headless driver: runs the real game with no window and no audio device on a simulated
// clock, reading one JSON command per line and answering one JSON object per line.
//
// Determinism: every frame is exactly `Dt` seconds of world time and of wall-clock time, the
// random source is seeded from the options and nothing reads the real clock, so the same
// options and script give the same answers byte for byte. Numbers in answers are written in
// their shortest round-trip form as 32-bit floats (0.1, not 0.10000000149011612), and -0 is
// written as 0.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/app.h"
#include "platform/core/json.h"
#include "platform/ui/ui_rect.h"

namespace crease {

class CaptureLogSink;

struct DriverOptions {
  App::Options AppOptions;
  /// Seconds per frame.
  float Dt = 1.0f / 60.0f;
  /// Commands file; empty: standard input.
  std::string ScriptFile;
};

/// Exit statuses of a run.
enum DriverExit { kExitOk = 0, kExitInternalFault = 1, kExitBadOptions = 2 };

/// The number as the driver writes it: the shortest text that reads back as the same float.
Json DriverNumber(float value);
/// A screen rectangle as the driver writes it: [x0, y0, x1, y1], pixels, origin bottom left.
Json DriverRect(const UiRect& rect);

class HeadlessDriver {
 public:
  /// `log` receives the debug log of the run (the `log` command takes lines from it).
  HeadlessDriver(App& app, float dt, std::shared_ptr<CaptureLogSink> log);

  /// The answer to one input line, or nothing for a blank line or a `#` comment.
  std::optional<std::string> HandleLine(std::string_view line);
  /// The answer to one command object.
  Json Execute(const Json& command);
  /// True once `quit` was answered: the run ends.
  bool QuitRequested() const { return _quit; }

 private:
  Json Dispatch(const std::string& op, const Json& command);
  void RunFrames(long long n);
  long long FramesFor(double seconds) const;

  Json Boot();
  Json Open(const Json& c);
  Json Frames(const Json& c);
  Json Wait(const Json& c);
  Json Until(const Json& c);
  Json Tap(const Json& c);
  Json Click(const Json& c);
  Json Toggle(const Json& c);
  Json Type(const Json& c);
  Json Node(const Json& c);
  Json Graphic(const Json& c);
  Json Tree(const Json& c);
  Json Puzzle();
  Json Get(const Json& c);
  Json Prefs();
  Json LogLines();
  Json Events();
  Json Sounds();
  Json Ad(const Json& c);
  Json Lifecycle(const std::string& op);
  Json Time();

  App& _app;
  float _dt;
  std::shared_ptr<CaptureLogSink> _log;
  bool _quit = false;
};

/// A whole run: builds the app from the options, reads commands from the script (or `in`
/// when there is none), writes answers to `out`, the log to standard error. Answers the exit
/// status.
int RunHeadless(const DriverOptions& options, std::istream& in, std::ostream& out);

}  // namespace crease
