// Browser preference store over window.localStorage.
// Supports: text keys and values, one atomic item per save. Limits: the browser's quota
// (usually 5 MB per origin), main thread only. Needs: Emscripten (EM_JS).
#include "platform/store/backend_web_store.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/core/json.h"
#include "platform/log/log.h"

namespace crease {
namespace {

// Answers the item's text (malloc'd, caller frees) or null when there is none.
EM_JS(char*, crease_storage_get, (const char* item), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(item));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    return 0;
  }
});

// Answers 1 when the browser kept the text.
EM_JS(int, crease_storage_set, (const char* item, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(item), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});

}  // namespace

WebPreferenceStore::WebPreferenceStore(std::string item) : _item(std::move(item)) {
  char* raw = crease_storage_get(_item.c_str());
  if (!raw) return;
  std::string text(raw);
  std::free(raw);
  Json doc = Json::parse(text, nullptr, false);
  bool ok = doc.is_object();
  if (ok)
    for (auto it = doc.begin(); it != doc.end(); ++it) ok = ok && it.value().is_string();
  if (!ok) {
    std::string aside = _item + ".corrupt";
    crease_storage_set(aside.c_str(), text.c_str());
    Log::Error("Preference store '" + _item + "' in local storage is unreadable; kept as '" + aside +
               "' and started empty");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) _entries[it.key()] = it.value().get<std::string>();
}

void WebPreferenceStore::Set(std::string_view key, std::string_view value) {
  MemoryPreferenceStore::Set(key, value);
  _dirty = true;
}

bool WebPreferenceStore::Delete(std::string_view key) {
  bool had = MemoryPreferenceStore::Delete(key);
  _dirty = _dirty || had;
  return had;
}

bool WebPreferenceStore::Save() {
  MemoryPreferenceStore::Save();
  if (!_dirty) return true;
  Json doc = Json::object();
  for (const auto& [k, v] : _entries) doc[k] = v;
  std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (!crease_storage_set(_item.c_str(), text.c_str())) {
    Log::Error("Preference store '" + _item + "' could not be saved: the browser refused to store it");
    return false;
  }
  _dirty = false;
  return true;
}

}  // namespace crease
