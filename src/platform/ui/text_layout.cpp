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
  static thread_local std::vector<std::pair<size_t, size_t>> spans;  // each line: [first, last) items
  items.clear();
  spans.clear();
  out.lines.clear();
  out.glyphs.clear();
  out.bounds = {};
  out.lineHeight = 0;
  const float size = p.fontSize;
  ForEachCodePoint(utf8, [&](CodePoint c) {
    if (c.value == '\r') return;
    int g = c.value == '\n' ? 0 : font.GlyphIndex(c.value);
    items.push_back({c.value, c.offset, g, c.value == '\n' ? 0 : font.Advance(g)});
  });
  const float maxWidth = p.rect.Width();
  const bool wrap = p.wrap && maxWidth > 0;

  size_t start = 0;
  const size_t n = items.size();
  while (true) {
    float x = 0;
    size_t lastSpace = SIZE_MAX;
    size_t j = start;
    size_t lineEnd = n, next = n;
    bool done = true;
    for (; j < n; ++j) {
      const Item& it = items[j];
      if (it.cp == '\n') {
        lineEnd = j;
        next = j + 1;
        done = false;
        break;
      }
      float adv = (it.advance + (j > start ? font.Kerning(items[j - 1].glyph, it.glyph) : 0)) * size;
      if (wrap && it.cp != ' ' && j > start && x + adv > maxWidth + 1e-4f) {
        if (lastSpace != SIZE_MAX) {
          lineEnd = lastSpace;
          while (lineEnd > start && items[lineEnd - 1].cp == ' ') --lineEnd;
          next = lastSpace + 1;
          while (next < n && items[next].cp == ' ') ++next;
        } else {
          lineEnd = j;
          next = j;
        }
        done = false;
        break;
      }
      if (it.cp == ' ') lastSpace = j;
      x += adv;
    }
    spans.emplace_back(start, lineEnd);
    if (done) break;
    start = next;
    if (start >= n && items.back().cp != '\n') break;
  }

  const float ascent = font.Ascent() * size;
  const float descent = font.Descent() * size;
  out.lineHeight = (font.Ascent() - font.Descent() + font.LineGap()) * size * p.lineSpacing;
  const size_t lineCount = spans.size();
  const float blockHeight = (ascent - descent) + out.lineHeight * static_cast<float>(lineCount - 1);

  int col = static_cast<int>(p.align) % 3;  // 0 left, 1 centre, 2 right
  int row = static_cast<int>(p.align) / 3;  // 0 top, 1 middle, 2 bottom
  float top = row == 0 ? p.rect.max.y : row == 1 ? p.rect.Center().y + blockHeight * 0.5f : p.rect.min.y + blockHeight;

  bool firstBounds = true;
  for (size_t li = 0; li < lineCount; ++li) {
    auto [a, b] = spans[li];
    size_t trimmed = b;
    while (trimmed > a && items[trimmed - 1].cp == ' ') --trimmed;
    float width = 0;
    for (size_t k = a; k < trimmed; ++k)
      width += (items[k].advance + (k > a ? font.Kerning(items[k - 1].glyph, items[k].glyph) : 0)) * size;
    LaidLine line;
    line.begin = a < n ? items[a].offset : utf8.size();
    line.end = b < n ? items[b].offset : utf8.size();
    line.width = width;
    line.baseline = top - ascent - out.lineHeight * static_cast<float>(li);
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
        g.line = static_cast<int>(li);
        out.glyphs.push_back(g);
      }
      pen += items[k].advance * size;
    }
    UiRect lb{{line.x, line.baseline + descent}, {line.x + width, line.baseline + ascent}};
    if (firstBounds) out.bounds = lb;
    else {
      out.bounds.min = glm::min(out.bounds.min, lb.min);
      out.bounds.max = glm::max(out.bounds.max, lb.max);
    }
    firstBounds = false;
    out.lines.push_back(line);
  }
}

}  // namespace crease
