#include "platform/ui/text_layout.h"

#include <algorithm>

namespace crease {

namespace {
// Calls `f(CodePoint)` for each code point of the text; a malformed sequence reads as one
// U+FFFD per byte.
template <class F>
void ForEachCodePoint(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    uint32_t cp = 0xFFFD;
    if (len > 0 && i + len <= s.size()) {
      uint32_t v = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
      bool ok = true;
      for (int k = 1; k < len && ok; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        ok = (c >> 6) == 0x2;
        v = (v << 6) | (c & 0x3F);
      }
      if (ok) cp = v;
      else len = 1;
    } else {
      len = 1;
    }
    f(CodePoint{cp, i});
    i += len;
  }
}
}  // namespace

std::vector<CodePoint> DecodeUtf8(std::string_view s) {
  std::vector<CodePoint> out;
  ForEachCodePoint(s, [&out](CodePoint c) { out.push_back(c); });
  return out;
}

namespace {
struct Item {
  uint32_t cp;
  size_t offset;
  int glyph;
  float advance;  // unit font size
};
using Span = std::pair<size_t, size_t>;  // one line: [first, last) items

// The text's code points with their glyphs and advances; carriage returns are dropped.
void ReadItems(const FontMetrics& font, std::string_view utf8, std::vector<Item>& items) {
  ForEachCodePoint(utf8, [&](CodePoint c) {
    if (c.value == '\r') return;
    int g = c.value == '\n' ? 0 : font.GlyphIndex(c.value);
    items.push_back({c.value, c.offset, g, c.value == '\n' ? 0 : font.Advance(g)});
  });
}

// Item j's advance in a line that starts at `start`: kerned against the item before it,
// except at the start of the line.
float LineAdvance(const FontMetrics& font, const std::vector<Item>& items, size_t start, size_t j, float size) {
  return (items[j].advance + (j > start ? font.Kerning(items[j - 1].glyph, items[j].glyph) : 0)) * size;
}

struct LineBreak {
  size_t end;   // the line's items end here
  size_t next;  // the next line starts here
  bool more;    // false: this was the text's last line
};

// Where the line that starts at `start` ends: at a '\n'; with wrapping, at the last space
// before the item that would cross `maxWidth` (the spaces around the break dropped), or
// between characters for a word wider than the whole width.
LineBreak FindLineBreak(const FontMetrics& font, const std::vector<Item>& items, size_t start, float size,
                        float maxWidth, bool wrap) {
  const size_t n = items.size();
  float x = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t j = start; j < n; ++j) {
    const Item& it = items[j];
    if (it.cp == '\n') return {j, j + 1, true};
    float adv = LineAdvance(font, items, start, j, size);
    if (wrap && it.cp != ' ' && j > start && x + adv > maxWidth + 1e-4f) {
      if (lastSpace == SIZE_MAX) return {j, j, true};
      size_t end = lastSpace;
      while (end > start && items[end - 1].cp == ' ') --end;
      size_t next = lastSpace + 1;
      while (next < n && items[next].cp == ' ') ++next;
      return {end, next, true};
    }
    if (it.cp == ' ') lastSpace = j;
    x += adv;
  }
  return {n, n, false};
}

// Every line of the text, in order; text ending in '\n' has an empty last line.
void BreakLines(const FontMetrics& font, const std::vector<Item>& items, float size, float maxWidth, bool wrap,
                std::vector<Span>& spans) {
  size_t start = 0;
  while (true) {
    const LineBreak br = FindLineBreak(font, items, start, size, maxWidth, wrap);
    spans.emplace_back(start, br.end);
    if (!br.more) break;
    start = br.next;
    if (start >= items.size() && items.back().cp != '\n') break;
  }
}

// The top of the block of lines, from the vertical part of the alignment.
float BlockTop(const TextLayoutParams& p, float blockHeight) {
  const int row = static_cast<int>(p.align) / 3;  // 0 top, 1 middle, 2 bottom
  return row == 0 ? p.rect.max.y : row == 1 ? p.rect.Center().y + blockHeight * 0.5f : p.rect.min.y + blockHeight;
}

