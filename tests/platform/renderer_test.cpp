// The renderer's decisions, checked on the draw list it hands a backend: what is drawn, in
// which order, which face shows, and that the camera matrices agree with the ray helpers.
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/png_writer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/resources/resources.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

struct RenderWorld {
  World world;
  Renderer renderer{std::make_unique<NullRenderBackend>()};
  Camera* camera = nullptr;

  RenderWorld() {
    world.GetInput().SetScreenSize(540, 960);
    SceneNode* cam = world.CreateNode("Main Camera");
    cam->SetLocalPosition({0, 10, 0});
    cam->SetLocalEuler({90, 0, 0});  // looking down at the picture plane
    camera = cam->AddComponent<Camera>();
  }
  // A flat plate: a quad of `size` in the x-z plane at `pos`.
  MeshRenderer* Plate(const char* name, Vec3 pos, Vec2 size = {1, 1}, int order = 0) {
    SceneNode* n = world.CreateNode(name);
    n->SetLocalPosition(pos);
    auto* f = n->AddComponent<MeshFilter>();
    f->Size = {size.x, 0, size.y};
    auto* r = n->AddComponent<MeshRenderer>();
    r->SortingOrder = order;
    r->FrontColor = {1, 0, 0, 1};
    r->BackColor = {0, 0, 1, 1};
    return r;
  }
  const DrawList& Frame() {
    renderer.Render(world, 540, 960);
    return renderer.LastFrame();
  }
  // Names of the drawn meshes in draw order, read back by their front colour's green channel.
  static std::vector<int> Order(const DrawList& list) {
    std::vector<int> out;
    for (auto& d : list.meshes) out.push_back(static_cast<int>(std::lround(d.frontColor.g * 10)));
    return out;
  }
};

TEST(Renderer, DrawsOnlyEnabledRenderersOfActiveNodesWithAMesh) {
  RenderWorld w;
  w.Plate("Shown", {0, 0, 0});
  w.Plate("Hidden", {1, 0, 0})->SetEnabled(false);
  w.Plate("Inactive", {2, 0, 0})->Node()->SetActive(false);
  w.world.CreateNode("NoMesh")->AddComponent<MeshRenderer>();
  const DrawList& list = w.Frame();
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].indexCount, 6u);
  EXPECT_TRUE(list.hasCamera);
  EXPECT_EQ(list.clearColor, w.camera->Background);
}

TEST(Renderer, WithoutMainCameraDrawsNoMeshesOverBlack) {
  RenderWorld w;
  w.Plate("P", {0, 0, 0});
  w.camera->SetEnabled(false);
  const DrawList& list = w.Frame();
  EXPECT_FALSE(list.hasCamera);
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_EQ(list.clearColor, (Color{0, 0, 0, 1}));
}

TEST(Renderer, SortsFarToNearThenBySortingOrderThenCreation) {
  RenderWorld w;
  // Green channel tags each plate (tenths) so the order can be read back.
  auto tag = [](MeshRenderer* r, int t) { r->FrontColor = {1, t / 10.0f, 0, 1}; };
  tag(w.Plate("StackedHigh", {0, 0.0024f, 0}), 1);  // two height steps up
  tag(w.Plate("StackedLow", {0, 0.0012f, 0}), 2);   // one step up
  tag(w.Plate("FlatLater", {0.5f, 0, 0}, {1, 1}, 0), 3);
  tag(w.Plate("FlatBehind", {-0.5f, 0, 0}, {1, 1}, -1), 4);
  tag(w.Plate("FlatFirst", {1.5f, 0, 0}, {1, 1}, 0), 5);
  const DrawList& list = w.Frame();
  // Plates on the picture plane: sorting order -1 first, then creation order; then the
  // stacked plates, lowest first, so a later fold lies over an earlier one.
  EXPECT_EQ(RenderWorld::Order(list), (std::vector<int>{4, 3, 5, 2, 1}));
}

TEST(Renderer, FloatNoiseInDepthDoesNotReorderAFlatPicture) {
  RenderWorld w;
  // A camera a hair off straight down makes plates of one plane differ by ~1e-7 in depth.
  w.camera->Node()->SetLocalEuler({89.9999f, 0, 0});
  auto* a = w.Plate("A", {0, 0, -1});
  auto* b = w.Plate("B", {0, 0, 1});
  a->FrontColor = {1, 0.1f, 0, 1};
  b->FrontColor = {1, 0.2f, 0, 1};
  a->SortingOrder = 1;
  EXPECT_EQ(RenderWorld::Order(w.Frame()), (std::vector<int>{2, 1}));
}

