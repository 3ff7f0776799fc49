#include <windows.h>

#include <array>

#include "console/platform.h"
#include "console/utf16_text.h"

namespace acpower {

namespace {

std::size_t read_handle(void* context, char* buffer, std::size_t capacity) {
  const HANDLE handle = GetStdHandle(*static_cast<const DWORD*>(context));
  DWORD count = 0;
  const DWORD wanted = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
  // A closed pipe, a missing handle or Ctrl+Z at the console all end the input.
  if (!ReadFile(handle, buffer, wanted, &count, nullptr)) return 0;
  return count;
}

// Writes the bytes as they are: no carriage return is added before a line feed, so the output
// is the same as on any other system.
WriteOutcome write_handle(void* context, const char* bytes, std::size_t size) {
  const HANDLE handle = GetStdHandle(*static_cast<const DWORD*>(context));
  while (size > 0) {
    const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    DWORD count = 0;
    if (!WriteFile(handle, bytes, wanted, &count, nullptr)) {
      // A pipe whose reader has gone; anything else (a full disk) is a failure.
      const DWORD error = GetLastError();
      const bool reader_gone =
          error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
      return reader_gone ? WriteOutcome::reader_gone : WriteOutcome::failed;
    }
    if (count == 0) return WriteOutcome::failed;
    bytes += count;
    size -= count;
  }
  return WriteOutcome::written;
}

// A console takes text as UTF-16, whatever its code page, which the program leaves as the
// user set it. The text goes over a piece at a time; a character split between two writes
// waits in the converter for its end.
struct ConsoleOutput {
  HANDLE handle;
  Utf16Text converter;
};

WriteOutcome write_console(void* context, const char* bytes, std::size_t size) {
  auto& console = *static_cast<ConsoleOutput*>(context);
  constexpr std::size_t PIECE = 4096;
  std::array<char16_t, Utf16Text::room_needed(PIECE)> units;
  while (size > 0) {
    const std::size_t piece = size < PIECE ? size : PIECE;
    const std::size_t count = console.converter.convert({bytes, piece}, units.data());
    bytes += piece;
    size -= piece;
    for (std::size_t written = 0; written < count;) {
      DWORD done = 0;
      if (!WriteConsoleW(console.handle, units.data() + written,
                         static_cast<DWORD>(count - written), &done, nullptr) ||
          done == 0) {
        return WriteOutcome::failed;
      }
      written += done;
    }
  }
  return WriteOutcome::written;
}

DWORD standard_input_handle = STD_INPUT_HANDLE;
DWORD standard_output_handle = STD_OUTPUT_HANDLE;
DWORD standard_error_handle = STD_ERROR_HANDLE;
ConsoleOutput console_output{};

}  // namespace

StandardConsole::StandardConsole() = default;

ByteSource StandardConsole::input() { return {read_handle, &standard_input_handle}; }

ByteSink StandardConsole::output() {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    console_output.handle = handle;
    return {write_console, &console_output};
  }
  return {write_handle, &standard_output_handle};
}

ByteSink StandardConsole::errors() { return {write_handle, &standard_error_handle}; }

TextEncoder StandardConsole::text_encoder() const { return TextEncoder{}; }

}  // namespace acpower
