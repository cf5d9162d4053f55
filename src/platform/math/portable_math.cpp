#include "platform/math/portable_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Every series below is a Taylor series cut where its next term is below 1e-19 of the
// result over the reduced range, evaluated by Horner's rule. Reductions use only exact steps
// (a whole number of quarter turns taken off in three parts, frexp/ldexp, halving angle
// identities through sqrt), so rounding is the same wherever IEEE doubles are. Nothing here
// may call the C library's transcendental functions.

namespace crease::Math {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoOverPi = 0.6366197723675814;
// pi/2 in three parts; the first two have 33 significant bits, so k * part is exact for
// |k| < 2^20.
constexpr double kHalfPi1 = 1.5707963267341256;
constexpr double kHalfPi2 = 6.077100506303966e-11;
constexpr double kHalfPi3 = 2.0222662487959506e-21;
// ln 2 in two parts, the first with 33 significant bits.
constexpr double kLn2Hi = 0.6931471804855391;
constexpr double kLn2Lo = 7.440617110012397e-11;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kSqrtHalf = 0.7071067811865476;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// sin r for |r| <= pi/4: r (1 - r^2/3! + r^4/5! - ... - r^18/19!).
double SinKernel(double r) {
  const double z = r * r;
  double p = -1.0 / 121645100408832000.0;  // -1/19!
  p = p * z + 1.0 / 355687428096000.0;     // 1/17!
  p = p * z - 1.0 / 1307674368000.0;       // 1/15!
  p = p * z + 1.0 / 6227020800.0;          // 1/13!
  p = p * z - 1.0 / 39916800.0;            // 1/11!
  p = p * z + 1.0 / 362880.0;              // 1/9!
  p = p * z - 1.0 / 5040.0;
  p = p * z + 1.0 / 120.0;
  p = p * z - 1.0 / 6.0;
  return r + r * z * p;
}

// cos r for |r| <= pi/4: 1 - r^2/2! + r^4/4! - ... + r^20/20!.
double CosKernel(double r) {
  const double z = r * r;
  double p = 1.0 / 2432902008176640000.0;  // 1/20!
  p = p * z - 1.0 / 6402373705728000.0;    // 1/18!
  p = p * z + 1.0 / 20922789888000.0;      // 1/16!
  p = p * z - 1.0 / 87178291200.0;         // 1/14!
  p = p * z + 1.0 / 479001600.0;           // 1/12!
  p = p * z - 1.0 / 3628800.0;             // 1/10!
  p = p * z + 1.0 / 40320.0;
  p = p * z - 1.0 / 720.0;
  p = p * z + 1.0 / 24.0;
  p = p * z - 0.5;
  return 1.0 + z * p;
}

// x = k pi/2 + r with |r| <= about pi/4; answers k mod 4.
int ReduceQuarterTurns(double x, double& r) {
  const double k = std::floor(x * kTwoOverPi + 0.5);
  r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  return static_cast<int>(static_cast<int64_t>(std::fmod(k, 4.0) + 4.0) & 3);
}

// Series terms, computed by the compiler (IEEE division, so the same constants everywhere).
struct OddTerms {
  double c[13];  // c[i] for the power 2i + 3
};
constexpr OddTerms MakeOddTerms(bool alternate) {
  OddTerms t{};
  for (int i = 0; i < 13; ++i) {
    const int n = 2 * i + 3;
    t.c[i] = (alternate && i % 2 == 0 ? -1.0 : 1.0) / n;
  }
  return t;
}
constexpr OddTerms kAtanTerms = MakeOddTerms(true);    // -1/3, +1/5, -1/7, ...
constexpr OddTerms kAtanhTerms = MakeOddTerms(false);  // 1/3, 1/5, 1/7, ...

// a + a^3 c[0] + a^5 c[1] + ... + a^27 c[12].
double OddSeries(double a, const OddTerms& t) {
  const double z = a * a;
  double p = t.c[12];
  for (int i = 11; i >= 0; --i) p = p * z + t.c[i];
  return a + a * z * p;
}

struct ExpTerms {
  double c[18];  // 1/n!
};
constexpr ExpTerms MakeExpTerms() {
  ExpTerms t{};
  double f = 1;
  for (int n = 0; n < 18; ++n) {
    if (n > 0) f *= n;  // exact: 17! < 2^53 times a power of two
    t.c[n] = 1.0 / f;
  }
  return t;
}
constexpr ExpTerms kExpTerms = MakeExpTerms();

// e^t for |t| <= ln2 / 2: the sum of t^n / n! up to n = 17.
double ExpKernel(double t) {
  double p = kExpTerms.c[17];
  for (int n = 16; n >= 0; --n) p = p * t + kExpTerms.c[n];
  return p;
}

}  // namespace

