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
/// Leftover temporary files of an interrupted save (`<file>.tmp-*`) are removed at load.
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

  /// Opens the store at `path` and reads it (a missing file is an empty store).
  explicit FilePreferenceStore(std::string path);
  /// Does not save: callers save what must last.
  ~FilePreferenceStore() override = default;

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
  /// False when a bad file could not be moved aside (saving is refused).
  bool CanSave() const { return _canSave; }

  /// The file text for `entries` (what `Save` writes).
  static std::string EncodeFile(const std::map<std::string, std::string, std::less<>>& entries);

 private:
  void Load();
  void SetAside(const std::string& reason);

  std::string _path;
  std::map<std::string, std::string, std::less<>> _entries;
  std::optional<std::string> _corruptCopy;
  bool _canSave = true;
  bool _dirty = false;
};

}  // namespace crease
