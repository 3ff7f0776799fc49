#include "console/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace acpower {

namespace {

constexpr int SIGNIFICANT_DIGITS = 6;
constexpr std::uint32_t SMALLEST_SIX_DIGITS = 100'000;
constexpr std::uint32_t ONE_MILLION = 1'000'000;

// An unsigned integer of up to 1280 bits, enough to hold any double scaled by the powers of
// two and five that bring its first six digits before the point. Little-endian 32-bit limbs.
class BigNumber {
 public:
  explicit BigNumber(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limbs_[1] != 0 ? 2 : 1;
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      carry += std::uint64_t{limbs_[i]} * factor;
      limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void multiply_by_power_of_five(int exponent) {
    constexpr std::uint32_t FIVE_TO_THE_13 = 1'220'703'125;
    for (; exponent >= 13; exponent -= 13) multiply(FIVE_TO_THE_13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    multiply(rest);
  }

  void shift_left(int bits) {
    const auto limb_shift = static_cast<std::size_t>(bits / 32);
    const int bit_shift = bits % 32;
    if (bit_shift != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = 0; i < size_; ++i) {
        const std::uint32_t limb = limbs_[i];
        limbs_[i] = (limb << bit_shift) | carry;
        carry = limb >> (32 - bit_shift);
      }
      if (carry != 0) limbs_[size_++] = carry;
    }
    if (limb_shift != 0) {
      std::memmove(&limbs_[limb_shift], &limbs_[0], size_ * sizeof(std::uint32_t));
      std::memset(&limbs_[0], 0, limb_shift * sizeof(std::uint32_t));
      size_ += limb_shift;
    }
  }

  friend int compare(const BigNumber& a, const BigNumber& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // Requires *this >= other.
  void subtract(const BigNumber& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t subtrahend = (i < other.size_ ? other.limbs_[i] : 0) + borrow;
      borrow = limbs_[i] < subtrahend ? 1 : 0;
      limbs_[i] =
          static_cast<std::uint32_t>((std::uint64_t{limbs_[i]} | (borrow << 32)) - subtrahend);
    }
    while (size_ > 1 && limbs_[size_ - 1] == 0) --size_;
  }

  void shift_right_one() {
    for (std::size_t i = 0; i + 1 < size_; ++i)
      limbs_[i] = (limbs_[i] >> 1) | (limbs_[i + 1] << 31);
    limbs_[size_ - 1] >>= 1;
    if (size_ > 1 && limbs_[size_ - 1] == 0) --size_;
  }

  bool is_zero() const { return size_ == 1 && limbs_[0] == 0; }

  // The value, when it fits in 64 bits.
  std::optional<std::uint64_t> small_value() const {
    if (size_ > 2) return std::nullopt;
    return (size_ == 2 ? std::uint64_t{limbs_[1]} << 32 : 0) | limbs_[0];
  }

 private:
  std::array<std::uint32_t, 40> limbs_{};
  std::size_t size_ = 1;
};

// A positive finite double as its first six significant digits, correctly rounded (ties to
// even, as the C library does), and the decimal exponent of the first digit.
struct SixDigits {
  std::uint32_t digits;  // 100000 to 999999
  int exponent;
};

SixDigits round_to_six_digits(double value) {
  // value = mantissa * 2^binary_exponent exactly.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int binary_exponent = -1074;
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    binary_exponent = biased - 1075;
  }
  // The decimal exponent is that of 2^floor(log2 value), or one more: 78913 / 2^18 is
  // log10(2) to well within the precision this range needs.
  const int log2_value = binary_exponent + static_cast<int>(std::bit_width(mantissa)) - 1;
  const int estimate = (log2_value * 78913) >> 18;
  // Scale so that estimate - 5 becomes the power of ten of the units digit:
  // value / 10^scale = mantissa * 2^(binary_exponent - scale) / 5^scale, in [10^5, 10^7).
  const int scale = estimate - (SIGNIFICANT_DIGITS - 1);
  BigNumber numerator(mantissa);
  BigNumber denominator(1);
  if (binary_exponent >= scale) {
    numerator.shift_left(binary_exponent - scale);
  } else {
    denominator.shift_left(scale - binary_exponent);
  }
  if (scale <= 0) {
    numerator.multiply_by_power_of_five(-scale);
  } else {
    denominator.multiply_by_power_of_five(scale);
  }
  // The quotient is below 10^7 < 2^24. The remainder decides the rounding: against_half
  // compares it with half the denominator.
  std::uint32_t quotient = 0;
  bool exact;
  int against_half;
  const auto small_numerator = numerator.small_value();
  const auto small_denominator = denominator.small_value();
  if (small_numerator && small_denominator) {  // the everyday case
    quotient = static_cast<std::uint32_t>(*small_numerator / *small_denominator);
    const std::uint64_t remainder = *small_numerator % *small_denominator;
    const std::uint64_t rest = *small_denominator - remainder;
    exact = remainder == 0;
    against_half = remainder < rest ? -1 : remainder > rest ? 1 : 0;
  } else {  // long division, a bit at a time
    denominator.shift_left(23);
    for (int bit = 23; bit >= 0; --bit) {
      if (compare(numerator, denominator) >= 0) {
        numerator.subtract(denominator);
        quotient |= std::uint32_t{1} << bit;
      }
      if (bit > 0) denominator.shift_right_one();
    }
    exact = numerator.is_zero();
    numerator.shift_left(1);
    against_half = compare(numerator, denominator);
  }

