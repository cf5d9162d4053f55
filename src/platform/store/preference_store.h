#pragma once
/// The key-value preference store: text values under text keys, kept between runs.
///
/// `Set` and `Delete` change the store's contents at once (the next `Get` sees them); `Save`
/// makes the current contents durable. A backend may also save on its own (for example when
/// it is destroyed), but callers that need a value to survive a crash call `Save` after
/// writing it. Keys and values are UTF-8 text; values are usually compact JSON.
///
/// Backends: `MemoryPreferenceStore` (tests, the driver's default), `FilePreferenceStore`
/// (desktop and driver `--store`, file_preference_store.h); the browser build adds one over
/// the page's local storage behind this same interface. All calls happen on the main thread.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crease {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  /// The text under `key`, or nothing when the key is absent.
  virtual std::optional<std::string> Get(std::string_view key) const = 0;
  /// Stores `value` under `key`, replacing any previous text.
  virtual void Set(std::string_view key, std::string_view value) = 0;
  virtual bool Has(std::string_view key) const = 0;
  /// Removes the key; answers whether it was there.
  virtual bool Delete(std::string_view key) = 0;
  /// Every key, in ascending byte order.
  virtual std::vector<std::string> Keys() const = 0;
  /// Makes the contents durable. Answers false (after logging one line) when it could not.
  virtual bool Save() = 0;

  /// Saves that answered false since the store was made, and the log line of the latest one
  /// (the driver reports them with the answer of the command during which they happened).
  int FailedSaves() const { return _failedSaves; }
  const std::string& LastSaveError() const { return _lastSaveError; }

 protected:
  /// Logs `line` as an error, counts the failed save and answers false.
  bool SaveFailed(std::string line);

 private:
  int _failedSaves = 0;
  std::string _lastSaveError;
};

/// Contents in memory only; `Save` always succeeds and counts the calls (tests use the count).
class MemoryPreferenceStore : public PreferenceStore {
 public:
  std::optional<std::string> Get(std::string_view key) const override;
  void Set(std::string_view key, std::string_view value) override;
  bool Has(std::string_view key) const override;
  bool Delete(std::string_view key) override;
  std::vector<std::string> Keys() const override;
  bool Save() override;

  int SaveCount() const { return _saveCount; }
  /// Every key and value, ordered by key.
  const std::map<std::string, std::string, std::less<>>& Entries() const { return _entries; }
  void Clear() { _entries.clear(); }

 protected:
  std::map<std::string, std::string, std::less<>> _entries;

 private:
  int _saveCount = 0;
};

}  // namespace crease
