#include <gtest/gtest.h>

#include <climits>

#include "platform/scene/world.h"

namespace crease {
namespace {

// Whole-number draws are part of every replay: the same seed must give the same numbers on
// every machine and standard library (the desktop and the browser build), and the numbers
// saved runs were made with. One seeded source, ranges drawn in turn.
TEST(WorldRandom, WholeNumberDrawsAreTheSameEverywhere) {
  struct Case {
    int min, max;
    int draws[6];
  };
  const Case cases[] = {
      {0, 1000000, {755156, 639032, 752145, 136272, 903269, 94068}},
      {-5, 5, {1, -1, -2, -1, -5, 0}},
      {1, 100, {69, 64, 83, 95, 76, 45}},
      {INT_MIN, INT_MAX, {-1946466219, -1870052301, 1063445035, -1506165719, -321027796, -1717785211}},
      {7, 7, {7, 7, 7, 7, 7, 7}},
      {0, 2, {2, 0, 2, 2, 0, 2}},
  };
  Random random(42);
  for (const Case& c : cases)
    for (int want : c.draws) EXPECT_EQ(random.RangeInclusive(c.min, c.max), want) << c.min << ".." << c.max;
  // Reversed bounds draw from the same range.
  Random a(9), b(9);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.RangeInclusive(10, -3), b.RangeInclusive(-3, 10));
}

}  // namespace
}  // namespace crease
