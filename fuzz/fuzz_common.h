#pragma once
// Shared pieces of the fuzz targets. The log has no sinks while they run, so the thousands of
// error lines a hostile input earns cost nothing and stay out of the fuzzer's output.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace crease::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace crease::fuzz
