/*
 * Hands the sprite renderer's five fields to the Reflector that visits it.
 */
#include "platform/render/sprite_renderer.h"

namespace crease {

void SpriteRenderer::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Sprite, Tint, Size, UvRect, SortingOrder);
}

}  // namespace crease
