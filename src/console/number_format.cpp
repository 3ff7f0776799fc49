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
      std::memmove(limbs_.data() + limb_shift, limbs_.data(), size_ * sizeof(std::uint32_t));
      std::memset(limbs_.data(), 0, limb_shift * sizeof(std::uint32_t));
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

// A positive finite double as it is held: mantissa * 2^exponent, exactly.
struct BinaryValue {
  std::uint64_t mantissa;
  int exponent;
};

BinaryValue decompose(double value) {
  // Copied rather than std::bit_cast, which the C++ library of some toolchains (emscripten's)
  // lacks; compilers make the same single move of it.
  static_assert(sizeof(std::uint64_t) == sizeof(double));
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const auto biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};  // subnormal: no hidden bit
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// The decimal exponent of the value's first digit, or one less. It is that of
// 2^floor(log2 value); 78913 / 2^18 is log10(2) to well within what this range needs.
int estimate_decimal_exponent(BinaryValue value) {
  const int log2_value = value.exponent + static_cast<int>(std::bit_width(value.mantissa)) - 1;
  return (log2_value * 78913) >> 18;
}

// value / 10^scale as an exact fraction of two integers: mantissa * 2^(exponent - scale) over
// 5^scale, with each power on whichever side keeps it whole.
struct Fraction {
  BigNumber numerator;
  BigNumber denominator;
};

Fraction divide_by_power_of_ten(BinaryValue value, int scale) {
  Fraction fraction{BigNumber(value.mantissa), BigNumber(1)};
  if (value.exponent >= scale) {
    fraction.numerator.shift_left(value.exponent - scale);
  } else {
    fraction.denominator.shift_left(scale - value.exponent);
  }
  if (scale <= 0) {
    fraction.numerator.multiply_by_power_of_five(-scale);
  } else {
    fraction.denominator.multiply_by_power_of_five(scale);
  }
  return fraction;
}

// The whole part of a fraction below 2^24, and how the rest compares with one half: what
// rounding the whole part needs to know.
struct Quotient {
  std::uint32_t whole;
  bool exact;        // nothing is left over
  int against_half;  // the rest is below (-1), at (0) or above (1) one half
};

// The everyday case: both sides fit in 64 bits and the machine divides.
std::optional<Quotient> divide_small(const Fraction& fraction) {
  const auto numerator = fraction.numerator.small_value();
  const auto denominator = fraction.denominator.small_value();
  if (!numerator || !denominator) return std::nullopt;
  const std::uint64_t remainder = *numerator % *denominator;
  const std::uint64_t rest = *denominator - remainder;  // up to the next whole number
  return Quotient{static_cast<std::uint32_t>(*numerator / *denominator), remainder == 0,
                  remainder < rest   ? -1
                  : remainder > rest ? 1
                                     : 0};
}

// Very large or very small values: long division, a bit at a time, for the 24 bits the
// whole part can have; then twice the remainder against the denominator.
Quotient divide_long(Fraction fraction) {
  BigNumber& remainder = fraction.numerator;
  BigNumber& divisor = fraction.denominator;
  std::uint32_t whole = 0;
  divisor.shift_left(23);
  for (int bit = 23; bit >= 0; --bit) {
    if (compare(remainder, divisor) >= 0) {
      remainder.subtract(divisor);
      whole |= std::uint32_t{1} << bit;
    }
    if (bit > 0) divisor.shift_right_one();
  }
  const bool exact = remainder.is_zero();
  remainder.shift_left(1);
  return {whole, exact, compare(remainder, divisor)};
}

// Rounds the quotient to six digits. It has six digits, or seven when the exponent's estimate
// was one short; then its last digit is dropped and decides (5 with nothing after it is a
// tie). Ties go to the even neighbour, and 999999 rounded up carries into 100000 of the next
// power of ten.
SixDigits round_quotient(Quotient quotient, int estimate) {
  SixDigits result{quotient.whole, estimate};
  bool round_up;
  if (quotient.whole >= ONE_MILLION) {
    const std::uint32_t last_digit = quotient.whole % 10;
    result = {quotient.whole / 10, estimate + 1};
    round_up = last_digit > 5 || (last_digit == 5 && (!quotient.exact || result.digits % 2 == 1));
  } else {
    round_up = quotient.against_half > 0 || (quotient.against_half == 0 && quotient.whole % 2 == 1);
  }
  if (round_up && ++result.digits == ONE_MILLION) {
    result = {SMALLEST_SIX_DIGITS, result.exponent + 1};
  }
  return result;
}

SixDigits round_to_six_digits(double value) {
  const BinaryValue binary = decompose(value);
  const int estimate = estimate_decimal_exponent(binary);
  // Scaled so that the digit of 10^(estimate - 5) becomes the units digit, the value has six
  // or seven digits before the point.
  const Fraction scaled = divide_by_power_of_ten(binary, estimate - (SIGNIFICANT_DIGITS - 1));
  const std::optional<Quotient> quick = divide_small(scaled);
  return round_quotient(quick ? *quick : divide_long(scaled), estimate);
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
      const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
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
