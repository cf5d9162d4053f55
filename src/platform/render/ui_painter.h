#pragma once
/// Writes user-interface geometry into a frame's draw list.
///
/// Rectangles are given in a local 2D space that the current transform maps to framebuffer
/// pixels (origin bottom left); the transform lets a canvas scale, move and turn its elements.
/// Consecutive quads with the same texture and clip rectangle share one batch, so a canvas of
/// pictures from one atlas, or a paragraph of text, costs one draw call.
/// Interface images and text come shaped by the UI toolkit (image meshes, text layouts); the
/// painter places them on screen, text through the glyph atlas.
#include <memory>
#include <string_view>

#include "platform/math/math.h"
#include "platform/render/render_backend.h"
#include "platform/ui/ui_rect.h"

namespace crease {

class Font;
class GlyphAtlas;
struct TextLayout;

class UiPainter {
 public:
  explicit UiPainter(DrawList& out);

  /// Local space to pixels. Identity by default.
  void SetTransform(const Mat4& localToPixels) { _transform = localToPixels; }
  const Mat4& Transform() const { return _transform; }
  /// Clips what follows to a pixel rectangle (x, y, width, height), or nothing when null.
  void SetClip(const Vec4* pixelRect);
  /// Ends the current batch, so what is painted next never joins what was painted before.
  void Break() { _breakBatch = true; }

  /// A quad over `rect` with texture coordinates `uv` (min, max).
  void Quad(const UiRect& rect, const std::shared_ptr<const Texture>& texture, Color color,
            UiRect uv = {{0, 0}, {1, 1}});
  /// Four arbitrary corners (bottom left, bottom right, top right, top left).
  void QuadCorners(const Vec2 corners[4], const Vec2 uvs[4], const std::shared_ptr<const Texture>& texture,
                   Color color);
  /// Triangles in local units (three vertices each) with their texture coordinates, as
  /// interface images build them.
  void Mesh(const Vec2* positions, const Vec2* uvs, size_t vertexCount, const std::shared_ptr<const Texture>& texture,
            Color color);

  /// Draws laid-out text (`Text::Layout()`, local units, `fontSize` local units per em).
  /// `pixelsPerUnit` is how many framebuffer pixels one local unit covers: glyphs are
  /// rasterised at that size so text stays sharp at any canvas scale.
  void Glyphs(const TextLayout& layout, const std::shared_ptr<const Font>& font, float fontSize, float pixelsPerUnit,
              Color color, GlyphAtlas& atlas);

  DrawList& Out() { return _out; }

 private:
  int TextureIndex(const std::shared_ptr<const Texture>& texture);
  // `tri` null: the vertices in order, three a triangle.
  void Triangles(const Vec2* pos, const Vec2* uv, int count, const uint32_t* tri, int triCount, int texture,
                 Color color);
  DrawList& _out;
  Mat4 _transform{1};
  Vec4 _clip{0, 0, -1, -1};
  // A frame has a few dozen pictures: they are looked up in the draw list itself, the last
  // one remembered (a run of glyphs asks for the atlas again and again). Nothing to allocate.
  const Texture* _lastTexture = nullptr;
  int _lastIndex = -1;
  bool _breakBatch = false;
};

}  // namespace crease
