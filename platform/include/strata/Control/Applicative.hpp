// Applicative functors: functors whose effects combine. pure<F>(x) wraps a
// value (the tag is named, since nothing else says which F); ap, liftA2,
// seqRight and seqLeft combine two effects, the left one first. Alternative
// adds a choice between effects with a failing unit.
//
//   auto s = liftA2(std::plus<>{}, Just(Int(1)), Just(Int(2)));   // Just 3
//   auto p = pure<TyCon<List>>(Int(7));                          // [7]
//   auto c = alt(Maybe<Int>(Nothing), Just(Int(4)));             // Just 4
//
// Interface Applicative<F> (requires Functor<F>):
//   pure<A>(x)           required
//   ap(ff, fa)           `<*>`; default liftA2 of application
//   liftA2(f, fa, fb)    default ap(fmap(curried f, fa), fb)
//   seqRight(fa, fb)     `*>`, keeps the right result; default liftA2
//   seqLeft(fa, fb)      `<*`, keeps the left result; default liftA2
// Minimal complete definition: pure, and ap or liftA2.
// Laws: ap(pure(id), v) == v; ap(pure(f), pure(x)) == pure(f(x));
//       ap(u, pure(y)) == ap(pure($ y), u); composition;
//       fmap(f, x) == ap(pure(f), x).
//
// Optional operations, found by the free functions: replicate_(n, m) for
// replicateM_, traverseList_(f, xs) and traverseList(f, xs) for traverse_
// and traverse over lists. An action type that runs later (IO) gives them
// to loop in one piece instead of building a node per element.
//
// Interface Alternative<F> (requires Applicative<F>):
//   empty<A>()   required      alt(a, b)   `<|>`, required
//   some(v), many(v): one or more / zero or more. The defaults are
//   s = cons <$> v <*> m and m = s <|> pure [], the rest m re-entered
//   through a value built when used (Defer, below) where F has one; where
//   it has none they give the value where v holds no result (the optional
//   member stops(v)) and raise the divergence error otherwise, as they do
//   when a rest must be made before it can be made. Nothing recurses
//   without end.
// Laws: alt is associative with unit empty.
#pragma once

#include <memory>
#include <type_traits>

#include "strata/Data/Functor.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/StackRoom.hpp"

