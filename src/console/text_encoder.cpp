#include "console/text_encoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef ACPOWER_HAVE_ICONV
#include <iconv.h>
#endif

namespace acpower {

#ifdef ACPOWER_HAVE_ICONV
namespace {

// Code sets that hold the Russian alphabet, by the names the C library gives them.
constexpr std::array<std::string_view, 6> CYRILLIC_CODE_SETS = {
    "CP1251", "WINDOWS-1251", "IBM866", "CP866", "KOI8-R", "ISO-8859-5",
};

// The length of the undecodable character at the front of `text`: its lead byte and the
// continuation bytes that follow it, as many as the lead byte announces. A stray byte
// counts alone.
std::size_t undecodable_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t length = 1;
  while (length < announced && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

}  // namespace
#endif

TextEncoder TextEncoder::for_code_set(std::string_view code_set) {
  TextEncoder encoder;
#ifdef ACPOWER_HAVE_ICONV
  if (std::find(CYRILLIC_CODE_SETS.begin(), CYRILLIC_CODE_SETS.end(), code_set) ==
      CYRILLIC_CODE_SETS.end()) {
    return encoder;
  }
  // The names above are short: the C library takes a NUL-terminated copy.
  std::array<char, 16> target{};
  code_set.copy(target.data(), target.size() - 1);
  const iconv_t converter = iconv_open(target.data(), "UTF-8");
  if (converter != reinterpret_cast<iconv_t>(-1)) encoder.converter_ = converter;
#else
  (void)code_set;
#endif
  return encoder;
}

TextEncoder::TextEncoder(TextEncoder&& other) noexcept
    : converter_(std::exchange(other.converter_, nullptr)) {}

TextEncoder::~TextEncoder() {
#ifdef ACPOWER_HAVE_ICONV
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
#endif
}

std::size_t TextEncoder::encode(std::string_view& text, char* out, std::size_t capacity) const {
  if (converter_ == nullptr) {
    const std::size_t count = std::min(text.size(), capacity);
    std::memcpy(out, text.data(), count);
    text.remove_prefix(count);
    return count;
  }
#ifdef ACPOWER_HAVE_ICONV
  // iconv_t need not be a pointer, so its name stays.
  // NOLINTNEXTLINE(modernize-use-auto)
  const iconv_t converter = static_cast<iconv_t>(converter_);
  char* next_out = out;
  std::size_t room = capacity;
  while (!text.empty()) {
    char* next_in = const_cast<char*>(text.data());
    std::size_t left = text.size();
    const std::size_t result = iconv(converter, &next_in, &left, &next_out, &room);
    text.remove_prefix(text.size() - left);
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) break;
    // EILSEQ or EINVAL: a character the code set lacks, or broken UTF-8. Show it as '?'.
    if (room == 0) break;
    *next_out++ = '?';
    --room;
    text.remove_prefix(undecodable_length(text));
  }
  return capacity - room;
#else
  return 0;
#endif
}

}  // namespace acpower
