/*
 * Answers a line-based JSON protocol that steers and inspects a running app without a window.
 * RunHeadless creates the app and feeds lines to HandleLine, which parses them; Execute guards the
 * call, and Dispatch picks the method for the op. A CommandError thrown anywhere below Execute
 * becomes an ok:false answer and the run goes on, while other exceptions end it with the internal
 * fault status. Commands that wait or tap tick the app by one fixed step, so their length is
 * counted in frames and not in real time. Whatever depends on the particular game goes through the
 * DriverHooks table.
 */
#include "headless/driver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "headless/driver_hooks.h"
#include "headless/hooks/game_hooks.h"
#include "platform/audio/audio_device.h"
#include "platform/core/state_digest.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/ports/clock.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"
#include "platform/tween/tween.h"

namespace crease {

// The table is filled from GameDriverHooks on the first call and handed out by reference, so a
// change made through it is seen by later callers.
DriverHooks& DriverHooks::Global() {
  static DriverHooks hooks = GameDriverHooks();
  return hooks;
}

Json DriverNumber(float value) {
  // JSON has no way to write NaN or infinity, so both become null.
  if (!std::isfinite(value)) return nullptr;
  if (value == 0.0f) return 0.0;  // never -0
  // The float's shortest round-trip text, read back as a double, prints as that same text.
  char buf[64];
  // Widening 0.1f directly would print as 0.10000000149011612; going through the text "0.1" yields
  // the double that prints as 0.1. The buffer has ample room for the shortest text and the
  // terminator strtod needs.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

// Turns a duration into the number of steps that cover it, rounding up: 0.03 s at a step of 1/60
// is about 1.8 steps and gives 2. Nothing is returned for a negative or non-finite duration, a
// step that is not positive (NaN included), or a result above kDriverMaxFrames.
std::optional<long long> DriverFramesFor(double seconds, float dt) {
  if (!std::isfinite(seconds) || seconds < 0 || !(dt > 0)) return std::nullopt;
  const double q = seconds / static_cast<double>(dt);
  // Compared as a double first: a huge quotient must never be turned into an integer.
  if (!(q - 1e-6 <= static_cast<double>(kDriverMaxFrames))) return std::nullopt;
  // The small tolerance absorbs float error in the step. With 0.02f, 0.1 s divides to about
  // 5.0000001, which a plain ceil would turn into 6 frames; less 1e-6 it gives 5.
  return q <= 0 ? 0 : static_cast<long long>(std::ceil(q - 1e-6));
}

std::string DriverTooLong(const char* field, float dt) {
  char secs[32];
  auto res = std::to_chars(secs, secs + sizeof secs, static_cast<double>(kDriverMaxFrames) * dt);
  // to_chars writes no terminator, so the text is cut at the end pointer it returns.
  return std::string("field '") + field + "' asks for more than " + std::to_string(kDriverMaxFrames) +
         " frames (at most " + std::string(secs, res.ptr) + " s at this --dt)";
}

Json DriverRect(const UiRect& rect) {
  return Json::array({DriverNumber(rect.min.x), DriverNumber(rect.min.y), DriverNumber(rect.max.x), DriverNumber(rect.max.y)});
}

namespace {

// A command that cannot be carried out as asked: answered ok:false with the message.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Json Vec3Json(Vec3 v) { return Json::array({DriverNumber(v.x), DriverNumber(v.y), DriverNumber(v.z)}); }

// The reference points into the command, so it is valid only as long as `c` is. Execute has
// already made sure that `c` is an object.
const Json& Field(const Json& c, const char* name) {
  auto it = c.find(name);
  if (it == c.end()) throw CommandError(std::string("missing field '") + name + "'");
  return *it;
}

// A field set to null counts as present: {"path":null} takes the path branch of a command and then
// fails there as not being a text.
bool Has(const Json& c, const char* name) { return c.find(name) != c.end(); }

std::string TextField(const Json& c, const char* name) {
  const Json& v = Field(c, name);
  if (!v.is_string()) throw CommandError(std::string("field '") + name + "' must be a text");
  return v.get<std::string>();
}

bool BoolField(const Json& c, const char* name) {
  const Json& v = Field(c, name);
  if (!v.is_boolean()) throw CommandError(std::string("field '") + name + "' must be true or false");
  return v.get<bool>();
}

// Whole numbers are accepted as well and converted to double.
double NumberField(const Json& c, const char* name) {
  const Json& v = Field(c, name);
  if (!v.is_number()) throw CommandError(std::string("field '") + name + "' must be a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) throw CommandError(std::string("field '") + name + "' must be a finite number");
  return d;
}

double SecondsField(const Json& c, const char* name) {
  double s = NumberField(c, name);
  if (s < 0) throw CommandError(std::string("field '") + name + "' must not be negative");
  return s;
}

Json Ok() { return Json{{"ok", true}}; }

Json Fail(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

// A refusal from the hook turns into an ok:false answer. On success its fields are laid over the
// "ok" entry, and anything that is not an object adds nothing.
Json FromHook(const HookAnswer& a) {
  if (!a.Ok) return Fail(a.Error);
  Json out = Ok();
  if (a.Fields.is_object())
    for (auto it = a.Fields.begin(); it != a.Fields.end(); ++it) out[it.key()] = it.value();
  return out;
}

// Every node's name, activity, local pose and components (type, enabled), depth first.
void AddPoses(StateDigest& digest, const SceneNode& node) {
  digest.Add(node.Name());
  digest.Add(node.ActiveSelf());
  const Vec3 p = node.LocalPosition(), s = node.LocalScale();
  const Quat q = node.LocalRotation();
  for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) digest.Add(v);
  digest.Add(static_cast<uint64_t>(node.ComponentCount()));
  for (size_t i = 0; i < node.ComponentCount(); ++i) {
    const Component* comp = node.ComponentAt(i);
    if (!comp || comp->IsDestroying()) continue;
    digest.Add(comp->TypeName());
    digest.Add(comp->Enabled());
  }
  // The count goes in ahead of the children so that nesting matters: a node holding A, which holds
  // B, feeds different counts from a node holding A and B side by side.
  digest.Add(static_cast<uint64_t>(node.ChildCount()));
  for (size_t i = 0; i < node.ChildCount(); ++i) AddPoses(digest, *node.Child(i));
}

// "active" is the node's own flag, so a node under an inactive parent can still be listed as
// active.
Json TreeOf(const SceneNode& node) {
  Json children = Json::array();
  for (size_t i = 0; i < node.ChildCount(); ++i) children.push_back(TreeOf(*node.Child(i)));
  return Json{{"name", node.Name()}, {"active", node.ActiveSelf()}, {"children", std::move(children)}};
}

}  // namespace

// The app is held by reference and must outlive the driver. The log sink is used unchecked by
// LogLines, so it must not be null when the `log` command may come.
HeadlessDriver::HeadlessDriver(App& app, float dt, std::shared_ptr<CaptureLogSink> log)
    : _app(app), _dt(dt), _log(std::move(log)) {}

// Blank lines and lines whose first visible character is '#' get no answer at all, so a script can
// have more lines than answers. Every other line gets exactly one, broken JSON included, because
// the parser is told to return a discarded value and not to throw.
std::optional<std::string> HeadlessDriver::HandleLine(std::string_view line) {
  size_t start = line.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || line[start] == '#') return std::nullopt;
  Json command = Json::parse(line.begin(), line.end(), nullptr, false);
  Json answer;
  if (command.is_discarded())
    answer = Fail("the line is not valid JSON");
  else
    answer = Execute(command);
  // No indentation keeps the answer on a single line. Bytes that are not valid UTF-8, for instance
  // in a node name, are replaced, where the default handler would throw and end the run.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json HeadlessDriver::Execute(const Json& command) {
  // The store's counter covers the whole run, so the command's share is a difference: 2 before and
  // 3 after reports "savesFailed" as 1.
  const int failedBefore = _app.Store().FailedSaves();
  Json answer;
  try {
    // This check has to come before the op is read, since the field helpers rely on having an
    // object.
    if (!command.is_object()) throw CommandError("a command must be a JSON object");
    answer = Dispatch(TextField(command, "op"), command);
  } catch (const CommandError& e) {
    answer = Fail(e.what());
  }
  // A save the game made during the command that did not reach the store is part of the
  // answer: the command itself may have done what it was asked, but the progress is not kept.
  if (const int failed = _app.Store().FailedSaves() - failedBefore; failed > 0) {
    answer["savesFailed"] = failed;
    answer["saveError"] = _app.Store().LastSaveError();
  }
  return answer;
}

Json HeadlessDriver::Dispatch(const std::string& op, const Json& c) {
  if (op == "boot") return Boot();
  if (op == "open") return Open(c);
  if (op == "frames") return Frames(c);
  if (op == "wait") return Wait(c);
  if (op == "until") return Until(c);
  if (op == "tap") return Tap(c);
  if (op == "click") return Click(c);
  if (op == "toggle") return Toggle(c);
  if (op == "type") return Type(c);
  if (op == "node") return Node(c);
  if (op == "graphic") return Graphic(c);
  if (op == "tree") return Tree(c);
  if (op == "puzzle") return Puzzle();
  if (op == "get") return Get(c);
  if (op == "prefs") return Prefs();
  if (op == "log") return LogLines();
  if (op == "events") return Events();
  if (op == "sounds") return Sounds();
  if (op == "ad") return Ad(c);
  if (op == "pause" || op == "resume" || op == "quit") return Lifecycle(op);
  if (op == "time") return Time();
  if (op == "hash") return Hash();
  throw CommandError("unknown op '" + op + "'");
}

// Zero or a negative count runs nothing.
void HeadlessDriver::RunFrames(long long n) {
  for (long long i = 0; i < n; ++i) _app.Tick(_dt);
}

long long HeadlessDriver::FramesFor(const Json& c, const char* field) const {
  const double seconds = SecondsField(c, field);
  auto frames = DriverFramesFor(seconds, _dt);
  if (!frames) throw CommandError(DriverTooLong(field, _dt));
  return *frames;
}

// Never returns null: an empty path or an unknown node throws, which Execute turns into the
// answer. Callers can therefore use the result directly.
SceneNode* FindNode(World& world, const std::string& path) {
  if (path.empty()) throw CommandError("field 'path' must not be empty");
  SceneNode* node = world.Find(path);
  if (!node) throw CommandError("no node '" + path + "'");
  return node;
}

Json HeadlessDriver::Boot() {
  AppResult r = _app.Boot();
  return r.Ok ? Ok() : Fail(r.Error);
}

Json HeadlessDriver::Open(const Json& c) {
  AppResult r = _app.Open(TextField(c, "scene"));
  return r.Ok ? Ok() : Fail(r.Error);
}

Json HeadlessDriver::Frames(const Json& c) {
  const Json& v = Field(c, "n");
  // The test is on the JSON type, so 5.0 is refused although its value is whole.
  if (!v.is_number_integer()) throw CommandError("field 'n' must be a whole number");
  // An unsigned value is compared as unsigned, because one beyond the range of long long could
  // turn negative when converted and slip under the limit. Only after this is the conversion below
  // exact.
  if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(kDriverMaxFrames)
                             : v.get<long long>() > kDriverMaxFrames)
    throw CommandError("field 'n' must be at most " + std::to_string(kDriverMaxFrames));
  const long long n = v.get<long long>();
  if (n < 0) throw CommandError("field 'n' must not be negative");
  RunFrames(n);
  return Ok();
}

Json HeadlessDriver::Wait(const Json& c) {
  RunFrames(FramesFor(c, "seconds"));
  return Ok();
}

// Ticks until the node's activity in the hierarchy matches, or the timeout has been used up. The
// state is tested before each tick and once after the last: a timeout of 0 tests once without
// running a frame, and a limit of 3 frames tests up to four times.
Json HeadlessDriver::Until(const Json& c) {
  const std::string path = TextField(c, "path");
  if (path.empty()) throw CommandError("field 'path' must not be empty");
  const bool active = BoolField(c, "active");
  const double timeout = SecondsField(c, "timeout");
  const long long limit = FramesFor(c, "timeout");
  World& world = _app.GetWorld();
  for (long long frame = 0;; ++frame) {
    // Looked up again in each round, since a tick may create, replace or destroy the node. A
    // missing node never satisfies the wait, not even with "active" false.
    SceneNode* node = world.Find(path);
    if (node && node->ActiveInHierarchy() == active) return Ok();
    if (frame >= limit) {
      std::string state = !node ? "does not exist" : (active ? "is still inactive" : "is still active");
      char secs[32];
      auto res = std::to_chars(secs, secs + sizeof secs, timeout);
      return Fail("timed out after " + std::string(secs, res.ptr) + " s: node '" + path + "' " + state);
    }
    _app.Tick(_dt);
  }
}

// Finds a screen point and plays a press and a release there. A "path" takes precedence over "x"
// and "y"; its point comes from a collider, else from the interface centre given by the hook, else
// from the node's own position. The two ticks are part of the command, so a tap advances the world
// by two steps.
Json HeadlessDriver::Tap(const Json& c) {
  World& world = _app.GetWorld();
  Vec2 point{0};
  if (Has(c, "path")) {
    SceneNode* node = FindNode(world, TextField(c, "path"));
    std::optional<Vec3> worldPoint;
    // The first collider of the subtree, depth first, enabled or not: taps aim where the
    // player would put a finger even while the game has switched the target off.
    if (Collider* collider = node->GetComponentInChildren<Collider>(true)) worldPoint = collider->WorldCenter();
    std::optional<Vec2> interface;
    // A collider wins over the interface: the hook is asked only when the subtree has none.
    if (!worldPoint) interface = DriverHooks::Global().InterfaceCenter(_app, *node);
    if (interface) {
      point = *interface;
    } else {
      if (!worldPoint) worldPoint = node->Position();
      Camera* camera = Camera::Main(world);
      if (!camera) throw CommandError("no main camera to project node '" + TextField(c, "path") + "' through");
      Vec3 screen = camera->WorldToScreenPoint(*worldPoint);
      // The negated test also refuses a NaN depth, which `screen.z <= 0` would let through.
      if (!(screen.z > 0)) throw CommandError("node '" + TextField(c, "path") + "' is behind the main camera");
      point = Vec2(screen.x, screen.y);
    }
  } else if (Has(c, "x") || Has(c, "y")) {
    // Giving either coordinate selects this branch, and both are then required: a lone "x" fails
    // with the missing field 'y'.
    const double x = NumberField(c, "x"), y = NumberField(c, "y");
    // Checked while still double, before the narrowing to float below.
    if (std::fabs(x) > kDriverMaxTapCoordinate || std::fabs(y) > kDriverMaxTapCoordinate)
      throw CommandError("fields 'x' and 'y' must lie within " + std::to_string(static_cast<long long>(kDriverMaxTapCoordinate)) +
                         " pixels of the origin");
    point = Vec2(static_cast<float>(x), static_cast<float>(y));
  } else {
    throw CommandError("missing field 'path' (or 'x' and 'y')");
  }
  // Down in one frame, up in the next: a press that lasts exactly one frame, and a second
  // tap never shares a frame with the release of the first.
  Input& input = world.GetInput();
  input.QueuePointerDown(point);
  _app.Tick(_dt);
  // The release uses the point computed before the press, even if the node has moved during the
  // frame in between.
  input.QueuePointerUp(point);
  _app.Tick(_dt);
  Json out = Ok();
  out["x"] = DriverNumber(point.x);
  out["y"] = DriverNumber(point.y);
  return out;
}

// Goes to the hook with the node itself, without the input queue that Tap uses, and runs no frame
// here.
Json HeadlessDriver::Click(const Json& c) {
  SceneNode* node = FindNode(_app.GetWorld(), TextField(c, "path"));
  return FromHook(DriverHooks::Global().Click(_app, *node));
}

Json HeadlessDriver::Toggle(const Json& c) {
  SceneNode* node = FindNode(_app.GetWorld(), TextField(c, "path"));
  bool on = BoolField(c, "on");
  return FromHook(DriverHooks::Global().Toggle(_app, *node, on));
}

Json HeadlessDriver::Type(const Json& c) {
  SceneNode* node = FindNode(_app.GetWorld(), TextField(c, "path"));
  std::string text = TextField(c, "text");
  return FromHook(DriverHooks::Global().Type(_app, *node, text));
}

// Reports local and world pose side by side, and both the node's own activity and the one that
// takes its parents into account. "screenRect" and "text" appear only when the hooks have
// something to give, so a reader must allow for their absence.
Json HeadlessDriver::Node(const Json& c) {
  SceneNode* node = FindNode(_app.GetWorld(), TextField(c, "path"));
  Json out = Ok();
  out["name"] = node->Name();
  out["active"] = node->ActiveSelf();
  out["activeInHierarchy"] = node->ActiveInHierarchy();
  out["localPosition"] = Vec3Json(node->LocalPosition());
  out["localEuler"] = Vec3Json(node->LocalEuler());
  out["localScale"] = Vec3Json(node->LocalScale());
  out["worldPosition"] = Vec3Json(node->Position());
  out["worldEuler"] = Vec3Json(node->Euler());
  if (auto rect = DriverHooks::Global().InterfaceRect(_app, *node)) out["screenRect"] = DriverRect(*rect);
  Json components = Json::array();
  for (size_t i = 0; i < node->ComponentCount(); ++i) {
    Component* comp = node->ComponentAt(i);
    // Components already being destroyed are left out, just as in the pose digest.
    if (comp && !comp->IsDestroying()) components.push_back(comp->TypeName());
  }
  out["components"] = std::move(components);
  if (auto text = DriverHooks::Global().NodeText(*node)) out["text"] = *text;
  return out;
}

Json HeadlessDriver::Graphic(const Json& c) {
  SceneNode* node = FindNode(_app.GetWorld(), TextField(c, "path"));
  std::optional<Json> graphic = DriverHooks::Global().DescribeGraphic(*node);
  if (!graphic) return Fail("node '" + node->Path() + "' has no interface graphic");
  Json out = Ok();
  for (auto& [key, value] : graphic->items()) out[key] = value;
  return out;
}

Json HeadlessDriver::Tree(const Json& c) {
  World& world = _app.GetWorld();
  Json out = Ok();
  if (Has(c, "path")) {
    out["tree"] = TreeOf(*FindNode(world, TextField(c, "path")));
    return out;
  }
  // The whole world: a nameless top whose children are every root, loaded scenes in load
  // order, then the nodes kept across loads.
  Json children = Json::array();
  for (SceneNode* root : world.AllRoots()) children.push_back(TreeOf(*root));
  out["tree"] = Json{{"name", ""}, {"active", true}, {"children", std::move(children)}};
  return out;
}

// Having no puzzle is an ordinary ok:false answer. The values can be moved out because the
// description is a local object.
Json HeadlessDriver::Puzzle() {
  std::optional<Json> puzzle = DriverHooks::Global().DescribePuzzle(_app);
  if (!puzzle) return Fail("no puzzle loaded");
  Json out = Ok();
  for (auto it = puzzle->begin(); it != puzzle->end(); ++it) out[it.key()] = std::move(it.value());
  return out;
}

// The name is checked here, so the hook sees only these three. Hash walks the same list; a new
// record has to be added in both places to be readable and hashed.
Json HeadlessDriver::Get(const Json& c) {
  std::string record = TextField(c, "record");
  if (record != "user" && record != "settings" && record != "progress")
    throw CommandError("field 'record' must be \"user\", \"settings\" or \"progress\"");
  return FromHook(DriverHooks::Global().GetRecord(_app, record));
}

Json HeadlessDriver::Prefs() {
  PreferenceStore& store = _app.Store();
  Json prefs = Json::object();
  for (const std::string& key : store.Keys()) prefs[key] = store.Get(key).value_or("");
  Json out = Ok();
  out["prefs"] = std::move(prefs);
  return out;
}

Json HeadlessDriver::LogLines() {
  Json lines = Json::array();
  for (auto& line : _log->Take()) lines.push_back(line.text);
  Json out = Ok();
  out["lines"] = std::move(lines);
  return out;
}

Json HeadlessDriver::Events() {
  Json out = Ok();
  out["events"] = DriverHooks::Global().TakeEvents(_app);
  return out;
}

Json HeadlessDriver::Sounds() {
  Json out = Ok();
  out["played"] = DriverHooks::Global().TakeSounds(_app);
  return out;
}

Json HeadlessDriver::Ad(const Json& c) {
  std::string action = TextField(c, "action");
  if (action != "finish" && action != "close" && action != "fail_next_load")
    throw CommandError("field 'action' must be \"finish\", \"close\" or \"fail_next_load\"");
  return FromHook(DriverHooks::Global().AdAction(_app, action));
}

// Dispatch passes only "pause", "resume" and "quit", so the last branch is the quit. Without an
// audio service the app alone is told.
Json HeadlessDriver::Lifecycle(const std::string& op) {
  // As a phone does it: the speaker goes quiet in the background, and whatever the game
  // wrote is on disk once the app is gone.
  AudioDevice* audio = _app.GetWorld().GetService<AudioDevice>();
  if (op == "pause") {
    _app.Pause();
    if (audio) audio->SetPaused(true);
  } else if (op == "resume") {
    _app.Resume();
    if (audio) audio->SetPaused(false);
  } else {
    _app.Quit();
    _app.Store().Save();
    // Only sets the flag: this command is still answered, and RunHeadless then stops before
    // reading another line.
    _quit = true;
  }
  return Ok();
}

Json HeadlessDriver::Time() {
  World& world = _app.GetWorld();
  Json out = Ok();
  out["frame"] = world.FrameCount();
  out["seconds"] = world.Time();
  out["now"] = Clock::Now(&world).ToIsoString();
  return out;
}

// Digests the state in four parts and then digests their values into "hash". When two runs
// disagree, the separate parts tell whether poses, puzzle, records or clocks differ. Without a
// puzzle its part stays an empty digest.
Json HeadlessDriver::Hash() {
  World& world = _app.GetWorld();
  StateDigest poses, puzzle, records, clocks;
  for (SceneNode* root : world.AllRoots()) AddPoses(poses, *root);
  // The puzzle and the records as the driver reports them: their answers hold every value
  // at full float precision, and they are the same text wherever the state is the same.
  if (std::optional<Json> p = DriverHooks::Global().DescribePuzzle(_app)) puzzle.Add(p->dump());
  for (const char* record : {"user", "settings", "progress"}) {
    HookAnswer a = DriverHooks::Global().GetRecord(_app, record);
    // A record that cannot be read adds an empty text, so the ones after it keep their place in
    // the sequence.
    records.Add(a.Ok ? a.Fields.dump() : std::string());
  }
  PreferenceStore& store = _app.Store();
  for (const std::string& key : store.Keys()) {
    records.Add(key);
    records.Add(store.Get(key).value_or(""));
  }
  clocks.Add(world.FrameCount());
  clocks.Add(world.Time());
  clocks.Add(Clock::Now(&world).ToIsoString());
  // Drawing from the engine itself would shift every later random value, and asking for the hash
  // would change the run it is meant to describe.
  std::mt19937_64 next = world.Rand().Engine();  // the next draw, read from a copy
  clocks.Add(static_cast<uint64_t>(next()));
  world.Tweens().AddClocksTo(clocks);
  world.Routines().AddClocksTo(clocks);
  StateDigest all;
  for (const StateDigest* part : {&poses, &puzzle, &records, &clocks}) all.Add(part->Value());
  Json out = Ok();
  out["hash"] = all.Hex();
  out["poses"] = poses.Hex();
  out["puzzle"] = puzzle.Hex();
  out["records"] = records.Hex();
  out["clocks"] = clocks.Hex();
  return out;
}

// Runs commands until quit or the end of input. The status is kExitBadOptions when the script
// cannot be read or the app cannot be made, and kExitInternalFault after an escaped exception or a
// read error. Commands answered with ok:false do not affect it.
int RunHeadless(const DriverOptions& options, std::istream& in, std::ostream& out) {
  // The log goes to standard error and to the `log` command, from the first line on.
  auto capture = std::make_shared<CaptureLogSink>();
  // Declared ahead of the app, so the sinks are still in place while the app is destroyed on the
  // way out.
  ScopedLogSinks sinks({std::make_shared<StderrLogSink>(), capture});

  std::ifstream script;
  std::istream* input = &in;
  if (!options.ScriptFile.empty()) {
    script.open(options.ScriptFile, std::ios::binary);
    if (!script) {
      std::cerr << "crease headless: cannot read the script '" << options.ScriptFile << "'\n";
      return kExitBadOptions;
    }
    input = &script;
  }

  std::string error;
  std::unique_ptr<App> app = App::Create(options.AppOptions, error);
  if (!app) {
    std::cerr << "crease headless: " << error << "\n";
    return kExitBadOptions;
  }
  for (auto& onCreated : DriverHooks::Global().OnAppCreated) onCreated(*app);

  HeadlessDriver driver(*app, options.Dt, capture);
  std::string line;
  try {
    // The quit flag is tested first, so no further line is taken from the input after a quit; on a
    // pipe that read could block.
    while (!driver.QuitRequested() && std::getline(*input, line)) {
      if (auto answer = driver.HandleLine(line)) {
        out << *answer << '\n';
        // Flushed after each answer, so a program that waits for it before sending the next
        // command is not left hanging on a buffer.
        out.flush();
      }
    }
  } catch (const std::exception& e) {
    // The fault is also written as a JSON line, so a reader of the output still gets something for
    // the command that failed.
    out << Fail(std::string("internal fault: ") + e.what()).dump() << '\n';
    out.flush();
    std::cerr << "crease headless: internal fault: " << e.what() << "\n";
    return kExitInternalFault;
  }
  // Reaching the end of input sets eof and fail but not bad, so only a real read error gets here.
  if (input->bad()) {
    std::cerr << "crease headless: reading the commands failed\n";
    return kExitInternalFault;
  }
  return kExitOk;
}

}  // namespace crease
