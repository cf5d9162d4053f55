#pragma once
// A small seeded generator whose output is the same on every compiler and standard
// library: the committed assets are compared byte for byte with a fresh run, so no
// std:: distribution (their algorithms are implementation-defined) is used here.
#include <cstdint>
#include <string_view>

namespace crease::assetgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : _state(seed) {}

  /// A generator for one named asset: adding or reordering assets never changes the others.
  static Rng For(uint64_t seed, std::string_view name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : name) {
      h ^= static_cast<uint8_t>(c);
      h *= 1099511628211ull;
    }
    return Rng(seed * 0x9E3779B97F4A7C15ull ^ h);
  }

  uint64_t Next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  /// Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  /// Uniform integer in [lo, hi], both inclusive.
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  /// Uniform in [-1, 1).
  double Signed() { return 2.0 * Unit() - 1.0; }

 private:
  uint64_t _state;
};

}  // namespace crease::assetgen
