// The built program in the environments a user can put it in: outputs that take nothing or
// cannot be written, inputs that cannot be read or hold odd bytes, and a flood of blank lines.
// Every run ends by itself; with exit status 0 unless its output could not be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::ProgramRun;
using testing::run_program;
using testing::typical_input;
using testing::typical_output;
const std::string& empty_input_output() {
  static const std::string output = testing::session_output("empty_input");
  return output;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string contents(const std::string& path) {
  const std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(HostileEnvironment, AReaderThatLeavesEarlyEndsNeitherTheRunNorItsSuccess) {
  // A reader that leaves after 100 bytes, like `acpower < session | head -c 100`.
  const auto closed_early = run_program({.input = typical_input(), .output_limit = 100});
  EXPECT_EQ(0, closed_early.signal);
  EXPECT_EQ(0, closed_early.exit_status);
  EXPECT_EQ(typical_output().substr(0, 100), closed_early.output);
}

TEST(HostileEnvironment, OutputThatCannotBeWrittenIsAFailureSaidOnTheStandardError) {
  // `acpower < answers > result && send result` must not send a result cut short: a full
  // device, and a file that reaches its size limit, as one does on a full disk.
  const std::string errors = ::testing::TempDir() + "acpower_output_failed_errors";
  const std::string result = ::testing::TempDir() + "acpower_output_over_limit";
  // A program run by an emulator is not the one to take the signal that a file over its limit
  // sends (Windows has none: there the write fails, as on a full disk); the emulator ignores it.
  const std::string ignore_signal = testing::program_is_emulated() ? "trap '' XFSZ; " : "";
  std::vector<std::string> over_limit{"/bin/sh", "-c",
                                      ignore_signal + R"(ulimit -f 4 && exec "$@" > "$0")", result};
  for (std::string& word : testing::program_command()) over_limit.push_back(std::move(word));
  const ProgramRun runs[] = {
      {.input = typical_input(),
       .errors_path = errors,
       .output_kind = ProgramRun::Output::full_device},
      {.input = typical_input(), .errors_path = errors, .command = over_limit},
  };
  for (const ProgramRun& run : runs) {
    const auto failed = run_program(run);
    EXPECT_EQ(0, failed.signal);
    EXPECT_EQ(1, failed.exit_status);
    EXPECT_EQ("acpower: the output could not be written\n", contents(errors));
  }
  // The file holds what was written before the limit: the result's beginning, not all of it.
  const std::string written = contents(result);
  EXPECT_LT(written.size(), typical_output().size());
  EXPECT_EQ(typical_output().substr(0, written.size()), written);
  std::remove(errors.c_str());
  std::remove(result.c_str());
}

TEST(HostileEnvironment, NonBlockingInputAndOutputLoseNothing) {
  // Input that is empty at first and arrives a few bytes at a time; output into a small buffer
  // that a late, slow reader empties, so writes wait and take only part of what is offered.
  const auto result = run_program({.input = typical_input(),
                                   .input_kind = ProgramRun::Input::slow_socket,
                                   .output_kind = ProgramRun::Output::slow_socket});
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ(typical_output(), result.output);
}

TEST(HostileEnvironment, UnreadableInputIsAnInputThatHasEnded) {
  for (const auto kind : {ProgramRun::Input::closed, ProgramRun::Input::directory}) {
    const auto result = run_program({.input_kind = kind});
    EXPECT_EQ(0, result.exit_status);
    EXPECT_EQ(empty_input_output(), result.output);
  }
}

TEST(HostileEnvironment, NoMemoryForTheDialogueIsAFailureSaidOnTheStandardError) {
#ifdef ACPOWER_FAILING_ALLOCATOR
  if (testing::program_is_emulated()) {
    GTEST_SKIP() << "an emulated program takes no allocator of this machine's; the dev workflow "
                    "runs it";
  }
  const std::string errors = ::testing::TempDir() + "acpower_no_memory_errors";
  const auto result = run_program({.input = typical_input(),
                                   .environment = {"LD_PRELOAD=" ACPOWER_FAILING_ALLOCATOR},
                                   .errors_path = errors});
  EXPECT_EQ(0, result.signal);
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("", result.output);
  EXPECT_EQ("acpower: not enough memory to start\n", contents(errors));
  std::remove(errors.c_str());
#else
  GTEST_SKIP() << "this build has no allocator to fail on demand (a sanitized build brings its "
                  "own, and a program built for another machine takes none of this one's); the "
                  "dev workflow runs it";
#endif
}

TEST(HostileEnvironment, OddBytesInTheInputAreTakenAsTyped) {
  const std::string unshaded_line =
      "\nТЕПЛОПОСТУПЛЕНИЕ ОТ СОЛНЕЧНОЙ РАДИАЦИИ ЧЕРЕЗ ОСТЕКЛЕНИЕ: 712.8";
  struct Case {
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      // Carriage returns are blank space: Windows line ends change nothing.
      {replaced(typical_input(), "\n", "\r\n"), typical_output()},
      // A NUL byte or a byte that is not UTF-8 is an answer no question takes...
      {replaced(typical_input(), "198\nn\n", "198\n" + std::string(1, '\0') + "\n"),
       replaced(typical_output(), unshaded_line, "")},
      {replaced(typical_input(), "198\nn\n", "198\n\xFF\n"),
       replaced(typical_output(), unshaded_line, "")},
      // ...and no number: the input fails there, and the rest is written without waiting.
      {std::string(1, '\0') + typical_input(), empty_input_output()},
      {"\xD0\xB4\xFF\xFE" + typical_input(), empty_input_output()},
  };
  for (const Case& c : cases) {
    const auto result = run_program({.input = c.input});
    EXPECT_EQ(0, result.exit_status);
    EXPECT_EQ(c.output, result.output);
  }
}

TEST(HostileEnvironment, AFloodOfBlankLinesCostsNoMemory) {
  // 100 MB of blank lines before the first answer, streamed from a file.
  const std::string path = ::testing::TempDir() + "acpower-blank-lines.in";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    const std::string lines(1 << 20, '\n');
    for (int megabyte = 0; megabyte < 100; ++megabyte) {
      ASSERT_EQ(lines.size(), std::fwrite(lines.data(), 1, lines.size(), file));
    }
    ASSERT_EQ(typical_input().size(),
              std::fwrite(typical_input().data(), 1, typical_input().size(), file));
    std::fclose(file);
  }
  const auto flooded = run_program({.input_path = path, .input_kind = ProgramRun::Input::file});
  std::remove(path.c_str());
  const auto normal = run_program({.input = typical_input()});
  EXPECT_EQ(0, flooded.exit_status);
  EXPECT_EQ(typical_output(), flooded.output);
  // The same peak as a normal run, give or take a few pages (a sanitizer runtime takes a few
  // more in a longer run); collecting the input would add a hundred megabytes. A program run
  // by an emulator (Wine, node) shares its peak with the emulator, which compiles the
  // program's busiest code again, optimised, once a long run makes it hot: some megabytes more,
  // the same for 100 MB of input as for 400.
  const long slack_kb = testing::program_is_emulated() ? 32 * 1024 : 1024;
  EXPECT_LE(flooded.peak_memory_kb, normal.peak_memory_kb + slack_kb)
      << "normal run: " << normal.peak_memory_kb << " KB";
}

}  // namespace
}  // namespace acpower
