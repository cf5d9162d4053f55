/*
 * Checks that a Toggle changes state, shows its check mark and raises its signal only when it
 * should. The fixture joins a toggle, its check image and a spy on the change signal; tests then
 * set the state from code, by tap or by Click and compare state with the number of signals. The
 * last test loads a toggle from scene JSON instead.
 */
#include <gtest/gtest.h>

#include "platform/core/json.h"
#include "platform/scene/scene_file.h"
#include "platform/signal/signal.h"
#include "platform/ui/toggle.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::UiWorld;

struct ToggleFixture {
  UiWorld ui;
  Image* back = ui.ImageBox(nullptr, "Toggle", {0, 0}, {200, 100});
  Image* check = ui.ImageBox(back->Node(), "Check", {0, 0}, {50, 50});
  // Members are initialised in the order they are declared: this lambda needs back and check, and
  // the spy below needs toggle. Moving them would read pointers that are not set yet.
  Toggle* toggle = [this] {
    auto* t = back->Node()->AddComponent<Toggle>();
    t->CheckGraphic = check;
    return t;
  }();
  SignalSpy<bool> changes{toggle->OnValueChanged};
};

TEST(UiToggle, SetWithoutNotifyChangesStateSilently) {
  ToggleFixture f;
  f.toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(f.toggle->IsOn());
  EXPECT_TRUE(f.check->Enabled());
  EXPECT_EQ(f.changes.Count(), 0u);
  f.toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(f.check->Enabled());
  EXPECT_EQ(f.changes.Count(), 0u);
}

TEST(UiToggle, ChangesNotifyOnceWithTheNewValueAndRepeatsDoNot) {
  ToggleFixture f;
  f.toggle->SetIsOn(true);
  f.toggle->SetIsOn(true);
  f.toggle->SetIsOn(false);
  // Three calls give two signals, since the second call repeats the value.
  ASSERT_EQ(f.changes.Count(), 2u);
  EXPECT_TRUE(std::get<0>(f.changes.calls[0]));
  EXPECT_FALSE(std::get<0>(f.changes.calls[1]));
}

TEST(UiToggle, TapFlipsItAndALockedToggleRefuses) {
  ToggleFixture f;
  f.ui.Tap({540, 960});
  EXPECT_TRUE(f.toggle->IsOn());
  ASSERT_EQ(f.changes.Count(), 1u);
  EXPECT_TRUE(f.toggle->Click());
  EXPECT_FALSE(f.toggle->IsOn());
  f.toggle->Interactable = false;
  EXPECT_FALSE(f.toggle->Click());
  EXPECT_FALSE(f.toggle->SetIsOnByPlayer(true));
  f.ui.Tap({540, 960});
  EXPECT_FALSE(f.toggle->IsOn());
  // One from the first tap and one from Click; the three attempts on the locked toggle add none.
  EXPECT_EQ(f.changes.Count(), 2u);
}

TEST(UiToggle, StateFromASceneFileRaisesNothing) {
  World world;
  Json doc = Json::parse(R"({"nodes": [{"name": "Hud", "components": [{"type": "Canvas"}],
    "children": [{"name": "Music", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Toggle", "IsOn": true}]}]}]})");
  auto result = SceneFile::Instantiate(world, nullptr, doc, "settings.json", world.CreateScene("S"));
  ASSERT_TRUE(result.ok) << result.ErrorText();
  auto* toggle = world.Find("Hud/Music")->GetComponent<Toggle>();
  EXPECT_TRUE(toggle->IsOn());
  // The spy can attach only once the node exists, so what it would catch is a signal held back
  // until the first frame.
  SignalSpy<bool> spy(toggle->OnValueChanged);
  world.Tick(uitest::kDt);
  EXPECT_EQ(spy.Count(), 0u);
}

}  // namespace
}  // namespace crease