TEST(Renderer, AFoldedPlateShowsItsBackAndTurnsItsNormal) {
  RenderWorld w;
  auto* r = w.Plate("P", {0, 0, 0});
  EXPECT_TRUE(w.Frame().meshes[0].showsFront);
  EXPECT_NEAR(w.renderer.LastFrame().meshVertices[0].normal.y, 1.0f, 1e-5f);

  // Half a turn about the hinge (local z), as a plate folds.
  r->Node()->SetLocalEuler({0, 0, 180});
  const DrawList& folded = w.Frame();
  EXPECT_FALSE(folded.meshes[0].showsFront);
  EXPECT_NEAR(folded.meshVertices[0].normal.y, -1.0f, 1e-5f);

  // Edge-on at a quarter turn the plate stands up; past it the back is what the camera sees.
  r->Node()->SetLocalEuler({0, 0, 100});
  EXPECT_FALSE(w.Frame().meshes[0].showsFront);
  r->Node()->SetLocalEuler({0, 0, 80});
  EXPECT_TRUE(w.Frame().meshes[0].showsFront);
}

TEST(Renderer, PolygonFrontFacesUpWhateverItsPointOrder) {
  RenderWorld w;
  for (bool clockwise : {false, true}) {
    SceneNode* n = w.world.CreateNode(clockwise ? "CW" : "CCW");
    auto* f = n->AddComponent<MeshFilter>();
    f->Shape = MeshShape::Polygon;
    f->Points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (clockwise) std::reverse(f->Points.begin(), f->Points.end());
    n->AddComponent<MeshRenderer>();
  }
  const DrawList& list = w.Frame();
  ASSERT_EQ(list.meshes.size(), 2u);
  for (auto& v : list.meshVertices) EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f);
  for (auto& d : list.meshes) EXPECT_TRUE(d.showsFront);
}

TEST(Renderer, MeshesAreInWorldSpace) {
  RenderWorld w;
  auto* r = w.Plate("P", {2, 0, 3}, {2, 4});
  r->Node()->SetLocalScale({0.5f, 1, 0.5f});
  const DrawList& list = w.Frame();
  Vec3 mn(1e9f), mx(-1e9f);
  for (auto& v : list.meshVertices) {
    mn = glm::min(mn, v.position);
    mx = glm::max(mx, v.position);
  }
  EXPECT_NEAR(mn.x, 1.5f, 1e-5f);
  EXPECT_NEAR(mx.x, 2.5f, 1e-5f);
  EXPECT_NEAR(mn.z, 2.0f, 1e-5f);
  EXPECT_NEAR(mx.z, 4.0f, 1e-5f);
}

