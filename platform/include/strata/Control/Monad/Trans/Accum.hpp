// The accumulation transformer: AccumT<W, M, A> takes the output
// accumulated so far (which look reads) and gives an M action yielding the
// value and the output this step adds (which add writes); a sequence adds
// its steps' outputs, the first on the left. Accum<W, A> runs over Identity.
//
//   auto m = strata::then(add<TyIdentity>(String("a")), look<String, TyIdentity>());
//   auto [seen, added] = runAccum(m, String("<"));   // ("<a", "a")
#pragma once

#include <utility>

#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"

namespace strata {

// Wraps a function from the output accumulated before a step to an M action, whose pair holds the
// value and only what that step adds. Running a carrier means calling that function with a
// starting output; nothing happens at construction. Monad's bind is where the threading is done:
// it extends the output for the second step and joins the two additions, and liftA2 goes through
// it. The remaining instances and conversions either pass additions through unchanged or supply
// mempty. No state is shared between runs, since the lambdas capture their inputs by value.
template <class W, class M, class A>
struct AccumT {
  using value_type = A;
  Function<App<M, std::pair<A, W>>(W)> runAccumT;
};
template <class W, class A>
using Accum = AccumT<W, TyIdentity, A>;

template <class W, class M, class A>
App<M, std::pair<A, W>> runAccumT(const AccumT<W, M, A>& m, W w) {
  return m.runAccumT(std::move(w));
}
template <class W, class M, class A>
App<M, A> evalAccumT(const AccumT<W, M, A>& m, W w) {
  return Functor<M>::fmap([](const std::pair<A, W>& p) { return p.first; }, m.runAccumT(std::move(w)));
}
// The result leaves out the starting output: add("a") run from "<" gives "a", not "<a". A caller
// wanting the total must mappend w on the left.
template <class W, class M, class A>
App<M, W> execAccumT(const AccumT<W, M, A>& m, W w) {
  return Functor<M>::fmap([](const std::pair<A, W>& p) { return p.second; }, m.runAccumT(std::move(w)));
}
// Works for the Identity form only, because it unwraps the inner action through runIdentity.
template <class W, class A>
std::pair<A, W> runAccum(const Accum<W, A>& m, W w) {
  return m.runAccumT(std::move(w)).runIdentity;
}
template <class W, class A>
A evalAccum(const Accum<W, A>& m, W w) {
  return runAccum(m, std::move(w)).first;
}
template <class W, class A>
W execAccum(const Accum<W, A>& m, W w) {
  return runAccum(m, std::move(w)).second;
}
// The step of a function from the accumulated output to (value, addition).
template <class W, class M = TyIdentity, class Fn>
  requires IsMonad<M>
auto accum(Fn f) {
  using P = ResultOf<Fn&, const W&>;
  // The value type comes from the pair f returns, so f must yield something with a first_type, and
  // its second part must be W for the result to fit runAccumT.
  return AccumT<W, M, typename P::first_type>{[f](W w) { return Applicative<M>::template pure<P>(std::invoke(f, w)); }};
}
template <class W, class M = TyIdentity>
  requires IsMonad<M> && IsMonoid<W>
AccumT<W, M, W> look() {
  // The value is the output so far, while the addition is mempty. Returning w as the addition too
  // would make bind append it a second time.
  return {[](W w) { return Applicative<M>::template pure<std::pair<W, W>>(std::pair<W, W>(std::move(w), Monoid<W>::mempty())); }};
}
template <class W, class M = TyIdentity, class Fn>
  requires IsMonad<M> && IsMonoid<W>
AccumT<W, M, ResultOf<Fn&, const W&>> looks(Fn f) {
  using A = ResultOf<Fn&, const W&>;
  return {[f](W w) { return Applicative<M>::template pure<std::pair<A, W>>(std::pair<A, W>(std::invoke(f, w), Monoid<W>::mempty())); }};
}
template <class M = TyIdentity, class W>
  requires IsMonad<M>
AccumT<W, M, Unit> add(W v) {
  // The incoming output is ignored, as bind does the appending. v is copied out on each run, so
  // the same carrier can be run again.
  return {[v](W) { return Applicative<M>::template pure<std::pair<Unit, W>>(std::pair<Unit, W>(unit, v)); }};
}
// The inner action changed by f.
template <class Fn, class W, class M, class A>
auto mapAccumT(Fn f, const AccumT<W, M, A>& m) {
  using NP = ResultOf<Fn&, const App<M, std::pair<A, W>>&>;
  // f may change both the inner monad and the value type, which are read off its result type; the
  // output type has to stay W.
  return AccumT<W, TagOf<NP>, typename ArgOf<NP>::first_type>{[f, m](W w) { return std::invoke(f, m.runAccumT(std::move(w))); }};
}
// A reader of the accumulated output that adds nothing.
template <class W, class M, class A>
  requires IsMonad<M> && IsMonoid<W>
AccumT<W, M, A> readerToAccumT(const ReaderT<W, M, A>& m) {
  // The accumulated output serves as the reader's environment.
  return {[m](W w) {
    return Functor<M>::fmap([](const A& a) { return std::pair<A, W>(a, Monoid<W>::mempty()); }, m.runReaderT(std::move(w)));
  }};
}
// A writer's output is what it adds; it cannot look.
template <class W, class M, class A>
  requires IsMonad<M>
AccumT<W, M, A> writerToAccumT(const strict::WriterT<W, M, A>& m) {
  // No Monoid is needed here: the writer's pair already has the (value, addition) shape, and no
  // mempty has to be made.
  return {[m](W) { return m.runWriterT; }};
}
// The state carrier whose state is the whole accumulated output.
template <class W, class M, class A>
  requires IsMonad<M> && IsMonoid<W>
strict::StateT<W, M, A> accumToStateT(const AccumT<W, M, A>& m) {
  // The addition is appended to the old state, because a state carrier must return the whole
  // state. From "<", a step adding "a" leaves "<a"; one adding nothing leaves "<".
  return {[m](W s) {
    return Functor<M>::fmap([s](const std::pair<A, W>& p) { return std::pair<A, W>(p.first, Monoid<W>::mappend(s, p.second)); },
                            m.runAccumT(s));
  }};
}

template <class W>
  requires IsMonoid<W>
struct MonadTrans<TyTrans<AccumT, W>> {
  template <class MA>
  static AccumT<W, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {[m](W) { return Functor<TagOf<MA>>::fmap([](const A& a) { return std::pair<A, W>(a, Monoid<W>::mempty()); }, m); }};
  }
};

