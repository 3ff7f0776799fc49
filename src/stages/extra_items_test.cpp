/*
 * Drives the extra item entry with scripted input and checks three things together: the text
 * written, whether there is a result, and the values read. Two specs with the same short texts
 * cover int and double entry, and differ otherwise only in whether a line end follows the menu.
 */
#include "stages/extra_items.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "test_support.h"

namespace acpower {
namespace {

// The specs hold only a span over this array, so it must outlive them; at namespace scope it does.
constexpr std::array<std::string_view, 2> MENU = {"\nMenu:", "\n1) Item (10 W)"};

constexpr ExtraItemsSpec<int> INT_ITEMS = {
    .more_question = "\nMore? ",
    .menu_lines = MENU,
    .menu_end_line = false,
    .repeat_prompt = "\nValue: ",
    .ordinal_labels = {"\n1st: ", "\n2nd: ", "\n3rd: ", "\n4th: ", "\n5th: "},
};

constexpr ExtraItemsSpec<double> DOUBLE_ITEMS = {
    .more_question = "\nMore? ",
    .menu_lines = MENU,
    .menu_end_line = true,
    .repeat_prompt = "\nValue: ",
    .ordinal_labels = {"\n1st: ", "\n2nd: ", "\n3rd: ", "\n4th: ", "\n5th: "},
};

// has_result tells the answer 'n', a result with no values, from an unrecognised answer, which
// also leaves values empty.
struct Collected {
  std::string output;
  bool has_result = false;
  std::vector<double> values;
};

template <class Value>
Collected collect(const ExtraItemsSpec<Value>& items, std::string_view input) {
  testing::StringDialogue console(input);
  const auto extra = collect_extra_items(console.dialogue(), items);
  Collected collected{console.output(), extra.has_value(), {}};
  // Int values are widened to double, which holds them exactly, so one comparison type serves both
  // specs.
  if (extra) collected.values.assign(extra->view().begin(), extra->view().end());
  return collected;
}

TEST(ExtraItems, ReadsAsManyValuesAsTheAnswerAsksFor) {
  struct Case {
    const char* input;
    std::string output;
    std::vector<double> values;
  };
  // Typed input is not part of the captured output, so consecutive prompts stand directly one
  // after another. With two or more values, the repeat prompt is followed at once by the first
  // label.
  const Case cases[] = {
      {"n 7", "\nMore? ", {}},  // nothing after 'n': the 7 stays unread
      {"1 40", "\nMore? \nMenu:\n1) Item (10 W)\nValue: ", {40}},  // one value, no label
      {"2\n350\n400\n", "\nMore? \nMenu:\n1) Item (10 W)\nValue: \n1st: \n2nd: ", {350, 400}},
      {"5 1 2 3 4 -5",
       "\nMore? \nMenu:\n1) Item (10 W)\nValue: \n1st: \n2nd: \n3rd: \n4th: \n5th: ",
       {1, 2, 3, 4, -5}},
      {"12", "\nMore? \nMenu:\n1) Item (10 W)\nValue: ", {2}},  // '1', then 2 from the line
      {"\n\n   \n1\n40\n", "\nMore? \nMenu:\n1) Item (10 W)\nValue: ", {40}},
      // Reads are made even when the input has ended; each failed read gives 0.
      {"3 8", "\nMore? \nMenu:\n1) Item (10 W)\nValue: \n1st: \n2nd: \n3rd: ", {8, 0, 0}},
  };
  for (const Case& c : cases) {
    const Collected collected = collect(INT_ITEMS, c.input);
    EXPECT_TRUE(collected.has_result) << c.input;
    EXPECT_EQ(c.output, collected.output) << c.input;
    EXPECT_EQ(c.values, collected.values) << c.input;
  }
}

TEST(ExtraItems, AnUnrecognisedAnswerGivesNoResultAndWritesNoMore) {
  // '0' and '6' lie just outside the accepted digits, and 'N' shows that case matters. The
  // Cyrillic letter is several bytes in UTF-8, none of which equals an accepted character. The
  // empty string is input that has already ended.
  for (const char* input : {"N", "y", "0", "6", "9", "д", ".", ""}) {
    const Collected collected = collect(INT_ITEMS, input);
    EXPECT_FALSE(collected.has_result) << input;
    EXPECT_EQ("\nMore? ", collected.output) << input;
  }
}

TEST(ExtraItems, ReadsDoublesAndEndsTheMenuLineWhenAsked) {
  const Collected collected = collect(DOUBLE_ITEMS, "2 85 110.5");
  // Two line ends stand before "Value: ": one from menu_end_line, one that begins the prompt
  // itself.
  EXPECT_EQ("\nMore? \nMenu:\n1) Item (10 W)\n\nValue: \n1st: \n2nd: ", collected.output);
  EXPECT_EQ((std::vector<double>{85, 110.5}), collected.values);
  // An int read stops at the point; the point then fails the next int read.
  EXPECT_EQ((std::vector<double>{85, 0}), collect(INT_ITEMS, "2 85.5 7").values);
}

}  // namespace
}  // namespace acpower
