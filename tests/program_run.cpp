#include "program_run.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

namespace acpower::testing {

using Clock = std::chrono::steady_clock;

std::vector<std::string> program_command() {
  std::vector<std::string> command;
  if (const char* emulator = std::getenv("ACPOWER_TEST_EMULATOR")) command.emplace_back(emulator);
  const char* program = std::getenv("ACPOWER_TEST_PROGRAM");
  command.emplace_back(program != nullptr ? program : ACPOWER_BINARY);
  return command;
}

bool program_is_emulated() { return std::getenv("ACPOWER_TEST_EMULATOR") != nullptr; }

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

// The descriptors between the test and the program: what the program gets as its standard
// input and output, and the test's ends of them.
struct Connection {
  int program_input = -1;  // -1: the program starts with its input closed
  int program_output = -1;
  int input_feed = -1;     // the test's end of a slow input
  int output_reader = -1;  // the test's end of the output
};

Connection connect(const ProgramRun& run) {
  Connection connection;
  if (run.input_kind == ProgramRun::Input::slow_socket) {
    std::tie(connection.program_input, connection.input_feed) = non_blocking_socket_pair();
  } else {
    connection.program_input = open_input(run);
  }
  if (run.output_kind == ProgramRun::Output::slow_socket) {
    std::tie(connection.program_output, connection.output_reader) = non_blocking_socket_pair();
    return connection;
  }
  int output_pipe[2];
  if (pipe(output_pipe) != 0) throw std::runtime_error("pipe failed");
  connection.output_reader = output_pipe[0];
  connection.program_output = output_pipe[1];
  if (run.output_kind == ProgramRun::Output::full_device) {
    close(output_pipe[1]);
    connection.program_output = open("/dev/full", O_WRONLY);
  }
  return connection;
}

// Starts the program with the connection's descriptors as its standard input and output; the
// test keeps only its own ends.
pid_t start(const ProgramRun& run, const Connection& connection) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (connection.program_input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, connection.program_input, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, connection.program_output, STDOUT_FILENO);
  if (!run.errors_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, run.errors_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawn_file_actions_addclose(&actions, connection.output_reader);
  if (connection.input_feed >= 0)
    posix_spawn_file_actions_addclose(&actions, connection.input_feed);

  std::vector<std::string> argv_strings = run.command.empty() ? program_command() : run.command;
  argv_strings.insert(argv_strings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<std::string> env_strings = program_environment(run.environment);
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(connection.program_output);
  if (connection.program_input >= 0) close(connection.program_input);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv_strings.front());
  return child;
}

// Types a slow input into the feed, a few bytes at a time, while the test reads the output;
// then ends it. A program that has ended, or been killed, ends the typing.
std::thread type_slowly(const std::string& input, int feed) {
  return std::thread([&input, feed] {
    pause_briefly(50);
    constexpr std::size_t PIECE = 7;
    for (std::size_t at = 0; at < input.size(); at += PIECE) {
      const std::size_t size = std::min(PIECE, input.size() - at);
      if (send(feed, input.data() + at, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) break;
      pause_briefly(1);
    }
    close(feed);
  });
}

// Milliseconds left until `deadline`, at least 0.
int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
}

// Reads the program's output until it ends, the run's limit is reached or the deadline
// passes, then closes the test's end, as a reader that leaves early (`head`) does. A slow
// output is read late and a little at a time.
std::string collect_output(const ProgramRun& run, int reader, Clock::time_point deadline) {
  const bool slow = run.output_kind == ProgramRun::Output::slow_socket;
  std::string output;
  char buffer[4096];
  if (slow) pause_briefly(200);
  while (output.size() < run.output_limit) {
    pollfd ready{reader, POLLIN, 0};
    const int polled = poll(&ready, 1, milliseconds_until(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    const std::size_t piece = slow ? 100 : sizeof buffer;
    const ssize_t count = read(reader, buffer, std::min(piece, run.output_limit - output.size()));
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
    if (slow) pause_briefly(1);
  }
  close(reader);
  return output;
}

}  // namespace

bool wait_until(pid_t child, Clock::time_point deadline, int& status, rusage& usage) {
  for (;;) {
    const pid_t ended = wait4(child, &status, WNOHANG, &usage);
    if (ended == child) return true;
    if (ended < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    pause_briefly(2);
  }
}

ProcessResult run_program(const ProgramRun& run) {
  const std::chrono::milliseconds time_limit = run.time_limit * TIME_SCALE;
  const Clock::time_point deadline = Clock::now() + time_limit;
  const Connection connection = connect(run);
  const pid_t child = start(run, connection);
  std::thread typist;
  if (connection.input_feed >= 0) typist = type_slowly(run.input, connection.input_feed);

  ProcessResult result;
  result.output = collect_output(run, connection.output_reader, deadline);
  int status = 0;
  rusage usage{};
  const bool ended = wait_until(child, deadline, status, usage);
  if (!ended) {
    kill(child, SIGKILL);
    wait4(child, &status, 0, &usage);
  }
  // The typing ends once the program has: its end of the input is closed.
  if (typist.joinable()) typist.join();
  if (!ended) {
    throw std::runtime_error(
        "the program was still running after " + std::to_string(time_limit.count()) +
        " ms, and was killed; it had written " + std::to_string(result.output.size()) + " bytes");
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.peak_memory_kb = usage.ru_maxrss;
  return result;
}

}  // namespace acpower::testing
