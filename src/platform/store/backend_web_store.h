#pragma once
/// The preference store of the browser build: the page's local storage.
///
/// Every key and value lives in memory; `Save` writes them all as one JSON object under one
/// local-storage item (`crease.prefs` by default), so a page closed in the middle of a save
/// keeps either the previous contents or the new ones. The item is read once, when the store
/// is made; an item that is not such an object is kept aside under `<item>.corrupt` (one error
/// line) and the store starts empty. A browser that refuses the write (storage full, private
/// mode) makes `Save` answer false with one error line. Built only with Emscripten.
#include <map>
#include <string>

#include "platform/store/preference_store.h"

namespace crease {

class WebPreferenceStore : public MemoryPreferenceStore {
 public:
  explicit WebPreferenceStore(std::string item = "crease.prefs");
  bool Save() override;
  void Set(std::string_view key, std::string_view value) override;
  bool Delete(std::string_view key) override;

 private:
  std::string _item;
  bool _dirty = false;
};

}  // namespace crease