  SixDigits result{quotient, estimate};
  bool round_up;
  if (quotient >= ONE_MILLION) {
    // Seven digits: the estimate was one short. Drop the last digit and round on it.
    const std::uint32_t last_digit = quotient % 10;
    result = {quotient / 10, estimate + 1};
    round_up = last_digit > 5 || (last_digit == 5 && (!exact || result.digits % 2 == 1));
  } else {
    round_up = against_half > 0 || (against_half == 0 && quotient % 2 == 1);
  }
  if (round_up && ++result.digits == ONE_MILLION)
    result = {SMALLEST_SIX_DIGITS, result.exponent + 1};
  return result;
}

// The digits without their trailing zeros: "125000" -> "125".
std::size_t significant_length(const char* digits, std::size_t count) {
  while (count > 0 && digits[count - 1] == '0') --count;
  return count;
}

char* write_fraction(char* out, const char* digits, std::size_t count) {
  if (count == 0) return out;
  *out++ = '.';
  std::memcpy(out, digits, count);
  return out + count;
}

}  // namespace

NumberText format_number(std::int64_t value) {
  NumberText text;
  const auto result =
      std::to_chars(text.chars_.data(), text.chars_.data() + text.chars_.size(), value);
  text.size_ = static_cast<std::size_t>(result.ptr - text.chars_.data());
  return text;
}

NumberText format_number(double value) {
  NumberText text;
  char* const first = text.chars_.data();
  char* out = first;
  auto finish = [&] {
    text.size_ = static_cast<std::size_t>(out - first);
    return text;
  };
  auto write = [&](std::string_view part) {
    std::memcpy(out, part.data(), part.size());
    out += part.size();
  };

  if (value != value) {  // the sign of a NaN carries no meaning for the user
    write("nan");
    return finish();
  }
  if (value == 0) {  // negative zero shows as plain 0
    write("0");
    return finish();
  }
  if (std::signbit(value)) *out++ = '-';
  if (value == std::numeric_limits<double>::infinity() ||
      value == -std::numeric_limits<double>::infinity()) {
    write("inf");
    return finish();
  }

  const SixDigits rounded = round_to_six_digits(value < 0 ? -value : value);
  char digits[SIGNIFICANT_DIGITS];
  std::to_chars(digits, digits + SIGNIFICANT_DIGITS, rounded.digits);
  const int exponent = rounded.exponent;
  // Fixed notation for exponents from -4 to 5, with 5 - exponent digits after the point.
  if (exponent >= -4 && exponent < SIGNIFICANT_DIGITS) {
    if (exponent >= 0) {
      const auto integer_digits = static_cast<std::size_t>(exponent + 1);
      write({digits, integer_digits});
      const char* fraction = digits + integer_digits;
      out = write_fraction(out, fraction,
                           significant_length(fraction, SIGNIFICANT_DIGITS - integer_digits));
    } else {
      write("0.");
      for (int zero = -1; zero > exponent; --zero) *out++ = '0';
      write({digits, significant_length(digits, SIGNIFICANT_DIGITS)});
    }
    return finish();
  }
  // Exponent notation: d.ddddde+XX, at least two exponent digits.
  *out++ = digits[0];
  out = write_fraction(out, digits + 1, significant_length(digits + 1, SIGNIFICANT_DIGITS - 1));
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) *out++ = '0';
  out = std::to_chars(out, first + text.chars_.size(), magnitude).ptr;
  return finish();
}

}  // namespace acpower
