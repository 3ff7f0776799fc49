/*
 * Runs dialogues in memory and loads the recorded sessions that runs are compared with. A
 * StringDialogue joins a ScriptedInput and a string sink over one string: the sink appends to it,
 * and each read copies it before handing out bytes, which shows what was written before that read.
 * Sources and sinks carry bare pointers to these objects, so the objects must stay in place and
 * outlive the dialogue that uses them.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <iconv.h>
#endif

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
  // Steps over used-up and empty chunks, so that 0 is not returned between chunks. With {"ab", "",
  // "c"} and a large buffer the reads give 2, 1, then 0.
  while (self.next_chunk_ < self.chunks_.size() &&
         self.offset_ == self.chunks_[self.next_chunk_].size()) {
    ++self.next_chunk_;
    self.offset_ = 0;
  }
  if (self.next_chunk_ == self.chunks_.size()) return 0;
  const std::string& chunk = self.chunks_[self.next_chunk_];
  const std::size_t count = std::min(capacity, chunk.size() - self.offset_);
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): bytes of input, not a C string
  std::memcpy(buffer, chunk.data() + self.offset_, count);
  // A chunk longer than the buffer is continued at the next read: 5 bytes with a capacity of 3 go
  // out as 3, then 2.
  self.offset_ += count;
  return count;
}

ByteSink string_sink(std::string& output) {
  return {[](void* context, const char* bytes, std::size_t size) {
            static_cast<std::string*>(context)->append(bytes, size);
            return WriteOutcome::written;
          },
          &output};
}

// The members are built in the order of their declaration: the string first, then the input that
// refers to it, then the dialogue that uses both.
StringDialogue::StringDialogue(std::string_view input, TextEncoder encoder)
    : input_(input, output_),
      dialogue_(input_.source(), string_sink(output_), std::move(encoder)) {}

std::string run_stage(void (*stage)(Dialogue&, RoomGeometry&), std::string_view input,
                      RoomGeometry& geometry) {
  StringDialogue console(input);
  stage(console.dialogue(), geometry);
  // output() flushes the dialogue first, and the text is copied out before the console is
  // destroyed.
  return console.output();
}

std::string text_after(const std::string& output, std::string_view marker) {
  const std::size_t at = output.rfind(marker);
  EXPECT_NE(std::string::npos, at) << "never written: " << marker;
  if (at == std::string::npos) return {};
  return output.substr(at + marker.size());
}

namespace {

std::string read_file(const std::string& path) {
  // Binary mode keeps line ends as recorded, for comparison byte for byte.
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

const std::string& typical_input() {
  static const std::string input = session_input("typical");
  return input;
}

const std::string& typical_output() {
  static const std::string output = session_output("typical");
  return output;
}

#ifndef _WIN32
std::string converted_by_iconv(const std::string& utf8, const std::string& code_set) {
  const iconv_t converter = iconv_open(code_set.c_str(), "UTF-8");
  EXPECT_NE(reinterpret_cast<iconv_t>(-1), converter) << code_set;
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string result(utf8.size(), '\0');  // no Russian code set takes more bytes than UTF-8
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out = result.data();
  std::size_t out_left = result.size();
  EXPECT_NE(static_cast<std::size_t>(-1), iconv(converter, &in, &in_left, &out, &out_left))
      << code_set;
  iconv_close(converter);
  // iconv lowers out_left by the bytes it writes: two Cyrillic letters, 4 bytes in UTF-8, take 2
  // in CP1251, so 2 of the 4 are cut off.
  result.resize(result.size() - out_left);
  return result;
}
#endif

}  // namespace acpower::testing
