// Storing a double-precision result in a float.
#ifndef ACPOWER_MODEL_STORED_FLOAT_H_
#define ACPOWER_MODEL_STORED_FLOAT_H_

#include <limits>

namespace acpower {

// Rounds `value` to single precision to the nearest, ties to even. A value beyond the
// float range becomes an infinity of its sign, as IEEE rounding gives it, rather than
// the undefined conversion a plain cast would be.
constexpr float to_stored_float(double value) {
  constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
  // Half a unit in the last place above the largest float: from here on, rounding overflows.
  constexpr double OVERFLOW_THRESHOLD = FLOAT_MAX + 0x1p103;
  if (value != value) return std::numeric_limits<float>::quiet_NaN();
  if (value >= OVERFLOW_THRESHOLD) return std::numeric_limits<float>::infinity();
  if (value <= -OVERFLOW_THRESHOLD) return -std::numeric_limits<float>::infinity();
  if (value > FLOAT_MAX) return std::numeric_limits<float>::max();
  if (value < -FLOAT_MAX) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

}  // namespace acpower

#endif  // ACPOWER_MODEL_STORED_FLOAT_H_
