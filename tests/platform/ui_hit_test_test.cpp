/*
 * Puts graphics on a canvas and asks which screen points they catch, then checks how draw order
 * and colour are resolved. Most tests ask the event system a yes or no question through
 * IsPointerOverUI; the ordering test asks UiSystem::Raycast, which names the graphic that wins. No
 * frame is run between a change and the next query, so switches, transforms, masks and sort orders
 * must count at once.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::UiWorld;

// A 200 x 200 image at the canvas centre (screen 440..640, 860..1060 on 1080 x 1920).
struct HitFixture {
  // Stays declared first: members initialise in declaration order, and both image and events are
  // taken from it.
  UiWorld ui;
  Image* image = ui.ImageBox(nullptr, "Box", {0, 0}, {200, 200});
  EventSystem& events = ui.world.Events();
  const Vec2 inside{540, 960};
  const Vec2 edge{640, 1060};
  const Vec2 outside{700, 960};
};

TEST(UiHitTest, PointerIsOverTheInterfaceOnlyInsideARaycastTarget) {
  HitFixture f;
  EXPECT_TRUE(f.events.IsPointerOverUI(f.inside));
  // The point is the exact maximum corner of the box, so the bounds are inclusive.
  EXPECT_TRUE(f.events.IsPointerOverUI(f.edge));
  EXPECT_FALSE(f.events.IsPointerOverUI(f.outside));
  f.image->RaycastTarget = false;
  EXPECT_FALSE(f.events.IsPointerOverUI(f.inside));
}

TEST(UiHitTest, InactiveOrDisabledCanvasesAndGraphicsCatchNothing) {
  {
    // Each block builds a fresh fixture, so a switch turned off in one cannot hide a failure in
    // the next.
    HitFixture f;
    f.ui.root->SetActive(false);
    EXPECT_FALSE(f.events.IsPointerOverUI(f.inside));
    f.ui.root->SetActive(true);
    EXPECT_TRUE(f.events.IsPointerOverUI(f.inside));
  }
  {
    HitFixture f;
    f.ui.canvas->SetEnabled(false);
    EXPECT_FALSE(f.events.IsPointerOverUI(f.inside));
  }
  {
    HitFixture f;
    f.image->Node()->SetActive(false);
    EXPECT_FALSE(f.events.IsPointerOverUI(f.inside));
  }
  {
    HitFixture f;
    f.image->SetEnabled(false);
    EXPECT_FALSE(f.events.IsPointerOverUI(f.inside));
  }
}

TEST(UiHitTest, CanvasGroupThatStopsBlockingLetsPressesThrough) {
  HitFixture f;
  auto* group = f.ui.root->AddComponent<CanvasGroup>();
  group->BlocksRaycasts = false;
  EXPECT_FALSE(f.events.IsPointerOverUI(f.inside));
  group->BlocksRaycasts = true;
  group->Alpha = 0;  // invisible still blocks: a transparent panel is a valid blocker
  EXPECT_TRUE(f.events.IsPointerOverUI(f.inside));
  // A disabled group has no say: BlocksRaycasts is false again, yet the image is hit.
  group->SetEnabled(false);
  group->BlocksRaycasts = false;
  EXPECT_TRUE(f.events.IsPointerOverUI(f.inside));
}

TEST(UiHitTest, TextLabelsDoNotCatchPressesUnlessAsked) {
  UiWorld ui;
  auto* label = ui.Box(nullptr, "Title", {0, 0}, {600, 100})->AddComponent<Text>();
  label->Content = "LEVEL 1";
  // Unlike Image, Text starts with RaycastTarget off.
  EXPECT_FALSE(ui.world.Events().IsPointerOverUI({540, 960}));
  label->RaycastTarget = true;
  EXPECT_TRUE(ui.world.Events().IsPointerOverUI({540, 960}));
}

TEST(UiHitTest, RotatedAndScaledRectanglesAreHitWhereTheyAreDrawn) {
  HitFixture f;
  f.image->Node()->SetLocalEuler({0, 0, 45});
  // The corner region of the unrotated box is now outside the diamond.
  EXPECT_FALSE(f.events.IsPointerOverUI({630, 1050}));
  EXPECT_TRUE(f.events.IsPointerOverUI({540, 1090}));  // the diamond's top reaches 960 + 141
  // Rotation is undone first so that scale is tested alone. At half size the box spans 490..590,
  // so x = 630, inside the full box, now misses and 580 hits.
  f.image->Node()->SetLocalEuler({0, 0, 0});
  f.image->Node()->SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_FALSE(f.events.IsPointerOverUI({630, 960}));
  EXPECT_TRUE(f.events.IsPointerOverUI({630 - 50, 960}));
}

TEST(UiHitTest, MasksClipWhatCanBeHit) {
  UiWorld ui;
  SceneNode* viewport = ui.Box(nullptr, "Viewport", {0, 0}, {200, 200});
  viewport->AddComponent<RectMask>();
  Image* wide = ui.ImageBox(viewport, "Wide", {0, 0}, {1000, 100});
  EXPECT_TRUE(ui.world.Events().IsPointerOverUI({540, 960}));
  // The image spans 40..1040 and would hold x = 900, but the viewport's mask ends at 640.
  EXPECT_FALSE(ui.world.Events().IsPointerOverUI({900, 960}));
  auto clip = wide->ScreenClip();
  ASSERT_TRUE(clip.has_value());
  EXPECT_NEAR(clip->min.x, 440, 1e-3f);
  EXPECT_NEAR(clip->max.x, 640, 1e-3f);
}

TEST(UiHitTest, TopmostGraphicWinsBySortOrderThenHierarchy) {
  UiWorld ui;
  Image* first = ui.ImageBox(nullptr, "First", {0, 0}, {200, 200});
  Image* second = ui.ImageBox(nullptr, "Second", {50, 0}, {200, 200});
  auto& sys = UiSystem::Of(ui.world);
  // First spans 440..640 and Second 490..690, so x = 560 lies in both and x = 450 only in First.
  EXPECT_EQ(sys.Raycast({560, 960}), second);  // later sibling draws above
  EXPECT_EQ(sys.Raycast({450, 960}), first);

  SceneNode* popupRoot = ui.world.CreateNode("Popups");
  auto* popups = popupRoot->AddComponent<Canvas>();
  SceneNode* blocker = popupRoot->CreateChild("Blocker");
  auto* brt = blocker->AddComponent<RectTransform>();
  // Anchors at opposite corners with no size delta stretch the blocker over its whole canvas, so
  // it competes at every point tested.
  brt->AnchorMin = {0, 0};
  brt->AnchorMax = {1, 1};
  brt->SizeDelta = {0, 0};
  Image* dim = blocker->AddComponent<Image>();
  EXPECT_EQ(sys.Raycast({560, 960}), dim);  // enabled later, same order: on top
  popups->SortOrder = -1;
  EXPECT_EQ(sys.Raycast({560, 960}), second);
  // Canvases come back lowest sort order first, so the popups at -1 lead.
  auto order = sys.Canvases();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], popups);
}

TEST(UiHitTest, EffectiveColourMultipliesTintAndNestedGroupAlpha) {
  UiWorld ui;
  SceneNode* panel = ui.Box(nullptr, "Panel", {0, 0}, {400, 400});
  panel->AddComponent<CanvasGroup>()->Alpha = 0.5f;
  Image* img = ui.ImageBox(panel, "Img", {0, 0}, {100, 100});
  img->Node()->AddComponent<CanvasGroup>()->Alpha = 0.5f;
  img->Color = {1, 0.5f, 1, 0.8f};
  img->SetTint({0.5f, 1, 1, 1});
  // Alpha is 0.8 from the colour, times 1 from the tint, times 0.5 for each group, the one on the
  // image's own node included: 0.2.
  Color c = img->EffectiveColor();
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 0.8f * 0.25f);
}

}  // namespace
}  // namespace crease
