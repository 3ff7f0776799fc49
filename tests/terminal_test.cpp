// The built program on a real terminal (a pseudo-terminal), used as a person would: it shows
// each prompt and waits; an empty line keeps it waiting; each typed line moves it on.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/run_calculation.h"
#include "program_run.h"
#include "test_support.h"

namespace acpower {
namespace {

using Clock = std::chrono::steady_clock;

// Typed at the start of a line, it ends the input; typed after some characters, it hands them
// over without a line end.
constexpr char CTRL_D = '\x04';

// The terminal turns each line end into a carriage return and a line feed.
std::string as_on_terminal(const std::string& text) {
  std::string shown;
  for (const char byte : text) {
    if (byte == '\n') shown += '\r';
    shown += byte;
  }
  return shown;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

class Terminal {
 public:
  Terminal() {
    termios settings{};
    cfmakeraw(&settings);
    // A canonical terminal that hands over a line at a time, without echoing what is typed,
    // so that the screen holds only what the program writes.
    settings.c_lflag = ICANON;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_iflag = ICRNL;
    settings.c_cflag = CS8 | CREAD;
    settings.c_cc[VEOF] = CTRL_D;
    std::vector<std::string> argv_strings = testing::program_command();
    std::vector<std::string> env_strings = testing::program_environment({"LC_ALL=C.UTF-8"});
    std::vector<char*> argv = testing::pointers_to(argv_strings);
    std::vector<char*> envp = testing::pointers_to(env_strings);
    child_ = forkpty(&terminal_, nullptr, &settings, nullptr);
    if (child_ == 0) {
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~Terminal() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }

  bool started() const { return child_ > 0; }
  const std::string& screen() const { return screen_; }

  // Collects what the program writes until the screen shows `expected`, it has written
  // something else, or `patience` (times TIME_SCALE) has passed. Gives the screen's final state.
  const std::string& wait_for(const std::string& expected, std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience * testing::TIME_SCALE;
    while (screen_ != expected && expected.starts_with(screen_)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) break;
    }
    return screen_;
  }

  void type(const std::string& line) const {
    ASSERT_EQ(static_cast<ssize_t>(line.size()), write(terminal_, line.data(), line.size()));
  }

  // Reads to the end of the program's output and gives its exit status: -1 if it did not exit
  // by itself within a minute, times TIME_SCALE (it is then killed, when the terminal goes).
  int exit_status() {
    const auto deadline = Clock::now() + std::chrono::minutes(1) * testing::TIME_SCALE;
    while (Clock::now() < deadline && read_some(10000)) {
    }
    int status = 0;
    rusage usage{};
    if (!testing::wait_until(child_, deadline, status, usage)) return -1;
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  bool read_some(int timeout_ms) {
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t count = read(terminal_, buffer, sizeof buffer);
    if (count <= 0) return false;  // the program has closed the terminal
    screen_.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

  int terminal_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
  std::string screen_;
};

// The same run in-process, fed `chunks` one read at a time: everything it wrote, and what
// stood written at each read.
struct InProcessRun {
  std::string output;
  std::vector<std::string> screens;
};

InProcessRun run_in_process(const std::vector<std::string>& chunks) {
  InProcessRun run;
  testing::ScriptedInput scripted(chunks, run.output);
  {
    Dialogue dialogue(scripted.source(), testing::string_sink(run.output));
    run_calculation(dialogue);
  }
  run.screens = scripted.output_at_reads();
  return run;
}

TEST(Terminal, ShowsEachPromptAndWaitsForTheLineThatAnswersIt) {
  const std::string input = testing::session_input("typical");
  const std::vector<std::string> lines = lines_of(input);
  // What stands on the screen whenever the program waits for a line, the same run in-process.
  const std::vector<std::string> screens = run_in_process(lines).screens;
  ASSERT_EQ(lines.size(), screens.size());  // one wait for each line
  // Each wait comes after a prompt, which ends with a blank (and a line end where the answer
  // goes on the next line), and everything up to it is on the screen.
  const std::string expected_output = testing::session_output("typical");
  for (const std::string& screen : screens) {
    EXPECT_TRUE(expected_output.starts_with(screen));
    EXPECT_TRUE(screen.ends_with(" ") || screen.ends_with(" \n")) << screen;
  }

  Terminal terminal;
  ASSERT_TRUE(terminal.started());
  const auto patience = std::chrono::seconds(20);
  // Nothing typed yet, and the first prompt is already on the screen.
  ASSERT_EQ(as_on_terminal(screens[0]), terminal.wait_for(as_on_terminal(screens[0]), patience));
  // An empty line answers nothing: the program writes nothing and keeps waiting.
  terminal.type("\n");
  terminal.type("   \n");
  EXPECT_EQ(as_on_terminal(screens[0]),
            terminal.wait_for(as_on_terminal(screens[0]) + "?", std::chrono::milliseconds(300)));
  // Each line moves the dialogue on to the next prompt; the last one ends the final wait.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    terminal.type(lines[i]);
    if (i + 1 < lines.size()) {
      const std::string next = as_on_terminal(screens[i + 1]);
      ASSERT_EQ(next, terminal.wait_for(next, patience)) << "after typing " << lines[i];
    }
  }
  EXPECT_EQ(0, terminal.exit_status());
  EXPECT_EQ(as_on_terminal(expected_output), terminal.screen());
}

// A number typed without Enter, then Ctrl+D twice: the first hands over the digits, the second
// ends the input. The number is taken (the program had to look past its last digit, and found
// the end), and from then on the input is over for good: the rest of the dialogue is written
// at once, and nothing typed afterwards is read.
TEST(Terminal, AfterCtrlDEndsTheInputNothingMoreIsRead) {
  // The same run in-process: the first prompt, and everything written for the input "2".
  const InProcessRun in_process = run_in_process({"2"});
  const std::string first_prompt = as_on_terminal(in_process.screens.front());
  const std::string expected = as_on_terminal(in_process.output);

  Terminal terminal;
  ASSERT_TRUE(terminal.started());
  const auto patience = std::chrono::seconds(20);
  ASSERT_EQ(first_prompt, terminal.wait_for(first_prompt, patience));
  terminal.type(std::string("2") + CTRL_D);
  terminal.type(std::string(1, CTRL_D));
  EXPECT_EQ(expected, terminal.wait_for(expected, patience));
  // Typed text, then Ctrl+D at the start of a line: a program that read again would take the
  // text, and could still end.
  terminal.type(std::string("1.5\n1.2\n198\n") + CTRL_D);
  EXPECT_EQ(0, terminal.exit_status());
  EXPECT_EQ(expected, terminal.screen());
}

}  // namespace
}  // namespace acpower
