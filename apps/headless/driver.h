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

/// The most frames one command may run (`frames`, `wait`, `until`, and the window's own):
/// 10,000,000, about 46 hours of game time at 60 frames a second. A larger count, or a
/// duration that needs more frames, is refused with an answer naming the field before any
/// frame runs.
inline constexpr long long kDriverMaxFrames = 10'000'000;
/// Tap coordinates are pixels within this distance of the origin.
inline constexpr double kDriverMaxTapCoordinate = 1'000'000;

/// Frames that cover `seconds` at `dt` per frame: ceil(seconds / dt), with a hair of tolerance
/// so that 0.5 s at 1/60 s is 30 frames. Nothing when that is more than `kDriverMaxFrames`
/// (or `seconds` is not a finite number of at least 0).
std::optional<long long> DriverFramesFor(double seconds, float dt);
/// The answer text for a duration field beyond the bound.
std::string DriverTooLong(const char* field, float dt);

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
  // Frames for the duration in field `field`; throws the bound's answer past it.
  long long FramesFor(const Json& c, const char* field) const;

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
  Json Hash();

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
