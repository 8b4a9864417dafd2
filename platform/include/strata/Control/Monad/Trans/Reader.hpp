// The reader transformer: ReaderT<R, M, A> is an M action that reads an
// environment of type R, stored as a Function<App<M, A>(R)>. Reader<R, A>
// is the carrier over Identity.
//
//   auto m = asks<Int, TyIO>([](Int r) { return r * 2; });
//   IO<Int> r = runReaderT(local([](Int r) { return r + 1; }, m), Int(3));   // 8
#pragma once

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/Control/Monad/Trans/FlatBind.hpp"
#include "strata/Control/Monad/Trans/OverIO.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata {

// Wraps a function from an environment to an inner action, and composes such functions so that the
// environment reaches the operands without being returned or stored anywhere else. Running a
// carrier supplies R; the combinators build a new carrier that hands R, or a value made from it,
// to the ones they hold. The core operations choose a path at compile time: over an IO stack they
// go through the overio helpers, for which Flat places the environment at the head of the input,
// while bind over Identity goes through ReaderStep. The remaining cases are closures that capture
// their operands by value and rely on M's own instances for effects, failure and choice.
template <class R, class M, class A>
struct ReaderT {
  using value_type = A;
  // The environment is taken by value, so a caller that needs it again after the call must pass a
  // copy.
  Function<App<M, A>(R)> runReaderT;
};
template <class R, class A>
using Reader = ReaderT<R, TyIdentity, A>;

namespace platform::detail::overio {
// The reader over a stack over IO: the environment is the outermost input,
// kept across a bind and handed to the next step as it is.
template <class R, class M, class A>
  requires OverIO<App<M, A>>
struct Flat<ReaderT<R, M, A>>
    : FunctionLayer<ReaderT<R, M, A>, Function<App<M, A>(R)>, &ReaderT<R, M, A>::runReaderT, App<M, A>, R, true> {
  using FI = Flat<App<M, A>>;
  using In = Cons<R, typename FI::In>;
  using Out = typename FI::Out;
  using Keep = Cons<R, typename FI::Keep>;
  using value = A;
  template <class B>
  using With = ReaderT<R, M, B>;
  using Post = typename FI::Post;
  // Copies the environment out of the input and lets the inner layer save its own part of the
  // tail; split later puts the copy back for the next step.
  static Keep keep(const In& in) { return Keep{in.head, FI::keep(in.tail)}; }
  // The reader adds no work after a step, so all Post handling is the inner layer's, unchanged.
  static Post emptyPost() { return FI::emptyPost(); }
  // in.head is dropped here: Out is the inner layer's output type, so the environment never
  // appears in a result.
  static Out finish(A&& a, In&& in) { return FI::finish(std::move(a), std::move(in.tail)); }
  static Out finishPost(A&& a, In&& in, Post&& p) { return FI::finishPost(std::move(a), std::move(in.tail), std::move(p)); }
  static void addPost(Post&& p, Out& o) { FI::addPost(std::move(p), o); }
  static A* valueIn(Out& o) noexcept { return FI::valueIn(o); }
  template <class B, class Go, class Stop>
  [[gnu::always_inline]] static auto split(Out&& o, Keep&& k, Go&& go, Stop&& stop) {
    // The inner layer decides between going on and stopping. Only k.tail is moved out here, so
    // k.head is still whole when the callback takes it; stop is forwarded as it is, since it needs
    // no environment.
    return FI::template split<B>(
        std::move(o), std::move(k.tail),
        [&](A&& a, typename FI::In&& i, Post&& p) __attribute__((always_inline)) {
          // Rebuilds the next input from the saved environment and the inner layer's new input.
          // This moves k.head away, so the callback can supply the environment only once per
          // split.
          return go(std::move(a), In{std::move(k.head), std::move(i)}, std::move(p));
        },
        std::forward<Stop>(stop));
  }
};
}  // namespace platform::detail::overio

