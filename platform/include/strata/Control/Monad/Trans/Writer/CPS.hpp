// The continuation-passing writer transformer: cps::WriterT<W, M, A> takes
// the output written so far and gives an M action yielding (value, output
// so far and its own), so each step appends to one accumulated output
// instead of joining a pair per bind. It agrees with strict::WriterT on
// values and outputs; mkWriterT and runWriterT convert between the forms.
//
//   auto m = strata::then(cps::tell<TyIO>(String("a")), cps::tell<TyIO>(String("b")));
//   IO<String> out = cps::execWriterT(m);   // "ab"
#pragma once

#include <utility>

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Function.hpp"
#include "strata/System/IO.hpp"

namespace strata::cps {

// A step here is a function from the output so far to an M action, and bind feeds the output one
// step returns into the next, so nothing is joined at the bind itself. Operations that need a
// step's own output by itself, such as listens, pass and censor, run it from mempty and then
// append the result to the incoming output. The instances below build new carriers around
// unWriterT and leave failure, choice, IO and escapes to the inner monad. New output goes on the
// right throughout, so the monoid need not be commutative.
template <class W, class M, class A>
struct WriterT {
  using value_type = A;
  // The W returned must be the W received with this step's output appended on the right. The type
  // does not enforce this: a function that returned only its own output would lose what earlier
  // steps wrote.
  Function<App<M, std::pair<A, W>>(W)> unWriterT;
};
template <class W, class A>
using Writer = WriterT<W, TyIdentity, A>;

// The carrier of an action yielding (value, output).
template <class W, class M, class A>
  requires IsMonoid<W>
WriterT<W, M, A> mkWriterT(const App<M, std::pair<A, W>>& m) {
  return {[m](W w) {
    // The earlier output w goes on the left: with w "a" and p (1, "b") the result is (1, "ab").
    return Functor<M>::fmap([w](const std::pair<A, W>& p) { return std::pair<A, W>(p.first, Monoid<W>::mappend(w, p.second)); }, m);
  }};
}
template <class W, class M, class A>
  requires IsMonoid<W>
App<M, std::pair<A, W>> runWriterT(const WriterT<W, M, A>& m) {
  // Starting from mempty, the accumulated output is exactly what m itself wrote.
  return m.unWriterT(Monoid<W>::mempty());
}
template <class W, class M, class A>
  requires IsMonoid<W>
App<M, W> execWriterT(const WriterT<W, M, A>& m) {
  // Only the result is mapped, so the inner action's effects still take place although the value
  // is dropped.
  return Functor<M>::fmap([](const std::pair<A, W>& p) { return p.second; }, runWriterT(m));
}
template <class W, class A>
std::pair<A, W> runWriter(const Writer<W, A>& m) {
  return runWriterT(m).runIdentity;
}
template <class W, class A>
W execWriter(const Writer<W, A>& m) {
  return runWriter(m).second;
}
template <class M = TyIdentity, class A, class W>
  requires IsMonad<M> && IsMonoid<W>
WriterT<W, M, A> writer(std::pair<A, W> p) {
  return {[p](W w) { return Applicative<M>::template pure<std::pair<A, W>>(std::pair<A, W>(p.first, Monoid<W>::mappend(w, p.second))); }};
}
// M comes first so that a caller can name the monad, as in tell<TyIO>(v), and have W deduced from
// the argument.
template <class M = TyIdentity, class W>
  requires IsMonad<M> && IsMonoid<W>
WriterT<W, M, Unit> tell(W v) {
  return writer<M>(std::pair<Unit, W>(unit, std::move(v)));
}
// m's value paired with its own output (which is still written).
template <class Fn, class W, class M, class A>
WriterT<W, M, std::pair<A, ResultOf<Fn&, const W&>>> listens(Fn f, const WriterT<W, M, A>& m) {
  using B = ResultOf<Fn&, const W&>;
  return {[f, m](W w) {
    // m runs from mempty, not from w, because otherwise f would also see what was written before
    // m. With w "a" and m writing "b", f gets "b" and the output becomes "ab".
    return Functor<M>::fmap(
        [f, w](const std::pair<A, W>& p) {
          return std::pair<std::pair<A, B>, W>(std::pair<A, B>(p.first, std::invoke(f, p.second)), Monoid<W>::mappend(w, p.second));
        },
        m.unWriterT(Monoid<W>::mempty()));
  }};
}
template <class W, class M, class A>
WriterT<W, M, std::pair<A, W>> listen(const WriterT<W, M, A>& m) {
  return listens([](const W& w) { return w; }, m);
}
template <class W, class M, class A, class Fn>
WriterT<W, M, A> pass(const WriterT<W, M, std::pair<A, Fn>>& m) {
  return {[m](W w) {
    return Functor<M>::fmap(
        [w](const std::pair<std::pair<A, Fn>, W>& p) {
          // The function that m returned beside its value changes m's own output only; w is joined
          // afterwards, untouched. With w "ab", own output "c" and a function that doubles a
          // string, the result is "abcc".
          return std::pair<A, W>(p.first.first, Monoid<W>::mappend(w, W(std::invoke(p.first.second, p.second))));
        },
        m.unWriterT(Monoid<W>::mempty()));
  }};
}
template <class Fn, class W, class M, class A>
WriterT<W, M, A> censor(Fn f, const WriterT<W, M, A>& m) {
  return {[f, m](W w) {
    // f is applied once to the whole output of m, not once per tell: if m writes "x" and then "y",
    // f gets "xy".
    return Functor<M>::fmap([f, w](const std::pair<A, W>& p) { return std::pair<A, W>(p.first, Monoid<W>::mappend(w, W(std::invoke(f, p.second)))); },
                            m.unWriterT(Monoid<W>::mempty()));
  }};
}
// The inner action (value and m's own output) changed by f.
template <class Fn, class W, class M, class A>
auto mapWriterT(Fn f, const WriterT<W, M, A>& m) {
  using NP = ResultOf<Fn&, const App<M, std::pair<A, W>>&>;
  using P = ArgOf<NP>;
  // f is invoked here, while the carrier is built, and not each time it runs. The template
  // arguments are spelled out from f's result because f may change the monad, the value type and
  // the output type.
  return mkWriterT<typename P::second_type, TagOf<NP>, typename P::first_type>(std::invoke(f, runWriterT(m)));
}

}  // namespace strata::cps