// One line on its baseline: its width without trailing spaces, its left edge from the
// horizontal part of the alignment, and a glyph for each item with an outline.
LaidLine PlaceLine(const FontMetrics& font, const std::vector<Item>& items, Span span, std::string_view utf8,
                   const TextLayoutParams& p, float baseline, int lineIndex, std::vector<LaidGlyph>& glyphs) {
  const auto [a, b] = span;
  const size_t n = items.size();
  const float size = p.fontSize;
  size_t trimmed = b;
  while (trimmed > a && items[trimmed - 1].cp == ' ') --trimmed;
  float width = 0;
  for (size_t k = a; k < trimmed; ++k) width += LineAdvance(font, items, a, k, size);
  LaidLine line;
  line.begin = a < n ? items[a].offset : utf8.size();
  line.end = b < n ? items[b].offset : utf8.size();
  line.width = width;
  line.baseline = baseline;
  const int col = static_cast<int>(p.align) % 3;  // 0 left, 1 centre, 2 right
  line.x = col == 0 ? p.rect.min.x : col == 1 ? p.rect.Center().x - width * 0.5f : p.rect.max.x - width;
  float pen = line.x;
  for (size_t k = a; k < b; ++k) {
    if (k > a) pen += font.Kerning(items[k - 1].glyph, items[k].glyph) * size;
    UiRect box = font.GlyphBox(items[k].glyph);
    if (box.Width() > 0 && box.Height() > 0 && items[k].cp != ' ') {
      LaidGlyph g;
      g.codepoint = items[k].cp;
      g.glyph = items[k].glyph;
      g.origin = {pen, line.baseline};
      g.quad = {g.origin + box.min * size, g.origin + box.max * size};
      g.line = lineIndex;
      glyphs.push_back(g);
    }
    pen += items[k].advance * size;
  }
  return line;
}
}  // namespace

TextLayout LayoutText(const FontMetrics& font, std::string_view utf8, const TextLayoutParams& p) {
  TextLayout out;
  LayoutText(font, utf8, p, out);
  return out;
}

void LayoutText(const FontMetrics& font, std::string_view utf8, const TextLayoutParams& p, TextLayout& out) {
  // A label laid out again (a counter counting) reuses the buffers of its last layout and the
  // working lists of the last call: nothing to allocate once they are big enough.
  static thread_local std::vector<Item> items;
  static thread_local std::vector<Span> spans;
  items.clear();
  spans.clear();
  out.lines.clear();
  out.glyphs.clear();
  out.bounds = {};
  out.lineHeight = 0;
  const float size = p.fontSize;
  ReadItems(font, utf8, items);
  const float maxWidth = p.rect.Width();
  BreakLines(font, items, size, maxWidth, p.wrap && maxWidth > 0, spans);

  const float ascent = font.Ascent() * size;
  const float descent = font.Descent() * size;
  out.lineHeight = (font.Ascent() - font.Descent() + font.LineGap()) * size * p.lineSpacing;
  const size_t lineCount = spans.size();
  const float blockHeight = (ascent - descent) + out.lineHeight * static_cast<float>(lineCount - 1);
  const float top = BlockTop(p, blockHeight);

  for (size_t li = 0; li < lineCount; ++li) {
    const float baseline = top - ascent - out.lineHeight * static_cast<float>(li);
    const LaidLine line = PlaceLine(font, items, spans[li], utf8, p, baseline, static_cast<int>(li), out.glyphs);
    const UiRect lb{{line.x, line.baseline + descent}, {line.x + line.width, line.baseline + ascent}};
    if (li == 0) {
      out.bounds = lb;
    } else {
      out.bounds.min = glm::min(out.bounds.min, lb.min);
      out.bounds.max = glm::max(out.bounds.max, lb.max);
    }
    out.lines.push_back(line);
  }
}

}  // namespace crease