template <class R, class M, class A>
App<M, A> runReaderT(const ReaderT<R, M, A>& m, R r) {
  return m.runReaderT(std::move(r));
}
// Unwraps the Identity: a reader that doubles its environment, run with 3, gives the plain value
// 6.
template <class R, class A>
A runReader(const Reader<R, A>& m, R r) {
  return m.runReaderT(std::move(r)).runIdentity;
}
// The reader from a function of the environment.
template <class R, class M = TyIdentity, class Fn>
  requires IsMonad<M>
ReaderT<R, M, ResultOf<Fn&, const R&>> reader(Fn f) {
  using A = ResultOf<Fn&, const R&>;
  // In this path f reads the head of the flat input through a const reference, so the environment
  // stays in place for the rest of the chain.
  if constexpr (platform::detail::overio::StackOverIO<M>) {
    using F = platform::detail::overio::Flat<ReaderT<R, M, A>>;
    // A stateless f makes a stateless step: one node per process.
    if constexpr (platform::detail::overio::kStateless<Fn>)
      return platform::detail::overio::now<ReaderT<R, M, A>>([](typename F::In& in) { return A(std::invoke(Fn(), std::as_const(in.head))); });
    else
      return platform::detail::overio::now<ReaderT<R, M, A>>([f](typename F::In& in) { return A(std::invoke(f, std::as_const(in.head))); });
  } else {
    // f runs when the carrier is run, not when it is built, and pure adds no effect of M. The
    // captured f is const here, so its call operator must be const.
    return {[f](R r) { return Applicative<M>::template pure<A>(std::invoke(f, r)); }};
  }
}
template <class R, class M>
  requires IsMonad<M>
ReaderT<R, M, R> ask() {
  if constexpr (platform::detail::overio::StackOverIO<M>) {
    using F = platform::detail::overio::Flat<ReaderT<R, M, R>>;
    // in is only a reference to the step's input, so the environment is copied out and the head is
    // left intact.
    return platform::detail::overio::now<ReaderT<R, M, R>>([](typename F::In& in) { return R(in.head); });
  } else {
    // r belongs to this call alone, so it can be moved into the result.
    return {[](R r) { return Applicative<M>::template pure<R>(std::move(r)); }};
  }
}
// Unlike reader, M has no default here: the caller names both R and M, and Fn is deduced.
template <class R, class M, class Fn>
  requires IsMonad<M>
ReaderT<R, M, ResultOf<Fn&, const R&>> asks(Fn f) {
  return reader<R, M>(std::move(f));
}
// m run in the environment f makes of the one given.
template <class Fn, class R, class M, class A>
ReaderT<R, M, A> local(Fn f, const ReaderT<R, M, A>& m) {
  // The outermost local applies first. With f adding 1 and g multiplying by 10, local(f, local(g,
  // m)) run with 3 makes 4, then 40, and m sees 40. Actions sequenced after the local still see 3.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::withHead<ReaderT<R, M, A>>([f](R&& r) { return R(std::invoke(f, std::as_const(r))); }, m);
  else
    return {[f, m](R r) { return platform::detail::deferRun<M>([f, m, r] { return m.runReaderT(std::invoke(f, r)); }); }};
}
// m run in an environment of another type, made by f.
template <class Q, class Fn, class R, class M, class A>
ReaderT<Q, M, A> withReaderT(Fn f, const ReaderT<R, M, A>& m) {
  // f goes from the new environment to the old one: a function from a text to its length turns a
  // reader of a length into a reader of a text. Q comes first in the template list so that callers
  // can name it and leave the rest to deduction.
  if constexpr (platform::detail::overio::StackOverIO<M>)
    return platform::detail::overio::withHead<ReaderT<Q, M, A>>([f](Q&& q) { return R(std::invoke(f, std::as_const(q))); }, m);
  else
    return {[f, m](Q q) { return platform::detail::deferRun<M>([f, m, q] { return m.runReaderT(std::invoke(f, q)); }); }};
}
template <class Q, class Fn, class R, class A>
Reader<Q, A> withReader(Fn f, const Reader<R, A>& m) {
  return withReaderT<Q>(std::move(f), m);
}
// The inner action changed by f (which may change the monad too).
template <class Fn, class R, class M, class A>
auto mapReaderT(Fn f, const ReaderT<R, M, A>& m) {
  using NB = ResultOf<Fn&, const App<M, A>&>;
  // f receives the whole inner action, not its value, and cannot see the environment. The new
  // monad and value type are read off f's return type.
  return ReaderT<R, TagOf<NB>, ArgOf<NB>>{[f, m](R r) { return std::invoke(f, m.runReaderT(std::move(r))); }};
}
template <class Fn, class R, class A>
auto mapReader(Fn f, const Reader<R, A>& m) {
  using B = ResultOf<Fn&, const A&>;
  // f works on plain values, so the Identity is opened and closed around it; the rewrapped result
  // is what tells mapReaderT the monad and B.
  return mapReaderT([f](const Identity<A>& a) { return Identity<B>(std::invoke(f, a.runIdentity)); }, m);
}

