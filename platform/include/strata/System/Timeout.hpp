// A time limit on an action. timeout(us, act) runs act and gives Just its
// value, or Nothing when us microseconds pass first. A blocked system call
// cannot be abandoned, so the limit works through the reads that wait:
// while the action runs, the handle reads that wait for input (hGetChar,
// hGetBuf) wait only until the deadline and then raise Timeout, which this
// timeout takes back as Nothing. An action that waits in some other way
// runs to its end. A negative limit is none; a limit of 0 gives Nothing at
// once without running the action.
//
//   IO<Maybe<Char>> c = timeout(500000, io([] { return hGetChar(stdin_()); }));
#pragma once

#include <chrono>
#include <cstdint>

#include "strata/Control/Exception.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/System/IO.hpp"

namespace strata {

// Raised by a read that reaches its deadline; a timeout takes back only its own.
class Timeout : public SomeException {
 public:
  explicit Timeout(std::uint64_t id) : id_(id) {}
  ~Timeout() override;
  const char* what() const noexcept override;
  std::uint64_t id() const noexcept { return id_; }

 private:
  std::uint64_t id_;
};

namespace platform::detail {
// The calling thread's deadlines, innermost last; enterDeadline gives the
// new one's id, leaveDeadline(id) removes it.
std::uint64_t enterDeadline(Int micros);
void leaveDeadline(std::uint64_t id) noexcept;
// The nearest deadline of the thread and its id (id 0: none).
struct Deadline {
  std::uint64_t id = 0;
  std::chrono::steady_clock::time_point at;
};
Deadline nearestDeadline() noexcept;
bool isTimeoutOf(const std::exception_ptr& e, std::uint64_t id);
}  // namespace platform::detail

template <class A>
IO<Maybe<A>> timeout(Int micros, const IO<A>& act) {
  if (micros < 0) return Functor<TyIO>::fmap([](const A& x) { return Maybe<A>(x); }, act);
  if (micros == 0) return Applicative<TyIO>::pure(Maybe<A>());
  return deferIO([micros, act] {
    std::uint64_t id = platform::detail::enterDeadline(micros);
    IO<Maybe<A>> done = Functor<TyIO>::fmap(
        [id](const A& x) {
          platform::detail::leaveDeadline(id);
          return Maybe<A>(x);
        },
        act);
    return catchAll(done, [id](const std::exception_ptr& e) -> IO<Maybe<A>> {
      platform::detail::leaveDeadline(id);
      if (platform::detail::isTimeoutOf(e, id)) return Applicative<TyIO>::pure(Maybe<A>());
      return throwIO<Maybe<A>>(e);
    });
  });
}

}  // namespace strata
