/*
 * Cuts a TrueType font down to the glyphs needed for a set of characters and returns the bytes of
 * a new font file. Read splits the input into tables and checks the glyph offsets, CharacterMap
 * turns characters into old glyph ids, and CutFont collects those glyphs with the parts they are
 * built from and numbers them afresh. That renumbering is then carried through outlines, metrics,
 * character map and kerning, which must agree with each other. The tables are finally joined
 * behind a new directory with fresh checksums. When Read rejects the input, the result is empty
 * and the error text says why.
 */
#include "font_cut.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace crease::assetgen {

namespace {

// Font data is big-endian. The bytes go through uint8_t because char may be signed, and a byte
// above 0x7F would otherwise smear its sign over the high half. The caller must know that both
// bytes exist.
uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}
uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<uint32_t>(U16(b, at)) << 16 | U16(b, at + 2);
}
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}
void Set16(std::string& b, std::size_t at, uint32_t v) {
  b[at] = static_cast<char>(v >> 8 & 0xFF);
  b[at + 1] = static_cast<char>(v & 0xFF);
}
void Set32(std::string& b, std::size_t at, uint32_t v) {
  Set16(b, at, v >> 16);
  Set16(b, at + 2, v & 0xFFFF);
}

// Sums big-endian 32-bit words with wraparound, treating missing bytes at the end as zero. The
// bytes 0 0 0 1 2 give 1 + 0x02000000 = 0x02000001. Because of this an unpadded table has the same
// sum as its padded copy in the file.
uint32_t Checksum(const std::string& table) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < table.size() ? static_cast<uint8_t>(table[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

// Composite glyph flags.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;
constexpr uint16_t kHaveInstructions = 0x0100;

struct Font {
  std::map<std::string, std::string> tables;
  uint16_t glyphs = 0;
  uint16_t metrics = 0;  // numberOfHMetrics
  // Byte offsets into glyf, one more than there are glyphs, so the end of the last glyph can be
  // read like that of any other.
  std::vector<uint32_t> loca;

  // Returns a view into the stored glyf table, valid only while the font is alive and that table
  // unchanged. Read must have succeeded, and id must be below glyphs. Equal neighbouring offsets
  // give an empty view, as for a space.
  std::string_view Glyph(uint16_t id) const {
    const std::string& glyf = tables.at("glyf");
    return std::string_view(glyf).substr(loca[id], loca[id + 1] - loca[id]);
  }
};

bool Read(const std::string& ttf, Font& font, std::string& error) {
  if (ttf.size() < 12 || U32(ttf, 0) != 0x00010000) {
    error = "not a TrueType font with outlines";
    return false;
  }
  const uint16_t count = U16(ttf, 4);
  if (ttf.size() < 12 + 16u * count) {
    error = "truncated table directory";
    return false;
  }
  for (uint16_t i = 0; i < count; ++i) {
    std::size_t rec = 12 + 16u * i;
    uint32_t offset = U32(ttf, rec + 8), length = U32(ttf, rec + 12);
    // Subtracting after the offset check avoids the 32-bit wrap that offset + length could have.
    if (offset > ttf.size() || length > ttf.size() - offset) {
      error = "a table lies outside the file";
      return false;
    }
    font.tables[ttf.substr(rec, 4)] = ttf.substr(offset, length);
  }
  for (const char* need : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap"})
    if (!font.tables.count(need)) {
      error = std::string("no '") + need + "' table";
      return false;
    }
  const std::string& head = font.tables["head"];
  const std::string& maxp = font.tables["maxp"];
  const std::string& hhea = font.tables["hhea"];
  // These sizes cover the fixed fields read below and patched later by CutFont: offset 50 in head,
  // 4 in maxp and 34 in hhea.
  if (head.size() < 54 || maxp.size() < 6 || hhea.size() < 36) {
    error = "short head, maxp or hhea table";
    return false;
  }
  font.glyphs = U16(maxp, 4);
  font.metrics = U16(hhea, 34);
  const bool longLoca = U16(head, 50) == 1;
  const std::string& loca = font.tables["loca"];
  // hmtx holds full 4-byte pairs for the first metrics glyphs and only a 2-byte bearing for the
  // rest: 10 glyphs with 8 metrics need 32 + 4 = 36 bytes. Zero metrics are refused because later
  // glyphs reuse the last advance.
  if (font.metrics == 0 || font.metrics > font.glyphs || loca.size() < (font.glyphs + 1u) * (longLoca ? 4u : 2u) ||
      font.tables["hmtx"].size() < 4u * font.metrics + 2u * (font.glyphs - font.metrics)) {
    error = "inconsistent glyph counts";
    return false;
  }
  // The short form stores half the offset, so a stored 300 means byte 600.
  for (uint32_t i = 0; i <= font.glyphs; ++i)
    font.loca.push_back(longLoca ? U32(loca, 4 * i) : 2u * U16(loca, 2 * i));
  // Ascending offsets within the table are what let Glyph subtract and slice without checks of its
  // own.
  for (uint32_t i = 0; i < font.glyphs; ++i)
    if (font.loca[i] > font.loca[i + 1] || font.loca[i + 1] > font.tables["glyf"].size()) {
      error = "glyph " + std::to_string(i) + " lies outside the glyph table";
      return false;
    }
  return true;
}

// The glyph a character maps to in the font's Unicode cmap (format 4 or 12), 0 when none.
class CharacterMap {
 public:
  // Keeps a reference to the table, so the string must outlive this object. If several Unicode
  // subtables share a format, the last one listed is used.
  explicit CharacterMap(const std::string& cmap) : _cmap(cmap) {
    if (cmap.size() < 4) return;
    uint16_t count = U16(cmap, 2);
    for (uint16_t i = 0; i < count && 4 + 8u * i + 8 <= cmap.size(); ++i) {
      uint16_t platform = U16(cmap, 4 + 8 * i), encoding = U16(cmap, 6 + 8 * i);
      uint32_t offset = U32(cmap, 8 + 8 * i);
      if (offset + 2 > cmap.size()) continue;
      uint16_t format = U16(cmap, offset);
      bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
      if (!unicode) continue;
      if (format == 12) _format12 = offset;
      if (format == 4) _format4 = offset;
    }
  }

  uint16_t Find(char32_t c) const {
    // A format 12 subtable is used alone when there is one; a miss in it does not fall back to
    // format 4.
    if (_format12) {
      uint32_t groups = U32(_cmap, _format12 + 12);
      for (uint32_t g = 0; g < groups; ++g) {
        std::size_t at = _format12 + 16 + 12u * g;
        if (at + 12 > _cmap.size()) break;
        uint32_t start = U32(_cmap, at), end = U32(_cmap, at + 4);
        // Glyphs run in step with characters inside a group: if 0x41 starts at glyph 36, then 0x43
        // gives 38.
        if (c >= start && c <= end) return static_cast<uint16_t>(U32(_cmap, at + 8) + (c - start));
      }
      return 0;
    }
    if (!_format4 || c > 0xFFFF) return 0;
    std::size_t t = _format4;
    uint16_t segX2 = U16(_cmap, t + 6);
    // Four parallel arrays follow the 14-byte header, with a 2-byte pad after the first. For three
    // segments segX2 is 6, and they start at 14, 22, 28 and 34 from the subtable.
    std::size_t ends = t + 14, starts = ends + segX2 + 2, deltas = starts + segX2, ranges = deltas + segX2;
    if (ranges + segX2 > _cmap.size()) return 0;
    for (uint16_t s = 0; s < segX2; s += 2) {
      // Segments are sorted by their end, so the first one ending at or after c is the only one
      // that can hold it.
      if (c > U16(_cmap, ends + s)) continue;
      uint16_t start = U16(_cmap, starts + s);
      if (c < start) return 0;
      uint16_t delta = U16(_cmap, deltas + s), range = U16(_cmap, ranges + s);
      // The sum wraps at 16 bits, which lets delta act as a negative number: 65 + 0xFFE3 gives 36.
      if (range == 0) return static_cast<uint16_t>(c + delta);
      // The range value counts bytes from its own position in the file, not from the start of the
      // subtable, so that position is part of the sum.
      std::size_t at = ranges + s + range + 2u * (c - start);
      if (at + 2 > _cmap.size()) return 0;
      uint16_t g = U16(_cmap, at);
      return g == 0 ? 0 : static_cast<uint16_t>(g + delta);
    }
    return 0;
  }

 private:
  const std::string& _cmap;
  std::size_t _format4 = 0, _format12 = 0;
};

// Calls `visit` with the offset of each component's glyph index in a composite glyph; the
// offset just past the last component is returned.
template <class Visit>
std::size_t ForEachComponent(std::string_view g, Visit visit) {
  // Components begin after the 10-byte glyph header.
  std::size_t at = 10;
  for (;;) {
    if (at + 4 > g.size()) return g.size();
    uint16_t flags = static_cast<uint16_t>(static_cast<uint8_t>(g[at]) << 8 | static_cast<uint8_t>(g[at + 1]));
    // The flags are read before the visit, so a visitor may rewrite them in place, as StripGlyph
    // does, without upsetting the step to the next component.
    visit(at, flags);
    at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kHaveScale) at += 2;
    else if (flags & kHaveXYScale) at += 4;
    else if (flags & kHaveTwoByTwo) at += 8;
    if (!(flags & kMoreComponents)) return at;
  }
}

// A glyph's outline without its hinting instructions, in the new numbering.
std::string StripGlyph(std::string_view g, const std::map<uint16_t, uint16_t>& renumber) {
  if (g.size() < 10) return {};
  std::string out(g);
  int16_t contours = static_cast<int16_t>(U16(out, 0));
  if (contours >= 0) {
    // The end point of each contour takes 2 bytes after the header, and the instruction length
    // follows: at byte 14 for two contours.
    std::size_t lengthAt = 10 + 2u * static_cast<std::size_t>(contours);
    if (lengthAt + 2 > out.size()) return out;
    uint16_t instructions = U16(out, lengthAt);
    out.erase(lengthAt + 2, std::min<std::size_t>(instructions, out.size() - lengthAt - 2));
    Set16(out, lengthAt, 0);
    return out;
  }
  std::size_t end = ForEachComponent(out, [&](std::size_t at, uint16_t flags) {
    auto it = renumber.find(U16(out, at + 2));
    // A component that was not kept points at glyph 0 rather than at an unrelated glyph under the
    // new numbering.
    Set16(out, at + 2, it == renumber.end() ? 0 : it->second);
    // The instructions are cut off below, so a flag left set would make a reader look for a length
    // that is gone.
    Set16(out, at, flags & ~kHaveInstructions);
  });
  // What follows the last component is its instructions.
  out.resize(std::min(end, out.size()));
  return out;
}

// A format 4 cmap subtable (Unicode BMP) for character -> new glyph, as runs of consecutive
// characters on consecutive glyphs.
std::string Format4(const std::map<char32_t, uint16_t>& map) {
  struct Segment {
    uint16_t start, end, delta;
  };
  std::vector<Segment> segments;
  for (auto [c, g] : map) {
    // 0xFFFF is reserved for the closing segment, and higher characters do not fit this format.
    if (c > 0xFFFE) continue;
    // An equal delta on the next character means its glyph is the next one too, so both fit one
    // segment. The difference wraps: character 65 on glyph 34 gives 0xFFE1.
    uint16_t delta = static_cast<uint16_t>(g - c);
    if (!segments.empty() && segments.back().end + 1u == c && segments.back().delta == delta)
      segments.back().end = static_cast<uint16_t>(c);
    else
      segments.push_back({static_cast<uint16_t>(c), static_cast<uint16_t>(c), delta});
  }
  // The format requires a last segment ending at 0xFFFF; its delta of 1 wraps to glyph 0.
  segments.push_back({0xFFFF, 0xFFFF, 1});
  const uint16_t segCount = static_cast<uint16_t>(segments.size());
  // Search hints for readers that halve the table: for 5 segments the selector is 2, the search
  // range 8 and the remainder 10 - 8 = 2.
  uint16_t entrySelector = 0;
  while ((2u << entrySelector) <= segCount) ++entrySelector;
  const uint16_t searchRange = static_cast<uint16_t>(2u << entrySelector);
  std::string t;
  Put16(t, 4);
  Put16(t, 16 + 8u * segCount);  // length
  Put16(t, 0);                    // language
  Put16(t, 2u * segCount);
  Put16(t, searchRange);
  Put16(t, entrySelector);
  Put16(t, 2u * segCount - searchRange);
  for (const Segment& s : segments) Put16(t, s.end);
  Put16(t, 0);  // reserved pad
  for (const Segment& s : segments) Put16(t, s.start);
  for (const Segment& s : segments) Put16(t, s.delta);
  for (std::size_t i = 0; i < segments.size(); ++i) Put16(t, 0);  // idRangeOffset
  return t;
}

}  // namespace

std::set<char32_t> ShippedCharacters() {
  std::set<char32_t> set;
  for (char32_t c = 0x20; c <= 0x7E; ++c) set.insert(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) set.insert(c);  // Latin-1: the accented letters of western Europe
  for (char32_t c = 0x2010; c <= 0x2027; ++c) set.insert(c);  // dashes, quotes, bullet, ellipsis
  for (char32_t c : {0x2030, 0x2032, 0x2033, 0x2039, 0x203A, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212,
                     0x2605, 0x2606, 0x2713, 0x2715, 0x2764, 0xFFFD})
    set.insert(c);
  return set;
}

std::string CutFont(const std::string& ttf, const std::set<char32_t>& keep, std::string& error) {
  Font font;
  if (!Read(ttf, font, error)) return {};
  CharacterMap cmap(font.tables["cmap"]);

  // The glyphs to keep: .notdef, those of the characters, and their components.
  std::map<char32_t, uint16_t> oldOfChar;
  // Characters the font does not have are left out without an error, and so show glyph 0.
  for (char32_t c : keep)
    if (uint16_t g = cmap.Find(c); g != 0 && g < font.glyphs) oldOfChar[c] = g;
  std::vector<uint16_t> order{0};  // new id -> old id, in character order
  std::set<uint16_t> seen{0};
  std::vector<uint16_t> pending;
  for (auto [c, g] : oldOfChar) pending.push_back(g);
  // Uses an index because pending grows during the loop: components are appended and may be
  // composites themselves. seen keeps a shared glyph from being added twice and ends any circular
  // reference.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    uint16_t g = pending[i];
    if (!seen.insert(g).second) continue;
    order.push_back(g);
    std::string_view data = font.Glyph(g);
    if (data.size() >= 10 && static_cast<int16_t>(static_cast<uint8_t>(data[0]) << 8 | static_cast<uint8_t>(data[1])) < 0)
      ForEachComponent(data, [&](std::size_t at, uint16_t) {
        uint16_t part = static_cast<uint16_t>(static_cast<uint8_t>(data[at + 2]) << 8 | static_cast<uint8_t>(data[at + 3]));
        if (part < font.glyphs && !seen.count(part)) pending.push_back(part);
      });
  }
  // Has to be complete before any outline is rewritten, since components can be numbered after the
  // glyph that uses them.
  std::map<uint16_t, uint16_t> renumber;
  for (std::size_t n = 0; n < order.size(); ++n) renumber[order[n]] = static_cast<uint16_t>(n);
  const uint16_t glyphs = static_cast<uint16_t>(order.size());

  // Outlines and their offsets (every glyph on a 4-byte boundary).
  std::string glyf, loca;
  std::vector<uint32_t> offsets;
  for (uint16_t old : order) {
    offsets.push_back(static_cast<uint32_t>(glyf.size()));
    glyf += StripGlyph(font.Glyph(old), renumber);
    while (glyf.size() % 4) glyf.push_back('\0');
  }
  // The closing offset gives the last glyph its end.
  offsets.push_back(static_cast<uint32_t>(glyf.size()));
  // The short form holds at most 0xFFFF * 2 = 0x1FFFE. Halving loses nothing because each offset
  // is a multiple of 4.
  const bool longLoca = glyf.size() > 0x1FFFE;
  for (uint32_t o : offsets) longLoca ? Put32(loca, o) : Put16(loca, o / 2);

  // Metrics, one full pair per glyph.
  const std::string& oldHmtx = font.tables["hmtx"];
  std::string hmtx;
  for (uint16_t old : order) {
    // Glyphs past the full pairs share the last advance. With 8 metrics, old glyph 9 takes its
    // advance from byte 28 and its bearing from byte 32 + 2 = 34.
    uint16_t advance = U16(oldHmtx, 4u * (old < font.metrics ? old : font.metrics - 1u));
    uint16_t lsb = old < font.metrics ? U16(oldHmtx, 4u * old + 2) : U16(oldHmtx, 4u * font.metrics + 2u * (old - font.metrics));
    Put16(hmtx, advance);
    Put16(hmtx, lsb);
  }

  std::map<char32_t, uint16_t> newOfChar;
  for (auto [c, g] : oldOfChar) newOfChar[c] = renumber[g];
  std::string cmapTable;
  Put16(cmapTable, 0);
  Put16(cmapTable, 2);
  // Both Unicode records point at the one subtable after the header.
  Put16(cmapTable, 0);
  Put16(cmapTable, 3);
  // The subtable starts after the 4-byte header and two 8-byte records.
  Put32(cmapTable, 20);
  Put16(cmapTable, 3);
  Put16(cmapTable, 1);
  Put32(cmapTable, 20);
  cmapTable += Format4(newOfChar);

  std::map<std::string, std::string> out;
  out["glyf"] = glyf;
  out["loca"] = loca;
  out["hmtx"] = hmtx;
  out["cmap"] = cmapTable;
  out["head"] = font.tables["head"];
  // Must match the form in which loca was written above, or readers would misplace the glyphs.
  Set16(out["head"], 50, longLoca ? 1 : 0);
  // The whole-file sum field has to be zero while the sums are taken; it is filled in at the end.
  Set32(out["head"], 8, 0);
  out["maxp"] = font.tables["maxp"];
  Set16(out["maxp"], 4, glyphs);
  out["hhea"] = font.tables["hhea"];
  // Equals the glyph count because hmtx now has a full pair for each glyph.
  Set16(out["hhea"], 34, glyphs);
  // Glyph names go: format 3 keeps the header's underline and pitch figures only.
  if (font.tables.count("post") && font.tables["post"].size() >= 32) {
    out["post"] = font.tables["post"].substr(0, 32);
    Set32(out["post"], 0, 0x00030000);
  }
  for (const char* same : {"name", "OS/2"})
    if (font.tables.count(same)) out[same] = font.tables[same];
  // Kerning between kept glyphs (version 0, one horizontal format 0 subtable, as stb reads it).
  if (font.tables.count("kern")) {
    const std::string& k = font.tables["kern"];
    if (k.size() >= 18 && U16(k, 0) == 0 && U16(k, 2) >= 1 && U16(k, 8) == 1) {
      uint16_t pairs = U16(k, 10);
      std::vector<std::pair<uint32_t, uint16_t>> kept;
      for (uint16_t i = 0; i < pairs && 18 + 6u * i + 6 <= k.size(); ++i) {
        auto l = renumber.find(U16(k, 18 + 6u * i)), r = renumber.find(U16(k, 20 + 6u * i));
        if (l != renumber.end() && r != renumber.end())
          kept.push_back({static_cast<uint32_t>(l->second) << 16 | r->second, U16(k, 22 + 6u * i)});
      }
      // The new numbering can change the order of the pairs, and readers search them by halving,
      // so they are sorted by left then right glyph.
      std::sort(kept.begin(), kept.end());
      if (!kept.empty()) {
        uint16_t n = static_cast<uint16_t>(kept.size()), selector = 0;
        while ((2u << selector) <= n) ++selector;
        uint16_t range = static_cast<uint16_t>(6u << selector);
        std::string kern;
        Put16(kern, 0);
        Put16(kern, 1);
        Put16(kern, 0);
        Put16(kern, 14 + 6u * n);
        Put16(kern, 1);  // horizontal, format 0
        Put16(kern, n);
        Put16(kern, range);
        Put16(kern, selector);
        Put16(kern, 6u * n - range);
        for (auto [pair, value] : kept) {
          Put32(kern, pair);
          Put16(kern, value);
        }
        out["kern"] = kern;
      }
    }
  }

  // The file: directory in tag order, tables on 4-byte boundaries, then the whole-file sum.
  const uint16_t count = static_cast<uint16_t>(out.size());
  uint16_t selector = 0;
  while ((2u << selector) <= count) ++selector;
  std::string file;
  Put32(file, 0x00010000);
  Put16(file, count);
  Put16(file, 16u << selector);
  Put16(file, selector);
  Put16(file, 16u * count - (16u << selector));
  // Data begins right after the directory: 12 + 176 = 188 for 11 tables.
  uint32_t offset = 12 + 16u * count;
  for (const auto& [tag, table] : out) {
    file += tag;
    Put32(file, Checksum(table));
    Put32(file, offset);
    Put32(file, static_cast<uint32_t>(table.size()));
    // The directory states the true length, while the position moves on by the padded one: 10
    // bytes take 12. This must match the padding in the loop below, which visits the tables in the
    // same map order.
    offset += static_cast<uint32_t>((table.size() + 3) & ~std::size_t{3});
  }
  std::size_t headAt = 0;
  for (const auto& [tag, table] : out) {
    if (tag == "head") headAt = file.size();
    file += table;
    while (file.size() % 4) file.push_back('\0');
  }
  // Chosen so that the sum over the finished file is 0xB1B0AFBA, as the format demands. It works
  // because the field was zero until now and head starts on a 4-byte boundary.
  Set32(file, headAt + 8, 0xB1B0AFBAu - Checksum(file));
  return file;
}

}  // namespace crease::assetgen
