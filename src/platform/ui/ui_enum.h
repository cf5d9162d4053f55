#pragma once
/// Enums written by name in scene files ("Alignment": "TopLeft") instead of by number.
#include <string>
#include <utility>

#include "platform/log/log.h"
#include "platform/scene/reflect.h"

namespace crease {

template <class E, size_t N>
const char* UiEnumName(E value, const std::pair<E, const char*> (&names)[N]) {
  for (auto& [v, n] : names)
    if (v == value) return n;
  return names[0].second;
}

/// Reads or writes `value` as one of `names`. An unknown name keeps the current value and
/// writes one error line naming the component's field; whole numbers are accepted too.
template <class E, size_t N>
void ReflectEnumByName(Reflector& r, const char* field, E& value, const std::pair<E, const char*> (&names)[N],
                       const char* owner) {
  std::string text = UiEnumName(value, names);
  r(field, text);
  if (!r.IsReading()) return;
  for (auto& [v, n] : names)
    if (text == n) {
      value = v;
      return;
    }
  std::string known;
  for (auto& [v, n] : names) known += (known.empty() ? "" : ", ") + std::string(n);
  Log::Error(std::string(owner) + " field '" + field + "': unknown value '" + text + "' (known: " + known + ")");
}

}  // namespace crease
