/*
 * Encodes bottom-first RGBA pixels to PNG in memory, then writes the result to disk in one go.
 * Encode reports failure as an empty string, which Write logs and turns into false before it opens
 * the file, so a failed encode leaves an existing file untouched.
 */
#include "platform/render/png_writer.h"

#include <algorithm>
#include <fstream>

// Private copy of the encoder: static so it cannot clash with another user's.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/log/log.h"

namespace crease {

std::string PngWriter::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
  // Widening to size_t before multiplying keeps large dimensions from overflowing int. A longer
  // buffer is accepted and its extra bytes ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return {};
  std::string out;
  auto sink = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // Bottom-first rows come out top first.
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
  // With height 3, output rows 0, 1, 2 take input rows 2, 1, 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(rgba.data() + static_cast<size_t>(height - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
  if (!stbi_write_png_to_func(sink, &out, width, height, 4, flipped.data(), static_cast<int>(row))) return {};
  return out;
}

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::string png = Encode(width, height, rgba);
  if (png.empty()) {
    Log::Error("Screenshot: cannot encode " + path);
    return false;
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(png.data(), static_cast<std::streamsize>(png.size()));
  // A failed open also leaves the stream in a failed state, so it ends up here too.
  if (!f) {
    Log::Error("Screenshot: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace crease
