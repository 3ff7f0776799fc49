// The console of the web build. In a browser or under node the program has no descriptors:
// whoever starts the module (the page's script or the command-line runner) gives it a console,
// `Module.console`, an object with these methods:
//   read(capacity)  a promise of the next bytes typed, at most `capacity` of them as a
//                   Uint8Array; an empty one when the input has ended;
//   write(bytes)    takes the bytes (a view of the program's memory, to be copied at once);
//                   false when their reader has gone (the run was closed, a pipe's reader
//                   left), and throws when they could not be written for another reason (a
//                   full disk);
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

// 0: written, 1: the reader has gone, 2: failed (the values of acpower::WriteOutcome).
EM_JS(int, write_to_host, (const char* bytes, int size), {
  try {
    return Module["console"].write(HEAPU8.subarray(bytes, bytes + size)) ? 0 : 1;
  } catch (error) {
    return 2;
  }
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

WriteOutcome report_host(void* /*context*/, const char* bytes, std::size_t size) {
  report_to_host(bytes, size > INT_MAX ? INT_MAX : static_cast<int>(size));
  return WriteOutcome::written;
}

WriteOutcome write_host(void* /*context*/, const char* bytes, std::size_t size) {
  while (size > 0) {
    const std::size_t piece = size > INT_MAX ? INT_MAX : size;
    switch (write_to_host(bytes, static_cast<int>(piece))) {
      case 0:
        break;
      case 1:
        return WriteOutcome::reader_gone;
      default:
        return WriteOutcome::failed;
    }
    bytes += piece;
    size -= piece;
  }
  return WriteOutcome::written;
}

}  // namespace

StandardConsole::StandardConsole() = default;

ByteSource StandardConsole::input() { return {read_host, nullptr}; }

ByteSink StandardConsole::output() { return {write_host, nullptr}; }

ByteSink StandardConsole::errors() { return {report_host, nullptr}; }

// The page's terminal and the runner's output both take UTF-8.
TextEncoder StandardConsole::text_encoder() const { return TextEncoder{}; }

}  // namespace acpower
