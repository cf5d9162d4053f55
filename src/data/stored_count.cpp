/*
 * Reads into a local copy, so a negative count throws before the caller's variable changes; a
 * stored 2147483647 becomes 2147483646.
 */
#include "data/stored_count.h"

#include <string>

namespace crease {

void StoredCount::ReadMember(const Json& object, std::string_view name, int& out, std::string_view path) {
  int value = out;
  ReadJsonMember(object, name, value, path);
  if (value < 0)
    throw JsonCodecError("member \"" + JsonMemberPath(path, name) + "\": a count cannot be " + std::to_string(value));
  out = value > kMax ? kMax : value;
}

}  // namespace crease
