// The console of the web build. In a browser or under node the program has no descriptors:
// whoever starts the module (the page's script or the command-line runner) gives it a console,
// `Module.console`, an object with these methods:
//   read(capacity)  a promise of the next bytes typed, at most `capacity` of them as a
//                   Uint8Array; an empty one when the input has ended;
//   write(bytes)    takes the bytes (a view of the program's memory, to be copied at once);
//                   false when they can no longer be delivered;
//   error(bytes)    optional: takes what the program says when it cannot run at all (a view,
//                   as for write), which goes where errors go.
// The program waits for the promise without blocking the page: its stack is set aside until
// the bytes arrive (emscripten's Asyncify).
#include <emscripten.h>

#include <climits>

#include "console/platform.h"

// clang-format off
EM_ASYNC_JS(int, read_from_host, (char* buffer, int capacity), {
  const bytes = await Module["console"].read(capacity);
  HEAPU8.set(bytes.subarray(0, capacity), buffer);
  return Math.min(bytes.length, capacity);
});

EM_JS(int, write_to_host, (const char* bytes, int size), {
  return Module["console"].write(HEAPU8.subarray(bytes, bytes + size)) ? 1 : 0;
});

EM_JS(void, report_to_host, (const char* bytes, int size), {
  if (Module["console"].error) Module["console"].error(HEAPU8.subarray(bytes, bytes + size));
});
// clang-format on

namespace acpower {

namespace {

std::size_t read_host(void* /*context*/, char* buffer, std::size_t capacity) {
  const int wanted = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
  const int count = read_from_host(buffer, wanted);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool report_host(void* /*context*/, const char* bytes, std::size_t size) {
  report_to_host(bytes, size > INT_MAX ? INT_MAX : static_cast<int>(size));
  return true;
}

bool write_host(void* /*context*/, const char* bytes, std::size_t size) {
  while (size > 0) {
    const std::size_t piece = size > INT_MAX ? INT_MAX : size;
    if (write_to_host(bytes, static_cast<int>(piece)) == 0) return false;
    bytes += piece;
    size -= piece;
  }
  return true;
}

}  // namespace

StandardConsole::StandardConsole() = default;

ByteSource StandardConsole::input() { return {read_host, nullptr}; }

ByteSink StandardConsole::output() { return {write_host, nullptr}; }

ByteSink StandardConsole::errors() { return {report_host, nullptr}; }

// The page's terminal and the runner's output both take UTF-8.
TextEncoder StandardConsole::text_encoder() const { return TextEncoder{}; }

}  // namespace acpower
