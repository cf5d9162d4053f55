/*
 * Checks the tween service frame by frame: easing curves, start and end frames, loops, kills,
 * callbacks, value kinds, shakes, punches, paths and sequences. Tests create tweens on a world's
 * service, step that world in fixed 1/60 s frames and compare values or frame counts. A tween is
 * not advanced in the frame it was started in, so a 0.5 s tween ends 30 frames later. This relies
 * on the service being wired to the world's frame counter, and the repeatable shakes rely on its
 * random source.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

// The frame counts in these tests follow from this step: 0.25 s is 15 frames, 0.5 s is 30 and 1 s
// is 60.
constexpr float kDt = 1 / 60.f;

// A float the tweens read and write.
struct Box {
  float v = 0;
  // Counts setter calls, which shows in how many frames a tween really wrote, even when the value
  // stayed the same.
  int writes = 0;
  // The getter and setter hold the address of this Box, so it must stay in place for as long as a
  // tween may still use them.
  std::function<float()> Get() {
    return [this] { return v; };
  }
  std::function<void(float)> Set() {
    return [this](float x) {
      v = x;
      ++writes;
    };
  }
};

// Runs a hook once from OnFrame, or from an end-of-frame routine started in OnFrame.
class FrameHook : public Component {
  CREASE_COMPONENT(FrameHook)
 public:
  std::function<void()> onFrame;
  std::function<void()> atEndOfFrame;

 protected:
  void OnFrame() override {
    // Taking the hook out before calling it makes it run once and lets the hook itself store a new
    // one.
    if (onFrame) std::exchange(onFrame, nullptr)();
    // The hook stays set until the routine resumes, and the routine then clears it, so the next
    // frame starts no second routine.
    if (atEndOfFrame) StartRoutine(EndOfFrame());
  }

 private:
  Routine EndOfFrame() {
    co_await WaitEndOfFrame();
    if (atEndOfFrame) std::exchange(atEndOfFrame, nullptr)();
  }
};

// The frame source lets the service tell in which frame a tween was started, and the random source
// makes shakes follow the world's seed. Both lambdas keep a reference to the world, so it must
// outlive their use.
void WireToWorld(World& world) {
  world.Tweens().SetFrameSource([&world] { return world.FrameCount(); });
  world.Tweens().SetRandom([&world] { return world.Rand().Value(); });
}

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { WireToWorld(world); }
  void Frames(int n) { world.RunFrames(n, kDt); }
  // Linear and ending at 1, so from a Box at 0 the value after n frames of the default 0.5 s is
  // simply n / 30.
  TweenHandle Linear01(Box& box, float duration = 0.5f) {
    return tweens.To(box.Get(), box.Set(), 1, duration).SetEase(Ease::Linear);
  }

  // Declared before the reference below, which is bound to this world's service; members are
  // initialised in the order of declaration.
  World world;
  TweenService& tweens = world.Tweens();
};

void ExpectVec3Near(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A quaternion and its negative describe the same rotation, so the dot product of two equal
// rotations is 1 or -1, and its absolute value is compared.
void ExpectSameRotation(Quat actual, Quat expected, float tolerance) {
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, tolerance) << "angle " << QuatAngleBetween(actual, expected);
}

// --- eases ----------------------------------------------------------------------------------

TEST(TweenEase, MatchesClosedFormsAtSeveralPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The square root of one half is the sine of 45 degrees, which the sine eases reach at their
  // midpoint.
  const float r2 = std::sqrt(0.5f);
  // The values can be worked out by hand: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75. Unset has to
  // give the same, which makes OutQuad the default curve.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::Unset, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},     {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::OutQuint, 0.1f, 0.40951f},    {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InOutQuint, 0.75f, 0.984375f}, {Ease::InSine, 0.5f, 1 - r2},
      {Ease::OutSine, 0.5f, r2},           {Ease::InOutSine, 0.25f, (1 - r2) / 2},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::InBack, 0.9f, 0.591172f},
      {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutBack, 0.1f, 0.408828f},
      {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InOutBack, 0.75f, 1.0996818f}, {Ease::OutBounce, 0.1f, 0.075625f},
      {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::OutBounce, 0.75f, 0.9726562f},
      {Ease::OutBounce, 0.9f, 0.988125f},  {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutElastic, 0.1f, 1.25f},     {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutElastic, 0.9f, 0.9980469f}, {Ease::Flash, 0.5f, 1.0f},
      {Ease::Flash, 0.25f, r2},            {Ease::InFlash, 0.5f, r2},
      {Ease::InFlash, r2, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(TweenEase, EndsAreExactAndFlashesFallBack) {
  // Counts through the enumerators up to InFlash, so an ease added after it would not be covered.
  for (int i = 0; i <= static_cast<int>(Ease::InFlash); ++i) {
    const Ease ease = static_cast<Ease>(i);
    const bool flash = ease == Ease::Flash || ease == Ease::InFlash;
    EXPECT_EQ(Evaluate(ease, 0), 0.0f) << i;
    // Flash eases come back to 0 at the end instead of staying at 1. The next two checks show that
    // times outside 0 to 1 are clamped.
    EXPECT_EQ(Evaluate(ease, 1), flash ? 0.0f : 1.0f) << i;
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << i;
    EXPECT_EQ(Evaluate(ease, 2), flash ? 0.0f : 1.0f) << i;
  }
  // The flash peak is late for InFlash.
  EXPECT_LT(Evaluate(Ease::InFlash, 0.5f), Evaluate(Ease::Flash, 0.5f));
}

// --- frame timing ---------------------------------------------------------------------------

TEST_F(TweenTest, HalfSecondTweenCompletesThirtyFramesAfterTheFrameItStartedInWhateverThePhase) {
  // The four moments lie before, during, after and outside the tween update of a frame, yet each
  // must lead to the same frame count.
  enum class StartIn { FrameCall, EndOfFrame, BetweenFrames, CompletionDuringUpdate };
  for (StartIn where : {StartIn::FrameCall, StartIn::EndOfFrame, StartIn::BetweenFrames, StartIn::CompletionDuringUpdate}) {
    SCOPED_TRACE(static_cast<int>(where));
    World w;
    WireToWorld(w);
    auto* hook = w.CreateNode("n")->AddComponent<FrameHook>();
    // Moves the frame counter off 0, since a startFrame of 0 means "not started yet" in the loop
    // below.
    w.RunFrames(3, kDt);
    Box box;
    uint64_t startFrame = 0, completeFrame = 0;
    auto start = [&] {
      startFrame = w.FrameCount();
      w.Tweens().To(box.Get(), box.Set(), 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { completeFrame = w.FrameCount(); });
    };
    switch (where) {
      case StartIn::FrameCall: hook->onFrame = start; break;
      case StartIn::EndOfFrame: hook->atEndOfFrame = start; break;
      case StartIn::BetweenFrames: start(); break;
      // The short delay's completion runs inside the tween update, so the new tween is added while
      // the service is going through its tweens.
      case StartIn::CompletionDuringUpdate: w.Tweens().Delay(0.1f).OnComplete(start); break;
    }
    while (startFrame == 0) w.Tick(kDt);
    // Not advanced in the frame it started in, even when started during that frame's update.
    EXPECT_EQ(box.writes, 0);
    while (w.FrameCount() < startFrame + 29) w.Tick(kDt);
    // After 29 advances the value is 29/30 and completion is still one frame away.
    EXPECT_EQ(completeFrame, 0u);
    EXPECT_NEAR(box.v, 29 / 30.f, 1e-5f);
    w.Tick(kDt);
    EXPECT_EQ(completeFrame, startFrame + 30);
    EXPECT_EQ(box.v, 1.0f);
    // One write for each of the 30 frames, the last of them setting the end value exactly.
    EXPECT_EQ(box.writes, 30);
  }
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstAdvance) {
  Box box;
  bool done = false;
  tweens.To(box.Get(), box.Set(), 4, 0).OnComplete([&] { done = true; });
  // Even with no duration the tween waits for a frame; it does not finish inside the call that
  // creates it.
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(box.v, 4.0f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenPlayingBegins) {
  Box box;
  uint64_t completeFrame = 0;
  const uint64_t startFrame = world.FrameCount();
  TweenHandle h = Linear01(box).SetDelay(0.25f).OnComplete([&] { completeFrame = world.FrameCount(); });
  Frames(5);
  EXPECT_EQ(box.writes, 0);
  // Elapsed leaves out the delay, so it stays at 0 while the tween waits.
  EXPECT_EQ(h.Elapsed(), 0.0f);
  box.v = -1;  // changed while the tween waits: the tween starts from here
  Frames(10);  // 0.25 s: playing starts at its first frame
  EXPECT_EQ(box.writes, 1);
  EXPECT_EQ(box.v, -1.0f);
  Frames(15);
  // Halfway from the new start: -1 + 2 * 0.5 = 0.
  EXPECT_NEAR(box.v, 0.0f, 1e-5f);
  EXPECT_NEAR(h.Elapsed(), 0.25f, 1e-5f);
  Frames(14);
  EXPECT_EQ(completeFrame, 0u);
  Frames(1);
  // 15 frames of delay and 30 of playing.
  EXPECT_EQ(completeFrame, startFrame + 45);
  EXPECT_EQ(box.v, 1.0f);
}

// --- loops ----------------------------------------------------------------------------------

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    int loops;
    float atFrame45;  // 1.5 loops in
    float atEnd;
    int endFrame;
  };
  // At frame 45 the second loop is half done. Restart runs 0 to 1 again and gives 0.5; Yoyo is on
  // its way back and also gives 0.5; Incremental runs from 1 to 2 and gives 1.5. Yoyo ends at 0
  // after an even number of loops and at 1 after an odd one.
  const Case cases[] = {
      {LoopType::Restart, 3, 0.5f, 1.0f, 90},
      {LoopType::Yoyo, 2, 0.5f, 0.0f, 60},
      {LoopType::Yoyo, 3, 0.5f, 1.0f, 90},
      {LoopType::Incremental, 2, 1.5f, 2.0f, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    Box box;
    int completions = 0;
    const uint64_t start = world.FrameCount();
    Linear01(box).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    Frames(45);
    EXPECT_NEAR(box.v, c.atFrame45, 1e-5f);
    while (world.FrameCount() < start + static_cast<uint64_t>(c.endFrame) - 1) Frames(1);
    // One frame before the end there is still no completion: it comes once for the whole run and
    // not at the end of each loop.
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(box.v, c.atEnd);
  }
}

TEST_F(TweenTest, EndlessLoopStaysActiveAndCompleteEndsItsCurrentLoop) {
  Box box;
  bool done = false;
  TweenHandle h = Linear01(box).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { done = true; });
  // 1200 frames are 40 whole loops of 30 frames, so the 45 frames further down end in the middle
  // of loop 41, counted from 0.
  Frames(60 * 20);
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(done);
  EXPECT_GE(box.v, 0.0f);
  EXPECT_LE(box.v, 1.0f);
  Frames(45);  // into an odd (backward) loop
  h.Complete();
  EXPECT_TRUE(done);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(box.v, 0.0f);  // the end of a backward loop is the start
}

// --- kill and complete ----------------------------------------------------------------------

TEST_F(TweenTest, KillLeavesTheValueAndSkipsCompletionUnlessAsked) {
  for (bool complete : {false, true}) {
    Box box;
    int completions = 0;
    TweenHandle h = Linear01(box).OnComplete([&] { ++completions; });
    Frames(15);
    // A plain kill leaves the value at 0.5 after 15 of 30 frames; with completion it jumps to 1
    // first and runs OnComplete.
    h.Kill(complete);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completions, complete ? 1 : 0);
    if (complete) EXPECT_EQ(box.v, 1.0f);
    else EXPECT_NEAR(box.v, 0.5f, 1e-5f);
    const float after = box.v;
    Frames(30);
    // Stepping on for another 30 frames shows that the service has really dropped the tween.
    EXPECT_EQ(box.v, after);
    EXPECT_EQ(completions, complete ? 1 : 0);
    h.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(completions, complete ? 1 : 0);
  }
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, CompleteWhileDelayedReadsTheStartThenJumpsToTheEnd) {
  Box box{2};
  bool done = false;
  // With From, 5 is where the tween would begin and the value read at its start is where it ends.
  // That start is read late, so the 3 stored during the delay counts and not the first 2.
  TweenHandle h = tweens.To(box.Get(), box.Set(), 5, 1).SetDelay(3).From().OnComplete([&] { done = true; });
  Frames(2);
  box.v = 3;
  h.Complete();
  EXPECT_TRUE(done);
  EXPECT_EQ(box.v, 3.0f);  // From ends where the value was when the tween started playing
}

TEST_F(TweenTest, FromJumpsToTheEndValueAndComesBack) {
  Box box{3};
  Linear01(box).From();  // from 1 back to 3
  Frames(1);
  // The first frame covers 1/30 of the way from 1 to 3.
  EXPECT_NEAR(box.v, 1 + 2 * (1 / 30.f), 1e-5f);
  Frames(29);
  EXPECT_EQ(box.v, 3.0f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  SceneNode* a = world.CreateNode("a");
  SceneNode* b = world.CreateNode("b");
  Box box;
  int completions = 0;
  auto count = [&] { ++completions; };
  tweens.LocalMove(a, Vec3(1, 0, 0), 1).OnComplete(count);
  tweens.Scale(a, Vec3(2), 1).OnComplete(count);
  // A tween on plain functions has no node of its own; SetTarget is what makes Kill and CountOf
  // find it under a.
  Linear01(box).SetTarget(a).OnComplete(count);
  tweens.LocalMove(b, Vec3(0, 1, 0), 1);
  EXPECT_EQ(tweens.CountOf(a), 3);
  EXPECT_EQ(tweens.CountOf(b), 1);
  Frames(3);

  // The result is the number of tweens stopped. Asking for completion puts each at its end value
  // and runs its OnComplete, hence three completions.
  EXPECT_EQ(tweens.Kill(a, true), 3);
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(a->LocalPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(a->LocalScale(), Vec3(2));
  EXPECT_EQ(box.v, 1.0f);
  EXPECT_EQ(tweens.CountOf(a), 0);
  EXPECT_EQ(tweens.CountOf(b), 1);

  // A completion that starts a new tween on the same target: the new one survives.
  tweens.LocalMove(a, Vec3(2, 0, 0), 1).OnComplete([&] { tweens.LocalMove(a, Vec3(3, 0, 0), 1); });
  // Counts only the tween that was there when the call began; the one its completion starts is
  // left running for the next Kill.
  EXPECT_EQ(tweens.Kill(a, true), 1);
  EXPECT_EQ(tweens.CountOf(a), 1);
  EXPECT_EQ(tweens.Kill(a), 1);
  EXPECT_EQ(tweens.Kill(a), 0);
  // What is left is the move of b, which the kills on a did not touch.
  EXPECT_EQ(tweens.KillAll(), 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetStopsSilentlyWithoutTouchingIt) {
  SceneNode* node = world.CreateNode("n");
  SceneNode* owner = world.CreateNode("owner");
  int completions = 0, updates = 0;
  tweens.LocalMove(node, Vec3(1), 1).OnComplete([&] { ++completions; });
  tweens.PunchScale(node, Vec3(0.2f), 1);
  // The setter writes through a raw pointer: touching it after the destruction would be a
  // use after free.
  tweens.To([node] { return node->LocalScale(); }, [node](Vec3 s) { node->SetLocalScale(s); }, Vec3(3), 1)
      .SetTarget(owner)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completions; });
  Sequence seq = tweens.NewSequence();
  // The turn goes away with its node, but the sequence itself runs on and reaches the callback.
  seq.Append(tweens.LocalRotateBy(node, Vec3(0, 90, 0), 1)).AppendCallback([&] { ++completions; });
  Frames(5);
  const int updatesBefore = updates;
  world.Destroy(node);
  world.Destroy(owner);
  Frames(1);  // destroyed at the end of this frame
  Frames(120);
  EXPECT_EQ(completions, 1);  // only the sequence's callback: its tween just went away
  // Tweens advance once more in the frame of the destruction, because that takes effect at the end
  // of it.
  EXPECT_EQ(updates, updatesBefore + 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// --- callbacks ------------------------------------------------------------------------------

TEST_F(TweenTest, CallbacksMayKillAndStartTweensSafely) {
  Box a, b, c;
  // Declared ahead of the callback that captures it by reference; it gets its tween further down,
  // before the first frame runs.
  TweenHandle hb;
  TweenHandle ha = Linear01(a, 0.25f);
  ha.OnComplete([&] {
    ha.Kill(true);  // already ending: nothing happens
    hb.Kill();
    Linear01(c, 0.25f);  // first advances next frame
  });
  hb = Linear01(b, 1);
  Box self;
  TweenHandle hs = Linear01(self);
  // Kills its own tween from inside that tween's update. Steps are 1/30, so the value stops just
  // past 0.2 and stays below 0.3.
  hs.OnUpdate([&] {
    if (self.v > 0.2f) hs.Kill();
  });
  Frames(15);
  const float bAtKill = b.v;
  EXPECT_EQ(a.v, 1.0f);
  // The tween on c was created in frame 15 by a's completion, so it has not been advanced yet and
  // needs the next 15 frames in full.
  EXPECT_EQ(c.writes, 0);
  EXPECT_FALSE(hb.IsActive());
  Frames(15);
  EXPECT_EQ(b.v, bAtKill);
  EXPECT_EQ(c.v, 1.0f);
  EXPECT_LT(self.v, 0.3f);
  EXPECT_FALSE(hs.IsActive());
}

// --- value kinds ----------------------------------------------------------------------------

TEST_F(TweenTest, RotationsSlerpAndColoursBlend) {
  Quat q(1, 0, 0, 0);
  Color color{0, 0, 0, 0};
  tweens.To([&] { return q; }, [&](Quat v) { q = v; }, AngleAxis(90, Axis::Up), 0.5f).SetEase(Ease::Linear);
  tweens.To([&] { return color; }, [&](Color v) { color = v; }, Color{1, 0.5f, 0, 1}, 0.5f).SetEase(Ease::Linear);
  float value = 0;
  // Takes both ends as arguments and so needs no getter.
  tweens.Float(10, 20, 0.5f, [&](float v) { value = v; }).SetEase(Ease::Linear);
  Frames(15);
  // 45 degrees from the start and 45 from the end of a 90 degree turn puts the rotation midway on
  // the shortest arc.
  EXPECT_NEAR(QuatAngleBetween(q, Quat(1, 0, 0, 0)), 45, 1e-2f);
  EXPECT_NEAR(QuatAngleBetween(q, AngleAxis(90, Axis::Up)), 45, 1e-2f);
  EXPECT_NEAR(color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(color.g, 0.25f, 1e-5f);
  EXPECT_NEAR(value, 15, 1e-4f);
  Frames(15);
  EXPECT_EQ(q, AngleAxis(90, Axis::Up));
  EXPECT_EQ(color, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(value, 20.0f);
}

TEST_F(TweenTest, NodeTweensMoveScaleAndRotate) {
  SceneNode* parent = world.CreateNode("p");
  parent->SetLocalPosition(Vec3(10, 0, 0));
  // Moving and turning the parent makes local and world coordinates differ, so a Move that mixed
  // them up would miss its goal.
  parent->SetLocalEuler(Vec3(0, 90, 0));
  SceneNode* child = parent->CreateChild("c");
  SceneNode* other = world.CreateNode("o");
  tweens.Move(child, Vec3(12, 0, 5), 0.5f);
  tweens.Scale(other, Vec3(1, 3, 1), 0.5f);
  tweens.LocalRotate(other, AngleAxis(90, Axis::Up), 0.5f);
  // A null node yields a handle that is not active instead of a tween.
  EXPECT_EQ(tweens.Move(nullptr, Vec3(1), 1).IsActive(), false);
  Frames(15);
  // No ease is set, so OutQuad applies and half the time gives 0.75 of the way: from (10, 0, 0) to
  // (11.5, 0, 3.75).
  ExpectVec3Near(child->Position(), Vec3(10 + 2 * 0.75f, 0, 5 * 0.75f), 1e-4f);
  Frames(15);
  ExpectVec3Near(child->Position(), Vec3(12, 0, 5), 1e-4f);
  EXPECT_EQ(other->LocalScale(), Vec3(1, 3, 1));
  EXPECT_EQ(other->LocalRotation(), glm::normalize(AngleAxis(90, Axis::Up)));
}

// --- LocalRotateBy --------------------------------------------------------------------------

TEST_F(TweenTest, LocalRotateByEndsExactlyOnStartTimesTheEulerAmount) {
  SceneNode* node = world.CreateNode("plate");
  node->SetLocalEuler(Vec3(10, 20, 30));
  const Quat start = node->LocalRotation();
  const Vec3 amount(0, 180, 45);
  tweens.LocalRotateBy(node, amount, 0.5f).SetEase(Ease::OutQuint);
  Frames(30);
  // Exactly what the node stores for that product (it keeps rotations normalised).
  EXPECT_EQ(node->LocalRotation(), glm::normalize(start * EulerToQuat(amount)));
}

TEST_F(TweenTest, LocalRotateByKilledMidwayLeavesTheComposedPose) {
  SceneNode* node = world.CreateNode("plate");
  node->SetLocalEuler(Vec3(0, 0, 180));
  const Quat start = node->LocalRotation();
  const Vec3 amount(0, 0, -180);
  TweenHandle h = tweens.LocalRotateBy(node, amount, 0.5f);
  Frames(10);
  h.Kill();
  Frames(5);
  // One third of the time under OutQuad gives 1 - (2/3) * (2/3) = 5/9, which is 100 of the 180
  // degrees.
  const float e = Evaluate(Ease::OutQuad, 10 / 30.f);
  // The angles are scaled first and then turned into a quaternion. A blend between the two end
  // poses would not keep the direction of a half turn.
  ExpectSameRotation(node->LocalRotation(), start * EulerToQuat(e * amount), 1e-6f);
  EXPECT_NEAR(QuatAngleBetween(node->LocalRotation(), start), e * 180, 1e-2f);
}

TEST_F(TweenTest, LocalRotateByIncrementalLoopsKeepTurning) {
  SceneNode* node = world.CreateNode("spinner");
  tweens.LocalRotateBy(node, Vec3(0, 0, 90), 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  Frames(75);  // 2.5 loops: 225 degrees
  ExpectSameRotation(node->LocalRotation(), EulerToQuat(Vec3(0, 0, 225)), 1e-5f);
}

// --- shake ----------------------------------------------------------------------------------

std::vector<Vec3> RecordShake(uint64_t seed, float randomness) {
  World w;
  WireToWorld(w);
  // Seeded before the shake is created, so the result does not depend on whether it draws at
  // creation or later.
  w.Rand().Seed(seed);
  SceneNode* node = w.CreateNode("n");
  node->SetLocalPosition(Vec3(1, 2, 3));
  w.Tweens().ShakePosition(node, 0.5f, Vec3(0.2f, 0.1f, 0), 15, randomness);
  std::vector<Vec3> out;
  for (int i = 0; i < 30; ++i) {
    w.Tick(kDt);
    out.push_back(node->LocalPosition());
  }
  EXPECT_EQ(w.Tweens().ActiveCount(), 0);
  return out;
}

TEST_F(TweenTest, ShakeEndsExactlyWhereItStarted) {
  struct Case {
    float randomness;
    bool snapping;
    bool fadeOut;
  };
  // Covers no, usual and full randomness, snapping, and a shake that does not fade out; the last
  // has to return to its start just as exactly.
  for (Case c : {Case{0, false, true}, Case{90, false, true}, Case{180, false, false}, Case{45, true, true}}) {
    SCOPED_TRACE(c.randomness);
    SceneNode* node = world.CreateNode("n");
    node->SetLocalPosition(Vec3(1.25f, -2.5f, 0.1f));
    // Without this check a shake that did nothing would also end where it started.
    bool moved = false;
    tweens.ShakePosition(node, 0.3f, Vec3(3, 3, 0), 15, c.randomness, c.snapping, c.fadeOut)
        .OnUpdate([&] { moved |= node->LocalPosition() != Vec3(1.25f, -2.5f, 0.1f); });
    Frames(18);
    EXPECT_TRUE(moved);
    EXPECT_EQ(node->LocalPosition(), Vec3(1.25f, -2.5f, 0.1f));
    EXPECT_EQ(tweens.CountOf(node), 0);
  }
}

TEST_F(TweenTest, ShakeWithoutRandomnessSwingsStraightAlongTheStrength) {
  const Vec3 strength(0.2f, 0.1f, 0);
  float most = 0;
  bool bothSides[2] = {false, false};
  for (Vec3 p : RecordShake(1, 0)) {
    Vec3 off = p - Vec3(1, 2, 3);
    // The cross product of two parallel vectors is zero, so the offset has to lie on the line of
    // the strength.
    EXPECT_NEAR(glm::length(glm::cross(off, strength)), 0, 1e-5f);
    EXPECT_LE(std::abs(off.x), 0.2f + 1e-6f);
    most = std::max(most, std::abs(off.x));
    // The comparison picks the slot: 0 for the negative side and 1 for the positive one. Offsets
    // up to 0.05 do not count as a swing.
    bothSides[off.x > 0] |= std::abs(off.x) > 0.05f;
  }
  EXPECT_GT(most, 0.1f);
  EXPECT_TRUE(bothSides[0] && bothSides[1]);
}

TEST_F(TweenTest, ShakeIsDeterministicForTheWorldSeed) {
  EXPECT_EQ(RecordShake(7, 90), RecordShake(7, 90));
  EXPECT_NE(RecordShake(7, 90), RecordShake(8, 90));
  EXPECT_EQ(RecordShake(7, 0), RecordShake(8, 0));  // no randomness: no draw matters
}

TEST_F(TweenTest, ShakeScaleReturnsToItsScale) {
  SceneNode* node = world.CreateNode("n");
  node->SetLocalScale(Vec3(2));
  tweens.ShakeScale(node, 0.5f, Vec3(0.5f), 10);
  Frames(15);
  // Halfway through, the scale must be away from 2, or the check at the end would prove nothing.
  EXPECT_NE(node->LocalScale(), Vec3(2));
  Frames(15);
  EXPECT_EQ(node->LocalScale(), Vec3(2));
}

// --- punch ----------------------------------------------------------------------------------

TEST_F(TweenTest, PunchReachesThePunchAndSpringsBackToTheStart) {
  for (float elasticity : {0.0f, 1.0f}) {
    SCOPED_TRACE(elasticity);
    SceneNode* node = world.CreateNode("n");
    node->SetLocalScale(Vec3(1));
    float most = 0, least = 1;
    // First peak at 1/8 of 2 s = frame 15.
    tweens.PunchScale(node, Vec3(0.2f), 2, 2, elasticity).OnUpdate([&] {
      most = std::max(most, node->LocalScale().x);
      least = std::min(least, node->LocalScale().x);
    });
    Frames(120);
    EXPECT_NEAR(most, 1.2f, 1e-4f);
    // Without elasticity the scale swings only between the start and the punch; with full
    // elasticity it also swings to the far side of the start.
    if (elasticity == 0) EXPECT_GE(least, 1.0f - 1e-6f);
    else EXPECT_LT(least, 0.9f);
    EXPECT_EQ(node->LocalScale(), Vec3(1));
  }
}

TEST_F(TweenTest, PunchPositionLoopsForeverAboutItsStart) {
  SceneNode* hand = world.CreateNode("hand");
  hand->SetLocalPosition(Vec3(5, 0, 0));
  TweenHandle h = tweens.PunchPosition(hand, Vec3(0, -30, 0), 1, 2, 0.5f).SetLoops(-1);
  // 180 frames are exactly three loops of 60, so the hand is checked at a loop boundary.
  Frames(60 * 3);
  EXPECT_TRUE(h.IsActive());
  ExpectVec3Near(hand->LocalPosition(), Vec3(5, 0, 0), 1e-3f);  // each loop ends at its start
  Frames(7);
  // Seven frames into the next loop the hand is well on its way to -30 again, so the loop does
  // repeat.
  EXPECT_LT(hand->LocalPosition().y, -10);
}

// --- path -----------------------------------------------------------------------------------

TEST_F(TweenTest, PathStartsAtTheNodePassesThroughEveryPointAtEvenSpeed) {
  SceneNode* node = world.CreateNode("hand");
  node->SetPosition(Vec3(0, 0, 0));
  const std::vector<Vec3> points{{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0.5f, 0}};
  tweens.Path(node, points, 6, 10).SetEase(Ease::Linear);
  // Holds the start as well, so the first step can be measured.
  std::vector<Vec3> track{node->Position()};
  for (int i = 0; i < 360; ++i) {
    Frames(1);
    track.push_back(node->Position());
  }
  EXPECT_EQ(track.back(), points.back());
  // The straight legs add up to 7.5 units over 360 frames, about 0.021 a frame. A path that began
  // at the first point would jump 2 units here.
  EXPECT_LT(glm::length(track[1] - track[0]), 0.05f);
  for (Vec3 p : points) {
    float nearest = 1e9f;
    for (Vec3 t : track) nearest = std::min(nearest, glm::length(t - p));
    // At that step a path through the point leaves a sample within about half a step, roughly
    // 0.0105, so 0.015 allows a little slack.
    EXPECT_LT(nearest, 0.015f) << p.x << "," << p.y;
  }
  float slowest = 1e9f, fastest = 0;
  for (size_t i = 1; i < track.size(); ++i) {
    float step = glm::length(track[i] - track[i - 1]);
    slowest = std::min(slowest, step);
    fastest = std::max(fastest, step);
  }
  // Compares the longest step with the shortest: the speed may vary by less than 5 percent, on
  // bends as on straight parts.
  EXPECT_LT(fastest / slowest, 1.05f);
}

// --- sequences ------------------------------------------------------------------------------

TEST_F(TweenTest, SequencePlaysItemsInTimelineOrderWithCallbacks) {
  SceneNode* node = world.CreateNode("n");
  std::vector<std::string> log;
  const uint64_t start = world.FrameCount();
  auto mark = [&](std::string what) {
    // The returned closure keeps its own copy of the name and the start frame, since the parameter
    // is gone once mark returns. The log is held by reference and must outlive the sequence.
    return [&log, &world = world, start, what] { log.push_back(what + "@" + std::to_string(world.FrameCount() - start)); };
  };
  Box c;
  Sequence seq = tweens.NewSequence();
  // A takes 0 to 0.5 s and B 0.5 to 1 s. Join starts C together with B, so C ends at 0.75 s. The
  // interval carries the timeline on to 1.25 s, where cb2 sits, and InsertCallback goes by
  // absolute time.
  seq.Append(tweens.LocalMove(node, Vec3(0, 2, 0), 0.5f).SetEase(Ease::Linear).OnComplete(mark("A")))
      .AppendCallback(mark("cb1"))
      .Append(tweens.LocalMove(node, Vec3(1, 2, 0), 0.5f).SetEase(Ease::Linear).OnComplete(mark("B")))
      .Join(Linear01(c, 0.25f).OnComplete(mark("C")))
      .AppendInterval(0.25f)
      .AppendCallback(mark("cb2"))
      .InsertCallback(0.1f, mark("ins"));
  seq.Handle().OnComplete(mark("seq"));
  EXPECT_EQ(seq.Handle().Duration(), 1.25f);
  Frames(45);
  // B read its start when the timeline reached it: where A left the node.
  ExpectVec3Near(node->LocalPosition(), Vec3(0.5f, 2, 0), 1e-5f);
  Frames(30);
  // Frames are the times multiplied by 60. "ins" comes first although it was added last, and
  // entries of the same frame keep their timeline order: A before cb1, cb2 before the sequence's
  // own completion.
  EXPECT_EQ(log, (std::vector<std::string>{"ins@6", "A@30", "cb1@30", "C@45", "B@60", "cb2@75", "seq@75"}));
  EXPECT_EQ(node->LocalPosition(), Vec3(1, 2, 0));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, KillingASequenceKillsItsTweens) {
  for (bool complete : {false, true}) {
    Box a, b;
    int callbacks = 0;
    Sequence seq = tweens.NewSequence();
    TweenHandle ha = Linear01(a), hb = Linear01(b);
    seq.Append(ha).Append(hb).AppendCallback([&] { ++callbacks; });
    Frames(10);
    // Completing runs the rest of the timeline, so both tweens reach their ends and the callback
    // fires; a plain kill freezes them.
    seq.Handle().Kill(complete);
    EXPECT_FALSE(ha.IsActive());
    EXPECT_FALSE(hb.IsActive());
    EXPECT_EQ(callbacks, complete ? 1 : 0);
    const float aAt = a.v;
    Frames(60);
    EXPECT_EQ(a.v, complete ? 1.0f : aAt);
    // At frame 10 the second tween has not begun, so after a plain kill its value is still 0.
    EXPECT_EQ(b.v, complete ? 1.0f : 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

TEST_F(TweenTest, SequenceLoopsApplyToTheWholeTimeline) {
  struct Case {
    LoopType type;
    Vec3 atFrame75;  // 1.25 loops into a 1 s timeline
    Vec3 atEnd;
  };
  // At frame 75 Restart is 0.25 s into a fresh run from the origin, halfway through the first
  // move. Yoyo has gone 0.25 s back from the end, halfway through the second move.
  for (Case c : {Case{LoopType::Restart, Vec3(0.5f, 0, 0), Vec3(1, 1, 0)}, Case{LoopType::Yoyo, Vec3(1, 0.5f, 0), Vec3(0)}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SceneNode* node = world.CreateNode("n");
    int marks = 0, completions = 0;
    Sequence seq = tweens.NewSequence();
    seq.Append(tweens.LocalMove(node, Vec3(1, 0, 0), 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++marks; })
        .Append(tweens.LocalMove(node, Vec3(1, 1, 0), 0.5f).SetEase(Ease::Linear));
    seq.Handle().SetLoops(2, c.type).OnComplete([&] { ++completions; });
    Frames(75);
    ExpectVec3Near(node->LocalPosition(), c.atFrame75, 1e-5f);
    Frames(44);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    // The callback fires once in each loop, and with Yoyo that includes the backward one.
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(node->LocalPosition(), c.atEnd);
  }
}

TEST_F(TweenTest, SequenceDelayAndNestedSequence) {
  Box a, b;
  Sequence inner = tweens.NewSequence();
  inner.Append(Linear01(b, 0.25f));
  Sequence outer = tweens.NewSequence();
  outer.Append(Linear01(a, 0.25f)).Append(inner.Handle());
  bool done = false;
  outer.Handle().SetDelay(0.5f).OnComplete([&] { done = true; });
  Frames(29);
  EXPECT_EQ(a.writes, 0);
  // Frame 45 is the 0.5 s delay plus the first 0.25 s: a has just finished and the nested sequence
  // is about to move b.
  Frames(16);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_EQ(b.v, 0.0f);
  Frames(14);
  EXPECT_FALSE(done);
  // Frame 60 is 0.5 + 0.25 + 0.25 s, so the nested sequence counts with its full length in the
  // outer timeline.
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(b.v, 1.0f);
}

}  // namespace
}  // namespace crease
