// numbrado-cli's progress bar as a person meets it: standard error on a
// pseudo-terminal, a window resized under it, Ctrl-C typed at it, a pipe
// closed by its reader. A run lasts as long as the test makes it: the
// tickets go to a pipe or terminal that the test reads at a set pace, so
// the program cannot finish sooner on any machine. (The bar's timing
// itself is exact in progress_test, on a simulated clock.)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

constexpr char kCli[] = NUMBRADO_CLI_PATH;
using Clock = std::chrono::steady_clock;

// What the terminal showed: the bar's frames, and the cursor's line at the end.
struct Screen {
  std::vector<std::string> frames;
  std::string lastLine;
};

std::string WithoutEraseToEnd(std::string text) {
  for (std::size_t at; (at = text.find("\033[K")) != std::string::npos;) text.erase(at, 3);
  return text;
}

Screen Read(const std::string& raw) {
  Screen screen;
  std::string piece;
  auto endPiece = [&] {
    piece = WithoutEraseToEnd(piece);
    if (piece.find('%') != std::string::npos) screen.frames.push_back(piece);
    piece.clear();
  };
  std::size_t column = 0;
  std::string& line = screen.lastLine;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r' || c == '\n') {
      endPiece();
      column = 0;
      if (c == '\n') line.clear();
    } else if (raw.compare(i, 3, "\033[K") == 0) {
      line.resize(column);
      i += 2;
    } else {
      piece += c;
      if (column < line.size()) line[column] = c; else line += c;
      ++column;
    }
  }
  endPiece();
  return screen;
}

enum class Stdout { Terminal, DevNull, Pipe };

// numbrado-cli on a terminal of its own (its controlling one), standard
// output on that terminal, /dev/null or a pipe to us.
class TerminalRun {
 public:
  TerminalRun(std::vector<std::string> args, unsigned short columns, Stdout out,
              const char* columnsVariable = nullptr) {
    termios modes{};
    cfmakeraw(&modes);
    modes.c_oflag |= OPOST | ONLCR;
    modes.c_lflag |= ISIG;  // Ctrl-C is SIGINT, not echoed: what is left on screen is ours
    modes.c_cc[VINTR] = 3;
    winsize size{24, columns, 0, 0};
    char name[256] = {};
    int slave = -1;
    if (openpty(&master_, &slave, name, &modes, &size) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
      return;
    }
    for (std::string& arg : args) {
      if (arg == "{tty}") arg = name;
    }
    int pipeEnds[2] = {-1, -1};
    if (out == Stdout::Pipe && pipe(pipeEnds) != 0) ADD_FAILURE() << "no pipe";

    std::vector<char*> argv{const_cast<char*>(kCli)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "COLUMNS=", 8) != 0) env.emplace_back(*e);
    }
    if (columnsVariable != nullptr) env.push_back(std::string("COLUMNS=") + columnsVariable);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      login_tty(slave);  // a session of its own, the terminal on 0, 1 and 2
      if (out == Stdout::DevNull) dup2(open("/dev/null", O_WRONLY), 1);
      if (out == Stdout::Pipe) {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
      }
      execve(kCli, argv.data(), envp.data());
      _exit(127);
    }
    close(slave);
    if (out == Stdout::Pipe) {
      close(pipeEnds[1]);
      pipe_ = pipeEnds[0];
    }
  }

  ~TerminalRun() {
    if (pid_ > 0 && status_ == -1) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (pipe_ >= 0) close(pipe_);
    if (master_ >= 0) close(master_);
  }

  // Reads the terminal and the pipe until `done` holds for what the
  // terminal showed; false when the program ended first. With a `pace`
  // (bytes a second), every read is followed by the time those bytes take
  // at that pace: a program that writes to us can go no faster.
  bool ReadUntil(const std::function<bool(const std::string&)>& done, double pace = 0) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!done(raw_)) {
      if (Clock::now() > deadline) {
        ADD_FAILURE() << "numbrado-cli did not finish";
        return false;
      }
      pollfd fds[2] = {{master_, POLLIN, 0}, {pipe_, POLLIN, 0}};
      if (poll(fds, pipe_ >= 0 ? 2 : 1, 100) <= 0) continue;
      char buffer[65536];
      ssize_t got = 0;
      if (pipe_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
        const ssize_t n = read(pipe_, buffer, sizeof buffer);
        if (n > 0) got += n;
      }
      if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;  // EIO: the program and its terminal are gone
        raw_.append(buffer, static_cast<std::size_t>(n));
        got += n;
      }
      if (pace > 0 && got > 0) std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(got) / pace));
    }
    return true;
  }
  // Until the terminal has shown `frames` frames of the bar.
  bool ReadUntilFrames(std::size_t frames, double pace = 0) {
    return ReadUntil([frames](const std::string& raw) { return Read(raw).frames.size() >= frames; }, pace);
  }

  void Type(const char* keys) { ASSERT_EQ(write(master_, keys, std::strlen(keys)), ssize_t(std::strlen(keys))); }
  void Resize(unsigned short columns) {
    winsize size{24, columns, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel tells the program by SIGWINCH
  }
  void ClosePipe() {
    close(pipe_);
    pipe_ = -1;
  }

  // Reads to the end; the wait status.
  int Wait(double pace = 0) {
    ReadUntil([](const std::string&) { return false; }, pace);
    if (waitpid(pid_, &status_, 0) != pid_) ADD_FAILURE() << "lost the child";
    return status_;
  }

  const std::string& Raw() const { return raw_; }

 private:
  int master_ = -1;
  int pipe_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string raw_;
};

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
bool KilledBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

