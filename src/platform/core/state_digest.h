#pragma once
/// A 64-bit digest of state, for comparing two runs with one number (replays, the native
/// program against the browser build).
///
/// The digest is FNV-1a over the bytes added, each value in a fixed little-endian form, so
/// it is the same on every machine and compiler. Floats are added by their bits: two runs
/// agree only when every value agrees to the last bit. -0 is added as 0 and every NaN as
/// one NaN, since those differences are not differences of state.
#include <cstdint>
#include <string>
#include <string_view>

namespace crease {

class StateDigest {
 public:
  void Add(uint64_t v);
  void Add(int64_t v) { Add(static_cast<uint64_t>(v)); }
  void Add(uint32_t v) { Add(static_cast<uint64_t>(v)); }
  void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 0)); }
  void Add(float v);
  void Add(double v);
  /// Adds the length first, so that ("ab", "c") and ("a", "bc") differ.
  void Add(std::string_view text);
  void Add(const char* text) { Add(std::string_view(text)); }
  void Add(const std::string& text) { Add(std::string_view(text)); }

  uint64_t Value() const { return _value; }
  /// Sixteen lower-case hexadecimal digits.
  std::string Hex() const;

 private:
  void AddBytes(const unsigned char* bytes, size_t n);
  uint64_t _value = 14695981039346656037ull;  // the FNV-1a offset basis
};

}  // namespace crease
