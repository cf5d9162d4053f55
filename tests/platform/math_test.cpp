#include <gtest/gtest.h>

#include "platform/math/math.h"
#include "support/param_name.h"

namespace crease {
namespace {

void ExpectVecNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerMath, TurningForwardByNinetyAboutUpGivesRight) {
  ExpectVecNear(EulerToQuat({0, 90, 0}) * Axis::Forward, Axis::Right);
  // Positive about right turns up into forward (clockwise seen from the tip of +x).
  ExpectVecNear(AngleAxis(90, Axis::Right) * Axis::Up, Axis::Forward);
  // Positive about forward turns right into down.
  ExpectVecNear(AngleAxis(90, Axis::Forward) * Axis::Up, -Axis::Right);
}

TEST(EulerMath, AnglesApplyZThenXThenY) {
  Vec3 e{30, 40, 50};
  Quat expected = AngleAxis(40, Axis::Up) * AngleAxis(30, Axis::Right) * AngleAxis(50, Axis::Forward);
  EXPECT_FLOAT_EQ(QuatAngleBetween(EulerToQuat(e), expected), 0.0f);
}

struct ReadBackCase {
  Vec3 in;
  Vec3 expected;
};

class EulerReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(EulerReadBack, ReadsEachAngleInZeroTo360) {
  Vec3 out = QuatToEuler(EulerToQuat(GetParam().in));
  ExpectVecNear(out, GetParam().expected, 2e-3f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(out[i], 0.0f);
    EXPECT_LT(out[i], 360.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EulerReadBack,
    ::testing::Values(ReadBackCase{{0, 0, 0}, {0, 0, 0}},            // exact zero reads 0
                      ReadBackCase{{0, 0, -180}, {0, 0, 180}},       // a folded body reads z 180
                      ReadBackCase{{0, 0, 200}, {0, 0, 200}},        // mid-way past the half turn
                      ReadBackCase{{0, 0, -90}, {0, 0, 270}},
                      ReadBackCase{{-30, 0, 0}, {330, 0, 0}},        // x from the asin branch, mapped
                      ReadBackCase{{10, 20, 30}, {10, 20, 30}},
                      ReadBackCase{{0, -45, 0}, {0, 315, 0}},
                      ReadBackCase{{0, 360, 0}, {0, 0, 0}},          // a whole turn reads 0, not 360
                      ReadBackCase{{120, 0, 0}, {60, 180, 180}}),    // x beyond 90 comes back folded
    [](const auto& info) {  // "X0Y0Zm180": the angles put in
      const Vec3& in = info.param.in;
      return "X" + testsupport::NumberInName(in.x) + "Y" + testsupport::NumberInName(in.y) + "Z" +
             testsupport::NumberInName(in.z);
    });

TEST(EulerMath, FloatNoiseNearZeroReadsExactlyZero) {
  Quat q = EulerToQuat({0, 0, -180}) * EulerToQuat({0, 0, 180});
  Vec3 e = QuatToEuler(q);
  EXPECT_EQ(e.x, 0.0f);
  EXPECT_EQ(e.y, 0.0f);
  EXPECT_EQ(e.z, 0.0f);
  EXPECT_FALSE(std::signbit(e.x));
  EXPECT_EQ(NormalizeAngle360(-0.00003f), 0.0f);
  EXPECT_EQ(NormalizeAngle360(359.99997f), 0.0f);
  EXPECT_NEAR(NormalizeAngle360(-90), 270.0f, 1e-5f);
  EXPECT_NEAR(NormalizeAngle360(725), 5.0f, 1e-4f);
}

TEST(EulerMath, AngleBetweenUsesDotThreshold) {
  EXPECT_EQ(QuatAngleBetween(Quat(1, 0, 0, 0), EulerToQuat({0, 0, 0.01f})), 0.0f);  // dot > 0.999999
  EXPECT_NEAR(QuatAngleBetween(Quat(1, 0, 0, 0), EulerToQuat({0, 90, 0})), 90.0f, 1e-3f);
  EXPECT_NEAR(QuatAngleBetween(Quat(1, 0, 0, 0), EulerToQuat({0, 0, 180})), 180.0f, 1e-3f);
  // q and -q are the same rotation.
  Quat q = EulerToQuat({10, 20, 30});
  EXPECT_EQ(QuatAngleBetween(q, -q), 0.0f);
}

}  // namespace
}  // namespace crease
