#include "console/number_scan.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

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

namespace {

// Powers of ten that the type holds exactly.
constexpr std::array<double, 23> DOUBLE_POWERS_OF_TEN = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::array<float, 11> FLOAT_POWERS_OF_TEN = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

constexpr const auto& powers_of_ten(float /*type*/) { return FLOAT_POWERS_OF_TEN; }
constexpr const auto& powers_of_ten(double /*type*/) { return DOUBLE_POWERS_OF_TEN; }

float c_library_conversion(const char* text, float /*type*/) { return std::strtof(text, nullptr); }
double c_library_conversion(const char* text, double /*type*/) {
  return std::strtod(text, nullptr);
}

// The C library's correctly rounded conversion of "[-]DIGITSeEXPONENT", a subnormal when that
// is the nearest value. The text has no decimal point, so the locale the process is in (whose
// separator may be a comma) cannot change how it is read. Nothing when the nearest value is a
// zero or lies beyond the largest: the C library reports both as out of range, and also an
// inexact subnormal, which is the nearest value and kept.
template <class Real>
std::optional<Real> decimal_to_binary(const char* text) {
  errno = 0;
  const Real converted = c_library_conversion(text, Real{});
  if (errno == ERANGE && (converted == 0 || converted > std::numeric_limits<Real>::max() ||
                          converted < -std::numeric_limits<Real>::max())) {
    return std::nullopt;
  }
  return converted;
}

// The significand bits of the arithmetic the processor does for Real (FLT_EVAL_METHOD): the
// type's own, double's, or long double's (x87, which computes in 64 bits); 0 when unknown.
template <class Real>
constexpr int evaluation_digits() {
#if FLT_EVAL_METHOD == 0
  return std::numeric_limits<Real>::digits;
#elif FLT_EVAL_METHOD == 1
  return std::max(std::numeric_limits<Real>::digits, std::numeric_limits<double>::digits);
#elif FLT_EVAL_METHOD == 2
  return std::numeric_limits<long double>::digits;
#else
  return 0;
#endif
}

// Whether one multiplication or division of two exact values of the type rounds correctly: it
// does in the type's own arithmetic, and in a wider one whose result, rounded again to the type,
// cannot differ, which needs at least 2p + 2 bits (p the type's). x87's 64 bits are enough for
// a float and too few for a double: there a product of two doubles can round twice, away from
// the nearest double.
template <class Real>
constexpr bool one_operation_rounds_correctly() {
  constexpr int own = std::numeric_limits<Real>::digits;
  constexpr int used = evaluation_digits<Real>();
  return used == own || used >= 2 * own + 2;
}

// digits * 10^exponent, correctly rounded, when the digits and the power of ten are exact in
// the type and the processor rounds the one operation correctly. Nothing otherwise.
template <class Real>
std::optional<Real> convert_exactly(std::uint64_t digits, std::int64_t exponent) {
  if constexpr (!one_operation_rounds_correctly<Real>()) return std::nullopt;
  constexpr auto& POWERS = powers_of_ten(Real{});
  constexpr std::uint64_t EXACT_LIMIT = std::uint64_t{1} << std::numeric_limits<Real>::digits;
  const auto largest_power = static_cast<std::int64_t>(POWERS.size()) - 1;
  if (digits > EXACT_LIMIT || exponent < -largest_power || exponent > largest_power) {
    return std::nullopt;
  }
  const auto whole = static_cast<Real>(digits);
  return exponent < 0 ? whole / POWERS[static_cast<std::size_t>(-exponent)]
                      : whole * POWERS[static_cast<std::size_t>(exponent)];
}

}  // namespace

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

  // Most typed numbers have few digits and a small exponent. Then the integer of the digits
  // and the power of ten are both exact in the type, and one multiplication or division
  // rounds correctly (where the processor's arithmetic allows).
  if (!dropped_non_zero_ && kept_count_ <= 19) {
    std::uint64_t digits = 0;
    for (std::size_t i = 0; i < kept_count_; ++i) {
      digits = digits * 10 + static_cast<std::uint64_t>(kept_digits_[i] - '0');
    }
    if (const auto exact = convert_exactly<Real>(digits, exponent)) {
      value = negative_ ? -*exact : *exact;
      return ScanOutcome::ok;
    }
  }

  // Otherwise the C library rounds the digits, written out as "[-]DIGITSeEXPONENT".
  std::array<char, MAX_KEPT_DIGITS + 32> text;
  char* end = text.data();
  if (negative_) *end++ = '-';
  for (std::size_t i = 0; i < kept_count_; ++i) *end++ = kept_digits_[i];
  if (dropped_non_zero_) *end++ = '1';
  *end++ = 'e';
  end = std::to_chars(end, text.data() + text.size() - 1, exponent).ptr;
  *end = '\0';
  const std::optional<Real> converted = decimal_to_binary<Real>(text.data());
  if (!converted) {
    // The nearest value is a zero or beyond the largest. A number below one cannot be too
    // large, nor a number of one or more too small: the first digit's power of ten decides.
    if (leading_power >= 0) return ScanOutcome::out_of_range;
    value = zero;
    return ScanOutcome::ok;
  }
  value = *converted;
  return ScanOutcome::ok;
}

}  // namespace acpower
