#include "console/utf16_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace acpower {
namespace {

std::u16string converted(Utf16Text& converter, std::string_view bytes) {
  std::vector<char16_t> units(Utf16Text::room_needed(bytes.size()));
  return {units.data(), converter.convert(bytes, units.data())};
}

TEST(Utf16Text, ConvertsEachCharacterOrReplacesWhatIsNotUtf8) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"Q1 = 712.8\n", u"Q1 = 712.8\n"},
      {"Считаем Q5", u"Считаем Q5"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", u"\u20AC \U0001F600"},  // 3 bytes; a surrogate pair
      {std::string(1, '\0'), std::u16string(1, u'\0')},
      {"a\xFF!", u"a\uFFFD!"},                  // a byte that never begins a character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // an overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written as UTF-8
      {"\xD0!", u"\uFFFD!"},                    // a character broken off
      {"\xE2\x82!", u"\uFFFD!"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                // the last code point
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past it: U+110000
      {"\xF7\xBF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past it: U+1FFFFF
      {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // an overlong form of U+FFFF
  };
  for (const Case& c : cases) {
    Utf16Text converter;
    EXPECT_EQ(c.expected, converted(converter, c.bytes)) << c.bytes;
  }
}

TEST(Utf16Text, ACharacterSplitBetweenPiecesComesOutWhole) {
  const std::string text = "Q: д\xE2\x82\xAC\xF0\x9F\x98\x80 ок";
  const std::u16string expected = u"Q: д\u20AC\U0001F600 ок";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    for (std::size_t second_cut = cut; second_cut <= text.size(); ++second_cut) {
      Utf16Text converter;
      std::u16string whole = converted(converter, std::string_view(text).substr(0, cut));
      whole += converted(converter, std::string_view(text).substr(cut, second_cut - cut));
      whole += converted(converter, std::string_view(text).substr(second_cut));
      EXPECT_EQ(expected, whole) << "cut at " << cut << " and " << second_cut;
    }
  }
}

// A piece that completes a character whose first bytes wait from the piece before gives more
// units than it has bytes: a 4-byte character's last byte gives two. Each piece is converted
// into exactly the room that room_needed promises, on the heap, where the sanitizers see a
// unit written past it; the count shows it in any build.
TEST(Utf16Text, APieceThatCompletesAWaitingCharacterFitsTheRoomNeeded) {
  for (const std::string character : {"\xD0\x94", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (std::size_t waiting = 1; waiting < character.size(); ++waiting) {
      for (const std::string after : {"", "!", "\xFF"}) {
        Utf16Text converter;
        std::u16string whole;
        for (const std::string& piece :
             {character.substr(0, waiting), character.substr(waiting) + after}) {
          const std::size_t room = Utf16Text::room_needed(piece.size());
          const auto units = std::make_unique<char16_t[]>(room);
          const std::size_t count = converter.convert(piece, units.get());
          ASSERT_LE(count, room) << waiting << " bytes waiting";
          whole.append(units.get(), count);
        }
        Utf16Text at_once;
        EXPECT_EQ(converted(at_once, character + after), whole) << waiting << " bytes waiting";
      }
    }
  }
}

}  // namespace
}  // namespace acpower
