#pragma once
/// ParticleSystem: small sprites emitted in bursts or at a rate, moving under gravity and
/// fading over their life (confetti, sparkles).
///
/// Units are the node's local units (canvas units under a canvas, world units elsewhere);
/// angles degrees; times seconds of world time. With `Planar` (default) everything stays in
/// the node's x-y plane, as interface effects need; otherwise emission cones are 3D.
/// Particles are kept as plain data for the renderer (`Particles()`): position in the node's
/// local space, or in world space with `WorldSpace` (then particles stay where they were
/// emitted when the node moves), colour (start colour times colour over life, then times
/// the graphic's effective colour at draw time), size and rotation.
///
/// A cycle lasts `Duration`: bursts fire at their times within it and `RatePerSecond`
/// emits continuously; a looping system starts a new cycle, a non-looping one stops
/// emitting and lets its particles finish. All randomness comes from a generator seeded
/// from the world's random source when the system starts playing, so a run with the same
/// world seed and frame times emits exactly the same particles.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite_texture.h"

namespace crease {

struct Texture;

struct ParticleBurst {
  float Time = 0;
  int Count = 10;
  void Reflect(Reflector& r);
};

struct ParticleColorKey {
  float Time = 0;  ///< fraction of the particle's life
  crease::Color Value{1, 1, 1, 1};
  void Reflect(Reflector& r);
};

struct ParticleFloatKey {
  float Time = 0;
  float Value = 1;
  void Reflect(Reflector& r);
};

class ParticleSystem : public Graphic {
  CREASE_COMPONENT(ParticleSystem)
 public:
  enum class Shape { Point, Circle, Box };

  ParticleSystem() { RaycastTarget = false; }

  /// Picture of one particle ("" draws a plain square).
  std::string Sprite;
  float Duration = 1;
  bool Looping = false;
  bool PlayOnEnable = true;
  int MaxParticles = 200;
  bool Planar = true;
  bool WorldSpace = false;

  /// [min, max] ranges drawn per particle.
  Vec2 Lifetime{1, 1};
  Vec2 Speed{100, 200};
  Vec2 Size{10, 20};
  Vec2 Rotation{0, 360};
  Vec2 AngularVelocity{0, 0};

  Shape EmitShape = Shape::Point;
  /// Circle: particles start inside it and fly outwards (ConeAngle then spreads them).
  float Radius = 0;
  /// Box: particles start inside it.
  Vec3 BoxSize{0};
  /// Main direction (Point, Box) and the full spread angle around it.
  Vec3 Direction{0, 1, 0};
  float ConeAngle = 30;

  Vec3 Gravity{0, 0, 0};
  /// Fraction of speed lost per second.
  float Drag = 0;

  float RatePerSecond = 0;
  std::vector<ParticleBurst> Bursts;
  /// One is picked per particle (none: white).
  std::vector<crease::Color> StartColors;
  std::vector<ParticleColorKey> ColorOverLife;
  std::vector<ParticleFloatKey> SizeOverLife;

  struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float rotation = 0;
    float angularVelocity = 0;
    float size = 1;
    float startSize = 1;
    crease::Color startColor{1, 1, 1, 1};
    crease::Color color{1, 1, 1, 1};
    float age = 0;
    float lifetime = 1;
  };

  void Reflect(Reflector& r) override;

  /// Starts a new cycle (reseeding from the world's random source); particles alive stay.
  void Play();
  /// Stops emitting; with `clear` the particles alive go too.
  void Stop(bool clear = false);
  void Clear() { _particles.clear(); }
  /// Emits `count` particles now (up to MaxParticles alive).
  void Emit(int count);
  bool IsPlaying() const { return _playing; }
  /// Playing, or particles still alive.
  bool IsAlive() const { return _playing || !_particles.empty(); }
  const std::vector<Particle>& Particles() const { return _particles; }
  /// The particle picture through the world's `Resources`, or null (none, or missing: the
  /// particles then draw as plain squares).
  std::shared_ptr<const Texture> GetTexture() const;
  /// Advances by dt seconds (the per-frame call does this with the world's frame time).
  void Simulate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  mutable SpriteTexture _texture;
  float Random01();
  float RandomRange(Vec2 range);
  Vec3 RandomDirection(Vec3 axis, float spreadDegrees);
  crease::Color ColorAt(float t) const;
  float SizeAt(float t) const;

  std::vector<Particle> _particles;
  std::mt19937_64 _rng{1};
  bool _seeded = false;
  bool _playing = false;
  float _cycleTime = 0;
  float _rateCarry = 0;
  size_t _nextBurst = 0;
  uint64_t _startFrame = 0;
};

}  // namespace crease
