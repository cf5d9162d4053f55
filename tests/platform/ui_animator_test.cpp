/*
 * Runs an Animator inside a World, frame by frame, and checks what its states write into the scene
 * nodes. The fixture loads a small widget from JSON, keeps pointers to its node and animator, and
 * records the states entered after loading. Tests steer the animator with Play or SetBool, advance
 * time with Tick or RunFrames, then read back poses, times and state names. The expected times
 * rest on kDt being a sixtieth of a second, so 15 frames make 0.25 s. The last test builds its
 * animator in code instead, to give it tracks that cannot be bound.
 */
#include <gtest/gtest.h>

#include "platform/core/json.h"
#include "platform/log/log.h"
#include "platform/scene/scene_file.h"
#include "platform/signal/signal.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas_group.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::kDt;

// A button-like widget with three states, written as a scene file would have it.
const char* kWidget = R"({"nodes": [{"name": "Widget", "children": [{"name": "Spinner"}, {"name": "Label"}],
  "components": [{"type": "CanvasGroup"}, {"type": "Animator", "DefaultState": "Normal",
    "Parameters": [{"Name": "Loading", "Value": false}],
    "States": [
      {"Name": "Normal", "Tracks": [{"Path": "Spinner", "Property": "Active", "Keys": [{"Time": 0, "Value": [0]}]}]},
      {"Name": "Loading", "Loop": true, "Tracks": [
        {"Path": "Spinner", "Property": "Active", "Keys": [{"Time": 0, "Value": [1]}]},
        {"Path": "Spinner", "Property": "LocalEuler.z", "Keys": [{"Time": 0, "Value": [0]}, {"Time": 1, "Value": [360]}]}]},
      {"Name": "LoadDone", "Tracks": [
        {"Path": "", "Property": "GroupAlpha", "Keys": [{"Time": 0, "Value": [0]}, {"Time": 0.5, "Value": [1]}]},
        {"Path": "Label", "Property": "LocalPosition.x", "Interpolation": "Step",
         "Keys": [{"Time": 0, "Value": [0]}, {"Time": 0.25, "Value": [50]}]}]}],
    "Transitions": [
      {"From": "Normal", "To": "Loading", "Conditions": [{"Parameter": "Loading", "Value": true}]},
      {"From": "Loading", "To": "LoadDone", "Conditions": [{"Parameter": "Loading", "Value": false}]},
      {"From": "LoadDone", "To": "Normal", "ExitTime": 1}]}]}]})";

// The listener set up in the constructor captures this, so a fixture has to stay where it was
// built; a copy would leave the signal filling the old object's list.
struct AnimatorFixture {
  World world;
  Animator* animator = nullptr;
  SceneNode* widget = nullptr;
  std::vector<std::string> entered;
  AnimatorFixture() {
    auto result = SceneFile::Instantiate(world, nullptr, Json::parse(kWidget), "widget.json", world.CreateScene("S"));
    EXPECT_TRUE(result.ok) << result.ErrorText();
    widget = world.Find("Widget");
    animator = widget->GetComponent<Animator>();
    // Instantiate has already entered the default state by now, so the initial Normal is not in
    // the list and entered starts empty.
    animator->OnStateEnter.AddListener([this](std::string s) { entered.push_back(s); });
  }
  SceneNode* Spinner() { return world.Find("Widget/Spinner"); }
};

TEST(UiAnimator, DefaultStateIsEnteredAndPosedWhenEnabled) {
  AnimatorFixture f;
  EXPECT_EQ(f.animator->CurrentState(), "Normal");
  EXPECT_FALSE(f.Spinner()->ActiveSelf());
}

TEST(UiAnimator, StateClipPlaysByWorldTimeFromTheFrameItWasEntered) {
  AnimatorFixture f;
  f.animator->SetBool("Loading", true);  // else Loading leaves for LoadDone at once
  ASSERT_TRUE(f.animator->Play("Loading"));
  EXPECT_TRUE(f.Spinner()->ActiveSelf()) << "the pose at time 0 is written at once";
  f.world.RunFrames(15, kDt);
  EXPECT_NEAR(f.animator->StateTime(), 0.25f, 1e-4f);
  // 15 frames are a quarter of the one-second clip, so the spinner has turned 0.25 * 360 = 90
  // degrees.
  EXPECT_NEAR(f.Spinner()->LocalEuler().z, 90, 1e-2f);
  f.world.RunFrames(75, kDt);  // 1.5 s: a looping state wraps
  EXPECT_NEAR(f.animator->StateTime(), 0.5f, 1e-3f);
  // NormalizedTime keeps counting past the wrap: 90 frames are 1.5 clip lengths, while StateTime
  // is back at 0.5, half a turn.
  EXPECT_NEAR(f.animator->NormalizedTime(), 1.5f, 1e-3f);
  EXPECT_NEAR(f.Spinner()->LocalEuler().z, 180, 1e-1f);
}