namespace platform::detail::flat {
// The reader carrier: the continuation reads the same environment.
template <class R, class A, class B>
struct ReaderStep {
  using FnA = Function<::strata::Identity<A>(R)>;
  using FnB = Function<::strata::Identity<B>(R)>;
  using Keep = R;
  using Post = None;
  // Returns a copy, so the environment is still available for next after the first action has
  // taken its own.
  static R keep(const std::tuple<R>& in) { return std::get<0>(in); }
  template <class K>
  static Step<FnB, std::tuple<R>, None> next(const K& k, A&& a, R&& r) {
    // Hands back the next carrier's function together with its argument instead of calling it
    // here; running it is left to flat::bind. The reader has nothing to do afterwards, hence the
    // empty None.
    return {std::invoke(k, a).runReaderT, std::tuple<R>(std::move(r)), {}};
  }
};
}  // namespace platform::detail::flat

template <class R>
struct MonadTrans<TyTrans<ReaderT, R>> {
  template <class MA>
  static ReaderT<R, TagOf<MA>, ArgOf<MA>> lift(MA m) {
    using T = ReaderT<R, TagOf<MA>, ArgOf<MA>>;
    // On either path the environment has no influence on m. The closure returns a copy of the same
    // action for whatever R it is given, so the carrier can be run repeatedly.
    if constexpr (platform::detail::overio::OverIO<MA>)
      return platform::detail::overio::Flat<T>::template make<platform::detail::overio::Lower<T, MA>>(std::move(m));
    else
      return {[m](R) { return m; }};
  }
};

template <class R, class M>
  requires IsFunctor<M>
struct Functor<TyCon<ReaderT, R, M>> : FunctorDefaults<Functor<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>> {
  template <class Fn, class A>
  static ReaderT<R, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const ReaderT<R, M, A>& m) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), m);
    else
      return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](R r) {
      // The inner run is handed to deferRun as a function rather than made first, and it captures
      // m and r by value so that it does not depend on this call's locals.
      return Functor<M>::fmap(f, platform::detail::deferRun<M>([m, r] { return m.runReaderT(r); }));
    }};
  }
};
template <class R, class M>
  requires IsApplicative<M>
