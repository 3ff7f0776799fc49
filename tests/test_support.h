// Helpers shared by the tests: a dialogue over strings, and running the built program.
#ifndef ACPOWER_TESTS_TEST_SUPPORT_H_
#define ACPOWER_TESTS_TEST_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/dialogue.h"
#include "model/room_geometry.h"

namespace acpower::testing {

// Input held in memory, handed out in chunks: each read gives at most one chunk (as a
// terminal gives one line). At every read it records what had been written by then.
class ScriptedInput {
 public:
  ScriptedInput(std::vector<std::string> chunks, const std::string& output);
  explicit ScriptedInput(std::string_view all, const std::string& output);
  ByteSource source();
  // The output as it stood at each read of input, the last one included.
  const std::vector<std::string>& output_at_reads() const { return output_at_reads_; }

 private:
  static std::size_t read(void* context, char* buffer, std::size_t capacity);
  std::vector<std::string> chunks_;
  std::size_t next_chunk_ = 0;
  std::size_t offset_ = 0;
  const std::string& output_;
  std::vector<std::string> output_at_reads_;
};

ByteSink string_sink(std::string& output);

// An in-process dialogue whose input is `input` and whose output collects in output().
class StringDialogue {
 public:
  explicit StringDialogue(std::string_view input, TextEncoder encoder = TextEncoder{});
  Dialogue& dialogue() { return dialogue_; }
  // Everything written so far.
  const std::string& output() {
    dialogue_.flush();
    return output_;
  }

 private:
  std::string output_;
  ScriptedInput input_;
  Dialogue dialogue_;
};

// Runs one stage of the dialogue over `input` and gives back everything it wrote.
std::string run_stage(void (*stage)(Dialogue&, RoomGeometry&), std::string_view input,
                      RoomGeometry& geometry);

// What `output` holds after the last occurrence of `marker` (the whole of `output` when the
// marker is empty). The test fails when the marker was never written.
std::string text_after(const std::string& output, std::string_view marker);

// How to start the built acpower: what its standard input holds, its arguments and its
// whole environment, and where its standard output goes.
struct ProgramRun {
  enum class Input { text, file, closed, directory };
  enum class Output { pipe, full_device };

  std::string input{};       // with Input::text
  std::string input_path{};  // with Input::file
  std::vector<std::string> arguments{};
  std::vector<std::string> environment{};
  Input input_kind = Input::text;
  Output output_kind = Output::pipe;
  // With Output::pipe: after this many bytes the test stops reading and closes the pipe.
  std::size_t output_limit = SIZE_MAX;
};

struct ProcessResult {
  std::string output;
  int exit_status = -1;     // -1 when the process did not exit by itself
  int signal = 0;           // the signal that ended it, if one did
  long peak_memory_kb = 0;  // its largest resident set
};

ProcessResult run_program(const ProgramRun& run);

// The environment for a started program: `environment`, and the sanitizer settings of this
// test run, if any.
std::vector<std::string> program_environment(std::vector<std::string> environment);
// The argv / envp form of `strings`, ending with a null pointer.
std::vector<char*> pointers_to(std::vector<std::string>& strings);

// A recorded session in tests/transcripts: what is typed (NAME.in) and what the program must
// write for it (NAME.out).
std::string session_input(const std::string& session);
std::string session_output(const std::string& session);

}  // namespace acpower::testing

#endif  // ACPOWER_TESTS_TEST_SUPPORT_H_
