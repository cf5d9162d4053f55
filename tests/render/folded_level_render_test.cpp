// A folded level drawn by the GL backend looks like its finished picture along every flap
// border: no light line of the blank paper under a flap, no stripe of a covered back.
//
// Each case folds a shipped level in its first accepted order and draws the frame in which the
// last fold lands, then hides the puzzle, shows the level's whole picture ("Top Sprite", lying
// where the puzzle lies) and draws that. Along every outer edge of every picture mesh, the
// folded frame's pixels on and beside the edge must fall within the colours the finished
// picture has around the same pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "offscreen_gl.h"
#include "platform/input/input.h"
#include "platform/render/backend_gl.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "support/game_state.h"

namespace crease {
namespace {

struct Frame {
  std::vector<uint8_t> rgba;  // bottom row first
  int width = 0, height = 0;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The plates of the first accepted order, by number, then the exempt ones.
std::vector<FoldPlateController*> FirstAcceptedSequence(FoldPlateGroupController& group) {
  std::vector<FoldPlateOrderWinEntity> rows = group.OrderForWins.front().Get()->ListOrderWin;
  std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.Order < b.Order; });
  std::vector<FoldPlateController*> out;
  for (auto& r : rows) out.push_back(r.FoldPlate.Get());
  for (auto& a : group.AnytimeFoldInOrder) out.push_back(a.Get());
  return out;
}

struct Edge {
  Vec2 a, b;  // pixels
};

// Outer edges of the picture meshes (edges used by one triangle only), in pixels.
std::vector<Edge> PictureEdges(const DrawList& list, int atlasTexture) {
  std::vector<Edge> out;
  const Mat4 viewProj = list.projection * list.view;
  auto project = [&](Vec3 p) {
    Vec4 c = viewProj * Vec4(p, 1);
    return Vec2((c.x / c.w * 0.5f + 0.5f) * list.width, (c.y / c.w * 0.5f + 0.5f) * list.height);
  };
  for (const MeshDraw& m : list.meshes) {
    if (m.frontTexture != atlasTexture && m.backTexture != atlasTexture) continue;
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (uint32_t i = 0; i + 2 < m.indexCount; i += 3)
      for (int k = 0; k < 3; ++k) {
        uint32_t a = list.meshIndices[m.firstIndex + i + k], b = list.meshIndices[m.firstIndex + i + (k + 1) % 3];
        ++uses[{std::min(a, b), std::max(a, b)}];
      }
    for (auto& [e, n] : uses)
      if (n == 1) out.push_back({project(list.meshVertices[e.first].position), project(list.meshVertices[e.second].position)});
  }
  return out;
}

struct SeamCase {
  const char* level;
  int width, height;
};

class FoldedLevelRender : public ::testing::TestWithParam<SeamCase> {
 protected:
  void SetUp() override {
    std::string why;
    if (!gl.Open(GetParam().width, GetParam().height, why)) GTEST_SKIP() << why;
    auto backend = std::make_unique<GlRenderBackend>();
    ASSERT_TRUE(backend->Ok());
    renderer = std::make_unique<Renderer>(std::move(backend));
    testsupport::BeginGameState(&store, testsupport::EmptyTable);
  }
  void TearDown() override {
    renderer.reset();
    if (!IsSkipped()) testsupport::EndGameState();
  }

  Frame Draw(World& world) {
    renderer->Render(world, GetParam().width, GetParam().height);
    Frame f;
    EXPECT_TRUE(renderer->Backend().ReadPixels(f.rgba, f.width, f.height));
    return f;
  }

