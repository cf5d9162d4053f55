/*
 * Checks how interface rectangles get their place from anchors, pivot, anchored position and size
 * delta. The tests build nodes under a screen canvas, one of them from scene JSON and the others
 * through UiWorld, and compare the resulting rectangles with numbers worked out by hand. Several
 * then change one input, such as the screen size, the parent's size, the anchors or the local
 * position, and read the node again to see what moved and what held. Both canvas and screen
 * coordinates start at the bottom left, so a negative y offset from a top anchor goes down.
 */
#include <gtest/gtest.h>

#include "platform/core/json.h"
#include "platform/scene/scene_file.h"
#include "platform/tween/tween.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::UiWorld;

// The label matters because a failure here is reported at the helper's own lines, which do not
// tell which case or call it came from.
void ExpectRect(const UiRect& r, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

struct LayoutCase {
  const char* name;
  // The size is the span between the anchors plus sizeDelta. Full stretch with {-40, -100} on 1080
  // x 1920 gives 1040 x 1820, which a centred pivot places at 20..1060 and 50..1870. Where both
  // anchors meet the span is zero and sizeDelta is the size itself.
  Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  // Expected canvas rectangles (origin bottom left) on 1080 x 1920 and on 1080 x 2400.
  Vec2 minA, maxA, minB, maxB;
};

// On both screens the canvas is 1080 wide (FitReference keeps the reference width on a
// taller phone); the second is 480 units taller, which moves top-anchored and stretched
// elements and leaves bottom-anchored ones where they were.
const LayoutCase kCases[] = {
    {"centre box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
     {440, 910}, {640, 1010}, {440, 1150}, {640, 1250}},
    {"top-left corner, pivot top-left, inset", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50},
     {20, 1840}, {120, 1890}, {20, 2320}, {120, 2370}},
    {"bottom-right corner, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {300, 120},
     {770, 10}, {1070, 130}, {770, 10}, {1070, 130}},
    {"stretch full screen with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100},
     {20, 50}, {1060, 1870}, {20, 50}, {1060, 2350}},
    {"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 160},
     {0, 1760}, {1080, 1920}, {0, 2240}, {1080, 2400}},
    {"left column, pivot off centre", {0, 0}, {0, 1}, {0, 0.5f}, {5, 0}, {200, -200},
     {5, 100}, {205, 1820}, {5, 100}, {205, 2300}},
};

TEST(UiRectTransform, AnchorsPivotsAndStretchLayOutAtTwoScreenSizes) {
  for (const auto& c : kCases) {
    UiWorld ui(1080, 1920);
    SceneNode* n = ui.Rect(nullptr, "N", c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
    auto* rt = RectTransform::Of(n);
    ExpectRect(rt->CanvasRect(), c.minA, c.maxA, std::string(c.name) + " at 1080x1920");
    // At this size one canvas unit is one pixel, so both rectangles must agree.
    ExpectRect(rt->ScreenRect(), c.minA, c.maxA, std::string(c.name) + " screen at 1080x1920");

    // The phone turns out taller: the same node, laid out again, keeps its anchored position.
    ui.world.GetInput().SetScreenSize(1080, 2400);
    ui.Frame();
    ExpectRect(rt->CanvasRect(), c.minB, c.maxB, std::string(c.name) + " at 1080x2400");
    EXPECT_NEAR(rt->AnchoredPosition().x, c.anchored.x, 1e-3f) << c.name;
    EXPECT_NEAR(rt->AnchoredPosition().y, c.anchored.y, 1e-3f) << c.name;
  }
}

TEST(UiRectTransform, ScreenRectScalesWithTheCanvasOnAHighDensityScreen) {
  UiWorld ui(2160, 3840);  // twice the reference: two pixels per canvas unit
  auto* rt = RectTransform::Of(ui.Rect(nullptr, "N", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}));
  ExpectRect(rt->CanvasRect(), {20, 1840}, {120, 1890}, "canvas units");
  // Each canvas number doubles: 20 becomes 40 and 1840 becomes 3680. The centre is then (40 + 240)
  // / 2 = 140 across and (3680 + 3780) / 2 = 3730 up.
  ExpectRect(rt->ScreenRect(), {40, 3680}, {240, 3780}, "pixels");
  EXPECT_NEAR(rt->ScreenCenter().x, 140, 1e-3f);
  EXPECT_NEAR(rt->ScreenCenter().y, 3730, 1e-3f);
}

