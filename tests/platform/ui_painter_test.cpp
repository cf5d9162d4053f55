// The interface half of a frame: batching, canvas order and colours, text through the glyph
// atlas, and screenshots written the right way up.
#include "platform/render/ui_painter.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include "platform/render/glyph_atlas.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/font.h"
#include "platform/ui/particle_system.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace crease {
namespace {

std::shared_ptr<const Texture> MakeTexture(int w, int h) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  return t;
}

TEST(UiPainter, BatchesRunsOfOneTextureAndClip) {
  DrawList list;
  UiPainter p(list);
  auto a = MakeTexture(2, 2), b = MakeTexture(2, 2);
  UiRect r{{0, 0}, {10, 10}};
  p.Quad(r, a, {1, 1, 1, 1});
  p.Quad(r, a, {1, 1, 1, 1});  // same texture: same batch
  p.Quad(r, b, {1, 1, 1, 1});  // new texture: new batch
  Vec4 clip(0, 0, 5, 5);
  p.SetClip(&clip);
  p.Quad(r, b, {1, 1, 1, 1});  // same texture, new clip: new batch
  p.Quad(r, b, {1, 1, 1, 0});  // invisible: nothing
  ASSERT_EQ(list.uiBatches.size(), 3u);
  EXPECT_EQ(list.uiBatches[0].indexCount, 12u);
  EXPECT_EQ(list.uiBatches[1].texture, 1);
  EXPECT_EQ(list.uiBatches[2].clip, clip);
  EXPECT_EQ(list.textures.size(), 2u);
  EXPECT_EQ(list.uiVertices.size(), 16u);
}

TEST(UiPainter, AppliesTheTransformToEveryVertex) {
  DrawList list;
  UiPainter p(list);
  Mat4 m = glm::translate(Mat4(1), Vec3(100, 200, 0)) * glm::scale(Mat4(1), Vec3(2, 3, 1));
  p.SetTransform(m);
  p.Quad({{-1, -1}, {1, 1}}, nullptr, {1, 1, 1, 1});
  ASSERT_EQ(list.uiVertices.size(), 4u);
  EXPECT_EQ(list.uiVertices[0].position, Vec2(98, 197));
  EXPECT_EQ(list.uiVertices[2].position, Vec2(102, 203));
}

struct CanvasFrame : uitest::UiWorld {
  Renderer renderer{std::make_unique<NullRenderBackend>()};
  CanvasFrame() : UiWorld(540, 960) {}
  const DrawList& Draw() {
    Frame();
    renderer.Render(world, 540, 960);
    return renderer.LastFrame();
  }
};