namespace strata {

template <class F>
struct Applicative;  // no primary: no implementation

template <class F>
concept IsApplicative = IsFunctor<F> && requires(const App<F, Int>& x, const App<F, Bool>& y) {
  { Applicative<F>::template pure<Int>(Int(0)) } -> std::same_as<App<F, Int>>;
  { Applicative<F>::seqRight(x, y) } -> std::same_as<App<F, Bool>>;
};

namespace platform::detail {
template <class I>
concept KeepsAp = requires {
  { I::ap(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsLiftA2 = requires {
  { I::liftA2(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
}  // namespace platform::detail

template <class Self, class F>
struct ApplicativeDefaults {
  static KeepsDefault ap(DefaultProbe);
  static KeepsDefault liftA2(DefaultProbe);

  template <class FF, class FA>
  static auto ap(const FF& ff, const FA& fa) {
    static_assert(!(platform::detail::KeepsAp<Self> && platform::detail::KeepsLiftA2<Self>),
                  "Applicative: an implementation must define ap or liftA2");
    return Self::liftA2([](const auto& f, const auto& a) { return std::invoke(f, a); }, ff, fa);
  }
  template <class Fn, class FA, class FB>
  static auto liftA2(Fn&& f, const FA& fa, const FB& fb) {
    static_assert(!(platform::detail::KeepsAp<Self> && platform::detail::KeepsLiftA2<Self>),
                  "Applicative: an implementation must define ap or liftA2");
    using B = ArgOf<FB>;
    auto curried = Functor<F>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const ArgOf<FA>& a) {
          return Function<ResultOf<const std::decay_t<Fn>&, const ArgOf<FA>&, const B&>(B)>(
              [f, a](B b) { return std::invoke(f, a, b); });
        },
        fa);
    return Self::ap(curried, fb);
  }
  template <class FA, class FB>
  static FB seqRight(const FA& fa, const FB& fb) {
    return Self::liftA2([](const auto&, const auto& b) { return b; }, fa, fb);
  }
  template <class FA, class FB>
  static FA seqLeft(const FA& fa, const FB& fb) {
    return Self::liftA2([](const auto& a, const auto&) { return a; }, fa, fb);
  }
};

template <class F, class A>
  requires IsApplicative<F>
App<F, std::decay_t<A>> pure(A&& x) {
  return Applicative<F>::template pure<std::decay_t<A>>(std::forward<A>(x));
}
template <class FF, class FA>
  requires IsApplicative<TagOf<FA>>
auto ap(const FF& ff, const FA& fa) {
  return Applicative<TagOf<FA>>::ap(ff, fa);
}
template <class Fn, class FA, class FB>
  requires IsApplicative<TagOf<FA>>
auto liftA2(Fn&& f, const FA& fa, const FB& fb) {
  return Applicative<TagOf<FA>>::liftA2(std::forward<Fn>(f), fa, fb);
}
template <class FA, class FB>
  requires IsApplicative<TagOf<FA>>
FB seqRight(const FA& fa, const FB& fb) {
  return Applicative<TagOf<FA>>::seqRight(fa, fb);
}
template <class FA, class FB>
  requires IsApplicative<TagOf<FA>>
FA seqLeft(const FA& fa, const FB& fb) {
  return Applicative<TagOf<FA>>::seqLeft(fa, fb);
}

// --- Values built when used -------------------------------------------------------

// Types whose values can stand for a value built only when it is used: the
// list (its cells are made on demand), actions, carriers that are
// functions, and the carriers and combinators over one of these. The
// repetition defaults re-enter through Defer<F>::make(f), f giving the
// value; C++'s computed values have no other deferral. `pure` says that the
// deferred form is a value, not a computation run later or with arguments:
// needing it while it is being made is a loop; settle(x) makes the outer
// layer of such a value (a list's first cell).
template <class F>
struct Defer;
template <class F>
concept IsDeferrable = requires { typename Defer<F>::deferrable; };

template <class F, class Fn>
  requires IsDeferrable<F>
auto deferValue(Fn f) {
  return Defer<F>::make(std::move(f));
}

template <>
struct Defer<TyCon<List>> {
  using deferrable = void;
  static constexpr bool pure = true;
  template <class Fn>
  static auto make(Fn f) {
    using R = std::invoke_result_t<Fn&>;
    return R::lazy(std::move(f));
  }
  template <class A>
  static void settle(const List<A>& xs) {
    (void)xs.null();
  }
};

namespace platform::detail {
// Carriers that hold one inner value of M, their only field, defer as M does.
template <class M>
struct DeferInner {
  using deferrable = void;
  static constexpr bool pure = Defer<M>::pure;
  template <class Fn>
  static auto make(Fn f) {
    using R = std::invoke_result_t<Fn&>;
    return R{Defer<M>::make([f] { return onlyField(f()); })};
  }
  template <class R>
  static void settle(const R& x) {
    if constexpr (pure) Defer<M>::settle(onlyField(x));
  }
};
// Carriers that are functions defer by building the value when called; a
// long chain of such calls goes on on fresh stack.
struct DeferCall {
  using deferrable = void;
  static constexpr bool pure = false;
  template <class Fn>
  static auto make(Fn f) {
    using R = std::invoke_result_t<Fn&>;
    // The reference captures end with the call.
    return R{[f](const auto&... xs) { return withStackRoom([&] { return onlyField(f())(xs...); }); }};
  }
};
}  // namespace platform::detail

// --- Alternative ----------------------------------------------------------------

template <class F>
struct Alternative;  // no primary: no implementation

[[noreturn]] void alternativeDiverges(const char* what);  // some/many of a lasting success

namespace platform::detail {
template <class A>
struct ConsFn {
  List<A> operator()(const A& x, const List<A>& xs) const { return cons(x, xs); }
};
// An optional member of a choice record (Alternative, or the Alt of
// semigroupoids): stops(v) says that v holds no result, so combining it
// with anything gives a value without reading the other operand (Nothing,
// an empty list, and the combinators made of such).
template <class Rec, class FA>
concept HasStops = requires(const FA& v) {
  { Rec::stops(v) } -> std::convertible_to<bool>;
};
// cons <$> v <*> m for a v that stops: m is never read, so any value serves.
template <class Ap, class FA>
auto stoppedSome(const FA& v) {
  using A = ArgOf<FA>;
  return Ap::liftA2(ConsFn<A>{}, v, Ap::template pure<List<A>>(List<A>()));
}

// A repetition whose rest is a deferred value (pure, above) is one chain:
// its rests are made one inside another, and a rest needed while the same
// chain's rest is being made on this thread is a loop. A chain holds the
// name of the operation that started it; the key names the record and the
// value type, so that the default a rest re-enters takes the chain the rest
// offered.
using RepetitionChain = std::shared_ptr<const char* const>;
template <class Rec, class FA>
inline constexpr char repetitionKey = 0;
// The chain offered under key and not yet taken, or a new one for `what`.
RepetitionChain takeRepetition(const void* key, const char* what);
void offerRepetition(const void* key, const RepetitionChain& chain) noexcept;
void withdrawRepetition() noexcept;
// Raises the divergence error of the chain's operation when its rest is
// being made here already.
void enterRepetition(const RepetitionChain& chain);
void leaveRepetition(const RepetitionChain& chain) noexcept;

// some (one) or many by the defaults, over the choice record Rec (alt, and
// the optional stops), the applicative operations Ap and Rec's own many
// (many(v)), which the rest re-enters.
template <class Rec, class F, class Ap, class FA, class Many>
App<F, List<ArgOf<FA>>> repeatDefaults(bool one, const FA& v, Many many) {
  using A = ArgOf<FA>;
  using R = App<F, List<A>>;
  const char* what = one ? "some" : "many";
  if constexpr (IsDeferrable<F>) {
    R rest = [&] {
      if constexpr (Defer<F>::pure) {
        RepetitionChain chain = takeRepetition(&repetitionKey<Rec, FA>, what);
        return Defer<F>::make([v, many, chain]() -> R {
          enterRepetition(chain);
          struct Leave {
            const RepetitionChain& c;
            ~Leave() { leaveRepetition(c); }
          } leave{chain};
          offerRepetition(&repetitionKey<Rec, FA>, chain);
          struct Withdraw {
            ~Withdraw() { withdrawRepetition(); }
          };
          R r = [&] {
            Withdraw w;
            return many(v);
          }();
          Defer<F>::settle(r);
          return r;
        });
      } else {
        return Defer<F>::make([v, many]() -> R { return many(v); });
      }
    }();
    R s = Ap::liftA2(ConsFn<A>{}, v, rest);
    if (one) return s;
    return Rec::alt(s, Ap::template pure<List<A>>(List<A>()));
  } else {
    if constexpr (HasStops<Rec, FA>) {
      if (Rec::stops(v)) {
        R s = stoppedSome<Ap>(v);
        if (one) return s;
        return Rec::alt(s, Ap::template pure<List<A>>(List<A>()));
      }
    }
    alternativeDiverges(what);
  }
}
}  // namespace platform::detail

template <class F>
concept IsAlternative = IsApplicative<F> && requires(const App<F, Int>& x) {
  { Alternative<F>::template empty<Int>() } -> std::same_as<App<F, Int>>;
  { Alternative<F>::alt(x, x) } -> std::same_as<App<F, Int>>;
};

template <class Self, class F>
struct AlternativeDefaults {
  template <class FA>
  static App<F, List<ArgOf<FA>>> some(const FA& v) {
    return platform::detail::repeatDefaults<Self, F, Applicative<F>>(true, v, [](const FA& x) { return Self::many(x); });
  }
  template <class FA>
  static App<F, List<ArgOf<FA>>> many(const FA& v) {
    return platform::detail::repeatDefaults<Self, F, Applicative<F>>(false, v, [](const FA& x) { return Self::many(x); });
  }
};

template <class F, class A>
  requires IsAlternative<F>
App<F, A> empty() {
  return Alternative<F>::template empty<A>();
}
template <class FA>
  requires IsAlternative<TagOf<FA>>
FA alt(const FA& a, const FA& b) {
  return Alternative<TagOf<FA>>::alt(a, b);
}
template <class FA>
  requires IsAlternative<TagOf<FA>>
auto some(const FA& v) {
  return Alternative<TagOf<FA>>::some(v);
}
template <class FA>
  requires IsAlternative<TagOf<FA>>
auto many(const FA& v) {
  return Alternative<TagOf<FA>>::many(v);
}

// --- Implementations ------------------------------------------------------------

template <>
struct Applicative<TyMaybe> : ApplicativeDefaults<Applicative<TyMaybe>, TyMaybe> {
  template <class A>
  static Maybe<A> pure(A x) {
    return Maybe<A>(std::move(x));
  }
  template <class Fn, class A, class B>
  static Maybe<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const Maybe<A>& a, const Maybe<B>& b) {
    if (!a || !b) return Nothing;
    return Maybe<ResultOf<Fn&, const A&, const B&>>(std::invoke(f, *a, *b));
  }
};
template <>
struct Alternative<TyMaybe> : AlternativeDefaults<Alternative<TyMaybe>, TyMaybe> {
  template <class A>
  static Maybe<A> empty() {
    return Nothing;
  }
  template <class A>
  static Maybe<A> alt(const Maybe<A>& a, const Maybe<A>& b) {
    return a ? a : b;
  }
  template <class A>
  static bool stops(const Maybe<A>& v) {
    return !v;
  }
  // Nothing for Nothing; a Just would repeat for ever.
  template <class A>
  static Maybe<List<A>> some(const Maybe<A>& v) {
    if (!v) return Nothing;
    alternativeDiverges("some");
  }
  template <class A>
  static Maybe<List<A>> many(const Maybe<A>& v) {
    if (!v) return Maybe<List<A>>(List<A>());
    alternativeDiverges("many");
  }
};

// Every combination, the left list's elements outermost.
template <>
struct Applicative<TyCon<List>> : ApplicativeDefaults<Applicative<TyCon<List>>, TyCon<List>> {
  template <class A>
  static List<A> pure(A x) {
    return List<A>{std::move(x)};
  }
  template <class Fn, class A, class B>
  static List<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const List<A>& as, const List<B>& bs) {
    return concatMap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f)), bs](const A& a) {
          return list::map([f, a](const B& b) { return std::invoke(f, a, b); }, bs);
        },
        as);
  }
};
template <>
struct Alternative<TyCon<List>> : AlternativeDefaults<Alternative<TyCon<List>>, TyCon<List>> {
  template <class A>
  static List<A> empty() {
    return List<A>();
  }
  template <class A>
  static List<A> alt(const List<A>& a, const List<A>& b) {
    return append(a, b);
  }
  template <class A>
  static bool stops(const List<A>& v) {
    return v.null();
  }
  template <class A>
  static List<List<A>> some(const List<A>& v) {
    if (v.null()) return List<List<A>>();
    alternativeDiverges("some");
  }
  template <class A>
  static List<List<A>> many(const List<A>& v) {
    if (v.null()) return List<List<A>>{List<A>()};
    alternativeDiverges("many");
  }
};

