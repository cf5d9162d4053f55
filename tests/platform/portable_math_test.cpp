/*
 * Compares the Math functions with the C library, whose results serve as the reference. One test
 * sweeps the one-argument functions over a range and keeps the worst error seen in float and in
 * double. The others take hand-picked points for the two-argument functions, and exact results for
 * zeros, infinities, whole powers of two and inputs with no real answer.
 */
#include "platform/math/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace crease {
namespace {

// Distance in float steps between two floats of the same sign.
int64_t FloatStepsApart(float a, float b) {
  // Neighbouring floats of one sign have consecutive bit patterns when read as integers, so the
  // difference counts the steps between them. The subtraction is done in 64 bits so that it cannot
  // overflow.
  int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return std::llabs(static_cast<int64_t>(ia) - static_cast<int64_t>(ib));
}

// Each function against the C library over its working range: the float results may differ
// by one step at most (either may be the one a hair off the exact value), and in double
// precision by a few parts in 1e15.
TEST(PortableMath, AgreesWithTheCLibraryToTheLastFloatStep) {
  struct Case {
    const char* name;
    // Math::Sin and the others are overloaded; the pointer types of these two fields pick the
    // float and the double version.
    float (*ours)(float);
    double (*ourDouble)(double);
    double (*reference)(double);
    float from, to;
  };
  const Case cases[] = {
      {"sin", Math::Sin, Math::Sin, [](double x) { return std::sin(x); }, -40.0f, 40.0f},
      {"cos", Math::Cos, Math::Cos, [](double x) { return std::cos(x); }, -40.0f, 40.0f},
      {"tan", Math::Tan, Math::Tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
      {"asin", Math::Asin, Math::Asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
      {"acos", Math::Acos, Math::Acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
      {"atan", Math::Atan, Math::Atan, [](double x) { return std::atan(x); }, -300.0f, 300.0f},
      {"exp", Math::Exp, Math::Exp, [](double x) { return std::exp(x); }, -80.0f, 80.0f},
      {"exp2", Math::Exp2, Math::Exp2, [](double x) { return std::exp2(x); }, -120.0f, 120.0f},
      {"log2", Math::Log2, Math::Log2, [](double x) { return std::log2(x); }, 1e-6f, 1e6f},
  };
  constexpr int kSamples = 20011;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t worstFloat = 0;
    double worstDouble = 0;
    for (int i = 0; i <= kSamples; ++i) {
      const float x = c.from + (c.to - c.from) * static_cast<float>(i) / kSamples;
      // The reference gets the float already rounded, widened to double, so both sides work on the
      // same input and rounding of x does not count as error.
      const double exact = c.reference(static_cast<double>(x));
      const float mine = c.ours(x), theirs = static_cast<float>(exact);
      // Counting steps means nothing across a sign change, and near zero a tiny absolute error
      // spans a great many steps, so these samples get an absolute bound instead.
      if (theirs == 0 || std::signbit(mine) != std::signbit(theirs)) {
        EXPECT_NEAR(mine, theirs, 1e-7f) << "at " << x;
      } else {
        worstFloat = std::max(worstFloat, FloatStepsApart(mine, theirs));
      }
      // Relative error divides by the exact value, so results at or next to zero are left out.
      if (std::fabs(exact) > 1e-300)
        worstDouble = std::max(worstDouble, std::fabs(c.ourDouble(x) - exact) / std::fabs(exact));
    }
    EXPECT_LE(worstFloat, 1);
    EXPECT_LT(worstDouble, 4e-15);
  }
}

TEST(PortableMath, Atan2AndPowCoverEveryQuadrantAndSign) {
  struct Case {
    double y, x;
  };
  // Each quadrant appears with |y| below and above |x|, followed by the axes and points a hair off
  // an axis.
  const Case points[] = {{1, 2}, {2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}, {-1, 2}, {-2, 1},
                         {0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1e-30, 1}, {1, 1e-30}, {-3, -1e-30}};
  // The tolerance scales with the expected angle; the added 1e-300 keeps it above zero when that
  // angle is 0, as for y = 0, x = 1.
  for (const Case& p : points)
    EXPECT_NEAR(Math::Atan2(p.y, p.x), std::atan2(p.y, p.x), 4e-15 * std::fabs(std::atan2(p.y, p.x)) + 1e-300)
        << p.y << ", " << p.x;
  struct PowCase {
    double base, exponent;
  };
  // A negative base has a real power only for whole exponents: -2 gives -8 for 3 and 16 for 4.
  const PowCase powers[] = {{0.5, 0.016667}, {0.135, 1.0 / 60}, {2, 10}, {10, -3}, {-2, 3}, {-2, 4}, {3.7, 2.2}, {1e-3, 0.5}};
  for (const PowCase& p : powers) {
    const double want = std::pow(p.base, p.exponent);
    EXPECT_NEAR(Math::Pow(p.base, p.exponent), want, 4e-15 * std::fabs(want)) << p.base << " ^ " << p.exponent;
  }
}

TEST(PortableMath, ExactValuesAndSpecialCasesAreThoseOfTheCLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double pi = 3.141592653589793;
  EXPECT_EQ(Math::Sin(0.0), 0.0);
  // -0.0 compares equal to 0.0, so the sign bit has to be tested by itself.
  EXPECT_TRUE(std::signbit(Math::Sin(-0.0)));
  EXPECT_EQ(Math::Cos(0.0), 1.0);
  EXPECT_EQ(Math::Tan(0.0), 0.0);
  EXPECT_EQ(Math::Acos(1.0), 0.0);
  EXPECT_EQ(Math::Acos(-1.0), pi);
  EXPECT_EQ(Math::Asin(1.0), pi / 2);
  EXPECT_EQ(Math::Atan(inf), pi / 2);
  EXPECT_EQ(Math::Atan2(0.0, -1.0), pi);
  // On the negative x axis the sign of a zero y decides between pi and -pi.
  EXPECT_EQ(Math::Atan2(-0.0, -1.0), -pi);
  EXPECT_TRUE(std::signbit(Math::Atan2(-0.0, 1.0)));
  for (int n = -60; n <= 60; ++n) {
    EXPECT_EQ(Math::Exp2(static_cast<double>(n)), std::ldexp(1.0, n)) << n;
    EXPECT_EQ(Math::Log2(std::ldexp(1.0, n)), static_cast<double>(n)) << n;
  }
  EXPECT_EQ(Math::Exp(0.0), 1.0);
  EXPECT_EQ(Math::Exp2(2000.0), inf);
  EXPECT_EQ(Math::Exp2(-2000.0), 0.0);
  EXPECT_EQ(Math::Log2(0.0), -inf);
  EXPECT_EQ(Math::Pow(0.0, 2.0), 0.0);
  EXPECT_EQ(Math::Pow(0.0, -1.0), inf);
  EXPECT_EQ(Math::Pow(7.5, 0.0), 1.0);
  EXPECT_EQ(Math::Pow(1.0, 1e9), 1.0);
  for (double nan : {Math::Sin(inf), Math::Cos(-inf), Math::Asin(1.5), Math::Acos(-2.0), Math::Log2(-1.0),
                     Math::Pow(-2.0, 0.5), Math::Sin(std::nan("")), Math::Exp(std::nan(""))})
    EXPECT_TRUE(std::isnan(nan));
}

}  // namespace
}  // namespace crease
