/*
 * Holds the failed-save bookkeeping shared by the stores, and a store that keeps its entries in a
 * sorted map. That store's Save writes nothing and only counts the call, so its entries end with
 * the object.
 */
#include "platform/store/preference_store.h"

#include "platform/log/log.h"

namespace crease {

// The line is logged before it is moved into _lastSaveError. The constant false lets a Save
// override log, count and return in one statement.
bool PreferenceStore::SaveFailed(std::string line) {
  Log::Error(line);
  ++_failedSaves;
  _lastSaveError = std::move(line);
  return false;
}

std::optional<std::string> MemoryPreferenceStore::Get(std::string_view key) const {
  auto it = _entries.find(key);
  if (it == _entries.end()) return std::nullopt;
  return it->second;
}

void MemoryPreferenceStore::Set(std::string_view key, std::string_view value) {
  auto it = _entries.find(key);
  if (it == _entries.end())
    _entries.emplace(std::string(key), std::string(value));
  else
    it->second.assign(value);
}

bool MemoryPreferenceStore::Has(std::string_view key) const { return _entries.find(key) != _entries.end(); }

bool MemoryPreferenceStore::Delete(std::string_view key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) return false;
  _entries.erase(it);
  return true;
}

std::vector<std::string> MemoryPreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_entries.size());
  for (const auto& [key, value] : _entries) keys.push_back(key);
  return keys;
}

bool MemoryPreferenceStore::Save() {
  ++_saveCount;
  return true;
}

}  // namespace crease