template <>
struct Applicative<TyCon<NonEmpty>> : ApplicativeDefaults<Applicative<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class A>
  static NonEmpty<A> pure(A x) {
    return NonEmpty<A>(std::move(x), List<A>());
  }
  template <class Fn, class A, class B>
  static NonEmpty<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const NonEmpty<A>& as,
                                                            const NonEmpty<B>& bs) {
    auto all = Applicative<TyCon<List>>::liftA2(std::forward<Fn>(f), as.toList(), bs.toList());
    return NonEmpty<ResultOf<Fn&, const A&, const B&>>(all.head(), all.tail());
  }
};

// The first Left wins.
template <class E>
struct Applicative<TyCon<Either, E>> : ApplicativeDefaults<Applicative<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class A>
  static Either<E, A> pure(A x) {
    return Right(std::move(x));
  }
  template <class Fn, class A, class B>
  static Either<E, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const Either<E, A>& a,
                                                             const Either<E, B>& b) {
    if (a.isLeft()) return Left(a.left());
    if (b.isLeft()) return Left(b.left());
    return Right(std::invoke(f, a.right(), b.right()));
  }
};

// The first components combine in the monoid X, left first.
template <class X>
  requires IsMonoid<X>
struct Applicative<TyCon<std::pair, X>>
    : ApplicativeDefaults<Applicative<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class A>
  static std::pair<X, A> pure(A x) {
    return {Monoid<X>::mempty(), std::move(x)};
  }
  template <class Fn, class A, class B>
  static std::pair<X, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const std::pair<X, A>& a,
                                                                const std::pair<X, B>& b) {
    return {Monoid<X>::mappend(a.first, b.first), std::invoke(f, a.second, b.second)};
  }
};

