// Helpers shared by the tests: a dialogue over strings, and the recorded sessions.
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

// A recorded session in tests/transcripts: what is typed (NAME.in) and what the program must
// write for it (NAME.out).
std::string session_input(const std::string& session);
std::string session_output(const std::string& session);
// The typical session, which most tests of a whole run type, read when a test first asks for it
// (a test program run away from its transcripts still starts, and lists its tests).
const std::string& typical_input();
const std::string& typical_output();

#ifndef _WIN32
// `utf8` converted into `code_set` by the C library's iconv in one call: what a console of that
// code set must show, found without the program's own encoder. The test fails when iconv
// cannot convert it.
std::string converted_by_iconv(const std::string& utf8, const std::string& code_set);
#endif

}  // namespace acpower::testing

#endif  // ACPOWER_TESTS_TEST_SUPPORT_H_
