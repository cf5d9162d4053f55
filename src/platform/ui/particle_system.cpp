/*
 * Keeps a list of particles and a clock for the emission cycle. Play seeds the generator, resets
 * the clock and fires the bursts due at once; after that OnFrame passes the world's frame time to
 * Simulate, which moves and removes old particles before it calls Emit for new ones. Emit and
 * Simulate both take colour and size from the curves in ColorAt and SizeAt. The random draws share
 * one generator, so adding, removing or reordering a draw changes every later particle of a run.
 */
#include "platform/ui/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_enum.h"
#include "platform/math/portable_math.h"

namespace crease {

namespace {
constexpr std::pair<ParticleSystem::Shape, const char*> kShapes[] = {
    {ParticleSystem::Shape::Point, "Point"}, {ParticleSystem::Shape::Circle, "Circle"}, {ParticleSystem::Shape::Box, "Box"}};
constexpr float kPi = 3.14159265358979f;
}  // namespace

void ParticleBurst::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Time, Count);
}
void ParticleColorKey::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Time, Value);
}
void ParticleFloatKey::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Time, Value);
}

void ParticleSystem::Reflect(Reflector& r) {
  ReflectGraphic(r);
  CREASE_FIELDS(r, Sprite, Duration, Looping, PlayOnEnable, MaxParticles, Planar, WorldSpace,
                Lifetime, Speed, Size, Rotation, AngularVelocity);
  ReflectEnumByName(r, "EmitShape", EmitShape, kShapes, "ParticleSystem");
  CREASE_FIELDS(r, Radius, BoxSize, Direction, ConeAngle, Gravity, Drag, RatePerSecond, Bursts,
                StartColors, ColorOverLife, SizeOverLife);
}

// Built from the raw 64-bit draw so that results match on every standard library.
float ParticleSystem::Random01() { return static_cast<float>(static_cast<double>(_rng() >> 11) * (1.0 / 9007199254740992.0)); }

// A range with equal ends still uses up a draw, so the sequence does not depend on the values.
float ParticleSystem::RandomRange(Vec2 range) { return range.x + (range.y - range.x) * Random01(); }

// The spread is the full angle: 30 degrees turns the axis by at most 15 to either side. An axis of
// almost no length counts as up.
Vec3 ParticleSystem::RandomDirection(Vec3 axis, float spreadDegrees) {
  float len = glm::length(axis);
  Vec3 a = len > 1e-6f ? axis / len : Vec3(0, 1, 0);
  float half = std::clamp(spreadDegrees, 0.0f, 360.0f) * 0.5f * kPi / 180.0f;
  if (Planar) {
    float base = Math::Atan2(a.y, a.x);
    float ang = base + (Random01() * 2 - 1) * half;
    return {Math::Cos(ang), Math::Sin(ang), 0};
  }
  // Uniform over the spherical cap of half-angle `half` around the axis.
  float cosT = 1 - Random01() * (1 - Math::Cos(std::min(half, kPi)));
  // Rounding can push the difference just below zero, which would make the root NaN.
  float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
  float phi = Random01() * 2 * kPi;
  // The helper axis must not be parallel to `a`, or the cross product has no length to normalize.
  Vec3 ref = std::abs(a.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  Vec3 u = glm::normalize(glm::cross(ref, a));
  Vec3 v = glm::cross(a, u);
  return a * cosT + (u * Math::Cos(phi) + v * Math::Sin(phi)) * sinT;
}

// Keys must be in ascending Time; nothing here sorts them. Before the first key and after the last
// the end values hold. Between keys at 0.5 and 1, t = 0.75 blends them half and half. Two keys at
// the same time make a hard step.
crease::Color ParticleSystem::ColorAt(float t) const {
  if (ColorOverLife.empty()) return {1, 1, 1, 1};
  if (t <= ColorOverLife.front().Time) return ColorOverLife.front().Value;
  for (size_t i = 1; i < ColorOverLife.size(); ++i) {
    const auto& a = ColorOverLife[i - 1];
    const auto& b = ColorOverLife[i];
    if (t <= b.Time) return Lerp(a.Value, b.Value, b.Time > a.Time ? (t - a.Time) / (b.Time - a.Time) : 1);
  }
  return ColorOverLife.back().Value;
}

float ParticleSystem::SizeAt(float t) const {
  if (SizeOverLife.empty()) return 1;
  if (t <= SizeOverLife.front().Time) return SizeOverLife.front().Value;
  for (size_t i = 1; i < SizeOverLife.size(); ++i) {
    const auto& a = SizeOverLife[i - 1];
    const auto& b = SizeOverLife[i];
    if (t <= b.Time) return Lerp(a.Value, b.Value, b.Time > a.Time ? (t - a.Time) / (b.Time - a.Time) : 1);
  }
  return SizeOverLife.back().Value;
}

void ParticleSystem::Play() {
  // Takes one draw from the world's generator, so each start also shifts what the world draws
  // next.
  if (Node()) _rng.seed(GetWorld().Rand().Engine()());
  _seeded = true;
  _playing = true;
  _cycleTime = 0;
  _rateCarry = 0;
  _nextBurst = 0;
  // _nextBurst only moves forward through the list, so an early burst behind a later one would
  // fire late. Only this call sorts: bursts added while playing must keep the order.
  std::stable_sort(Bursts.begin(), Bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.Time < b.Time; });
  _startFrame = Node() ? GetWorld().FrameCount() : 0;
  // Bursts at time 0 fire at once, so a confetti shown in a frame is there in that frame.
  while (_nextBurst < Bursts.size() && Bursts[_nextBurst].Time <= 0) Emit(Bursts[_nextBurst++].Count);
}

