#include "puzzle/attachment_geometry.h"

#include <cmath>
#include <locale>
#include <sstream>

#include <glm/gtx/norm.hpp>

#include "platform/physics/physics.h"
#include "platform/scene/scene_node.h"

namespace crease {

Vec3 ToVector(FoldDirection d) { return d == FoldDirection::Right ? Axis::Right : Axis::Forward; }

std::string AttachmentGeometry::Text(float v) {
  if (v == 0.0f) v = 0.0f;  // never "-0"
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << v;
  return os.str();
}

std::string AttachmentGeometry::Text(Vec3 v) { return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")"; }

float AttachmentGeometry::WrapHeading(float eulerY) {
  float w = std::fmod(eulerY, 360.0f);
  if (w > 180.0f) w -= 360.0f;
  return w;
}

FoldDirection AttachmentGeometry::GetDirectionFold(float localEulerY) {
  float w = std::abs(WrapHeading(localEulerY));
  if (w < 5.0f) return FoldDirection::Forward;
  // Everything from 5 up to 95 degrees either way counts as a line across x; steeper
  // headings are forward lines again.
  if (w - 90.0f < 5.0f) return FoldDirection::Right;
  return FoldDirection::Forward;
}

FoldDirection AttachmentGeometry::GetDirectionFold(const SceneNode& node) { return GetDirectionFold(node.LocalEuler().y); }

float AttachmentGeometry::Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool AttachmentGeometry::IsInsideBoxLocal(Vec3 p, Vec3 c, Vec3 s) {
  for (int i = 0; i < 3; ++i) {
    float lo = c[i] - s[i] * 0.5f, hi = c[i] + s[i] * 0.5f;
    if (!(lo < p[i] && p[i] < hi)) return false;
  }
  return true;
}

bool AttachmentGeometry::IsPointInsideBox(const BoxCollider& box, Vec3 worldPoint) {
  Vec3 local = box.Node()->InverseTransformPoint(worldPoint);
  return IsInsideBoxLocal(local, box.Center, box.Size);
}

Vec3 AttachmentGeometry::ClosestPointOnBox(const BoxCollider& box, Vec3 worldPoint) {
  const SceneNode* n = box.Node();
  Vec3 local = n->InverseTransformPoint(worldPoint);
  Vec3 half = glm::abs(box.Size) * 0.5f;
  Vec3 clamped = glm::clamp(local, box.Center - half, box.Center + half);
  // Inside: hand the point back untouched, so the round trip through the matrices adds no noise.
  if (clamped == local) return worldPoint;
  return n->TransformPoint(clamped);
}

bool AttachmentGeometry::IsInsideOrOnBox(const BoxCollider& box, Vec3 worldPoint) {
  return glm::length2(ClosestPointOnBox(box, worldPoint) - worldPoint) < 1e-10f;
}

float AttachmentGeometry::TurnAngle(const TurnQuery& q) {
  FoldDirection d = GetDirectionFold(q.LineLocalEulerY);
  // Half a turn about the axis from the rest pose, or the rest pose itself. With a rest pose
  // that is not the identity, a target of the bare half turn would leave a tab whose turn was
  // stopped halfway off by the rest rotation's share of the angle.
  Quat target = (q.IsFold ? AngleAxis(180.0f, q.AxisWorld) : Quat(1, 0, 0, 0)) * q.RestLocalRotation;
  // What remains of the turn, whatever part of it the attachment already made.
  float t = QuatAngleBetween(q.AttachmentLocalRotation, target);
  float a;
  if (q.IsFold)
    a = q.IsNormal ? t : -t;
  else
    a = q.IsNormal ? -t : t;
  if (q.LineLocalEulerY > 95.0f) a = -a;
  if (d == FoldDirection::Right)
    a = a * Sign(q.LineLocalPosition.z);
  else
    a = -(a * Sign(q.LineLocalPosition.x));
  return a;
}

float AttachmentGeometry::ApplyInversion(float angle, bool isFold, bool isNormal, const AttachmentInversion& inv) {
  bool wanted = isFold ? inv.InverseRotateFold : inv.InverseRotateUnfold;
  if (!wanted) return angle;
  bool exempt = (isNormal && inv.NotUseForNormal) || (!isNormal && inv.NotUseForFolded);
  return exempt ? angle : -angle;
}

bool AttachmentGeometry::LineLineIntersection(Vec3& intersection, Vec3 p, Vec3 d, Vec3 q, Vec3 e) {
  Vec3 w = q - p;
  Vec3 c = glm::cross(d, e);
  Vec3 k = glm::cross(w, e);
  float cc = glm::length2(c);
  if (std::abs(glm::dot(w, c)) < 0.0001f && cc > 0.0001f) {
    float s = glm::dot(k, c) / cc;
    intersection = p + s * d;
    return true;
  }
  intersection = Vec3(0);
  return false;
}

}  // namespace crease
