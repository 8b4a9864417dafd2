// Traversable structures: map each element to an effect, run the effects in
// the structure's order, and rebuild the structure from the results. The
// applicative G is found from the function's result type; traverseAt<G>
// and sequenceAAt<G> name it where that type is ambiguous.
//
//   auto r = traverse([](Int x) { return x > 0 ? Just(x) : Maybe<Int>(); }, xs);
//   // Just xs when all are positive, else Nothing
//   auto s = sequenceA(List<Maybe<Int>>{Just(Int(1)), Just(Int(2))});   // Just [1, 2]
//
// Interface Traversable<F> (requires Functor<F> and Foldable<F>):
//   traverse<G>(f, xs)     default: sequenceA of fmap(f, xs)
//   sequenceA<G>(xs)       default: traverse of the identity
//   mapM<G>, sequence<G>   default: traverse, sequenceA
// Minimal complete definition: traverse or sequenceA.
// Laws: traverse(pure, xs) == pure(xs) (identity); naturality; composition:
//       traversing with Compose of two applicatives equals the two traversals
//       nested; fmap and foldMap agree with traverse in Identity and Const.
#pragma once

#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor.hpp"

namespace strata {

template <class F>
struct Traversable;  // no primary: no implementation

namespace platform::detail {
template <class I>
concept KeepsTraverse = requires {
  { I::traverse(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsSequenceA = requires {
  { I::sequenceA(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
}  // namespace platform::detail

template <class F>
concept IsTraversable = IsFunctor<F> && IsFoldable<F> &&
                        requires(const App<F, Maybe<Int>>& xs) {
                          { Traversable<F>::template sequenceA<TyMaybe>(xs) } -> std::same_as<Maybe<App<F, Int>>>;
                        } &&
                        !(platform::detail::KeepsTraverse<Traversable<F>> && platform::detail::KeepsSequenceA<Traversable<F>>);

template <class Self, class F>
struct TraversableDefaults {
  static KeepsDefault traverse(DefaultProbe);
  static KeepsDefault sequenceA(DefaultProbe);
  static constexpr bool complete = !(platform::detail::KeepsTraverse<Self> && platform::detail::KeepsSequenceA<Self>);

  template <class G, class Fn, class FA>
  static auto traverse(Fn&& f, const FA& xs) {
    static_assert(complete, "Traversable: an implementation must define traverse or sequenceA");
    return Self::template sequenceA<G>(Functor<F>::fmap(std::forward<Fn>(f), xs));
  }
  template <class G, class FGA>
  static auto sequenceA(const FGA& xs) {
    static_assert(complete, "Traversable: an implementation must define traverse or sequenceA");
    return Self::template traverse<G>([](const ArgOf<FGA>& e) { return e; }, xs);
  }
  template <class G, class Fn, class FA>
  static auto mapM(Fn&& f, const FA& xs) {
    return Self::template traverse<G>(std::forward<Fn>(f), xs);
  }
  template <class G, class FGA>
  static auto sequence(const FGA& xs) {
    return Self::template sequenceA<G>(xs);
  }
};

template <class G, class Fn, class FA>
  requires IsTraversable<TagOf<FA>> && IsApplicative<G>
auto traverseAt(Fn&& f, const FA& xs) {
  return Traversable<TagOf<FA>>::template traverse<G>(std::forward<Fn>(f), xs);
}
template <class Fn, class FA>
  requires IsTraversable<TagOf<FA>>
auto traverse(Fn&& f, const FA& xs) {
  using G = TagOf<ResultOf<Fn&, const ArgOf<FA>&>>;
  return Traversable<TagOf<FA>>::template traverse<G>(std::forward<Fn>(f), xs);
}
template <class G, class FGA>
  requires IsTraversable<TagOf<FGA>> && IsApplicative<G>
auto sequenceAAt(const FGA& xs) {
  return Traversable<TagOf<FGA>>::template sequenceA<G>(xs);
}
template <class FGA>
  requires IsTraversable<TagOf<FGA>>
auto sequenceA(const FGA& xs) {
  return Traversable<TagOf<FGA>>::template sequenceA<TagOf<ArgOf<FGA>>>(xs);
}
template <class Fn, class FA>
  requires IsTraversable<TagOf<FA>>
auto mapM(Fn&& f, const FA& xs) {
  return traverse(std::forward<Fn>(f), xs);
}
template <class FA, class Fn>
  requires IsTraversable<TagOf<FA>>
auto forM(const FA& xs, Fn&& f) {
  return traverse(std::forward<Fn>(f), xs);
}
template <class FGA>
  requires IsTraversable<TagOf<FGA>>
auto sequence(const FGA& xs) {
  return sequenceA(xs);
}

// --- Implementations --------------------------------------------------------------

template <>
struct Traversable<TyMaybe> : TraversableDefaults<Traversable<TyMaybe>, TyMaybe> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const Maybe<A>& m) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    if (!m) return Applicative<G>::template pure<Maybe<B>>(Maybe<B>());
    return Functor<G>::fmap([](const B& b) { return Maybe<B>(b); }, std::invoke(f, *m));
  }
};

// The element effects are made front to back and combined from the back, so
// they run in list order. Finite lists only. An applicative that runs its
// effects later may take the whole list itself (Applicative<G>::traverseList).
template <>
struct Traversable<TyCon<List>> : TraversableDefaults<Traversable<TyCon<List>>, TyCon<List>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const List<A>& xs) {
    using GB = ResultOf<Fn&, const A&>;
    using B = ArgOf<GB>;
    if constexpr (requires { Applicative<G>::traverseList(f, xs); }) {
      return Applicative<G>::traverseList(std::forward<Fn>(f), xs);
    } else {
      std::vector<GB> es;
      for (const A& x : xs) es.push_back(std::invoke(f, x));
      App<G, List<B>> acc = Applicative<G>::template pure<List<B>>(List<B>());
      for (auto i = es.rbegin(); i != es.rend(); ++i)
        acc = Applicative<G>::liftA2([](const B& b, const List<B>& bs) { return cons(b, bs); }, *i, acc);
      return acc;
    }
  }
};

template <>
struct Traversable<TyCon<NonEmpty>> : TraversableDefaults<Traversable<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const NonEmpty<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    auto h = std::invoke(f, xs.head());
    auto t = Traversable<TyCon<List>>::template traverse<G>(f, xs.tail());
    return Applicative<G>::liftA2([](const B& b, const List<B>& bs) { return NonEmpty<B>(b, bs); }, h, t);
  }
};

