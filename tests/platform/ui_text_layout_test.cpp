/*
 * Checks how LayoutText breaks text into lines and places lines, baselines and glyph quads in a
 * rectangle. Most of the numbers come from MonoFont, whose round metrics let each width and
 * position be worked out by hand. Two further tests use a real TrueType file, one through Font
 * directly and one through the Text component, and are skipped where no such file is found. Font
 * metrics are in em and get multiplied by the font size, so at size 20 each character advances 10
 * units.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/ui/font.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "ui_test_support.h"

namespace crease {
namespace {

// Every glyph is 0.5 em wide (so 10 units at size 20), ascent 0.8, descent -0.2, no gap.
class MonoFont : public FontMetrics {
 public:
  float Ascent() const override { return 0.8f; }
  float Descent() const override { return -0.2f; }
  float LineGap() const override { return 0; }
  // The glyph index is the code point itself, which is why GlyphBox can compare it with a space.
  int GlyphIndex(uint32_t cp) const override { return static_cast<int>(cp); }
  float Advance(int) const override { return 0.5f; }
  float Kerning(int, int) const override { return 0; }
  UiRect GlyphBox(int glyph) const override {
    // An empty box marks a glyph with nothing to draw; the space still advances the pen.
    if (glyph == ' ') return {};
    return {{0.05f, 0}, {0.45f, 0.7f}};
  }
};

std::vector<std::string> Lines(std::string_view text, const TextLayout& l) {
  std::vector<std::string> out;
  // begin and end are offsets into the laid-out string, so the text passed here must be the same
  // one that was given to LayoutText.
  for (auto& line : l.lines) out.emplace_back(text.substr(line.begin, line.end - line.begin));
  return out;
}

TEST(UiTextLayout, LinesBreakAtTheLastSpaceThatFits) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
    std::vector<float> widths;
  };
  // "the quick" is 9 characters, or 90 units: it fits in 95 but not in 89, where each word gets
  // its own line.
  const Case cases[] = {
      {"LEVEL 12", 200, {"LEVEL 12"}, {80}},
      {"the quick brown fox", 100, {"the quick", "brown fox"}, {90, 90}},
      {"the quick brown fox", 95, {"the quick", "brown fox"}, {90, 90}},
      {"the quick brown fox", 89, {"the", "quick", "brown", "fox"}, {30, 50, 50, 30}},
      {"a  b", 20, {"a", "b"}, {10, 10}},                          // spaces at a break go
      {"unbreakable", 40, {"unbr", "eaka", "ble"}, {40, 40, 30}},  // long words break anywhere
      {"one\ntwo", 500, {"one", "two"}, {30, 30}},
      {"end\n", 500, {"end", ""}, {30, 0}},
      {"trailing   ", 500, {"trailing   "}, {80}},                // trailing spaces do not count
      {"", 100, {""}, {0}},
  };
  MonoFont font;
  for (const auto& c : cases) {
    TextLayoutParams p;
    p.fontSize = 20;
    p.rect = {{0, 0}, {c.width, 300}};
    p.align = TextAlign::TopLeft;
    TextLayout l = LayoutText(font, c.text, p);
    EXPECT_EQ(Lines(c.text, l), c.lines) << c.text << " in " << c.width;
    // Must stop the test on a mismatch, since the loop below indexes the lines by the expected
    // count.
    ASSERT_EQ(l.lines.size(), c.widths.size()) << c.text;
    for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_NEAR(l.lines[i].width, c.widths[i], 1e-3f) << c.text << " line " << i;
    for (auto& line : l.lines) EXPECT_LE(line.width, std::max(c.width, 10.0f) + 1e-3f) << c.text;
  }
}

TEST(UiTextLayout, WrappingOffKeepsOneLinePerBreak) {
  MonoFont font;
  TextLayoutParams p;
  p.fontSize = 20;
  p.rect = {{0, 0}, {30, 100}};
  p.wrap = false;
  TextLayout l = LayoutText(font, "no wrapping here\nsecond", p);
  ASSERT_EQ(l.lines.size(), 2u);
  // 16 characters of 10 units: the width is reported in full although the rectangle is only 30
  // wide.
  EXPECT_NEAR(l.lines[0].width, 160, 1e-3f);
}

TEST(UiTextLayout, AlignmentPlacesLinesAndBaselinesInTheRectangle) {
  MonoFont font;
  TextLayoutParams p;
  p.fontSize = 20;  // ascent 16, descent -4, line height 20
  p.rect = {{-100, -50}, {100, 50}};
  struct Case {
    TextAlign align;
    float firstX;
    float firstBaseline;
  };
  // Two lines "ab" (20 wide) and "abcd" (40 wide): block height 16 + 4 + 20 = 40.
  const Case cases[] = {
      {TextAlign::TopLeft, -100, 50 - 16},
      {TextAlign::Center, -10, 20 - 16},
      {TextAlign::BottomRight, 80, -50 + 40 - 16},
  };
  // For Center, the 40 high block spans -20..20, so the first baseline is 20 - 16 = 4, and "ab"
  // starts at -10. For BottomRight, the block's top is at -50 + 40 = -10, the baseline at -26, and
  // "ab" starts at 100 - 20 = 80. Each line is aligned by its own width.
  for (const auto& c : cases) {
    p.align = c.align;
    TextLayout l = LayoutText(font, "ab\nabcd", p);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[0].x, c.firstX, 1e-3f) << static_cast<int>(c.align);
    EXPECT_NEAR(l.lines[0].baseline, c.firstBaseline, 1e-3f) << static_cast<int>(c.align);
    EXPECT_NEAR(l.lines[1].baseline, c.firstBaseline - 20, 1e-3f);
    // Glyph quads sit on the pen: the second glyph of line 0 starts 10 units on.
    ASSERT_GE(l.glyphs.size(), 2u);
    EXPECT_NEAR(l.glyphs[1].origin.x - l.glyphs[0].origin.x, 10, 1e-3f);
    // The quad is the glyph box scaled by 20: its left edge is 0.05 * 20 = 1 past the pen and its
    // top 0.7 * 20 = 14 above the baseline.
    EXPECT_NEAR(l.glyphs[0].quad.min.x, l.glyphs[0].origin.x + 1, 1e-3f);
    EXPECT_NEAR(l.glyphs[0].quad.max.y, l.glyphs[0].origin.y + 14, 1e-3f);
  }
}

TEST(UiTextLayout, SpacesHaveNoGlyphQuads) {
  MonoFont font;
  TextLayoutParams p;
  p.rect = {{0, 0}, {500, 100}};
  TextLayout l = LayoutText(font, "a b", p);
  // Three characters give two entries, so an index into glyphs is not an index into the text.
  ASSERT_EQ(l.glyphs.size(), 2u);
  EXPECT_EQ(l.glyphs[1].codepoint, static_cast<uint32_t>('b'));
}

// The TrueType path with a real font file: the game's own when present, else the system's.
std::string FindDejaVu() {
  for (const char* p : {CREASE_CONTENT_DIR "/Fonts/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::exists(p)) return p;
  // Empty means that none of the paths exists, which both callers turn into a skipped test.
  return "";
}

TEST(UiTextLayout, TrueTypeFontMeasuresAndWrapsInsideTheWidth) {
  std::string path = FindDejaVu();
  if (path.empty()) GTEST_SKIP() << "no DejaVu font on this machine";
  std::string error;
  auto font = Font::FromFile(path, &error);
  ASSERT_TRUE(font) << error;
  EXPECT_GT(font->Ascent(), 0.5f);
  EXPECT_LT(font->Descent(), 0);
  int w = font->GlyphIndex('W'), i = font->GlyphIndex('i');
  EXPECT_GT(font->Advance(w), font->Advance(i));
  TextLayoutParams p;
  p.fontSize = 60;
  p.rect = {{-300, -200}, {300, 200}};
  TextLayout l = LayoutText(*font, "You need reach level 12 to unlock theme!", p);
  ASSERT_GE(l.lines.size(), 2u);
  for (auto& line : l.lines) EXPECT_LE(line.width, 600 + 1e-3f);
  auto bm = font->Rasterize(w, 48);
  EXPECT_GT(bm.width, 10);
  // One coverage entry per pixel, with no padding at the row ends.
  EXPECT_EQ(bm.coverage.size(), static_cast<size_t>(bm.width * bm.height));
}

TEST(UiTextLayout, TextComponentLaysOutInItsRectangleAndReportsAMissingFontOnce) {
  std::string path = FindDejaVu();
  if (path.empty()) GTEST_SKIP() << "no DejaVu font on this machine";
  uitest::UiWorld ui;
  // Registered under one fixed name whichever file was found, so the rest of the test does not
  // depend on the machine.
  FontLibrary::Of(ui.world).Add("Fonts/DejaVuSans-Bold", Font::FromFile(path));
  auto* text = ui.Box(nullptr, "Title", {0, 0}, {400, 200})->AddComponent<Text>();
  text->Content = "LEVEL 12";
  text->FontSize = 64;
  const TextLayout& l = text->Layout();
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_NEAR(l.lines[0].x + l.lines[0].width * 0.5f, 0, 1e-3f) << "centred on the pivot";
  EXPECT_GT(text->PreferredSize().x, 100);

  // Capturing begins after the layout that worked, so the count at the end covers the missing font
  // alone.
  ScopedLogCapture log;
  text->FontPath = "Fonts/Missing";
  EXPECT_TRUE(text->Layout().lines.empty());
  // New content asks for another layout with the same missing font, which must not log a second
  // time.
  text->Content = "changed";
  text->Layout();
  EXPECT_EQ(log.Texts().size(), 1u);
}

}  // namespace
}  // namespace crease