TEST(UiRectTransform, ChildrenFollowAStretchedParentWhenItResizes) {
  UiWorld ui(1080, 1920);
  SceneNode* panel = ui.Rect(nullptr, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  SceneNode* badge = ui.Rect(panel, "Badge", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 80});
  auto* rt = RectTransform::Of(badge);
  ExpectRect(rt->CanvasRect(), {990, 1830}, {1070, 1910}, "before");
  // Shrinking the parent from the right and the top moves the badge with that corner.
  RectTransform::Of(panel)->SizeDelta = {-200, -400};
  ui.Frame();
  // The panel's centred pivot shares the loss between opposite sides, so it now covers 100..980 by
  // 200..1720. Its top-right corner moves in by half of the size change, 100 and 200, and the
  // badge keeps its 10 unit inset from there: 980 - 10 = 970 and 1720 - 10 = 1710.
  ExpectRect(rt->CanvasRect(), {890, 1630}, {970, 1710}, "after");
}

TEST(UiRectTransform, MovingTheNodeIsReadBackAsItsAnchoredPosition) {
  UiWorld ui;
  SceneNode* n = ui.Rect(nullptr, "N", {0, 1}, {0, 1}, {0.5f, 0.5f}, {100, -100}, {50, 50});
  auto* rt = RectTransform::Of(n);
  // Local position is relative to the parent's pivot (the canvas centre).
  EXPECT_NEAR(n->LocalPosition().x, -540 + 100, 1e-3f);
  EXPECT_NEAR(n->LocalPosition().y, 960 - 100, 1e-3f);
  ui.world.Tweens().LocalMove(n, {-540 + 300, 960 - 100, 0}, 0.5f);
  // 40 frames of 1/60 s are about 0.67 s, enough for the 0.5 s tween to reach its end.
  ui.world.RunFrames(40, uitest::kDt);
  EXPECT_NEAR(rt->AnchoredPosition().x, 300, 1e-3f);
  // World space under a screen canvas is pixels: the pivot on screen.
  EXPECT_NEAR(n->Position().x, 300, 1e-3f);
  EXPECT_NEAR(n->Position().y, 1820, 1e-3f);
}

TEST(UiRectTransform, ChangingAnchorsKeepsTheAnchoredPosition) {
  UiWorld ui;
  auto* rt = RectTransform::Of(ui.Box(nullptr, "N", {30, 40}, {100, 100}));
  // The anchor jumps from the canvas centre to the bottom-right corner while the offset {30, 40}
  // stays, so the box moves on screen instead of holding its place.
  rt->SetAnchors({1, 0}, {1, 0});
  EXPECT_NEAR(rt->AnchoredPosition().x, 30, 1e-3f);
  ExpectRect(rt->CanvasRect(), {1080 + 30 - 50, 40 - 50}, {1080 + 30 + 50, 40 + 50}, "bottom right");
}

TEST(UiRectTransform, SceneFileFieldsPlaceTheNode) {
  World world;
  world.GetInput().SetScreenSize(1080, 1920);
  Json doc = Json::parse(R"({"nodes": [{"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Title", "position": [0, 0, 5], "components": [{"type": "RectTransform",
      "AnchorMin": [0.5, 1], "AnchorMax": [0.5, 1], "Pivot": [0.5, 1], "AnchoredPosition": [0, -80],
      "SizeDelta": [600, 120]}]}]}]})");
  auto result = SceneFile::Instantiate(world, nullptr, doc, "hud.json", world.CreateScene("Game"));
  ASSERT_TRUE(result.ok) << result.ErrorText();
  SceneNode* title = world.Find("Hud/Title");
  auto* rt = RectTransform::Of(title);
  // The top edge is 1920 - 80 = 1840 and the bottom 120 lower, with 600 units centred on x = 540.
  // No frame runs between loading and this read.
  ExpectRect(rt->CanvasRect(), {240, 1720}, {840, 1840}, "title");
  EXPECT_FLOAT_EQ(title->LocalPosition().z, 5);  // z stays the node's own
  Json written = SceneFile::DescribeFields(rt);
  EXPECT_EQ(written["AnchoredPosition"], Json::parse("[0.0, -80.0]"));
}

TEST(UiRectTransform, NodeScaledToZeroContainsNoPoint) {
  UiWorld ui;
  SceneNode* n = ui.Box(nullptr, "N", {0, 0}, {200, 200});
  auto* rt = RectTransform::Of(n);
  EXPECT_TRUE(rt->ContainsScreenPoint({540, 960}));
  n->SetLocalScale({0, 0, 1});
  // The point is the box's own centre, the one spot a collapsed box might still be thought to
  // cover.
  EXPECT_FALSE(rt->ContainsScreenPoint({540, 960}));
}

TEST(UiRectTransform, ScreenCentreHelperAnswersOnlyForInterfaceNodes) {
  UiWorld ui;
  SceneNode* n = ui.Box(nullptr, "N", {100, -200}, {50, 50});
  Vec2 p;
  ASSERT_TRUE(UiScreenCenter(n, p));
  EXPECT_NEAR(p.x, 640, 1e-3f);
  EXPECT_NEAR(p.y, 760, 1e-3f);
  SceneNode* plain = ui.world.CreateNode("Plain");
  EXPECT_FALSE(UiScreenCenter(plain, p));
}

}  // namespace
}  // namespace crease
