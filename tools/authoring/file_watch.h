#pragma once
// Notices when a file is saved. On Linux it listens to the file's folder through inotify (an
// editor that saves by writing a new file and renaming it over the old one is seen too);
// elsewhere, or when inotify cannot be had, it compares the file's modification time and size
// every tenth of a second. A change is reported once the file has been quiet for a moment, so
// a save written in several pieces is read whole.
#include <chrono>
#include <cstdint>
#include <string>

namespace crease::authoring {

class FileWatch {
 public:
  using Clock = std::chrono::steady_clock;

  /// Watches `path`. With `polling` the modification time is compared even where inotify exists.
  explicit FileWatch(std::string path, bool polling = false);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  /// True once after each change (call it every frame; it never blocks).
  bool Changed(Clock::time_point now = Clock::now());
  /// "inotify" or "polling".
  const char* Method() const { return _inotify >= 0 ? "inotify" : "polling"; }

 private:
  struct Stamp {
    int64_t mtime = -1;
    int64_t size = -1;
    bool operator==(const Stamp&) const = default;
  };
  Stamp Read() const;
  bool DrainEvents();

  std::string _path;
  std::string _name;  // the file's name in its folder
  int _inotify = -1;
  int _watch = -1;
  Stamp _stamp;
  Clock::time_point _lastPoll{};
  // A change seen and not yet reported: reported once the file has been quiet this long.
  bool _pending = false;
  Clock::time_point _pendingSince{};
};

}  // namespace crease::authoring
