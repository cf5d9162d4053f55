#pragma once
/// Vector maths in the scene's frame: left-handed, y up, angles in degrees.
///
/// A positive rotation about an axis turns clockwise seen from the axis tip: forward
/// (0, 0, 1) turned by +90 degrees about up (0, 1, 0) gives right (1, 0, 0). Euler angles are
/// applied z first, then x, then y (rotation = Ry * Rx * Rz).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace crease {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color {
  // A constructor rather than an aggregate, so that Color(r, g, b, a) also compiles where the
  // compiler predates parenthesised aggregate initialisation (the browser build's clang).
  constexpr Color(float red = 1, float green = 1, float blue = 1, float alpha = 1)
      : r(red), g(green), b(blue), a(alpha) {}
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
};

namespace Axis {
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
}  // namespace Axis

/// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);

/// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat EulerToQuat(Vec3 eulerDegrees);

/// Euler angles in degrees of a rotation, each in [0, 360). x comes from the asin branch
/// (so before mapping it lies in [-90, 90]). A component within 1e-4 degrees of 0 or 360
/// reads exactly 0, so float noise never reads as a near-full turn.
Vec3 QuatToEuler(Quat q);

/// Maps an angle in degrees into [0, 360), reading values within 1e-4 of a whole turn as 0.
float NormalizeAngle360(float degrees);

/// Spherical blend from `a` (t = 0) to `b` (t = 1) the short way round.
Quat Slerp(Quat a, Quat b, float t);

/// Angle in degrees between two rotations: 0 when |dot| > 0.999999, else 2 acos(min(|dot|, 1)).
float QuatAngleBetween(Quat a, Quat b);

/// Rotates a vector by a quaternion.
inline Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

/// Linear interpolation helpers.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Color Lerp(Color a, Color b, float t) { return Color::FromVec4(glm::mix(a.ToVec4(), b.ToVec4(), t)); }

/// A ray with a normalised direction.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 At(float distance) const { return origin + direction * distance; }
};

}  // namespace crease
