// Number writing and reading against the C library: format_number against snprintf("%.6g"),
// the scanners against strtol, strtof and strtod.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/number_format.h"
#include "console/string_scan.h"

namespace {

// Values of the kind a session writes, and texts of the kind a user types.
constexpr std::array<double, 8> VALUES = {
    712.8000030517578, 509.14285714285717, 864.36, 54, 1841.16, 0.000125, 12884901882.0, 1e-300};
// The same texts go to the int, float and double readers, so some end early or leave the type's
// range: as an int "712.8" gives 712 and stops at the point, the last text exceeds even a 64-bit
// integer, and "1e-300" is too small for a float.
constexpr std::array<std::string_view, 8> TEXTS = {
    "712.8", "864.36", "2.7", "198", "1841.16", "0.000125", "1e-300", "31415926535897932384"};

void format_number_double(benchmark::State& state) {
  for (auto _ : state) {
    for (const double value : VALUES) benchmark::DoNotOptimize(acpower::format_number(value));
  }
  // Each iteration formats all eight values, so the reported rate is per number, not per pass.
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(VALUES.size()));
}
BENCHMARK(format_number_double);

void snprintf_general(benchmark::State& state) {
  // Room for the longest "%.6g" result of a finite double, such as "-1.23456e+308": 13 characters
  // and the NUL.
  char text[32];
  for (auto _ : state) {
    for (const double value : VALUES) {
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.6g", value));
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(VALUES.size()));
}
BENCHMARK(snprintf_general);

template <class Number>
void scan_number(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string_view text : TEXTS) {
      benchmark::DoNotOptimize(acpower::scan_number<Number>(text));
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(TEXTS.size()));
}
BENCHMARK(scan_number<int>);
BENCHMARK(scan_number<float>);
BENCHMARK(scan_number<double>);

// The C functions get no length and stop at the first byte that cannot continue the number, so
// every text must be a whole literal, not a slice of one.
template <class Number>
void c_library(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string_view text : TEXTS) {  // each is followed by a NUL in the binary
      // Chosen at compile time, so the timed loop holds no branch on the type.
      if constexpr (std::is_same_v<Number, int>) {
        benchmark::DoNotOptimize(std::strtol(text.data(), nullptr, 10));
      } else if constexpr (std::is_same_v<Number, float>) {
        benchmark::DoNotOptimize(std::strtof(text.data(), nullptr));
      } else {
        benchmark::DoNotOptimize(std::strtod(text.data(), nullptr));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(TEXTS.size()));
}
BENCHMARK(c_library<int>)->Name("strtol");
BENCHMARK(c_library<float>)->Name("strtof");
BENCHMARK(c_library<double>)->Name("strtod");

}  // namespace

// Stays outside the unnamed namespace, since it defines the program's main.
BENCHMARK_MAIN();
