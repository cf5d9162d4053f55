#pragma once
// The watch loop of `crease puzzle FILE --watch`: the stand-alone puzzle scene plays the
// puzzle of a level file given by path, and plays it again each time the file is saved. A
// save that does not load leaves the last good version on screen and playable; its messages
// (file, line, node, field) are kept for the window to show and written to the terminal.
// After each version that loads, the level doctor checks it and its findings are kept too.
//
// Headless: it works on a world that has the stand-alone puzzle scene open, so a test can
// drive it with no window.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace crease {

class Resources;
class World;

namespace authoring {

class FileWatch;

class LevelWatch {
 public:
  struct Options {
    /// Compare modification times instead of listening for saves.
    bool Polling = false;
    /// Run the level doctor after each version that loads.
    bool Doctor = true;
    /// Play the file again after each save (false: only when asked, `Reload`).
    bool Watch = true;
  };

  /// `world` has the stand-alone puzzle scene open (its first frame not yet run, for `Start`).
  LevelWatch(World& world, Resources& resources, std::string path, Options options);
  LevelWatch(World& world, Resources& resources, std::string path);
  ~LevelWatch();

  /// Reads the file and hands it to the scene's level manager, so that the scene's first
  /// frame plays it. False when the scene has no level manager or the file does not load
  /// (the scene then plays nothing until a save that loads).
  bool Start();
  /// Call once per frame: plays the file again after a save (reading it once the save has
  /// settled). True when it read the file.
  bool Poll();
  /// Reads and plays the file now. False when it does not load; the last good version stays.
  bool Reload();

  /// The messages of the file as last read, "FILE:LINE: …" one each; empty when the version
  /// on screen is the file as it stands.
  const std::vector<std::string>& Errors() const { return _errors; }
  /// The level doctor's lines about the version on screen (see level_doctor.h).
  const std::vector<std::string>& Findings() const { return _findings; }
  /// Versions played so far (the first counts).
  int Version() const { return _version; }
  /// How long the last read took, from noticing the save to the new puzzle in place.
  std::chrono::microseconds LastReadTime() const { return _lastRead; }
  const std::string& Path() const { return _path; }
  const char* WatchMethod() const;

  /// Where messages for the terminal go (standard error by default).
  std::function<void(const std::string&)> Say;

 private:
  bool Read(std::shared_ptr<Json>& doc);
  void RunDoctor();

  World& _world;
  Resources& _resources;
  std::string _path;
  Options _options;
  std::unique_ptr<FileWatch> _watch;
  std::vector<std::string> _errors;
  std::vector<std::string> _findings;
  std::string _text;  // of the version on screen
  int _version = 0;
  bool _doctorDue = false;
  std::chrono::microseconds _lastRead{0};
};

}  // namespace authoring
}  // namespace crease
