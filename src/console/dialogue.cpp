#include "console/dialogue.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "console/number_format.h"
#include "console/number_scan.h"

namespace acpower {

namespace {

// Blank, tab, line feed, vertical tab, form feed and carriage return (codes 9 to 13).
constexpr bool is_whitespace(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return (code == ' ') | (static_cast<unsigned char>(code - '\t') <= '\r' - '\t');
}

// Whether all bytes of a block are whitespace. It has no early exit, so the compiler tests
// many bytes per instruction: a flood of blank lines is skipped at memory speed.
constexpr std::size_t WHITESPACE_BLOCK = 256;
bool all_whitespace(const char* block) {
  unsigned char other = 0;  // becomes 1 at a byte that is not whitespace
  for (std::size_t i = 0; i < WHITESPACE_BLOCK; ++i) {
    other |= static_cast<unsigned char>(!is_whitespace(block[i]));
  }
  return other == 0;
}

}  // namespace

// The scanners' view of the unread input; it waits for more input when they look ahead.
class Dialogue::InputCursor {
 public:
  explicit InputCursor(Dialogue& dialogue) : dialogue_(dialogue) {}
  int peek(std::size_t ahead) {
    if (!dialogue_.fill(ahead + 1)) return -1;
    return static_cast<unsigned char>(dialogue_.input_buffer_[dialogue_.input_begin_ + ahead]);
  }
  void advance(std::size_t count) { dialogue_.input_begin_ += count; }

 private:
  Dialogue& dialogue_;
};

Dialogue::Dialogue(ByteSource input, ByteSink output, TextEncoder encoder)
    : input_(input), output_(output), encoder_(std::move(encoder)) {}

Dialogue::~Dialogue() { flush(); }

void Dialogue::write_text(std::string_view text) {
  while (!text.empty() && output_outcome_ == WriteOutcome::written) {
    const std::size_t written = encoder_.encode(text, output_buffer_.data() + output_size_,
                                                output_buffer_.size() - output_size_);
    output_size_ += written;
    if (written == 0 || output_size_ == output_buffer_.size()) {
      if (output_size_ == 0) break;  // nothing could ever fit; never spin
      flush();
    }
  }
}

void Dialogue::end_line() {
  append("\n");
  flush();
}

void Dialogue::write_value(int value) { append(format_number(std::int64_t{value}).view()); }
void Dialogue::write_value(std::int64_t value) { append(format_number(value).view()); }
void Dialogue::write_value(float value) { append(format_number(double{value}).view()); }
void Dialogue::write_value(double value) { append(format_number(value).view()); }

void Dialogue::append(std::string_view bytes) {
  if (output_buffer_.size() - output_size_ < bytes.size()) flush();
  std::memcpy(output_buffer_.data() + output_size_, bytes.data(), bytes.size());
  output_size_ += bytes.size();
}

void Dialogue::flush() {
  if (output_size_ > 0 && output_outcome_ == WriteOutcome::written) {
    output_outcome_ = output_.write(output_.context, output_buffer_.data(), output_size_);
  }
  output_size_ = 0;
}

void Dialogue::read_int(int& variable) { read_number(variable); }
void Dialogue::read_float(float& variable) { read_number(variable); }
void Dialogue::read_double(double& variable) { read_number(variable); }

template <class Number>
void Dialogue::read_number(Number& variable) {
  variable = Number{};
  if (input_failed_) return;
  if (!skip_whitespace()) {
    input_failed_ = true;
    return;
  }
  InputCursor cursor(*this);
  ScanOutcome outcome;
  if constexpr (std::is_same_v<Number, int>) {
    outcome = scan_int(cursor, variable);
  } else {
    outcome = scan_real(cursor, variable);
  }
  if (outcome != ScanOutcome::ok) input_failed_ = true;
}

char Dialogue::read_answer() {
  if (input_failed_) return answer_;
  if (!skip_whitespace()) {
    input_failed_ = true;
    return answer_;
  }
  answer_ = input_buffer_[input_begin_++];
  return answer_;
}

bool Dialogue::skip_whitespace() {
  for (;;) {
    while (input_end_ - input_begin_ >= WHITESPACE_BLOCK &&
           all_whitespace(&input_buffer_[input_begin_])) {
      input_begin_ += WHITESPACE_BLOCK;
    }
    while (input_begin_ < input_end_ && is_whitespace(input_buffer_[input_begin_])) {
      ++input_begin_;
    }
    if (input_begin_ < input_end_) return true;
    if (!fill(1)) return false;
  }
}

bool Dialogue::fill(std::size_t wanted) {
  if (input_end_ - input_begin_ >= wanted) return true;
  if (input_ended_) return false;
  // Move the few unread bytes to the front, so the rest of the buffer can take new input.
  std::memmove(input_buffer_.data(), input_buffer_.data() + input_begin_,
               input_end_ - input_begin_);
  input_end_ -= input_begin_;
  input_begin_ = 0;
  // The read below may wait for the user, who must see everything written so far.
  flush();
  while (input_end_ < wanted) {
    const std::size_t count = input_.read(input_.context, input_buffer_.data() + input_end_,
                                          input_buffer_.size() - input_end_);
    if (count == 0) {
      input_ended_ = true;
      return false;
    }
    input_end_ += count;
  }
  return true;
}

}  // namespace acpower
