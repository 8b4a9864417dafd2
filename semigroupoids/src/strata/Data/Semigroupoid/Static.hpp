// Static arrows: Static<F, A, B> is a container F of functions from A to B.
// They compose as arrows (Semigroupoid, Category, Arrow, ArrowChoice,
// ArrowZero, ArrowPlus) and, at a fixed A, act as a container of results
// (Functor, Apply, Applicative, Alt, Plus, Extend, Comonad). Every two-operand operation
// maps a plain-function combinator over the left container and combines with
// the right one by F's <.> (or <*>): F's effects come in operand order.
//
//   namespace sg = strata::semigroupoids;
//   sg::Static<TyMaybe, Int, Int> inc(Just(Function<Int(Int)>([](Int x) { return x + 1; })));
//   auto r = sg::o(inc, dbl).runStatic;                 // Just (x -> 2x + 1)
#pragma once

#include "strata/Data/Functor/Plus.hpp"
#include "strata/Data/Semigroupoid.hpp"

namespace strata::semigroupoids {

// Lifts plain-function combinators into a container F, so that arrows carrying effects or failure
// compose like ordinary functions. An operation on existing arrows reads their runStatic, rewrites
// or pairs up the functions inside through F's own records, and wraps the result in a new Static.
// With two operands whose functions must meet, the left function becomes one that waits for the
// right, and F's apply or ap supplies it. The helpers in detail hold the shared function steps and
// capture by value, so a result does not refer back to its operands. What F and A provide decides
// which records exist.
template <class F, class A, class B>
struct Static {
  // The container lies outside the functions, so its effects, or its emptiness, are settled before
  // an A is given. That is why choice and zero can work on it without running a function.
  App<F, Function<B(A)>> runStatic;
  // Explicit, so that a bare container of functions does not turn into an arrow silently. It is
  // taken by value and moved on, which spares a second copy.
  explicit Static(App<F, Function<B(A)>> x) : runStatic(std::move(x)) {}
};

namespace detail {
// k and g at the same argument: k x (g x), so k must return a function.
template <class A, class B, class C>
Function<Function<C(A)>(Function<B(A)>)> combining(Function<Function<C(B)>(A)> k) {
  // With k x = (b -> x * b) and g x = x + 1, the argument 3 gives k(3)(4) = 12. Here x is passed
  // to both calls as it is, because moving it into one could leave the other a moved-from value.
  return Function<Function<C(A)>(Function<B(A)>)>([k](const Function<B(A)>& g) {
    return Function<C(A)>([k, g](A x) { return k(x)(g(x)); });
  });
}
// h after g.
template <class A, class B, class Hn>
auto postCompose(Hn h) {
  using C = ResultOf<Hn&, const B&>;
  // Here x has a single use and can be moved. The inner lambda is not mutable, so h must be
  // callable as const; std::invoke also admits member pointers.
  return [h](const Function<B(A)>& g) { return Function<C(A)>([h, g](A x) { return std::invoke(h, g(std::move(x))); }); };
}
// The combinator of o: s's function after t's.
template <class A, class J, class B>
Function<Function<B(A)>(Function<J(A)>)> after(const Function<B(J)>& s) {
  // Curried so that F's apply can supply t later: with s adding 1 and t doubling, the argument 5
  // gives 11. A cannot be deduced from s, so callers name it first.
  return Function<Function<B(A)>(Function<J(A)>)>(
      [s](const Function<J(A)>& t) { return Function<B(A)>([s, t](A x) { return s(t(std::move(x))); }); });
}
// Each g turned into the function of m that puts m in front of g's argument.
template <class F, class A, class B, class Join>
Static<F, A, B> shifted(const App<F, Function<B(A)>>& ws, const A& m, Join join) {
  // With m = 3, join as addition and g doubling, the new function takes 4 to g(7) = 14. The order
  // join(m, x) matters wherever the combination does not commute.
  return Static<F, A, B>(Functor<F>::fmap(
      [m, join](const Function<B(A)>& g) { return Function<B(A)>([g, m, join](A x) { return g(join(m, x)); }); }, ws));
}
}  // namespace detail

// --- As a container of results at a fixed input --------------------------------------

template <class F, class A>
  requires IsApply<F>
struct Apply<TyCon<Static, F, A>> : ApplyDefaults<Apply<TyCon<Static, F, A>>, TyCon<Static, F, A>> {
  // Both functions receive the same input: at x the result is s's function at x, applied to t's
  // value at x.
  template <class G, class B>
  static Static<F, A, ResultOf<const G&, const B&>> apply(const Static<F, A, G>& s, const Static<F, A, B>& t) {
    using C = ResultOf<const G&, const B&>;
    // fmap replaces the functions and leaves F's structure alone, so the combination below still
    // meets all of s's effects.
    auto k = Functor<F>::fmap(
        [](const Function<G(A)>& fg) {
          // G may be any callable type; wrapping its value in Function<C(B)> gives combining the
          // one type it expects.
          return detail::combining<A, B, C>(Function<Function<C(B)>(A)>([fg](A x) { return Function<C(B)>(fg(std::move(x))); }));
        },
        s.runStatic);
    // With Maybe, Nothing on either side makes the whole arrow Nothing, whatever the input would
    // have been.
    return Static<F, A, C>(Apply<F>::apply(k, t.runStatic));
  }
  template <class Fn, class B, class C>
  static Static<F, A, ResultOf<Fn&, const B&, const C&>> liftF2(Fn&& h, const Static<F, A, B>& s, const Static<F, A, C>& t) {
    using D = ResultOf<Fn&, const B&, const C&>;
    // One owned copy of h outlives this call. F may hold several functions, and each takes its own
    // copy from hv, which forwarding h straight into the mapping could not give.
    auto hv = std::decay_t<Fn>(std::forward<Fn>(h));
    auto k = Functor<F>::fmap(
        [hv](const Function<B(A)>& g) {
          // With h(a, b) = 10a + b, g adding 1 and t's function doubling, the input 3 gives b = 4
          // and c = 6, so the result is 46.
          return detail::combining<A, C, D>(Function<Function<D(C)>(A)>([hv, g](A x) {
            // Moving x is fine here, since combining passes a copy and keeps its own for t's
            // function.
            B b = g(std::move(x));
            return Function<D(C)>([hv, b](const C& c) { return std::invoke(hv, b, c); });
          }));
        },
        s.runStatic);
    return Static<F, A, D>(Apply<F>::apply(k, t.runStatic));
  }
  // s contributes its effects only: its functions become x -> (y -> y).
  template <class B, class C>
  static Static<F, A, C> applyRight(const Static<F, A, B>& s, const Static<F, A, C>& t) {
    // s still has to be mapped rather than dropped: a Nothing on the left must make the result
    // Nothing.
    auto k = Functor<F>::fmap(
        [](const Function<B(A)>&) {
          // The function from s is not even captured, so it never runs. At x, combining feeds t's
          // value to the identity and returns it.
          return detail::combining<A, C, C>(Function<Function<C(C)>(A)>([](A) { return Function<C(C)>([](C y) { return y; }); }));
        },
        s.runStatic);
    return Static<F, A, C>(Apply<F>::apply(k, t.runStatic));
  }
  template <class B, class C>
  static Static<F, A, B> applyLeft(const Static<F, A, B>& s, const Static<F, A, C>& t) {
    // Unlike applyRight, both functions run at x: combining computes t's value before it calls the
    // function built here, which then discards it.
    auto k = Functor<F>::fmap(
        [](const Function<B(A)>& g) {
          return detail::combining<A, C, B>(Function<Function<B(C)>(A)>([g](A x) {
            // g waits until t's value has arrived, so x is kept by copy for it.
            return Function<B(C)>([g, x](const C&) { return g(x); });
          }));
        },
        s.runStatic);
    return Static<F, A, B>(Apply<F>::apply(k, t.runStatic));
  }
};

// Choice is F's, on the containers unchanged. Repetition is F's own over
// the functions, read back pointwise: the same values as the interface's
// defaults through Static's Applicative, which could only run over an F
// with deferred values.
template <class F, class A>
  requires IsAlt<F>
struct Alt<TyCon<Static, F, A>> : detail::AltInnerLazy<Alt<TyCon<Static, F, A>>, TyCon<Static, F, A>, Static, F, A> {
  template <class Ap, class B>
  static Static<F, A, List<B>> some(const Static<F, A, B>& v) {
    // Applicative<F> is passed where the interface has Ap, because the repetition runs on F's
    // container and not on Static's.
    return pointwise<B>(Alt<F>::template some<Applicative<F>>(v.runStatic));
  }
  template <class Ap, class B>
  static Static<F, A, List<B>> many(const Static<F, A, B>& v) {
    // With Maybe and v holding Nothing, F's many gives Just an empty list of functions, which
    // reads back as x -> []; some gives Nothing there.
    return pointwise<B>(Alt<F>::template many<Applicative<F>>(v.runStatic));
  }

