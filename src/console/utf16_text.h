// UTF-8 text turned into UTF-16, the form in which a Windows console takes text whatever its
// code page. Text arrives in pieces (buffer by buffer), and a piece may end inside a
// character: its first bytes wait for the rest.
#ifndef ACPOWER_CONSOLE_UTF16_TEXT_H_
#define ACPOWER_CONSOLE_UTF16_TEXT_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace acpower {

class Utf16Text {
 public:
  // The most UTF-16 units that converting `bytes` can give: every byte one unit, and the
  // bytes waiting from the piece before.
  static constexpr std::size_t room_needed(std::size_t bytes) { return bytes + 3; }

  // Converts the next piece into `out`, which has room_needed(bytes.size()) units, and
  // returns how many it wrote. A character cut off at the end of the piece is held back
  // until the next one. Bytes that are not UTF-8 become U+FFFD: one for a byte that cannot
  // begin a character, one for each character broken off before its end.
  std::size_t convert(std::string_view bytes, char16_t* out);

 private:
  std::array<unsigned char, 4> pending_{};  // the first bytes of a character cut off
  std::size_t pending_size_ = 0;
};

}  // namespace acpower

#endif  // ACPOWER_CONSOLE_UTF16_TEXT_H_
