// The small HUD widgets: settings switches, spinner, frame-rate meter, the loading button,
// the pointing hands and the level-complete banner.
#include <gtest/gtest.h>

#include "data/config_debug.h"
#include "data/data_manager.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui/button_hint_ad.h"
#include "ui/fps_display.h"
#include "ui/hand_point_hint.h"
#include "ui/hud_fixture.h"
#include "ui/level_complete.h"
#include "ui/popup_controller.h"
#include "ui/popup_setting.h"
#include "ui/rotate_loop.h"
#include "ui/toggle_setting.h"
#include "ui/tutorial_hand.h"

namespace crease {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// --- settings switches ---------------------------------------------------------------------

struct SwitchCase {
  const char* row;
  // Pointers to the getter and setter, so that one test body can run over the three settings. They
  // are called on a SettingData object with the .* operator.
  bool (SettingData::*get)() const;
  void (SettingData::*set)(bool);
};

const SwitchCase kSwitches[] = {
    {"Music", &SettingData::Music, &SettingData::SetMusic},
    {"Sound", &SettingData::Sound, &SettingData::SetSound},
    {"Vibration", &SettingData::Vibration, &SettingData::SetVibration},
};

// The toggles work inverted: a toggle that is on means its setting is off. The background is
// opaque while the setting is on and clear while it is off.
struct Switches : HudFixture {
  std::string Path(const SwitchCase& c) const { return "Popups/PopupSetting/Main/" + std::string(c.row) + "/Toggle"; }
  Toggle* ToggleOf(const SwitchCase& c) const { return Find(Path(c))->GetComponent<Toggle>(); }
  float BackgroundAlpha(const SwitchCase& c) const {
    return Find(Path(c) + "/Background")->GetComponent<Image>()->Color.a;
  }
};

TEST_F(Switches, ShowTheStoredSettingInvertedWithoutWritingIt) {
  for (const SwitchCase& c : kSwitches) {
    for (bool stored : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.row << " stored " << stored);
      TearDown();
      SetUp();
      SettingData& settings = DataManager::Instance().SettingData;
      (settings.*c.set)(stored);
      Start();
      int saves = 0;
      // Registered after the setting is stored and the scene started, so it counts only writes
      // made by showing the popup. Bringing the toggles in line with the settings must not count
      // as a change by the player.
      DataManager::Instance().OnSettingChangeCallback.push_back([&] { ++saves; });
      popups->PopupSetting->Show();
      Frames(2);
      EXPECT_EQ(ToggleOf(c)->IsOn(), !stored);
      EXPECT_FLOAT_EQ(BackgroundAlpha(c), stored ? 1.0f : 0.0f);
      EXPECT_EQ(saves, 0);
      EXPECT_EQ((settings.*c.get)(), stored);
    }
  }
}

TEST_F(Switches, EveryPlayerChangeWritesTheSetting) {
  Start();
  popups->PopupSetting->Show();
  Frames(2);
  int saves = 0;
  DataManager::Instance().OnSettingChangeCallback.push_back([&] { ++saves; });
  SettingData& settings = DataManager::Instance().SettingData;
  int expectedSaves = 0;
  for (const SwitchCase& c : kSwitches) {
    SCOPED_TRACE(c.row);
    // The steps below rely on each setting starting as true. Turning the toggle on makes it false,
    // turning it off makes it true again, and each change saves once: two per row, six in all.
    ASSERT_TRUE((settings.*c.get)());
    ASSERT_TRUE(ToggleOf(c)->SetIsOnByPlayer(true));
    EXPECT_FALSE((settings.*c.get)());
    EXPECT_FLOAT_EQ(BackgroundAlpha(c), 0.0f);
    ASSERT_TRUE(ToggleOf(c)->SetIsOnByPlayer(false));
    EXPECT_TRUE((settings.*c.get)());
    EXPECT_FLOAT_EQ(BackgroundAlpha(c), 1.0f);
    expectedSaves += 2;
    EXPECT_EQ(saves, expectedSaves);
  }
  // The change has to reach the stored text as well. A missing entry reads as empty and fails the
  // check.
  EXPECT_NE(store.Get("SettingData").value_or("").find("\"Music\":true"), std::string::npos);
}

