#pragma once
/// Fonts: TrueType files read from the content folder ("Fonts/DejaVuSans-Bold" is
/// content/Fonts/DejaVuSans-Bold.ttf), measured for layout and rasterised for the renderer.
///
/// Font files are trusted build content (the parser is not hardened against hostile files);
/// a file that is not a font fails to load with one error line.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text_layout.h"

namespace crease {

class World;

class Font final : public FontMetrics {
 public:
  ~Font() override;
  /// A font from the bytes of a .ttf/.otf file; null with `error` set when they are not one.
  static std::shared_ptr<Font> FromBytes(std::string bytes, std::string name, std::string* error = nullptr);
  /// Reads a font file from disk (tests, tools).
  static std::shared_ptr<Font> FromFile(const std::string& filePath, std::string* error = nullptr);

  const std::string& Name() const { return _name; }

  float Ascent() const override { return _ascent; }
  float Descent() const override { return _descent; }
  float LineGap() const override { return _lineGap; }
  int GlyphIndex(uint32_t codepoint) const override;
  float Advance(int glyph) const override;
  float Kerning(int leftGlyph, int rightGlyph) const override;
  UiRect GlyphBox(int glyph) const override;

  /// An 8-bit coverage bitmap of a glyph at `pixelSize` pixels per em. Rows top first;
  /// (left, top) is the bitmap's top-left corner relative to the pen, y down.
  struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
  };
  GlyphBitmap Rasterize(int glyph, float pixelSize) const;

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> _impl;
  std::string _name;
  float _ascent = 0, _descent = 0, _lineGap = 0;
};

/// The fonts of a world, loaded on first use through the world's `Resources` service and
/// kept for the world's life. A font that cannot be loaded is reported once per path and
/// answers null.
class FontLibrary {
 public:
  explicit FontLibrary(World& world) : _world(world) {}
  static FontLibrary& Of(World& world);

  std::shared_ptr<const Font> Get(std::string_view resourcePath);
  /// Registers a font under a path (tests and tools that build fonts themselves).
  void Add(std::string resourcePath, std::shared_ptr<const Font> font);

 private:
  World& _world;
  std::map<std::string, std::shared_ptr<const Font>, std::less<>> _fonts;
  std::set<std::string, std::less<>> _reported;
};

}  // namespace crease
