#pragma once
/// An axis-aligned rectangle (canvas units or pixels, as the function returning it says).
#include "platform/math/math.h"

namespace crease {

struct UiRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  /// Edges included.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace crease