template <class E>
struct Traversable<TyCon<Either, E>> : TraversableDefaults<Traversable<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const Either<E, A>& m) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    if (m.isLeft()) return Applicative<G>::template pure<Either<E, B>>(Left(m.left()));
    return Functor<G>::fmap([](const B& b) { return Either<E, B>(Right(b)); }, std::invoke(f, m.right()));
  }
};

template <class X>
struct Traversable<TyCon<std::pair, X>>
    : TraversableDefaults<Traversable<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const std::pair<X, A>& p) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([x = p.first](const B& b) { return std::pair<X, B>(x, b); }, std::invoke(f, p.second));
  }
};

// --- One-value wrappers and wrappers of a functor ------------------------------

template <template <class...> class W>
  requires platform::detail::OneValue<W>
struct Traversable<TyCon<W>> : TraversableDefaults<Traversable<TyCon<W>>, TyCon<W>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const W<A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([](const B& b) { return W<B>(b); }, std::invoke(f, platform::detail::onlyField(x)));
  }
};
template <class E>
struct Traversable<TyCon<Arg, E>> : TraversableDefaults<Traversable<TyCon<Arg, E>>, TyCon<Arg, E>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const Arg<E, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([key = x.arg](const B& b) { return Arg<E, B>(key, b); }, std::invoke(f, x.val));
  }
};

namespace platform::detail {
// F's traversal, its result wrapped again.
template <class Self, template <class...> class W, class F>
struct DelegateTraversable : TraversableDefaults<Self, TyCon<W, F>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const W<F, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([](const App<F, B>& y) { return W<F, B>(y); },
                            Traversable<F>::template traverse<G>(std::forward<Fn>(f), onlyField(x)));
  }
};
}  // namespace platform::detail

template <class F>
  requires IsTraversable<F>
struct Traversable<TyCon<Alt, F>> : platform::detail::DelegateTraversable<Traversable<TyCon<Alt, F>>, Alt, F> {};
template <class F>
  requires IsTraversable<F>
struct Traversable<TyCon<Ap, F>> : platform::detail::DelegateTraversable<Traversable<TyCon<Ap, F>>, Ap, F> {};

}  // namespace strata
