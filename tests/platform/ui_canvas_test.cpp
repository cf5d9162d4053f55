/*
 * Checks how a Canvas turns screen pixels into canvas units and how SafeArea shrinks a rectangle
 * to stay inside the screen insets. Scale and size come from comparing the screen with a 1080 by
 * 1920 reference, and rectangles are then read back in canvas units or pixels. Tables of cases
 * hold the expected values, with a new UiWorld built for each row. Canvas coordinates start at the
 * bottom left with y pointing up, so a bottom inset raises min.y and a top inset lowers max.y.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/safe_area.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::UiWorld;

// One screen and the canvas it should produce. canvasSize is the screen size divided by scale, so
// the two must be changed together.
struct ScaleCase {
  int width, height;
  Canvas::ScaleMode mode;
  float match;
  float scale;
  Vec2 canvasSize;
};

// FitReference takes the smaller of the width and height ratios, so the reference area fits on the
// screen. For 1536 by 2048 these are 1.422 and 1.067; 1.067 wins and the canvas becomes 1440 by
// 1920. MatchWidthOrHeight uses the width ratio at 0 and the height ratio at 1.
const ScaleCase kScales[] = {
    {1080, 1920, Canvas::ScaleMode::FitReference, 0, 1, {1080, 1920}},
    {2160, 3840, Canvas::ScaleMode::FitReference, 0, 2, {1080, 1920}},
    // A tall phone keeps the reference width; a tablet keeps the reference height.
    {1080, 2400, Canvas::ScaleMode::FitReference, 0, 1, {1080, 2400}},
    {1536, 2048, Canvas::ScaleMode::FitReference, 0, 2048.0f / 1920.0f, {1440, 1920}},
    {720, 1600, Canvas::ScaleMode::FitReference, 0, 720.0f / 1080.0f, {1080, 2400}},
    {1080, 2400, Canvas::ScaleMode::MatchWidthOrHeight, 0, 1, {1080, 2400}},
    {1080, 2400, Canvas::ScaleMode::MatchWidthOrHeight, 1, 1.25f, {864, 1920}},
    // Halfway blends logarithmically: the geometric mean of 1 and 1.25.
    {1080, 2400, Canvas::ScaleMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.25f), {1080 / std::sqrt(1.25f), 2400 / std::sqrt(1.25f)}},
};

TEST(UiCanvas, ScalesTheReferenceSizeToTheScreen) {
  for (const auto& c : kScales) {
    UiWorld ui(c.width, c.height);
    ui.canvas->Scaling = c.mode;
    ui.canvas->Match = c.match;
    std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
    // ScaleFactor and Size follow the new settings without a Layout call; the node's transform is
    // checked only after one.
    EXPECT_NEAR(ui.canvas->ScaleFactor(), c.scale, 1e-4f) << what;
    EXPECT_NEAR(ui.canvas->Size().x, c.canvasSize.x, 0.05f) << what;
    EXPECT_NEAR(ui.canvas->Size().y, c.canvasSize.y, 0.05f) << what;
    // The canvas node sits at the screen centre, scaled by the factor.
    ui.canvas->Layout();
    EXPECT_NEAR(ui.root->Position().x, c.width * 0.5f, 1e-3f) << what;
    EXPECT_NEAR(ui.root->Position().y, c.height * 0.5f, 1e-3f) << what;
    EXPECT_NEAR(ui.root->LossyScale().x, c.scale, 1e-4f) << what;
  }
}

// The canvas has to cancel its parent's scale and offset. The screen is twice the reference, so 10
// units should cover 20 pixels from the screen's corner; if the parent's 0.5 leaked in, they would
// cover 10.
TEST(UiCanvas, ACanvasUnderAScaledParentStillMapsToPixels) {
  World world;
  world.GetInput().SetScreenSize(2160, 3840);
  SceneNode* keeper = world.CreateNode("KeptAlive");
  keeper->SetLocalScale({0.5f, 0.5f, 0.5f});
  keeper->SetLocalPosition({7, 7, 7});
  SceneNode* hud = keeper->CreateChild("Hud");
  hud->AddComponent<Canvas>();
  SceneNode* corner = hud->CreateChild("Corner");
  auto* rt = corner->AddComponent<RectTransform>();
  // Anchor and pivot both at the bottom left make the node's position the rectangle's own corner,
  // expected at pixel (0, 0).
  rt->AnchorMin = rt->AnchorMax = rt->Pivot = Vec2(0, 0);
  rt->SizeDelta = {10, 10};
  rt->SetAnchoredPosition({0, 0});
  EXPECT_NEAR(corner->Position().x, 0, 1e-3f);
  EXPECT_NEAR(corner->Position().y, 0, 1e-3f);
  EXPECT_NEAR(rt->ScreenRect().max.x, 20, 1e-3f);
}

TEST(UiCanvas, SafeAreaKeepsContentClearOfTheInsets) {
  struct Case {
    int width, height;
    Vec4 insets;  // left, right, top, bottom in pixels
    float extraBottom;
    Vec2 min, max;  // expected canvas rectangle of the safe area
  };
  // In the second row the scale is 2, so the insets become 20, 10 and 100 units: 1080 - 10 = 1070
  // and 1920 - 100 = 1820. In the third, ExtraBottom adds to the inset: 30 + 150 = 180.
  const Case cases[] = {
      {1080, 2400, {0, 0, 100, 50}, 0, {0, 50}, {1080, 2300}},
      {2160, 3840, {40, 20, 200, 0}, 0, {20, 0}, {1070, 1820}},     // pixels halve into canvas units
      {1080, 1920, {0, 0, 0, 30}, 150, {0, 180}, {1080, 1920}},     // room for a banner strip
  };
  for (const auto& c : cases) {
    UiWorld ui(c.width, c.height);
    ui.world.GetInput().SetSafeArea(c.insets.x, c.insets.y, c.insets.z, c.insets.w);
    SceneNode* safe = ui.Rect(nullptr, "Safe", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    safe->AddComponent<SafeArea>()->ExtraBottom = c.extraBottom;
    // Anchored to its parent's top edge with the pivot at its own top, so the bar's 100 units hang
    // downwards.
    SceneNode* top = ui.Rect(safe, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
    ui.Frame();
    UiRect r = RectTransform::Of(safe)->CanvasRect();
    EXPECT_NEAR(r.min.x, c.min.x, 1e-2f);
    EXPECT_NEAR(r.min.y, c.min.y, 1e-2f);
    EXPECT_NEAR(r.max.x, c.max.x, 1e-2f);
    EXPECT_NEAR(r.max.y, c.max.y, 1e-2f);
    // A bar pinned to the safe area's top ends exactly at the inset.
    EXPECT_NEAR(RectTransform::Of(top)->CanvasRect().max.y, c.max.y, 1e-2f);
  }
}

TEST(UiCanvas, SafeAreaFollowsInsetsThatChangeLater) {
  UiWorld ui(1080, 2400);
  SceneNode* safe = ui.Rect(nullptr, "Safe", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  safe->AddComponent<SafeArea>();
  ui.Frame();
  EXPECT_NEAR(RectTransform::Of(safe)->CanvasRect().max.y, 2400, 1e-2f);
  ui.world.GetInput().SetSafeArea(0, 0, 120, 0);
  // The new inset is picked up by the next frame, with no call on the component: 2400 - 120 = 2280
  // at scale 1.
  ui.Frame();
  EXPECT_NEAR(RectTransform::Of(safe)->CanvasRect().max.y, 2280, 1e-2f);
}

}  // namespace
}  // namespace crease
