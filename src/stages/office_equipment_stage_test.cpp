/*
 * Runs the office equipment stage on typed text and checks the Q3 line and the menu texts. The
 * first typed value is a power, the next answer is 'n' or a count from 1 to 5, and that many
 * further powers follow. An answer outside these ends the stage without a Q3 line, which the table
 * expects as empty text after the question.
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

const std::string MORE_QUESTION =
    "\nХотите выбрать еще оборудование?\nЕсли ДА, то введите количество оборудования в "
    "помещении (от 1 до 5).\nЕсли НЕТ, то введите 'n' (без кавычек): ";
// This prompt breaks its line elsewhere than the first one, which has the line end before
// "оборудования", so the two texts are not interchangeable.
const std::string REPEAT_PROMPT =
    "\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая соответсвует наличию офисного\n "
    "оборудования в помещении: ";

// The trailing underscores are the long ruler that the stage writes after the value.
std::string q3_line(const char* q3) {
  return std::string("\n _________________  Q3 = ") + q3 + "  _________________";
}

TEST(OfficeEquipmentStage, SumsTheFirstAndTheExtraValues) {
  struct Case {
    const char* input;
    std::string after_last_prompt;
    // The row with one extra item uses words that end both the first prompt and the repeated one,
    // so it relies on text_after cutting at the later match.
    const char* last_prompt;
  };
  // In "1 5 1 2 3 4 5" the first 1 is a power and the 5 a count: 1 + (1 + 2 + 3 + 4 + 5) = 16.
  // Negative powers are added as typed: 350 + 400 - 100 = 650.
  const Case cases[] = {
      {"0\nn\n", q3_line("0"), "(без кавычек): "},
      {"50\n2\n350\n400\n", q3_line("800"), "\nВторое оборудование: "},
      {"350\n1\n400\n", q3_line("750"), "оборудования в помещении: "},
      {"350\n2\n400\n-100\n", q3_line("650"), "\nВторое оборудование: "},
      {"1 5 1 2 3 4 5", q3_line("16"), "\nПятое оборудование: "},
      // Six values at the top of the int range still sum exactly.
      {"2147483647 5 2147483647 2147483647 2147483647 2147483647 2147483647",
       q3_line("12884901882"), "\nПятое оборудование: "},
      {"-2147483648 5 -2147483648 -2147483648 -2147483648 -2147483648 -2147483648",
       q3_line("-12884901888"), "\nПятое оборудование: "},
      // No Q3 line for an answer that is not a count or 'n'.
      {"350\nN\n", "", "(без кавычек): "},
      {"350\ny\n", "", "(без кавычек): "},
      {"350\n0\n", "", "(без кавычек): "},
      {"350\n6\n", "", "(без кавычек): "},
  };
  for (const Case& c : cases) {
    RoomGeometry geometry;
    const std::string output = run_stage(run_office_equipment_stage, c.input, geometry);
    EXPECT_EQ(c.after_last_prompt, text_after(output, c.last_prompt)) << c.input;
  }
}

TEST(OfficeEquipmentStage, WritesTheMenuAgainWithoutItsLastLine) {
  RoomGeometry geometry;
  const std::string output = run_stage(run_office_equipment_stage, "350 1 400", geometry);
  // The first menu ends its line before the prompt; the one written again runs straight on.
  EXPECT_THAT(output,
              ::testing::HasSubstr("введите 0\n\nВведите величину, УКАЗАННУЮ В СКОБКАХ, которая "
                                   "соответсвует наличию офисного \nоборудования в помещении: "));
  // With one extra item no ordinal label is written, so the Q3 line, 350 + 400 = 750, comes
  // straight after the repeated prompt.
  EXPECT_EQ(
      "\nВыбирите оборудование, установленное в Вашем помещении:"
      "\n1) Настольный компьютер - ПК (350 Вт)\n3) Ноутбук (50 Вт)\n2) Лазерный принтер (400 Вт)"
      "\n3) Копировальный аппарат (500 - 600 Вт)\n4) Телевизор-трубка (100 Вт)"
      "\n4) Телевизор-ЖК 20 дюймов (50 Вт)\n4) Телевизор-ЖК 10 дюймов (12 Вт)"
      "\n5) Домашний кинотеатр (300 Вт)" +
          REPEAT_PROMPT + q3_line("750"),
      text_after(output, MORE_QUESTION));
}

}  // namespace
}  // namespace acpower