// Walks the whole cycle from Normal and back. A Tick that takes a transition enters the new state
// at time 0 and adds no time to its clip, which is why the frame counts below start after the Tick
// that entered LoadDone.
TEST(UiAnimator, BooleanParametersDriveTransitionsInTheNextFrame) {
  AnimatorFixture f;
  f.world.Tick(kDt);
  f.animator->SetBool("Loading", true);
  EXPECT_EQ(f.animator->CurrentState(), "Normal") << "transitions are taken in the frame step";
  f.world.Tick(kDt);
  EXPECT_EQ(f.animator->CurrentState(), "Loading");
  f.animator->SetBool("Loading", false);
  f.world.Tick(kDt);
  EXPECT_EQ(f.animator->CurrentState(), "LoadDone");
  // LoadDone: alpha fades in over 0.5 s; the step track holds 0 until 0.25 s.
  f.world.RunFrames(12, kDt);
  // 12 frames are 0.2 s of the 0.5 s fade: 0.2 / 0.5 = 0.4.
  EXPECT_NEAR(f.widget->GetComponent<CanvasGroup>()->Alpha, 0.4f, 1e-3f);
  EXPECT_FLOAT_EQ(f.world.Find("Widget/Label")->LocalPosition().x, 0);
  f.world.RunFrames(3, kDt);
  EXPECT_FLOAT_EQ(f.world.Find("Widget/Label")->LocalPosition().x, 50);
  // The exit-time transition back to Normal waits for the whole clip (0.5 s).
  f.world.RunFrames(14, kDt);
  // 29 frames in LoadDone are about 0.483 s, just short of the end; the thirtieth reaches 0.5 s
  // and the transition fires. ExitTime counts clip lengths, not seconds.
  EXPECT_EQ(f.animator->CurrentState(), "LoadDone");
  f.world.RunFrames(1, kDt);
  EXPECT_EQ(f.animator->CurrentState(), "Normal");
  EXPECT_EQ(f.entered, (std::vector<std::string>{"Loading", "LoadDone", "Normal"}));
}

TEST(UiAnimator, DisabledAnimatorHoldsStillAndPlayWaitsForEnable) {
  AnimatorFixture f;
  // Keeps Loading's own exit condition false, so the state is still playing when the time is
  // checked at the end.
  f.animator->SetBool("Loading", true);
  f.animator->SetEnabled(false);
  f.animator->Play("Loading");
  f.world.RunFrames(30, kDt);
  EXPECT_FALSE(f.Spinner()->ActiveSelf());
  EXPECT_FLOAT_EQ(f.animator->StateTime(), 0);
  f.animator->SetEnabled(true);
  // The pose appears inside SetEnabled, before another frame runs. The 30 frames that follow
  // therefore all count, giving 0.5 s; the 30 spent disabled add nothing.
  EXPECT_TRUE(f.Spinner()->ActiveSelf());
  f.world.RunFrames(30, kDt);
  EXPECT_NEAR(f.animator->StateTime(), 0.5f, 1e-4f);
}

TEST(UiAnimator, NonLoopingStateHoldsItsEndPose) {
  AnimatorFixture f;
  // With its exit transition in place, LoadDone would go back to Normal after 0.5 s, well within
  // the 120 frames run here.
  f.animator->Transitions.clear();
  f.animator->Play("LoadDone");
  f.world.RunFrames(120, kDt);
  EXPECT_FLOAT_EQ(f.animator->StateTime(), 0.5f);
  EXPECT_FLOAT_EQ(f.widget->GetComponent<CanvasGroup>()->Alpha, 1);
}

TEST(UiAnimator, UnknownStatesParametersAndBadTracksAreReportedNotFatal) {
  ScopedLogCapture log;
  World world;
  SceneNode* n = world.CreateNode("N");
  auto* a = n->AddComponent<Animator>();
  // Disabled while the states are filled in, so that enabling it below is what first meets the
  // finished list.
  a->SetEnabled(false);
  AnimatorState s;
  s.Name = "Win";
  AnimationTrack bad;
  bad.Property = "LocalPosition";
  bad.Keys = {{0, {1, 2}}};  // two values for a three-value property
  AnimationTrack missing;
  missing.Path = "Nope";
  missing.Property = "LocalScale.x";
  missing.Keys = {{0, {2}}};
  AnimationTrack good;
  good.Property = "LocalScale.y";
  good.Keys = {{0, {3}}};
  s.Tracks = {bad, missing, good};
  a->States = {s};
  a->SetEnabled(true);
  EXPECT_FALSE(a->Play("Lose"));
  EXPECT_FALSE(a->SetBool("Nope", true));
  EXPECT_TRUE(a->Play("Win"));
  // One skipped track does not stop the others: good still writes y, and x keeps its default 1
  // because the track that would set it to 2 has no node. An empty Path means the animator's own
  // node.
  EXPECT_FLOAT_EQ(n->LocalScale().y, 3);
  EXPECT_FLOAT_EQ(n->LocalScale().x, 1);
  auto mentions = [&](const std::string& part) {
    for (auto& t : log.Texts())
      if (t.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("state 'Win': property 'LocalPosition' takes 3 value(s) per key; track skipped"));
  EXPECT_TRUE(mentions("no node at path 'Nope'"));
  EXPECT_TRUE(mentions("Animator on 'N': no state 'Lose'"));
}

}  // namespace
}  // namespace crease
