// An independent reference for number scanning: the C library's strtol, strtof and strtod in
// the "C" locale, shown only the characters a typed number may hold (digits, point, e, E and
// signs), so that it never takes hexadecimal, inf or nan. A value that underflows is no error.
#ifndef ACPOWER_TESTS_REFERENCE_SCAN_H_
#define ACPOWER_TESTS_REFERENCE_SCAN_H_

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/string_scan.h"

namespace acpower::testing {

template <class Number>
Scanned<Number> reference_scan(std::string_view text) {
  // Leading blanks too end the text: the C library would skip them, a scanner does not.
  const std::size_t token_length = text.find_first_not_of("0123456789.eE+-");
  const std::string token(text.substr(0, token_length));
  const char* begin = token.c_str();
  char* end = nullptr;
  errno = 0;
  Number value{};
  if constexpr (std::is_same_v<Number, int>) {
    const long long wide = std::strtoll(begin, &end, 10);
    if (end == begin) return {0, 0, ScanOutcome::no_digits};
    if (errno == ERANGE || wide < INT_MIN || wide > INT_MAX) {
      return {0, static_cast<std::size_t>(end - begin), ScanOutcome::out_of_range};
    }
    value = static_cast<int>(wide);
  } else {
    if constexpr (std::is_same_v<Number, float>) {
      value = std::strtof(begin, &end);
    } else {
      value = std::strtod(begin, &end);
    }
    if (end == begin) return {0, 0, ScanOutcome::no_digits};
    if (errno == ERANGE && std::isinf(value)) {
      return {0, static_cast<std::size_t>(end - begin), ScanOutcome::out_of_range};
    }
  }
  return {value, static_cast<std::size_t>(end - begin), ScanOutcome::ok};
}

// True when the scanner and the reference agree on outcome, length and the value's bits.
template <class Number>
bool same_as_reference(const Scanned<Number>& actual, const Scanned<Number>& expected) {
  if (actual.outcome != expected.outcome) return false;
  if (expected.outcome == ScanOutcome::no_digits) return true;
  // The bits, not the values, are compared: -0 is not 0.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  const bool same_bits = std::memcmp(&actual.value, &expected.value, sizeof(Number)) == 0;
  return actual.consumed == expected.consumed && same_bits;
}

}  // namespace acpower::testing

#endif  // ACPOWER_TESTS_REFERENCE_SCAN_H_
