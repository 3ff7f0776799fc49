// The console of the running process: its standard input and output, and the code set in
// which its user reads text; and the C library's exact conversion of decimal numbers. The only
// unit that differs between POSIX systems and Windows.
#ifndef ACPOWER_CONSOLE_PLATFORM_H_
#define ACPOWER_CONSOLE_PLATFORM_H_

#include <optional>

#include "console/byte_stream.h"
#include "console/text_encoder.h"

namespace acpower {

// Prepares the process's standard input and output for the run; changes nothing the user
// would find changed afterwards. A write to a closed pipe is a failed write, not a signal that
// ends the process.
class StandardConsole {
 public:
  StandardConsole();
  StandardConsole(const StandardConsole&) = delete;
  StandardConsole& operator=(const StandardConsole&) = delete;

  ByteSource input();
  // The standard output. On Windows, when it is a console, the text reaches it as UTF-16, so
  // the Cyrillic shows whatever the console's code page; a file or a pipe gets the bytes.
  ByteSink output();

  // The encoder for the code set of the user's console: on POSIX systems that of the locale
  // the environment names (LC_ALL, LC_CTYPE, LANG), on Windows UTF-8.
  TextEncoder text_encoder() const;
};

// Converts a decimal number written "[-]DIGITSeEXPONENT" (NUL-terminated, at least one digit
// not zero) to the nearest float or double, whatever the locale; a subnormal when that is the
// nearest. Gives nothing when the C library reports the number out of range: its nearest value
// is then a zero or lies beyond the largest. The caller, who knows the number's magnitude,
// tells the two apart.
template <class Real>
std::optional<Real> decimal_to_binary(const char* text);
template <>
std::optional<float> decimal_to_binary<float>(const char* text);
template <>
std::optional<double> decimal_to_binary<double>(const char* text);

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_PLATFORM_H_
