// Number reading against the C library: for every input, the int, float and double scanners
// must agree with strtol, strtof and strtod on the value, the bytes taken and the outcome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/string_scan.h"
#include "reference_scan.h"

namespace {

template <class Number>
void check(std::string_view text) {
  const acpower::Scanned<Number> actual = acpower::scan_number<Number>(text);
  if (!acpower::testing::same_as_reference(actual,
                                           acpower::testing::reference_scan<Number>(text))) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check<int>(text);
  check<float>(text);
  check<double>(text);
  return 0;
}
