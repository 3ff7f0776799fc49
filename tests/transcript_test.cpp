// End-to-end runs of the built program: its whole standard output, byte for byte, and its
// exit status, for scripted sessions under several console locales.
#include <gtest/gtest.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::ProgramRun;
using testing::run_program;
using testing::session_input;
using testing::session_output;

// The sessions: NAME.in is typed, NAME.out is what the program must write for it.
const char* const SESSIONS[] = {
    "typical",               // unshaded windows, a solid house, an office; values typed back
    "other_branches",        // the other branch of every question; Q1 to Q5 on one line
    "unrecognised_answers",  // answers no question takes; text after Q5 ends the final wait
    "answer_typed_as_word",  // 'yes' for y: the number read after it fails the input
    "input_ends_halfway",    // the rest of the script is written without waiting
    "empty_input",
    // a window width too large for a float, with digits after the point: the input fails
    // there, so the rest is written as for empty input, and "198" and "n" are never read
    "number_too_large",
};

TEST(Transcript, UnderUtf8LocaleWritesTheExpectedBytes) {
  for (const char* session : SESSIONS) {
    const auto result =
        run_program({.input = session_input(session), .environment = {"LC_ALL=C.UTF-8"}});
    EXPECT_EQ(0, result.exit_status) << session;
    EXPECT_EQ(session_output(session), result.output) << session;
  }
}

TEST(Transcript, IgnoresArgumentsAndALocaleWithoutCyrillic) {
  const std::string input = session_input("typical");
  const std::string expected = session_output("typical");
  const auto with_arguments = run_program(
      {.input = input, .arguments = {"--help", "-x", "5"}, .environment = {"LC_ALL=C"}});
  EXPECT_EQ(0, with_arguments.exit_status);
  EXPECT_EQ(expected, with_arguments.output);
  const auto no_environment = run_program({.input = input});
  EXPECT_EQ(0, no_environment.exit_status);
  EXPECT_EQ(expected, no_environment.output);
}

std::string convert(const std::string& utf8, const std::string& code_set) {
  const iconv_t converter = iconv_open(code_set.c_str(), "UTF-8");
  EXPECT_NE(reinterpret_cast<iconv_t>(-1), converter) << code_set;
  std::string result(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out = result.data();
  std::size_t out_left = result.size();
  EXPECT_NE(static_cast<std::size_t>(-1), iconv(converter, &in, &in_left, &out, &out_left));
  iconv_close(converter);
  result.resize(result.size() - out_left);
  return result;
}

// The Russian code sets a console may use, by their names in the C library's charmaps.
const char* const RUSSIAN_CODE_SETS[] = {"CP1251", "IBM866", "KOI8-R", "ISO-8859-5"};

// The Russian locales, built by the test fixture into the build folder.
const std::string LOCALES = ACPOWER_TEST_LOCALES;

TEST(Transcript, UnderARussianLocaleWritesItsCodeSet) {
  for (const std::string code_set : RUSSIAN_CODE_SETS) {
    const std::vector<std::string> environment = {"LOCPATH=" + LOCALES, "LANG=ru_RU." + code_set};
    for (const char* session : SESSIONS) {
      const auto result =
          run_program({.input = session_input(session), .environment = environment});
      EXPECT_EQ(0, result.exit_status) << session << " " << code_set;
      EXPECT_EQ(convert(session_output(session), code_set), result.output)
          << session << " " << code_set;
    }
  }
}

// Where the name "Russian" that the program sets names a real locale (here ru_RU.KOI8-R, with a
// comma for the decimal separator), neither the texts nor the numbers change.
TEST(Transcript, ARealRussianLocaleChangesNeitherTextsNorNumbers) {
  setenv("LOCPATH", LOCALES.c_str(), 1);
  const locale_t russian = newlocale(LC_ALL_MASK, "Russian", static_cast<locale_t>(0));
  unsetenv("LOCPATH");
  ASSERT_NE(static_cast<locale_t>(0), russian) << "the name Russian names no locale here";
  EXPECT_STREQ(",", nl_langinfo_l(RADIXCHAR, russian));
  freelocale(russian);

  for (const char* session : SESSIONS) {
    const auto result = run_program(
        {.input = session_input(session), .environment = {"LOCPATH=" + LOCALES, "LC_ALL=C.UTF-8"}});
    EXPECT_EQ(0, result.exit_status) << session;
    EXPECT_EQ(session_output(session), result.output) << session;
  }
}

}  // namespace
}  // namespace acpower
