#pragma once
// The counts the player's records keep (level index, launches, days, completed levels, ad
// views, the gem balance). Each only ever grows from 0 and stops one below the integer limit,
// so that the number shown or reported for it (a level index + 1, a count + 1) is still an int.
#include <limits>
#include <string_view>

#include "platform/store/json_codec.h"

namespace crease {

struct StoredCount {
  static constexpr int kMax = std::numeric_limits<int>::max() - 1;

  /// One more, stopping at `kMax`.
  static constexpr int Increment(int count) { return count < kMax ? count + 1 : kMax; }

  /// Reads the count member `name` (absent or null: `out` unchanged). A stored count above
  /// `kMax` reads as `kMax`; one below 0 no game wrote, and the record cannot be valid: it
  /// throws a decoding error naming the member, so the record is handled as a corrupt one.
  static void ReadMember(const Json& object, std::string_view name, int& out, std::string_view path);
};

}  // namespace crease
