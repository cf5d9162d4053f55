#pragma once
/// Draws the interface: every live root canvas in draw order (lowest sort order first), and
/// in each canvas its visible graphics in hierarchy order (images from their meshes, texts
/// from their layouts through the glyph atlas), each with its effective colour, its node's
/// transform to screen pixels and the clip of the masks above it.
#include "platform/render/glyph_atlas.h"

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
};

}  // namespace crease