// Functions from R: the argument is passed to both.
template <class R>
struct Applicative<TyConFn<R>> : ApplicativeDefaults<Applicative<TyConFn<R>>, TyConFn<R>> {
  template <class A>
  static Function<A(R)> pure(A x) {
    return [x = std::move(x)](R) { return x; };
  }
  template <class Fn, class A, class B>
  static Function<ResultOf<Fn&, const A&, const B&>(R)> liftA2(Fn&& f, const Function<A(R)>& a,
                                                              const Function<B(R)>& b) {
    return [f = std::decay_t<Fn>(std::forward<Fn>(f)), a, b](R r) {
      A x = a(r);
      return std::invoke(f, x, b(std::move(r)));
    };
  }
};

// --- One-value wrappers and wrappers of a functor ------------------------------

template <template <class...> class W>
  requires platform::detail::OneValue<W>
struct Applicative<TyCon<W>> : ApplicativeDefaults<Applicative<TyCon<W>>, TyCon<W>> {
  template <class A>
  static W<A> pure(A x) {
    return W<A>(std::move(x));
  }
  template <class Fn, class A, class B>
  static W<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const W<A>& a, const W<B>& b) {
    return W<ResultOf<Fn&, const A&, const B&>>(std::invoke(f, platform::detail::onlyField(a), platform::detail::onlyField(b)));
  }
};

