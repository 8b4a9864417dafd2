// Arrows: categories whose arrows lift plain functions and act on one side
// of a pair (Arrow), pick a side of an Either (ArrowChoice), apply an arrow
// given as input (ArrowApply), have a failing arrow and a choice between two
// (ArrowZero, ArrowPlus), or feed part of their output back (ArrowLoop).
// Implemented for plain functions (TyFunction) and for Kleisli arrows
// Kleisli<M, A, B>, functions from A to M's effects of B (tag TyCon2<Kleisli, M>).
//
//   Function<Int(Int)> inc = [](Int x) { return x + 1; };
//   auto both = fanout(inc, arr<TyFunction, Int>([](Int x) { return x * 2; }));  // x -> (x+1, 2x)
//   Kleisli<TyMaybe, Int, Int> half([](Int x) { return x % 2 ? Maybe<Int>() : Just(x / 2); });
//   auto quarter = compose(half, half);
//
// Names of the symbols: `***` parallel, `&&&` fanout, `+++` plus, `|||` fanin,
// `<+>` arrowPlus. The input types that nothing in the arguments fixes are
// named: arr<K, A>(f), first<C>(f), second<C>(f), left<C>(f), right<C>(f),
// app<K, A, B>(), zeroArrow<K, A, B>().
//
// Interface Arrow<K> (requires Category<K>):
//   arr<A>(f)          required: the function f as an arrow from A
//   first<C>(f)        required: f on the first component of a pair with C
//   second<C>(f)       default: first through the swapped pair
//   parallel(f, g)     default: second(g) after first(f)
// fanout(f, g) is shared, not a member: parallel(f, g) after the duplication.
// Laws: arr(id) == id; arr(g . f) == arr(g) . arr(f); first(arr f) == arr(first f);
//       first(g . f) == first(g) . first(f); first(f) . arr(fst) == arr(fst) . f.
// Interface ArrowChoice<K>: left<C>(f) required; right<C>(f), plus(f, g) and
// fanin(f, g) by default through it. Laws: left(arr f) == arr(left f);
//       left(g . f) == left(g) . left(f); left(f) . arr(Left) == arr(Left) . f.
// Interface ArrowApply<K>: app<A, B>(), the arrow from (arrow, input) to the
// arrow's output; leftApp(f) is left built from app.
// Interfaces ArrowZero<K> (zeroArrow) and ArrowPlus<K> (arrowPlus, requires
// ArrowZero), ArrowLoop<K> (loop).
#pragma once

#include <memory>
#include <utility>

#include "strata/Control/Applicative.hpp"
#include "strata/Control/Category.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Lazy.hpp"

