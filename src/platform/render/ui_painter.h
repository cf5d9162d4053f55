#pragma once
/// Writes user-interface geometry into a frame's draw list.
///
/// Rectangles are given in a local 2D space that the current transform maps to framebuffer
/// pixels (origin bottom left); the transform lets a canvas scale, move and turn its elements.
/// Consecutive quads with the same texture and clip rectangle share one batch, so a canvas of
/// pictures from one atlas, or a paragraph of text, costs one draw call.
///
/// Pictures: `Simple` stretches the texture over the rectangle; `Sliced` keeps the texture's
/// nine-slice borders (Texture::border, pixels) at `borderScale` pixels per texture pixel and
/// stretches the middle; `Filled` shows a part of the picture growing with `amount` in
/// [0, 1] horizontally, vertically or as a radial sweep, clipped without stretching. Text
/// comes laid out by the UI toolkit and is drawn from the glyph atlas.
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/math/math.h"
#include "platform/render/render_backend.h"
#include "platform/ui/ui_rect.h"

namespace crease {

class Font;
class GlyphAtlas;
struct TextLayout;

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct FillSettings {
  FillMethod method = FillMethod::Radial360;
  /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  /// Radial90: the corner 0 bottom left, 1 top left, 2 top right, 3 bottom right.
  /// Radial180: the edge 0 bottom, 1 left, 2 top, 3 right. Radial360: 0 bottom, 1 right,
  /// 2 top, 3 left.
  int origin = 0;
  float amount = 1;  ///< 0..1
  bool clockwise = true;
};

class UiPainter {
 public:
  explicit UiPainter(DrawList& out);

  /// Local space to pixels. Identity by default.
  void SetTransform(const Mat4& localToPixels) { _transform = localToPixels; }
  const Mat4& Transform() const { return _transform; }
  /// Clips what follows to a pixel rectangle (x, y, width, height), or nothing when null.
  void SetClip(const Vec4* pixelRect);

  /// A quad over `rect` with texture coordinates `uv` (min, max).
  void Quad(const UiRect& rect, const std::shared_ptr<const Texture>& texture, Color color,
            UiRect uv = {{0, 0}, {1, 1}});
  /// Four arbitrary corners (bottom left, bottom right, top right, top left).
  void QuadCorners(const Vec2 corners[4], const Vec2 uvs[4], const std::shared_ptr<const Texture>& texture,
                   Color color);
  /// The picture scaled to fit inside the rectangle without distortion, centred.
  static UiRect FitAspect(const UiRect& rect, float aspect);

  void Sliced(const UiRect& rect, const std::shared_ptr<const Texture>& texture, Color color, float borderScale = 1,
              bool fillCenter = true);
  void Filled(const UiRect& rect, const std::shared_ptr<const Texture>& texture, Color color,
              const FillSettings& fill);

  /// Draws laid-out text (`Text::Layout()`, local units, `fontSize` local units per em).
  /// `pixelsPerUnit` is how many framebuffer pixels one local unit covers: glyphs are
  /// rasterised at that size so text stays sharp at any canvas scale.
  void Glyphs(const TextLayout& layout, const std::shared_ptr<const Font>& font, float fontSize, float pixelsPerUnit,
              Color color, GlyphAtlas& atlas);

  DrawList& Out() { return _out; }

 private:
  int TextureIndex(const std::shared_ptr<const Texture>& texture);
  void Triangles(const Vec2* pos, const Vec2* uv, int count, const uint32_t* tri, int triCount, int texture,
                 Color color);
  DrawList& _out;
  Mat4 _transform{1};
  Vec4 _clip{0, 0, -1, -1};
  std::unordered_map<const Texture*, int> _textureIndex;
};

}  // namespace crease
