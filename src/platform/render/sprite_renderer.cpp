#include "platform/render/sprite_renderer.h"

#include "platform/scene/component_registry.h"

namespace crease {

void SpriteRenderer::Reflect(Reflector& r) {
  r("Sprite", Sprite);
  r("Tint", Tint);
  r("Size", Size);
  r("UvRect", UvRect);
  r("SortingOrder", SortingOrder);
}

CREASE_REGISTER_COMPONENT(SpriteRenderer)

}  // namespace crease
