#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/glyph_atlas.h"
#include "platform/ui/text_layout.h"

namespace crease {

UiPainter::UiPainter(DrawList& out) : _out(out) {
  for (size_t i = 0; i < out.textures.size(); ++i) _textureIndex[out.textures[i].get()] = static_cast<int>(i);
}

void UiPainter::SetClip(const Vec4* pixelRect) { _clip = pixelRect ? *pixelRect : Vec4(0, 0, -1, -1); }

int UiPainter::TextureIndex(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return -1;
  auto it = _textureIndex.find(texture.get());
  if (it != _textureIndex.end()) return it->second;
  int index = static_cast<int>(_out.textures.size());
  _out.textures.push_back(texture);
  _textureIndex.emplace(texture.get(), index);
  return index;
}

void UiPainter::Triangles(const Vec2* pos, const Vec2* uv, int count, const uint32_t* tri, int triCount, int texture,
                          Color color) {
  if (color.a <= 0 || triCount <= 0) return;
  if (_out.uiBatches.empty() || _out.uiBatches.back().texture != texture || _out.uiBatches.back().clip != _clip) {
    UiBatch b;
    b.firstIndex = static_cast<uint32_t>(_out.uiIndices.size());
    b.texture = texture;
    b.clip = _clip;
    _out.uiBatches.push_back(b);
  }
  uint32_t base = static_cast<uint32_t>(_out.uiVertices.size());
  Vec4 c = color.ToVec4();
  for (int i = 0; i < count; ++i) {
    Vec4 p = _transform * Vec4(pos[i], 0, 1);
    _out.uiVertices.push_back({Vec2(p), uv[i], c});
  }
  for (int i = 0; i < triCount * 3; ++i) _out.uiIndices.push_back(base + tri[i]);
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

UiRect UiPainter::FitAspect(const UiRect& r, float aspect) {
  Vec2 size = r.Size();
  if (aspect <= 0 || size.x <= 0 || size.y <= 0) return r;
  Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
  Vec2 c = (r.min + r.max) * 0.5f;
  return {c - fit * 0.5f, c + fit * 0.5f};
}

void UiPainter::Sliced(const UiRect& r, const std::shared_ptr<const Texture>& texture, Color color, float borderScale,
                       bool fillCenter) {
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      (texture->border[0] | texture->border[1] | texture->border[2] | texture->border[3]) == 0) {
    Quad(r, texture, color);
    return;
  }
  float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
  // Borders in local units; when the rectangle is smaller than both borders together they
  // shrink in proportion instead of overlapping.
  float l = texture->border[0] * borderScale, b = texture->border[1] * borderScale;
  float rr = texture->border[2] * borderScale, t = texture->border[3] * borderScale;
  Vec2 size = r.Size();
  if (l + rr > size.x && l + rr > 0) {
    float k = size.x / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > size.y && b + t > 0) {
    float k = size.y / (b + t);
    b *= k;
    t *= k;
  }
  float xs[4] = {r.min.x, r.min.x + l, r.max.x - rr, r.max.x};
  float ys[4] = {r.min.y, r.min.y + b, r.max.y - t, r.max.y};
  float us[4] = {0, texture->border[0] / tw, 1 - texture->border[2] / tw, 1};
  float vs[4] = {0, texture->border[1] / th, 1 - texture->border[3] / th, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      Quad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, texture, color, {{us[i], vs[j]}, {us[i + 1], vs[j + 1]}});
    }
}

namespace {

float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Where a ray from `p` (inside or on the rectangle) leaves it.
Vec2 RayToBoundary(const UiRect& r, Vec2 p, Vec2 d) {
  float t = INFINITY;
  if (d.x > 1e-9f) t = std::min(t, (r.max.x - p.x) / d.x);
  if (d.x < -1e-9f) t = std::min(t, (r.min.x - p.x) / d.x);
  if (d.y > 1e-9f) t = std::min(t, (r.max.y - p.y) / d.y);
  if (d.y < -1e-9f) t = std::min(t, (r.min.y - p.y) / d.y);
  if (!std::isfinite(t)) t = 0;
  return p + d * std::max(t, 0.0f);
}

}  // namespace

