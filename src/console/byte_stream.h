// The two ends of the console as the dialogue sees them: a source of input bytes and a sink
// for output bytes. The program joins them to its standard input and output; tests join
// them to strings.
#ifndef ACPOWER_CONSOLE_BYTE_STREAM_H_
#define ACPOWER_CONSOLE_BYTE_STREAM_H_

#include <cstddef>

namespace acpower {

struct ByteSource {
  // Waits for input and copies up to `capacity` bytes (capacity > 0) to `buffer`; returns
  // how many. 0 means the input has ended, or cannot be read at all.
  std::size_t (*read)(void* context, char* buffer, std::size_t capacity);
  void* context;
};

// How a write to the output ended. A reader that has left (a closed pipe, as under `head`) is
// told apart from an output that failed (a full disk): the first is a normal end for a
// program's output, the second leaves its user with a result that is not whole.
enum class WriteOutcome { written, reader_gone, failed };

struct ByteSink {
  // Writes all `size` bytes, or says why it could not.
  WriteOutcome (*write)(void* context, const char* bytes, std::size_t size);
  void* context;
};

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_BYTE_STREAM_H_
