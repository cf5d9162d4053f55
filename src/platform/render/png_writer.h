#pragma once
/// Writes screenshots as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace crease {

class PngWriter {
 public:
  /// Writes RGBA rows given bottom row first (as GL reads them) to `path`, top row first
  /// as PNG wants. False, after one error line, when the file cannot be written.
  static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomFirst);
  /// The PNG file image of the same, in memory (empty on failure).
  static std::string Encode(int width, int height, const std::vector<uint8_t>& rgbaBottomFirst);
};

}  // namespace crease
