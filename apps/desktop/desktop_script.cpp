/*
 * Plays a script of JSON commands, one per line, against the running game and writes one line of
 * JSON in answer to each. Commands that need frames run them through the window's Step callback,
 * which handles window events, runs or draws the frame and shows it; pause, resume and quit go to
 * the front end, and an unrecognised command goes to the headless driver working on the same App.
 * When Step returns false the window is closing: _closed is set, the current command still gets
 * its answer, and Run reads no further line.
 */
#include "desktop/desktop_script.h"

#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "desktop/front_end.h"
#include "headless/driver.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/png_writer.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

Json Ok() { return Json{{"ok", true}}; }
Json Fail(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

// Leaves `out` untouched when the field is missing or not a JSON number, so the text "5" is
// refused while 5 and 5.0 both pass.
bool GetNumber(const Json& c, const char* name, double& out) {
  auto it = c.find(name);
  if (it == c.end() || !it->is_number()) return false;
  out = it->get<double>();
  return true;
}

bool GetText(const Json& c, const char* name, std::string& out) {
  auto it = c.find(name);
  if (it == c.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

DesktopScript::DesktopScript(FrontEnd& frontEnd, Window window, std::shared_ptr<CaptureLogSink> log)
    : _fe(frontEnd), _window(std::move(window)) {
  // The driver gets the same App and frame length, so both sides count seconds as the same number
  // of frames.
  _driver = std::make_unique<HeadlessDriver>(frontEnd.GetApp(), _dt, std::move(log));
}

DesktopScript::~DesktopScript() = default;

int DesktopScript::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!_quit && !_closed && std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || line[start] == '#') continue;
    // With exceptions off, a malformed line yields a discarded value, and the script carries on
    // after a failed answer.
    Json c = Json::parse(line, nullptr, false);
    Json answer;
    if (c.is_discarded() || !c.is_object())
      answer = Fail("the line is not valid JSON");
    else
      answer = Execute(c);
    // Indent -1 keeps the answer on one line, and the replace handler stops invalid UTF-8 in a
    // path or message from throwing.
    out << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    // Flushed per answer, so a program reading through a pipe can follow the script as it plays.
    out.flush();
  }
  // Failed commands show only in their answers; they do not change this status.
  return 0;
}

bool DesktopScript::Frames(long long n) {
  for (long long i = 0; i < n; ++i)
    if (!_window.Step(_dt, nullptr, nullptr, nullptr)) {
      _closed = true;
      return false;
    }
  return true;
}

Json DesktopScript::Execute(const Json& c) {
  std::string op;
  if (!GetText(c, "op", op)) return Fail("missing field 'op'");
  if (op == "frames") {
    double n = 0;
    if (!GetNumber(c, "n", n) || n < 0) return Fail("field 'n' must be a number of frames");
    // Checked while still a double, because converting an out-of-range value to long long is
    // undefined. A fraction is dropped: 2.9 runs 2 frames.
    if (n > static_cast<double>(kDriverMaxFrames)) return Fail("field 'n' must be at most " + std::to_string(kDriverMaxFrames));
    Frames(static_cast<long long>(n));
    return Ok();
  }
  if (op == "wait") {
    double s = 0;
    if (!GetNumber(c, "seconds", s) || s < 0) return Fail("field 'seconds' must be a number");
    auto frames = DriverFramesFor(s, _dt);
    if (!frames) return Fail(DriverTooLong("seconds", _dt));
    Frames(*frames);
    return Ok();
  }
  if (op == "tap") return Tap(c);
  if (op == "until") return Until(c);
  if (op == "screenshot") return Screenshot(c);
  if (op == "fps") return Fps(c);
  if (op == "resize") {
    double w = 0, h = 0;
    if (!GetNumber(c, "width", w) || !GetNumber(c, "height", h) || w < 1 || h < 1 || w > 16384 || h > 16384)
      return Fail("fields 'width' and 'height' must be numbers from 1 to 16384");
    _window.Resize(static_cast<int>(w), static_cast<int>(h));
    // Each frame hands the game the current drawable size, so these let the resize take effect
    // before the next command.
    Frames(2);
    return Ok();
  }
  if (op == "pause") {
    _fe.Pause();
    return Ok();
  }
  if (op == "resume") {
    _fe.Resume();
    return Ok();
  }
  if (op == "quit") {
    _fe.Quit();
    _quit = true;
    return Ok();
  }
  // Everything that does not run frames: the driver answers exactly as it would headless.
  return _driver->Execute(c);
}

