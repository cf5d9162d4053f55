/*
 * Turns TrueType data into fonts measured in units of one em, and keeps them per world. A request
 * enters through FontLibrary::Get, which tries its map, then has Resources find a file, which
 * Font::FromFile reads and FromBytes parses. The glyph methods share the parser state that
 * FromBytes sets up, so they depend on it having succeeded. Rasterize works in pixels and computes
 * its own scale.
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <fstream>
#include <sstream>

// The one definition of the TrueType reader in the program; the renderer uses this header's
// Font instead of including the reader again.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/world.h"

namespace crease {

struct Font::Impl {
  // The parser's info keeps a raw pointer into these bytes, so they must not move or change while
  // the font lives.
  std::string bytes;
  stbtt_fontinfo info{};
  float unitScale = 1;  // font units -> em of 1
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::string bytes, std::string name, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
    if (error) *error = name + ": " + why;
    return nullptr;
  };
  if (bytes.size() < 12) return fail("not a font file (too short)");
  std::shared_ptr<Font> f(new Font());
  f->_name = std::move(name);
  f->_impl->bytes = std::move(bytes);
  // The pointer is taken only after the bytes reach their final place, because info holds on to
  // it.
  auto* data = reinterpret_cast<const unsigned char*>(f->_impl->bytes.data());
  // A font collection yields its first font; data without a known font signature gives a negative
  // offset.
  int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || static_cast<size_t>(offset) >= f->_impl->bytes.size() || !stbtt_InitFont(&f->_impl->info, data, offset))
    return fail("not a font file");
  // With 2048 font units to the em the scale is 1/2048, so an advance of 1024 units is reported as
  // 0.5.
  f->_impl->unitScale = stbtt_ScaleForMappingEmToPixels(&f->_impl->info, 1.0f);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->_impl->info, &asc, &desc, &gap);
  f->_ascent = asc * f->_impl->unitScale;
  f->_descent = desc * f->_impl->unitScale;
  f->_lineGap = gap * f->_impl->unitScale;
  return f;
}

std::shared_ptr<Font> Font::FromFile(const std::string& filePath, std::string* error) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) {
    if (error) *error = filePath + ": cannot be read";
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return FromBytes(ss.str(), filePath, error);
}

int Font::GlyphIndex(uint32_t codepoint) const {
  // A character the font lacks gives 0, the index of the missing-glyph shape.
  return stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(codepoint));
}

float Font::Advance(int glyph) const {
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&_impl->info, glyph, &adv, &lsb);
  return adv * _impl->unitScale;
}

float Font::Kerning(int leftGlyph, int rightGlyph) const {
  return stbtt_GetGlyphKernAdvance(&_impl->info, leftGlyph, rightGlyph) * _impl->unitScale;
}

UiRect Font::GlyphBox(int glyph) const {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A glyph without an outline, such as a space, gives an empty rectangle.
  if (!stbtt_GetGlyphBox(&_impl->info, glyph, &x0, &y0, &x1, &y1)) return {};
  float s = _impl->unitScale;
  return {{x0 * s, y0 * s}, {x1 * s, y1 * s}};
}

Font::GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const {
  GlyphBitmap out;
  // Written as a negation so that NaN is turned away along with zero and negative sizes.
  if (!(pixelSize > 0)) return out;
  float s = stbtt_ScaleForMappingEmToPixels(&_impl->info, pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&_impl->info, glyph, s, s, &x0, &y0, &x1, &y1);
  out.width = std::max(0, x1 - x0);
  out.height = std::max(0, y1 - y0);
  out.left = x0;
  out.top = y0;
  // Rows are packed without padding, which is why the width is also passed as the stride below.
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
  if (out.width > 0 && out.height > 0)
    stbtt_MakeGlyphBitmap(&_impl->info, out.coverage.data(), out.width, out.height, out.width, s, s, glyph);
  return out;
}

FontLibrary& FontLibrary::Of(World& world) {
  if (auto* f = world.GetService<FontLibrary>()) return *f;
  auto owned = std::make_shared<FontLibrary>(world);
  world.SetService<FontLibrary>(owned);
  return *owned;
}

void FontLibrary::Add(std::string resourcePath, std::shared_ptr<const Font> font) {
  // Replaces a font already held under the path. Get looks here before its list of failures, so a
  // font added after a failed load is found.
  _fonts[std::move(resourcePath)] = std::move(font);
}

std::shared_ptr<const Font> FontLibrary::Get(std::string_view path) {
  if (auto it = _fonts.find(path); it != _fonts.end()) return it->second;
  // A path that failed once is not searched for again, even if its file appears later.
  if (_reported.count(path)) return nullptr;
  std::string error;
  std::shared_ptr<const Font> font;
  Resources* res = _world.GetService<Resources>();
  if (!res) {
    error = "font '" + std::string(path) + "': no resource loader";
  } else if (!Resources::IsValidPath(path)) {
    error = "font '" + std::string(path) + "': not a valid resource path";
  } else if (auto file = res->FindFile(path, {".ttf", ".otf"})) {
    font = Font::FromFile(*file, &error);
  } else {
    error = "font '" + std::string(path) + "' not found";
  }
  if (!font) {
    _reported.emplace(path);
    Log::Error(error);
    return nullptr;
  }
  _fonts.emplace(std::string(path), font);
  return font;
}

}  // namespace crease
