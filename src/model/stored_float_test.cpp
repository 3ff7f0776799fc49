#include "model/stored_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace acpower {
namespace {

constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
constexpr double INFINITE = std::numeric_limits<double>::infinity();
// Halfway between the largest float, 2^128 - 2^104, and 2^128, where rounding to the nearest
// float overflows.
constexpr double HALFWAY_PAST_MAX = 0x1p128 - 0x1p103;

TEST(StoredFloat, RoundsToTheNearestAndOverflowsOnlyFromHalfwayPastTheLargest) {
  struct Case {
    double value;
    double stored;
  };
  const Case cases[] = {
      {HALFWAY_PAST_MAX, INFINITE},  // a tie: to even, which is past the largest
      {std::nextafter(HALFWAY_PAST_MAX, 0.0), FLOAT_MAX},
      {std::nextafter(HALFWAY_PAST_MAX, INFINITE), INFINITE},
      {FLOAT_MAX, FLOAT_MAX},
      {std::nextafter(FLOAT_MAX, INFINITE), FLOAT_MAX},
      {1e300, INFINITE},
      {INFINITE, INFINITE},
      {1.0 + 0x1p-24, 1.0},                      // a tie below: to even
      {1.0 + 0x1p-23 + 0x1p-24, 1.0 + 0x1p-22},  // a tie above: to even
      {0x1p-150, 0.0},                           // half the smallest subnormal: to even, zero
      {0x1p-150 + 0x1p-170, 0x1p-149},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.stored, double{to_stored_float(c.value)}) << std::hexfloat << c.value;
    EXPECT_EQ(-c.stored, double{to_stored_float(-c.value)}) << std::hexfloat << -c.value;
  }
  EXPECT_TRUE(std::isnan(to_stored_float(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace acpower
