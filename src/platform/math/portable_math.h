#pragma once
/// Sines, arc tangents, powers and logarithms that give the same bits on every machine.
///
/// The C library's versions differ between platforms in the last bit now and then (the
/// desktop's and the browser build's do), and one such bit in a camera's field of view or a
/// fold's ease moves a screen point and, frames later, the state. These are evaluated in
/// double precision with additions, multiplications, divisions and square roots only, which
/// every IEEE machine rounds alike, so the native program and the browser build agree bit for
/// bit. The float overloads round the double result once: they are within one unit in the
/// last place of the exact value (almost always the nearest float). Arguments of sines and
/// cosines keep full accuracy below about a million radians.
///
/// Special values follow the C library: NaN in gives NaN; Sin(±0) = ±0 and Cos(0) = 1; Exp2
/// of a whole number and Log2 of a power of two are exact; Pow(x, 0) = 1; Atan2 of signed
/// zeros gives ±0 or ±pi.
namespace crease::Math {

double Sin(double x);
double Cos(double x);
double Tan(double x);
/// Radians in [-pi/2, pi/2]; NaN outside [-1, 1].
double Asin(double x);
/// Radians in [0, pi]; NaN outside [-1, 1].
double Acos(double x);
double Atan(double x);
/// The angle of (x, y) in radians, in [-pi, pi].
double Atan2(double y, double x);
double Exp(double x);
double Exp2(double x);
/// -inf at 0, NaN below 0.
double Log2(double x);
/// base^exponent; a negative base only with a whole exponent (else NaN).
double Pow(double base, double exponent);

inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(Tan(static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) { return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x))); }
inline float Exp(float x) { return static_cast<float>(Exp(static_cast<double>(x))); }
inline float Exp2(float x) { return static_cast<float>(Exp2(static_cast<double>(x))); }
inline float Log2(float x) { return static_cast<float>(Log2(static_cast<double>(x))); }
inline float Pow(float base, float exponent) {
  return static_cast<float>(Pow(static_cast<double>(base), static_cast<double>(exponent)));
}

}  // namespace crease::Math
