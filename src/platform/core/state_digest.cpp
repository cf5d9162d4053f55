/*
 * Folds values into a running FNV-1a hash, with the typed overloads reducing their input to bytes
 * for AddBytes, so the order of the calls affects the result.
 */
#include "platform/core/state_digest.h"

#include <cmath>
#include <cstring>

namespace crease {

void StateDigest::AddBytes(const unsigned char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    _value ^= bytes[i];
    _value *= 1099511628211ull;  // the FNV-1a prime
  }
}

void StateDigest::Add(uint64_t v) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  AddBytes(bytes, 8);
}

void StateDigest::Add(float v) {
  // Minus zero compares equal to zero, so this assignment clears its sign bit.
  if (v == 0.0f) v = 0.0f;
  if (std::isnan(v)) v = NAN;
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);  // the browser build's library predates std::bit_cast
  Add(static_cast<uint64_t>(bits));
}

void StateDigest::Add(double v) {
  if (v == 0.0) v = 0.0;
  if (std::isnan(v)) v = static_cast<double>(NAN);
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Add(bits);
}

void StateDigest::Add(std::string_view text) {
  Add(static_cast<uint64_t>(text.size()));
  AddBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string StateDigest::Hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  // The lowest four bits go to the last character, so 0x1f ends in "1f" after fourteen zeros.
  for (int i = 0; i < 16; ++i) out[15 - i] = kDigits[(_value >> (4 * i)) & 0xf];
  return out;
}

}  // namespace crease
