// A pseudo-terminal the test plays the console on: the terminal side is
// standard input while the fixture lives (descriptor 0 put back after), and
// a thread on the controlling side waits for a request and answers it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "strata/System/IO/Handle.hpp"

namespace console_test {

class PtyConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios t;
    ASSERT_EQ(::tcgetattr(slave_, &t), 0);
    t.c_lflag |= ICANON | ECHO;
    t.c_oflag &= ~tcflag_t(OPOST);  // requests reach the console byte for byte
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &t), 0);
    winsize w{24, 80, 0, 0};
    ASSERT_EQ(::ioctl(slave_, TIOCSWINSZ, &w), 0);
    savedStdin_ = ::dup(0);
    ASSERT_GE(savedStdin_, 0);
    ASSERT_EQ(::dup2(slave_, 0), 0);
  }
  void TearDown() override {
    if (console_.joinable()) console_.join();
    ::dup2(savedStdin_, 0);
    ::close(savedStdin_);
    ::close(slave_);
    ::close(master_);
  }

  // The terminal side for writing requests to.
  strata::Handle terminal() const { return strata::fdToHandle(slave_, false); }

  tcflag_t localModes() const {
    termios t;
    ::tcgetattr(slave_, &t);
    return t.c_lflag & (ICANON | ECHO);
  }
  void setLocalModes(tcflag_t modes) {
    termios t;
    ::tcgetattr(slave_, &t);
    t.c_lflag = (t.c_lflag & ~tcflag_t(ICANON | ECHO)) | modes;
    ::tcsetattr(slave_, TCSANOW, &t);
  }

  // Answers `reply` once `request` has arrived (waiting at most two
  // seconds); what arrived is kept in seen_. An empty reply answers nothing.
  void answer(std::string request, std::string reply) {
    console_ = std::thread([this, request = std::move(request), reply = std::move(reply)] {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (seen_.find(request) == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[256];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) seen_.append(buf, std::size_t(n));
      }
      if (seen_.find(request) != std::string::npos && !reply.empty())
        (void)!::write(master_, reply.data(), reply.size());
    });
  }
  // Waits for the console thread; gives what it saw.
  const std::string& seen() {
    if (console_.joinable()) console_.join();
    return seen_;
  }
  // Types text at the console (arrives on standard input).
  void type(const std::string& s) { (void)!::write(master_, s.data(), s.size()); }

  int master_ = -1, slave_ = -1, savedStdin_ = -1;
  std::thread console_;
  std::string seen_;
};

}  // namespace console_test
