#include "console/utf16_text.h"

#include <cstdint>

namespace acpower {

namespace {

constexpr char16_t REPLACEMENT = u'\uFFFD';

// How many bytes a character with this first byte has; 0 for a byte that cannot begin one.
constexpr std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` may stand at `position` (1 to 3) of a character that begins with `lead`.
// The second byte's range also rules out overlong forms, surrogates and values past U+10FFFF.
constexpr bool continues(unsigned char lead, std::size_t position, unsigned char byte) {
  if (position == 1) {
    if (lead == 0xE0) return byte >= 0xA0 && byte <= 0xBF;
    if (lead == 0xED) return byte >= 0x80 && byte <= 0x9F;
    if (lead == 0xF0) return byte >= 0x90 && byte <= 0xBF;
    if (lead == 0xF4) return byte >= 0x80 && byte <= 0x8F;
  }
  return byte >= 0x80 && byte <= 0xBF;
}

char16_t* put(char32_t code_point, char16_t* out) {
  if (code_point < 0x10000) {
    *out++ = static_cast<char16_t>(code_point);
    return out;
  }
  const char32_t above = code_point - 0x10000;
  *out++ = static_cast<char16_t>(0xD800 + (above >> 10));
  *out++ = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
  return out;
}

}  // namespace

std::size_t Utf16Text::convert(std::string_view bytes, char16_t* out) {
  char16_t* const first = out;
  std::size_t next = 0;
  // The bytes waiting from the piece before, then this piece's own.
  auto byte_at = [&](std::size_t index) {
    return index < pending_size_ ? pending_[index]
                                 : static_cast<unsigned char>(bytes[index - pending_size_]);
  };
  const std::size_t total = pending_size_ + bytes.size();
  while (next < total) {
    const unsigned char lead = byte_at(next);
    const std::size_t length = sequence_length(lead);
    if (length == 0) {
      *out++ = REPLACEMENT;
      ++next;
      continue;
    }
    // Take the continuation bytes that are there and fit; stop at the first that does not.
    std::size_t taken = 1;
    while (taken < length && next + taken < total &&
           continues(lead, taken, byte_at(next + taken))) {
      ++taken;
    }
    if (taken < length && next + taken == total) {
      // Cut off at the end of the piece: wait for the rest.
      std::array<unsigned char, 4> waiting{};
      for (std::size_t i = 0; i < taken; ++i) waiting[i] = byte_at(next + i);
      pending_ = waiting;
      pending_size_ = taken;
      return static_cast<std::size_t>(out - first);
    }
    if (taken < length) {
      // A broken character: one replacement for its bytes so far.
      *out++ = REPLACEMENT;
      next += taken;
      continue;
    }
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      code_point = (code_point << 6) | (byte_at(next + i) & 0x3F);
    }
    out = put(code_point, out);
    next += length;
  }
  pending_size_ = 0;
  return static_cast<std::size_t>(out - first);
}

}  // namespace acpower
