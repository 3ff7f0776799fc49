#include "console/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace acpower {

namespace {

constexpr int SIGNIFICANT_DIGITS = 6;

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
  std::string_view special;
  if (std::isnan(value)) {
    special = "nan";  // the sign of a NaN carries no meaning for the user
  } else if (value == 0) {
    special = "0";  // negative zero shows as plain 0
  }
  if (!special.empty()) {
    std::memcpy(first, special.data(), special.size());
    text.size_ = special.size();
    return text;
  }
  // to_chars with a precision is exactly C's "%.6g" in the "C" locale: the rule above,
  // and "inf" / "-inf" for infinities.
  const auto result = std::to_chars(first, first + text.chars_.size(), value,
                                    std::chars_format::general, SIGNIFICANT_DIGITS);
  text.size_ = static_cast<std::size_t>(result.ptr - first);
  return text;
}

}  // namespace acpower