// The matrices the GPU uses must put a world point where the ray helpers say it is, or taps
// would miss what the player sees.
TEST(Renderer, CameraMatricesAgreeWithWorldToScreenPoint) {
  struct Case {
    const char* name;
    bool ortho;
    Vec3 euler;
    Vec3 position;
  };
  const Case cases[] = {{"top-down perspective", false, {90, 0, 0}, {0, 10, 0}},
                        {"tilted perspective", false, {60, 20, 0}, {1, 8, -5}},
                        {"top-down orthographic", true, {90, 0, 0}, {0, 10, 0}},
                        {"rolled orthographic", true, {90, 0, 30}, {2, 6, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderWorld w;
    w.camera->Orthographic = c.ortho;
    w.camera->Node()->SetLocalEuler(c.euler);
    w.camera->Node()->SetLocalPosition(c.position);
    Mat4 vp = w.camera->ProjectionMatrix() * w.camera->ViewMatrix();
    for (Vec3 p : {Vec3(0.3f, 0, -0.7f), Vec3(-1.2f, 0.5f, 0.4f), Vec3(0.9f, -0.2f, 1.1f)}) {
      Vec4 clip = vp * Vec4(p, 1);
      ASSERT_GT(clip.w, 0);
      Vec2 ndc = Vec2(clip) / clip.w;
      Vec2 pixels = (ndc + 1.0f) * 0.5f * Vec2(540, 960);
      Vec3 expected = w.camera->WorldToScreenPoint(p);
      EXPECT_NEAR(pixels.x, expected.x, 0.01f);
      EXPECT_NEAR(pixels.y, expected.y, 0.01f);
      float z = clip.z / clip.w;
      EXPECT_GT(z, -1);  // inside the depth range: not clipped away
      EXPECT_LT(z, 1);
      // And a ray through that pixel passes through the point.
      Ray ray = w.camera->ScreenPointToRay(pixels);
      Vec3 toPoint = p - ray.origin;
      EXPECT_NEAR(glm::length(glm::cross(ray.direction, toPoint)), 0.0f, 1e-3f * glm::length(toPoint));
    }
  }
}

class RendererTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() / ("crease_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(_dir / "Sprites");
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    ASSERT_TRUE(PngWriter::Write((_dir / "Sprites" / "red.png").string(), 4, 4, px));
    resources = std::make_shared<Resources>(_dir.string());
    w.world.SetService<Resources>(resources);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }
  std::filesystem::path _dir;
  RenderWorld w;
  std::shared_ptr<Resources> resources;
};

TEST_F(RendererTextures, SharesOneTextureAcrossRenderersAndFaces) {
  for (const char* n : {"A", "B"}) {
    auto* r = w.Plate(n, {0, 0, 0});
    r->FrontTexture = "Sprites/red";
    r->BackTexture = "Sprites/red";
  }
  const DrawList& list = w.Frame();
  ASSERT_EQ(list.textures.size(), 1u);
  for (auto& d : list.meshes) {
    EXPECT_EQ(d.frontTexture, 0);
    EXPECT_EQ(d.backTexture, 0);
  }
  EXPECT_EQ(list.textures[0]->width, 4);
}

// The renderer keeps each path's slot from frame to frame; an index is good only for the frame
// it was given in: a picture that drops out renumbers the rest.
TEST_F(RendererTextures, PictureIndicesAreRenumberedEachFrame) {
  std::vector<uint8_t> px(4 * 4 * 4, 90);
  ASSERT_TRUE(PngWriter::Write((_dir / "Sprites" / "blue.png").string(), 4, 4, px));
  auto* a = w.Plate("A", {0, 0, 0});
  auto* b = w.Plate("B", {0, 0, 1});
  a->FrontTexture = "Sprites/red";  // the first frame numbers red 0, blue 1
  b->FrontTexture = "Sprites/blue";
  const Texture* blue = nullptr;
  {
    const DrawList& list = w.Frame();
    ASSERT_EQ(list.textures.size(), 2u);
    blue = list.textures[1].get();
  }
  a->SetEnabled(false);
  for (int frame = 0; frame < 2; ++frame) {
    const DrawList& list = w.Frame();
    ASSERT_EQ(list.textures.size(), 1u) << "frame " << frame;
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_EQ(list.meshes[0].frontTexture, 0);
    EXPECT_EQ(list.textures[0].get(), blue);
  }
  a->SetEnabled(true);
  const DrawList& list = w.Frame();
  ASSERT_EQ(list.textures.size(), 2u);
  ASSERT_EQ(list.meshes.size(), 2u);  // one plane: scene order, A then B
  EXPECT_NE(list.textures[static_cast<size_t>(list.meshes[0].frontTexture)].get(), blue);
  EXPECT_EQ(list.textures[static_cast<size_t>(list.meshes[1].frontTexture)].get(), blue);
}

TEST_F(RendererTextures, MissingPictureLogsOnceAndDrawsTheColour) {
  auto* r = w.Plate("P", {0, 0, 0});
  r->FrontTexture = "Sprites/missing";
  ScopedLogCapture capture;
  for (int i = 0; i < 3; ++i) {
    const DrawList& list = w.Frame();
    EXPECT_EQ(list.meshes[0].frontTexture, -1);
  }
  int errors = 0;
  for (auto& l : capture.Sink().Lines()) errors += l.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);
}

TEST_F(RendererTextures, KeepsPicturesInSightAliveAcrossUnloadUnused) {
  auto* r = w.Plate("P", {0, 0, 0});
  r->FrontTexture = "Sprites/red";
  const Texture* first = w.Frame().textures[0].get();
  resources->UnloadUnused();
  EXPECT_EQ(resources->LoadTexture("Sprites/red").get(), first);  // still the uploaded one

  // Out of sight for a frame: the next unload may drop it.
  r->SetEnabled(false);
  w.Frame();
  w.Frame();
  EXPECT_GE(resources->UnloadUnused(), 1u);
}

TEST_F(RendererTextures, SpritesDrawTheSamePictureOnBothSidesWithTheirPart) {
  SceneNode* n = w.world.CreateNode("Picture");
  auto* s = n->AddComponent<SpriteRenderer>();
  s->Sprite = "Sprites/red";
  s->Size = {2, 3};
  s->UvRect = {0.5f, 0, 0.5f, 1};
  s->Tint = {0.5f, 0.5f, 0.5f, 1};
  const DrawList& list = w.Frame();
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.meshes[0].frontTexture, list.meshes[0].backTexture);
  EXPECT_EQ(list.meshes[0].backColor, s->Tint);
  float minU = 1, maxU = 0;
  for (auto& v : list.meshVertices) {
    minU = std::min(minU, v.uv.x);
    maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(std::abs(v.position.x), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(v.position.z), 1.5f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(minU, 0.5f);
  EXPECT_FLOAT_EQ(maxU, 1.0f);
}

}  // namespace
}  // namespace crease
