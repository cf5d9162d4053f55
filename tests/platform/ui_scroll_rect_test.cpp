// ScrollRect: a finger drags the content, a fling coasts and slows, an end gives and springs
// back, content that fits never moves, and a drag that starts on a button does not click it.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "ui_test_support.h"

namespace crease {
namespace {

using uitest::UiWorld;

// A 600 x 600 viewport at the canvas centre whose content is `contentHeight` tall, with a
// button at the content's top.
struct ScrollWorld : UiWorld {
  ScrollRect* scroll = nullptr;
  Button* button = nullptr;
  int clicks = 0;

  explicit ScrollWorld(float contentHeight) {
    SceneNode* view = Box(nullptr, "View", {0, 0}, {600, 600});
    view->AddComponent<Image>()->Color = Color(1, 1, 1, 0);
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollRect>();
    SceneNode* content = Rect(view, "Content", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {600, contentHeight});
    scroll->Content = RectTransform::Of(content);
    SceneNode* b = Rect(content, "Button", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {600, 200});
    b->AddComponent<Image>();
    button = b->AddComponent<Button>();
    button->OnClick.AddListener([this] { ++clicks; });
    Frame();
  }
  // Drags from the viewport's centre by `dy` canvas units over `frames` frames (a finger
  // moving up is positive), and lets go.
  void Fling(float dy, int frames) {
    const Vec2 start = Screen({0, 200});
    Down(start);
    for (int i = 1; i <= frames; ++i) MoveTo(start + Vec2(0, dy * static_cast<float>(i) / frames) * canvas->ScaleFactor());
    Up(start + Vec2(0, dy) * canvas->ScaleFactor());
  }
};

TEST(ScrollRect, FlingCoastsSlowsAndStopsInsideTheRangeWithoutClicking) {
  ScrollWorld w(2000);
  EXPECT_FLOAT_EQ(w.scroll->ScrollRange(), 1400);
  w.Fling(300, 6);  // a quick flick up over a tenth of a second
  const float released = w.scroll->Offset();
  EXPECT_NEAR(released, 300, 1);
  EXPECT_GT(w.scroll->Velocity(), 1000) << "the flick's speed carries on";
  EXPECT_EQ(w.clicks, 0) << "a drag that began on the button does not press it";
  for (int i = 0; i < 10; ++i) w.Frame();
  EXPECT_GT(w.scroll->Offset(), released + 100) << "coasting after the finger left";
  float last = w.scroll->Offset(), lastStep = 1e9f;
  for (int i = 0; i < 600 && w.scroll->Velocity() != 0; ++i) {
    w.Frame();
    const float step = w.scroll->Offset() - last;
    EXPECT_LE(step, lastStep + 1e-3f) << "slowing down";
    lastStep = step;
    last = w.scroll->Offset();
  }
  EXPECT_EQ(w.scroll->Velocity(), 0.0f);
  EXPECT_LE(w.scroll->Offset(), 1400.0f);
  EXPECT_GE(w.scroll->Offset(), 0.0f);
}

TEST(ScrollRect, PullPastAnEndGivesHalfAndSpringsBack) {
  ScrollWorld w(2000);
  const Vec2 start = w.Screen({0, 0});
  w.Down(start);
  w.MoveTo(start + Vec2(0, -20) * w.canvas->ScaleFactor());  // past the drag threshold
  w.MoveTo(start + Vec2(0, -200) * w.canvas->ScaleFactor());
  EXPECT_NEAR(w.scroll->Offset(), -100, 1) << "half the pull past the start";
  w.Up(start + Vec2(0, -200) * w.canvas->ScaleFactor());
  for (int i = 0; i < 30; ++i) w.Frame();  // half a second
  EXPECT_FLOAT_EQ(w.scroll->Offset(), 0);
  EXPECT_FLOAT_EQ(RectTransform::Of(w.world.Find("Canvas/View/Content"))->AnchoredPosition().y, 0);
}

TEST(ScrollRect, ContentThatFitsNeverMovesAndItsButtonsClick) {
  ScrollWorld w(500);
  EXPECT_FLOAT_EQ(w.scroll->ScrollRange(), 0);
  w.Fling(300, 6);
  for (int i = 0; i < 30; ++i) w.Frame();
  EXPECT_FLOAT_EQ(w.scroll->Offset(), 0);
  w.Tap(w.Screen({0, 200}));
  EXPECT_EQ(w.clicks, 1);
}

}  // namespace
}  // namespace crease
