// The lazy writer transformer: WriterT<W, M, A> is an M action yielding
// the pair (value, output), each part Lazy: the outputs of a sequence are
// joined (the first step's output on the left) only when the output is
// forced, and a step's value only when a later step reads it, so a failing
// pair that nothing uses fails nothing. strict::WriterT joins at once.
//
//   auto m = strata::then(tell<TyIO>(String("a")), tell<TyIO>(String("b")));
//   IO<String> out = execWriterT(m);   // "ab"
#pragma once

#include <utility>

#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Data/Monoid.hpp"

namespace strata {

// Pairs a value with an output inside another monad M and keeps both parts in cells, so most steps
// here build new cells instead of computing new values. An action starts at tell, writer, pure or
// lift, is chained by bind, then or liftA2, and ends at runWriterT, execWriterT or their
// TyIdentity forms. M decides how the inner actions run, and this layer works on the pairs they
// yield. The closures inside the cells hold copies of the cells they read, so a result does not
// depend on the lifetime of the pair it was built from.
template <class W, class M, class A>
struct WriterT {
  using value_type = A;
  App<M, LazyPair<A, W>> runWriterT;
};
template <class W, class A>
using Writer = WriterT<W, TyIdentity, A>;

template <class W, class M, class A>
App<M, LazyPair<A, W>> runWriterT(const WriterT<W, M, A>& m) {
  return m.runWriterT;
}
template <class W, class M, class A>
App<M, W> execWriterT(const WriterT<W, M, A>& m) {
  // Only the output is forced; the value's cell is dropped unread, so a value that would fail when
  // forced does no harm here.
  return Functor<M>::fmap([](const LazyPair<A, W>& p) { return p.second.force(); }, m.runWriterT);
}
template <class W, class A>
LazyPair<A, W> runWriter(const Writer<W, A>& m) {
  // Both cells are handed back as they are, and the caller decides which of them to force.
  return m.runWriterT.runIdentity;
}
template <class W, class A>
W execWriter(const Writer<W, A>& m) {
  return m.runWriterT.runIdentity.second.force();
}
template <class M = TyIdentity, class A, class W>
  requires IsMonad<M>
WriterT<W, M, A> writer(std::pair<A, W> p) {
  // Both parts exist already, so they go into ready cells with no work left to put off.
  return {platform::detail::pureLazyPair<M>(Lazy<A>::ready(std::move(p.first)), Lazy<W>::ready(std::move(p.second)))};
}
template <class M = TyIdentity, class W>
  requires IsMonad<M>
WriterT<W, M, Unit> tell(W w) {
  return {platform::detail::pureLazyPair<M>(Lazy<Unit>::ready(unit), Lazy<W>::ready(std::move(w)))};
}
template <class Fn, class W, class M, class A>
WriterT<W, M, A> censor(Fn f, const WriterT<W, M, A>& m) {
  return {Functor<M>::fmap(
      [f](const LazyPair<A, W>& p) {
        // The new cell can be forced after p is gone, so it holds its own copy of the old one. f
        // runs when the new output is forced, and reading only the value never calls it.
        Lazy<W> w = p.second;
        return LazyPair<A, W>(p.first, lazy([f, w] { return W(std::invoke(f, w.force())); }));
      },
      m.runWriterT)};
}

// m's value paired with its output (which is still written); the pair is
// taken apart only when a part is used.
template <class Fn, class W, class M, class A>
WriterT<W, M, std::pair<A, ResultOf<Fn&, const W&>>> listens(Fn f, const WriterT<W, M, A>& m) {
  using B = ResultOf<Fn&, const W&>;
  return {Functor<M>::fmap(
      [f](const LazyPair<A, W>& p) {
        Lazy<A> a = p.first;
        Lazy<W> w = p.second;
        // f runs when the paired value is forced, which forces both a and w. The output cell w
        // goes on unchanged, so reading the output alone calls neither f nor the computation of a.
        return LazyPair<std::pair<A, B>, W>(lazy([f, a, w] { return std::pair<A, B>(a.force(), std::invoke(f, w.force())); }), w);
      },
      m.runWriterT)};
}
template <class W, class M, class A>
WriterT<W, M, std::pair<A, W>> listen(const WriterT<W, M, A>& m) {
  // The function given to listens just copies the output, so a value 1 with output "a" becomes the
  // value (1, "a"), still with output "a".
  return listens([](const W& w) { return w; }, m);
}
// m yields a value and a function, which changes m's output when it is used.
template <class W, class M, class A, class Fn>
WriterT<W, M, A> pass(const WriterT<W, M, std::pair<A, Fn>>& m) {
  return {Functor<M>::fmap(
      [](const LazyPair<std::pair<A, Fn>, W>& p) {
        Lazy<std::pair<A, Fn>> af = p.first;
        Lazy<W> w = p.second;
        // The function sits inside m's value, so forcing the new output forces m's value as well.
        // The reverse does not hold: forcing the new value leaves the output alone and does not
        // call the function.
        return LazyPair<A, W>(lazy([af] { return af.force().first; }), lazy([af, w] { return W(std::invoke(af.force().second, w.force())); }));
      },
      m.runWriterT)};
}
// The inner action changed by f (which may change the monad and output too).
template <class Fn, class W, class M, class A>
auto mapWriterT(Fn f, const WriterT<W, M, A>& m) {
  using NP = ResultOf<Fn&, const App<M, LazyPair<A, W>>&>;
  using P = ArgOf<NP>;
  // All three type arguments are read from what f returns. The pair's members are Lazy cells, so
  // value_type is needed to reach the plain value and output types.
  return WriterT<typename P::second_type::value_type, TagOf<NP>, typename P::first_type::value_type>{std::invoke(f, m.runWriterT)};
}

namespace platform::detail {
template <class W>
Lazy<W> lazyAppend(Lazy<W> a, Lazy<W> b) {
  // Neither side is forced until the joined cell is. The operand order matters because mappend
  // need not be commutative: cells holding "a" and "b" give "ab".
  return lazy([a, b] { return W(Monoid<W>::mappend(a.force(), b.force())); });
}
}  // namespace platform::detail

template <class W>
  requires IsMonoid<W>
struct MonadTrans<TyTrans<WriterT, W>> {
  template <class MA>
  static WriterT<W, TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    // The empty output is the identity of mappend, so a lifted action adds nothing to the outputs
    // around it.
    return {Functor<TagOf<MA>>::fmap([](const A& a) { return LazyPair<A, W>(Lazy<A>::ready(a), Lazy<W>::ready(Monoid<W>::mempty())); }, m)};
  }
};

