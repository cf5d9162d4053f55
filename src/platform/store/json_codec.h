#pragma once
/// The JSON reader and writer of persisted records and remote values.
///
/// Records are objects whose members keep their declaration order (`Json` is the ordered
/// flavour of nlohmann::json); `JsonCodec::Encode` writes them compactly, without white space.
///
/// Decoding follows one rule everywhere: start from the record's defaults, set each member the
/// text names, keep the default for a missing member (or a null one), ignore members the record
/// does not have. A member of the wrong type is an error: `ReadJson` throws `JsonCodecError`
/// naming the member's path ("ListThemeStat.3", "list_level[2]"), and `JsonCodec::DecodeAs`
/// turns that into a false result with the message.
///
/// A record type `T` takes part by providing, in its own namespace, `void ReadJson(const Json&,
/// T&, std::string_view path)` and `Json ToJsonValue(const T&)`.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/json.h"

namespace crease {

class JsonCodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Name of a JSON value's kind for messages ("string", "number", "object", ...).
std::string JsonKindName(const Json& value);
/// Throws `JsonCodecError` with "<path>: expected <what>, found <kind>".
[[noreturn]] void ThrowJsonTypeError(const Json& value, std::string_view path, std::string_view what);
/// "a.b" or "b" when `path` is empty.
std::string JsonMemberPath(std::string_view path, std::string_view name);

// Values. Integers must be whole numbers in range (an integral floating value such as 3.0 is
// accepted); floats take any number; date-times take their ISO text (see DateTime).
void ReadJson(const Json& value, bool& out, std::string_view path);
void ReadJson(const Json& value, int& out, std::string_view path);
void ReadJson(const Json& value, int64_t& out, std::string_view path);
void ReadJson(const Json& value, float& out, std::string_view path);
void ReadJson(const Json& value, double& out, std::string_view path);
void ReadJson(const Json& value, std::string& out, std::string_view path);
void ReadJson(const Json& value, DateTime& out, std::string_view path);

inline Json ToJsonValue(bool v) { return Json(v); }
inline Json ToJsonValue(int v) { return Json(v); }
inline Json ToJsonValue(int64_t v) { return Json(v); }
inline Json ToJsonValue(float v) { return Json(v); }
inline Json ToJsonValue(double v) { return Json(v); }
inline Json ToJsonValue(const std::string& v) { return Json(v); }
inline Json ToJsonValue(const DateTime& v) { return Json(v.ToIsoString()); }

/// An array replaces the whole list (a null array gives an empty list).
template <class T>
void ReadJson(const Json& value, std::vector<T>& out, std::string_view path) {
  if (value.is_null()) {
    out.clear();
    return;
  }
  if (!value.is_array()) ThrowJsonTypeError(value, path, "an array");
  std::vector<T> list;
  list.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    T item{};
    ReadJson(value[i], item, std::string(path) + "[" + std::to_string(i) + "]");
    list.push_back(std::move(item));
  }
  out = std::move(list);
}

template <class T>
Json ToJsonValue(const std::vector<T>& list) {
  Json array = Json::array();
  for (const T& item : list) array.push_back(ToJsonValue(item));
  return array;
}

/// Reads member `name` of `object` into `out` when present and not null.
template <class T>
void ReadJsonMember(const Json& object, std::string_view name, T& out, std::string_view path = {}) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  ReadJson(*it, out, JsonMemberPath(path, name));
}

/// Throws unless `value` is an object (records decode only from objects).
void RequireJsonObject(const Json& value, std::string_view path);

class JsonCodec {
 public:
  /// Compact text: no white space, members in their order.
  static std::string Encode(const Json& value);
  /// Parses `text`; on failure answers nothing and sets `error` (when given) to the reason.
  static std::optional<Json> Parse(std::string_view text, std::string* error = nullptr);

  /// Compact text of a record or value.
  template <class T>
  static std::string Serialize(const T& value) {
    return Encode(ToJsonValue(value));
  }
  /// Decodes `text` into `out`, which holds the defaults to keep for missing members. On any
  /// failure `out` is left as it was, `error` says why, and the answer is false.
  template <class T>
  static bool DecodeAs(std::string_view text, T& out, std::string* error = nullptr) {
    std::string parseError;
    auto json = Parse(text, &parseError);
    if (!json) {
      if (error) *error = parseError;
      return false;
    }
    return DecodeValue(*json, out, error);
  }
  /// As `DecodeAs`, from a parsed value.
  template <class T>
  static bool DecodeValue(const Json& json, T& out, std::string* error = nullptr) {
    try {
      T value = out;
      ReadJson(json, value, std::string_view{});
      out = std::move(value);
      return true;
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      return false;
    }
  }
};

}  // namespace crease