struct Applicative<TyCon<ReaderT, R, M>>
    : ApplicativeDefaults<Applicative<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>>,
      platform::detail::overio::Loops<M> {
  template <class A, class B>
  static ReaderT<R, M, B> seqRight(const ReaderT<R, M, A>& a, const ReaderT<R, M, B>& b) {
    // Takes the same flat path as Monad::then, so both ways of discarding a's value behave alike
    // over an IO stack.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(a, b);
    else
      return ApplicativeDefaults<Applicative<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>>::seqRight(a, b);
  }
  // The closure keeps x and copies it out on each run, because one carrier may be run several
  // times.
  template <class A>
  static ReaderT<R, M, A> pure(A x) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::pure<ReaderT<R, M, A>>(std::move(x));
    else
      return {[x](R) { return Applicative<M>::template pure<A>(x); }};
  }
  template <class Fn, class A, class B>
  static ReaderT<R, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ReaderT<R, M, A>& a,
                                                                  const ReaderT<R, M, B>& b) {
    // Over an IO stack the operands are sequenced by this carrier's bind. Otherwise M's own liftA2
    // combines them, which is why an M that is only applicative is enough.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::liftA2ByBind<TyCon<ReaderT, R, M>, A, B>(std::forward<Fn>(f), a, b);
    else
      return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), a, b](R r) {
      // Both operands get their own copy of the same environment. With a returning it, b doubling
      // it and f adding, a run with 3 gives 3 + 6 = 9.
      return Applicative<M>::liftA2(f, platform::detail::deferRun<M>([a, r] { return a.runReaderT(r); }),
                                    platform::detail::deferRun<M>([b, r] { return b.runReaderT(r); }));
    }};
  }
};
template <class R, class M>
  requires IsMonad<M>
struct Monad<TyCon<ReaderT, R, M>> : MonadDefaults<Monad<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>> {
  // The carrier f() makes, made when it runs (deferM of a carrier over this
  // one): nested carriers defer down to the inner monad.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::defer(std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](R r) {
        // f is called inside the deferred action and its carrier is run there at once. Nothing
        // stores that carrier, so another run calls f again.
        return ::strata::platform::detail::deferRun<M>([f, r] { return std::invoke(f).runReaderT(r); });
      }};
  }
  template <class A, class B>
  static ReaderT<R, M, B> then(const ReaderT<R, M, A>& m, const ReaderT<R, M, B>& k) {
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::then(m, k);
    else
      return MonadDefaults<Monad<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>>::then(m, k);
  }
  // A carrier passed as a temporary moves into the bind.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(ReaderT<R, M, A>&& m, Fn&& f) {
    // Only the flat path makes use of the temporary. Otherwise as_const selects the const overload
    // below, which copies m where it has to keep it.
    if constexpr (platform::detail::overio::StackOverIO<M>)
      return platform::detail::overio::bind(std::move(m), std::decay_t<Fn>(std::forward<Fn>(f)));
    else
      return bind(std::as_const(m), std::forward<Fn>(f));
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ReaderT<R, M, A>& m, Fn&& f) {
    if constexpr (platform::detail::overio::StackOverIO<M>) {
      return platform::detail::overio::bind(m, std::decay_t<Fn>(std::forward<Fn>(f)));
    } else if constexpr (std::same_as<M, TyIdentity>) {
      using Step = platform::detail::flat::ReaderStep<R, A, ArgOf<ResultOf<Fn&, const A&>>>;
      // ReaderStep passes one environment to both halves. If m doubles the environment and k's
      // carrier multiplies that value by the environment, a run with 3 gives a = 6 and then 6 * 3
      // = 18.
      return {platform::detail::flat::bind<Step>(m.runReaderT, std::decay_t<Fn>(std::forward<Fn>(f)))};
    } else {
      return {[k = std::decay_t<Fn>(std::forward<Fn>(f)), m](R r) {
        // r is copied here because the continuation below needs the same environment once m has
        // run.
        auto inner = deferM<M>([m, r] { return m.runReaderT(r); });
        // k's carrier is run with the original r, so a local inside m does not leak into it.
        // Whether k is called, and how many times, is up to M's bind.
        return Monad<M>::bind(inner, [k, r](const A& a) { return std::invoke(k, a).runReaderT(r); });
      }};
    }
  }
};
template <class R, class M>
  requires IsMonadFail<M>
struct MonadFail<TyCon<ReaderT, R, M>> {
  template <class A>
  static ReaderT<R, M, A> fail_(const String& s) {
    // The reader has no failure of its own: the message is kept and M fails with it when run,
    // whatever the environment.
    return {[s](R) { return MonadFail<M>::template fail_<A>(s); }};
  }
};
// Built when run: the carrier is a function.
template <class R, class M>
struct Defer<TyCon<ReaderT, R, M>> : platform::detail::DeferCall {};
template <class R, class M>
  requires IsAlternative<M>
