#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProcessResult run_program(const std::string& input, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment) {
  // The input goes through a file, so the program never waits on the test.
  char input_path[] = "/tmp/acpower-input-XXXXXX";
  const int input_descriptor = mkstemp(input_path);
  if (input_descriptor < 0) throw std::runtime_error("mkstemp failed");
  unlink(input_path);
  if (write(input_descriptor, input.data(), input.size()) !=
      static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("writing the input failed");
  }
  lseek(input_descriptor, 0, SEEK_SET);

  int output_pipe[2];
  if (pipe(output_pipe) != 0) throw std::runtime_error("pipe failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_descriptor, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output_pipe[0]);

  std::vector<std::string> argv_strings{ACPOWER_BINARY};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_strings = environment;
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);

  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, ACPOWER_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(output_pipe[1]);
  close(input_descriptor);
  if (spawned != 0) throw std::runtime_error("cannot start " ACPOWER_BINARY);

  ProcessResult result;
  char buffer[4096];
  for (ssize_t count; (count = read(output_pipe[0], buffer, sizeof buffer)) != 0;) {
    if (count < 0) break;
    result.output.append(buffer, static_cast<std::size_t>(count));
  }
  close(output_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace acpower::testing
