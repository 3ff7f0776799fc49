#include <windows.h>

#include <charconv>
#include <cstring>
#include <system_error>

#include "console/platform.h"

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
bool write_handle(void* context, const char* bytes, std::size_t size) {
  const HANDLE handle = GetStdHandle(*static_cast<const DWORD*>(context));
  while (size > 0) {
    const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    DWORD count = 0;
    if (!WriteFile(handle, bytes, wanted, &count, nullptr) || count == 0) return false;
    bytes += count;
    size -= count;
  }
  return true;
}

// The console's own output code page, put back at exit, or 0 when there is no console.
UINT user_code_page = 0;

// Ctrl+C, Ctrl+Break or closing the window end the process without running destructors:
// the user's code page comes back here, and the default handling goes on.
BOOL WINAPI restore_code_page(DWORD /*event*/) {
  if (user_code_page != 0) SetConsoleOutputCP(user_code_page);
  return FALSE;
}

DWORD standard_input_handle = STD_INPUT_HANDLE;
DWORD standard_output_handle = STD_OUTPUT_HANDLE;

}  // namespace

StandardConsole::StandardConsole() {
  // The console shows UTF-8 while the program runs; the user's code page comes back at exit.
  user_code_page = GetConsoleOutputCP();
  if (user_code_page != 0) {
    SetConsoleCtrlHandler(restore_code_page, TRUE);
    SetConsoleOutputCP(CP_UTF8);
  }
}

StandardConsole::~StandardConsole() {
  if (user_code_page != 0) {
    SetConsoleOutputCP(user_code_page);
    SetConsoleCtrlHandler(restore_code_page, FALSE);
  }
}

ByteSource StandardConsole::input() { return {read_handle, &standard_input_handle}; }

ByteSink StandardConsole::output() { return {write_handle, &standard_output_handle}; }

TextEncoder StandardConsole::text_encoder() const { return TextEncoder{}; }

namespace {

template <class Real>
std::optional<Real> convert_decimal(const char* text) {
  Real converted{};
  const auto result = std::from_chars(text, text + std::strlen(text), converted);
  if (result.ec != std::errc{}) return std::nullopt;
  return converted;
}

}  // namespace

std::optional<float> decimal_to_float(const char* text) { return convert_decimal<float>(text); }

std::optional<double> decimal_to_double(const char* text) { return convert_decimal<double>(text); }

}  // namespace acpower
