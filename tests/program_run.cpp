#include "program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace acpower::testing {

std::vector<std::string> program_command() {
  std::vector<std::string> command;
  if (const char* emulator = std::getenv("ACPOWER_TEST_EMULATOR")) command.push_back(emulator);
  const char* program = std::getenv("ACPOWER_TEST_PROGRAM");
  command.push_back(program != nullptr ? program : ACPOWER_BINARY);
  return command;
}

std::vector<std::string> program_environment(std::vector<std::string> environment) {
  // A sanitized test run hands its sanitizer settings on to the program it starts, and a run
  // under Wine its prefix and logging.
  for (const char* name :
       {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "WINEPREFIX", "WINEDEBUG"}) {
    if (const char* value = std::getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  return environment;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

namespace {

// The descriptor the program reads as its standard input, or -1 for none (closed).
int open_input(const ProgramRun& run) {
  switch (run.input_kind) {
    case ProgramRun::Input::closed:
      return -1;
    case ProgramRun::Input::directory:
      return open("/", O_RDONLY | O_DIRECTORY);
    case ProgramRun::Input::file:
      return open(run.input_path.c_str(), O_RDONLY);
    case ProgramRun::Input::text:
      break;
  }
  // The text goes through a file, so the program never waits on the test.
  char path[] = "/tmp/acpower-input-XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) throw std::runtime_error("mkstemp failed");
  unlink(path);
  if (write(descriptor, run.input.data(), run.input.size()) !=
      static_cast<ssize_t>(run.input.size())) {
    throw std::runtime_error("writing the input failed");
  }
  lseek(descriptor, 0, SEEK_SET);
  return descriptor;
}

}  // namespace

ProcessResult run_program(const ProgramRun& run) {
  const int input_descriptor = open_input(run);
  int output_pipe[2];
  if (pipe(output_pipe) != 0) throw std::runtime_error("pipe failed");
  const int output_descriptor = run.output_kind == ProgramRun::Output::full_device
                                    ? open("/dev/full", O_WRONLY)
                                    : output_pipe[1];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input_descriptor >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input_descriptor, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, output_descriptor, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output_pipe[0]);

  std::vector<std::string> argv_strings = program_command();
  argv_strings.insert(argv_strings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<std::string> env_strings = program_environment(run.environment);
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);

  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(output_pipe[1]);
  if (output_descriptor != output_pipe[1]) close(output_descriptor);
  if (input_descriptor >= 0) close(input_descriptor);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv_strings.front());

  ProcessResult result;
  char buffer[4096];
  while (result.output.size() < run.output_limit) {
    const std::size_t wanted = std::min(sizeof buffer, run.output_limit - result.output.size());
    const ssize_t count = read(output_pipe[0], buffer, wanted);
    if (count <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(count));
  }
  close(output_pipe[0]);  // a reader that leaves early, like `head`
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.peak_memory_kb = usage.ru_maxrss;
  return result;
}

}  // namespace acpower::testing
