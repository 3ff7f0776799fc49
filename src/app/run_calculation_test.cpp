// A whole run in process, fed the typical session in every way its input can arrive: whole, in
// pieces cut anywhere, a byte at a time, and after long runs of blank bytes. The output must be
// the recorded one, byte for byte, every time.
#include "app/run_calculation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace acpower {
namespace {

using testing::ScriptedInput;
using testing::string_sink;

using testing::typical_input;
using testing::typical_output;

std::string run_over(std::vector<std::string> chunks) {
  std::string output;
  ScriptedInput input(std::move(chunks), output);
  {
    Dialogue dialogue(input.source(), string_sink(output));
    run_calculation(dialogue);
    EXPECT_FALSE(dialogue.output_failed());
  }
  return output;
}

TEST(RunCalculation, InputCutAnywhereGivesTheSameRun) {
  for (std::size_t cut = 0; cut <= typical_input().size(); ++cut) {
    EXPECT_EQ(typical_output(),
              run_over({typical_input().substr(0, cut), typical_input().substr(cut)}))
        << "cut at " << cut;
  }
  std::vector<std::string> bytes;
  for (const char byte : typical_input()) bytes.emplace_back(1, byte);
  EXPECT_EQ(typical_output(), run_over(bytes)) << "a byte at a time";
}

TEST(RunCalculation, BlankRunsOfAnyLengthBeforeAValueChangeNothing) {
  // Blank space is skipped in blocks of 256 bytes and read in buffers of 64 KB: runs that end
  // just before, at and after those edges. After 65,532 or 65,533 blanks the window height
  // "1.5", the second value, straddles the end of the first buffer.
  constexpr std::size_t BLANK_RUNS[] = {1,      255,    256,    257,    511,
                                        65'532, 65'533, 65'535, 65'536, 65'537};
  for (const std::size_t blanks : BLANK_RUNS) {
    for (const char blank : {' ', '\n'}) {
      EXPECT_EQ(typical_output(), run_over({std::string(blanks, blank) + typical_input()}))
          << blanks << " blanks";
    }
  }
}

TEST(RunCalculation, PiecesLandingOnBlanksLeftInTheBufferChangeNothing) {
  // The first piece leaves blanks behind the windows' count; the next piece is read over them,
  // to the buffer's front, with fewer bytes than the blanks it lands on. Skipping its blanks
  // must stop at its own end and never run into what the first piece left. The counts are
  // around the 256-byte block and the 64 KiB buffer.
  constexpr std::size_t LEFT_BEHIND[] = {255, 256, 257, 511, 512, 1000, 65'534, 65'535};
  constexpr std::size_t BLANKS_BEFORE_NEXT[] = {0, 1, 200, 255, 256, 257};
  const std::string rest = typical_input().substr(std::string("2\n1.5\n").size());
  ASSERT_EQ(std::string("2\n1.5\n").append(rest), typical_input());
  for (const std::size_t left : LEFT_BEHIND) {
    for (const std::size_t before : BLANKS_BEFORE_NEXT) {
      const std::string first = std::string("2").append(left, ' ');
      const std::string second = std::string(before, ' ') + "1.5\n";
      EXPECT_EQ(typical_output(), run_over({first, second, rest}))
          << left << " blanks left, " << before << " before the next value";
      EXPECT_EQ(typical_output(), run_over({first + second + rest})) << "whole";
    }
  }
}

TEST(RunCalculation, LongBlankRunsAfterEveryValueChangeNothing) {
  // Each skip of a run starts on the value before it, which no block may take with the run.
  std::string spread;
  for (const char byte : typical_input()) {
    spread += byte == '\n' ? std::string(300, '\n') : std::string(1, byte);
  }
  EXPECT_EQ(typical_output(), run_over({spread}));
}

}  // namespace
}  // namespace acpower
