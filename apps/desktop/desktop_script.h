#pragma once
// Plays a driver script in the desktop window, drawing every frame.
//
// Commands that run frames are done here with the window in the loop: `frames`, `wait`,
// `until`, `tap` (pointer down in one frame, up in the next, through the same input queue as
// the mouse). Every other command of the headless driver protocol is answered by the driver
// itself. Extra commands of the window:
//   {"op":"screenshot","file":F}   draws a frame and writes it as a PNG; answers its size and
//                                  "distinct", the number of distinct colours (a blank frame has 1)
//   {"op":"fps","seconds":S}       runs as fast as it can (no frame cap) for S seconds of real
//                                  time with real frame times; answers "fps" and "frames"
//   {"op":"resize","width":W,"height":H}   resizes the window
// Answers go to `out`, one JSON line per command.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/core/json.h"

namespace crease {

class FrontEnd;
class HeadlessDriver;
class CaptureLogSink;

class DesktopScript {
 public:
  /// The window's part: run one frame of `dt` seconds (a negative `dt`: none, only draw),
  /// draw it and show it. When
  /// `readPixels` is given, it is filled with the frame before it is shown. Answers false
  /// once the window was closed.
  struct Window {
    std::function<bool(float dt, std::vector<uint8_t>* rgba, int* width, int* height)> Step;
    std::function<void(int width, int height)> Resize;
  };

  DesktopScript(FrontEnd& frontEnd, Window window, std::shared_ptr<CaptureLogSink> log);
  ~DesktopScript();

  /// Runs every line of `in`; answers the exit status (0, or 1 after an internal fault).
  int Run(std::istream& in, std::ostream& out);
  bool Closed() const { return _closed; }

 private:
  Json Execute(const Json& c);
  bool Frames(long long n);
  Json Tap(const Json& c);
  Json Until(const Json& c);
  Json Screenshot(const Json& c);
  Json Fps(const Json& c);

  FrontEnd& _fe;
  Window _window;
  std::unique_ptr<HeadlessDriver> _driver;
  float _dt = 1.0f / 60.0f;
  bool _closed = false;
  bool _quit = false;
};

}  // namespace crease
