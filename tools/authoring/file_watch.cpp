/*
 * Changed is called with the current time: it learns from DrainEvents or from a fresh Stamp
 * whether the file was touched, notes when, and reports the change once no further touch has come
 * for kQuiet. The constructor picks the method once, and an _inotify below zero means polling from
 * then on. A watch serves one caller, since a true answer uses up the pending change.
 */
#include "file_watch.h"

#include <sys/stat.h>

#include <filesystem>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace crease::authoring {

namespace {

// kQuiet must stay below kPollEvery: until a change is reported, each poll sees it afresh and
// restarts the wait, so the report has to fit between two polls.
constexpr auto kPollEvery = std::chrono::milliseconds(100);
constexpr auto kQuiet = std::chrono::milliseconds(30);

}  // namespace

FileWatch::FileWatch(std::string path, bool polling) : _path(std::move(path)) {
  std::filesystem::path p(_path);
  _name = p.filename().string();
  _stamp = Read();
#ifdef __linux__
  if (!polling) {
    _inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    if (_inotify >= 0)
      _watch = inotify_add_watch(_inotify, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY | IN_DELETE);
    if (_inotify >= 0 && _watch < 0) {
      close(_inotify);
      _inotify = -1;
    }
  }
#else
  (void)polling;
#endif
}

FileWatch::~FileWatch() {
#ifdef __linux__
  if (_inotify >= 0) close(_inotify);
#endif
}

FileWatch::Stamp FileWatch::Read() const {
  struct stat st {};
  // A missing file reads as the default stamp, so when polling both its deletion and its return
  // count as changes.
  if (stat(_path.c_str(), &st) != 0) return {};
#ifdef __linux__
  const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
  const int64_t mtime = static_cast<int64_t>(st.st_mtime) * 1000000000;
#endif
  return {mtime, static_cast<int64_t>(st.st_size)};
}

bool FileWatch::DrainEvents() {
  bool ours = false;
#ifdef __linux__
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    ssize_t n = read(_inotify, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->len > 0 && _name == e->name) ours = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
#endif
  return ours;
}

bool FileWatch::Changed(Clock::time_point now) {
  bool seen = false;
  if (_inotify >= 0) {
    seen = DrainEvents();
  } else if (now - _lastPoll >= kPollEvery) {
    _lastPoll = now;
    Stamp s = Read();
    seen = !(s == _stamp);
  }
  if (seen) {
    _pending = true;
    _pendingSince = now;
    return false;
  }
  if (!_pending || now - _pendingSince < kQuiet) return false;
  _pending = false;
  _stamp = Read();
  return true;
}

}  // namespace crease::authoring
