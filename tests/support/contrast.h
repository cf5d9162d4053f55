#pragma once
// Contrast between two colours as WCAG measures it: (L1 + 0.05) / (L2 + 0.05) of the relative
// luminances, lighter over darker; 4.5 is the floor for text, 3 for large shapes.
#include <algorithm>
#include <cmath>

#include "platform/math/math.h"

namespace crease {

inline double RelativeLuminance(const Color& c) {
  auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

inline double ContrastRatio(const Color& a, const Color& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace crease
