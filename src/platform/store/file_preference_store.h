#pragma once
/// The preference store in one JSON file: an object of key -> text, keys in ascending order.
///
/// Default file: `$XDG_DATA_HOME/crease/prefs.json`, else `$HOME/.local/share/crease/prefs.json`.
/// The file is read once, when the store is made; `Save` writes the whole contents atomically
/// (see `WriteFileAtomically`), so a process killed at any moment leaves either the previous
/// or the new file, never a mixture. Nothing is written until the first `Save` with changes.
///
/// A file that exists but cannot be read or is not such an object is never overwritten: it is
/// moved aside to `<file>.corrupt-<n>` (the first free n from 1), one error line names both
/// paths, and the store starts empty. If it cannot even be moved aside, the store refuses to
/// save (each `Save` answers false with an error line) so the old file stays for inspection.
///
/// One running copy of the game owns a store file at a time: the store holds an advisory lock
/// (flock) on `<file>.lock` for as long as it lives. A second store on the same file (another
/// copy of the game, or a second store in this process) waits up to `lockWaitSeconds` for the
/// lock, then opens read-only: it reads the file as it is, never saves (every `Save` answers
/// false with an error line), and neither removes nor moves anything. One warning line says
/// so. The lock file is never deleted: deleting it would let two copies lock two different
/// files. When the folder does not exist yet, the lock is taken by the first save, which
/// creates the folder.
///
/// A save writes its temporary file as `<file>.tmp-<process id>-XXXXXX`. At load, with the
/// lock held, only temporary files that are provably stale are removed: those of a process
/// that no longer runs, and nameless old-style ones untouched for an hour (no save takes that
/// long). A temporary file of a running process is left alone.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/preference_store.h"

namespace crease {

/// Replaces the file at `path` with `text` so that a crash at any moment leaves either the old
/// file or the complete new one: write a temporary file in the same folder (mode 0600), flush
/// and fsync it, rename it over `path`, then fsync the folder so the rename itself is durable.
/// Missing folders are created (mode 0700). On failure nothing at `path` changes, the temporary
/// file is removed, `error` (when given) says which step failed, and the answer is false.
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error = nullptr);

class FilePreferenceStore : public PreferenceStore {
 public:
  /// The default store file for this user, or empty when neither variable is set.
  static std::string DefaultPath();

  /// Opens the store at `path` and reads it (a missing file is an empty store), waiting up to
  /// `lockWaitSeconds` for another copy that holds the file to let it go.
  explicit FilePreferenceStore(std::string path, double lockWaitSeconds = 0);
  /// Does not save: callers save what must last. Lets the lock go.
  ~FilePreferenceStore() override;
  FilePreferenceStore(const FilePreferenceStore&) = delete;
  FilePreferenceStore& operator=(const FilePreferenceStore&) = delete;

  std::optional<std::string> Get(std::string_view key) const override;
  void Set(std::string_view key, std::string_view value) override;
  bool Has(std::string_view key) const override;
  bool Delete(std::string_view key) override;
  std::vector<std::string> Keys() const override;
  /// Writes the file when the contents changed since the last load or save.
  bool Save() override;

  const std::string& Path() const { return _path; }
  /// Where an unreadable or corrupt file was moved at load, if it was.
  const std::optional<std::string>& CorruptCopyPath() const { return _corruptCopy; }
  /// False when a bad file could not be moved aside, or when another copy holds the store
  /// (saving is refused).
  bool CanSave() const { return _canSave && !_readOnly; }
  /// True when another copy of the game held the store: it was opened for reading only.
  bool IsReadOnly() const { return _readOnly; }

  /// The file text for `entries` (what `Save` writes).
  static std::string EncodeFile(const std::map<std::string, std::string, std::less<>>& entries);

 private:
  enum class LockResult { Held, NoFolder, HeldElsewhere };
  LockResult TryLock();
  void Lock(double waitSeconds);
  void RemoveStaleTemporaries();
  void Load();
  void SetAside(const std::string& reason);

  std::string _path;
  int _lockFd = -1;
  bool _readOnly = false;
  std::map<std::string, std::string, std::less<>> _entries;
  std::optional<std::string> _corruptCopy;
  bool _canSave = true;
  bool _dirty = false;
};

}  // namespace crease
