/*
 * Runs particle systems both through world frames and by hand, checking emission, motion, fading
 * and expiry. Random draws come from the world's generator, so a seed fixes a whole run. Tests
 * that need exact numbers give a range equal ends, which leaves nothing to chance.
 */
#include <gtest/gtest.h>

#include "platform/ui/particle_system.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::kDt;

ParticleSystem* Confetti(World& world) {
  SceneNode* n = world.CreateNode("Confetti");
  auto* ps = n->AddComponent<ParticleSystem>();
  // Disabled while it is configured, because enabling starts play and the burst at 0 fires
  // straight away with whatever settings are in place.
  ps->SetEnabled(false);
  ps->Bursts = {{0, 40}, {0.5f, 20}};
  ps->Lifetime = {1, 2};
  ps->Speed = {200, 600};
  ps->ConeAngle = 90;
  ps->Gravity = {0, -900, 0};
  ps->StartColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  ps->ColorOverLife = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  ps->SetEnabled(true);  // plays on enable
  return ps;
}

std::vector<ParticleSystem::Particle> RunConfetti(uint64_t seed, int frames) {
  World world;
  // Seeding has to come before Confetti, whose first burst is emitted during that call.
  world.Rand().Seed(seed);
  ParticleSystem* ps = Confetti(world);
  world.RunFrames(frames, kDt);
  return ps->Particles();
}

TEST(UiParticleSystem, SameSeedGivesTheSameParticlesAndAnotherSeedDoesNot) {
  // 45 frames end after the burst at 0.5 s but before the shortest lifetime of 1 s, so all 40 + 20
  // particles are still there.
  auto a = RunConfetti(7, 45), b = RunConfetti(7, 45), c = RunConfetti(8, 45);
  ASSERT_EQ(a.size(), 60u);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position) << i;
    EXPECT_EQ(a[i].startColor, b[i].startColor) << i;
    EXPECT_EQ(a[i].lifetime, b[i].lifetime) << i;
  }
  bool differs = false;
  for (size_t i = 0; i < std::min(a.size(), c.size()); ++i) differs = differs || a[i].position != c[i].position;
  EXPECT_TRUE(differs);
}

TEST(UiParticleSystem, BurstsFireOnTimeAndParticlesLiveTheirLifetime) {
  World world;
  ParticleSystem* ps = Confetti(world);
  EXPECT_EQ(ps->Particles().size(), 40u) << "the burst at 0 is there in the frame it plays";
  // Stops one frame short of 0.5 s; the thirtieth frame sets off the second burst.
  world.RunFrames(29, kDt);
  EXPECT_EQ(ps->Particles().size(), 40u);
  world.RunFrames(1, kDt);
  EXPECT_EQ(ps->Particles().size(), 60u);
  world.RunFrames(30, kDt);
  EXPECT_FALSE(ps->IsPlaying()) << "a one-second cycle that does not loop stops emitting";
  for (auto& p : ps->Particles()) {
    EXPECT_GE(p.lifetime, 1);
    EXPECT_LT(p.lifetime, 2);
    EXPECT_FLOAT_EQ(p.position.z, 0) << "interface particles stay in the plane";
  }
  // The last burst, at 0.5 s, can live until 2.5 s, and this run ends at 3 s.
  world.RunFrames(120, kDt);  // every particle has outlived its two seconds at most
  EXPECT_TRUE(ps->Particles().empty());
  EXPECT_FALSE(ps->IsAlive());
}

TEST(UiParticleSystem, MotionFollowsGravityAndColourFadesOverLife) {
  World world;
  SceneNode* n = world.CreateNode("Spark");
  auto* ps = n->AddComponent<ParticleSystem>();
  ps->PlayOnEnable = false;
  ps->Lifetime = {1, 1};
  ps->Speed = {100, 100};
  ps->ConeAngle = 0;
  ps->Direction = {1, 0, 0};
  ps->Gravity = {0, -10, 0};
  ps->ColorOverLife = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  ps->Emit(1);
  // Half of a one-second life: x = 100 * 0.5 = 50, vertical speed = -10 * 0.5 = -5, and alpha is
  // halfway from 1 to 0.
  ps->Simulate(0.5f);
  ASSERT_EQ(ps->Particles().size(), 1u);
  const auto& p = ps->Particles()[0];
  EXPECT_NEAR(p.position.x, 50, 1e-3f);
  EXPECT_NEAR(p.velocity.y, -5, 1e-3f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

TEST(UiParticleSystem, RateEmitsPerSecondWithinTheCapAndStopCanClear) {
  World world;
  SceneNode* n = world.CreateNode("Sparkles");
  auto* ps = n->AddComponent<ParticleSystem>();
  ps->PlayOnEnable = false;
  ps->Looping = true;
  // Outlasts the two seconds simulated, so nothing expires and the count equals what was emitted.
  ps->Lifetime = {10, 10};
  ps->RatePerSecond = 30;
  ps->Play();
  world.RunFrames(60, kDt);
  EXPECT_NEAR(static_cast<int>(ps->Particles().size()), 30, 1);
  // Another second at 30 per second would bring about 60; the cap, lowered during play, holds it
  // at 40.
  ps->MaxParticles = 40;
  world.RunFrames(60, kDt);
  EXPECT_EQ(ps->Particles().size(), 40u);
  // A plain Stop ends emission but keeps the live particles; passing true removes them too.
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->Particles().size(), 40u);
  ps->Stop(true);
  EXPECT_TRUE(ps->Particles().empty());
}

}  // namespace
}  // namespace crease
