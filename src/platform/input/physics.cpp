/*
 * Casts rays against box and mesh colliders, and converts between screen pixels and world space
 * for cameras. A cast asks each active collider to intersect the ray; the collider tests it in its
 * node's local space and returns a world distance, so hits on differently scaled nodes can be
 * sorted together. The camera reads the screen size from the world's input on each call, so
 * nothing needs refreshing after a resize. ProjectionMatrix, ScreenPointToRay and
 * WorldToScreenPoint each apply the same view size formulas, so a change to one must be made in
 * all three.
 */
#include "platform/input/physics.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/input.h"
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

// The origin is transformed with w = 1 and the direction with w = 0, so translation moves only the
// origin. On a node scaled by 2 a unit direction becomes 0.5 long, which makes worldPerLocal 2: a
// local hit at 3 is 6 world units away.
LocalRay ToLocal(const SceneNode* node, const Ray& ray) {
  Mat4 inv = node->WorldToLocalMatrix();
  Vec3 o = Vec3(inv * Vec4(ray.origin, 1));
  Vec3 d = Vec3(inv * Vec4(ray.direction, 0));
  float len = glm::length(d);
  // A unit of world distance along the ray is `len` local units.
  return {o, len > 0 ? d / len : d, len > 0 ? 1.0f / len : 0.0f};
}

// Narrows the interval [t0, t1] in which the ray is between both planes of each axis. For a box
// from -1 to 1 and a ray from z = -5 along +z, the z axis gives 4 to 6, and the result is 4.
std::optional<float> RayBox(const LocalRay& r, Vec3 mn, Vec3 mx) {
  float t0 = -INFINITY, t1 = INFINITY;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these two planes never crosses them, and dividing by its near-zero
    // component would give useless bounds. It can hit only if its origin already lies between
    // them.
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
  // The whole box lies behind the origin.
  if (t1 < 0) return std::nullopt;
  return t0 >= 0 ? t0 : 0.0f;  // a ray starting inside hits at once
}

std::optional<float> RayTriangle(const LocalRay& r, Vec3 a, Vec3 b, Vec3 c) {
  // Moller-Trumbore, both faces.
  Vec3 e1 = b - a, e2 = c - a;
  Vec3 p = glm::cross(r.direction, e2);
  float det = glm::dot(e1, p);
  // The determinant is near zero when the ray runs parallel to the triangle or the triangle has no
  // area. Testing its absolute value is what lets both faces count.
  if (std::abs(det) < 1e-12f) return std::nullopt;
  float inv = 1.0f / det;
  Vec3 s = r.origin - a;
  float u = glm::dot(s, p) * inv;
  // u and v are the hit's weights along e1 and e2; the point is inside when neither is negative
  // and their sum is at most 1.
  if (u < 0 || u > 1) return std::nullopt;
  Vec3 q = glm::cross(s, e1);
  float v = glm::dot(r.direction, q) * inv;
  if (v < 0 || u + v > 1) return std::nullopt;
  float t = glm::dot(e2, q) * inv;
  if (t < 0) return std::nullopt;
  return t;
}

}  // namespace

void BoxCollider::Reflect(Reflector& r) {
  r("Center", Center);
  r("Size", Size);
}

