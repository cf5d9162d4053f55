#pragma once
/// The glyph atlas: rasterised glyphs of every font in one RGBA texture (white, coverage in
/// alpha), so text batches with nothing but itself and costs one draw call per run.
///
/// Glyphs are rasterised on first use at a pixel size rounded to a few steps (every pixel up
/// to 16, then coarser, at most 96) and drawn scaled to the size asked for, so any number of
/// sizes share a bounded atlas of 1024 pixels square. When the atlas is full it is cleared
/// and refilled with what is drawn next (glyphs placed earlier in that frame may show wrong
/// for that one frame).
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/math/math.h"
#include "platform/resources/texture.h"

namespace crease {

class Font;

class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;
  GlyphAtlas();

  /// A glyph's picture: its quad relative to the pen on the baseline (y up) in units of
  /// `pixelSize` pixels per em, and where it lies in the atlas. Blank glyphs have a zero size.
  struct Glyph {
    Vec2 offset{0};
    Vec2 size{0};
    Vec2 uvMin{0}, uvMax{0};
  };
  Glyph Get(const std::shared_ptr<const Font>& font, int glyph, float pixelSize);

  std::shared_ptr<const crease::Texture> AtlasTexture() const { return _texture; }
  /// How often the atlas was cleared because it was full.
  int Resets() const { return _resets; }
  /// The raster size used for a requested pixel size.
  static int RasterSize(float pixelSize);

 private:
  struct Slot {
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0;  // bitmap corner from the pen at the raster size, y down
  };
  struct FontEntry {
    std::weak_ptr<const Font> font;
    std::unordered_map<uint64_t, Slot> slots;
  };
  bool Place(int w, int h, int& x, int& y);
  void Reset();

  std::shared_ptr<crease::Texture> _texture;
  std::unordered_map<const Font*, FontEntry> _fonts;
  int _shelfX = 0, _shelfY = 0, _shelfH = 0;
  int _resets = 0;
};

}  // namespace crease
