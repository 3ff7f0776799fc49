#include "console/number_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace acpower {
namespace {

std::string formatted(double value) { return std::string(format_number(value).view()); }
std::string formatted(std::int64_t value) { return std::string(format_number(value).view()); }

TEST(NumberFormat, WritesIntegersInFull) {
  EXPECT_EQ("0", formatted(std::int64_t{0}));
  EXPECT_EQ("-15", formatted(std::int64_t{-15}));
  EXPECT_EQ("420", formatted(std::int64_t{420}));
  EXPECT_EQ("10000000", formatted(std::int64_t{10000000}));
  EXPECT_EQ("-9223372036854775808", formatted(std::numeric_limits<std::int64_t>::min()));
}

TEST(NumberFormat, WritesRealsWithSixSignificantDigits) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, "0"},
      {3.0, "3"},
      {12.5, "12.5"},
      {0.5, "0.5"},
      {509.142857, "509.143"},
      {0.1234567, "0.123457"},
      {double{0.1f}, "0.1"},  // a float widened to double still shows as 0.1
      {0.0001, "0.0001"},     // exponent -4: still fixed
      {0.00001, "1e-05"},     // exponent -5: exponent form
      {0.0000125, "1.25e-05"},
      {100000.0, "100000"},  // exponent 5: still fixed, in full
      {999999.0, "999999"},
      {999999.5, "1e+06"},  // rounds up to a million: exponent form
      {1234567.0, "1.23457e+06"},
      {1e7, "1e+07"},
      {double{1e7f}, "1e+07"},
      {-712.8, "-712.8"},
      {0.1015625, "0.101562"},  // exactly halfway between two six-digit values: to even
      {0.1171875, "0.117188"},
      {1e100, "1e+100"},
      {-0.0, "0"},  // negative zero shows as plain 0
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, formatted(c.value)) << "value " << c.value;
  }
}

// Every finite non-zero value is written exactly as C's "%.6g" writes it in the C locale.
TEST(NumberFormat, AgreesWithPrintfGeneralNotation) {
  std::mt19937_64 random(20261211);
  auto check = [](double value) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.6g", value);
    ASSERT_EQ(std::string(expected), formatted(value)) << "bits of " << value;
  };
  const double boundaries[] = {
      std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::max(), double{std::numeric_limits<float>::max()},
      double{std::numeric_limits<float>::denorm_min()}, 9.999995e-5, 9.9999949e-5, 999999.49999,
      99999.95, 0.00009999995,
      // Exact ties at the sixth digit, both ways of rounding to even.
      100000.5, 100001.5, 1234565.0, 1234575.0, 9999995.0, 0x1.0p-1022 * 1234565, 0x1.8p+1000};
  for (double value : boundaries) {
    check(value);
    check(-value);
  }
  // Exact ties: a seventh significant digit 5 with nothing after it. Such a value is an odd
  // multiple q of 5^j scaled by 10^k; it is exact in binary when q * 5^(j + k) fits in 53
  // bits. They come in every size, so both ways of dividing meet them.
  for (int i = 0; i < 20000; ++i) {
    const int j = 1 + static_cast<int>(random() % 9);
    std::uint64_t five_to_j = 1;
    for (int n = 0; n < j; ++n) five_to_j *= 5;
    const std::uint64_t lowest_q = (1'000'000 + five_to_j - 1) / five_to_j;
    const std::uint64_t highest_q = 9'999'999 / five_to_j;
    if (lowest_q > highest_q) continue;
    const std::uint64_t q = (lowest_q + random() % (highest_q - lowest_q + 1)) | 1;
    if (q > highest_q) continue;
    const int k = -j + static_cast<int>(random() % 40);
    std::uint64_t odd_part = q;
    bool exact = true;
    for (int n = 0; n < j + k && exact; ++n) {
      exact = odd_part < (std::uint64_t{1} << 53) / 5;
      odd_part *= 5;
    }
    if (exact) check(std::ldexp(static_cast<double>(odd_part), k));
  }
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double as_double;
    std::memcpy(&as_double, &bits, sizeof as_double);
    if (std::isfinite(as_double) && as_double != 0) check(as_double);
    const auto float_bits = static_cast<std::uint32_t>(bits >> 32);
    float as_float;
    std::memcpy(&as_float, &float_bits, sizeof as_float);
    if (std::isfinite(as_float) && as_float != 0) check(double{as_float});
    // Values of everyday size, near the switch points of the notation.
    const double everyday = std::ldexp(static_cast<double>(bits >> 11), -53) *
                            std::pow(10.0, static_cast<int>(bits % 16) - 7);
    if (everyday != 0) check(everyday);
  }
}

// The decimal exponent is estimated from the binary one, and the estimate is tightest where a
// power of ten and a power of two meet: between the power of two that begins the binade of a
// power of ten and the power of ten itself, the binary exponent is the same and the decimal
// one differs. So each power of ten in the double and in the float range, the power of two
// below it, and the neighbours of both, are written as "%.6g" writes them.
TEST(NumberFormat, AgreesWithPrintfAtEveryPowerOfTen) {
  auto check = [](double value) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.6g", value);
    EXPECT_EQ(std::string(expected), formatted(value)) << "bits of " << value;
  };
  auto around = [](auto value) {
    using Real = decltype(value);
    const Real binade = std::ldexp(Real{1}, std::ilogb(value));
    const Real infinity = std::numeric_limits<Real>::infinity();
    return std::array<Real, 6>{
        std::nextafter(value, Real{0}),  value,  std::nextafter(value, infinity),
        std::nextafter(binade, Real{0}), binade, std::nextafter(binade, infinity)};
  };
  for (int exponent = -324; exponent <= 308; ++exponent) {
    const std::string power = "1e" + std::to_string(exponent);
    const double nearest = std::strtod(power.c_str(), nullptr);
    if (nearest != 0) {
      for (double value : around(nearest)) {
        if (value == 0) continue;
        check(value);
        check(-value);
      }
    }
    const float nearest_float = std::strtof(power.c_str(), nullptr);
    if (nearest_float != 0 && std::isfinite(nearest_float)) {
      for (float value : around(nearest_float)) {
        if (value != 0 && std::isfinite(value)) check(double{value});
      }
    }
  }
}

}  // namespace
}  // namespace acpower
