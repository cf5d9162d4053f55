// Puzzle framing: the camera fit puts any set of points centred and as large as fits in the
// free area, for every lens; the measure covers everything a fold sweeps through; the
// component keeps a running puzzle framed as plates fold and as the screen changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"
#include "puzzle/fold_puzzle_fixture.h"
#include "puzzle/puzzle_framing.h"

namespace crease {
namespace {

constexpr float kPx = 0.5f;  // half a pixel of rounding

void ExpectInside(const UiRect& inner, const UiRect& outer, const std::string& what) {
  EXPECT_GE(inner.min.x, outer.min.x - kPx) << what;
  EXPECT_GE(inner.min.y, outer.min.y - kPx) << what;
  EXPECT_LE(inner.max.x, outer.max.x + kPx) << what;
  EXPECT_LE(inner.max.y, outer.max.y + kPx) << what;
}

// A puzzle-like measure: a flat, off-centre footprint, and a plate standing up on one side
// that reaches past it.
PuzzleMeasure Cloud() {
  PuzzleMeasure m;
  m.Rest = {{-1.2f, 0, -1.2f}, {2.2f, 0, -1.2f}, {2.2f, 0, 2.8f}, {-1.2f, 0, 2.8f}};
  m.Reach = m.Rest;
  for (Vec3 p : {Vec3(2.2f, 1.6f, -1.2f), Vec3(2.2f, 1.6f, 2.8f), Vec3(2.6f, 0.8f, 0.0f)}) m.Reach.push_back(p);
  return m;
}

// How far a rectangle reaches towards the area's edges from the area's centre, on its worst
// side: 1 when it touches the nearest edge.
float Reach(const UiRect& r, const UiRect& area) {
  const Vec2 c = area.Center();
  return std::max({(r.max.x - c.x) / (area.max.x - c.x), (c.x - r.min.x) / (c.x - area.min.x),
                   (r.max.y - c.y) / (area.max.y - c.y), (c.y - r.min.y) / (c.y - area.min.y)});
}

struct FitCase {
  const char* name;
  Vec3 euler;  // camera rotation
  bool orthographic;
  FramingScreen screen;
  UiRect area;
};

class CameraFitCases : public ::testing::TestWithParam<FitCase> {};

// The fit centres the puzzle as it lies in the area and makes it as large as it can be while
// what a fold sweeps still stays inside; a real camera placed where the fit says sees exactly
// what the fit predicted.
TEST_P(CameraFitCases, RestPoseCentredAndReachTouchingTheAreaThroughTheRealCamera) {
  const FitCase& c = GetParam();
  CameraLens lens;
  lens.Rotation = EulerToQuat(c.euler);
  lens.Orthographic = c.orthographic;
  auto fit = FitCamera(Cloud(), lens, c.screen, c.area);
  ASSERT_TRUE(fit);
  ExpectInside(fit->ReachRect, c.area, "reach");
  EXPECT_NEAR(fit->RestRect.Center().x, c.area.Center().x, kPx);
  EXPECT_NEAR(fit->RestRect.Center().y, c.area.Center().y, kPx);
  EXPECT_NEAR(Reach(fit->ReachRect, c.area), 1.0f, 1e-3f);
  EXPECT_GT(fit->PixelsPerUnit, 0.0f);

  World world;
  world.GetInput().SetScreenSize(c.screen.Width, c.screen.Height);
  SceneNode* node = world.CreateNode("Main Camera");
  node->SetRotation(lens.Rotation);
  node->SetPosition(fit->Position);
  auto* camera = node->AddComponent<Camera>();
  camera->Orthographic = c.orthographic;
  camera->OrthographicSize = fit->OrthographicSize;
  auto seen = ScreenRectThrough(*camera, Cloud().Reach);
  ASSERT_TRUE(seen);
  EXPECT_NEAR(seen->min.x, fit->ReachRect.min.x, kPx);
  EXPECT_NEAR(seen->min.y, fit->ReachRect.min.y, kPx);
  EXPECT_NEAR(seen->max.x, fit->ReachRect.max.x, kPx);
  EXPECT_NEAR(seen->max.y, fit->ReachRect.max.y, kPx);
}

INSTANTIATE_TEST_SUITE_P(
    Lenses, CameraFitCases,
    ::testing::Values(
        FitCase{"TopDownTallPhone", {90, 0, 0}, false, {1080, 2520}, {{40, 300}, {1040, 2300}}},
        FitCase{"TopDownOffCentreArea", {90, 0, 0}, false, {720, 1280}, {{30, 150}, {690, 1100}}},
        FitCase{"TiltedCamera", {70, 10, 0}, false, {1080, 1920}, {{40, 200}, {1040, 1700}}},
        FitCase{"Landscape", {90, 0, 0}, false, {1920, 1080}, {{100, 120}, {1820, 980}}},
        FitCase{"Orthographic", {90, 0, 0}, true, {1536, 2048}, {{60, 100}, {1476, 1900}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraFit, RefusesWhatCannotBeFitted) {
  const FramingScreen screen{1080, 1920};
  const UiRect area{{0, 0}, {1080, 1920}};
  CameraLens lens;
  EXPECT_FALSE(FitCamera(PuzzleMeasure{}, lens, screen, area));
  EXPECT_FALSE(FitCamera(Cloud(), lens, screen, UiRect{{10, 10}, {10, 500}}));
  lens.FieldOfView = 180;
  EXPECT_FALSE(FitCamera(Cloud(), lens, screen, area));
  lens.FieldOfView = 60;
  EXPECT_FALSE(FitCamera(Cloud(), lens, FramingScreen{0, 1920}, area));
}

// The free area: safe-area insets first, then the interface's bands and the margin in canvas
// units scaled as the interface scales (by the screen's shorter fit to 1080 x 1920).
TEST(PuzzleArea, TakesInsetsThenBandsAndMarginInInterfaceUnits) {
  const FramingLayout layout{{1080, 1920}, 200, 170, 40};
  struct Case {
    FramingScreen screen;
    UiRect expected;
  } cases[] = {
      // 1080 x 1920: one pixel per canvas unit.
      {{1080, 1920, Vec4(0)}, {{40, 210}, {1040, 1680}}},
      // A 360 x 640 phone at two pixels per CSS pixel: two thirds of a pixel per unit.
      {{720, 1280, Vec4(0)}, {{40 * 2 / 3.f, 210 * 2 / 3.f}, {720 - 40 * 2 / 3.f, 1280 - 240 * 2 / 3.f}}},
      // A notch and a home bar: the bands start where the insets end.
      {{1080, 2400, Vec4(0, 0, 110, 60)}, {{40, 270}, {1040, 2050}}},
      // Landscape: the height decides the scale (0.5625 pixels per unit).
      {{1920, 1080, Vec4(30, 30, 0, 0)}, {{30 + 22.5f, 210 * 0.5625f}, {1920 - 30 - 22.5f, 1080 - 240 * 0.5625f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.Width) + "x" + std::to_string(c.screen.Height));
    const UiRect a = PuzzleArea(c.screen, layout);
    EXPECT_NEAR(a.min.x, c.expected.min.x, 0.01f);
    EXPECT_NEAR(a.min.y, c.expected.min.y, 0.01f);
    EXPECT_NEAR(a.max.x, c.expected.max.x, 0.01f);
    EXPECT_NEAR(a.max.y, c.expected.max.y, 0.01f);
  }
  // Nothing left once the insets eat the screen.
  const UiRect none = PuzzleArea(FramingScreen{1080, 600, Vec4(0, 0, 300, 300)}, layout);
  EXPECT_EQ(none.Width() * none.Height(), 0.0f);
}

// Level 1's shape: the plates lie outside a base on its right and top edge, so the puzzle is
// off-centre in the scene.
class FramedPuzzle : public ::testing::Test {
 protected:
  void SetUp() override {
    // One accepted order, so that folding both wins and the plates stay folded.
    puzzle.Build({{"A", {1.2f, 0, 0.1f}, 180}, {"B", {0, 0, 1.2f}, 90, {}, true, {1.6f, 1, 2.4f}}}, Vec3(1),
                 {{{"A", 1}, {"B", 2}}});
    puzzle.Tick();
    framing = PuzzleFraming::Attach(*puzzle.Group());
    ASSERT_NE(framing, nullptr);
    puzzle.Tick();
    ASSERT_TRUE(framing->LastFit());
  }
  Camera* MainCamera() { return Camera::Main(puzzle.world); }
  void ExpectPlatesInside(const std::string& when) {
    const UiRect area = framing->LastFit()->Area;
    for (const char* name : {"A", "B"}) {
      auto rect = PlateScreenRect(*puzzle.Plate(name), *MainCamera());
      ASSERT_TRUE(rect) << name;
      ExpectInside(*rect, area, when + ": plate " + name);
    }
  }

  FoldPuzzle puzzle;
  PuzzleFraming* framing = nullptr;
};

// Every frame of both folds, each plate's body stays in the area the puzzle was fitted into:
// the measure covers the half-turn, not only the flat and folded poses.
TEST_F(FramedPuzzle, PlatesStayInsideTheAreaThroughEveryFrameOfTheirFolds) {
  ExpectPlatesInside("unfolded");
  for (const char* name : {"A", "B"}) {
    puzzle.Tap(name);
    for (int frame = 0; frame < 40; ++frame) {
      ExpectPlatesInside(std::string("folding ") + name + " frame " + std::to_string(frame));
      puzzle.Tick();
    }
  }
  EXPECT_EQ(puzzle.Plate("B")->State, FoldPlateState::Folded);
}

TEST_F(FramedPuzzle, MeasureIsTheSameWithPlatesFoldedAsFlat) {
  const auto flat = MeasurePuzzle(*puzzle.Group()).Reach;
  puzzle.Tap("A");
  puzzle.Frames(40);
  ASSERT_EQ(puzzle.Plate("A")->State, FoldPlateState::Folded);
  const auto folded = MeasurePuzzle(*puzzle.Group()).Reach;
  ASSERT_EQ(flat.size(), folded.size());
  for (size_t i = 0; i < flat.size(); ++i) EXPECT_NEAR(glm::length(flat[i] - folded[i]), 0.0f, 0.01f) << i;
}

// A turned phone or new insets: the next frame fits again, the plates are inside the new
// area and the puzzle is centred in it.
TEST_F(FramedPuzzle, FitsAgainWhenTheScreenOrItsSafeAreaChanges) {
  struct Change {
    int width, height;
    Vec4 insets;
  } changes[] = {{1080, 2520, Vec4(0, 0, 140, 80)}, {1920, 1080, Vec4(60, 60, 0, 0)}, {1536, 2048, Vec4(0)}};
  for (const Change& c : changes) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    puzzle.world.GetInput().SetScreenSize(c.width, c.height);
    puzzle.world.GetInput().SetSafeArea(c.insets.x, c.insets.y, c.insets.z, c.insets.w);
    puzzle.Tick();
    const UiRect expected = PuzzleArea(FramingScreen{c.width, c.height, c.insets});
    EXPECT_NEAR(framing->LastFit()->Area.min.y, expected.min.y, 0.01f);
    EXPECT_NEAR(framing->LastFit()->Area.max.x, expected.max.x, 0.01f);
    ExpectPlatesInside("after the change");
    // The puzzle as it lies, seen through the camera as it now stands, is centred.
    auto rest = ScreenRectThrough(*MainCamera(), MeshCorners(*puzzle.Group()->Node()));
    ASSERT_TRUE(rest);
    EXPECT_NEAR(rest->Center().x, expected.Center().x, 1.0f);
    EXPECT_NEAR(rest->Center().y, expected.Center().y, 1.0f);
  }
}

// Solved, the puzzle lies folded onto its base, off the middle of where the plates lay: the
// camera glides across (keeping its distance) until the folded puzzle is centred.
TEST_F(FramedPuzzle, SolvedPuzzleGlidesToTheMiddle) {
  for (const char* name : {"A", "B"}) {
    puzzle.Tap(name);
    puzzle.Frames(40);
  }
  ASSERT_EQ(puzzle.Group()->Results, std::vector<bool>{true});
  const float height = MainCamera()->Node()->Position().y;
  const UiRect area = framing->LastFit()->Area;
  auto before = ScreenRectThrough(*MainCamera(), MeshCorners(*puzzle.Group()->Node()));
  ASSERT_TRUE(before);
  ASSERT_GT(glm::length(before->Center() - area.Center()), 20.0f) << "the fixture's folded puzzle starts off-centre";
  framing->CentreOnCurrentPose(1.0f);
  puzzle.Frames(30);
  auto halfway = ScreenRectThrough(*MainCamera(), MeshCorners(*puzzle.Group()->Node()));
  EXPECT_LT(glm::length(halfway->Center() - area.Center()), glm::length(before->Center() - area.Center()));
  puzzle.Frames(40);
  auto after = ScreenRectThrough(*MainCamera(), MeshCorners(*puzzle.Group()->Node()));
  EXPECT_NEAR(after->Center().x, area.Center().x, 1.0f);
  EXPECT_NEAR(after->Center().y, area.Center().y, 1.0f);
  EXPECT_NEAR(MainCamera()->Node()->Position().y, height, 1e-4f) << "the distance stays";
}

}  // namespace
}  // namespace crease
