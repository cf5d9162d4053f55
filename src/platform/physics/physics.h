#pragma once
/// Colliders and ray casts.
///
/// A collider answers ray casts while it is enabled and its node is active in the hierarchy.
/// `BoxCollider` is a box in the node's local space; `MeshCollider` is the triangles of the
/// node's `MeshFilter` (both faces hit). Casts work in world units and return the nearest hit.
#include <optional>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace crease {

class World;

class Collider : public Component {
 public:
  /// Distance along the ray to the first hit within `maxDistance`, if any (world units).
  virtual std::optional<float> Intersect(const Ray& worldRay, float maxDistance) = 0;
  /// Centre of the collider's shape in world space (the driver taps here).
  virtual Vec3 WorldCenter() const = 0;
};

class BoxCollider : public Collider {
  CREASE_COMPONENT(BoxCollider)
 public:
  Vec3 Center{0};
  Vec3 Size{1, 1, 1};
  std::optional<float> Intersect(const Ray& worldRay, float maxDistance) override;
  Vec3 WorldCenter() const override;
  void Reflect(Reflector& r) override;
};

class MeshCollider : public Collider {
  CREASE_COMPONENT(MeshCollider)
 public:
  std::optional<float> Intersect(const Ray& worldRay, float maxDistance) override;
  Vec3 WorldCenter() const override;
};

struct RaycastHit {
  Collider* collider = nullptr;
  SceneNode* node = nullptr;
  Vec3 point{0};
  float distance = 0;
};

class Physics {
 public:
  /// Nearest hit of the ray against every enabled collider of an active node.
  static std::optional<RaycastHit> Raycast(World& world, const Ray& ray, float maxDistance);
  /// Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(World& world, const Ray& ray, float maxDistance);
};

}  // namespace crease