TEST(CanvasPainter, DrawsGraphicsInHierarchyOrderWithEffectiveColour) {
  CanvasFrame f;
  Image* back = f.ImageBox(nullptr, "Back", {0, 0}, {400, 400});
  back->Color = {1, 0, 0, 1};
  Image* front = f.ImageBox(nullptr, "Front", {0, 0}, {100, 100});
  front->Color = {0, 1, 0, 1};
  f.root->AddComponent<CanvasGroup>()->Alpha = 0.5f;
  const DrawList& list = f.Draw();
  ASSERT_EQ(list.uiBatches.size(), 1u);  // plain colour quads share the white texture
  ASSERT_GE(list.uiVertices.size(), 6u);
  EXPECT_EQ(list.uiVertices.front().color, Vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(list.uiVertices.back().color, Vec4(0, 1, 0, 0.5f));
  // Front is a 100-unit square at the centre; the canvas scale maps it to pixels.
  float s = f.canvas->ScaleFactor();
  Vec2 mn(1e9f), mx(-1e9f);
  for (size_t i = list.uiVertices.size() - 6; i < list.uiVertices.size(); ++i) {
    mn = glm::min(mn, list.uiVertices[i].position);
    mx = glm::max(mx, list.uiVertices[i].position);
  }
  EXPECT_NEAR(mx.x - mn.x, 100 * s, 0.01f);
  EXPECT_NEAR((mn.x + mx.x) * 0.5f, 270, 0.01f);
  EXPECT_NEAR((mn.y + mx.y) * 0.5f, 480, 0.01f);
}

// Each live particle is one quad of its size, turned by its rotation, at its place, in its own
// colour times the system's; a particle faded out draws nothing.
TEST(CanvasPainter, ParticlesDrawOneTurnedQuadEachInTheirColour) {
  CanvasFrame f;
  auto still = [&](const char* name, float x, float turn, float alpha) {
    auto* system = f.Box(nullptr, name, {x, 0}, {10, 10})->AddComponent<ParticleSystem>();
    system->PlayOnEnable = false;
    system->Speed = {0, 0};
    system->Size = {20, 20};
    system->Rotation = {turn, turn};
    system->StartColors = {Color(1, 0, 0, alpha)};
    system->Color = {1, 1, 1, 0.5f};
    return system;
  };
  ParticleSystem* systems[] = {still("Flat", 0, 0, 1), still("Turned", 40, 45, 1), still("Faded", 80, 0, 0)};
  f.Frame();
  for (ParticleSystem* s : systems) s->Emit(1);
  const DrawList& list = f.Draw();
  ASSERT_EQ(list.uiVertices.size(), 8u) << "two quads: the faded particle is not drawn";
  const float s = f.canvas->ScaleFactor();
  auto extent = [&](size_t first) {
    Vec2 mn(1e9f), mx(-1e9f);
    for (size_t i = first; i < first + 4; ++i) {
      mn = glm::min(mn, list.uiVertices[i].position);
      mx = glm::max(mx, list.uiVertices[i].position);
    }
    return std::pair{mn, mx};
  };
  auto [a0, a1] = extent(0);
  auto [b0, b1] = extent(4);
  EXPECT_NEAR(a1.x - a0.x, 20 * s, 0.01f);
  EXPECT_NEAR(b1.x - b0.x, 20 * s * std::sqrt(2.0f), 0.01f) << "the second is turned 45 degrees";
  EXPECT_NEAR((b0.x + b1.x) * 0.5f - (a0.x + a1.x) * 0.5f, 40 * s, 0.01f);
  EXPECT_EQ(list.uiVertices.front().color, Vec4(1, 0, 0, 0.5f));
}

TEST(CanvasPainter, HigherSortOrderCanvasDrawsOnTop) {
  CanvasFrame f;
  f.ImageBox(nullptr, "Low", {0, 0}, {10, 10})->Color = {1, 0, 0, 1};
  SceneNode* top = f.world.CreateNode("Top");
  top->AddComponent<Canvas>()->SortOrder = 5;
  auto* rt = top->CreateChild("Img");
  rt->AddComponent<RectTransform>();
  rt->AddComponent<Image>()->Color = {0, 0, 1, 1};
  f.canvas->SortOrder = 1;
  const DrawList& list = f.Draw();
  ASSERT_GE(list.uiVertices.size(), 12u);
  EXPECT_EQ(list.uiVertices.front().color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(list.uiVertices.back().color, Vec4(0, 0, 1, 1));
}

TEST(CanvasPainter, NegativeSortOrderCanvasesAreBackdropsBehindTheScene) {
  struct Case {
    const char* name;
    int backdropOrder;
    size_t behind;
  } cases[] = {{"backdrop at -1", -1, 1}, {"no backdrop", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrame f;
    f.canvas->SortOrder = c.backdropOrder;
    f.ImageBox(nullptr, "Picture", {0, 0}, {10, 10})->Color = {1, 0, 0, 1};
    SceneNode* hud = f.world.CreateNode("Hud");
    hud->AddComponent<Canvas>()->SortOrder = 1;
    auto* rt = hud->CreateChild("Img");
    rt->AddComponent<RectTransform>();
    rt->AddComponent<Image>()->Color = {0, 0, 1, 1};
    const DrawList& list = f.Draw();
    // Both are plain colour quads on the white texture: a backdrop must still not share its
    // batch with what draws over the scene.
    ASSERT_EQ(list.uiBatches.size(), c.behind + 1);
    EXPECT_EQ(list.uiBatchesBehindScene, c.behind);
  }
}

std::shared_ptr<const Font> TestFont() {
  static auto font = Font::FromFile(std::string(CREASE_CONTENT_DIR) + "/Fonts/DejaVuSans-Bold.ttf");
  return font;
}

TEST(CanvasPainter, TextDrawsOneAtlasBatchOfGlyphQuadsSizedForTheScreen) {
  ASSERT_TRUE(TestFont());
  CanvasFrame f;
  FontLibrary::Of(f.world).Add("Fonts/Test", TestFont());
  SceneNode* n = f.Box(nullptr, "Label", {0, 0}, {600, 200});
  auto* t = n->AddComponent<Text>();
  t->FontPath = "Fonts/Test";
  t->Content = "Fold me";
  t->FontSize = 60;
  t->Color = {0.1f, 0.2f, 0.3f, 1};
  const DrawList& list = f.Draw();
  ASSERT_EQ(list.uiBatches.size(), 1u);
  EXPECT_EQ(list.uiBatches[0].indexCount, 6u * 6u);  // six visible glyphs, the space is blank
  EXPECT_EQ(list.textures[list.uiBatches[0].texture], f.renderer.Glyphs().AtlasTexture());
  EXPECT_EQ(list.uiVertices[0].color, Vec4(0.1f, 0.2f, 0.3f, 1));
  // A capital F at 60 units on a canvas scaled by s is about 0.73 em tall on screen.
  float s = f.canvas->ScaleFactor();
  float h = list.uiVertices[2].position.y - list.uiVertices[0].position.y;
  EXPECT_NEAR(h, 60 * s * 0.73f, 60 * s * 0.08f);
}

TEST(GlyphAtlas, ReusesRastersAndWritesCoverageWhereTheUvsPoint) {
  ASSERT_TRUE(TestFont());
  GlyphAtlas atlas;
  int g = TestFont()->GlyphIndex('A');
  GlyphAtlas::Glyph a = atlas.Get(TestFont(), g, 40);
  GlyphAtlas::Glyph again = atlas.Get(TestFont(), g, 40);
  EXPECT_EQ(a.uvMin, again.uvMin);
  // A nearby size shares the raster and scales it.
  GlyphAtlas::Glyph near = atlas.Get(TestFont(), g, 39);
  EXPECT_EQ(near.uvMin, a.uvMin);
  EXPECT_NEAR(near.size.x, a.size.x * 39 / 40, 1e-3f);
  // The atlas holds coverage inside the glyph's rectangle (stored bottom row first).
  auto tex = atlas.AtlasTexture();
  int x0 = static_cast<int>(a.uvMin.x * GlyphAtlas::kSize), y0 = static_cast<int>(a.uvMin.y * GlyphAtlas::kSize);
  int x1 = static_cast<int>(a.uvMax.x * GlyphAtlas::kSize), y1 = static_cast<int>(a.uvMax.y * GlyphAtlas::kSize);
  int covered = 0, outside = 0;
  for (int y = 0; y < GlyphAtlas::kSize; ++y)
    for (int x = 0; x < GlyphAtlas::kSize; ++x) {
      uint8_t alpha = tex->rgba[(static_cast<size_t>(y) * GlyphAtlas::kSize + x) * 4 + 3];
      bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      (inside ? covered : outside) += alpha > 0;
    }
  EXPECT_GT(covered, (x1 - x0) * (y1 - y0) / 5);
  EXPECT_EQ(outside, 0);
  // The apex of an A is at the top: the top row of its rectangle has coverage in the middle
  // only, the bottom row at both feet.
  auto rowAlpha = [&](int y, int x) { return tex->rgba[(static_cast<size_t>(y) * GlyphAtlas::kSize + x) * 4 + 3]; };
  EXPECT_EQ(rowAlpha(y1 - 1, x0), 0);
  EXPECT_GT(rowAlpha(y0, x0 + 1) + rowAlpha(y0, x0 + 2) + rowAlpha(y0, x0 + 3), 0);
}

TEST(GlyphAtlas, StartsOverWhenFull) {
  ASSERT_TRUE(TestFont());
  GlyphAtlas atlas;
  // Big rasters of many glyphs fill 1024 x 1024 after a few hundred (the shipped font has
  // about two hundred glyphs, so at several sizes).
  for (float size : {96.0f, 88.0f, 80.0f, 72.0f})
    for (uint32_t c = 0x21; c < 0x250 && atlas.Resets() == 0; ++c) atlas.Get(TestFont(), TestFont()->GlyphIndex(c), size);
  EXPECT_GE(atlas.Resets(), 1);
  GlyphAtlas::Glyph g = atlas.Get(TestFont(), TestFont()->GlyphIndex('Q'), 96);
  EXPECT_GT(g.size.x, 0);  // still answers after starting over
  EXPECT_TRUE(atlas.AtlasTexture()->gpuDirty);
}

TEST(PngWriter, WritesBottomFirstRowsTopFirst) {
  // 2 x 2: bottom row red, top row blue.
  std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  std::string png = PngWriter::Encode(2, 2, px);
  ASSERT_FALSE(png.empty());
  int w = 0, h = 0, n = 0;
  unsigned char* data =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[2], 255);      // first PNG row (top) is blue
  EXPECT_EQ(data[8 + 0], 255);  // second row (bottom) is red
  stbi_image_free(data);
  EXPECT_TRUE(PngWriter::Encode(2, 2, std::vector<uint8_t>(4)).empty());  // too few bytes
}

}  // namespace
}  // namespace crease
