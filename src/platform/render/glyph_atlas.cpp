#include "platform/render/glyph_atlas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font.h"

namespace crease {

namespace {
constexpr int kPadding = 1;  // empty pixels around each glyph so bilinear filtering never bleeds
}

GlyphAtlas::GlyphAtlas() {
  _texture = std::make_shared<crease::Texture>();
  _texture->path = "font-atlas:glyphs";
  _texture->width = kSize;
  _texture->height = kSize;
  // White everywhere: glyphs write coverage into alpha only, so the atlas multiplies a vertex
  // colour like any other picture.
  _texture->rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 255);
  for (size_t i = 3; i < _texture->rgba.size(); i += 4) _texture->rgba[i] = 0;
  _texture->gpuDirty = true;
}

int GlyphAtlas::RasterSize(float pixelSize) {
  // Few distinct rasters keep the atlas small; above the cap glyphs are scaled up, which
  // bilinear filtering keeps smooth enough for titles.
  int s = static_cast<int>(std::ceil(pixelSize - 0.01f));
  if (s <= 16) return std::max(s, 6);
  if (s <= 32) return (s + 1) / 2 * 2;
  if (s <= 64) return (s + 3) / 4 * 4;
  return std::min((s + 7) / 8 * 8, 96);
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  if (w > kSize || h > kSize) return false;
  if (_shelfX + w > kSize) {
    _shelfY += _shelfH;
    _shelfX = 0;
    _shelfH = 0;
  }
  if (_shelfY + h > kSize) return false;
  x = _shelfX;
  y = _shelfY;
  _shelfX += w;
  _shelfH = std::max(_shelfH, h);
  return true;
}

void GlyphAtlas::Reset() {
  ++_resets;
  _fonts.clear();
  _shelfX = _shelfY = _shelfH = 0;
  for (size_t i = 3; i < _texture->rgba.size(); i += 4) _texture->rgba[i] = 0;
  _texture->gpuDirty = true;
}

GlyphAtlas::Glyph GlyphAtlas::Get(const std::shared_ptr<const Font>& font, int glyph, float pixelSize) {
  Glyph out;
  if (!font || !(pixelSize > 0)) return out;
  int raster = RasterSize(pixelSize);
  auto fit = _fonts.find(font.get());
  if (fit != _fonts.end() && fit->second.font.lock() != font) {
    _fonts.erase(fit);  // another font now lives at this address
    fit = _fonts.end();
  }
  if (fit == _fonts.end()) fit = _fonts.emplace(font.get(), FontEntry{font, {}}).first;
  uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(glyph)) << 8) | static_cast<uint64_t>(raster);
  auto sit = fit->second.slots.find(key);
  if (sit == fit->second.slots.end()) {
    Font::GlyphBitmap bm = font->Rasterize(glyph, static_cast<float>(raster));
    Slot slot;
    slot.left = bm.left;
    slot.top = bm.top;
    if (bm.width > 0 && bm.height > 0) {
      int px = 0, py = 0;
      if (!Place(bm.width + 2 * kPadding, bm.height + 2 * kPadding, px, py)) {
        Reset();
        fit = _fonts.emplace(font.get(), FontEntry{font, {}}).first;
        if (!Place(bm.width + 2 * kPadding, bm.height + 2 * kPadding, px, py)) return out;
      }
      // The atlas is stored bottom row first: the bitmap's top row goes highest.
      for (int row = 0; row < bm.height; ++row) {
        int ay = py + kPadding + (bm.height - 1 - row);
        uint8_t* dst = &_texture->rgba[(static_cast<size_t>(ay) * kSize + px + kPadding) * 4 + 3];
        const uint8_t* src = &bm.coverage[static_cast<size_t>(row) * bm.width];
        for (int col = 0; col < bm.width; ++col) dst[col * 4] = src[col];
      }
      _texture->gpuDirty = true;
      slot.x = px + kPadding;
      slot.y = py + kPadding;
      slot.w = bm.width;
      slot.h = bm.height;
    }
    sit = fit->second.slots.emplace(key, slot).first;
  }
  const Slot& s = sit->second;
  if (s.w <= 0) return out;
  float k = pixelSize / static_cast<float>(raster);
  out.offset = Vec2(s.left, -(s.top + s.h)) * k;
  out.size = Vec2(s.w, s.h) * k;
  float inv = 1.0f / kSize;
  out.uvMin = Vec2(s.x, s.y) * inv;
  out.uvMax = Vec2(s.x + s.w, s.y + s.h) * inv;
  return out;
}

}  // namespace crease