// A text `path` wins over `x` and `y`. Coordinates are framebuffer pixels from the bottom left,
// the space the mouse events are converted to. Press and release get a frame each, so the game
// sees the finger down before it lifts.
Json DesktopScript::Tap(const Json& c) {
  Vec2 point{0};
  std::string path;
  if (GetText(c, "path", path)) {
    auto p = _fe.TapPoint(path);
    if (!p) return Fail("no screen point for node '" + path + "' (missing, or nothing to project it through)");
    point = *p;
  } else {
    double x = 0, y = 0;
    if (!GetNumber(c, "x", x) || !GetNumber(c, "y", y)) return Fail("missing field 'path' (or 'x' and 'y')");
    if (std::fabs(x) > kDriverMaxTapCoordinate || std::fabs(y) > kDriverMaxTapCoordinate)
      return Fail("fields 'x' and 'y' must lie within " + std::to_string(static_cast<long long>(kDriverMaxTapCoordinate)) +
                  " pixels of the origin");
    point = Vec2(static_cast<float>(x), static_cast<float>(y));
  }
  Input& input = _fe.GetApp().GetWorld().GetInput();
  input.QueuePointerDown(point);
  Frames(1);
  input.QueuePointerUp(point);
  Frames(1);
  return Json{{"ok", true}, {"x", point.x}, {"y", point.y}};
}

Json DesktopScript::Until(const Json& c) {
  std::string path;
  if (!GetText(c, "path", path)) return Fail("missing field 'path'");
  auto it = c.find("active");
  if (it == c.end() || !it->is_boolean()) return Fail("field 'active' must be true or false");
  bool active = it->get<bool>();
  double timeout = 0;
  if (!GetNumber(c, "timeout", timeout) || timeout < 0) return Fail("field 'timeout' must be a number");
  auto frames = DriverFramesFor(timeout, _dt);
  if (!frames) return Fail(DriverTooLong("timeout", _dt));
  World& world = _fe.GetApp().GetWorld();
  const long long limit = *frames;
  // The check comes before the frame, so a condition already met costs no frames, and a limit of 3
  // frames allows 4 checks.
  for (long long i = 0;; ++i) {
    // Looked up anew each pass, since a frame may create or destroy the node. A missing node
    // satisfies neither `active` value.
    SceneNode* n = world.Find(path);
    if (n && n->ActiveInHierarchy() == active) return Ok();
    if (i >= limit || !Frames(1)) break;
  }
  return Fail("timed out waiting for '" + path + "'");
}

Json DesktopScript::Screenshot(const Json& c) {
  std::string file;
  if (!GetText(c, "file", file)) return Fail("missing field 'file'");
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // Drawn without running a frame, so the picture is exactly the state the script reached.
  if (!_window.Step(-1, &rgba, &w, &h)) {
    _closed = true;
    return Fail("the window was closed");
  }
  if (rgba.empty()) return Fail("the renderer could not read the frame back");
  if (!PngWriter::Write(file, w, h, rgba)) return Fail("cannot write '" + file + "'");
  std::set<uint32_t> colours;
  // Samples every 7th pixel (4 bytes each) and ignores alpha, so `distinct` is a rough measure: a
  // single-colour frame gives 1. At 540x960 that is 74058 samples.
  for (size_t i = 0; i + 3 < rgba.size() && colours.size() < 100000; i += 4 * 7)
    colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
  return Json{{"ok", true}, {"file", file}, {"width", w}, {"height", h}, {"distinct", colours.size()}};
}

Json DesktopScript::Fps(const Json& c) {
  double seconds = 0;
  // Real seconds, not game time: an hour at most.
  if (!GetNumber(c, "seconds", seconds) || seconds <= 0 || seconds > 3600)
    return Fail("field 'seconds' must be a number of seconds above 0 and at most 3600");
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now(), last = start;
  long long frames = 0;
  // Frames run back to back, as the frame cap applies only to interactive play. Each gets the real
  // time since the last, which a steady clock never makes negative; a negative step would draw
  // without running the game.
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    auto now = Clock::now();
    float dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
    last = now;
    if (!_window.Step(dt, nullptr, nullptr, nullptr)) {
      _closed = true;
      break;
    }
    ++frames;
  }
  // Measured again because the last frame can overrun the requested time: 90 frames in 1.5 s give
  // 60.
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  return Json{{"ok", true}, {"fps", elapsed > 0 ? frames / elapsed : 0.0}, {"frames", frames}};
}

}  // namespace crease
