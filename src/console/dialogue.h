// The dialogue with the user: the only way the program writes to and reads from the
// console. Texts and numbers go out, numbers and one-character answers come in.
#ifndef ACPOWER_CONSOLE_DIALOGUE_H_
#define ACPOWER_CONSOLE_DIALOGUE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/byte_stream.h"
#include "console/text_encoder.h"

namespace acpower {

// The rulers that close the result lines: the long one after Q1 to Q4, the short one after Q5.
inline constexpr std::string_view RULER_LONG = "  _________________";
inline constexpr std::string_view RULER_SHORT = "  _____________";

// Output is buffered; it is flushed by end_line, before a read waits for input, and when the
// dialogue ends. After a write that fails the dialogue goes on and writes no more; whether the
// output failed, rather than its reader leaving, is kept for the end of the run.
//
// Every read first skips whitespace (blank, tab, line feed, carriage return, vertical tab,
// form feed), waiting for further lines as needed, and leaves whatever it does not consume
// for the next read. The first read that fails (the input ends, no number where one is due,
// a number out of range) fails the input for good: every later read returns at once.
// A number read that takes no number stores 0.
class Dialogue {
 public:
  Dialogue(ByteSource input, ByteSink output, TextEncoder encoder = TextEncoder{});
  Dialogue(const Dialogue&) = delete;
  Dialogue& operator=(const Dialogue&) = delete;
  ~Dialogue();

  // Writes a text, given as UTF-8, in the console's code set; adds nothing around it.
  void write_text(std::string_view text);
  // Writes a line end and flushes.
  void end_line();
  // Writes a number: integers in full, reals in six significant digits.
  void write_value(int value);
  void write_value(std::int64_t value);
  void write_value(float value);
  void write_value(double value);

  // Reads an optionally signed decimal integer in the 32-bit range.
  void read_int(int& variable);
  // Reads a decimal real number, rounded once to the variable's type.
  void read_float(float& variable);
  void read_double(double& variable);
  // Reads the next non-whitespace byte and returns it. Nothing after it is consumed. A failed
  // read returns the previous answer again (NUL before the first one).
  char read_answer();

  void flush();
  // Whether some output could not be written for a reason other than its reader leaving (a
  // full disk, a file over its size limit): the run's result is then not whole.
  bool output_failed() const { return output_outcome_ == WriteOutcome::failed; }

 private:
  class InputCursor;

  template <class Number>
  void read_number(Number& variable);
  // Skips whitespace; false when the input ends first.
  bool skip_whitespace();
  // Makes at least `wanted` unread bytes available, waiting for input as needed; false when
  // the input ends first.
  bool fill(std::size_t wanted);
  void append(std::string_view bytes);

  ByteSource input_;
  ByteSink output_;
  TextEncoder encoder_;
  bool input_failed_ = false;
  bool input_ended_ = false;
  // How the last write ended: `written` until one fails, and then no more are tried.
  WriteOutcome output_outcome_ = WriteOutcome::written;
  char answer_ = '\0';  // the reply to the most recent question

  // Aligned as the position after it, so that no padding lies between them: a read past the
  // buffer's end lands on the position, and the next read from the buffer goes astray, where
  // a test of a long input sees it (no sanitizer sees a write that stays inside the object).
  alignas(std::size_t) std::array<char, std::size_t{64} * 1024> input_buffer_;
  std::size_t input_begin_ = 0;  // the first unread byte
  std::size_t input_end_ = 0;    // one past the last byte read in

  std::size_t output_size_ = 0;
  // Last, so that a write past its end leaves the object, where a sanitizer sees it.
  std::array<char, std::size_t{8} * 1024> output_buffer_;
};

// Writes the texts one after another, as a menu is written: line by line, nothing between.
inline void write_texts(Dialogue& dialogue, std::span<const std::string_view> texts) {
  for (const std::string_view text : texts) dialogue.write_text(text);
}

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_DIALOGUE_H_