std::optional<float> BoxCollider::Intersect(const Ray& ray, float maxDistance) {
  LocalRay lr = ToLocal(Node(), ray);
  auto t = RayBox(lr, Center - Size * 0.5f, Center + Size * 0.5f);
  if (!t) return std::nullopt;
  // maxDistance is in world units, so the local length must be converted before the comparison.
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
  // Triangles come in no order of distance, so all are tested and the nearest hit is kept. The
  // bound i + 2 skips an incomplete triple at the end.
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

// --- camera ---------------------------------------------------------------------------------

void Camera::Reflect(Reflector& r) {
  r("FieldOfView", FieldOfView);
  r("NearClip", NearClip);
  r("FarClip", FarClip);
  r("Orthographic", Orthographic);
  r("OrthographicSize", OrthographicSize);
  r("IsMain", IsMain);
  r("Background", Background);
}

float Camera::Aspect() const {
  const Input& in = GetWorld().GetInput();
  return in.ScreenHeight() > 0 ? static_cast<float>(in.ScreenWidth()) / static_cast<float>(in.ScreenHeight()) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  // Camera space: x right, y up, z forward (left-handed, like the scene). Rendering flips z
  // in the projection so that OpenGL's right-handed clip space sees the same picture.
  Mat4 world = glm::translate(Mat4(1), Node()->Position()) * glm::mat4_cast(Node()->Rotation());
  // Only position and rotation go into this matrix, so the scale of the camera's node does not
  // affect the view.
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
  if (Orthographic) {
    // OrthographicSize is half the visible height. With size 5 on a 1080 by 1920 screen the aspect
    // is 0.5625, so the view is 10 units high and 5.625 wide.
    float h = OrthographicSize, w = h * Aspect();
    return glm::ortho(-w, w, -h, h, NearClip, FarClip) * flip;
  }
  return glm::perspective(glm::radians(FieldOfView), Aspect(), NearClip, FarClip) * flip;
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
  const Input& in = GetWorld().GetInput();
  float w = static_cast<float>(std::max(1, in.ScreenWidth()));
  float h = static_cast<float>(std::max(1, in.ScreenHeight()));
  // Maps pixels to -1..1 across the screen: at width 1080, x = 540 gives 0 and x = 1080 gives 1.
  float nx = p.x / w * 2 - 1, ny = p.y / h * 2 - 1;
  SceneNode* n = Node();
  if (Orthographic) {
    float hh = OrthographicSize, hw = hh * Aspect();
    Vec3 origin = n->Position() + n->Right() * (nx * hw) + n->Up() * (ny * hh);
    return {origin, glm::normalize(n->Forward())};
  }
  // t is half the view's height at distance 1, so the local point below lies on the plane one unit
  // ahead of the camera.
  float t = std::tan(glm::radians(FieldOfView) * 0.5f);
  Vec3 local(nx * t * Aspect(), ny * t, 1.0f);
  Vec3 dir = glm::normalize(n->Rotation() * local);
  return {n->Position(), dir};
}

Vec3 Camera::WorldToScreenPoint(Vec3 wp) const {
  const Input& in = GetWorld().GetInput();
  float w = static_cast<float>(in.ScreenWidth()), h = static_cast<float>(in.ScreenHeight());
  SceneNode* n = Node();
  Vec3 local = glm::inverse(n->Rotation()) * (wp - n->Position());
  float nx, ny;
  if (Orthographic) {
    float hh = OrthographicSize, hw = hh * Aspect();
    nx = local.x / hw;
    ny = local.y / hh;
  } else {
    float t = std::tan(glm::radians(FieldOfView) * 0.5f);
    // A point level with the camera has no finite projection; the tiny depth avoids a division by
    // zero.
    float z = local.z != 0 ? local.z : 1e-6f;
    nx = local.x / (z * t * Aspect());
    ny = local.y / (z * t);
  }
  // The returned z is the depth along the camera's forward axis. It is negative behind the camera,
  // where a perspective view also mirrors x and y, so check it before using the point.
  return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, local.z};
}

Camera* Camera::Main(World& world) {
  for (Camera* c : world.FindComponents<Camera>())
    if (c->IsMain && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

// --- ray casts ------------------------------------------------------------------------------

std::vector<RaycastHit> Physics::RaycastAll(World& world, const Ray& ray, float maxDistance) {
  std::vector<RaycastHit> hits;
  for (Component* c : world.AllComponents()) {
    auto* col = dynamic_cast<Collider*>(c);
    if (!col || !col->IsActiveAndEnabled()) continue;
    if (auto d = col->Intersect(ray, maxDistance)) hits.push_back({col, col->Node(), ray.At(*d), *d});
  }
  // The stable sort keeps hits at equal distance in the order AllComponents gave them, which also
  // decides which one Raycast returns.
  std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(World& world, const Ray& ray, float maxDistance) {
  auto hits = RaycastAll(world, ray, maxDistance);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

}  // namespace crease

#include "platform/scene/component_registry.h"
namespace crease {
CREASE_REGISTER_COMPONENT(BoxCollider)
CREASE_REGISTER_COMPONENT(MeshCollider)
CREASE_REGISTER_COMPONENT(Camera)
}  // namespace crease
