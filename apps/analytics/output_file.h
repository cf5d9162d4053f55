#pragma once
// A file the tools write in full or not at all: the bytes go to a temporary beside it, which
// `Commit` renames over it, so a reader never sees half a file and a failed run leaves the old
// one. A path that exists and is not a regular file (a device such as /dev/null, a pipe) is
// written directly: renaming over it would replace the device.
#include <filesystem>
#include <fstream>
#include <string>

namespace crease {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// False with `error` when the file (or its temporary) cannot be written.
  bool Open(const std::string& path, std::string& error);
  std::ofstream& Stream() { return _out; }
  /// Where the caller may put temporaries of its own: beside the file, or the system's
  /// temporary folder for a device or pipe.
  const std::filesystem::path& Folder() const { return _folder; }
  /// Puts the written bytes in place; false with `error` when writing or renaming failed.
  bool Commit(std::string& error);
  /// Drops what was written (the file stays as it was).
  void Abandon();

 private:
  std::filesystem::path _path, _temporary, _folder;
  std::ofstream _out;
  bool _direct = false, _open = false;
};

}  // namespace crease
