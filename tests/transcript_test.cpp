// End-to-end runs of the built program: its whole standard output, byte for byte, and its
// exit status, for every recorded session in tests/transcripts and under several console
// locales. Each session is a test of its own, named after it: a pair NAME.in (what is typed)
// and NAME.out (what the program must write) is checked by being in the folder.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "program_run.h"
#include "test_support.h"

namespace acpower {
namespace {

using testing::converted_by_iconv;
using testing::run_program;
using testing::session_input;
using testing::session_output;

namespace fs = std::filesystem;

const fs::path TRANSCRIPTS = ACPOWER_TRANSCRIPTS;

// The names of the sessions in the folder: every NAME with a NAME.in or a NAME.out, so that a
// pair with a half missing is a test too, and fails.
std::vector<std::string> recorded_sessions() {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(TRANSCRIPTS)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".in" || path.extension() == ".out") names.insert(path.stem());
  }
  return {names.begin(), names.end()};
}

// A test name made of `text`: letters and digits kept, anything else an underscore.
std::string test_name(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return text;
}

// The name of a session's test: the session's name.
std::string session_test_name(const ::testing::TestParamInfo<std::string>& session) {
  return test_name(session.param);
}

// Both halves of the session exist, or the test says which is missing.
::testing::AssertionResult recorded_in_full(const std::string& session) {
  for (const char* extension : {".in", ".out"}) {
    const fs::path half = TRANSCRIPTS / (session + extension);
    if (!fs::is_regular_file(half)) {
      return ::testing::AssertionFailure()
             << half << " is missing: a session is a pair NAME.in (what is typed) and NAME.out "
             << "(what the program writes for it; doc/DEVELOPING.md, under Working on the code, "
                "says how to record one)";
    }
  }
  return ::testing::AssertionSuccess();
}

class Transcript : public ::testing::TestWithParam<std::string> {};

TEST_P(Transcript, UnderUtf8LocaleWritesTheExpectedBytes) {
  const std::string& session = GetParam();
  ASSERT_TRUE(recorded_in_full(session));
  const auto result =
      run_program({.input = session_input(session), .environment = {"LC_ALL=C.UTF-8"}});
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ(session_output(session), result.output);
}

INSTANTIATE_TEST_SUITE_P(Sessions, Transcript, ::testing::ValuesIn(recorded_sessions()),
                         session_test_name);

TEST(TranscriptOfTypicalSession, IgnoresArgumentsAndALocaleWithoutCyrillic) {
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

// The Russian code sets a console may use, by their names in the C library's charmaps.
const char* const RUSSIAN_CODE_SETS[] = {"CP1251", "IBM866", "KOI8-R", "ISO-8859-5"};

// The Russian locales the sessions run under, built into the build folder: by the test
// fixture under CTest, or here when this suite is started on its own before they exist.
const std::string LOCALES = ACPOWER_TEST_LOCALES;

class RussianLocaleTranscript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const std::string code_set : RUSSIAN_CODE_SETS) {
      if (fs::is_directory(LOCALES + "/ru_RU." + code_set)) continue;
      const std::string command = std::string(ACPOWER_MAKE_LOCALES) + " '" + LOCALES + "'";
      ASSERT_EQ(0, std::system(command.c_str())) << command;
      return;
    }
  }
};

class UnderRussianCodeSet
    : public RussianLocaleTranscript,
      public ::testing::WithParamInterface<std::tuple<std::string, const char*>> {};

TEST_P(UnderRussianCodeSet, WritesItsCodeSet) {
  const auto& [session, code_set] = GetParam();
  ASSERT_TRUE(recorded_in_full(session));
  const auto result =
      run_program({.input = session_input(session),
                   .environment = {"LOCPATH=" + LOCALES, "LANG=ru_RU." + std::string(code_set)}});
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ(converted_by_iconv(session_output(session), code_set), result.output);
}

INSTANTIATE_TEST_SUITE_P(Sessions, UnderRussianCodeSet,
                         ::testing::Combine(::testing::ValuesIn(recorded_sessions()),
                                            ::testing::ValuesIn(RUSSIAN_CODE_SETS)),
                         [](const auto& run) {
                           return test_name(std::get<0>(run.param) + "_" + std::get<1>(run.param));
                         });

// Where the name "Russian" that the program sets names a real locale (here ru_RU.KOI8-R, with a
// comma for the decimal separator), neither the texts nor the numbers change.
class UnderRealRussianLocale : public RussianLocaleTranscript,
                               public ::testing::WithParamInterface<std::string> {};

TEST_F(RussianLocaleTranscript, TheNameRussianNamesALocaleWithADecimalComma) {
  setenv("LOCPATH", LOCALES.c_str(), 1);
  const locale_t russian = newlocale(LC_ALL_MASK, "Russian", static_cast<locale_t>(0));
  unsetenv("LOCPATH");
  ASSERT_NE(static_cast<locale_t>(0), russian) << "the name Russian names no locale here";
  EXPECT_STREQ(",", nl_langinfo_l(RADIXCHAR, russian));
  freelocale(russian);
}

TEST_P(UnderRealRussianLocale, ChangesNeitherTextsNorNumbers) {
  const std::string& session = GetParam();
  ASSERT_TRUE(recorded_in_full(session));
  const auto result = run_program(
      {.input = session_input(session), .environment = {"LOCPATH=" + LOCALES, "LC_ALL=C.UTF-8"}});
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ(session_output(session), result.output);
}

INSTANTIATE_TEST_SUITE_P(Sessions, UnderRealRussianLocale, ::testing::ValuesIn(recorded_sessions()),
                         session_test_name);

}  // namespace
}  // namespace acpower
