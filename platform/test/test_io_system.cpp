// The handles' system calls: calls a signal interrupts are made again, each
// error number has its kind, and writes to descriptors 1 and 2 keep program
// order with C's and C++'s standard streams.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <iostream>
#include <string>
#include <thread>

#include "strata/System/Directory.hpp"
#include "strata/System/IO/Handle.hpp"

namespace strata {
namespace test_io_system {

// A folder of its own for each test, removed after.
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    char t[] = "/tmp/io_system_XXXXXX";
    ASSERT_NE(::mkdtemp(t), nullptr);
    dir_ = t;
  }
  void TearDown() override { removeDirectoryRecursive(dir_); }
  String dir_;
};

std::atomic<int> interruptions{0};

// A timer that interrupts the calling thread every 5 ms while it lives,
// its handler installed without automatic restart of the calls it lands in.
class Interrupter {
 public:
  Interrupter() {
    struct sigaction sa {};
    sa.sa_handler = [](int) { interruptions.fetch_add(1, std::memory_order_relaxed); };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    ::sigaction(SIGALRM, &sa, &saved_);
    sigevent ev{};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = SIGALRM;
    ev._sigev_un._tid = ::gettid();
    EXPECT_EQ(::timer_create(CLOCK_MONOTONIC, &ev, &timer_), 0);
    itimerspec every{{0, 5000000}, {0, 5000000}};
    EXPECT_EQ(::timer_settime(timer_, 0, &every, nullptr), 0);
  }
  ~Interrupter() {
    ::timer_delete(timer_);
    ::sigaction(SIGALRM, &saved_, nullptr);
  }

 private:
  timer_t timer_{};
  struct sigaction saved_ {};
};

// Opening a named pipe waits for the other end: tens of milliseconds here,
// through several interruptions, for each direction; the reads and writes
// that follow wait and are interrupted as well.
TEST_F(Scratch, InterruptedCallsAreMadeAgain) {
  String fifo = dir_ + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  using namespace std::chrono_literals;
  int before = interruptions.load();
  {
    Interrupter tick;
    // The other ends open without waiting, so that they are let go however
    // the test leaves (a raised openFile included): the writer tries until
    // a reader waits (or it is told to stop), the reader sees an end of
    // file when no writer came.
    std::jthread writer([&](std::stop_token stop) {
      std::this_thread::sleep_for(40ms);
      int fd = -1;
      while (fd < 0 && !stop.stop_requested()) {
        fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) std::this_thread::sleep_for(1ms);
      }
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, 0);
      std::this_thread::sleep_for(20ms);
      (void)!::write(fd, "abc", 3);
      std::this_thread::sleep_for(20ms);
      (void)!::write(fd, "def", 3);
      ::close(fd);
    });
    Handle r = openFile(fifo, IOMode::ReadMode);
    char got[7] = {};
    EXPECT_EQ(hGetBuf(r, got, 6), 6);
    EXPECT_STREQ(got, "abcdef");
    hClose(r);
    writer.join();

    std::string seen;
    std::jthread reader([&] {
      std::this_thread::sleep_for(40ms);
      int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      ::fcntl(fd, F_SETFL, 0);
      char buf[16];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) seen.append(buf, std::size_t(n));
      ::close(fd);
    });
    Handle w = openFile(fifo, IOMode::WriteMode);
    hPutStr(w, "written");
    hClose(w);
    reader.join();
    EXPECT_EQ(seen, "written");
  }
  EXPECT_GE(interruptions.load() - before, 8);
}

IOErrorType kindOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const IOException& e) {
    return e.ioeType();
  }
  ADD_FAILURE() << "nothing raised";
  return IOErrorType::OtherError;
}

// Each error number gets its closest kind; these three had none of their own.
TEST_F(Scratch, ErrorKinds) {
  struct Case {
    int errnoValue;
    IOErrorType kind;
  };
  const Case cases[] = {
      {ENOTDIR, IOErrorType::InappropriateType},
      {EFBIG, IOErrorType::ResourceExhausted},
      {ENAMETOOLONG, IOErrorType::InvalidArgument},
      {ENOENT, IOErrorType::NoSuchThing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errnoValue);
    try {
      throwErrno("here", c.errnoValue);
    } catch (const IOException& e) {
      EXPECT_EQ(e.ioeType(), c.kind);
      EXPECT_EQ(e.ioeErrno(), std::optional<int>(c.errnoValue));
    }
  }
  // And as the calls report them: a path through a file, a name too long,
  // a write past the file-size limit (its signal ignored, so that the
  // write fails instead of ending the process).
  String file = dir_ + "/file";
  hClose(openFile(file, IOMode::WriteMode));
  EXPECT_EQ(kindOf([&] { openFile(file + "/inside", IOMode::ReadMode); }), IOErrorType::InappropriateType);
  EXPECT_EQ(kindOf([&] { openFile(dir_ + "/" + String(300, 'n'), IOMode::WriteMode); }), IOErrorType::InvalidArgument);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Handle big = openFile(dir_ + "/big", IOMode::WriteMode);
  std::string bytes(4096, 'x');
  IOErrorType kind = kindOf([&] { hPutStr(big, bytes); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  hClose(big);
  EXPECT_EQ(kind, IOErrorType::ResourceExhausted);
}

// What a child process writes to descriptor 1 (and 2, sent to the same
// place) while body runs, read back from a file or a pipe. The child ends
// as exit would, flushing C's and C++'s streams, without the rest of exit.
std::string childOutput(bool throughPipe, void (*body)()) {
  std::fflush(nullptr);
  std::cout.flush();
  int fds[2] = {-1, -1};
  char path[] = "/tmp/io_system_out_XXXXXX";
  if (throughPipe) {
    EXPECT_EQ(::pipe(fds), 0);
  } else {
    fds[1] = ::mkstemp(path);
    fds[0] = ::open(path, O_RDONLY);
    ::unlink(path);
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    body();
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[256];
  if (throughPipe) {
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!throughPipe) {
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  }
  ::close(fds[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return out;
}

TEST(OutputOrder, StandardHandlesKeepProgramOrderWithStdioAndIostreams) {
  struct Case {
    const char* name;
    void (*body)();
    const char* expected;
  };
  const Case cases[] = {
      {"stdio and the suite's handles",
       [] {
         std::printf("a ");
         hPutStr(stdout_(), "b ");
         std::printf("c ");
         hPutStr(stderr_(), "d ");
         std::fputs("e ", stderr);
         hPutStr(stdout_(), "f ");
         std::printf("g");
       },
       "a b c d e f g"},
      {"iostreams with their own buffers",
       [] {
         std::ios::sync_with_stdio(false);
         std::cout << "a ";
         hPutStr(stdout_(), "b ");
         std::clog << "c ";
         hPutStr(stderr_(), "d ");
         std::cout << "e";
       },
       "a b c d e"},
      {"a fully buffered stderr",
       [] {
         static char buf[BUFSIZ];
         std::setvbuf(stderr, buf, _IOFBF, sizeof buf);
         std::fputs("a ", stderr);
         hPutStr(stdout_(), "b ");
         std::fputs("c", stderr);
       },
       "a b c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(childOutput(false, c.body), c.expected);
    EXPECT_EQ(childOutput(true, c.body), c.expected);
  }
}

}  // namespace test_io_system
}  // namespace strata