  MemoryPreferenceStore store;
  OffscreenGl gl;
  std::unique_ptr<Renderer> renderer;  // after the context: the backend needs it current
};

TEST_P(FoldedLevelRender, FlapBordersShowThePictureAndNoLightLines) {
  const SeamCase& c = GetParam();
  auto resources = std::make_shared<Resources>(CREASE_CONTENT_DIR);
  World world;
  world.SetService<Resources>(resources);
  world.GetInput().SetScreenSize(c.width, c.height);
  auto doc = resources->LoadJson(std::string("Scenes/") + c.level);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(SceneFile::Instantiate(world, resources.get(), *doc, c.level, world.CreateScene(c.level)).ok);
  world.Tick(1.0f / 60.0f);
  auto* group = world.FindComponent<FoldPlateGroupController>();
  ASSERT_NE(group, nullptr);

  // Fold plate by plate; stop on the frame the last fold lands, before the win lifts it.
  const auto sequence = FirstAcceptedSequence(*group);
  for (size_t i = 0; i < sequence.size(); ++i) {
    world.RunFrames(24, 1.0f / 60.0f);  // a freed plate answers 0.3 s after its lock opens
    sequence[i]->ToggleViaGroupController();
    if (i + 1 < sequence.size()) world.RunFrames(36, 1.0f / 60.0f);
  }
  for (int f = 0; f < 120 && sequence.back()->State != FoldPlateState::Folded; ++f) world.Tick(1.0f / 60.0f);
  ASSERT_EQ(sequence.back()->State, FoldPlateState::Folded);
  const Frame folded = Draw(world);
  const DrawList list = renderer->LastFrame();
  int atlas = -1;
  for (size_t t = 0; t < list.textures.size(); ++t)
    if (list.textures[t] && list.textures[t]->path == std::string("Sprites/Levels/") + c.level) atlas = static_cast<int>(t);
  ASSERT_GE(atlas, 0);
  const std::vector<Edge> edges = PictureEdges(list, atlas);
  ASSERT_GE(edges.size(), 4 * sequence.size());

  world.Find("Level/FoldPlateMotion")->SetActive(false);
  world.Find("Level/Top Sprite")->SetActive(true);
  const Frame finished = Draw(world);

  // Pixels on and right beside each edge, away from its corners.
  constexpr int kTolerance = 28;
  int checked = 0, off = 0;
  std::string first;
  for (const Edge& e : edges) {
    const Vec2 d = e.b - e.a;
    const float length = glm::length(d);
    if (length < 12) continue;
    const Vec2 along = d / length, normal(-along.y, along.x);
    for (float s = 5; s < length - 5; s += 1.5f)
      for (float n : {-1.0f, 0.0f, 1.0f}) {
        const Vec2 p = e.a + along * s + normal * n;
        const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
        if (x < 1 || y < 1 || x >= c.width - 1 || y >= c.height - 1) continue;
        ++checked;
        const uint8_t* got = folded.At(x, y);
        bool inside = true;
        for (int ch = 0; ch < 3 && inside; ++ch) {
          int lo = 255, hi = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              lo = std::min<int>(lo, finished.At(x + dx, y + dy)[ch]);
              hi = std::max<int>(hi, finished.At(x + dx, y + dy)[ch]);
            }
          inside = got[ch] >= lo - kTolerance && got[ch] <= hi + kTolerance;
        }
        if (!inside && off++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got[0]) + "," +
                  std::to_string(got[1]) + "," + std::to_string(got[2]) + " where the picture is " +
                  std::to_string(finished.At(x, y)[0]) + "," + std::to_string(finished.At(x, y)[1]) + "," +
                  std::to_string(finished.At(x, y)[2]);
      }
  }
  EXPECT_GT(checked, 400);
  if (off > 0) {
    // Both frames, for a look at what differs.
    const std::string stem = std::string(CREASE_TEST_OUTPUT_DIR) + "/level_" + c.level + "_" + std::to_string(c.width);
    PngWriter::Write(stem + "_folded.png", folded.width, folded.height, folded.rgba);
    PngWriter::Write(stem + "_finished.png", finished.width, finished.height, finished.rgba);
  }
  EXPECT_EQ(off, 0) << off << " of " << checked << " border pixels differ from the finished picture; first " << first;
}

// A first level (two flaps), a chain of three, a level with locks and shared numbers, a
// fold-line tab level and a deep plate-tab level, on a tall phone and a small one.
INSTANTIATE_TEST_SUITE_P(Levels, FoldedLevelRender,
                         ::testing::Values(SeamCase{"1", 390, 844}, SeamCase{"11", 390, 844}, SeamCase{"28", 390, 844},
                                           SeamCase{"76", 390, 844}, SeamCase{"209", 1170, 2532},
                                           SeamCase{"205", 360, 640}),
                         [](const auto& info) { return std::string("L") + info.param.level + "_" +
                                                       std::to_string(info.param.width) + "x" +
                                                       std::to_string(info.param.height); });

}  // namespace
}  // namespace crease
