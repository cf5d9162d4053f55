#include "platform/render/sprite_renderer.h"

namespace crease {

void SpriteRenderer::Reflect(Reflector& r) {
  r("Sprite", Sprite);
  r("Tint", Tint);
  r("Size", Size);
  r("UvRect", UvRect);
  r("SortingOrder", SortingOrder);
}

}  // namespace crease
