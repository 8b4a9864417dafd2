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

#include <algorithm>
#include <atomic>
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
    stopFlood();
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

  // Every setting of the terminal, for comparing before and after.
  termios settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  static bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
           ::cfgetospeed(&a) == ::cfgetospeed(&b);
  }

  // A console that never stops sending, for `planned` or until
  // stopFlood(): `junk` over and over from the start, and once `request`
  // has arrived, `reply` once and then `tail` over and over (empty texts
  // send nothing). It keeps reading what the terminal writes meanwhile.
  void flood(std::string request, std::string junk, std::string reply, std::string tail,
             std::chrono::milliseconds planned) {
    if (console_.joinable()) console_.join();
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    stop_ = false;
    console_ = std::thread([=, this] {
      auto until = std::chrono::steady_clock::now() + planned;
      std::string recent, out;
      bool asked = false;
      while (!stop_ && std::chrono::steady_clock::now() < until) {
        pollfd p{master_, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        char buf[4096];
        ssize_t n = (p.revents & POLLIN) ? ::read(master_, buf, sizeof buf) : 0;
        if (n > 0 && !asked) {
          // Only the last few bytes matter for spotting the request.
          recent.append(buf, std::size_t(n));
          if (recent.find(request) != std::string::npos) {
            asked = true;
            out = reply;
          } else if (recent.size() > request.size()) {
            recent.erase(0, recent.size() - request.size());
          }
        }
        const std::string& more = asked ? tail : junk;
        while (out.size() < 1024 && !more.empty()) out += more;
        if (!out.empty() && (p.revents & POLLOUT)) {
          ssize_t w = ::write(master_, out.data(), out.size());
          if (w > 0) out.erase(0, std::size_t(w));
        }
      }
    });
  }
  void stopFlood() {
    stop_ = true;
    if (console_.joinable()) console_.join();
  }

  int master_ = -1, slave_ = -1, savedStdin_ = -1;
  std::thread console_;
  std::atomic<bool> stop_{false};
  std::string seen_;
};

}  // namespace console_test
