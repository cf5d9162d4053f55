#pragma once
/// Draws the interface: every live root canvas in draw order (lowest sort order first), and
/// in each canvas its visible graphics in hierarchy order (images from their meshes, texts
/// from their layouts through the glyph atlas), each with its effective colour, its node's
/// transform to screen pixels and the clip of the masks above it.
#include <vector>

#include "platform/math/math.h"
#include "platform/render/glyph_atlas.h"
#include "platform/ui/image.h"

namespace crease {

class World;
class UiPainter;
class Graphic;

class CanvasPainter {
 public:
  void Paint(World& world, UiPainter& painter);
  GlyphAtlas& Atlas() { return _atlas; }

 private:
  void PaintGraphic(Graphic& graphic, UiPainter& painter);
  GlyphAtlas _atlas;
  // Kept from frame to frame for their capacity: a steady frame allocates nothing.
  std::vector<Graphic*> _graphics;
  std::vector<UiVertex> _vertices;
  std::vector<Vec2> _positions, _uvs;
};

}  // namespace crease
