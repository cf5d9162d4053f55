/*
 * Keeps one level file playing in an open puzzle scene. Each read parses the text, builds a
 * throwaway trial level with the log diverted, and hands the document to the scene's level manager
 * only when that trial raised no message. The first start leaves the playing to the scene's first
 * frame, while a reload has to ask the running game to load. Level checks are put off to the next
 * poll through a flag, and they use the text stored by the last read that passed.
 */
#include "level_watch.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "file_watch.h"
#include "level_doctor.h"
#include "level_run.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "puzzle/game_test_controller.h"
#include "puzzle/level_manager.h"
#include "scene_lines.h"

namespace crease::authoring {

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace

LevelWatch::LevelWatch(World& world, Resources& resources, std::string path)
    : LevelWatch(world, resources, std::move(path), Options{}) {}

LevelWatch::LevelWatch(World& world, Resources& resources, std::string path, Options options)
    : Say([](const std::string& line) { std::cerr << line << "\n"; }),
      _world(world),
      _resources(resources),
      _path(std::move(path)),
      _options(options),
      _watch(std::make_unique<FileWatch>(_path, options.Polling)) {}

// Defined here, where FileWatch is a complete type, because the unique_ptr in the header can't
// destroy a forward-declared class.
LevelWatch::~LevelWatch() = default;

const char* LevelWatch::WatchMethod() const { return _watch->Method(); }

// Fills `doc` as soon as the text parses, so callers may use it only when this returns true.
// `_text` is replaced at the very end, which keeps a failed read from changing what the doctor
// checks.
bool LevelWatch::Read(std::shared_ptr<Json>& doc) {
  _errors.clear();
  std::ifstream in(_path, std::ios::binary);
  if (!in) {
    _errors.push_back(_path + ": cannot read the file");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  doc = std::make_shared<Json>();
  try {
    *doc = Json::parse(source);
  } catch (const Json::parse_error& e) {
    int line = 0;
    std::string where = SyntaxErrorText(source, e.byte, e.what(), &line);
    _errors.push_back(_path + ":" + std::to_string(line) + ": not valid JSON: " + where);
    return false;
  }
  // Built once on its own first, by the same loader and first frame as the game's, so that a
  // file that does not load never replaces the puzzle on screen.
  auto errors = std::make_shared<ErrorLines>();
  std::string fault;
  bool ok = false;
  {
    // The braces end the diversion and destroy the trial level before the messages are gathered.
    ScopedLogDivert divert(errors);
    LevelRun trial(_resources, *doc, _path);
    ok = trial.Load(fault);
  }
  // Loader messages carry no line, so each is matched against the source text. Logged errors count
  // only if the load itself succeeded; otherwise the fault alone is reported.
  const JsonLines lines(source);
  for (const std::string& line : Lines(fault)) _errors.push_back(WithLine(line, _path, LoaderMessageLine(*doc, lines, line)));
  if (ok)
    for (const std::string& line : errors->lines) _errors.push_back(_path + ": an error is logged while the level starts: " + line);
  if (!_errors.empty()) return false;
  _text = source;
  return true;
}

bool LevelWatch::Start() {
  auto* levels = _world.FindComponent<LevelManager>(true);
  if (!levels) {
    _errors.push_back(_path + ": the open scene has no level manager to play it");
    Say(_errors.back());
    return false;
  }
  std::shared_ptr<Json> doc;
  if (!Read(doc)) {
    for (const std::string& e : _errors) Say(e);
    // Nothing to play until a save that loads: an empty scene, not the level order.
    levels->PlayLevelDocument(std::make_shared<Json>(Json{{"nodes", Json::array()}}), _path);
    return false;
  }
  levels->PlayLevelDocument(doc, _path);
  ++_version;
  _doctorDue = _options.Doctor;
  return true;
}

bool LevelWatch::Reload() {
  const auto start = std::chrono::steady_clock::now();
  std::shared_ptr<Json> doc;
  if (!Read(doc)) {
    Say(_path + ": does not load; the last version that did stays on screen");
    for (const std::string& e : _errors) Say(e);
    return false;
  }
  auto* levels = _world.FindComponent<LevelManager>(true);
  auto* game = _world.FindComponent<GameTestController>(true);
  if (!levels || !game) {
    _errors.push_back(_path + ": the open scene has no level manager to play it");
    Say(_errors.back());
    return false;
  }
  levels->PlayLevelDocument(doc, _path);
  game->LoadNextLevel();
  ++_version;
  // The old findings describe the replaced version and would mislead until the doctor runs again.
  _findings.clear();
  _doctorDue = _options.Doctor;
  _lastRead = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  // Adding 500 before dividing rounds to the nearest millisecond: 1500 microseconds show as 2,
  // 1499 as 1.
  Say(_path + ": version " + std::to_string(_version) + " on screen (read in " +
      std::to_string((_lastRead.count() + 500) / 1000) + " ms)");
  return true;
}

void LevelWatch::RunDoctor() {
  _doctorDue = false;
  DoctorOptions options;
  options.skip = {"duplicate"};  // needs every shipped level: `crease check` does it
  LevelSource source{_path, std::filesystem::path(_path).stem().string(), _text};
  LevelReport report = LevelDoctor(_resources, options).Check(source);
  _findings = Lines(FormatReport(report));
  for (const std::string& f : _findings) Say(f);
}

// A due doctor run comes before the look for a new save. The result tells that a reload was tried,
// even if it failed.
bool LevelWatch::Poll() {
  if (_doctorDue) RunDoctor();
  if (!_options.Watch || !_watch->Changed()) return false;
  Reload();
  return true;
}

}  // namespace crease::authoring
