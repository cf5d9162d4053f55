#pragma once
/// Text layout: line breaking and glyph placement, shared by the Text component (measuring)
/// and the renderer (drawing).
///
/// Metrics are per unit font size (an em of 1); a layout multiplies them by the font size,
/// in canvas units. Lines break at explicit '\n', and with wrapping at the last space that
/// keeps the line inside the rectangle's width; a word longer than the whole width breaks
/// between characters. Spaces at a break are dropped and trailing spaces do not count
/// towards a line's width. Text that does not fit vertically overflows (no shrinking, no
/// truncation).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/ui/ui_rect.h"

namespace crease {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// What layout needs from a font; `Font` implements it over a TrueType file.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  /// Above the baseline (positive) for an em of 1.
  virtual float Ascent() const = 0;
  /// Below the baseline (negative).
  virtual float Descent() const = 0;
  virtual float LineGap() const = 0;
  /// Glyph index of a code point (0: the font's missing-glyph box).
  virtual int GlyphIndex(uint32_t codepoint) const = 0;
  virtual float Advance(int glyph) const = 0;
  virtual float Kerning(int leftGlyph, int rightGlyph) const = 0;
  /// Outline bounds relative to the pen on the baseline, y up; empty for blanks.
  virtual UiRect GlyphBox(int glyph) const = 0;
};

struct TextLayoutParams {
  float fontSize = 32;
  /// The rectangle to lay out in (any local units, y up).
  UiRect rect{{0, 0}, {0, 0}};
  TextAlign align = TextAlign::Center;
  /// Break lines to the rectangle's width (a width of 0 or less never wraps).
  bool wrap = true;
  /// Multiplies the font's line height.
  float lineSpacing = 1;
};

/// One drawn glyph: where its pen sits on the baseline and the quad its outline covers,
/// both in the rectangle's units. Blanks (spaces) have no entry.
struct LaidGlyph {
  uint32_t codepoint = 0;
  int glyph = 0;
  Vec2 origin{0};
  UiRect quad;
  int line = 0;
};

struct LaidLine {
  size_t begin = 0;  ///< byte offsets into the text: [begin, end), without the break
  size_t end = 0;
  float x = 0;       ///< left edge of the line after alignment
  float width = 0;   ///< without trailing spaces
  float baseline = 0;
};

struct TextLayout {
  std::vector<LaidLine> lines;
  std::vector<LaidGlyph> glyphs;
  /// Extents of all lines (ascent to descent, left to right edge).
  UiRect bounds;
  float lineHeight = 0;
};

TextLayout LayoutText(const FontMetrics& font, std::string_view utf8, const TextLayoutParams& params);
/// The same into `out`, reusing its buffers (a label laid out again allocates nothing once
/// they are big enough).
void LayoutText(const FontMetrics& font, std::string_view utf8, const TextLayoutParams& params, TextLayout& out);

/// Code points of UTF-8 text with the byte offset of each; invalid bytes read as U+FFFD.
struct CodePoint {
  uint32_t value;
  size_t offset;
};
std::vector<CodePoint> DecodeUtf8(std::string_view utf8);

}  // namespace crease