struct Alternative<TyCon<ReaderT, R, M>>
    : AlternativeDefaults<Alternative<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>> {
  template <class A>
  static ReaderT<R, M, A> empty() {
    return {[](R) { return Alternative<M>::template empty<A>(); }};
  }
  template <class A>
  static ReaderT<R, M, A> alt(const ReaderT<R, M, A>& a, const ReaderT<R, M, A>& b) {
    // Both inner actions are obtained before M's alt is called, each from the same environment;
    // C++ does not fix which is obtained first. The choice between them is then entirely M's.
    return {[a, b](R r) { return Alternative<M>::alt(a.runReaderT(r), b.runReaderT(r)); }};
  }
  // The inner monad's own loops, so that they end where M's do.
  template <class A>
  static ReaderT<R, M, List<A>> some(const ReaderT<R, M, A>& v) {
    // v is given the environment once and M repeats the resulting action, so all rounds share that
    // environment.
    return {[v](R r) { return Alternative<M>::some(v.runReaderT(r)); }};
  }
  template <class A>
  static ReaderT<R, M, List<A>> many(const ReaderT<R, M, A>& v) {
    return {[v](R r) { return Alternative<M>::many(v.runReaderT(r)); }};
  }
};
template <class R, class M>
  requires IsMonadPlus<M>
struct MonadPlus<TyCon<ReaderT, R, M>> : MonadPlusDefaults<MonadPlus<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>> {};
template <class R, class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<ReaderT, R, M>> {
  template <class A>
  static ReaderT<R, M, A> liftIO(const IO<A>& m) {
    // Works in two stages: M turns the IO into its own action, then lift adds the reader layer.
    // Nested carriers are thus lifted one layer at a time.
    return MonadTrans<TyTrans<ReaderT, R>>::lift(MonadIO<M>::liftIO(m));
  }
};

// The inner catch of m run in the environment; the handler's carrier runs
// in the same environment.
template <class Catch, class R, class M, class A, class Fn>
ReaderT<R, M, A> liftCatch(Catch catchInner, const ReaderT<R, M, A>& m, Fn h) {
  return {[catchInner, m, h](R r) {
    // h returns a carrier, which must be run in r to become the inner action the catch expects.
    // Since r is the entry environment, a change made by local within m is not seen by the
    // handler. The error is taken as const auto& so that catchInner decides its type.
    return App<M, A>(std::invoke(catchInner, m.runReaderT(r), [h, r](const auto& e) { return std::invoke(h, e).runReaderT(r); }));
  }};
}
// The block runs in the environment of the callCC; an escape ignores its own.
template <class R, class CC>
struct LiftedCallCC<TyTrans<ReaderT, R>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<ReaderT, R, N>;
  // The inner monad's callCC, copied into each carrier that call makes, so that a carrier can
  // outlive this object.
  CC cc;
  template <class A, class Fn>
  ReaderT<R, N, A> call(Fn f) const {
    return {[cc = cc, f](R r) {
      return cc.template call<A>([f, r](const auto& j) {
        // j escapes in N, so it is wrapped to yield carriers, which is what f works with. A is the
        // type delivered to the callCC; B is whatever type is wanted at the place of the escape,
        // and the two are independent because control does not return there.
        auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) {
          return ReaderT<R, N, B>{[j2, a](R) { return j2.template to<B>(a); }};
        });
        // Running f's carrier in r leaves an N action, the form the inner call requires of its
        // block.
        return std::invoke(f, k).runReaderT(r);
      });
    }};
  }
};

// A consumer in every environment.
template <class R, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<ReaderT, R, M>> {
  template <class Fn, class A>
  static ReaderT<R, M, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const ReaderT<R, M, A>& x) {
    // Only what the consumer accepts changes, through M's contramap; the environment goes to x
    // untouched, and is moved because nothing else here uses it.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), x](R r) { return Contravariant<M>::contramap(f, x.runReaderT(std::move(r))); }};
  }
};

}  // namespace strata
