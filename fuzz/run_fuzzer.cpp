// A whole run of the calculator fed arbitrary bytes: it must end, and never crash, leak or
// touch memory it does not own. The bytes arrive a line at a time, as from a terminal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "app/run_calculation.h"

namespace {

struct Lines {
  std::string_view rest;
};

std::size_t read_line(void* context, char* buffer, std::size_t capacity) {
  auto& lines = *static_cast<Lines*>(context);
  std::size_t count = std::min(capacity, lines.rest.size());
  const std::size_t line_end = lines.rest.substr(0, count).find('\n');
  if (line_end != std::string_view::npos) count = line_end + 1;
  std::memcpy(buffer, lines.rest.data(), count);
  lines.rest.remove_prefix(count);
  return count;
}

bool discard(void*, const char*, std::size_t) { return true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Lines lines{{reinterpret_cast<const char*>(data), size}};
  acpower::Dialogue dialogue({read_line, &lines}, {discard, nullptr});
  acpower::run_calculation(dialogue);
  return 0;
}
