/*
 * Runs the final stage on typed text and checks its exact output and how much input it consumes.
 * The table test supplies each input whole and compares the full transcript: prompts, total,
 * closing text. The other two tests use ScriptedInput, where the number of recorded reads shows
 * whether the stage asked for more input before it returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stages/stages.h"
#include "test_support.h"

namespace acpower {
namespace {

// The five Q labels stand back to back because typed values are not echoed into the output.
const std::string PROMPTS =
    "\n\nОкончательный расчет. \nВведите все значения Q, расчитанные ранее."
    "\nQ1: \nQ2: \nQ3: \nQ4: \nQ5: "
    "\n\n   Итого. Необходимая мощность кондиционера для вашего помещения (Вт) = ";
const std::string CLOSING =
    "\n\n\n\n\n\n\n\nРасчет мощности кондиционера завершен. Для выхода введите любой символ и "
    "нажмите Enter: ";

TEST(FinalTotalStage, WritesTheSumOfTheTypedValues) {
  struct Case {
    const char* input;
    const char* total;
  };
  // Totals appear with six significant digits: 123456.7 becomes 123457, and 999999.7 rounds up to
  // 1000000, which is written as 1e+06.
  const Case cases[] = {
      {"300.5\n42\n75\n250\n200\nx\n", "867.5"},
      {"1 2 3 4 5\n", "15"},
      {"0.1 0.2 0 0 0 .\n", "0.3"},  // floats added in double, rounded once
      {"-5 1 1 1 1 q\n", "-1"},      // typed values are not checked
      {"123456.7 0 0 0 0 q\n", "123457"},
      {"999999.7 0 0 0 0 q\n", "1e+06"},
      {"3e38 3e38 0 0 0 q\n", "inf"},  // beyond the float range
      {"1.5 2.5\n", "4"},              // the input ends: the rest count as 0
      {"", "0"},
  };
  for (const Case& c : cases) {
    testing::StringDialogue console(c.input);
    RoomGeometry geometry;
    run_final_total_stage(console.dialogue(), geometry);
    // The quotes keep the empty input visible in a failure message.
    EXPECT_EQ(PROMPTS + c.total + CLOSING, console.output()) << '"' << c.input << '"';
  }
}

TEST(FinalTotalStage, FinalWaitEndsOnTheFirstNonBlankCharacter) {
  // An empty line does not end the wait; the 'q' does.
  std::string output;
  // The input and the sink share the output string, so each read can record what had been written
  // by then.
  testing::ScriptedInput input(std::vector<std::string>{"1 2 3 4 5\n", "\n", "  \n", "q\n"},
                               output);
  Dialogue dialogue(input.source(), testing::string_sink(output));
  RoomGeometry geometry;
  run_final_total_stage(dialogue, geometry);
  EXPECT_EQ(4u, input.output_at_reads().size());
  // The closing text must already be written when the last read happens.
  EXPECT_EQ(PROMPTS + "15" + CLOSING, input.output_at_reads().back());
}

TEST(FinalTotalStage, TextAfterTheLastValueEndsTheRunWithoutWaiting) {
  std::string output;
  // After 200 is read, " ok" is left over; its 'o' meets the final wait, so the second chunk is
  // not requested.
  testing::ScriptedInput input(std::vector<std::string>{"1\n2\n3\n4\n200 ok\n", "never read\n"},
                               output);
  Dialogue dialogue(input.source(), testing::string_sink(output));
  RoomGeometry geometry;
  run_final_total_stage(dialogue, geometry);
  EXPECT_EQ(1u, input.output_at_reads().size());
  EXPECT_EQ('k', dialogue.read_answer()) << "the 'o' ended the wait, and only it was taken";
}

}  // namespace
}  // namespace acpower
