// Conversion of the program's texts, held as UTF-8, into the code set of the user's console,
// so that the same Cyrillic characters show on every terminal.
#ifndef ACPOWER_CONSOLE_TEXT_ENCODER_H_
#define ACPOWER_CONSOLE_TEXT_ENCODER_H_

#include <cstddef>
#include <string_view>

namespace acpower {

class TextEncoder {
 public:
  // Passes UTF-8 through unchanged.
  TextEncoder() = default;

  // The encoder for a console whose code set has the given name (as the C library names
  // it: "UTF-8", "CP1251", "IBM866", "KOI8-R", "ISO-8859-5"). A code set that cannot show
  // Cyrillic, or one this system cannot convert to, gets UTF-8.
  static TextEncoder for_code_set(std::string_view code_set);

  // Moved into the dialogue that uses it; never copied or assigned.
  TextEncoder(TextEncoder&& other) noexcept;
  TextEncoder& operator=(TextEncoder&& other) = delete;
  TextEncoder(const TextEncoder&) = delete;
  TextEncoder& operator=(const TextEncoder&) = delete;
  ~TextEncoder();

  // Converts the start of `text` into at most `capacity` bytes at `out`; removes what it
  // converted from `text` and returns the number of bytes written. Stops early only when
  // the next character does not fit. A character the code set lacks becomes '?'.
  std::size_t encode(std::string_view& text, char* out, std::size_t capacity) const;

 private:
  void* converter_ = nullptr;  // the C library's conversion descriptor, when not UTF-8
};

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_TEXT_ENCODER_H_
