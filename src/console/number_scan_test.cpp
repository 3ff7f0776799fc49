#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/string_scan.h"
#include "reference_scan.h"

namespace acpower {
namespace {

struct IntCase {
  const char* input;
  int value;
  std::size_t consumed;
  ScanOutcome outcome;
};

TEST(ScanInt, TakesTheLongestSignedRunOfDigits) {
  const IntCase cases[] = {
      {"42", 42, 2, ScanOutcome::ok},
      {"-15 x", -15, 3, ScanOutcome::ok},
      {"+7", 7, 2, ScanOutcome::ok},
      {"81.5", 81, 2, ScanOutcome::ok},  // the point and the fraction stay
      {"2,5", 2, 1, ScanOutcome::ok},
      {"0x1A", 0, 1, ScanOutcome::ok},  // no hexadecimal: "x1A" stays
      {"12e3", 12, 2, ScanOutcome::ok},
      {"000000000000000000000000042", 42, 27, ScanOutcome::ok},
      {"2147483647", INT_MAX, 10, ScanOutcome::ok},
      {"-2147483648", INT_MIN, 11, ScanOutcome::ok},
      {"-0", 0, 2, ScanOutcome::ok},
      {"2147483648", 0, 10, ScanOutcome::out_of_range},
      {"-2147483649", 0, 11, ScanOutcome::out_of_range},
      // Ten times a magnitude just past the range: digits keep counting beyond it.
      {"21474836480", 0, 11, ScanOutcome::out_of_range},
      {"-21474836480", 0, 12, ScanOutcome::out_of_range},
      {"99999999999999999999999999 5", 0, 26, ScanOutcome::out_of_range},
      {"", 0, 0, ScanOutcome::no_digits},
      {"abc", 0, 0, ScanOutcome::no_digits},
      {"+", 0, 0, ScanOutcome::no_digits},
      {"-x", 0, 0, ScanOutcome::no_digits},
      {"+-5", 0, 0, ScanOutcome::no_digits},
      {".5", 0, 0, ScanOutcome::no_digits},
      {"inf", 0, 0, ScanOutcome::no_digits},
  };
  for (const IntCase& c : cases) {
    const Scanned<int> scanned = scan_number<int>(c.input);
    EXPECT_EQ(c.value, scanned.value) << '"' << c.input << '"';
    EXPECT_EQ(c.consumed, scanned.consumed) << '"' << c.input << '"';
    EXPECT_EQ(c.outcome, scanned.outcome) << '"' << c.input << '"';
  }
}

struct RealCase {
  const char* input;
  double value;
  std::size_t consumed;
  ScanOutcome outcome;
};

TEST(ScanDouble, TakesDigitsPointAndExponent) {
  const std::string ONE_AND_310_ZEROS_AND_A_HALF = std::string("1").append(310, '0').append(".5");
  const RealCase cases[] = {
      {"2.5", 2.5, 3, ScanOutcome::ok},
      {"1.5 y", 1.5, 3, ScanOutcome::ok},
      {".5", 0.5, 2, ScanOutcome::ok},
      {"5.", 5.0, 2, ScanOutcome::ok},
      {"-.5e3", -500.0, 5, ScanOutcome::ok},
      {"+1E-2", 0.01, 5, ScanOutcome::ok},
      {"1e", 1.0, 1, ScanOutcome::ok},  // an exponent without digits stays unread
      {"1e+x", 1.0, 1, ScanOutcome::ok},
      {"1E-", 1.0, 1, ScanOutcome::ok},
      {"1..2", 1.0, 2, ScanOutcome::ok},
      {"2,5", 2.0, 1, ScanOutcome::ok},   // a comma ends the number
      {"0x10", 0.0, 1, ScanOutcome::ok},  // no hexadecimal
      {"0e999999999999999999999", 0.0, 23, ScanOutcome::ok},
      {"1e308", 1e308, 5, ScanOutcome::ok},
      {"1e-400", 0.0, 6, ScanOutcome::ok},  // too small: zero, not out of range
      {"1.8e308", 0.0, 7, ScanOutcome::out_of_range},
      {"1e99999999999999999999", 0.0, 22, ScanOutcome::out_of_range},
      // Digits after the point do not make a large number small.
      {ONE_AND_310_ZEROS_AND_A_HALF.c_str(), 0.0, 313, ScanOutcome::out_of_range},
      // Below the normal range: the nearest subnormal, or zero past half the smallest one.
      {"4.9e-324", std::numeric_limits<double>::denorm_min(), 8, ScanOutcome::ok},
      {"1e-310", 1e-310, 6, ScanOutcome::ok},
      {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min(), 23, ScanOutcome::ok},
      {"2.4703282292062327e-324", 0.0, 23, ScanOutcome::ok},
      {"0.000000000000000000000000000000000000000000000000000000000000000000001e-260", 0.0, 76,
       ScanOutcome::ok},
      {"", 0.0, 0, ScanOutcome::no_digits},
      {".", 0.0, 0, ScanOutcome::no_digits},
      {"-.", 0.0, 0, ScanOutcome::no_digits},
      {"-", 0.0, 0, ScanOutcome::no_digits},
      {"e5", 0.0, 0, ScanOutcome::no_digits},
      {"inf", 0.0, 0, ScanOutcome::no_digits},
      {"nan", 0.0, 0, ScanOutcome::no_digits},
      {"-infinity", 0.0, 0, ScanOutcome::no_digits},
  };
  for (const RealCase& c : cases) {
    const Scanned<double> scanned = scan_number<double>(c.input);
    EXPECT_EQ(c.value, scanned.value) << '"' << c.input << '"';
    EXPECT_EQ(c.consumed, scanned.consumed) << '"' << c.input << '"';
    EXPECT_EQ(c.outcome, scanned.outcome) << '"' << c.input << '"';
  }
  EXPECT_TRUE(std::signbit(scan_number<double>("-1e-400").value));
  EXPECT_TRUE(std::signbit(scan_number<double>("-0.0").value));
}

TEST(ScanFloat, RoundsOnceToSinglePrecisionAndKeepsItsRange) {
  const RealCase cases[] = {
      {"0.1", double{0.1f}, 3, ScanOutcome::ok},
      {"16777217", 16777216.0, 8, ScanOutcome::ok},
      {"3.4028235e38", double{3.4028235e38f}, 12, ScanOutcome::ok},
      {"1e-50", 0.0, 5, ScanOutcome::ok},
      {"1e39", 0.0, 4, ScanOutcome::out_of_range},
      {"400000000000000000000000000000000000000.0", 0.0, 41, ScanOutcome::out_of_range},
      {"4754210833089489620945851538375669975349358781161190865076.067", 0.0, 62,
       ScanOutcome::out_of_range},
      {"1e-45", double{std::numeric_limits<float>::denorm_min()}, 5, ScanOutcome::ok},
      {"7.006492321624086e-46", double{std::numeric_limits<float>::denorm_min()}, 21,
       ScanOutcome::ok},
      {"7.006492321624085e-46", 0.0, 21, ScanOutcome::ok},
      // Exactly half a unit above the largest float: rounds to even, which is infinity.
      {"340282356779733661637539395458142568448", 0.0, 39, ScanOutcome::out_of_range},
  };
  for (const RealCase& c : cases) {
    const Scanned<float> scanned = scan_number<float>(c.input);
    EXPECT_EQ(c.value, double{scanned.value}) << '"' << c.input << '"';
    EXPECT_EQ(c.consumed, scanned.consumed) << '"' << c.input << '"';
    EXPECT_EQ(c.outcome, scanned.outcome) << '"' << c.input << '"';
  }
}

// Numbers longer than the 800 digits the scanner keeps, exactly halfway between two values of
// the type or just above halfway. Zeros past the kept digits leave a tie a tie (to even); one
// non-zero digit, however far out, lifts it to the upper neighbour. Each tie is written with
// 799, 800, 801 and 2000 significant digits, with a point and as an integer with an exponent,
// and with both signs.
struct LongDigitsCase {
  std::string input;
  double value;
};

std::vector<LongDigitsCase> long_digit_cases(const std::string& integer,
                                             const std::string& fraction, double even, double odd) {
  std::vector<LongDigitsCase> cases;
  for (const std::size_t digits :
       {std::size_t{799}, std::size_t{800}, std::size_t{801}, std::size_t{2000}}) {
    const std::size_t zeros = digits - integer.size() - fraction.size();
    const std::string tie = integer + "." + fraction + std::string(zeros, '0');
    const std::string tie_as_integer = integer + fraction + std::string(zeros, '0');
    const std::string point = std::to_string(fraction.size() + zeros);
    const std::string point_past_one = std::to_string(fraction.size() + zeros + 1);
    cases.push_back({tie, even});
    cases.push_back({tie + "1", odd});
    cases.push_back({"-" + tie, -even});
    cases.push_back({"-" + tie + "1", -odd});
    cases.push_back({tie_as_integer + "e-" + point, even});
    cases.push_back({tie_as_integer + "1e-" + point_past_one, odd});
  }
  return cases;
}

template <class Real>
void expect_long_digit_cases(const std::vector<LongDigitsCase>& cases) {
  for (const LongDigitsCase& c : cases) {
    const Scanned<Real> scanned = scan_number<Real>(c.input);
    EXPECT_EQ(ScanOutcome::ok, scanned.outcome) << c.input;
    EXPECT_EQ(c.input.size(), scanned.consumed) << c.input;
    EXPECT_EQ(c.value, double{scanned.value}) << c.input.size() << " bytes: " << c.input;
  }
}

TEST(ScanFloat, DigitsPastTheKeptOnesDecideOnlyAboveOrAtATie) {
  // Between 12345650 and 12345651, which print differently with six digits.
  expect_long_digit_cases<float>(long_digit_cases("12345650", "5", 12345650.0, 12345651.0));
  // 1 + 2^-24, between 1 and the next float.
  expect_long_digit_cases<float>(
      long_digit_cases("1", "000000059604644775390625", 1.0, 1.0 + 0x1p-23));
}

TEST(ScanDouble, DigitsPastTheKeptOnesDecideOnlyAboveOrAtATie) {
  // 2^53 + 1, between 2^53 and 2^53 + 2; and 1 + 2^-53, between 1 and the next double.
  expect_long_digit_cases<double>(
      long_digit_cases("9007199254740993", "", 9007199254740992.0, 9007199254740994.0));
  expect_long_digit_cases<double>(long_digit_cases(
      "1", "00000000000000011102230246251565404236316680908203125", 1.0, 1.0 + 0x1p-52));
}

template <class Number>
void expect_same_as_reference(const std::string& text) {
  const Scanned<Number> expected = testing::reference_scan<Number>(text);
  const Scanned<Number> actual = scan_number<Number>(text);
  ASSERT_TRUE(testing::same_as_reference(actual, expected))
      << '"' << text << "\" expected " << expected.value << " (" << expected.consumed
      << " bytes), got " << actual.value << " (" << actual.consumed << " bytes)";
}

// A random number below `bound`, as a size on every processor (the generator's are 64 bits).
std::size_t below(std::mt19937_64& random, std::size_t bound) {
  return static_cast<std::size_t>(random() % bound);
}

TEST(ScanNumbers, AgreeWithTheCLibraryOnRandomInput) {
  std::mt19937_64 random(42);
  const std::string alphabet = "0123456789012345678901234567890123456789.eE+- xin";
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    const std::size_t length = 1 + below(random, 24);
    for (std::size_t k = 0; k < length; ++k) text += alphabet[below(random, alphabet.size())];
    expect_same_as_reference<int>(text);
    expect_same_as_reference<float>(text);
    expect_same_as_reference<double>(text);
  }
}

TEST(ScanNumbers, RoundLongDigitStringsCorrectly) {
  std::mt19937_64 random(7);
  // Digits far beyond what is kept, halfway cases between two doubles and two floats, and
  // values at the edges of both ranges.
  std::vector<std::string> texts = {
      "1." + std::string(2000, '0') + "1",
      "0." + std::string(3000, '0') + "1e3000",
      std::string(5000, '9'),
      "9007199254740993",  // 2^53 + 1: a tie between two doubles
      "9007199254740993" + std::string(900, '0') + "1e-900",
      "1.00000005960464477550",      // just above a tie between two floats
      "1.000000059604644775390625",  // exactly the tie: to even
      "2.4703282292062327e-324",     // half the smallest double
      "2.4703282292062328e-324",
      "1.401298464324817e-45",
      "7.006492321624085e-46",
      "7.006492321624086e-46",
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.797693134862315807e308",
      "3.40282356779733661637539395458142568447e38",
      "7600.353071",  // 7600353071 / 10^6, divided in x87's 64 bits, rounds twice, down
  };
  for (int i = 0; i < 2000; ++i) {
    std::string text = std::to_string(random() % 10);
    const std::size_t length = below(random, 1200);
    for (std::size_t k = 0; k < length; ++k) text += static_cast<char>('0' + random() % 10);
    if (random() % 2) text.insert(1 + below(random, text.size()) / 2, 1, '.');
    text.append("e").append(std::to_string(static_cast<int>(random() % 1400) - 1000));
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    expect_same_as_reference<float>(text);
    expect_same_as_reference<double>(text);
  }
}

}  // namespace
}  // namespace acpower
