#include "console/utf16_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace acpower