namespace platform::detail {
// W<F, ·>'s effects are F's, in F's order.
template <class Self, template <class...> class W, class F>
struct DelegateApplicative : ApplicativeDefaults<Self, TyCon<W, F>> {
  template <class A>
  static W<F, A> pure(A x) {
    return W<F, A>(Applicative<F>::template pure<A>(std::move(x)));
  }
  template <class FF, class A>
  static W<F, ResultOf<const FF&, const A&>> ap(const W<F, FF>& ff, const W<F, A>& fa) {
    return W<F, ResultOf<const FF&, const A&>>(Applicative<F>::ap(onlyField(ff), onlyField(fa)));
  }
  template <class Fn, class A, class B>
  static W<F, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const W<F, A>& a, const W<F, B>& b) {
    return W<F, ResultOf<Fn&, const A&, const B&>>(
        Applicative<F>::liftA2(std::forward<Fn>(f), onlyField(a), onlyField(b)));
  }
  template <class A, class B>
  static W<F, B> seqRight(const W<F, A>& a, const W<F, B>& b) {
    return W<F, B>(Applicative<F>::seqRight(onlyField(a), onlyField(b)));
  }
  template <class A, class B>
  static W<F, A> seqLeft(const W<F, A>& a, const W<F, B>& b) {
    return W<F, A>(Applicative<F>::seqLeft(onlyField(a), onlyField(b)));
  }
};
template <class Self, template <class...> class W, class F>
struct DelegateAlternative {
  template <class A>
  static W<F, A> empty() {
    return W<F, A>(Alternative<F>::template empty<A>());
  }
  template <class A>
  static W<F, A> alt(const W<F, A>& a, const W<F, A>& b) {
    return W<F, A>(Alternative<F>::alt(onlyField(a), onlyField(b)));
  }
  template <class A>
  static W<F, List<A>> some(const W<F, A>& v) {
    return W<F, List<A>>(Alternative<F>::some(onlyField(v)));
  }
  template <class A>
  static W<F, List<A>> many(const W<F, A>& v) {
    return W<F, List<A>>(Alternative<F>::many(onlyField(v)));
  }
};
}  // namespace platform::detail

template <class F>
  requires IsApplicative<F>
struct Applicative<TyCon<Alt, F>> : platform::detail::DelegateApplicative<Applicative<TyCon<Alt, F>>, Alt, F> {};
template <class F>
  requires IsAlternative<F>
struct Alternative<TyCon<Alt, F>> : platform::detail::DelegateAlternative<Alternative<TyCon<Alt, F>>, Alt, F> {};
template <class F>
  requires IsApplicative<F>
struct Applicative<TyCon<Ap, F>> : platform::detail::DelegateApplicative<Applicative<TyCon<Ap, F>>, Ap, F> {};
template <class F>
  requires IsAlternative<F>
struct Alternative<TyCon<Ap, F>> : platform::detail::DelegateAlternative<Alternative<TyCon<Ap, F>>, Ap, F> {};

namespace platform::detail {
// W<A> holds one Maybe<A>: Maybe's effects.
template <class Self, template <class> class W>
struct MaybeWrapperApplicative : ApplicativeDefaults<Self, TyCon<W>> {
  template <class A>
  static W<A> pure(A x) {
    return W<A>(Maybe<A>(std::move(x)));
  }
  template <class Fn, class A, class B>
  static W<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const W<A>& a, const W<B>& b) {
    return W<ResultOf<Fn&, const A&, const B&>>(
        Applicative<TyMaybe>::liftA2(std::forward<Fn>(f), onlyField(a), onlyField(b)));
  }
};
}  // namespace platform::detail

template <>
struct Applicative<TyCon<monoid::First>>
    : platform::detail::MaybeWrapperApplicative<Applicative<TyCon<monoid::First>>, monoid::First> {};
template <>
struct Applicative<TyCon<monoid::Last>>
    : platform::detail::MaybeWrapperApplicative<Applicative<TyCon<monoid::Last>>, monoid::Last> {};

}  // namespace strata
