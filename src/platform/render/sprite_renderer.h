#pragma once
/// A picture on a node in the scene (not the interface): a flat rectangle in the node's local
/// x-z plane, facing +y like the puzzle picture, Size world units across before the node's
/// scale. Level scenes use it for the finished picture, its shadow and the picture pieces.
#include <string>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace crease {

class SpriteRenderer : public Component {
  CREASE_COMPONENT(SpriteRenderer)
 public:
  /// Sprite resource path ("Sprites/Levels/12"); empty draws the colour alone.
  std::string Sprite;
  Color Tint{1, 1, 1, 1};
  /// Width (x) and depth (z) in local units.
  Vec2 Size{1, 1};
  /// The part of the sprite shown: (u, v, width, height) in 0..1, bottom left origin.
  Vec4 UvRect{0, 0, 1, 1};
  int SortingOrder = 0;
  void Reflect(Reflector& r) override;
};

}  // namespace crease
