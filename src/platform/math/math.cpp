#include "platform/math/math.h"
#include "platform/math/portable_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crease {
namespace {
constexpr float kDeg = 57.29577951308232f;
constexpr float kRad = 0.017453292519943295f;
}  // namespace

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len <= 0.0f) return Quat(1, 0, 0, 0);
  const float half = degrees * kRad * 0.5f;
  return Quat(Math::Cos(half), (axis / len) * Math::Sin(half));
}

Quat EulerToQuat(Vec3 e) {
  return AngleAxis(e.y, Axis::Up) * AngleAxis(e.x, Axis::Right) * AngleAxis(e.z, Axis::Forward);
}

float NormalizeAngle360(float degrees) {
  constexpr float kSnap = 1e-4f;
  double a = std::fmod(static_cast<double>(degrees), 360.0);
  if (a < 0) a += 360.0;
  if (a < kSnap || a > 360.0 - kSnap) return 0.0f;
  return static_cast<float>(a);
}

Vec3 QuatToEuler(Quat q) {
  // Work in double: the read-back feeds fold amounts, where float noise of the matrix terms
  // would otherwise show up as fractions of a degree.
  double w = q.w, x = q.x, y = q.y, z = q.z;
  double n = std::sqrt(w * w + x * x + y * y + z * z);
  if (n == 0) return Vec3(0);
  w /= n; x /= n; y /= n; z /= n;
  // Rotation matrix terms of M = Ry * Rx * Rz (row, column).
  double m00 = 1 - 2 * (y * y + z * z);
  double m02 = 2 * (x * z + w * y);
  double m10 = 2 * (x * y + w * z);
  double m11 = 1 - 2 * (x * x + z * z);
  double m12 = 2 * (y * z - w * x);
  double m20 = 2 * (x * z - w * y);
  double m22 = 1 - 2 * (x * x + y * y);
  double sx = std::clamp(-m12, -1.0, 1.0);
  double ex, ey, ez;
  if (std::abs(sx) < 0.9999999) {
    ex = Math::Asin(sx);
    ey = Math::Atan2(m02, m22);
    ez = Math::Atan2(m10, m11);
  } else {
    // Looking straight up or down: z and y turn about the same axis; put it all in y.
    ex = sx > 0 ? 1.5707963267948966 : -1.5707963267948966;
    ey = Math::Atan2(-m20, m00);
    ez = 0;
  }
  return {NormalizeAngle360(static_cast<float>(ex * kDeg)), NormalizeAngle360(static_cast<float>(ey * kDeg)),
          NormalizeAngle360(static_cast<float>(ez * kDeg))};
}

Quat Slerp(Quat a, Quat b, float t) {
  // The short way round, and a straight blend where the two are too close for the sine.
  Quat z = b;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    z = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon())
    return Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t));
  const float angle = Math::Acos(cosTheta);
  return (Math::Sin((1.0f - t) * angle) * a + Math::Sin(t * angle) * z) / Math::Sin(angle);
}

float QuatAngleBetween(Quat a, Quat b) {
  float dot = std::abs(glm::dot(a, b));
  if (dot > 0.999999f) return 0.0f;
  return 2.0f * Math::Acos(std::min(dot, 1.0f)) * kDeg;
}

}  // namespace crease
