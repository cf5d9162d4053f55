/*
 * Carries a write through three states: `Open` picks the target and opens the stream, `Commit`
 * closes it and renames, `Abandon` closes it and removes the temporary. `_open` is the state they
 * share, so the destructor's `Abandon` does nothing after a `Commit`.
 */
#include "analytics/output_file.h"

#include <unistd.h>

namespace crease {

namespace fs = std::filesystem;

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, std::string& error) {
  _path = path;
  std::error_code ec;
  const fs::file_status status = fs::status(_path, ec);
  if (fs::is_directory(status)) {
    error = "'" + path + "' is a folder";
    return false;
  }
  _direct = fs::exists(status) && !fs::is_regular_file(status);
  _folder = _direct ? fs::temp_directory_path(ec) : (_path.has_parent_path() ? _path.parent_path() : fs::path("."));
  if (!_direct) fs::create_directories(_folder, ec);
  // The temporary sits in the target's own folder so that the rename stays within one file system;
  // the process id keeps two runs from sharing it.
  _temporary = _direct ? _path : _folder / ("." + _path.filename().string() + ".partial-" + std::to_string(getpid()));
  _out.open(_temporary, std::ios::binary | std::ios::trunc);
  if (!_out) {
    error = "cannot write '" + _temporary.string() + "'";
    return false;
  }
  _open = true;
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (!_open) {
    error = "nothing to write";
    return false;
  }
  _out.close();
  _open = false;
  // Tested after closing, because closing flushes the last buffered bytes and can itself fail.
  if (!_out) {
    error = "cannot write '" + _temporary.string() + "'";
    if (!_direct) fs::remove(_temporary);
    return false;
  }
  if (_direct) return true;
  std::error_code ec;
  fs::rename(_temporary, _path, ec);
  if (ec) {
    error = "cannot write '" + _path.string() + "': " + ec.message();
    fs::remove(_temporary, ec);
    return false;
  }
  return true;
}

void OutputFile::Abandon() {
  if (!_open) return;
  _out.close();
  _open = false;
  std::error_code ec;
  if (!_direct) fs::remove(_temporary, ec);
}

}  // namespace crease
