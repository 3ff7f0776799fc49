#include "console/text_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace acpower {
namespace {

std::string encode_all(const TextEncoder& encoder, std::string_view text, std::size_t chunk) {
  std::string result;
  while (!text.empty()) {
    std::string piece(chunk, '\0');
    const std::size_t written = encoder.encode(text, piece.data(), piece.size());
    EXPECT_LT(0u, written);
    if (written == 0) break;
    result.append(piece, 0, written);
  }
  return result;
}

TEST(TextEncoder, ConvertsCyrillicToTheConsoleCodeSet) {
  struct Case {
    const char* code_set;
    const char* expected;  // "Ток Q1: ёЯ" in that code set
  };
  const Case cases[] = {
      {"UTF-8", "\xD0\xA2\xD0\xBE\xD0\xBA Q1: \xD1\x91\xD0\xAF"},
      {"ANSI_X3.4-1968", "\xD0\xA2\xD0\xBE\xD0\xBA Q1: \xD1\x91\xD0\xAF"},  // C locale
      {"ISO-8859-1", "\xD0\xA2\xD0\xBE\xD0\xBA Q1: \xD1\x91\xD0\xAF"},      // no Cyrillic in it
      {"CP1251", "\xD2\xEE\xEA Q1: \xB8\xDF"},
      {"IBM866", "\x92\xAE\xAA Q1: \xF1\x9F"},
      {"KOI8-R", "\xF4\xCF\xCB Q1: \xA3\xF1"},
      {"ISO-8859-5", "\xC2\xDE\xDA Q1: \xF1\xCF"},
  };
  for (const Case& c : cases) {
    const TextEncoder encoder = TextEncoder::for_code_set(c.code_set);
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
      EXPECT_EQ(c.expected, encode_all(encoder, "Ток Q1: ёЯ", chunk)) << c.code_set;
    }
  }
}

TEST(TextEncoder, ShowsWhatTheCodeSetLacksAsAQuestionMark) {
  const TextEncoder encoder = TextEncoder::for_code_set("CP1251");
  EXPECT_EQ("\xC4?\xC0", encode_all(encoder, "Д中А", 16));
  EXPECT_EQ("a?b", encode_all(encoder,
                              "a\xFF"
                              "b",
                              16));                   // broken UTF-8
  EXPECT_EQ("a?", encode_all(encoder, "a\xD0", 16));  // cut short
}

// One question mark for each character the code set lacks, whatever its length: 2, 3 or 4
// bytes. A stray continuation byte after it is a character of its own, as is each byte of a
// character cut short.
TEST(TextEncoder, ReplacesEachMissingCharacterOfAnyLengthOnce) {
  struct Case {
    const char* text;
    const char* expected;  // in CP1251
  };
  const Case cases[] = {
      {"a\xD4\x80"
       "b",
       "a?b"},  // U+0500, 2 bytes
      {"a\xE2\x9C\x93"
       "b",
       "a?b"},  // U+2713, 3 bytes
      {"a\xF0\x9F\x98\x80"
       "b",
       "a?b"},                 // U+1F600, 4 bytes
      {"\xD4\x80\x80", "??"},  // then a stray continuation byte
      {"\xE2\x9C\x93\x80", "??"},
      {"\xF0\x9F\x98\x80\x80", "??"},
      {"\xE2\x9C\x93\xD0\x94", "?\xC4"},  // then a character it has
      {"\xF0\x9F\x98\x80\xD0\x94", "?\xC4"},
      {"a\xE2\x9C", "a?"},  // cut short
      {"a\xF0\x9F\x98", "a?"},
  };
  const TextEncoder encoder = TextEncoder::for_code_set("CP1251");
  for (const Case& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{16}}) {
      EXPECT_EQ(c.expected, encode_all(encoder, c.text, chunk)) << c.text;
    }
  }
}

TEST(TextEncoder, DialogueWritesTextsInTheCodeSetAndNumbersInAscii) {
  testing::StringDialogue console("", TextEncoder::for_code_set("CP1251"));
  console.dialogue().write_text("\nИтого = ");
  console.dialogue().write_value(867.5f);
  EXPECT_EQ("\n\xC8\xF2\xEE\xE3\xEE = 867.5", console.output());
}

}  // namespace
}  // namespace acpower
