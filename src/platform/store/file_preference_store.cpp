#include "platform/store/file_preference_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"

namespace crease {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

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
  const std::string parent = ParentOf(dir);
  if (parent != dir && !MakeFolders(parent, error)) return false;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = "cannot create folder '" + dir + "': " + ErrnoText(errno);
    return false;
  }
  return true;
}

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

  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = "cannot create a temporary file next to '" + path + "': " + ErrnoText(errno);
    return false;
  }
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

FilePreferenceStore::FilePreferenceStore(std::string path) : _path(std::move(path)) { Load(); }

void FilePreferenceStore::Load() {
  // Temporary files left by a save that was interrupted hold nothing the store needs.
  {
    std::error_code ec;
    const std::string prefix = FileNameOf(_path) + ".tmp-";
    for (const auto& entry : std::filesystem::directory_iterator(ParentOf(_path), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
    }
  }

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
  std::string aside;
  for (int n = 1; n < 100000; ++n) {
    aside = _path + ".corrupt-" + std::to_string(n);
    struct stat st{};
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

std::string FilePreferenceStore::EncodeFile(const std::map<std::string, std::string, std::less<>>& entries) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : entries) doc[key] = value;
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool FilePreferenceStore::Save() {
  if (!_canSave) {
    Log::Error("Preference store '" + _path + "' is not saved: the unreadable file there was kept");
    return false;
  }
  if (!_dirty) return true;
  std::string error;
  if (!WriteFileAtomically(_path, EncodeFile(_entries), &error)) {
    Log::Error("Preference store '" + _path + "' could not be saved: " + error);
    return false;
  }
  _dirty = false;
  return true;
}

}  // namespace crease
