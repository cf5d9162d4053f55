// The first levels' tap hint points at the plate to fold first: the hand's fingertip and the
// ring sit on a point of that plate that a tap reaches (nothing lies over it there), the hand
// leaves every tab of the puzzle in sight, and the words "TAP TO FOLD" cover no plate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "puzzle/attachment_behavior.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "ui/hud_fixture.h"
#include "ui/tap_hint_pointer.h"
#include "ui/ui_game_controller.h"

namespace crease {
namespace {

struct HintCase {
  const char* level;
  int width, height;
  bool wordsShown;  // whether the screen leaves the words a place off the puzzle
};

class TapHint : public HudFixture, public ::testing::WithParamInterface<HintCase> {};

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

UiRect ScreenBox(const Camera& camera, const BoxCollider& box) {
  UiRect r{Vec2(1e9f), Vec2(-1e9f)};
  for (int i = 0; i < 8; ++i) {
    const Vec3 c = box.Center + 0.5f * box.Size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const Vec2 p(camera.WorldToScreenPoint(box.Node()->TransformPoint(c)));
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

TEST_P(TapHint, PointsAtTheFirstFoldReachablyAndLeavesTabsAndPlatesInSight) {
  const HintCase& c = GetParam();
  world->GetInput().SetScreenSize(c.width, c.height);
  Start();
  hud->SetUIOnPlaying();
  auto doc = resources->LoadJson(std::string("Scenes/") + c.level);
  ASSERT_NE(doc, nullptr);
  SceneLoadResult level = SceneFile::Instantiate(*world, resources.get(), *doc, c.level, nullptr);
  ASSERT_TRUE(level.ok) << level.ErrorText();
  auto* group = world->FindComponent<FoldPlateGroupController>();
  Camera* camera = Camera::Main(*world);
  ASSERT_TRUE(group && camera);
  // The plate the first accepted order folds first.
  const OrderWinFoldPlate* order = group->OrderForWins.front().Get();
  const auto firstRow = std::min_element(order->ListOrderWin.begin(), order->ListOrderWin.end(),
                                         [](const auto& a, const auto& b) { return a.Order < b.Order; });
  FoldPlateController* first = firstRow->FoldPlate.Get();
  auto* pointer = Find("UIGame/Safe/TapToFold")->GetComponent<TapHintPointer>();
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->Pointed(), first);

  std::vector<UiRect> tabs;
  for (AttachmentBehavior* tab : group->Node()->GetComponentsInChildren<AttachmentBehavior>())
    tabs.push_back(ScreenBox(*camera, *tab->Node()->GetComponent<BoxCollider>()));
  UiRect puzzle{Vec2(1e9f), Vec2(-1e9f)};
  for (BoxCollider* box : group->Node()->GetComponentsInChildren<BoxCollider>(true)) {
    const UiRect r = ScreenBox(*camera, *box);
    puzzle = {glm::min(puzzle.min, r.min), glm::max(puzzle.max, r.max)};
  }
  // Over a whole tap of the hand, down and lifted.
  for (int frame = 0; frame < 70; frame += 7) {
    Frames(7);
    const Vec2 ring = RectTransform::Of(Find("UIGame/Safe/TapToFold/Ring"))->ScreenRect().Center();
    auto hit = Physics::Raycast(*world, camera->ScreenPointToRay(ring), 100);
    ASSERT_TRUE(hit.has_value()) << "the ring points at no plate";
    EXPECT_EQ(hit->node->GetComponentInParent<FoldPlateController>(), first) << hit->node->Path();
    const UiRect hand = RectTransform::Of(Find("UIGame/Safe/TapToFold/Hand"))->ScreenRect();
    EXPECT_TRUE(hand.Contains(ring)) << "the fingertip is on the ring";
    for (const UiRect& tab : tabs) EXPECT_FALSE(Overlap(hand, tab)) << "the hand covers a tab at frame " << frame;
  }
  // The words: off the puzzle, inside the screen and clear of every other control, or not drawn.
  const UiRect words = RectTransform::Of(Find("UIGame/Safe/TapToFold/Plate"))->ScreenRect();  // they sit on it
  EXPECT_EQ(pointer->WordsShown(), c.wordsShown);
  if (!pointer->WordsShown()) {
    EXPECT_FALSE(Find("UIGame/Safe/TapToFold/Label")->GetComponent<Graphic>()->Enabled());
    return;
  }
  EXPECT_FALSE(Overlap(words, puzzle));
  EXPECT_TRUE(words.min.y >= 0 && words.max.y <= c.height);
  Find("UIGame/Safe")->ForEachInSubtree([&](SceneNode* n) {
    Graphic* g = n->GetComponent<Graphic>();
    if (!g || !n->ActiveInHierarchy() || !g->Enabled() || g->EffectiveColor().a <= 0) return;
    if (n->Path().find("TapToFold") != std::string::npos) return;
    EXPECT_FALSE(Overlap(RectTransform::Of(n)->ScreenRect(), words)) << n->Path() << " under the words";
  });
}

// Levels with and without tabs on two phones and a landscape window. On level 57 a hand on the
// middle of the first plate covers a tab.
INSTANTIATE_TEST_SUITE_P(Levels, TapHint,
                         ::testing::Values(HintCase{"1", 780, 1688, true}, HintCase{"1", 720, 1280, true},
                                           HintCase{"1", 1536, 2048, true}, HintCase{"1", 1920, 1080, true},
                                           HintCase{"13", 720, 1280, true}, HintCase{"69", 780, 1688, true},
                                           HintCase{"57", 780, 1688, true}, HintCase{"57", 720, 1280, true},
                                           HintCase{"52", 780, 1688, true}, HintCase{"52", 1536, 2048, true},
                                           HintCase{"56", 1920, 1080, true}),
                         [](const auto& info) {
                           return std::string("L") + info.param.level + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace crease
