#pragma once
// Shared pieces of the fuzz targets. The log has no sinks while they run, so the thousands of
// error lines a hostile input earns cost nothing and stay out of the fuzzer's output.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/resources/resources.h"

namespace crease::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The game's content, loaded once and kept: every input's world or app reads from it, so a
// run spends its time on the input rather than on decoding the same files again.
inline std::shared_ptr<Resources> SharedContent() {
  static const std::shared_ptr<Resources> content = [] {
    auto r = std::make_shared<Resources>(CREASE_CONTENT_DIR);
    r->SetKeepLoaded(true);
    return r;
  }();
  return content;
}

}  // namespace crease::fuzz