void UiPainter::Filled(const UiRect& r, const std::shared_ptr<const Texture>& texture, Color color,
                       const FillSettings& fill) {
  float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0) return;
  Vec2 size = r.Size();
  if (size.x <= 0 || size.y <= 0) return;
  auto uvAt = [&](Vec2 p) { return (p - r.min) / size; };

  if (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) {
    int axis = fill.method == FillMethod::Horizontal ? 0 : 1;
    UiRect part = r;
    if (fill.origin == 0)
      part.max[axis] = r.min[axis] + size[axis] * amount;
    else
      part.min[axis] = r.max[axis] - size[axis] * amount;
    Quad(part, texture, color, {uvAt(part.min), uvAt(part.max)});
    return;
  }

  // Radial fills: a pivot, a start angle and a signed sweep (degrees, counter-clockwise
  // positive on a y-up screen); clockwise fills sweep the other way.
  Vec2 pivot;
  float base = 0, range = 360;
  int o = ((fill.origin % 4) + 4) % 4;
  if (fill.method == FillMethod::Radial90) {
    static const float kBase[4] = {0, -90, 180, 90};
    const Vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    pivot = corners[o];
    base = kBase[o];
    range = 90;
  } else if (fill.method == FillMethod::Radial180) {
    static const float kBase[4] = {0, -90, 180, 90};
    Vec2 c = (r.min + r.max) * 0.5f;
    const Vec2 edges[4] = {{c.x, r.min.y}, {r.min.x, c.y}, {c.x, r.max.y}, {r.max.x, c.y}};
    pivot = edges[o];
    base = kBase[o];
    range = 180;
  } else {
    static const float kStart[4] = {-90, 0, 90, 180};
    pivot = (r.min + r.max) * 0.5f;
    base = kStart[o];
    range = 360;
  }
  float start, sweep;
  if (fill.method == FillMethod::Radial360) {
    start = base;
    sweep = (fill.clockwise ? -range : range) * amount;
  } else if (fill.clockwise) {
    start = base + range;
    sweep = -range * amount;
  } else {
    start = base;
    sweep = range * amount;
  }

  // Cut the sweep at every rectangle corner it passes so the fan follows the edges exactly.
  std::vector<float> cuts{0.0f};
  const Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  for (Vec2 c : corners) {
    Vec2 d = c - pivot;
    if (glm::length(d) < 1e-6f) continue;
    float a = glm::degrees(std::atan2(d.y, d.x));
    // Offset of the corner from the start, measured in the sweep's direction, in [0, 360).
    float rel = sweep >= 0 ? a - start : start - a;
    rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
    if (rel > 1e-4f && rel < std::abs(sweep) - 1e-4f) cuts.push_back(rel);
  }
  cuts.push_back(std::abs(sweep));
  std::sort(cuts.begin(), cuts.end());

  std::vector<Vec2> pos{pivot};
  for (float rel : cuts) {
    float a = glm::radians(start + (sweep >= 0 ? rel : -rel));
    pos.push_back(RayToBoundary(r, pivot, Vec2(std::cos(a), std::sin(a))));
  }
  std::vector<Vec2> uv;
  for (Vec2 p : pos) uv.push_back(uvAt(p));
  std::vector<uint32_t> tri;
  for (uint32_t i = 1; i + 1 < pos.size(); ++i) {
    if (std::abs(Cross2(pos[i] - pivot, pos[i + 1] - pivot)) < 1e-9f) continue;
    tri.insert(tri.end(), {0u, i, i + 1});
  }
  Triangles(pos.data(), uv.data(), static_cast<int>(pos.size()), tri.data(), static_cast<int>(tri.size() / 3),
            TextureIndex(texture), color);
}

// --- text -----------------------------------------------------------------------------------

void UiPainter::Glyphs(const TextLayout& layout, const std::shared_ptr<const Font>& font, float fontSize,
                       float pixelsPerUnit, Color color, GlyphAtlas& atlas) {
  if (!font || layout.glyphs.empty() || !(fontSize > 0) || !(pixelsPerUnit > 0)) return;
  float pixelSize = fontSize * pixelsPerUnit;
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
