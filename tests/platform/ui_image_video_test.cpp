#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/signal/signal.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/video_player.h"
#include "support/stb_png_write.h"
#include "ui_test_support.h"

namespace crease {
namespace {
namespace fs = std::filesystem;
using uitest::kDt;
using uitest::UiWorld;

// A content folder of its own with a few pictures, removed afterwards.
struct Content {
  fs::path root;
  Content() {
    std::random_device rd;
    root = fs::temp_directory_path() / ("crease-ui-" + std::to_string(rd()));
    fs::create_directories(root / "Sprites");
    fs::create_directories(root / "Videos/promo");
    Png("Sprites/panel", 40, 20);
    std::ofstream(root / "Sprites/panel.json") << R"({"border": [8, 4, 12, 6]})";
    // A tall picture whose key element (a sun) sits near its top right.
    Png("Sprites/tall", 20, 40);
    std::ofstream(root / "Sprites/tall.json") << R"({"focus": [14, 6, 3]})";
    Png("Sprites/plain_tall", 20, 40);
    for (int i = 1; i <= 3; ++i) Png("Videos/promo/000" + std::to_string(i), 4, 4);
    std::ofstream(root / "Videos/promo_clip.json") << R"({"FrameRate": 10, "Folder": "Videos/promo"})";
  }
  ~Content() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Png(const std::string& path, int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4), 255);
    stbi_write_png((root / (path + ".png")).string().c_str(), w, h, 4, px.data(), w * 4);
  }
  void Attach(World& world) { world.SetService<Resources>(std::make_shared<Resources>(root.string())); }
};

float Area(const std::vector<UiVertex>& v) {
  float a = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

TEST(UiImage, NineSliceKeepsBordersAndStretchesTheMiddle) {
  Content content;
  UiWorld ui;
  content.Attach(ui.world);
  Image* img = ui.ImageBox(nullptr, "Panel", {0, 0}, {400, 200});
  img->Sprite = "Sprites/panel";
  img->ImageType = Image::Type::Sliced;
  EXPECT_EQ(img->Border(), Vec4(8, 4, 12, 6));
  std::vector<UiVertex> mesh;
  img->BuildMesh(mesh);
  ASSERT_EQ(mesh.size(), 9u * 6u);
  EXPECT_NEAR(Area(mesh), 400 * 200, 1e-1f);
  // The bottom-left cell is exactly the border, with the border's texture coordinates.
  EXPECT_EQ(mesh[0].position, Vec2(-200, -100));
  EXPECT_EQ(mesh[2].position, Vec2(-200 + 8, -100 + 4));
  EXPECT_NEAR(mesh[2].uv.x, 8.0f / 40, 1e-6f);
  EXPECT_NEAR(mesh[2].uv.y, 4.0f / 20, 1e-6f);
  // Smaller than its borders: they shrink in proportion and nothing turns inside out.
  RectTransform::Of(img->Node())->SizeDelta = {10, 5};
  mesh.clear();
  img->BuildMesh(mesh);
  EXPECT_NEAR(Area(mesh), 50, 1e-3f);
  img->FillCenter = false;
  RectTransform::Of(img->Node())->SizeDelta = {400, 200};
  mesh.clear();
  img->BuildMesh(mesh);
  EXPECT_NEAR(Area(mesh), 400 * 200 - (400 - 20) * (200 - 10), 1e-1f);
}

TEST(UiImage, FilledImagesCoverTheirFillAmount) {
  UiWorld ui;
  Image* img = ui.ImageBox(nullptr, "Fill", {0, 0}, {200, 100});
  img->ImageType = Image::Type::Filled;
  for (auto method : {Image::FillMethod::Horizontal, Image::FillMethod::Vertical, Image::FillMethod::Radial360})
    for (float amount : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.8f, 1.0f})
      for (int origin : {0, 1, 2, 3})
        for (bool clockwise : {true, false}) {
          img->Fill = method;
          img->FillOrigin = origin;
          img->FillClockwise = clockwise;
          img->SetFillAmount(amount);
          std::vector<UiVertex> mesh;
          img->BuildMesh(mesh);
          // Radial areas are not proportional to the angle on a non-square rectangle,
          // except at quarter turns from an edge's middle where symmetry makes them so.
          bool exact = method != Image::FillMethod::Radial360 || amount == 0 || amount == 0.25f || amount == 0.5f || amount == 1;
          if (exact) EXPECT_NEAR(Area(mesh), 20000 * amount, 1) << static_cast<int>(method) << " " << amount << " " << origin;
          else EXPECT_GT(Area(mesh), 0);
        }
  img->SetFillAmount(7);
  EXPECT_FLOAT_EQ(img->FillAmount(), 1);
  img->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(img->FillAmount(), 1);
}

