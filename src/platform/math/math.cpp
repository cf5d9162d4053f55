#include "platform/math/math.h"

#include <algorithm>
#include <cmath>

namespace crease {
namespace {
constexpr float kDeg = 57.29577951308232f;
constexpr float kRad = 0.017453292519943295f;
}  // namespace

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len <= 0.0f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kRad, axis / len);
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
    ex = std::asin(sx);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: z and y turn about the same axis; put it all in y.
    ex = sx > 0 ? 1.5707963267948966 : -1.5707963267948966;
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {NormalizeAngle360(static_cast<float>(ex * kDeg)), NormalizeAngle360(static_cast<float>(ey * kDeg)),
          NormalizeAngle360(static_cast<float>(ez * kDeg))};
}

float QuatAngleBetween(Quat a, Quat b) {
  float dot = std::abs(glm::dot(a, b));
  if (dot > 0.999999f) return 0.0f;
  return 2.0f * std::acos(std::min(dot, 1.0f)) * kDeg;
}

}  // namespace crease
