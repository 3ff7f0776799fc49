// The helper that starts programs for the tests never waits for ever: a program still running
// at the run's time limit is killed, and the run reports it, whatever the test was waiting on.
#include "program_run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace acpower::testing {
namespace {

TEST(ProgramRunHelper, KillsAndReportsAProgramStillRunningAtTheLimit) {
  struct Case {
    const char* waiting_on;
    ProgramRun run;
  };
  // Each program would run for a quarter of an hour; `exec` makes the shell the program the
  // helper kills, so nothing is left behind.
  const Case cases[] = {
      {"its output, kept open", {.command = {"/bin/sh", "-c", "exec sleep 900"}}},
      {"its end, after it closed its output",
       {.command = {"/bin/sh", "-c", "exec >&-; exec sleep 900"}}},
      {"typing into an input it never reads",
       {.input = std::string(std::size_t{4} << 20, '\n'),
        .input_kind = ProgramRun::Input::slow_socket,
        .command = {"/bin/sh", "-c", "exec sleep 900"}}},
  };
  // The report names the limit the helper kept: the run's, times the tests' time scale.
  const std::string reported = "still running after " + std::to_string(300 * TIME_SCALE) + " ms";
  for (Case c : cases) {
    c.run.time_limit = std::chrono::milliseconds(300);
    try {
      run_program(c.run);
      ADD_FAILURE() << "no report of a program still running, waiting on " << c.waiting_on;
    } catch (const std::runtime_error& report) {
      EXPECT_NE(std::string::npos, std::string(report.what()).find(reported)) << report.what();
    }
  }
}

}  // namespace
}  // namespace acpower::testing
