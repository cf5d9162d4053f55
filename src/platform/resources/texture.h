#pragma once
/// A decoded picture: 8-bit RGBA rows, bottom row first as the GPU expects. Renderer
/// backends attach their own handle; headless runs never do.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace crease {

struct Texture {
  std::string path;  ///< resource path it was loaded from
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, bottom row first
  /// Nine-slice borders in pixels (left, bottom, right, top); zero when the picture has none.
  int border[4] = {0, 0, 0, 0};
  /// The picture's key element as a circle (x, y from the top left, radius; pixels) that a
  /// cropped placement keeps in view; radius 0 when the picture names none.
  float focus[3] = {0, 0, 0};
  /// Backend handle (GL texture name), 0 until uploaded.
  mutable uint32_t gpuHandle = 0;
  mutable bool gpuDirty = true;
};

}  // namespace crease