 private:
  // A list of functions as the function giving the list of their results,
  // each computed when its cell is.
  template <class B>
  static Static<F, A, List<B>> pointwise(const App<F, List<Function<B(A)>>>& gss) {
    return Static<F, A, List<B>>(Functor<F>::fmap(
        [](const List<Function<B(A)>>& gs) {
          // Functions adding 1 and doubling give [6, 10] at 5. The mapping keeps x by copy, since
          // a cell may be computed after this call has returned.
          return Function<List<B>(A)>([gs](A x) { return list::map([x](const Function<B(A)>& g) { return g(x); }, gs); });
        },
        gss));
  }
};
template <class F, class A>
  requires IsPlus<F>
struct Plus<TyCon<Static, F, A>> : PlusDefaults<TyCon<Static, F, A>> {
  template <class B>
  static Static<F, A, B> zero() {
    // F's zero is asked for at the function type, so neither an A nor a B has to exist.
    return Static<F, A, B>(Plus<F>::template zero<Function<B(A)>>());
  }
};

// The argument a new function receives goes in front, with <>, of the
// arguments of every function h sees.
template <class F, class A>
  requires IsExtend<F> && IsSemigroup<A>
struct Extend<TyCon<Static, F, A>> : ExtendDefaults<Extend<TyCon<Static, F, A>>, TyCon<Static, F, A>> {
  template <class Hn, class B>
  static auto extended(Hn&& h, const Static<F, A, B>& s) {
    using C = ResultOf<Hn&, const Static<F, A, B>&>;
    auto hv = std::decay_t<Hn>(std::forward<Hn>(h));
    // F hands over each sub-container ws, and its place in the result is taken by a function that
    // runs h on ws once an m is known.
    return Static<F, A, C>(Extend<F>::extended(
        [hv](const App<F, Function<B(A)>>& ws) {
          // h runs anew at each call of this function; its result is not stored.
          return Function<C(A)>([hv, ws](A m) {
            // p is m and q the argument h supplies, so with strings m = "ab" and h asking at "c"
            // call g at "abc". Swapping them would give "cab".
            return std::invoke(hv, detail::shifted<F>(ws, m, [](const A& p, const A& q) { return Semigroup<A>::sappend(p, q); }));
          });
        },
        s.runStatic));
  }
};

// --- As arrows -----------------------------------------------------------------------

// The argument goes through t's function first; the containers combine with
// s's first.
template <class F>
  requires IsApply<F>
struct Semigroupoid<TyCon2<Static, F>> {
  template <class J, class B, class A>
  static Static<F, A, B> o(const Static<F, J, B>& s, const Static<F, A, J>& t) {
    // Needs only F's <.>, so composition exists even where F has no pure and hence no identity
    // arrow. With a logging F, s's marks precede t's although t's function runs first.
    return Static<F, A, B>(Apply<F>::apply(Functor<F>::fmap([](const Function<B(J)>& g) { return detail::after<A, J, B>(g); }, s.runStatic), t.runStatic));
  }
};

}  // namespace strata::semigroupoids

