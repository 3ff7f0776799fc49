#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "console/platform.h"

namespace acpower {

namespace {

std::size_t read_descriptor(void* context, char* buffer, std::size_t capacity) {
  const int descriptor = *static_cast<const int*>(context);
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A non-blocking input: wait until it has something to say.
      pollfd waiting{descriptor, POLLIN, 0};
      if (::poll(&waiting, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return 0;  // unreadable (a directory, a closed descriptor): the input has ended
  }
}

WriteOutcome write_descriptor(void* context, const char* bytes, std::size_t size) {
  const int descriptor = *static_cast<const int*>(context);
  while (size > 0) {
    const ssize_t count = ::write(descriptor, bytes, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd waiting{descriptor, POLLOUT, 0};
        if (::poll(&waiting, 1, -1) >= 0 || errno == EINTR) continue;
      }
      // A pipe or socket whose reader has gone; anything else (ENOSPC, EFBIG, EIO) is a failure.
      return errno == EPIPE || errno == ECONNRESET ? WriteOutcome::reader_gone
                                                   : WriteOutcome::failed;
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return WriteOutcome::written;
}
int standard_input_descriptor = STDIN_FILENO;
int standard_output_descriptor = STDOUT_FILENO;
int standard_error_descriptor = STDERR_FILENO;

// A standard descriptor the process was started without would be taken by the next file the
// C library opens (a locale, a converter), and the dialogue would read or write that file. An
// empty device in its place makes a closed input one that has ended, a closed output one that
// takes everything.
void occupy_if_closed(int descriptor, int mode) {
  if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) return;
  const int opened = ::open("/dev/null", mode);
  if (opened >= 0 && opened != descriptor) ::close(opened);
}

}  // namespace

StandardConsole::StandardConsole() {
  occupy_if_closed(STDIN_FILENO, O_RDONLY);
  occupy_if_closed(STDOUT_FILENO, O_WRONLY);
  occupy_if_closed(STDERR_FILENO, O_WRONLY);
  // A closed pipe on the output must not end the run: the write fails and the script goes on.
  ::signal(SIGPIPE, SIG_IGN);
  // Nor a file that reaches its size limit (`ulimit -f`): the write fails with EFBIG, and the
  // run can say that its output was cut short.
  ::signal(SIGXFSZ, SIG_IGN);
}

ByteSource StandardConsole::input() { return {read_descriptor, &standard_input_descriptor}; }

ByteSink StandardConsole::output() { return {write_descriptor, &standard_output_descriptor}; }

ByteSink StandardConsole::errors() { return {write_descriptor, &standard_error_descriptor}; }

TextEncoder StandardConsole::text_encoder() const {
  // The locale the environment names, read without touching the process's own locale.
  const locale_t environment_locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (environment_locale == static_cast<locale_t>(0)) return TextEncoder{};
  TextEncoder encoder =
      TextEncoder::for_code_set(std::string_view(::nl_langinfo_l(CODESET, environment_locale)));
  ::freelocale(environment_locale);
  return encoder;
}

}  // namespace acpower
