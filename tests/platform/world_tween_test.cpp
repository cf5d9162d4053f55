/*
 * Ticks small worlds in fixed steps to check when a new tween first advances and that shakes draw
 * their randomness from the world's generator.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace crease {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Starts a tween from an end-of-frame routine, as effects that wait for the end of the
// frame do.
class EndOfFrameStarter : public Component {
  CREASE_COMPONENT(EndOfFrameStarter)
 public:
  float value = 0;
  uint64_t startedIn = 0;
  void Go() { StartRoutine(Run()); }

 private:
  Routine Run() {
    co_await WaitEndOfFrame();
    startedIn = GetWorld().FrameCount();
    Tweens().Float(0, 1, 10 * kDt, [this](float v) { value = v; }).SetEase(Ease::Linear);
  }
};

TEST(WorldTweens, TweenStartedAtTheEndOfAFrameAdvancesInTheNextFrame) {
  World w;
  auto* c = w.CreateNode("n")->AddComponent<EndOfFrameStarter>();
  w.Tick(kDt);
  c->Go();
  w.Tick(kDt);
  // Proves the routine did start the tween in this frame, so the 0 below means not yet advanced
  // rather than never started.
  ASSERT_EQ(c->startedIn, w.FrameCount());
  EXPECT_EQ(c->value, 0.0f);
  w.Tick(kDt);
  // One of ten frames has passed, so the linear tween stands at 1/10.
  EXPECT_NEAR(c->value, 0.1f, 1e-5f);
  w.RunFrames(9, kDt);
  EXPECT_EQ(c->value, 1.0f);
}

TEST(WorldTweens, ShakesFollowTheWorldSeed) {
  auto shakeAfter = [](uint64_t seed) {
    World w;
    w.Rand().Seed(seed);
    SceneNode* n = w.CreateNode("n");
    w.Tweens().ShakePosition(n, 1.0f, Vec3(1), 10, 90);
    w.RunFrames(3, kDt);
    return n->LocalPosition();
  };
  EXPECT_EQ(shakeAfter(7), shakeAfter(7));
  // Guards against a shake that ignores the seed, which would pass the line above.
  EXPECT_NE(shakeAfter(7), shakeAfter(8));
}

}  // namespace
}  // namespace crease
