/*
 * Checks paging in ScrollSnap: jumps by page number, swipes, clamping at both ends and picking up
 * a changed set of cards. The fixture puts three cards in a content node and hands that node to
 * the pager, which moves it sideways by one view width of 800 per page. Tests drive the pager
 * directly or through queued pointer input, run frames until the snap is over, then read the page,
 * the content's offset and the signals raised.
 */
#include <gtest/gtest.h>

#include "platform/signal/signal.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_snap.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::kDt;
using uitest::UiWorld;

// An 800-wide pager at the screen centre with three 600 x 400 cards, each with a button.
struct PagerFixture {
  // Declared first because the initialisers of view and content below already build nodes in it.
  UiWorld ui;
  SceneNode* view = ui.Box(nullptr, "Pager", {0, 0}, {800, 500});
  SceneNode* content = ui.Box(view, "Content", {0, 0}, {800, 500});
  ScrollSnap* pager = nullptr;
  std::vector<Button*> buttons;
  PagerFixture() {
    view->AddComponent<Image>();
    for (int i = 0; i < 3; ++i) AddCard();
    pager = view->AddComponent<ScrollSnap>();
    pager->Content = RectTransform::Of(content);
  }
  // Names follow the size of the buttons list, so clearing the list starts again at Card0. Cards
  // are all created at {0, 0}; spacing them out is left to the pager.
  void AddCard() {
    std::string name = "Card" + std::to_string(buttons.size());
    Image* card = ui.ImageBox(content, name.c_str(), {0, 0}, {600, 400});
    buttons.push_back(card->Node()->AddComponent<Button>());
  }
  float Offset() { return RectTransform::Of(content)->AnchoredPosition().x; }
};

TEST(UiScrollSnap, GoToPageRaisesTheChangeOnceAndSnapsThere) {
  PagerFixture f;
  SignalSpy<int> pages(f.pager->OnPageChanged);
  EXPECT_EQ(f.pager->PageCount(), 3);
  f.pager->GoToPage(2);
  // The signal arrives within GoToPage itself, before the snap has run a single frame.
  ASSERT_EQ(pages.Count(), 1u);
  EXPECT_EQ(std::get<0>(pages.calls[0]), 2);
  EXPECT_TRUE(f.pager->IsSnapping());
  f.ui.world.RunFrames(20, kDt);
  EXPECT_FALSE(f.pager->IsSnapping());
  EXPECT_NEAR(f.Offset(), -1600, 1e-3f);
  // Page 2's card is now centred on screen.
  EXPECT_NEAR(RectTransform::Of(f.buttons[2]->Node())->ScreenCenter().x, 540, 1e-3f);
  f.pager->GoToPage(9);  // clamped: already there
  // -4 is clamped to page 0, and passing false puts the content there at once, with no frame run
  // before the check.
  f.pager->GoToPage(-4, false);
  EXPECT_EQ(f.pager->CurrentPage(), 0);
  EXPECT_NEAR(f.Offset(), 0, 1e-3f);
  EXPECT_EQ(pages.Count(), 2u);
}

TEST(UiScrollSnap, SwipeTurnsOnePageAndDoesNotClickTheCardUnderTheFinger) {
  PagerFixture f;
  SignalSpy<int> pages(f.pager->OnPageChanged);
  SignalSpy<> clicks(f.buttons[0]->OnClick);
  f.ui.Down({600, 960});
  f.ui.MoveTo({500, 960});
  f.ui.MoveTo({400, 960});
  // 200 of the 800 wide view is a quarter, enough to turn the page; the 40 unit drag further down
  // is a twentieth and falls back.
  EXPECT_NEAR(f.Offset(), -200, 1e-3f) << "the content follows the finger";
  f.ui.Up({400, 960});
  f.ui.world.RunFrames(20, kDt);
  EXPECT_EQ(clicks.Count(), 0u);
  EXPECT_EQ(f.pager->CurrentPage(), 1);
  EXPECT_NEAR(f.Offset(), -800, 1e-3f);
  ASSERT_EQ(pages.Count(), 1u);
  // A short drag under the swipe fraction goes back to the same page, silently.
  f.ui.Down({600, 960});
  f.ui.MoveTo({560, 960});
  f.ui.Up({560, 960});
  f.ui.world.RunFrames(20, kDt);
  EXPECT_EQ(f.pager->CurrentPage(), 1);
  EXPECT_NEAR(f.Offset(), -800, 1e-3f);
  EXPECT_EQ(pages.Count(), 1u);
  // A tap on the card still clicks its button.
  SignalSpy<> clicks1(f.buttons[1]->OnClick);
  f.ui.Tap({540, 960});
  EXPECT_EQ(clicks1.Count(), 1u);
}

TEST(UiScrollSnap, SwipingPastTheEndsStaysOnTheEdgePage) {
  PagerFixture f;
  SignalSpy<int> pages(f.pager->OnPageChanged);
  f.ui.Down({400, 960});
  f.ui.MoveTo({700, 960});
  f.ui.Up({700, 960});
  f.ui.world.RunFrames(20, kDt);
  EXPECT_EQ(f.pager->CurrentPage(), 0);
  EXPECT_NEAR(f.Offset(), 0, 1e-3f);
  EXPECT_EQ(pages.Count(), 0u);
}

TEST(UiScrollSnap, ReenablingTakesUpRebuiltPages) {
  PagerFixture f;
  f.pager->GoToPage(2, false);
  f.pager->SetEnabled(false);
  // Walking the children by index relies on Destroy leaving the child list as it is until
  // FlushDestroyed; if it shrank at once, the loop would skip a card.
  for (size_t i = 0; i < f.content->ChildCount(); ++i) f.ui.world.Destroy(f.content->Child(i));
  f.ui.world.FlushDestroyed();
  f.buttons.clear();
  f.AddCard();
  f.AddCard();
  f.pager->SetEnabled(true);
  EXPECT_EQ(f.pager->PageCount(), 2);
  EXPECT_EQ(f.pager->CurrentPage(), 1) << "clamped to the pages there are";
  EXPECT_NEAR(f.Offset(), -800, 1e-3f);
  EXPECT_NEAR(RectTransform::Of(f.buttons[1]->Node())->ScreenCenter().x, 540, 1e-3f);
}

}  // namespace
}  // namespace crease
