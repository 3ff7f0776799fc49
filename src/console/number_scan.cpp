#include "console/number_scan.h"

#include <charconv>
#include <system_error>

namespace acpower {

void DecimalNumber::add_integer_digit(int digit) {
  if (kept_count_ == 0 && digit == 0) return;  // a leading zero adds nothing
  if (kept_count_ < MAX_KEPT_DIGITS) {
    kept_digits_[kept_count_++] = static_cast<char>('0' + digit);
    return;
  }
  ++scale_;  // a dropped integer digit still moves the point
  dropped_non_zero_ = dropped_non_zero_ || digit != 0;
}

void DecimalNumber::add_fraction_digit(int digit) {
  if (kept_count_ == 0 && digit == 0) {
    --scale_;  // a zero between the point and the first significant digit
    return;
  }
  if (kept_count_ < MAX_KEPT_DIGITS) {
    kept_digits_[kept_count_++] = static_cast<char>('0' + digit);
    --scale_;
    return;
  }
  dropped_non_zero_ = dropped_non_zero_ || digit != 0;
}

void DecimalNumber::add_exponent_digit(int digit) {
  if (exponent_ < EXPONENT_LIMIT) exponent_ = exponent_ * 10 + digit;
}

ScanOutcome DecimalNumber::convert(float& value) const { return convert_to(value); }
ScanOutcome DecimalNumber::convert(double& value) const { return convert_to(value); }

template <class Real>
ScanOutcome DecimalNumber::convert_to(Real& value) const {
  const Real zero = negative_ ? -Real{0} : Real{0};
  if (kept_count_ == 0) {
    value = zero;
    return ScanOutcome::ok;
  }
  // Dropped digits that were not all zero stand for one more digit 1 after the kept ones:
  // it sits below anything that can change the rounding, yet keeps the value above a tie.
  const std::size_t digit_count = kept_count_ + (dropped_non_zero_ ? 1 : 0);
  const std::int64_t exponent =
      scale_ + (exponent_negative_ ? -exponent_ : exponent_) - (dropped_non_zero_ ? 1 : 0);
  // The power of ten of the first digit. Far outside +-400 no type can hold the value.
  const std::int64_t leading_power = exponent + static_cast<std::int64_t>(digit_count) - 1;
  if (leading_power > 400) return ScanOutcome::out_of_range;
  if (leading_power < -400) {
    value = zero;
    return ScanOutcome::ok;
  }

  std::array<char, MAX_KEPT_DIGITS + 32> text;
  char* end = text.data();
  if (negative_) *end++ = '-';
  for (std::size_t i = 0; i < kept_count_; ++i) *end++ = kept_digits_[i];
  if (dropped_non_zero_) *end++ = '1';
  *end++ = 'e';
  end = std::to_chars(end, text.data() + text.size(), exponent).ptr;

  Real converted{};
  const auto result = std::from_chars(text.data(), end, converted);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large for the type, or so small that it rounds to zero.
    if (leading_power >= 0) return ScanOutcome::out_of_range;
    value = zero;
    return ScanOutcome::ok;
  }
  value = converted;
  return ScanOutcome::ok;
}

}  // namespace acpower
