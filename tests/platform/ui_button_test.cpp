/*
 * Sends simulated pointer presses through a UI world and counts the clicks a Button raises. The
 * fixture puts one button at the screen centre and attaches a spy to its OnClick; tests then
 * press, move and release at a point on the button or one well off it. They cover when a release
 * counts as a click, what blocks it, and which element takes a press when several overlap. Tint is
 * compared with the button's own colours to check its visual state.
 */
#include <gtest/gtest.h>

#include "platform/signal/signal.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_snap.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::UiWorld;

// Members are initialised in declaration order and each builds on the one before, so ui, image,
// button and clicks must stay in this sequence. The 300 by 150 box is centred on (540, 960), which
// puts the point off far outside it.
struct ButtonFixture {
  UiWorld ui;
  Image* image = ui.ImageBox(nullptr, "Btn", {0, 0}, {300, 150});
  Button* button = image->Node()->AddComponent<Button>();
  SignalSpy<> clicks{button->OnClick};
  const Vec2 on{540, 960};
  const Vec2 off{900, 300};
};

TEST(UiButton, TapOverTheButtonClicksOnRelease) {
  ButtonFixture f;
  f.ui.Tap(f.on);
  EXPECT_EQ(f.clicks.Count(), 1u);

  f.ui.Down(f.on);
  EXPECT_EQ(f.clicks.Count(), 1u) << "a press alone does not click";
  EXPECT_EQ(f.image->Tint(), f.button->PressedColor);
  f.ui.Up(f.on);
  EXPECT_EQ(f.clicks.Count(), 2u);
  EXPECT_EQ(f.image->Tint(), f.button->NormalColor);
}

TEST(UiButton, SlidingOffBeforeReleaseAbortsTheClick) {
  ButtonFixture f;
  f.ui.Down(f.on);
  f.ui.MoveTo(f.off);
  EXPECT_EQ(f.image->Tint(), f.button->NormalColor) << "not pressed-looking while off it";
  f.ui.Up(f.off);
  EXPECT_EQ(f.clicks.Count(), 0u);
  // A press that starts elsewhere and ends on the button does not click either.
  f.ui.Down(f.off);
  f.ui.MoveTo(f.on);
  f.ui.Up(f.on);
  EXPECT_EQ(f.clicks.Count(), 0u);
}

TEST(UiButton, ButtonsThatCannotInteractRefuseTapsAndProgrammaticClicks) {
  struct Case {
    const char* name;
    void (*lock)(ButtonFixture&);
  };
  const Case cases[] = {
      {"not interactable", [](ButtonFixture& f) { f.button->Interactable = false; }},
      {"canvas group locked", [](ButtonFixture& f) { f.ui.root->AddComponent<CanvasGroup>()->Interactable = false; }},
      {"component disabled", [](ButtonFixture& f) { f.button->SetEnabled(false); }},
      {"node inactive", [](ButtonFixture& f) { f.image->Node()->SetActive(false); }},
  };
  // Each case gets a new fixture, so one lock cannot hide the failure of another.
  for (const auto& c : cases) {
    ButtonFixture f;
    c.lock(f);
    f.ui.Tap(f.on);
    EXPECT_FALSE(f.button->Click()) << c.name;
    EXPECT_EQ(f.clicks.Count(), 0u) << c.name;
  }
  ButtonFixture f;
  f.button->Interactable = false;
  // The tint is refreshed by the frame step, so a frame has to pass before DisabledColor shows.
  // Click needs no such wait: it succeeds right after Interactable is set back.
  f.ui.Frame();
  EXPECT_EQ(f.image->Tint(), f.button->DisabledColor);
  f.button->Interactable = true;
  EXPECT_TRUE(f.button->Click());
  EXPECT_EQ(f.clicks.Count(), 1u);
}

TEST(UiButton, NonInteractableButtonStillSwallowsThePressForWhatIsBehind) {
  UiWorld ui;
  Image* backImg = ui.ImageBox(nullptr, "Back", {0, 0}, {600, 600});
  auto* back = backImg->Node()->AddComponent<Button>();
  Image* frontImg = ui.ImageBox(nullptr, "Front", {0, 0}, {200, 200});
  auto* front = frontImg->Node()->AddComponent<Button>();
  front->Interactable = false;
  SignalSpy<> backClicks(back->OnClick);
  ui.Tap({540, 960});
  EXPECT_EQ(backClicks.Count(), 0u);
  // 250 to the right of centre is past the front button's half width of 100 but within the back
  // one's 300, so this tap reaches the back button.
  ui.Tap({540 + 250, 960});
  EXPECT_EQ(backClicks.Count(), 1u);
}

TEST(UiButton, PressOnALabelInsideTheButtonClicksTheButton) {
  ButtonFixture f;
  SceneNode* icon = f.ui.Box(f.image->Node(), "Icon", {0, 0}, {50, 50});
  // The Image makes the icon something a pointer can hit. The press lands on this child, which has
  // no Button, and has to find its way up to the parent's.
  icon->AddComponent<Image>();
  f.ui.Tap(f.on);
  EXPECT_EQ(f.clicks.Count(), 1u);
}

TEST(UiButton, PopupBlockerOnAHigherCanvasKeepsTheHudButtonFromClicking) {
  ButtonFixture f;
  SceneNode* popupRoot = f.ui.world.CreateNode("Popups");
  popupRoot->AddComponent<Canvas>()->SortOrder = 10;
  auto* rt = popupRoot->CreateChild("Dim")->AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero SizeDelta stretch the rectangle over the whole canvas.
  // Its Image alone is enough to catch the tap; no Button is needed.
  rt->AnchorMin = {0, 0};
  rt->AnchorMax = {1, 1};
  rt->SizeDelta = {0, 0};
  rt->Node()->AddComponent<Image>();
  f.ui.Tap(f.on);
  EXPECT_EQ(f.clicks.Count(), 0u);
  popupRoot->SetActive(false);
  f.ui.Tap(f.on);
  EXPECT_EQ(f.clicks.Count(), 1u);
}

TEST(UiButton, ListenerThatHidesTheButtonDuringTheClickIsSafe) {
  ButtonFixture f;
  // Destroys the node while its own signal is still being raised. From here on the test uses only
  // ui and clicks, since image and button belong to that node.
  f.button->OnClick.AddListener([&] { f.ui.world.Destroy(f.image->Node()); });
  f.ui.Tap(f.on);
  EXPECT_EQ(f.clicks.Count(), 1u);
  f.ui.Tap(f.on);  // the button is gone; nothing is hit
  EXPECT_FALSE(f.ui.world.Events().IsPointerOverUI(f.on));
}

}  // namespace
}  // namespace crease
