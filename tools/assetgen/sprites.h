#pragma once
// The game's pictures: the interface kit, the theme backgrounds with their icons, and the app icon.
#include <cstdint>
#include <vector>

#include "asset_generator.h"

namespace crease::assetgen {

/// PNG files (and nine-slice sidecars) below Sprites/, in a stable order.
std::vector<GeneratedFile> MakeSprites(uint64_t seed);

}  // namespace crease::assetgen
