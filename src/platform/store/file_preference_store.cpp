/*
 * Keeps text values in an in-memory map and persists the whole map as one JSON file. Construction
 * tries to take a lock, removes stale temporary files if it got it, then loads. Set and Delete
 * touch only the map and mark it dirty; Save encodes the map and swaps the file through a
 * temporary one. Two flags can forbid saving: _readOnly, when another store holds the lock, and
 * _canSave, when a bad file had to stay in place. A store that found no folder has no lock yet and
 * tries again in Save.
 */
#include "platform/store/file_preference_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace crease {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Works on the text alone: "/a/b" gives "/a" and a bare "prefs.json" gives ".". "/" and "." are
// their own parents, which ends the recursion in MakeFolders.
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p with private folders: the store holds the player's data only.
bool MakeFolders(const std::string& dir, std::string* error) {
  struct stat st{};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    if (error) *error = "'" + dir + "' is not a folder";
    return false;
  }
  // Recurses upward until it meets a folder that exists, then creates the missing ones on the way
  // back down. EEXIST is accepted below because another process may have made the folder since the
  // stat.
  const std::string parent = ParentOf(dir);
  if (parent != dir && !MakeFolders(parent, error)) return false;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = "cannot create folder '" + dir + "': " + ErrnoText(errno);
    return false;
  }
  return true;
}

// A write may take only part of the bytes, so the loop goes on from where the last one stopped; an
// interrupting signal means a retry. On failure errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

enum class ReadStatus { Ok, Missing, Failed };

ReadStatus ReadFile(const std::string& path, std::string& out, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file, or a missing folder on the way to it, is an empty store.
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
    error = ErrnoText(errno);
    return ReadStatus::Failed;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText(errno);
      ::close(fd);
      return ReadStatus::Failed;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadStatus::Ok;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error) {
  const std::string dir = ParentOf(path);
  if (!MakeFolders(dir, error)) return false;

  // The process id in the name lets a later load tell a save in flight from a stale one.
  std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
  // mkostemp replaces the X characters inside tmp, so from here on tmp names the real file. It
  // sits beside path because rename cannot cross file systems.
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "cannot create a temporary file next to '" + path + "': " + ErrnoText(errno);
    return false;
  }
  // errno is copied first since unlink may change it. The callers that close the descriptor before
  // failing restore errno for the same reason.
  auto fail = [&](const std::string& step) {
    const int err = errno;
    ::unlink(tmp.c_str());
    if (error) *error = step + " '" + tmp + "': " + ErrnoText(err);
    return false;
  };
  if (!WriteAll(fd, text)) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return fail("cannot write");
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the final
  // name on an empty or partial file.
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return fail("cannot flush");
  }
  if (::close(fd) != 0) return fail("cannot close");
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename over '" + path + "' from");

  // The new text is in place; syncing the folder makes the rename survive a power cut. Some
  // file systems do not support syncing a folder (EINVAL): the rename is then as durable as
  // they make it.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    // A failed folder sync is only logged: the file has already been replaced, so the answer is
    // still true.
    if (::fsync(dirFd) != 0 && errno != EINVAL && errno != EROFS)
      Log::Warning("Preference store: cannot sync folder '" + dir + "': " + ErrnoText(errno));
    ::close(dirFd);
  }
  return true;
}

std::string FilePreferenceStore::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/crease/prefs.json";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/crease/prefs.json";
  return {};
}

FilePreferenceStore::FilePreferenceStore(std::string path, double lockWaitSeconds) : _path(std::move(path)) {
  // The order matters: Lock settles _readOnly, which SetAside consults when Load finds a bad file,
  // and loading with the lock held keeps other stores from replacing the file meanwhile.
  Lock(lockWaitSeconds);
  if (_lockFd >= 0) RemoveStaleTemporaries();
  Load();
}

FilePreferenceStore::~FilePreferenceStore() {
  if (_lockFd >= 0) ::close(_lockFd);  // closing lets the lock go
}

FilePreferenceStore::LockResult FilePreferenceStore::TryLock() {
  const std::string lockPath = _path + ".lock";
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return LockResult::NoFolder;
    // A lock file that cannot be made (a read-only folder) leaves nothing to coordinate
    // with: the store goes on as it did before there were locks, and its saves say why
    // they fail.
    Log::Warning("Preference store '" + _path + "': cannot open the lock file '" + lockPath + "': " + ErrnoText(errno));
    return LockResult::NoFolder;
  }
  // The lock belongs to this opening of the file, so a second store in the same process is refused
  // too. LOCK_NB answers at once and leaves the waiting to Lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    _lockFd = fd;
    return LockResult::Held;
  }
  ::close(fd);
  return LockResult::HeldElsewhere;
}