// --- small widgets on their own ----------------------------------------------------------------

TEST(RotateLoop, TurnsClockwiseAtItsSpeed) {
  World world;
  SceneNode* n = world.CreateNode("Spinner");
  n->AddComponent<RotateLoop>();
  world.RunFrames(30, kDt);
  // -200 degrees per second for half a second: -100, read back as 260.
  EXPECT_NEAR(n->LocalEuler().z, 260.0f, 1e-2);
}

// A meter wired as a scene file would: the reference is set before the creation call.
struct FpsRig {
  World world;
  Text* meter = nullptr;
  FPSDisplay* fps = nullptr;
  FpsRig() {
    SceneNode* n = world.CreateNode("FPS");
    // An inactive node holds back the creation call of components added to it. Activating it at
    // the end runs that call with fpsMeter already set.
    n->SetActive(false);
    meter = n->CreateChild("Meter")->AddComponent<Text>();
    fps = n->AddComponent<FPSDisplay>();
    fps->fpsMeter = meter;
    n->SetActive(true);
  }
};

TEST(FPSDisplay, StartsHighAndSettlesOnTheFrameRate) {
  ConfigDebug::DisableAllDebugForBuild = false;
  FpsRig rig;
  rig.world.RunFrames(2, kDt);
  // The content has the form "N fps", and stoi reads the number in front. The first readings are
  // far too high, and two more seconds of steady frames bring the meter down to 60.
  EXPECT_GT(std::stoi(rig.meter->Content), 300);
  rig.world.RunFrames(120, kDt);
  EXPECT_EQ(rig.meter->Content, "60 fps");
  // These flags are static and outlive the test; the next one counts on the defaults to keep the
  // meter hidden.
  ConfigDebug::ResetToDefaults();
}

TEST(FPSDisplay, HiddenInBuildsWithoutDebugAids) {
  FpsRig rig;
  rig.world.RunFrames(5, kDt);
  EXPECT_FALSE(rig.fps->IsShowFPS);
  EXPECT_FALSE(rig.meter->Node()->ActiveSelf());
  EXPECT_TRUE(rig.meter->Content.empty());
}

struct HintButton : ::testing::Test {
  World world;
  SceneNode* node = nullptr;
  ButtonHintAd* hint = nullptr;
  Button* button = nullptr;
  Animator* animator = nullptr;
  void SetUp() override {
    node = world.CreateNode("Hint");
    node->SetActive(false);
    button = node->AddComponent<Button>();
    animator = node->AddComponent<Animator>();
    hint = node->AddComponent<ButtonHintAd>();
    node->SetActive(true);
    world.Tick(kDt);
  }
};

// A quarter second is 15 frames at 60 per second. After 14 frames (0.233 s) the button is still
// locked; after 16 (0.267 s) it is free.
TEST_F(HintButton, LoadingLocksTheButtonUntilAQuarterSecondAfterLoadDone) {
  hint->SetLoading();
  EXPECT_TRUE(hint->IsLoading());
  EXPECT_FALSE(button->Interactable);
  hint->SetLoadDone();
  world.RunFrames(14, kDt);
  EXPECT_TRUE(hint->IsLoading());
  world.RunFrames(2, kDt);
  EXPECT_FALSE(hint->IsLoading());
  EXPECT_TRUE(button->Interactable);
}

TEST_F(HintButton, LoadDoneOutsideLoadingOnlyLogs) {
  ScopedLogCapture log;
  // Calls the finishing step directly, without SetLoading before it. It must write its state to
  // the log and stop there, leaving the button usable.
  hint->LoadDone();
  EXPECT_TRUE(log.Contains("Set Load Done: False True"));
  EXPECT_FALSE(log.Contains("Play LoadDone"));
  EXPECT_TRUE(button->Interactable);
}

// Disabling the node in the middle of loading drops that state, so the button does not stay locked
// although load done was never reported.
TEST_F(HintButton, ReEnablingReturnsToNormal) {
  hint->SetLoading();
  node->SetActive(false);
  node->SetActive(true);
  EXPECT_FALSE(hint->IsLoading());
  EXPECT_TRUE(button->Interactable);
}

