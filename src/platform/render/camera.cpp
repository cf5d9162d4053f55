/*
 * Maps between the scene and the screen for a camera node. The matrices serve drawing, while
 * ScreenPointToRay and WorldToScreenPoint work directly from the node's position and rotation and
 * ignore the clip planes. They share the aspect ratio of the input's screen size.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/input.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/math/portable_math.h"

namespace crease {

void Camera::Reflect(Reflector& r) {
  CREASE_FIELDS(r, FieldOfView, NearClip, FarClip, Orthographic, OrthographicSize, IsMain,
                Background);
}

float Camera::Aspect() const {
  const Input& in = GetWorld().GetInput();
  // Without a height the ratio is 1, which avoids dividing by zero; 1920 x 1080 gives about 1.78.
  return in.ScreenHeight() > 0 ? static_cast<float>(in.ScreenWidth()) / static_cast<float>(in.ScreenHeight()) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  // Camera space: x right, y up, z forward (left-handed, like the scene). Rendering flips z
  // in the projection so that OpenGL's right-handed clip space sees the same picture.
  Mat4 world = glm::translate(Mat4(1), Node()->Position()) * glm::mat4_cast(Node()->Rotation());
  // The node's own scale is left out, so it does not stretch the view.
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
  if (Orthographic) {
    float h = OrthographicSize, w = h * Aspect();
    return glm::ortho(-w, w, -h, h, NearClip, FarClip) * flip;
  }
  const float t = Math::Tan(glm::radians(FieldOfView) / 2.0f);
  Mat4 m(0.0f);
  m[0][0] = 1.0f / (Aspect() * t);
  m[1][1] = 1.0f / t;
  // Together with the flip and the division by w, this puts depth NearClip at -1 and FarClip at
  // +1.
  m[2][2] = -(FarClip + NearClip) / (FarClip - NearClip);
  m[2][3] = -1.0f;
  m[3][2] = -(2.0f * FarClip * NearClip) / (FarClip - NearClip);
  return m * flip;
}

float Camera::TanHalfFieldOfView() const {
  // The start value -1 makes the first call calculate, and a direct write to FieldOfView is
  // noticed here.
  if (FieldOfView != _tanFor) {
    _tan = Math::Tan(glm::radians(FieldOfView) * 0.5f);
    _tanFor = FieldOfView;
  }
  return _tan;
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
  const Input& in = GetWorld().GetInput();
  float w = static_cast<float>(std::max(1, in.ScreenWidth()));
  float h = static_cast<float>(std::max(1, in.ScreenHeight()));
  // Pixels become -1 to 1: with a width of 1000, x = 750 gives 0.5.
  float nx = p.x / w * 2 - 1, ny = p.y / h * 2 - 1;
  SceneNode* n = Node();
  if (Orthographic) {
    float hh = OrthographicSize, hw = hh * Aspect();
    Vec3 origin = n->Position() + n->Right() * (nx * hw) + n->Up() * (ny * hh);
    return {origin, glm::normalize(n->Forward())};
  }
  float t = TanHalfFieldOfView();
  // At depth 1 the view's half height is `t`, so the scaled point gives the direction.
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
    float t = TanHalfFieldOfView();
    // Avoids dividing by zero level with the camera. Points behind it come out mirrored; the
    // returned z is then negative.
    float z = local.z != 0 ? local.z : 1e-6f;
    nx = local.x / (z * t * Aspect());
    ny = local.y / (z * t);
  }
  return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, local.z};
}

Camera* Camera::Main(World& world) {
  // Asked every drawn frame: a walk, not a list.
  Camera* main = nullptr;
  world.VisitComponents<Camera>([&main](Camera* c) {
    // The answer turns false at the first match, so later cameras do not replace it.
    if (c->IsMain && c->IsActiveAndEnabled()) main = c;
    return main == nullptr;
  });
  return main;
}

}  // namespace crease
