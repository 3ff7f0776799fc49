// A whole run of the calculator fed arbitrary bytes: it must end, and never crash, leak or
// touch memory it does not own. The same bytes are fed three ways: all at once, a byte at a
// time, and in pieces of 1 to 64 bytes whose sizes follow from the bytes themselves (so the
// fuzzer, changing them, tries other cuts). The output must be the same each time, wherever
// a piece ends; a difference aborts the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/run_calculation.h"

namespace {

struct Pieces {
  std::string_view rest;
  std::size_t largest;  // the largest piece; SIZE_MAX for no limit
  std::uint64_t seed;   // draws each piece's size, from 1 to `largest`
};

std::size_t read_piece(void* context, char* buffer, std::size_t capacity) {
  auto& pieces = *static_cast<Pieces*>(context);
  pieces.seed = pieces.seed * 6364136223846793005u + 1442695040888963407u;
  const std::size_t piece =
      pieces.largest == SIZE_MAX ? SIZE_MAX : 1 + (pieces.seed >> 33) % pieces.largest;
  const std::size_t count = std::min({capacity, pieces.rest.size(), piece});
  std::memcpy(buffer, pieces.rest.data(), count);
  pieces.rest.remove_prefix(count);
  return count;
}

acpower::WriteOutcome collect(void* context, const char* bytes, std::size_t size) {
  static_cast<std::string*>(context)->append(bytes, size);
  return acpower::WriteOutcome::written;
}

std::string run_over(std::string_view typed, std::size_t largest, std::uint64_t seed) {
  Pieces pieces{typed, largest, seed};
  std::string output;
  acpower::Dialogue dialogue({read_piece, &pieces}, {collect, &output});
  acpower::run_calculation(dialogue);
  dialogue.flush();
  return output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  std::uint64_t seed = 14695981039346656037u;  // FNV-1a of the bytes
  for (std::size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 1099511628211u;

  const std::string whole = run_over(typed, SIZE_MAX, seed);
  if (run_over(typed, 1, seed) != whole) std::abort();
  if (run_over(typed, 64, seed) != whole) std::abort();
  return 0;
}
