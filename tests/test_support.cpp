#include "test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace acpower::testing {

ScriptedInput::ScriptedInput(std::vector<std::string> chunks, const std::string& output)
    : chunks_(std::move(chunks)), output_(output) {}

ScriptedInput::ScriptedInput(std::string_view all, const std::string& output)
    : ScriptedInput(std::vector<std::string>{std::string(all)}, output) {}

ByteSource ScriptedInput::source() { return {read, this}; }

std::size_t ScriptedInput::read(void* context, char* buffer, std::size_t capacity) {
  auto& self = *static_cast<ScriptedInput*>(context);
  self.output_at_reads_.push_back(self.output_);
  while (self.next_chunk_ < self.chunks_.size() &&
         self.offset_ == self.chunks_[self.next_chunk_].size()) {
    ++self.next_chunk_;
    self.offset_ = 0;
  }
  if (self.next_chunk_ == self.chunks_.size()) return 0;
  const std::string& chunk = self.chunks_[self.next_chunk_];
  const std::size_t count = std::min(capacity, chunk.size() - self.offset_);
  std::memcpy(buffer, chunk.data() + self.offset_, count);
  self.offset_ += count;
  return count;
}

ByteSink string_sink(std::string& output) {
  return {[](void* context, const char* bytes, std::size_t size) {
            static_cast<std::string*>(context)->append(bytes, size);
            return true;
          },
          &output};
}

StringDialogue::StringDialogue(std::string_view input, TextEncoder encoder)
    : input_(input, output_),
      dialogue_(input_.source(), string_sink(output_), std::move(encoder)) {}

std::string run_stage(void (*stage)(Dialogue&, RoomGeometry&), std::string_view input,
                      RoomGeometry& geometry) {
  StringDialogue console(input);
  stage(console.dialogue(), geometry);
  return console.output();
}

std::string text_after(const std::string& output, std::string_view marker) {
  const std::size_t at = output.rfind(marker);
  EXPECT_NE(std::string::npos, at) << "never written: " << marker;
  if (at == std::string::npos) return {};
  return output.substr(at + marker.size());
}

std::vector<std::string> program_environment(std::vector<std::string> environment) {
  // A sanitized test run hands its sanitizer settings on to the program it starts.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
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

  std::vector<std::string> argv_strings{ACPOWER_BINARY};
  argv_strings.insert(argv_strings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<std::string> env_strings = program_environment(run.environment);
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);

  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, ACPOWER_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(output_pipe[1]);
  if (output_descriptor != output_pipe[1]) close(output_descriptor);
  if (input_descriptor >= 0) close(input_descriptor);
  if (spawned != 0) throw std::runtime_error("cannot start " ACPOWER_BINARY);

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

namespace {

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace

std::string session_input(const std::string& session) {
  return read_file(std::string(ACPOWER_TRANSCRIPTS) + "/" + session + ".in");
}

std::string session_output(const std::string& session) {
  return read_file(std::string(ACPOWER_TRANSCRIPTS) + "/" + session + ".out");
}

}  // namespace acpower::testing
