// Actions. IO<A> is a deferred action yielding an A: building one performs
// nothing, runIO performs it, and the same action may be run again (each run
// performs the effects anew). Effects run in the order the combinators
// state: the left action of liftA2/seqRight/bind first.
//
//   IO<Unit> hello = io([] { std::fputs("hi\n", stdout); });
//   IO<Int> two = bind(hello, [](Unit) { return pure<TyIO>(Int(2)); });
//   Int n = runIO(two);                 // prints "hi", returns 2
//
// MonadIO<M>::liftIO(io) lifts an action into an action type M that can
// perform IO (IO itself: the identity).
#pragma once

#include "strata/Function.hpp"
#include "strata/Control/Monad.hpp"

namespace strata {

template <class A>
class IO {
 public:
  using value_type = A;
  template <class F>
    requires(!std::same_as<std::decay_t<F>, IO> && std::invocable<const std::decay_t<F>&> &&
             std::convertible_to<std::invoke_result_t<const std::decay_t<F>&>, A>)
  explicit IO(F&& f) : run_(std::forward<F>(f)) {}
  // Performs the action.
  A run() const { return run_(); }

 private:
  Function<A()> run_;
};

using TyIO = TyCon<IO>;

template <class A>
A runIO(const IO<A>& io) {
  return io.run();
}

// The action that calls f; a void f yields unit.
template <class F>
auto io(F&& f) {
  using R = std::invoke_result_t<const std::decay_t<F>&>;
  if constexpr (std::is_void_v<R>)
    return IO<Unit>([f = std::decay_t<F>(std::forward<F>(f))] {
      f();
      return unit;
    });
  else
    return IO<std::decay_t<R>>(std::forward<F>(f));
}

template <>
struct Functor<TyIO> : FunctorDefaults<Functor<TyIO>, TyIO> {
  template <class Fn, class A>
  static IO<ResultOf<Fn&, const A&>> fmap(Fn&& f, const IO<A>& m) {
    return IO<ResultOf<Fn&, const A&>>(
        [f = std::decay_t<Fn>(std::forward<Fn>(f)), m] { return std::invoke(f, m.run()); });
  }
};
template <>
struct Applicative<TyIO> : ApplicativeDefaults<Applicative<TyIO>, TyIO> {
  template <class A>
  static IO<A> pure(A x) {
    return IO<A>([x = std::move(x)] { return x; });
  }
  template <class Fn, class A, class B>
  static IO<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const IO<A>& a, const IO<B>& b) {
    return IO<ResultOf<Fn&, const A&, const B&>>([f = std::decay_t<Fn>(std::forward<Fn>(f)), a, b] {
      A x = a.run();  // sequenced: C++ leaves argument order unspecified
      B y = b.run();
      return std::invoke(f, x, y);
    });
  }
};
template <>
struct Monad<TyIO> : MonadDefaults<Monad<TyIO>, TyIO> {
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const IO<A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    return R([m, f = std::decay_t<Fn>(std::forward<Fn>(f))] { return std::invoke(f, m.run()).run(); });
  }
};
// Fails by raising userError(message) when run.
template <>
struct MonadFail<TyIO> {
  template <class A>
  static IO<A> fail_(const String& message) {
    return IO<A>([message]() -> A { throw userError(message); });
  }
};

template <class M>
struct MonadIO;  // no primary: no implementation

template <class M>
concept IsMonadIO = IsMonad<M> && requires(const IO<Int>& m) {
  { MonadIO<M>::liftIO(m) } -> std::same_as<App<M, Int>>;
};

template <>
struct MonadIO<TyIO> {
  template <class A>
  static IO<A> liftIO(const IO<A>& m) {
    return m;
  }
};

template <class M, class A>
  requires IsMonadIO<M>
App<M, A> liftIO(const IO<A>& m) {
  return MonadIO<M>::liftIO(m);
}

}  // namespace strata
