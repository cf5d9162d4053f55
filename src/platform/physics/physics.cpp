/*
 * Answers ray casts by moving the world ray into each node's local space, where the shape needs no
 * rotation or scale. Physics walks the world's components and asks each active, enabled collider
 * for a distance; the collider calls ToLocal, runs RayBox or RayTriangle, and multiplies the local
 * result by worldPerLocal. The distance limit is tested after that conversion, so it is in world
 * units.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

// Ray in the node's local space; `scale` converts local parameter lengths back to world ones.
struct LocalRay {
  Vec3 origin, direction;
  float worldPerLocal;
};

// The direction has w = 0 so the node's translation leaves it alone. With a unit world direction
// and a node scaled by 2, len is 0.5 and worldPerLocal is 2, so a hit 3 local units away is 6 in
// the world. A zero-length direction skips both divisions.
LocalRay ToLocal(const SceneNode* node, const Ray& ray) {
  Mat4 inv = node->WorldToLocalMatrix();
  Vec3 o = Vec3(inv * Vec4(ray.origin, 1));
  Vec3 d = Vec3(inv * Vec4(ray.direction, 0));
  float len = glm::length(d);
  // A unit of world distance along the ray is `len` local units.
  return {o, len > 0 ? d / len : d, len > 0 ? 1.0f / len : 0.0f};
}

// Narrows [t0, t1] to the stretch of the ray between all three pairs of planes. For a box from -1
// to 1 on each axis and a ray from (0, 0, -3) along +z, that is [2, 4], so the answer is 2.
std::optional<float> RayBox(const LocalRay& r, Vec3 mn, Vec3 mx) {
  float t0 = -INFINITY, t1 = INFINITY;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these planes would divide by almost zero. It misses if it starts outside
    // them; otherwise this axis sets no limit.
    if (std::abs(r.direction[i]) < 1e-12f) {
      if (r.origin[i] < mn[i] || r.origin[i] > mx[i]) return std::nullopt;
      continue;
    }
    float a = (mn[i] - r.origin[i]) / r.direction[i];
    float b = (mx[i] - r.origin[i]) / r.direction[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return std::nullopt;
  }
  if (t1 < 0) return std::nullopt;
  return t0 >= 0 ? t0 : 0.0f;  // a ray starting inside hits at once
}

std::optional<float> RayTriangle(const LocalRay& r, Vec3 a, Vec3 b, Vec3 c) {
  // Moller-Trumbore, both faces.
  Vec3 e1 = b - a, e2 = c - a;
  Vec3 p = glm::cross(r.direction, e2);
  float det = glm::dot(e1, p);
  // det nears zero as the ray turns parallel to the triangle. Its sign only tells which face is
  // seen, hence the absolute value.
  if (std::abs(det) < 1e-12f) return std::nullopt;
  float inv = 1.0f / det;
  Vec3 s = r.origin - a;
  float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return std::nullopt;
  Vec3 q = glm::cross(s, e1);
  float v = glm::dot(r.direction, q) * inv;
  // u and v weigh corners b and c, and a gets the rest, so a sum above 1 lies beyond the edge from
  // b to c.
  if (v < 0 || u + v > 1) return std::nullopt;
  float t = glm::dot(e2, q) * inv;
  if (t < 0) return std::nullopt;
  return t;
}

}  // namespace

void BoxCollider::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Center, Size);
}

std::optional<float> BoxCollider::Intersect(const Ray& ray, float maxDistance) {
  LocalRay lr = ToLocal(Node(), ray);
  auto t = RayBox(lr, Center - Size * 0.5f, Center + Size * 0.5f);
  if (!t) return std::nullopt;
  float d = *t * lr.worldPerLocal;
  if (d > maxDistance) return std::nullopt;
  return d;
}

Vec3 BoxCollider::WorldCenter() const { return Node()->TransformPoint(Center); }

std::optional<float> MeshCollider::Intersect(const Ray& ray, float maxDistance) {
  auto* filter = Node()->GetComponent<MeshFilter>();
  if (!filter) return std::nullopt;
  const Mesh& m = filter->GetMesh();
  LocalRay lr = ToLocal(Node(), ray);
  // Cheap reject against the bounds (inflated so flat meshes have some thickness).
  Vec3 pad(1e-4f);
  if (!RayBox(lr, m.boundsMin - pad, m.boundsMax + pad)) return std::nullopt;
  std::optional<float> best;
  // The i + 2 bound leaves out an incomplete last triple and copes with an empty index list.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    auto t = RayTriangle(lr, m.positions[m.indices[i]], m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]]);
    if (t && (!best || *t < *best)) best = t;
  }
  if (!best) return std::nullopt;
  float d = *best * lr.worldPerLocal;
  if (d > maxDistance) return std::nullopt;
  return d;
}

Vec3 MeshCollider::WorldCenter() const {
  auto* filter = Node()->GetComponent<MeshFilter>();
  if (!filter) return Node()->Position();
  const Mesh& m = filter->GetMesh();
  return Node()->TransformPoint((m.boundsMin + m.boundsMax) * 0.5f);
}

// --- ray casts ------------------------------------------------------------------------------

std::vector<RaycastHit> Physics::RaycastAll(World& world, const Ray& ray, float maxDistance) {
  std::vector<RaycastHit> hits;
  for (Component* c : world.AllComponents()) {
    auto* col = c ? detail::ComponentAs<Collider>(c) : nullptr;
    if (!col || !col->IsActiveAndEnabled()) continue;
    if (auto d = col->Intersect(ray, maxDistance)) hits.push_back({col, col->Node(), ray.At(*d), *d});
  }
  // Equal distances keep the order of AllComponents, so the first entry is the hit Raycast picks.
  std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(World& world, const Ray& ray, float maxDistance) {
  // The first of the nearest, as RaycastAll's stable order has it, without the list.
  std::optional<RaycastHit> best;
  for (Component* c : world.AllComponents()) {
    auto* col = c ? detail::ComponentAs<Collider>(c) : nullptr;
    if (!col || !col->IsActiveAndEnabled()) continue;
    if (auto d = col->Intersect(ray, maxDistance); d && (!best || *d < best->distance))
      best = RaycastHit{col, col->Node(), ray.At(*d), *d};
  }
  return best;
}

}  // namespace crease
