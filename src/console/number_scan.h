// Scanning of typed numbers. A scanner takes the longest run of bytes that forms a number of
// its type, converts it exactly (a real number is correctly rounded to its type) and leaves
// every byte after the number for the next read. The decimal separator is always a point;
// hexadecimal numbers, "inf" and "nan" are never numbers.
#ifndef ACPOWER_CONSOLE_NUMBER_SCAN_H_
#define ACPOWER_CONSOLE_NUMBER_SCAN_H_

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace acpower {

enum class ScanOutcome {
  ok,            // the value was stored
  no_digits,     // no number starts here; nothing was consumed
  out_of_range,  // the number was consumed, but its magnitude is too large for the type
};

// A position in the input. peek(ahead) gives the byte `ahead` places past the position as
// 0..255, or -1 when the input ends before it; advance(count) moves past `count` bytes that
// peek has shown.
template <class Cursor>
concept ByteCursor = requires(Cursor cursor, std::size_t count) {
  { cursor.peek(count) } -> std::same_as<int>;
  cursor.advance(count);
};

// The two types a typed real number is read into.
template <class Real>
concept RealNumber = std::same_as<Real, float> || std::same_as<Real, double>;

constexpr bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

// The digits of a decimal real number, collected in bounded memory however many are typed.
// The first 800 significant digits are kept (more than correct rounding of a double ever
// needs); later ones only record whether any of them was non-zero.
class DecimalNumber {
 public:
  void set_negative() { negative_ = true; }
  void add_integer_digit(int digit);
  void add_fraction_digit(int digit);
  void set_exponent_negative() { exponent_negative_ = true; }
  void add_exponent_digit(int digit);

  // Rounds the number correctly to the type. A magnitude too small for the type's normal
  // range becomes the nearest value of the type: a subnormal, or a zero of the number's sign.
  // One too large gives out_of_range and leaves `value` alone.
  ScanOutcome convert(float& value) const;
  ScanOutcome convert(double& value) const;

 private:
  template <class Real>
  ScanOutcome convert_to(Real& value) const;

  static constexpr std::size_t MAX_KEPT_DIGITS = 800;
  // Larger exponents all mean the same: far beyond any type's range.
  static constexpr std::int64_t EXPONENT_LIMIT = 1'000'000'000'000;

  std::array<char, MAX_KEPT_DIGITS> kept_digits_{};
  std::size_t kept_count_ = 0;
  bool dropped_non_zero_ = false;
  std::int64_t scale_ = 0;  // the value is (kept digits as an integer) * 10^(scale + exponent)
  std::int64_t exponent_ = 0;
  bool exponent_negative_ = false;
  bool negative_ = false;
};

// Scans an int: an optional + or - sign, then decimal digits. On ok stores the value. A
// number outside the 32-bit range is consumed whole and gives out_of_range.
template <ByteCursor Cursor>
ScanOutcome scan_int(Cursor& in, int& value) {
  const int first = in.peek(0);
  const bool negative = first == '-';
  const std::size_t sign_length = (first == '+' || first == '-') ? 1 : 0;
  if (!is_digit(in.peek(sign_length))) return ScanOutcome::no_digits;
  in.advance(sign_length);

  // One past the largest magnitude (that of INT_MIN): a marker that the range is left.
  constexpr std::int64_t BEYOND = std::int64_t{std::numeric_limits<int>::max()} + 2;
  std::int64_t magnitude = 0;
  for (int byte; is_digit(byte = in.peek(0)); in.advance(1)) {
    if (magnitude < BEYOND) magnitude = magnitude * 10 + (byte - '0');
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < std::numeric_limits<int>::min() ||
      signed_value > std::numeric_limits<int>::max()) {
    return ScanOutcome::out_of_range;
  }
  value = static_cast<int>(signed_value);
  return ScanOutcome::ok;
}

// Scans a float or double: an optional sign, decimal digits with at most one point (digits
// on at least one side of it), then an optional exponent: e or E, an optional sign and
// digits. An exponent letter not followed by digits is not part of the number.
template <RealNumber Real, ByteCursor Cursor>
ScanOutcome scan_real(Cursor& in, Real& value) {
  DecimalNumber number;
  const int first = in.peek(0);
  const std::size_t sign_length = (first == '+' || first == '-') ? 1 : 0;
  const int lead = in.peek(sign_length);
  if (!is_digit(lead) && !(lead == '.' && is_digit(in.peek(sign_length + 1)))) {
    return ScanOutcome::no_digits;
  }
  if (first == '-') number.set_negative();
  in.advance(sign_length);

  for (int byte; is_digit(byte = in.peek(0)); in.advance(1)) {
    number.add_integer_digit(byte - '0');
  }
  if (in.peek(0) == '.') {
    in.advance(1);
    for (int byte; is_digit(byte = in.peek(0)); in.advance(1)) {
      number.add_fraction_digit(byte - '0');
    }
  }
  const int marker = in.peek(0);
  if (marker == 'e' || marker == 'E') {
    const int exponent_sign = in.peek(1);
    const std::size_t digits_at = (exponent_sign == '+' || exponent_sign == '-') ? 2 : 1;
    if (is_digit(in.peek(digits_at))) {
      if (exponent_sign == '-') number.set_exponent_negative();
      in.advance(digits_at);
      for (int byte; is_digit(byte = in.peek(0)); in.advance(1)) {
        number.add_exponent_digit(byte - '0');
      }
    }
  }
  return number.convert(value);
}

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_NUMBER_SCAN_H_
