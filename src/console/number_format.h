// How the console shows numbers: integers in full, floating-point values in general
// notation with six significant digits, always with a point as the decimal separator.
#ifndef ACPOWER_CONSOLE_NUMBER_FORMAT_H_
#define ACPOWER_CONSOLE_NUMBER_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace acpower {

// The text of one number; long enough for any int64 or double.
class NumberText {
 public:
  std::string_view view() const { return {chars_.data(), size_}; }

 private:
  friend NumberText format_number(std::int64_t value);
  friend NumberText format_number(double value);

  std::array<char, 32> chars_{};
  std::size_t size_ = 0;
};

// An integer in decimal, in full: a minus sign when negative, no plus sign, no grouping,
// no leading zeros ("0", "-15", "10000000").
NumberText format_number(std::int64_t value);

// A double rounded to six significant digits. With X the decimal exponent of the rounded
// value, fixed notation when -4 <= X <= 5, otherwise d.ddddde+XX (at least two exponent
// digits); trailing zeros and a bare point are dropped. The result never depends on the
// locale. A zero of either sign is "0"; non-finite values are "inf", "-inf" and "nan".
NumberText format_number(double value);

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_NUMBER_FORMAT_H_