namespace strata {

// A function from A to an effect of the monad M (a tag) yielding B.
template <class M, class A, class B>
struct Kleisli {
  Function<App<M, B>(A)> runKleisli;
  explicit Kleisli(Function<App<M, B>(A)> f) : runKleisli(std::move(f)) {}
  App<M, B> operator()(const A& a) const { return runKleisli(a); }
};
template <class R, class A>
Kleisli(Function<R(A)>) -> Kleisli<TagOf<R>, A, ArgOf<R>>;

template <class K>
struct Arrow;  // no primary: no implementation
template <class K>
struct ArrowChoice;
template <class K>
struct ArrowApply;
template <class K>
struct ArrowZero;
template <class K>
struct ArrowPlus;
template <class K>
struct ArrowLoop;

namespace platform::detail {
struct ProbeArrFn {
  Bool operator()(const Int&) const { return false; }
};

// The swap both second (pairs) and right (sums) conjugate with.
struct Mirror {
  template <class A, class B>
  std::pair<B, A> operator()(const std::pair<A, B>& p) const { return {p.second, p.first}; }
  template <class A, class B>
  Either<B, A> operator()(const Either<A, B>& e) const {
    return e.isLeft() ? Either<B, A>(Right(e.left())) : Either<B, A>(Left(e.right()));
  }
};
}  // namespace platform::detail

template <class K>
concept IsArrow = IsCategory<K> && requires(const App2<K, Int, Int>& f) {
  { Arrow<K>::template arr<Int>(platform::detail::ProbeArrFn{}) } -> std::same_as<App2<K, Int, Bool>>;
  { Arrow<K>::template first<Bool>(f) } -> std::same_as<App2<K, std::pair<Int, Bool>, std::pair<Int, Bool>>>;
};
template <class K>
concept IsArrowChoice = IsArrow<K> && requires(const App2<K, Int, Int>& f) {
  { ArrowChoice<K>::template left<Bool>(f) } -> std::same_as<App2<K, Either<Int, Bool>, Either<Int, Bool>>>;
};
template <class K>
concept IsArrowApply = IsArrow<K> && requires {
  { ArrowApply<K>::template app<Int, Bool>() } -> std::same_as<App2<K, std::pair<App2<K, Int, Bool>, Int>, Bool>>;
};
template <class K>
concept IsArrowZero = IsArrow<K> && requires {
  { ArrowZero<K>::template zeroArrow<Int, Bool>() } -> std::same_as<App2<K, Int, Bool>>;
};
template <class K>
concept IsArrowPlus = IsArrowZero<K> && requires(const App2<K, Int, Bool>& f) {
  { ArrowPlus<K>::arrowPlus(f, f) } -> std::same_as<App2<K, Int, Bool>>;
};
template <class K>
concept IsArrowLoop = IsArrow<K> && requires { typename ArrowLoop<K>::IsLoop; };

template <class Self, class K>
struct ArrowDefaults {
  template <class C, class KAB>
  static auto second(const KAB& f) {
    using A = typename TyCon2Of<KAB>::arg1;
    using B = typename TyCon2Of<KAB>::arg2;
    auto toFront = Self::template arr<std::pair<C, A>>(platform::detail::Mirror{});
    auto toBack = Self::template arr<std::pair<B, C>>(platform::detail::Mirror{});
    return Category<K>::compose(toBack, Category<K>::compose(Self::template first<C>(f), toFront));
  }
  template <class KAB, class KCD>
  static auto parallel(const KAB& f, const KCD& g) {
    using B = typename TyCon2Of<KAB>::arg2;
    using C = typename TyCon2Of<KCD>::arg1;
    return Category<K>::compose(Self::template second<B>(g), Self::template first<C>(f));
  }
};

template <class K, class A, class Fn>
  requires IsArrow<K>
auto arr(Fn&& f) {
  return Arrow<K>::template arr<A>(std::forward<Fn>(f));
}
template <class C, class KAB>
  requires IsArrow<Tag2Of<KAB>>
auto first(const KAB& f) {
  return Arrow<Tag2Of<KAB>>::template first<C>(f);
}
template <class C, class KAB>
  requires IsArrow<Tag2Of<KAB>>
auto second(const KAB& f) {
  return Arrow<Tag2Of<KAB>>::template second<C>(f);
}
template <class KAB, class KCD>
  requires IsArrow<Tag2Of<KAB>> && std::same_as<Tag2Of<KAB>, Tag2Of<KCD>>
auto parallel(const KAB& f, const KCD& g) {
  return Arrow<Tag2Of<KAB>>::parallel(f, g);
}
// Both arrows on one input: the pair of their outputs, f's effects first.
template <class KAB, class KAC>
  requires IsArrow<Tag2Of<KAB>> && std::same_as<Tag2Of<KAB>, Tag2Of<KAC>>
auto fanout(const KAB& f, const KAC& g) {
  using K = Tag2Of<KAB>;
  using A = typename TyCon2Of<KAB>::arg1;
  auto dup = Arrow<K>::template arr<A>([](const A& a) { return std::pair<A, A>(a, a); });
  return Category<K>::compose(Arrow<K>::parallel(f, g), dup);
}

template <class Self, class K>
struct ArrowChoiceDefaults {
  template <class C, class KAB>
  static auto right(const KAB& f) {
    using A = typename TyCon2Of<KAB>::arg1;
    using B = typename TyCon2Of<KAB>::arg2;
    auto in = Arrow<K>::template arr<Either<C, A>>(platform::detail::Mirror{});
    auto out = Arrow<K>::template arr<Either<B, C>>(platform::detail::Mirror{});
    return Category<K>::compose(out, Category<K>::compose(Self::template left<C>(f), in));
  }
  template <class KAB, class KCD>
  static auto plus(const KAB& f, const KCD& g) {
    using B = typename TyCon2Of<KAB>::arg2;
    using C = typename TyCon2Of<KCD>::arg1;
    return Category<K>::compose(Self::template right<B>(g), Self::template left<C>(f));
  }
  template <class KAC, class KBC>
  static auto fanin(const KAC& f, const KBC& g) {
    using C = typename TyCon2Of<KAC>::arg2;
    auto untag = Arrow<K>::template arr<Either<C, C>>([](const Either<C, C>& e) { return e.isLeft() ? e.left() : e.right(); });
    return Category<K>::compose(untag, Self::plus(f, g));
  }
};

template <class C, class KAB>
  requires IsArrowChoice<Tag2Of<KAB>>
auto left(const KAB& f) {
  return ArrowChoice<Tag2Of<KAB>>::template left<C>(f);
}
template <class C, class KAB>
  requires IsArrowChoice<Tag2Of<KAB>>
auto right(const KAB& f) {
  return ArrowChoice<Tag2Of<KAB>>::template right<C>(f);
}
template <class KAB, class KCD>
  requires IsArrowChoice<Tag2Of<KAB>> && std::same_as<Tag2Of<KAB>, Tag2Of<KCD>>
auto plus(const KAB& f, const KCD& g) {
  return ArrowChoice<Tag2Of<KAB>>::plus(f, g);
}
template <class KAC, class KBC>
  requires IsArrowChoice<Tag2Of<KAC>> && std::same_as<Tag2Of<KAC>, Tag2Of<KBC>>
auto fanin(const KAC& f, const KBC& g) {
  return ArrowChoice<Tag2Of<KAC>>::fanin(f, g);
}

template <class K, class A, class B>
  requires IsArrowApply<K>
auto app() {
  return ArrowApply<K>::template app<A, B>();
}
// left built from app: each Left input becomes an arrow from Unit that runs f
// on it, each Right an arrow that passes it through; app runs that arrow.
template <class D, class KBC>
  requires IsArrowApply<Tag2Of<KBC>>
auto leftApp(const KBC& f) {
  using K = Tag2Of<KBC>;
  using B = typename TyCon2Of<KBC>::arg1;
  using C = typename TyCon2Of<KBC>::arg2;
  using Out = Either<C, D>;
  using Inner = App2<K, Unit, Out>;
  auto pick = Arrow<K>::template arr<Either<B, D>>([f](const Either<B, D>& e) {
    if (e.isLeft()) {
      B b = e.left();
      auto run = Category<K>::compose(Arrow<K>::template arr<C>([](const C& c) { return Out(Left(c)); }),
                                      Category<K>::compose(f, Arrow<K>::template arr<Unit>([b](Unit) { return b; })));
      return std::pair<Inner, Unit>(run, Unit{});
    }
    D d = e.right();
    return std::pair<Inner, Unit>(Arrow<K>::template arr<Unit>([d](Unit) { return Out(Right(d)); }), Unit{});
  });
  return Category<K>::compose(ArrowApply<K>::template app<Unit, Out>(), pick);
}

template <class K, class A, class B>
  requires IsArrowZero<K>
auto zeroArrow() {
  return ArrowZero<K>::template zeroArrow<A, B>();
}
template <class KAB>
  requires IsArrowPlus<Tag2Of<KAB>>
KAB arrowPlus(const KAB& f, const KAB& g) {
  return ArrowPlus<Tag2Of<KAB>>::arrowPlus(f, g);
}
template <class KBDCD>
  requires IsArrowLoop<Tag2Of<KBDCD>>
auto loop(const KBDCD& f) {
  return ArrowLoop<Tag2Of<KBDCD>>::loop(f);
}

// --- Plain functions --------------------------------------------------------------

template <>
struct Arrow<TyFunction> : ArrowDefaults<Arrow<TyFunction>, TyFunction> {
  template <class A, class Fn>
  static Function<ResultOf<Fn&, const A&>(A)> arr(Fn&& f) {
    return Function<ResultOf<Fn&, const A&>(A)>(std::forward<Fn>(f));
  }
  template <class C, class A, class B>
  static Function<std::pair<B, C>(std::pair<A, C>)> first(const Function<B(A)>& f) {
    return [f](std::pair<A, C> p) { return std::pair<B, C>(f(std::move(p.first)), std::move(p.second)); };
  }
  template <class C, class A, class B>
  static Function<std::pair<C, B>(std::pair<C, A>)> second(const Function<B(A)>& f) {
    return [f](std::pair<C, A> p) { return std::pair<C, B>(std::move(p.first), f(std::move(p.second))); };
  }
  template <class A, class B, class C, class D>
  static Function<std::pair<B, D>(std::pair<A, C>)> parallel(const Function<B(A)>& f, const Function<D(C)>& g) {
    return [f, g](std::pair<A, C> p) {
      B b = f(std::move(p.first));
      return std::pair<B, D>(std::move(b), g(std::move(p.second)));
    };
  }
};
template <>
struct ArrowChoice<TyFunction> : ArrowChoiceDefaults<ArrowChoice<TyFunction>, TyFunction> {
  template <class C, class A, class B>
  static Function<Either<B, C>(Either<A, C>)> left(const Function<B(A)>& f) {
    return [f](const Either<A, C>& e) { return e.isLeft() ? Either<B, C>(Left(f(e.left()))) : Either<B, C>(Right(e.right())); };
  }
  template <class C, class A, class B>
  static Function<Either<C, B>(Either<C, A>)> right(const Function<B(A)>& f) {
    return [f](const Either<C, A>& e) { return e.isLeft() ? Either<C, B>(Left(e.left())) : Either<C, B>(Right(f(e.right()))); };
  }
  template <class A, class B, class C, class D>
  static Function<Either<B, D>(Either<A, C>)> plus(const Function<B(A)>& f, const Function<D(C)>& g) {
    return [f, g](const Either<A, C>& e) { return e.isLeft() ? Either<B, D>(Left(f(e.left()))) : Either<B, D>(Right(g(e.right()))); };
  }
  template <class A, class B, class C>
  static Function<C(Either<A, B>)> fanin(const Function<C(A)>& f, const Function<C(B)>& g) {
    return [f, g](const Either<A, B>& e) { return e.isLeft() ? f(e.left()) : g(e.right()); };
  }
};
template <>
struct ArrowApply<TyFunction> {
  template <class A, class B>
  static Function<B(std::pair<Function<B(A)>, A>)> app() {
    return [](std::pair<Function<B(A)>, A> p) { return p.first(std::move(p.second)); };
  }
};
// The fed-back value d is the second component of the very output it helps
// to compute, so it must be a Lazy that f passes on without forcing while it
// builds that output. Forcing it inside f raises the platform's loop error.
template <>
struct ArrowLoop<TyFunction> {
  using IsLoop = void;
  template <class B, class C, class X>
  static Function<C(B)> loop(const Function<std::pair<C, Lazy<X>>(std::pair<B, Lazy<X>>)>& f) {
    return [f](B b) {
      // Only the fed-back half is kept in the cell, so the output holds no
      // cycle unless f makes d refer to itself.
      auto back = std::make_shared<Maybe<Lazy<X>>>();
      Lazy<X> d = Lazy<X>::delay([back]() -> X {
        if (!*back) throw ErrorCall("loop: the fed-back value was needed before it was produced");
        return *back->value();
      });
      std::pair<C, Lazy<X>> out = f(std::pair<B, Lazy<X>>(std::move(b), d));
      *back = std::move(out.second);
      return std::move(out.first);
    };
  }
};

// --- Kleisli arrows -----------------------------------------------------------------

template <class M>
  requires IsMonad<M>
struct Category<TyCon2<Kleisli, M>> {
  template <class A>
  static Kleisli<M, A, A> id() {
    return Kleisli<M, A, A>([](A a) { return Applicative<M>::template pure<A>(std::move(a)); });
  }
  template <class C, class B, class A>
  static Kleisli<M, A, C> compose(const Kleisli<M, B, C>& f, const Kleisli<M, A, B>& g) {
    return Kleisli<M, A, C>([f, g](A a) { return Monad<M>::bind(g.runKleisli(std::move(a)), f.runKleisli); });
  }
};
template <class M>
  requires IsMonad<M>
struct Arrow<TyCon2<Kleisli, M>> : ArrowDefaults<Arrow<TyCon2<Kleisli, M>>, TyCon2<Kleisli, M>> {
  template <class A, class Fn>
  static Kleisli<M, A, ResultOf<Fn&, const A&>> arr(Fn&& f) {
    using B = ResultOf<Fn&, const A&>;
    return Kleisli<M, A, B>([g = std::decay_t<Fn>(std::forward<Fn>(f))](A a) {
      return Applicative<M>::template pure<B>(std::invoke(g, a));
    });
  }
  template <class C, class A, class B>
  static Kleisli<M, std::pair<A, C>, std::pair<B, C>> first(const Kleisli<M, A, B>& f) {
    return Kleisli<M, std::pair<A, C>, std::pair<B, C>>([f](std::pair<A, C> p) {
      return Functor<M>::fmap([c = p.second](const B& b) { return std::pair<B, C>(b, c); }, f.runKleisli(p.first));
    });
  }
  template <class C, class A, class B>
  static Kleisli<M, std::pair<C, A>, std::pair<C, B>> second(const Kleisli<M, A, B>& f) {
    return Kleisli<M, std::pair<C, A>, std::pair<C, B>>([f](std::pair<C, A> p) {
      return Functor<M>::fmap([c = p.first](const B& b) { return std::pair<C, B>(c, b); }, f.runKleisli(p.second));
    });
  }
};
template <class M>
  requires IsMonad<M>
struct ArrowChoice<TyCon2<Kleisli, M>> : ArrowChoiceDefaults<ArrowChoice<TyCon2<Kleisli, M>>, TyCon2<Kleisli, M>> {
  template <class C, class A, class B>
  static Kleisli<M, Either<A, C>, Either<B, C>> left(const Kleisli<M, A, B>& f) {
    using E = Either<B, C>;
    return Kleisli<M, Either<A, C>, E>([f](const Either<A, C>& e) {
      if (e.isLeft()) return Functor<M>::fmap([](const B& b) { return E(Left(b)); }, f.runKleisli(e.left()));
      return Applicative<M>::template pure<E>(E(Right(e.right())));
    });
  }
};
template <class M>
  requires IsMonad<M>
struct ArrowApply<TyCon2<Kleisli, M>> {
  template <class A, class B>
  static Kleisli<M, std::pair<Kleisli<M, A, B>, A>, B> app() {
    return Kleisli<M, std::pair<Kleisli<M, A, B>, A>, B>(
        [](const std::pair<Kleisli<M, A, B>, A>& p) { return p.first.runKleisli(p.second); });
  }
};
template <class M>
  requires IsMonad<M> && IsAlternative<M>
struct ArrowZero<TyCon2<Kleisli, M>> {
  template <class A, class B>
  static Kleisli<M, A, B> zeroArrow() {
    return Kleisli<M, A, B>([](const A&) { return Alternative<M>::template empty<B>(); });
  }
};
template <class M>
  requires IsMonad<M> && IsAlternative<M>
struct ArrowPlus<TyCon2<Kleisli, M>> {
  template <class A, class B>
  static Kleisli<M, A, B> arrowPlus(const Kleisli<M, A, B>& f, const Kleisli<M, A, B>& g) {
    return Kleisli<M, A, B>([f, g](const A& a) {
      auto x = f.runKleisli(a);  // f's effects first
      return Alternative<M>::alt(x, g.runKleisli(a));
    });
  }
};

}  // namespace strata