TEST(UiImage, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  Content content;
  UiWorld ui;
  content.Attach(ui.world);
  Image* img = ui.ImageBox(nullptr, "Icon", {0, 0}, {300, 300});
  img->Sprite = "Sprites/panel";  // 2 : 1
  img->PreserveAspect = true;
  UiRect r = img->DrawRect();
  EXPECT_NEAR(r.Width(), 300, 1e-3f);
  EXPECT_NEAR(r.Height(), 150, 1e-3f);
  img->PixelsPerUnit = 2;
  img->SetNativeSize();
  EXPECT_EQ(RectTransform::Of(img->Node())->Size(), Vec2(20, 10));
}

// A cover image fills its rectangle with the picture at its own proportions (one scale on
// both axes, so a round sun stays round) and crops the overflow: centred, unless that would
// cut the key element, which then stays in view with a margin, or is centred on when even the
// whole crop cannot hold it.
TEST(UiImage, CoverFillsTheRectangleAndKeepsTheKeyElementInTheCrop) {
  Content content;
  UiWorld ui;
  content.Attach(ui.world);
  struct Case {
    const char* what;
    const char* sprite;
    Vec2 size;
    float v0, v1;  // the rows shown, texture coordinates from the bottom
  } cases[] = {
      {"square, no key element: centred", "Sprites/plain_tall", {300, 300}, 0.25f, 0.75f},
      {"square: moved up to hold the sun", "Sprites/tall", {300, 300}, 0.4625f, 0.9625f},
      {"wide strip: centred on the sun", "Sprites/tall", {400, 100}, 0.7875f, 0.9125f},
      {"the picture's own shape: all of it", "Sprites/tall", {100, 200}, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image* img = ui.ImageBox(nullptr, c.what, {0, 0}, c.size);
    img->Sprite = c.sprite;
    img->Cover = true;
    const UiRect uv = img->DrawUv();
    EXPECT_NEAR(uv.min.y, c.v0, 1e-4f);
    EXPECT_NEAR(uv.max.y, c.v1, 1e-4f);
    EXPECT_NEAR(uv.min.x, 0, 1e-4f);
    EXPECT_NEAR(uv.max.x, 1, 1e-4f);
    // One scale on both axes: texture pixels per rectangle unit.
    EXPECT_NEAR(uv.Width() * 20 / c.size.x, uv.Height() * 40 / c.size.y, 1e-4f);
    std::vector<UiVertex> mesh;
    img->BuildMesh(mesh);
    EXPECT_NEAR(Area(mesh), c.size.x * c.size.y, 1e-2f) << "the whole rectangle is covered";
    for (const UiVertex& v : mesh) {
      EXPECT_GE(v.uv.y, c.v0 - 1e-4f);
      EXPECT_LE(v.uv.y, c.v1 + 1e-4f);
    }
  }
}

TEST(UiLayoutGroup, RowsColumnsAndGridsPlaceChildrenFromTheTopLeft) {
  UiWorld ui;
  SceneNode* strip = ui.Box(nullptr, "Strip", {0, 0}, {1000, 200});
  auto* group = strip->AddComponent<LayoutGroup>();
  group->Padding = {10, 10, 20, 20};
  group->Spacing = {5, 5};
  group->FitContent = true;
  for (int i = 0; i < 3; ++i) ui.Box(strip, ("Icon" + std::to_string(i)).c_str(), {0, 0}, {100, 100});
  ui.Frame();
  auto rectOf = [&](int i) { return RectTransform::Of(strip->Child(static_cast<size_t>(i)))->CanvasRect(); };
  UiRect s = RectTransform::Of(strip)->CanvasRect();
  EXPECT_NEAR(s.Width(), 10 + 300 + 10 + 10, 1e-3f) << "the strip fits its icons";
  EXPECT_NEAR(rectOf(0).min.x, s.min.x + 10, 1e-3f);
  EXPECT_NEAR(rectOf(1).min.x, s.min.x + 115, 1e-3f);
  EXPECT_NEAR(rectOf(0).max.y, s.max.y - 20, 1e-3f);

  group->Kind = LayoutGroup::Arrangement::Grid;
  group->FitContent = true;
  group->CellSize = {200, 100};
  group->Columns = 2;
  ui.Frame();
  s = RectTransform::Of(strip)->CanvasRect();
  EXPECT_NEAR(s.Height(), 20 + 100 + 5 + 100 + 20, 1e-3f);
  EXPECT_NEAR(rectOf(2).min.y, s.max.y - 20 - 205, 1e-3f) << "third cell starts the second row";
  EXPECT_NEAR(rectOf(1).min.x - rectOf(0).min.x, 205, 1e-3f);
}

TEST(UiVideoPlayer, PlaysFramesAtTheClipRateAndLoops) {
  Content content;
  World world;
  content.Attach(world);
  SceneNode* n = world.CreateNode("Video");
  Image* screen = n->AddComponent<Image>();
  auto* video = n->AddComponent<VideoPlayer>();
  video->TargetImage = screen;
  SignalSpy<> loops(video->OnLoopPointReached);
  EXPECT_FALSE(video->IsPrepared());
  video->SetClip("Videos/promo_clip");
  EXPECT_EQ(video->ClipName(), "promo_clip");
  ASSERT_TRUE(video->Prepare());
  EXPECT_EQ(video->FrameCount(), 3);
  EXPECT_NEAR(video->Length(), 0.3, 1e-9);
  video->Play();
  EXPECT_EQ(screen->Sprite, "Videos/promo/0001");
  world.RunFrames(6, 1.0f / 60);  // 0.1 s: the second frame
  EXPECT_EQ(video->Frame(), 1);
  EXPECT_EQ(screen->Sprite, "Videos/promo/0002");
  world.RunFrames(12, 1.0f / 60);  // 0.3 s: the end; not looping, it holds the last frame
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_EQ(screen->Sprite, "Videos/promo/0003");
  EXPECT_EQ(loops.Count(), 1u);

  video->IsLooping = true;
  video->SetTime(0);
  video->Play();
  world.RunFrames(21, 1.0f / 60);  // 0.35 s: round again, in the first frame
  EXPECT_TRUE(video->IsPlaying());
  EXPECT_EQ(video->Frame(), 0);
  EXPECT_EQ(loops.Count(), 2u);
  video->Stop();
  EXPECT_EQ(video->Time(), 0);
}

TEST(UiVideoPlayer, AMissingClipLeavesThePlayerUnprepared) {
  Content content;
  World world;
  content.Attach(world);
  auto* video = world.CreateNode("Video")->AddComponent<VideoPlayer>();
  ScopedLogCapture log;
  video->SetClip("Videos/none");
  EXPECT_FALSE(video->Prepare());
  video->Play();
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_EQ(video->CurrentFrameSprite(), "");
  video->SetClip("../outside");
  EXPECT_FALSE(video->Prepare());
  video->ClearClip();
  EXPECT_FALSE(video->Prepare());
}

}  // namespace
}  // namespace crease