void ParticleSystem::Stop(bool clear) {
  _playing = false;
  if (clear) _particles.clear();
}

// Particles over the limit are dropped, not queued for later. Without an earlier Play, the first
// call seeds the generator itself.
void ParticleSystem::Emit(int count) {
  if (!_seeded && Node()) {
    _rng.seed(GetWorld().Rand().Engine()());
    _seeded = true;
  }
  const Mat4* toWorld = WorldSpace && Node() ? &Node()->LocalToWorldMatrix() : nullptr;
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < std::max(0, MaxParticles); ++i) {
    Particle p;
    Vec3 dir(0.0f);
    switch (EmitShape) {
      case Shape::Point:
        dir = RandomDirection(Direction, ConeAngle);
        break;
      case Shape::Circle: {
        float ang = Random01() * 2 * kPi;
        // The square root spreads particles evenly over the disc's area: a draw of 0.25 lands at
        // half the radius, which encloses a quarter of the area.
        float rad = Radius * std::sqrt(Random01());
        Vec3 out{Math::Cos(ang), Math::Sin(ang), 0};
        p.position = out * rad;
        dir = ConeAngle > 0 ? RandomDirection(out, ConeAngle) : out;
        break;
      }
      case Shape::Box:
        p.position = {(Random01() - 0.5f) * BoxSize.x, (Random01() - 0.5f) * BoxSize.y,
                      Planar ? 0 : (Random01() - 0.5f) * BoxSize.z};
        dir = RandomDirection(Direction, ConeAngle);
        break;
    }
    p.velocity = dir * RandomRange(Speed);
    // The lower bound keeps age / lifetime in Simulate from dividing by zero.
    p.lifetime = std::max(1e-3f, RandomRange(Lifetime));
    p.startSize = RandomRange(Size);
    p.rotation = RandomRange(Rotation);
    p.angularVelocity = RandomRange(AngularVelocity);
    if (!StartColors.empty()) {
      // The cast to float in Random01 can round a draw up to exactly 1, which would index past the
      // last colour.
      size_t k = std::min(StartColors.size() - 1, static_cast<size_t>(Random01() * StartColors.size()));
      p.startColor = StartColors[k];
    }
    if (toWorld) {
      // The fourth component 1 applies the node's translation to the position; 0 leaves it out of
      // the velocity. Gravity is not converted, so it then acts along the world axes.
      p.position = Vec3(*toWorld * Vec4(p.position, 1));
      p.velocity = Vec3(*toWorld * Vec4(p.velocity, 0));
    }
    crease::Color c = ColorAt(0);
    p.color = {p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b, p.startColor.a * c.a};
    p.size = p.startSize * SizeAt(0);
    _particles.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move what is there, then emit: new particles start this frame at age 0.
  float damp = std::max(0.0f, 1 - Drag * dt);
  for (auto& p : _particles) {
    p.age += dt;
    p.velocity += Gravity * dt;
    // A Drag of 0.5 over 0.1 s keeps 0.95 of the velocity; a product of 1 or more stops the
    // particle instead of reversing it.
    p.velocity *= damp;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    float t = std::min(1.0f, p.age / p.lifetime);
    crease::Color c = ColorAt(t);
    p.color = {p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b, p.startColor.a * c.a};
    p.size = p.startSize * SizeAt(t);
  }
  // Dead particles go before emission so that their places under MaxParticles are free again.
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!_playing) return;

  float remaining = dt;
  const float duration = std::max(1e-3f, Duration);
  // A long frame is cut at cycle ends: at 0.9 of a 1 s cycle, 0.3 s runs as 0.1, then 0.2 in the
  // next cycle.
  while (remaining > 0 && _playing) {
    float step = std::min(remaining, duration - _cycleTime);
    float end = _cycleTime + step;
    while (_nextBurst < Bursts.size() && Bursts[_nextBurst].Time <= end) Emit(Bursts[_nextBurst++].Count);
    // Fractions carry over between frames: 50 per second at 0.016 s adds 0.8, so the first frame
    // emits none and the second, at 1.6, emits one and keeps 0.6.
    _rateCarry += RatePerSecond * step;
    if (_rateCarry >= 1) {
      int n = static_cast<int>(std::floor(_rateCarry));
      _rateCarry -= static_cast<float>(n);
      Emit(n);
    }
    _cycleTime = end;
    remaining -= step;
    // The tolerance absorbs rounding from summing steps.
    if (_cycleTime >= duration - 1e-6f) {
      if (Looping) {
        // _rateCarry is left alone, so steady emission runs on evenly across the cycle boundary.
        _cycleTime = 0;
        _nextBurst = 0;
        while (_nextBurst < Bursts.size() && Bursts[_nextBurst].Time <= 0) Emit(Bursts[_nextBurst++].Count);
      } else {
        _playing = false;
      }
    }
  }
}

void ParticleSystem::OnEnable() {
  if (PlayOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  _playing = false;
  _particles.clear();
}

void ParticleSystem::OnFrame() {
  // Skipping the starting frame lets its bursts be seen at age 0. A stopped system still goes on
  // to Simulate, so its remaining particles finish.
  if (GetWorld().FrameCount() == _startFrame && _playing) return;  // started this frame
  Simulate(GetWorld().DeltaTime());
}

std::shared_ptr<const Texture> ParticleSystem::GetTexture() const { return _texture.Get(GetWorld(), Sprite); }

}  // namespace crease
