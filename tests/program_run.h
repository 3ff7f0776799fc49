// Running the program under test as a process, as a user starts it: its standard input, its
// arguments and environment, where its output goes, and how it ended.
#ifndef ACPOWER_TESTS_PROGRAM_RUN_H_
#define ACPOWER_TESTS_PROGRAM_RUN_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace acpower::testing {

// The command that starts the program under test: the acpower built with these tests, or the
// one that ACPOWER_TEST_PROGRAM names, started through ACPOWER_TEST_EMULATOR when that is set
// (the Windows program under Wine, the web program under node's runner).
std::vector<std::string> program_command();
// Whether the program under test runs under an emulator.
bool program_is_emulated();

// How to start the program under test: what its standard input holds, its arguments and its
// whole environment, and where its standard output goes.
struct ProgramRun {
  // slow_socket: the program's end of a stream socket that is non-blocking (a parent process
  // may leave its descriptors so). As input, `input` arrives after a pause in pieces of a few
  // bytes; as output, the socket's buffer is small and the test reads it late and slowly, so
  // the program meets a full buffer and writes that take only part of what is offered.
  enum class Input { text, file, closed, directory, slow_socket };
  enum class Output { pipe, full_device, slow_socket };

  std::string input{};       // with Input::text and Input::slow_socket
  std::string input_path{};  // with Input::file
  std::vector<std::string> arguments{};
  std::vector<std::string> environment{};
  std::string errors_path{};  // where the standard error goes: a file made anew; else the test's
  Input input_kind = Input::text;
  Output output_kind = Output::pipe;
  // With Output::pipe: after this many bytes the test stops reading and closes the pipe.
  std::size_t output_limit = SIZE_MAX;
  // The command to start instead of the program under test (its arguments included).
  std::vector<std::string> command{};
  // A run still going at this limit is killed, and run_program throws to report it.
  std::chrono::milliseconds time_limit = std::chrono::minutes(2);
};

struct ProcessResult {
  std::string output;
  int exit_status = -1;     // -1 when the process did not exit by itself
  int signal = 0;           // the signal that ended it, if one did
  long peak_memory_kb = 0;  // its largest resident set
};

// How many times longer than usual the tests may take on this machine: every limit a test keeps
// itself is multiplied by it (ACPOWER_TEST_TIME_SCALE, set when the build is configured).
inline constexpr int TIME_SCALE = ACPOWER_TEST_TIME_SCALE;

// Runs the program as `run` says and gives how it ended. Never waits past the run's time limit
// (times TIME_SCALE): a program still running then is killed, and a std::runtime_error says so.
ProcessResult run_program(const ProgramRun& run);

// Waits until `child` has ended or `deadline` has passed; true, with its status and resource
// use, when it has ended.
bool wait_until(pid_t child, std::chrono::steady_clock::time_point deadline, int& status,
                rusage& usage);

// The environment for a started program: `environment`, and the sanitizer settings of this
// test run, if any.
std::vector<std::string> program_environment(std::vector<std::string> environment);
// The argv / envp form of `strings`, ending with a null pointer.
std::vector<char*> pointers_to(std::vector<std::string>& strings);

}  // namespace acpower::testing

#endif  // ACPOWER_TESTS_PROGRAM_RUN_H_
