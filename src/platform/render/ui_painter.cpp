/*
 * Turns quads, meshes and laid-out text into the vertices, indices and batches of a draw list.
 * Each shape ends up in Triangles, which applies the current transform and either extends the last
 * batch or opens a new one. Transform and clip are state that affects only what is painted after
 * they are set. Textures travel as indices into the draw list's own table, which also keeps them
 * alive.
 */
#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/glyph_atlas.h"
#include "platform/ui/text_layout.h"

namespace crease {

UiPainter::UiPainter(DrawList& out) : _out(out) {}

// No clip is stored as width and height -1, so a plain comparison in Triangles tells clipped from
// unclipped batches.
void UiPainter::SetClip(const Vec4* pixelRect) { _clip = pixelRect ? *pixelRect : Vec4(0, 0, -1, -1); }

// Gives -1 for no texture. The remembered index is valid only while the draw list keeps its
// texture table, so the table must not be cleared under a live painter.
int UiPainter::TextureIndex(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return -1;
  if (texture.get() == _lastTexture) return _lastIndex;
  int index = -1;
  for (size_t i = 0; i < _out.textures.size() && index < 0; ++i)
    if (_out.textures[i].get() == texture.get()) index = static_cast<int>(i);
  if (index < 0) {
    index = static_cast<int>(_out.textures.size());
    _out.textures.push_back(texture);
  }
  _lastTexture = texture.get();
  _lastIndex = index;
  return index;
}

void UiPainter::Triangles(const Vec2* pos, const Vec2* uv, int count, const uint32_t* tri, int triCount, int texture,
                          Color color) {
  // Returning here leaves a pending Break in force for the next shape that is really drawn.
  if (color.a <= 0 || triCount <= 0) return;
  if (_breakBatch || _out.uiBatches.empty() || _out.uiBatches.back().texture != texture ||
      _out.uiBatches.back().clip != _clip) {
    _breakBatch = false;
    UiBatch b;
    b.firstIndex = static_cast<uint32_t>(_out.uiIndices.size());
    b.texture = texture;
    b.clip = _clip;
    _out.uiBatches.push_back(b);
  }
  // Indices count from the start of the whole vertex list: with 8 vertices present, a quad's
  // 0,1,2,0,2,3 becomes 8,9,10,8,10,11.
  uint32_t base = static_cast<uint32_t>(_out.uiVertices.size());
  Vec4 c = color.ToVec4();
  for (int i = 0; i < count; ++i) {
    Vec4 p = _transform * Vec4(pos[i], 0, 1);
    _out.uiVertices.push_back({Vec2(p), uv[i], c});
  }
  for (int i = 0; i < triCount * 3; ++i) _out.uiIndices.push_back(base + (tri ? tri[i] : static_cast<uint32_t>(i)));
  _out.uiBatches.back().indexCount += static_cast<uint32_t>(triCount * 3);
}

void UiPainter::QuadCorners(const Vec2 corners[4], const Vec2 uvs[4], const std::shared_ptr<const Texture>& texture,
                            Color color) {
  static const uint32_t kTri[6] = {0, 1, 2, 0, 2, 3};
  Triangles(corners, uvs, 4, kTri, 2, TextureIndex(texture), color);
}

void UiPainter::Quad(const UiRect& r, const std::shared_ptr<const Texture>& texture, Color color, UiRect uv) {
  if (r.max.x <= r.min.x || r.max.y <= r.min.y) return;
  Vec2 p[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  Vec2 t[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
  QuadCorners(p, t, texture, color);
}

void UiPainter::Mesh(const Vec2* positions, const Vec2* uvs, size_t vertexCount,
                     const std::shared_ptr<const Texture>& texture, Color color) {
  // Leftover vertices that make no full triangle are dropped: 8 vertices give n = 6, two
  // triangles.
  size_t n = vertexCount / 3 * 3;
  if (n == 0) return;
  Triangles(positions, uvs, static_cast<int>(n), nullptr, static_cast<int>(n / 3), TextureIndex(texture), color);
}

// --- text -----------------------------------------------------------------------------------

void UiPainter::Glyphs(const TextLayout& layout, const std::shared_ptr<const Font>& font, float fontSize,
                       float pixelsPerUnit, Color color, GlyphAtlas& atlas) {
  // The negated comparisons also turn away NaN sizes.
  if (!font || layout.glyphs.empty() || !(fontSize > 0) || !(pixelsPerUnit > 0)) return;
  float pixelSize = fontSize * pixelsPerUnit;
  // Atlas measures are in pixels: at 2 pixels per unit, size 20 text is rasterised at 40, and a
  // glyph 30 pixels wide covers 15 units.
  float toLocal = 1.0f / pixelsPerUnit;
  std::shared_ptr<const Texture> tex = atlas.AtlasTexture();
  for (const LaidGlyph& g : layout.glyphs) {
    GlyphAtlas::Glyph a = atlas.Get(font, g.glyph, pixelSize);
    if (a.size.x <= 0) continue;
    Vec2 p0 = g.origin + a.offset * toLocal;
    Quad({p0, p0 + a.size * toLocal}, tex, color, {a.uvMin, a.uvMax});
  }
}

}  // namespace crease
