// The number scanners over a string held in memory, and what they give for it. The program
// scans only its input buffer; this serves the tests, the number fuzzer and the benchmarks,
// which check and measure the scanners on their own.
#ifndef ACPOWER_CONSOLE_STRING_SCAN_H_
#define ACPOWER_CONSOLE_STRING_SCAN_H_

#include <concepts>
#include <cstddef>
#include <string_view>

#include "console/number_scan.h"

namespace acpower {

// A cursor over bytes held in memory, for scanning a string.
class StringCursor {
 public:
  explicit StringCursor(std::string_view bytes) : bytes_(bytes) {}
  int peek(std::size_t ahead) const {
    return ahead < bytes_.size() - position_ ? static_cast<unsigned char>(bytes_[position_ + ahead])
                                             : -1;
  }
  void advance(std::size_t count) { position_ += count; }
  std::size_t position() const { return position_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// The outcome of scanning a string: the value (0 unless ok) and how many bytes were taken.
template <class Number>
struct Scanned {
  Number value;
  std::size_t consumed;
  ScanOutcome outcome;
};

template <class Number>
Scanned<Number> scan_number(std::string_view text) {
  StringCursor cursor(text);
  Number value{};
  ScanOutcome outcome;
  if constexpr (std::same_as<Number, int>) {
    outcome = scan_int(cursor, value);
  } else {
    outcome = scan_real(cursor, value);
  }
  if (outcome != ScanOutcome::ok) value = Number{};
  return {value, cursor.position(), outcome};
}

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_STRING_SCAN_H_