// Mapping passes the output on without joining it, so W needs no Monoid here, unlike in the Monad
// and Applicative instances.
template <class W, class M>
  requires IsFunctor<M>
struct Functor<TyCon<WriterT, W, M>> : FunctorDefaults<Functor<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  template <class Fn, class A>
  static WriterT<W, M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const WriterT<W, M, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    return {Functor<M>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const LazyPair<A, W>& p) {
          Lazy<A> a = p.first;
          // f waits in the new value cell, while the output cell is passed along as it is. Reading
          // the output of a mapped action therefore never calls f.
          return LazyPair<B, W>(lazy([f, a] { return B(std::invoke(f, a.force())); }), p.second);
        },
        m.runWriterT)};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Monad<TyCon<WriterT, W, M>> : MonadDefaults<Monad<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  // The carrier f() makes, made when the inner action runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    return {::strata::platform::detail::deferRun<M>([f = std::decay_t<Fn>(std::forward<Fn>(f))] { return std::invoke(f).runWriterT; })};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const WriterT<W, M, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = ArgOf<R>;
    // k needs a plain value to choose the next action, so m's value is forced here, as soon as the
    // inner action has yielded its pair. The outputs stay unforced: with "a" from m and "b" from
    // k's action, the result holds a cell that gives "ab" when it is read.
    return R{Monad<M>::bind(m.runWriterT, [k = std::decay_t<Fn>(std::forward<Fn>(f))](const LazyPair<A, W>& p) {
      Lazy<W> w = p.second;
      return Functor<M>::fmap([w](const LazyPair<B, W>& q) { return LazyPair<B, W>(q.first, platform::detail::lazyAppend(w, q.second)); },
                              std::invoke(k, p.first.force()).runWriterT);
    })};
  }
  template <class A, class B>
  static WriterT<W, M, B> then(const WriterT<W, M, A>& m, const WriterT<W, M, B>& k) {
    // p.first is never touched, so unlike bind this goes on to k even when m's value would fail if
    // forced. The outputs are joined in the same way as in bind.
    return {Monad<M>::bind(m.runWriterT, [k](const LazyPair<A, W>& p) {
      Lazy<W> w = p.second;
      return Functor<M>::fmap([w](const LazyPair<B, W>& q) { return LazyPair<B, W>(q.first, platform::detail::lazyAppend(w, q.second)); },
                              k.runWriterT);
    })};
  }
};
template <class W, class M>
  requires IsMonad<M> && IsMonoid<W>
struct Applicative<TyCon<WriterT, W, M>> : ApplicativeDefaults<Applicative<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  template <class A>
  static WriterT<W, M, A> pure(A x) {
    // The empty output makes pure neutral on either side of a bind.
    return {platform::detail::pureLazyPair<M>(Lazy<A>::ready(std::move(x)), Lazy<W>::ready(Monoid<W>::mempty()))};
  }
  template <class Fn, class A, class B>
  static WriterT<W, M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const WriterT<W, M, A>& a, const WriterT<W, M, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    // M's own liftA2 combines the two inner actions, so no bind is involved and neither value is
    // forced to reach the second action. The combined value and the joined output are separate
    // cells, and reading one does not force the other.
    return {Applicative<M>::liftA2(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const LazyPair<A, W>& p, const LazyPair<B, W>& q) {
          Lazy<A> x = p.first;
          Lazy<B> y = q.first;
          return LazyPair<C, W>(lazy([f, x, y] { return C(std::invoke(f, x.force(), y.force())); }),
                                platform::detail::lazyAppend(p.second, q.second));
        },
        a.runWriterT, b.runWriterT)};
  }
};
template <class W, class M>
  requires IsMonadFail<M> && IsMonoid<W>
