#pragma once
// Whole-number arithmetic that stops at the ends of `int` instead of wrapping. Gem amounts and
// stored counters come from remote values and saved records that may sit at the limit; a sum
// or product that wrapped would turn a fortune into a debt.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace crease {

struct Saturating {
  static constexpr int kMax = std::numeric_limits<int>::max();
  static constexpr int kMin = std::numeric_limits<int>::min();

  /// `v` clamped into [lo, hi].
  static constexpr int Clamp(int64_t v, int lo = kMin, int hi = kMax) {
    return static_cast<int>(std::clamp<int64_t>(v, lo, hi));
  }
  static constexpr int Add(int a, int b) { return Clamp(int64_t{a} + b); }
  static constexpr int Subtract(int a, int b) { return Clamp(int64_t{a} - b); }
  static constexpr int Multiply(int a, int b) { return Clamp(int64_t{a} * b); }
};

}  // namespace crease