double Sin(double x) {
  if (!std::isfinite(x)) return x - x;
  if (x == 0) return x;  // keeps the sign of -0
  double r;
  switch (ReduceQuarterTurns(x, r)) {
    case 0: return SinKernel(r);
    case 1: return CosKernel(r);
    case 2: return -SinKernel(r);
    default: return -CosKernel(r);
  }
}

double Cos(double x) {
  if (!std::isfinite(x)) return x - x;
  double r;
  switch (ReduceQuarterTurns(x, r)) {
    case 0: return CosKernel(r);
    case 1: return -SinKernel(r);
    case 2: return -CosKernel(r);
    default: return SinKernel(r);
  }
}

double Tan(double x) {
  if (!std::isfinite(x)) return x - x;
  if (x == 0) return x;
  double r;
  const int q = ReduceQuarterTurns(x, r);
  const double s = SinKernel(r), c = CosKernel(r);
  return (q & 1) ? -c / s : s / c;
}

double Atan(double x) {
  if (std::isnan(x)) return x;
  const bool negative = x < 0;
  double a = std::fabs(x);
  const bool inverted = a > 1;
  if (inverted) a = 1 / a;
  // Two halvings of the angle: atan a = 2 atan(a / (1 + sqrt(1 + a^2))).
  a = a / (1 + std::sqrt(1 + a * a));
  a = a / (1 + std::sqrt(1 + a * a));
  double r = 4 * OddSeries(a, kAtanTerms);
  if (inverted) r = kHalfPi - r;
  return negative ? -r : r;
}

double Atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool yNegative = std::signbit(y);
  if (y == 0) {
    if (std::signbit(x)) return yNegative ? -kPi : kPi;
    return y;
  }
  if (x == 0) return yNegative ? -kHalfPi : kHalfPi;
  if (std::isinf(x) && std::isinf(y)) {
    const double r = x > 0 ? kPi / 4 : 3 * kPi / 4;
    return yNegative ? -r : r;
  }
  if (std::fabs(y) <= std::fabs(x)) {
    const double r = Atan(y / x);
    if (x > 0) return r;
    return yNegative ? r - kPi : r + kPi;
  }
  const double r = Atan(x / y);
  return yNegative ? -kHalfPi - r : kHalfPi - r;
}

double Asin(double x) {
  if (!(std::fabs(x) <= 1)) return kNaN;
  return Atan2(x, std::sqrt((1 - x) * (1 + x)));
}

double Acos(double x) {
  if (!(std::fabs(x) <= 1)) return kNaN;
  return Atan2(std::sqrt((1 - x) * (1 + x)), x);
}

double Exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.8) return kInf;
  if (x < -745.2) return 0;
  const double k = std::floor(x * kInvLn2 + 0.5);
  const double t = (x - k * kLn2Hi) - k * kLn2Lo;
  return std::ldexp(ExpKernel(t), static_cast<int>(k));
}

double Exp2(double x) {
  if (std::isnan(x)) return x;
  if (x >= 1024) return kInf;
  if (x < -1075) return 0;
  const double k = std::floor(x + 0.5);
  const double f = x - k;  // exact: |f| <= 1/2
  return std::ldexp(ExpKernel(f * kLn2), static_cast<int>(k));
}

double Log2(double x) {
  if (std::isnan(x) || x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (std::isinf(x)) return x;
  int e;
  double m = std::frexp(x, &e);  // x = m 2^e, m in [1/2, 1)
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  // ln m = 2 atanh s, s = (m - 1) / (m + 1), |s| <= 0.172: 2 (s + s^3/3 + ... + s^27/27).
  const double lnM = 2 * OddSeries((m - 1) / (m + 1), kAtanhTerms);
  return e + lnM * kInvLn2;
}

double Pow(double base, double exponent) {
  if (exponent == 0 || base == 1) return 1;
  if (std::isnan(base) || std::isnan(exponent)) return base + exponent;
  if (base < 0) {
    if (std::floor(exponent) != exponent) return kNaN;
    const double magnitude = Pow(-base, exponent);
    return std::fmod(std::fabs(exponent), 2.0) == 1 ? -magnitude : magnitude;
  }
  if (base == 0) return exponent > 0 ? 0 : kInf;
  return Exp2(exponent * Log2(base));
}

}  // namespace crease::Math