namespace strata {

template <class W>
  requires IsMonoid<W>
struct MonadTrans<TyTrans<cps::WriterT, W>> {
  template <class MA>
  static cps::WriterT<W, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    // A lifted action writes nothing, so w is passed on as it came. Only the inner fmap is needed.
    return {[m](W w) { return Functor<TagOf<MA>>::fmap([w](const A& a) { return std::pair<A, W>(a, w); }, m); }};
  }
};

template <class W, class M>
  requires IsFunctor<M>
struct Functor<TyCon<cps::WriterT, W, M>> : FunctorDefaults<Functor<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>> {
  template <class Fn, class A>
  static cps::WriterT<W, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const cps::WriterT<W, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f)), m](W w) {
      // p.second already begins with w, so it is kept as it is; appending w again would duplicate
      // the earlier output.
      return Functor<M>::fmap([f](const std::pair<A, W>& p) { return std::pair<B, W>(std::invoke(f, p.first), p.second); },
                              platform::detail::deferRun<M>([m, w] { return m.unWriterT(w); }));
    }};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Monad<TyCon<cps::WriterT, W, M>> : MonadDefaults<Monad<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>> {
  // The carrier f() makes, made when it runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    // f is not called until an output is supplied, and each run calls it again.
    return {[f = std::decay_t<Fn>(std::forward<Fn>(f))](W w) {
      return ::strata::platform::detail::deferRun<M>([f, w] { return std::invoke(f).unWriterT(w); });
    }};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const cps::WriterT<W, M, A>& m, Fn&& f) {
    return {[k = std::decay_t<Fn>(std::forward<Fn>(f)), m](W w) {
      // p.second holds w followed by m's output, so it is the starting output for the next step.
      // From "", a tell of "a" yields "a", and a following tell of "b" started from "a" yields
      // "ab".
      return Monad<M>::bind(deferM<M>([m, w] { return m.unWriterT(w); }),
                            [k](const std::pair<A, W>& p) { return std::invoke(k, p.first).unWriterT(p.second); });
    }};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Applicative<TyCon<cps::WriterT, W, M>> : ApplicativeDefaults<Applicative<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>> {
  template <class A>
  static cps::WriterT<W, M, A> pure(A x) {
    // The output passes through unchanged, which makes pure neutral in bind. x is copied, not
    // moved, so the carrier can run again.
    return {[x](W w) { return Applicative<M>::template pure<std::pair<A, W>>(std::pair<A, W>(x, std::move(w))); }};
  }
  template <class Fn, class A, class B>
  static cps::WriterT<W, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const cps::WriterT<W, M, A>& a, const cps::WriterT<W, M, B>& b) {
    using T = TyCon<cps::WriterT, W, M>;
    // One operand has to start from the output the other ended with, which takes a bind; the inner
    // liftA2 could not pass it on.
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class W, class M>
  requires IsMonadFail<M> && IsMonoid<W>
struct MonadFail<TyCon<cps::WriterT, W, M>> {
  template <class A>
  static cps::WriterT<W, M, A> fail_(const String& s) {
    // The incoming output is ignored: the result is M's own failure, with no pair to carry it.
    return {[s](W) { return MonadFail<M>::template fail_<std::pair<A, W>>(s); }};
  }
};
// Built when run: the carrier is a function.
template <class W, class M>
struct Defer<TyCon<cps::WriterT, W, M>> : platform::detail::DeferCall {};
template <class W, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct Alternative<TyCon<cps::WriterT, W, M>> : AlternativeDefaults<Alternative<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>> {
  template <class A>
  static cps::WriterT<W, M, A> empty() {
    return {[](W) { return Alternative<M>::template empty<std::pair<A, W>>(); }};
  }
  template <class A>
  static cps::WriterT<W, M, A> alt(const cps::WriterT<W, M, A>& a, const cps::WriterT<W, M, A>& b) {
    // Both alternatives start from the same w, so b never sees what a wrote. Both inner actions
    // are obtained before M's alt is called to combine them.
    return {[a, b](W w) { return Alternative<M>::alt(a.unWriterT(w), b.unWriterT(w)); }};
  }
};
template <class W, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct MonadPlus<TyCon<cps::WriterT, W, M>> : MonadPlusDefaults<MonadPlus<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadIO<M> && IsMonoid<W>
struct MonadIO<TyCon<cps::WriterT, W, M>> {
  template <class A>
  static cps::WriterT<W, M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<cps::WriterT, W>>::lift(MonadIO<M>::liftIO(m));
  }
};

namespace cps {
// The handler continues from the output written before m.
template <class Catch, class W, class M, class A, class Fn>
WriterT<W, M, A> liftCatch(Catch catchInner, const WriterT<W, M, A>& m, Fn h) {
  return {[catchInner, m, h](W w) {
    // What m wrote before failing is lost, since the handler gets the captured w. With w "a", m
    // writing "b" and then failing, and a handler writing "c", the output is "ac".
    return App<M, std::pair<A, W>>(std::invoke(catchInner, m.unWriterT(w), [h, w](const auto& e) { return std::invoke(h, e).unWriterT(w); }));
  }};
}
}  // namespace cps
template <class W, class CC>
struct LiftedCallCC<TyTrans<cps::WriterT, W>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<cps::WriterT, W, N>;
  CC cc;
  template <class A, class Fn>
  cps::WriterT<W, N, A> call(Fn f) const {
    return {[cc = cc, f](W w) {
      // The inner callCC works on (value, output) pairs, so its escape must be given an output as
      // well as a value.
      return cc.template call<std::pair<A, W>>([f, w](const auto& j) {
        auto k = platform::detail::liftEscape(j, [w]<class B>(const auto& j2, const A& a) {
          // The escape ignores the output current at the jump and delivers the one from entry.
          // Entered with "a", a body that writes "b" and then escapes with 5 ends as (5, "a"). B
          // is the value type expected where the escape is called, while the value carried out has
          // type A.
          return cps::WriterT<W, N, B>{[j2, a, w](W) { return j2.template to<std::pair<B, W>>(std::pair<A, W>(a, w)); }};
        });
        return std::invoke(f, k).unWriterT(w);
      });
    }};
  }
};

}  // namespace strata