void FilePreferenceStore::Lock(double waitSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  // The deadline is tested after each attempt, so a wait of 0 still gets one try. With 0.12
  // seconds the tries fall at about 0, 50, 100 and 150 ms, then the store turns read-only.
  // NoFolder ends the loop without that.
  for (;;) {
    const LockResult r = TryLock();
    if (r != LockResult::HeldElsewhere) return;
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  _readOnly = true;
  Log::Warning("Preference store '" + _path +
               "' is in use by another running copy of the game: this one reads it but saves nothing "
               "(close the other copy to keep this one's progress)");
}

void FilePreferenceStore::RemoveStaleTemporaries() {
  // Called with the lock held, so no well-behaved copy is saving now; a temporary file of a
  // process that still runs is nevertheless left alone, since it may not take the lock.
  std::error_code ec;
  const std::string prefix = FileNameOf(_path) + ".tmp-";
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(ParentOf(_path), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // For "prefs.json.tmp-4321-a1B2c3" rest is "4321-a1B2c3", the dash is at 4 and the part before
    // it parses as process 4321. A name without such a number is judged by its age instead.
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    bool stale = false;
    pid_t pid = 0;
    if (dash != std::string::npos && dash > 0 &&
        std::from_chars(rest.data(), rest.data() + dash, pid).ptr == rest.data() + dash && pid > 0) {
      // Signal 0 sends nothing and only tests whether the process exists. EPERM means it exists
      // under another user, so ESRCH alone marks the file stale.
      stale = ::kill(pid, 0) != 0 && errno == ESRCH;
    } else {
      std::error_code timeError;
      const auto changed = std::filesystem::last_write_time(entry.path(), timeError);
      stale = !timeError && now - changed > std::chrono::hours(1);
    }
    if (stale) std::filesystem::remove(entry.path(), ec);
  }
}

void FilePreferenceStore::Load() {
  std::string text, error;
  switch (ReadFile(_path, text, error)) {
    case ReadStatus::Missing: return;
    case ReadStatus::Failed: SetAside("cannot be read (" + error + ")"); return;
    case ReadStatus::Ok: break;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    SetAside(std::string("is not valid JSON (") + e.what() + ")");
    return;
  }
  if (!doc.is_object()) {
    SetAside("does not hold a JSON object");
    return;
  }
  // Collected apart from _entries so that a bad value halfway leaves the store empty, not half
  // filled. _dirty stays false, so a Save right after loading writes nothing.
  std::map<std::string, std::string, std::less<>> entries;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().is_string()) {
      SetAside("holds a value that is not text under key \"" + it.key() + "\"");
      return;
    }
    entries.emplace(it.key(), it.value().get<std::string>());
  }
  _entries = std::move(entries);
}

void FilePreferenceStore::SetAside(const std::string& reason) {
  if (_readOnly) {
    // The copy that holds the store decides what becomes of its file.
    _canSave = false;
    Log::Error("Preference store '" + _path + "' " + reason + "; read-only here, starting empty");
    return;
  }
  std::string aside;
  for (int n = 1; n < 100000; ++n) {
    aside = _path + ".corrupt-" + std::to_string(n);
    struct stat st{};
    // lstat does not follow links, so a dangling link also counts as a taken name. The search is
    // needed because rename would silently replace an earlier copy: with 1 and 2 taken, the new
    // one gets 3.
    if (::lstat(aside.c_str(), &st) != 0) break;
  }
  if (::rename(_path.c_str(), aside.c_str()) == 0) {
    _corruptCopy = aside;
    Log::Error("Preference store '" + _path + "' " + reason + "; kept as '" + aside + "', starting empty");
    return;
  }
  _canSave = false;
  Log::Error("Preference store '" + _path + "' " + reason + " and cannot be moved aside (" + ErrnoText(errno) +
             "); starting empty and not saving over it");
}

std::optional<std::string> FilePreferenceStore::Get(std::string_view key) const {
  auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  return it->second;
}

// Storing an equal text does not mark the store dirty, so it causes no disk write at the next
// Save.
void FilePreferenceStore::Set(std::string_view key, std::string_view value) {
  auto it = _entries.find(key);
  if (it == _entries.end()) {
    _entries.emplace(std::string(key), std::string(value));
    _dirty = true;
  } else if (it->second != value) {
    it->second.assign(value);
    _dirty = true;
  }
}

bool FilePreferenceStore::Has(std::string_view key) const { return _entries.find(key) != _entries.end(); }

bool FilePreferenceStore::Delete(std::string_view key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) return false;
  _entries.erase(it);
  _dirty = true;
  return true;
}

std::vector<std::string> FilePreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_entries.size());
  for (const auto& [key, value] : _entries) keys.push_back(key);
  return keys;
}

// The document sorts its keys, so equal contents give identical text. Invalid UTF-8 is replaced
// instead of throwing, so such a value reads back changed after a restart.
std::string FilePreferenceStore::EncodeFile(const std::map<std::string, std::string, std::less<>>& entries) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : entries) doc[key] = value;
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool FilePreferenceStore::Save() {
  // Refusals come before the dirty check, so a store that may not save answers false even with
  // nothing to write.
  if (_readOnly) return SaveFailed("Preference store '" + _path + "' is not saved: another running copy of the game holds it");
  if (!_canSave) return SaveFailed("Preference store '" + _path + "' is not saved: the unreadable file there was kept");
  if (!_dirty) return true;
  std::string error;
  if (_lockFd < 0) {
    // The folder was missing at open: make it and take the lock before the first write.
    if (!MakeFolders(ParentOf(_path), &error)) return SaveFailed("Preference store '" + _path + "' could not be saved: " + error);
    if (TryLock() == LockResult::HeldElsewhere) {
      _readOnly = true;
      return SaveFailed("Preference store '" + _path + "' is not saved: another running copy of the game holds it");
    }
  }
  if (!WriteFileAtomically(_path, EncodeFile(_entries), &error))
    return SaveFailed("Preference store '" + _path + "' could not be saved: " + error);
  // Cleared only after a successful write, so the next Save tries again after a failed one.
  _dirty = false;
  return true;
}

}  // namespace crease
