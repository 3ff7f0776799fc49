#include "program_run.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

namespace acpower::testing {

std::vector<std::string> program_command() {
  std::vector<std::string> command;
  if (const char* emulator = std::getenv("ACPOWER_TEST_EMULATOR")) command.emplace_back(emulator);
  const char* program = std::getenv("ACPOWER_TEST_PROGRAM");
  command.emplace_back(program != nullptr ? program : ACPOWER_BINARY);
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
  pointers.reserve(strings.size() + 1);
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
    case ProgramRun::Input::slow_socket:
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

// A connected pair of TCP sockets on the loopback interface, with small buffers; the first is
// the program's end, made non-blocking. (Unlike a pipe or a local socket, TCP takes part of a
// write of any size when its buffer is nearly full.)
std::pair<int, int> non_blocking_socket_pair() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const int small = 1024;  // the kernel raises it to its least, a few kilobytes
  const int test_end = socket(AF_INET, SOCK_STREAM, 0);
  setsockopt(test_end, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  if (listener < 0 || test_end < 0 ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      connect(test_end, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot connect two sockets on the loopback interface");
  }
  const int program_end = accept(listener, nullptr, nullptr);
  close(listener);
  if (program_end < 0) throw std::runtime_error("accept failed");
  setsockopt(program_end, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  fcntl(program_end, F_SETFL, fcntl(program_end, F_GETFL) | O_NONBLOCK);
  return {program_end, test_end};
}

void pause_briefly(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

ProcessResult run_program(const ProgramRun& run) {
  const bool slow_output = run.output_kind == ProgramRun::Output::slow_socket;
  int input_descriptor = -1;
  int input_feed = -1;  // the test's end of a slow input
  if (run.input_kind == ProgramRun::Input::slow_socket) {
    std::tie(input_descriptor, input_feed) = non_blocking_socket_pair();
  } else {
    input_descriptor = open_input(run);
  }
  int output_pipe[2];
  if (slow_output) {
    std::tie(output_pipe[1], output_pipe[0]) = non_blocking_socket_pair();
  } else if (pipe(output_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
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
  if (input_feed >= 0) posix_spawn_file_actions_addclose(&actions, input_feed);

  std::vector<std::string> argv_strings = program_command();
  argv_strings.insert(argv_strings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<std::string> env_strings = program_environment(run.environment);
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);

  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(output_pipe[1]);
  if (output_descriptor != output_pipe[1]) close(output_descriptor);
  if (input_descriptor >= 0) close(input_descriptor);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv_strings.front());

  // A slow input is typed while the test reads the output.
  std::thread typist;
  if (input_feed >= 0) {
    typist = std::thread([&run, input_feed] {
      pause_briefly(50);
      constexpr std::size_t PIECE = 7;
      for (std::size_t at = 0; at < run.input.size(); at += PIECE) {
        const std::size_t size = std::min(PIECE, run.input.size() - at);
        if (write(input_feed, run.input.data() + at, size) != static_cast<ssize_t>(size)) break;
        pause_briefly(1);
      }
      close(input_feed);
    });
  }

  ProcessResult result;
  char buffer[4096];
  if (slow_output) pause_briefly(200);
  while (result.output.size() < run.output_limit) {
    const std::size_t piece = slow_output ? 100 : sizeof buffer;
    const std::size_t wanted = std::min(piece, run.output_limit - result.output.size());
    const ssize_t count = read(output_pipe[0], buffer, wanted);
    if (count <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(count));
    if (slow_output) pause_briefly(1);
  }
  close(output_pipe[0]);  // a reader that leaves early, like `head`
  if (typist.joinable()) typist.join();
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.peak_memory_kb = usage.ru_maxrss;
  return result;
}

}  // namespace acpower::testing
