/*
 * Turns JSON values into C++ values with strict kind checks, and wraps the library's text writer
 * and parser. The ReadJson overloads test the value's kind first and assign out only once it is
 * accepted; a mismatch goes to ThrowJsonTypeError, which names the member path and the kind found.
 * Both integer overloads share ReadWhole, which adds the range check. Parse catches the library's
 * exceptions itself, while the readers leave catching to JsonCodec::DecodeValue.
 */
#include "platform/store/json_codec.h"

#include <cmath>
#include <limits>

namespace crease {

std::string JsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

void ThrowJsonTypeError(const Json& value, std::string_view path, std::string_view what) {
  std::string where = path.empty() ? std::string("value") : "member \"" + std::string(path) + "\"";
  throw JsonCodecError(where + ": expected " + std::string(what) + ", found " + JsonKindName(value));
}

// Extends the path as decoding goes deeper: "a[2]" and "b" give "a[2].b", while a top-level member
// gets no leading dot.
std::string JsonMemberPath(std::string_view path, std::string_view name) {
  if (path.empty()) return std::string(name);
  std::string out(path);
  out += '.';
  out += name;
  return out;
}

void RequireJsonObject(const Json& value, std::string_view path) {
  if (!value.is_object()) ThrowJsonTypeError(value, path, "an object");
}

void ReadJson(const Json& value, bool& out, std::string_view path) {
  if (!value.is_boolean()) ThrowJsonTypeError(value, path, "true or false");
  out = value.get<bool>();
}

namespace {

// Handles the three forms in which the library stores numbers: the parser keeps 5 as unsigned, -5
// as signed and 5.0 as floating. A value that fails its branch's test falls through to the final
// throw. For int, 3000000000 exceeds 2147483647 and gives "expected a 32-bit integer, found an
// integer".
template <class I>
I ReadWhole(const Json& value, std::string_view path, const char* what) {
  // is_number_integer is also true for unsigned values, so they are excluded here; read as
  // int64_t, one above its maximum would turn negative.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const int64_t v = value.get<int64_t>();
    if (v >= std::numeric_limits<I>::min() && v <= std::numeric_limits<I>::max()) return static_cast<I>(v);
  } else if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(v);
  } else if (value.is_number_float()) {
    const double v = value.get<double>();
    // Comparing with floor lets 3.0 through and stops 3.5.
    if (std::isfinite(v) && std::floor(v) == v && v >= static_cast<double>(std::numeric_limits<I>::min()) &&
        v <= static_cast<double>(std::numeric_limits<I>::max()))
      return static_cast<I>(v);
  }
  ThrowJsonTypeError(value, path, what);
}

}  // namespace

void ReadJson(const Json& value, int& out, std::string_view path) {
  out = ReadWhole<int>(value, path, "a 32-bit integer");
}

void ReadJson(const Json& value, int64_t& out, std::string_view path) {
  out = ReadWhole<int64_t>(value, path, "a 64-bit integer");
}

void ReadJson(const Json& value, float& out, std::string_view path) {
  if (!value.is_number()) ThrowJsonTypeError(value, path, "a number");
  out = value.get<float>();
}

void ReadJson(const Json& value, double& out, std::string_view path) {
  if (!value.is_number()) ThrowJsonTypeError(value, path, "a number");
  out = value.get<double>();
}

void ReadJson(const Json& value, std::string& out, std::string_view path) {
  if (!value.is_string()) ThrowJsonTypeError(value, path, "a string");
  out = value.get<std::string>();
}

void ReadJson(const Json& value, DateTime& out, std::string_view path) {
  if (!value.is_string()) ThrowJsonTypeError(value, path, "a date-time string");
  // A string can still be no date, so this error carries the parser's own reason instead of a kind
  // mismatch.
  auto parsed = DateTime::Parse(value.get_ref<const std::string&>());
  if (!parsed.value) {
    std::string where = path.empty() ? std::string("value") : "member \"" + std::string(path) + "\"";
    throw JsonCodecError(where + ": " + parsed.error);
  }
  out = *parsed.value;
}

std::string JsonCodec::Encode(const Json& value) {
  // Invalid UTF-8 in a text is replaced rather than aborting the save.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The whole text must be one JSON value: empty text, or more text after the value, is a failure.
std::optional<Json> JsonCodec::Parse(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace crease
