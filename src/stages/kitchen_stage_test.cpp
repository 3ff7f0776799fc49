/*
 * Runs the kitchen stage on typed text and checks the stove line, the Q4 line and the layout of
 * menus and note. The helpers cut the output at known texts or build the expected Q4 line. Typed
 * text is not echoed, so what the stage writes next follows its last prompt directly. The hood
 * answer changes the stove line but not Q4, so the two are checked in separate tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "stages/stages.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::run_stage;
using testing::text_after;

const std::string HOOD_QUESTION = "\nЕсть ли вытяжной зонт? (y/n): ";
const std::string NOTE_START = "\nВАЖНО !!!";
const std::string MORE_QUESTION =
    "\nХотите выбрать еще оборудование?\nЕсли ДА, то введите количество бытовой техники в "
    "помещении (от 1 до 5).\nЕсли НЕТ, то введите 'n' (без кавычек): ";

// The text between the hood question and the kitchen note: the stove line, if any.
std::string stove_line(const std::string& output) {
  const std::string after = text_after(output, HOOD_QUESTION);
  // An empty result means that the note follows the question directly, with no stove line. If the
  // note were missing, find would give npos and substr would return all the remaining text.
  return after.substr(0, after.find(NOTE_START));
}

std::string q4_line(const char* q4) {
  return std::string("\n _________________  Q4 = ") + q4 + "  _________________";
}

TEST(KitchenStage, ShowsTheStoveGainForTheHoodAnswer) {
  struct Case {
    const char* input;
    std::string stove_line;
  };
  // A 'y' divides the typed stove value by 1.4: 420 gives 300, and 100 gives 71.4286 in six
  // digits. The inputs go on with a first appliance value and 'n' so that the stage runs to its
  // end.
  const Case cases[] = {
      {"420 y 300 n", "\nТеплопоступление от плиты при наличии вытяжного зонта: 300\n"},
      {"420 n 300 n", "\nТеплопоступление от плиты: 420\n"},
      {"100 y 0 n", "\nТеплопоступление от плиты при наличии вытяжного зонта: 71.4286\n"},
      {"0 y 0 n", "\nТеплопоступление от плиты при наличии вытяжного зонта: 0\n"},
      {"420 Y 300 n", ""},
      {"420 д 300 n", ""},
  };
  for (const Case& c : cases) {
    RoomGeometry geometry;
    EXPECT_EQ(c.stove_line, stove_line(run_stage(run_kitchen_stage, c.input, geometry))) << c.input;
  }
}

TEST(KitchenStage, SumsTheStoveAsTypedAndEveryAppliance) {
  struct Case {
    const char* input;
    std::string after_last_prompt;
    // The text written last before Q4 depends on the number of extra items: the question itself
    // after 'n', the repeated prompt for one item, an ordinal label for more.
    const char* last_prompt;
  };
  // In "420 y 300 2 85 110.5" the 2 is a count, not a power: 420 + 300 + 85 + 110.5 = 915.5.
  const Case cases[] = {
      {"420 y 300 n", q4_line("720"), "(без кавычек): "},  // the hood does not lower Q4
      {"420 n 300 n", q4_line("720"), "(без кавычек): "},
      {"420 Y 300 n", q4_line("720"), "(без кавычек): "},
      {"0 n 0 n", q4_line("0"), "(без кавычек): "},
      {"420 y 300 2 85 110.5", q4_line("915.5"), "\nВторое оборудование: "},
      {"420 y 300 1 85", q4_line("805"), "в помещении: "},
      {"420 y 300 5 1 2 3 4 5.5", q4_line("735.5"), "\nПятоее оборудование: "},
      {"1234567 n 0 n", q4_line("1.23457e+06"), "(без кавычек): "},
      {"420 y -20.25 n", q4_line("399.75"), "(без кавычек): "},
      // No Q4 line for an answer that is not a count or 'n'.
      {"420 y 300 0", "", "(без кавычек): "},
      {"420 y 300 6", "", "(без кавычек): "},
      {"420 y 300 N", "", "(без кавычек): "},
  };
  for (const Case& c : cases) {
    RoomGeometry geometry;
    const std::string output = run_stage(run_kitchen_stage, c.input, geometry);
    EXPECT_EQ(c.after_last_prompt, text_after(output, c.last_prompt)) << c.input;
  }
}

TEST(KitchenStage, LaysOutMenusAndNoteLineByLine) {
  RoomGeometry geometry;
  // Two extra items are needed here, because a single one is read without an ordinal label.
  const std::string output = run_stage(run_kitchen_stage, "420 n 300 2 85 110.5", geometry);
  // No line end after the stove menu; one after the stove line and after each appliance menu.
  EXPECT_THAT(output, ::testing::HasSubstr("введите 0\nВведите величину, указанную в скобках"));
  // The first line end closes the stove line, and the second belongs to the start of the note.
  EXPECT_THAT(output, ::testing::HasSubstr("плиты: 420\n\nВАЖНО !!!\nПри расчете"));
  EXPECT_THAT(output,
              ::testing::HasSubstr("введите 0\n\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая "
                                   "соответсвует бытовой технике в \nпомещении: "));
  // The repeated menu stops before its "enter 0" line but still ends with a line end, so a blank
  // line separates it from the prompt.
  EXPECT_EQ(
      "\nВыбирите бытовую технику, установленную в Вашем помещении:"
      "\n1) Кофеварка с греющей поверхностью (300 Вт)\n3) Кофемашина, электрочайник (900 - 1500 "
      "Вт)\n3) Фритюрница (2750 - 4050 Вт)\n4) Тостер (1100 - 1250 Вт)\n5) Вафельница (850 Вт)"
      "\n6) Гриль (13500 Вт/кв.м верхней поверхности)\n"
      "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует бытовой технике в "
      "помещении: \nПервое оборудование: \nВторое оборудование: " +
          q4_line("915.5"),
      text_after(output, MORE_QUESTION));
}

}  // namespace
}  // namespace acpower