// Tickets read at 4 MB/s: 2,000,000 tickets (some 38 MB) would take nine
// seconds, 300,000 more than one: long enough for the bar's half second of
// silence and a few frames after it, whatever the machine.
constexpr double kPace = 4e6;
const std::vector<std::string> kLongBatch{"draw", "-s", "1", "-t", "2000000"};

struct WidthRow {
  unsigned short columns;    // 0: the terminal does not know
  const char* variable;      // COLUMNS
  unsigned short resizedTo;  // after the first frame, 0 for never
  unsigned short expected;   // the width the last frames must fill
  const char* why;
};

const WidthRow kWidths[] = {
    {80, nullptr, 0, 80, "a bar, the percentage and the ticket counts"},
    {30, nullptr, 0, 30, "no room for the counts"},
    {12, nullptr, 0, 12, "no room for a bar: the percentage alone"},
    {0, "50", 0, 50, "COLUMNS when the terminal has no width"},
    {0, nullptr, 0, 80, "80 when nothing says"},
    {100, "50", 40, 40, "the terminal's width wins and follows a resize"},
};

TEST(CliTerminal, TheBarFitsTheTerminalAndIsClearedAtTheEnd) {
  for (const WidthRow& row : kWidths) {
    SCOPED_TRACE(row.why);
    TerminalRun run(kLongBatch, row.columns, Stdout::Pipe, row.variable);
    ASSERT_TRUE(run.ReadUntilFrames(2, kPace)) << run.Raw();
    if (row.resizedTo != 0) {
      run.Resize(row.resizedTo);
      // The frame after next is surely drawn at the new width.
      ASSERT_TRUE(run.ReadUntilFrames(Read(run.Raw()).frames.size() + 2, kPace)) << run.Raw();
    }
    EXPECT_TRUE(ExitedWith(run.Wait(), 0));

    const Screen screen = Read(run.Raw());
    // The last column stays free, or some terminals wrap the line.
    const std::size_t widest = std::max(row.columns, row.expected) - 1u;
    for (const std::string& frame : screen.frames) EXPECT_LE(frame.size(), widest) << frame;
    const std::string& last = screen.frames.back();
    if (row.expected >= 30) {
      EXPECT_EQ(last.size(), row.expected - 1u) << last;
      EXPECT_EQ(last.front(), '[') << last;
    }
    if (row.expected >= 80) {
      EXPECT_NE(last.find(" of 2000000 tickets"), std::string::npos) << last;
    }
    if (row.expected <= 30) {
      EXPECT_EQ(last.find("tickets"), std::string::npos) << last;
    }
    EXPECT_EQ(screen.lastLine, "") << "the bar was left on screen";
  }
}

struct NoBarRow {
  std::vector<std::string> args;
  Stdout out;
  bool bar;
  const char* why;
};

// Every run writes the same 300,000 tickets, read at the same pace: the
// control row shows that such a run lasts long enough for a bar.
const NoBarRow kNoBar[] = {
    {{"draw", "-s", "1", "-t", "300000"}, Stdout::Pipe, true, "the control: a long batch shows the bar"},
    {{"draw", "-q", "-s", "1", "-t", "300000"}, Stdout::Pipe, false, "--quiet"},
    {{"draw", "--qu", "-s", "1", "-t", "300000"}, Stdout::Pipe, false, "--quiet abbreviated"},
    {{"draw", "-s", "1", "-t", "300000"}, Stdout::Terminal, false, "tickets on standard output, the terminal"},
    {{"draw", "-s", "1", "-t", "300000", "-o", "/dev/tty"}, Stdout::DevNull, false, "--output /dev/tty"},
    {{"draw", "-s", "1", "-t", "300000", "-o", "{tty}"}, Stdout::DevNull, false, "--output the terminal's path"},
};

TEST(CliTerminal, NoBarWhenQuietOrWhenTheTicketsGoToTheSameTerminal) {
  for (const NoBarRow& row : kNoBar) {
    SCOPED_TRACE(row.why);
    TerminalRun run(row.args, 80, row.out);
    EXPECT_TRUE(ExitedWith(run.Wait(kPace), 0));
    const Screen screen = Read(run.Raw());
    EXPECT_EQ(!screen.frames.empty(), row.bar) << (screen.frames.empty() ? "" : screen.frames.front());
    if (row.out == Stdout::Terminal || row.args.back() == "/dev/tty" || row.args.back() == "{tty}") {
      EXPECT_GT(run.Raw().size(), 300000u * 12) << "the tickets reach the terminal";
    }
  }
}

TEST(CliTerminal, CtrlCClearsTheBarAndEndsBySigint) {
  TerminalRun run({"draw", "-s", "1", "-t", "1000000000"}, 80, Stdout::Pipe);
  ASSERT_TRUE(run.ReadUntilFrames(1, kPace)) << run.Raw();
  run.Type("\x03");
  EXPECT_TRUE(KilledBy(run.Wait(), SIGINT)) << "a shell shows 130 only for death by SIGINT";
  EXPECT_EQ(Read(run.Raw()).lastLine, "") << "the bar was left on screen";
}

TEST(CliTerminal, AClosedPipeClearsTheBarAndEndsBySigpipe) {
  TerminalRun run({"draw", "-s", "1", "-t", "1000000000"}, 80, Stdout::Pipe);
  ASSERT_TRUE(run.ReadUntilFrames(1, kPace)) << run.Raw();
  run.ClosePipe();
  EXPECT_TRUE(KilledBy(run.Wait(), SIGPIPE));
  const Screen screen = Read(run.Raw());
  EXPECT_EQ(screen.lastLine, "") << "the bar was left on screen";
  EXPECT_EQ(run.Raw().find("numbrado-cli:"), std::string::npos) << "a closed pipe is no error";
}

}  // namespace
