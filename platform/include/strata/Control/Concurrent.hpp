// Thread identities. Each thread that asks for its ThreadId gets a number
// of its own, from 1 upwards in the order threads first ask, never reused
// within the process.
//
//   ThreadId me = runIO(myThreadId());
//   Word64 n = fromThreadId(me);
#pragma once

#include <compare>

#include "strata/Basic.hpp"
#include "strata/System/IO.hpp"

namespace strata {

class ThreadId {
 public:
  friend constexpr bool operator==(const ThreadId&, const ThreadId&) = default;
  friend constexpr auto operator<=>(const ThreadId&, const ThreadId&) = default;

 private:
  constexpr explicit ThreadId(Word64 n) noexcept : number_(n) {}
  Word64 number_;
  friend ThreadId currentThreadId();
  friend constexpr Word64 fromThreadId(const ThreadId& t) noexcept;
};

// The calling thread's identity (what myThreadId yields when run).
ThreadId currentThreadId();
inline IO<ThreadId> myThreadId() {
  return IO<ThreadId>([] { return currentThreadId(); });
}
// The thread's number.
constexpr Word64 fromThreadId(const ThreadId& t) noexcept { return t.number_; }

}  // namespace strata
