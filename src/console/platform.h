// The console of the running process: its standard input, output and error, and the name of
// the code set in which its user reads text. Implemented for POSIX systems (platform_posix.cpp),
// for Windows (platform_windows.cpp) and for the browser and node (platform_web.cpp, on
// emscripten's runtime); each only moves bytes and names the code set, and every decision about
// text or numbers is made in the portable code that uses them.
#ifndef ACPOWER_CONSOLE_PLATFORM_H_
#define ACPOWER_CONSOLE_PLATFORM_H_

#include "console/byte_stream.h"
#include "console/text_encoder.h"

namespace acpower {

// Prepares the process's standard input and output for the run; changes nothing the user
// would find changed afterwards. A write to a closed pipe, or past a file's size limit, is a
// failed write, not a signal that ends the process.
class StandardConsole {
 public:
  StandardConsole();
  StandardConsole(const StandardConsole&) = delete;
  StandardConsole& operator=(const StandardConsole&) = delete;

  ByteSource input();
  // The standard output. On Windows, when it is a console, the text reaches it as UTF-16, so
  // the Cyrillic shows whatever the console's code page; a file or a pipe gets the bytes.
  ByteSink output();
  // The standard error, where the program says that it could not run at all; the bytes go as
  // they are.
  ByteSink errors();

  // The encoder for the code set of the user's console: on POSIX systems that of the locale
  // the environment names (LC_ALL, LC_CTYPE, LANG), on Windows UTF-8.
  TextEncoder text_encoder() const;
};

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_PLATFORM_H_