struct MonadFail<TyCon<WriterT, W, M>> {
  template <class A>
  static WriterT<W, M, A> fail_(const String& s) {
    // The failure is M's own, made at the pair type; no output is attached to it here.
    return {MonadFail<M>::template fail_<LazyPair<A, W>>(s)};
  }
};
template <class W, class M>
  requires IsDeferrable<M>
struct Defer<TyCon<WriterT, W, M>> : platform::detail::DeferInner<M> {};
template <class W, class M>
  requires IsAlternative<M> && IsMonad<M> && IsMonoid<W>
struct Alternative<TyCon<WriterT, W, M>> : AlternativeDefaults<Alternative<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {
  template <class A>
  static WriterT<W, M, A> empty() {
    return {Alternative<M>::template empty<LazyPair<A, W>>()};
  }
  template <class A>
  static WriterT<W, M, A> alt(const WriterT<W, M, A>& a, const WriterT<W, M, A>& b) {
    // M chooses between whole inner actions, so each alternative's output stays with its value and
    // the two outputs are not joined here.
    return {Alternative<M>::alt(a.runWriterT, b.runWriterT)};
  }
  // Offered only where M's Alternative has stops for this pair type; the answer is M's, and the
  // output plays no part in it.
  template <class A>
    requires platform::detail::HasStops<Alternative<M>, App<M, LazyPair<A, W>>>
  static bool stops(const WriterT<W, M, A>& v) {
    return Alternative<M>::stops(v.runWriterT);
  }
};
template <class W, class M>
  requires IsMonadPlus<M> && IsMonoid<W>
struct MonadPlus<TyCon<WriterT, W, M>> : MonadPlusDefaults<MonadPlus<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>> {};
template <class W, class M>
  requires IsMonadIO<M> && IsMonoid<W>
struct MonadIO<TyCon<WriterT, W, M>> {
  template <class A>
  static WriterT<W, M, A> liftIO(const IO<A>& m) {
    // The IO action is first lifted into M, and only then given its empty output by this layer's
    // lift.
    return MonadTrans<TyTrans<WriterT, W>>::lift(MonadIO<M>::liftIO(m));
  }
};

template <class Catch, class W, class M, class A, class Fn>
WriterT<W, M, A> liftCatch(Catch catchInner, const WriterT<W, M, A>& m, Fn h) {
  // catchInner works on inner actions, so the handler's result is unwrapped before it is handed
  // over. The handler takes its error by a generic parameter, which leaves the error type to
  // catchInner.
  return {std::invoke(catchInner, m.runWriterT, [h](const auto& e) { return std::invoke(h, e).runWriterT; })};
}
template <class W, class CC>
struct LiftedCallCC<TyTrans<WriterT, W>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<WriterT, W, N>;
  CC cc;
  template <class A, class Fn>
  WriterT<W, N, A> call(Fn f) const {
    // The inner callCC runs at the pair type, since that is what the inner action yields, while f
    // and its escape see only plain values.
    return {cc.template call<LazyPair<A, W>>([f](const auto& j) {
      auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) {
        // The escape takes a plain A, so it is paired with an empty output before the inner escape
        // is called. B is the value type expected at the place where the escape is used.
        return WriterT<W, N, B>{j2.template to<LazyPair<B, W>>(LazyPair<A, W>(Lazy<A>::ready(a), Lazy<W>::ready(Monoid<W>::mempty())))};
      });
      return std::invoke(f, k).runWriterT;
    })};
  }
};

template <class W, class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<WriterT, W, M>> {
  template <class Fn, class A>
  static WriterT<W, M, platform::detail::ParamOf_t<Fn>> contramap(Fn&& f, const WriterT<W, M, A>& x) {
    using B = platform::detail::ParamOf_t<Fn>;
    // The mapping runs backwards: a pair holding a B is turned into one holding the A that x
    // accepts. B is read from f's parameter, f runs only when the new value cell is forced, and
    // the output passes through unchanged.
    Function<LazyPair<A, W>(LazyPair<B, W>)> g = [f = std::decay_t<Fn>(std::forward<Fn>(f))](LazyPair<B, W> p) {
      Lazy<B> b = p.first;
      return LazyPair<A, W>(lazy([f, b] { return A(f(b.force())); }), p.second);
    };
    return {Contravariant<M>::contramap(g, x.runWriterT)};
  }
};

}  // namespace strata