namespace strata {

// Asks only that F maps: results change, while F's structure and the input type stay as they are.
template <class F, class A>
  requires IsFunctor<F>
struct Functor<TyCon<semigroupoids::Static, F, A>>
    : FunctorDefaults<Functor<TyCon<semigroupoids::Static, F, A>>, TyCon<semigroupoids::Static, F, A>> {
  template <class Fn, class B>
  static semigroupoids::Static<F, A, ResultOf<Fn&, const B&>> fmap(Fn&& h, const semigroupoids::Static<F, A, B>& s) {
    using C = ResultOf<Fn&, const B&>;
    // h is copied or moved into postCompose once, and each function in the container then gets its
    // own copy.
    return semigroupoids::Static<F, A, C>(
        Functor<F>::fmap(semigroupoids::detail::postCompose<A, B>(std::decay_t<Fn>(std::forward<Fn>(h))), s.runStatic));
  }
  template <class C, class B>
  static semigroupoids::Static<F, A, C> mapConst(const C& c, const semigroupoids::Static<F, A, B>& s) {
    // The old functions are never called, yet the structure stays: Just f becomes Just (x -> c),
    // and Nothing remains Nothing.
    return semigroupoids::Static<F, A, C>(
        Functor<F>::fmap([c](const Function<B(A)>&) { return Function<C(A)>([c](const A&) { return c; }); }, s.runStatic));
  }
};

template <class F, class A>
  requires IsApplicative<F>
struct Applicative<TyCon<semigroupoids::Static, F, A>>
    : ApplicativeDefaults<Applicative<TyCon<semigroupoids::Static, F, A>>, TyCon<semigroupoids::Static, F, A>> {
  // The constant function: its argument is never looked at.
  template <class B>
  static semigroupoids::Static<F, A, B> pure(B x) {
    // F's pure adds no effects. Each call returns a fresh copy of x, so B must be copyable.
    return semigroupoids::Static<F, A, B>(
        Applicative<F>::template pure<Function<B(A)>>(Function<B(A)>([x](const A&) { return x; })));
  }
  template <class G, class B>
  static semigroupoids::Static<F, A, ResultOf<const G&, const B&>> ap(const semigroupoids::Static<F, A, G>& s,
                                                                      const semigroupoids::Static<F, A, B>& t) {
    using C = ResultOf<const G&, const B&>;
    // The same step as Apply's apply, but finished with F's ap, so an F with the platform's
    // Applicative and no Apply record will do.
    auto k = Functor<F>::fmap(
        [](const Function<G(A)>& fg) {
          return semigroupoids::detail::combining<A, B, C>(
              Function<Function<C(B)>(A)>([fg](A x) { return Function<C(B)>(fg(std::move(x))); }));
        },
        s.runStatic);
    return semigroupoids::Static<F, A, C>(Applicative<F>::ap(k, t.runStatic));
  }
};

// A must be a monoid here where Extend accepts a semigroup, because extract needs an input of its
// own to feed the function.
template <class F, class A>
  requires comonad::IsComonad<F> && IsMonoid<A>
struct comonad::Comonad<TyCon<semigroupoids::Static, F, A>>
    : comonad::ComonadDefaults<comonad::Comonad<TyCon<semigroupoids::Static, F, A>>, TyCon<semigroupoids::Static, F, A>> {
  // The extracted function at the monoid's empty value.
  template <class B>
  static B extract(const semigroupoids::Static<F, A, B>& s) {
    // With A as numbers under addition the empty value is 0, so x -> x + 5 extracts to 5.
    return comonad::Comonad<F>::extract(s.runStatic)(Monoid<A>::mempty());
  }
  template <class Hn, class B>
  static auto extend(Hn&& h, const semigroupoids::Static<F, A, B>& s) {
    using C = ResultOf<Hn&, const semigroupoids::Static<F, A, B>&>;
    auto hv = std::decay_t<Hn>(std::forward<Hn>(h));
    // Extracting from the result gives back h(s): the input is then the empty value, and putting
    // that in front changes no argument. This rests on the monoid's identity law.
    return semigroupoids::Static<F, A, C>(comonad::Comonad<F>::extend(
        [hv](const App<F, Function<B(A)>>& ws) {
          return Function<C(A)>([hv, ws](A m) {
            return std::invoke(
                hv, semigroupoids::detail::shifted<F>(ws, m, [](const A& p, const A& q) { return Monoid<A>::mappend(p, q); }));
          });
        },
        s.runStatic));
  }
};

template <class F>
  requires IsApplicative<F>
struct Category<TyCon2<semigroupoids::Static, F>> {
  template <class A>
  static semigroupoids::Static<F, A, A> id() {
    // pure brings no effects and the function returns its input, so composing with this arrow on
    // either side leaves the other unchanged.
    return semigroupoids::Static<F, A, A>(Applicative<F>::template pure<Function<A(A)>>(Function<A(A)>([](A a) { return a; })));
  }
  template <class C, class B, class A>
  static semigroupoids::Static<F, A, C> compose(const semigroupoids::Static<F, B, C>& s, const semigroupoids::Static<F, A, B>& t) {
    // Agrees with Semigroupoid's o wherever F's ap and <.> agree; both pass through detail::after,
    // so a change to the order of functions there reaches both.
    return semigroupoids::Static<F, A, C>(
        Applicative<F>::ap(Functor<F>::fmap([](const Function<C(B)>& g) { return semigroupoids::detail::after<A, B, C>(g); }, s.runStatic), t.runStatic));
  }
};

template <class F>
  requires IsApplicative<F>
struct Arrow<TyCon2<semigroupoids::Static, F>> : ArrowDefaults<Arrow<TyCon2<semigroupoids::Static, F>>, TyCon2<semigroupoids::Static, F>> {
  template <class A, class Fn>
  static semigroupoids::Static<F, A, ResultOf<Fn&, const A&>> arr(Fn&& h) {
    using B = ResultOf<Fn&, const A&>;
    // The function is lifted with no effects. A must be named by the caller, as h alone does not
    // fix it.
    return semigroupoids::Static<F, A, B>(
        Applicative<F>::template pure<Function<B(A)>>(Function<B(A)>(std::decay_t<Fn>(std::forward<Fn>(h)))));
  }
  template <class C, class A, class B>
  static semigroupoids::Static<F, std::pair<A, C>, std::pair<B, C>> first(const semigroupoids::Static<F, A, B>& s) {
    using P = std::pair<A, C>;
    using Q = std::pair<B, C>;
    // Only fmap is used, so no effects are added. With g adding 1, (3, c) becomes (4, c). C comes
    // first in the template list because no argument mentions it.
    return semigroupoids::Static<F, P, Q>(Functor<F>::fmap(
        [](const Function<B(A)>& g) { return Function<Q(P)>([g](const P& p) { return Q(g(p.first), p.second); }); },
        s.runStatic));
  }
  template <class C, class A, class B>
  static semigroupoids::Static<F, std::pair<C, A>, std::pair<C, B>> second(const semigroupoids::Static<F, A, B>& s) {
    using P = std::pair<C, A>;
    using Q = std::pair<C, B>;
    // The mirror of first: the left half is copied through and g works on the right.
    return semigroupoids::Static<F, P, Q>(Functor<F>::fmap(
        [](const Function<B(A)>& g) { return Function<Q(P)>([g](const P& p) { return Q(p.first, g(p.second)); }); },
        s.runStatic));
  }
  // (x, y) to (s's function at x, t's at y).
  template <class A, class B, class C, class D>
  static semigroupoids::Static<F, std::pair<A, C>, std::pair<B, D>> parallel(const semigroupoids::Static<F, A, B>& s,
                                                                             const semigroupoids::Static<F, C, D>& t) {
    using P = std::pair<A, C>;
    using Q = std::pair<B, D>;
    using Step = Function<Function<Q(P)>(Function<D(C)>)>;
    // Built directly with one fmap and one ap rather than by chaining first and second; s's
    // effects still come before t's.
    auto k = Functor<F>::fmap(
        [](const Function<B(A)>& g) {
          return Step([g](const Function<D(C)>& h) {
            // With g adding 1 and h doubling, (3, 5) gives (4, 10).
            return Function<Q(P)>([g, h](const P& p) { return Q(g(p.first), h(p.second)); });
          });
        },
        s.runStatic);
    return semigroupoids::Static<F, P, Q>(Applicative<F>::ap(k, t.runStatic));
  }
};

template <class F>
  requires IsApplicative<F>
struct ArrowChoice<TyCon2<semigroupoids::Static, F>>
    : ArrowChoiceDefaults<ArrowChoice<TyCon2<semigroupoids::Static, F>>, TyCon2<semigroupoids::Static, F>> {
  template <class C, class A, class B>
  static semigroupoids::Static<F, Either<A, C>, Either<B, C>> left(const semigroupoids::Static<F, A, B>& s) {
    using E = Either<A, C>;
    using R = Either<B, C>;
    return semigroupoids::Static<F, E, R>(Functor<F>::fmap(
        [](const Function<B(A)>& g) {
          // Both arms are converted to R, since ?: needs one common type. isLeft is tested first,
          // so only the side that is present is read.
          return Function<R(E)>([g](const E& e) { return e.isLeft() ? R(Left(g(e.left()))) : R(Right(e.right())); });
        },
        s.runStatic));
  }
  template <class C, class A, class B>
  static semigroupoids::Static<F, Either<C, A>, Either<C, B>> right(const semigroupoids::Static<F, A, B>& s) {
    using E = Either<C, A>;
    using R = Either<C, B>;
    return semigroupoids::Static<F, E, R>(Functor<F>::fmap(
        [](const Function<B(A)>& g) {
          // A Left passes through with its value unchanged, though its type becomes R; g is called
          // for a Right alone.
          return Function<R(E)>([g](const E& e) { return e.isLeft() ? R(Left(e.left())) : R(Right(g(e.right()))); });
        },
        s.runStatic));
  }
  template <class A, class B, class C, class D>
  static semigroupoids::Static<F, Either<A, C>, Either<B, D>> plus(const semigroupoids::Static<F, A, B>& s,
                                                                   const semigroupoids::Static<F, C, D>& t) {
    using E = Either<A, C>;
    using R = Either<B, D>;
    using Step = Function<Function<R(E)>(Function<D(C)>)>;
    // The input picks one function, but the effects of both containers happen anyway. With Maybe,
    // a Nothing in t makes the whole arrow Nothing, even for inputs that are Left.
    auto k = Functor<F>::fmap(
        [](const Function<B(A)>& g) {
          return Step([g](const Function<D(C)>& h) {
            return Function<R(E)>([g, h](const E& e) { return e.isLeft() ? R(Left(g(e.left()))) : R(Right(h(e.right()))); });
          });
        },
        s.runStatic);
    return semigroupoids::Static<F, E, R>(Applicative<F>::ap(k, t.runStatic));
  }
  template <class A, class B, class C>
  static semigroupoids::Static<F, Either<A, B>, C> fanin(const semigroupoids::Static<F, A, C>& s,
                                                         const semigroupoids::Static<F, B, C>& t) {
    using E = Either<A, B>;
    using Step = Function<Function<C(E)>(Function<C(B)>)>;
    auto k = Functor<F>::fmap(
        [](const Function<C(A)>& g) {
          return Step([g](const Function<C(B)>& h) {
            // Both functions end in C, so no Either is rebuilt: with g adding 1, Left(3) gives 4.
            return Function<C(E)>([g, h](const E& e) { return e.isLeft() ? g(e.left()) : h(e.right()); });
          });
        },
        s.runStatic);
    // As in plus, both containers are combined before an input chooses a side.
    return semigroupoids::Static<F, E, C>(Applicative<F>::ap(k, t.runStatic));
  }
};

template <class F>
  requires IsAlternative<F>
struct ArrowZero<TyCon2<semigroupoids::Static, F>> {
  template <class A, class B>
  static semigroupoids::Static<F, A, B> zeroArrow() {
    // With Maybe this is Nothing, and composing it with another arrow on either side is Nothing
    // again.
    return semigroupoids::Static<F, A, B>(Alternative<F>::template empty<Function<B(A)>>());
  }
};
template <class F>
  requires IsAlternative<F>
struct ArrowPlus<TyCon2<semigroupoids::Static, F>> {
  template <class A, class B>
  static semigroupoids::Static<F, A, B> arrowPlus(const semigroupoids::Static<F, A, B>& s, const semigroupoids::Static<F, A, B>& t) {
    // The choice is between containers, before an argument is seen: with Maybe, Just f against
    // Just g keeps f for all inputs.
    return semigroupoids::Static<F, A, B>(Alternative<F>::alt(s.runStatic, t.runStatic));
  }
};

}  // namespace strata
