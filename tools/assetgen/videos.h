#pragma once
// The promotion clips of the level-end video card: a few seconds of animation of our other
// games' pictures, as numbered picture frames and a clip file each.
#include <cstdint>
#include <string>
#include <vector>

#include "asset_generator.h"

namespace crease::assetgen {

/// The clips' resource paths ("Videos/<name>"), in the order the HUD lists them.
std::vector<std::string> PromoClipPaths();

/// For every clip: its frames "Videos/<name>/0001.png", … and the clip file
/// "Videos/<name>.json" ({"FrameRate": R, "Folder": "Videos/<name>"}), in a stable order.
std::vector<GeneratedFile> MakePromoClips(uint64_t seed);

}  // namespace crease::assetgen
