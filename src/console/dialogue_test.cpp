#include "console/dialogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace acpower {
namespace {

using testing::ScriptedInput;
using testing::string_sink;
using testing::StringDialogue;

// One read of a sequence, and what it gives.
struct Read {
  char kind;  // 'i' int, 'f' float, 'd' double, 'a' answer
  std::string result;
};

// Runs the reads over `input` and describes each result as text: the number as the console
// writes it, or the answer character.
std::vector<std::string> run_reads(const std::string& input, const std::string& kinds) {
  StringDialogue console(input);
  Dialogue& dialogue = console.dialogue();
  std::vector<std::string> results;
  for (const char kind : kinds) {
    std::string result;
    if (kind == 'i') {
      int value = -1;
      dialogue.read_int(value);
      result = std::to_string(value);
    } else if (kind == 'f') {
      float value = -1;
      dialogue.read_float(value);
      StringDialogue writer("");
      writer.dialogue().write_value(value);
      result = writer.output();
    } else if (kind == 'd') {
      double value = -1;
      dialogue.read_double(value);
      StringDialogue writer("");
      writer.dialogue().write_value(value);
      result = writer.output();
    } else {
      result = std::string(1, dialogue.read_answer());
    }
    results.push_back(result);
  }
  return results;
}

// `count` copies of `filler` between `before` and `after`.
std::string repeated_between(std::string before, std::size_t count, char filler,
                             std::string_view after) {
  return before.append(count, filler).append(after);
}

TEST(DialogueReading, CutsTypedInputIntoValues) {
  struct Case {
    std::string input;
    const char* kinds;
    std::vector<std::string> expected;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      // A fraction typed for an int leaves its point for the next read.
      {"81.5\n", "if", {"81", "0.5"}},
      {"81.5\n5\n", "iii", {"81", "0", "0"}},  // the int read fails, and the input with it
      {"81.5\n", "ia", {"81", "."}},
      // A decimal comma ends the number.
      {"2,5\n", "da", {"2", ","}},
      {"2,5\n7\n", "ddd", {"2", "0", "0"}},
      // Several values on one line answer several reads.
      {"1.5 y\n", "fa", {"1.5", "y"}},
      {"1 2 3 4 5\n", "fffff", {"1", "2", "3", "4", "5"}},
      // An answer takes one character and leaves the rest of the word.
      {"yes\n", "aa", {"y", "e"}},
      {"yes\n5\nn\n", "aia", {"y", "0", "y"}},  // the failed number read keeps 'y'
      {"12\n", "ai", {"1", "2"}},
      {"Y\n", "a", {"Y"}},
      // Every kind of whitespace is skipped, lines of it included.
      {"\n \t\r\v\f\n  \n7\n", "i", {"7"}},
      {"\r\n3\r\n", "ia", {"3", nul}},  // CRLF line ends are whitespace; then the input ends
      // Answers are bytes: the first byte of a two-byte character, then the second.
      {"\xD0\xB4\n", "aa", {"\xD0", "\xB4"}},
      // The end of input fails a read; a failed read stores 0, answer keeps NUL.
      {"", "ifda", {"0", "0", "0", nul}},
      {"-\n", "i", {"0"}},
      {"2147483648\n1\n", "ii", {"0", "0"}},
      {"3.5e38\n1\n", "fi", {"0", "0"}},
      {"1e309 1\n", "d", {"0"}},
      {"1e-50\n", "f", {"0"}},  // underflow is no error
      // Blank space is skipped a block of 256 bytes at a time, and a block is skipped only
      // when every byte of it is blank, also where a skip starts on a value: at the start of
      // the input, and right after a value that ends with no blank.
      {repeated_between("7", 300, '\n', "8\n"), "ii", {"7", "8"}},
      {repeated_between("y5", 300, ' ', "6\n"), "aii", {"y", "5", "6"}},
      {repeated_between("1", 299, '0', "\n"), "d", {"1e+299"}},  // a value longer than a block
      {repeated_between("n1", 299, '0', " 2\n"), "adi", {"n", "1e+299", "2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, run_reads(c.input, c.kinds)) << '"' << c.input << '"';
  }
}

TEST(DialogueReading, LooksAheadAcrossChunksForAnExponent) {
  std::string output;
  ScriptedInput input(std::vector<std::string>{"1", "e", "+", "2 y\n"}, output);
  Dialogue dialogue(input.source(), string_sink(output));
  double value = 0;
  dialogue.read_double(value);
  EXPECT_EQ(100.0, value);
  EXPECT_EQ('y', dialogue.read_answer());
}

TEST(DialogueReading, KeepsUnreadBytesWhenMoreInputArrives) {
  // The point waits alone at the end of the first chunk while the next one is read behind it.
  std::string output;
  ScriptedInput input(std::vector<std::string>{"2 .", "5\n"}, output);
  Dialogue dialogue(input.source(), string_sink(output));
  double first = 0;
  double second = 0;
  dialogue.read_double(first);
  dialogue.read_double(second);
  EXPECT_EQ(2.0, first);
  EXPECT_EQ(0.5, second);
}

// A dialogue over input given in `chunks`, with its output collected, all on the heap: the
// dialogue is the last member, and its buffers the last of the dialogue's, so that a write past
// the end of either leaves the object, where the sanitizers see it.
struct HeapConsole {
  explicit HeapConsole(std::vector<std::string> chunks)
      : input(std::move(chunks), output), dialogue(input.source(), string_sink(output)) {}
  std::string output;
  ScriptedInput input;
  Dialogue dialogue;
};

// Input longer than the input buffer (64 KiB): a number split by the buffer's end, at each of
// its bytes, with more input waiting than the refill has room for. The refill keeps the
// number's first bytes, reads into the room behind them and no further, and the numbers and
// what is written after them come out whole. Given in one piece every read fills what room
// there is; given in pieces, the refill takes several reads.
TEST(DialogueReading, ANumberSplitByTheInputBuffersEndIsReadWhole) {
  constexpr std::size_t buffer_size = std::size_t{64} * 1024;
  const std::string number = "-12.5e+1";
  for (std::size_t split = 0; split <= number.size(); ++split) {
    const std::string input =
        std::string(buffer_size - split, ' ') + number + std::string(70000, '\n') + "7\n";
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < input.size(); at += 1000) {
      pieces.push_back(input.substr(at, 1000));
    }
    for (const auto& chunks : {std::vector<std::string>{input}, pieces}) {
      auto console = std::make_unique<HeapConsole>(chunks);
      double first = 0;
      int second = 0;
      console->dialogue.read_double(first);
      console->dialogue.read_int(second);
      console->dialogue.write_value(first);
      console->dialogue.write_text(" ");
      console->dialogue.write_value(second);
      console->dialogue.flush();
      EXPECT_EQ("-125 7", console->output)
          << "split after " << split << " bytes, in " << chunks.size() << " pieces";
    }
  }
}

TEST(DialogueReading, EmptyLinesKeepTheReadWaitingAndWriteNothing) {
  std::string output;
  ScriptedInput input(std::vector<std::string>{"\n", "   \n", "\n", "5\n"}, output);
  Dialogue dialogue(input.source(), string_sink(output));
  dialogue.write_text("\nQ1: ");
  int value = 0;
  dialogue.read_int(value);
  EXPECT_EQ(5, value);
  // The prompt stood on the screen at every wait, and nothing was added while waiting.
  ASSERT_EQ(4u, input.output_at_reads().size());
  for (const std::string& shown : input.output_at_reads()) EXPECT_EQ("\nQ1: ", shown);
}

TEST(DialogueReading, FailedInputIsNeverReadAgain) {
  std::string output;
  ScriptedInput input(std::vector<std::string>{"x\n", "5\n", "y\n"}, output);
  Dialogue dialogue(input.source(), string_sink(output));
  int value = 7;
  dialogue.read_int(value);
  dialogue.read_int(value);
  EXPECT_EQ(0, value);
  EXPECT_EQ('\0', dialogue.read_answer());
  EXPECT_EQ(1u, input.output_at_reads().size());  // one wait only, for the first line
}

TEST(DialogueWriting, BuffersUntilALineEndOrARead) {
  std::string output;
  ScriptedInput input(std::vector<std::string>{"1\n"}, output);
  Dialogue dialogue(input.source(), string_sink(output));
  dialogue.write_text("\nПлощадь = ");
  dialogue.write_value(20.0f);
  EXPECT_EQ("", output);
  dialogue.end_line();
  EXPECT_EQ("\nПлощадь = 20\n", output);
  dialogue.write_text("\nQ5: ");
  int value = 0;
  dialogue.read_int(value);
  EXPECT_EQ("\nПлощадь = 20\n\nQ5: ", input.output_at_reads().at(0));
}

TEST(DialogueWriting, WritesEachKindOfNumber) {
  StringDialogue console("");
  Dialogue& dialogue = console.dialogue();
  dialogue.write_value(10000000);
  dialogue.write_text(" ");
  dialogue.write_value(std::int64_t{-4611686014132420609});
  dialogue.write_text(" ");
  dialogue.write_value(0.1f);
  dialogue.write_text(" ");
  dialogue.write_value(1e7f);
  dialogue.write_text(" ");
  dialogue.write_value(509.142857);
  EXPECT_EQ("10000000 -4611686014132420609 0.1 1e+07 509.143", console.output());
}

// An output whose every write ends as `outcome` says; it counts the writes tried.
struct FailingOutput {
  WriteOutcome outcome;
  int attempts = 0;

  ByteSink sink() {
    return {[](void* context, const char*, std::size_t) {
              auto& output = *static_cast<FailingOutput*>(context);
              ++output.attempts;
              return output.outcome;
            },
            this};
  }
};

TEST(DialogueWriting, AFailedWriteEndsWritingButNotTheDialogue) {
  for (const WriteOutcome outcome : {WriteOutcome::reader_gone, WriteOutcome::failed}) {
    FailingOutput output{outcome};
    std::string unused;
    ScriptedInput input("4\n", unused);
    Dialogue dialogue(input.source(), output.sink());
    dialogue.write_text("\nQ1: ");
    dialogue.end_line();
    int value = 0;
    dialogue.read_int(value);
    dialogue.write_text("more");
    dialogue.end_line();
    EXPECT_EQ(4, value);
    EXPECT_EQ(1, output.attempts);
    // A reader that left is a normal end of the output; a failed write is not.
    EXPECT_EQ(outcome == WriteOutcome::failed, dialogue.output_failed());
  }
}

// A number appended to an output buffer (8 KiB) with less room left than the number takes:
// the buffer is written out first. The longest number the console writes, at each fill that
// leaves it too little room.
TEST(DialogueWriting, ANumberThatDoesNotFitTheRoomLeftFlushesFirst) {
  constexpr std::size_t buffer_size = std::size_t{8} * 1024;
  const double longest = -1.23456e+308;  // "-1.23456e+308", 13 bytes
  for (std::size_t room = 0; room <= 14; ++room) {
    auto console = std::make_unique<HeapConsole>(std::vector<std::string>{});
    const std::string text(buffer_size - room, 'x');
    console->dialogue.write_text(text);
    console->dialogue.write_value(longest);
    console->dialogue.flush();
    EXPECT_EQ(text + "-1.23456e+308", console->output) << room << " bytes of room";
  }
}

TEST(DialogueWriting, LongTextsPassThroughTheBuffer) {
  const std::string text(50000, 'x');
  StringDialogue console("");
  console.dialogue().write_text(text);
  console.dialogue().write_value(1);
  EXPECT_EQ(text + "1", console.output());
}

// A text longer than the room left in a partly filled buffer: the buffer takes what fits, is
// flushed, and takes the rest. The buffer is the last member of the dialogue, and the dialogue
// the last of the test's console, which lives on the heap: a write past the buffer's end leaves
// the object, where the sanitizers see it.
TEST(DialogueWriting, ALongTextAfterAShortOneFillsOnlyTheRoomLeft) {
  std::string long_text;
  while (long_text.size() < 20000) long_text += "Теплопоступление Q1 = ";
  std::vector<std::string> code_sets = {"UTF-8"};
#ifndef _WIN32  // a Windows console takes Unicode: no code set to convert to
  code_sets.emplace_back("CP1251");
#endif
  for (const std::string& code_set : code_sets) {
    for (const std::size_t already : {std::size_t{1}, std::size_t{100}, std::size_t{8191}}) {
      const std::string short_text(already, 'x');
      auto console = std::make_unique<StringDialogue>("", TextEncoder::for_code_set(code_set));
      console->dialogue().write_text(short_text);
      console->dialogue().write_text(long_text);
      std::string expected = short_text + long_text;
#ifndef _WIN32
      if (code_set != "UTF-8") expected = testing::converted_by_iconv(expected, code_set);
#endif
      EXPECT_EQ(expected, console->output()) << code_set << ", " << already << " bytes before";
    }
  }
}

}  // namespace
}  // namespace acpower