// W need not be a Monoid here, since fmap hands the addition on untouched.
template <class W, class M>
  requires IsMonad<M>
struct Functor<TyCon<AccumT, W, M>> : FunctorDefaults<Functor<TyCon<AccumT, W, M>>, TyCon<AccumT, W, M>> {
  template <class Fn, class A>
  static AccumT<W, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const AccumT<W, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    // The inner run goes through deferM, so that over a monad that runs later, nested carriers are
    // entered inside its loop rather than on the C++ stack.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](W w) {
      return Functor<M>::fmap([f](const std::pair<A, W>& p) { return std::pair<B, W>(std::invoke(f, p.first), p.second); },
                              deferM<M>([m, w] { return m.runAccumT(w); }));
    }};
  }
};
// The second step sees the first one's addition; the result adds both.
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Monad<TyCon<AccumT, W, M>> : MonadDefaults<Monad<TyCon<AccumT, W, M>>, TyCon<AccumT, W, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    // f is called anew on every run, so a recursive definition can refer to itself without being
    // built endlessly.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](W w) {
      return ::strata::platform::detail::deferRun<M>([f, w] { return std::invoke(f).runAccumT(w); });
    }};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const AccumT<W, M, A>& m, Fn&& f) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return {[k = std::decay_t<Fn>(std::forward<Fn>(f)), m](W w) {
      // With w = "<", if m adds "a" and the next step adds "b", that step runs from "<a" and the
      // result adds "ab". The starting "<" stays out of the result, or an enclosing bind would
      // append it twice. Operand order matters, since mappend need not commute.
      return Monad<M>::bind(deferM<M>([m, w] { return m.runAccumT(w); }), [k, w](const std::pair<A, W>& p) {
        W added = p.second;
        return Functor<M>::fmap([added](const std::pair<B, W>& q) { return std::pair<B, W>(q.first, Monoid<W>::mappend(added, q.second)); },
                                std::invoke(k, p.first).runAccumT(Monoid<W>::mappend(w, added)));
      });
    }};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Applicative<TyCon<AccumT, W, M>> : ApplicativeDefaults<Applicative<TyCon<AccumT, W, M>>, TyCon<AccumT, W, M>> {
  template <class A>
  static AccumT<W, M, A> pure(A x) {
    // The mempty addition is what makes pure neutral in bind: joining it on either side leaves the
    // other step's addition as it was.
    return {[x](W) { return Applicative<M>::template pure<std::pair<A, W>>(std::pair<A, W>(x, Monoid<W>::mempty())); }};
  }
  template <class Fn, class A, class B>
  static AccumT<W, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const AccumT<W, M, A>& a, const AccumT<W, M, B>& b) {
    using T = TyCon<AccumT, W, M>;
    // Going through bind means b runs from an output that already includes a's addition.
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class W, class M>
  requires IsMonadFail<M> && IsMonoid<W>
struct MonadFail<TyCon<AccumT, W, M>> {
  template <class A>
  static AccumT<W, M, A> fail_(const String& s) {
    return {[s](W) { return MonadFail<M>::template fail_<std::pair<A, W>>(s); }};
  }
};
// Built when run: the carrier is a function.
template <class W, class M>
struct Defer<TyCon<AccumT, W, M>> : platform::detail::DeferCall {};
template <class W, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct Alternative<TyCon<AccumT, W, M>> : AlternativeDefaults<Alternative<TyCon<AccumT, W, M>>, TyCon<AccumT, W, M>> {
  template <class A>
  static AccumT<W, M, A> empty() {
    return {[](W) { return Alternative<M>::template empty<std::pair<A, W>>(); }};
  }
  template <class A>
  static AccumT<W, M, A> alt(const AccumT<W, M, A>& a, const AccumT<W, M, A>& b) {
    // Both branches get the same w, so b never sees what a added. w is copied, not moved, because
    // it is used twice.
    return {[a, b](W w) { return Alternative<M>::alt(a.runAccumT(w), b.runAccumT(w)); }};
  }
};
template <class W, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct MonadPlus<TyCon<AccumT, W, M>> : MonadPlusDefaults<MonadPlus<TyCon<AccumT, W, M>>, TyCon<AccumT, W, M>> {};
template <class W, class M>
  requires IsMonadIO<M> && IsMonoid<W>
struct MonadIO<TyCon<AccumT, W, M>> {
  template <class A>
  static AccumT<W, M, A> liftIO(const IO<A>& m) {
    // The IO action is first raised into M, then lifted with an empty addition.
    return MonadTrans<TyTrans<AccumT, W>>::lift(MonadIO<M>::liftIO(m));
  }
};

// The handler starts from the same accumulated output; what the failed
// action added is lost.
template <class Catch, class W, class M, class A, class Fn>
AccumT<W, M, A> liftCatch(Catch catchInner, const AccumT<W, M, A>& m, Fn h) {
  // If m adds "a" from "<" and then fails, the handler runs from "<", so w is kept for a second
  // use. The handler's error parameter is generic, leaving its type to catchInner.
  return {[catchInner, m, h](W w) {
    return App<M, std::pair<A, W>>(std::invoke(catchInner, m.runAccumT(w), [h, w](const auto& e) { return std::invoke(h, e).runAccumT(w); }));
  }};
}
// An escape adds nothing: what the block added before it is dropped.
template <class W, class CC>
struct LiftedCallCC<TyTrans<AccumT, W>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<AccumT, W, N>;
  CC cc;
  template <class A, class Fn>
  AccumT<W, N, A> call(Fn f) const {
    return {[cc = cc, f](W w) {
      // The inner callCC works on whole (value, addition) pairs, so an escape has to supply an
      // addition as well as a value.
      return cc.template call<std::pair<A, W>>([f, w](const auto& j) {
        auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) {
          // B is the value type expected where the escape is used, which may differ from A. A
          // block that adds "a" and then escapes with 1 yields (1, mempty), so later steps
          // continue from the original w.
          return AccumT<W, N, B>{[j2, a](W) { return j2.template to<std::pair<B, W>>(std::pair<A, W>(a, Monoid<W>::mempty())); }};
        });
        return std::invoke(f, k).runAccumT(w);
      });
    }};
  }
};

}  // namespace strata