TEST(HandPointHint, BobsDownAndBackForEver) {
  World world;
  SceneNode* n = world.CreateNode("Hint");
  SceneNode* hand = n->CreateChild("Hand");
  auto* hint = n->AddComponent<HandPointHint>();
  // Moved off its place to show that Show puts the hand back at zero.
  hand->SetLocalPosition(Vec3(5, 5, 0));
  hint->Show();
  EXPECT_EQ(hand->LocalPosition(), Vec3(0));
  float lowest = 0;
  for (int i = 0; i < 150; ++i) {
    world.Tick(kDt);
    lowest = std::min(lowest, hand->LocalPosition().y);
    EXPECT_FLOAT_EQ(hand->LocalPosition().x, 0.0f);
  }
  // Positions are sampled once per frame and can miss the exact lowest point, hence the tolerance.
  EXPECT_NEAR(lowest, -30.0f, 1.5f);
  EXPECT_GT(world.Tweens().CountOf(hand), 0);  // still going after two and a half loops
  hint->Hide();
  EXPECT_FALSE(n->ActiveSelf());
}

TEST(TutorialHand, TracesThePointsBackwardsAndReturns) {
  World world;
  SceneNode* n = world.CreateNode("Tutorial");
  auto* tutorial = n->AddComponent<TutorialHand>();
  SceneNode* hand = n->CreateChild("Hand");
  tutorial->Hand = hand;
  // The hand starts at the last point given, (300, 400), and moves towards the first.
  tutorial->ShowTutorial({Vec2(100, 100), Vec2(300, 100), Vec2(300, 400)});
  EXPECT_EQ(hand->Position(), Vec3(300, 400, 0));
  bool passedFirst = false;
  for (int i = 0; i < 180; ++i) {
    world.Tick(kDt);
    // Within 15 units counts as passing the first point, as the moving hand may jump over the
    // exact spot between two frames.
    passedFirst |= glm::distance(hand->Position(), Vec3(100, 100, 0)) < 15;
  }
  EXPECT_TRUE(passedFirst);
  EXPECT_NEAR(glm::distance(hand->Position(), Vec3(300, 400, 0)), 0.0f, 1.0f);
  world.RunFrames(60, kDt);
  EXPECT_GT(world.Tweens().CountOf(hand), 0);
}

TEST_F(HudFixture, LevelCompleteBannerSlidesInAndGoesAfterItsFade) {
  Start();
  auto* banner = Find("UIGame/Safe/LevelCompleteEff")->GetComponent<LevelComplete>();
  banner->Show(12);
  EXPECT_EQ(TextOf("UIGame/Safe/LevelCompleteEff/LevelNameText"), "LEVEL 12");
  // The two texts start on opposite sides, 660 left and 660 right, and meet at zero.
  EXPECT_FLOAT_EQ(Find("UIGame/Safe/LevelCompleteEff/LevelNameText")->LocalPosition().x, -660.0f);
  EXPECT_FLOAT_EQ(Find("UIGame/Safe/LevelCompleteEff/CompleteText")->LocalPosition().x, 660.0f);
  Seconds(0.55);
  EXPECT_NEAR(Find("UIGame/Safe/LevelCompleteEff/LevelNameText")->LocalPosition().x, 0.0f, 1e-3);
  EXPECT_NEAR(Find("UIGame/Safe/LevelCompleteEff/CompleteText")->LocalPosition().x, 0.0f, 1e-3);
  banner->Hide();
  Seconds(0.45);
  EXPECT_TRUE(Active("UIGame/Safe/LevelCompleteEff"));
  Seconds(0.1);
  EXPECT_FALSE(Active("UIGame/Safe/LevelCompleteEff"));
  // The hide also sends the text back to its starting side, not just out of sight.
  EXPECT_NEAR(Find("UIGame/Safe/LevelCompleteEff/LevelNameText")->LocalPosition().x, -660.0f, 1e-3);
}

}  // namespace
}  // namespace crease
