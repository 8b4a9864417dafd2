// Reverse<F, A> holds an F of A seen from its far end: folds visit the
// elements last to first and traversals run their effects last to first,
// while every element keeps its position (fmap and traverse rebuild the
// same F in the same order). Its applicative, monad and choice are F's.
//
//   Reverse<TyCon<List>, Int> r(List<Int>{1, 2, 3});
//   toList(r);                                  // [3, 2, 1]
//   traverse(logged, r);   // with a writer applicative: log "321", Reverse [f 1, f 2, f 3]
#pragma once

#include "strata/Control/Applicative/Backwards.hpp"

namespace strata {

template <class F, class A>
struct Reverse {
  App<F, A> getReverse;
  explicit Reverse(App<F, A> x) : getReverse(std::move(x)) {}
  friend bool operator==(const Reverse&, const Reverse&) = default;
};

template <class F>
struct Functor<TyCon<Reverse, F>> : platform::detail::DelegateFunctor<Functor<TyCon<Reverse, F>>, Reverse, F> {};
template <class F>
  requires IsApplicative<F>
struct Applicative<TyCon<Reverse, F>> : platform::detail::DelegateApplicative<Applicative<TyCon<Reverse, F>>, Reverse, F> {};
template <class F>
  requires IsAlternative<F>
struct Alternative<TyCon<Reverse, F>> : platform::detail::DelegateAlternative<Alternative<TyCon<Reverse, F>>, Reverse, F> {};
template <class F>
  requires IsMonad<F>
struct Monad<TyCon<Reverse, F>> : platform::detail::DelegateMonad<Monad<TyCon<Reverse, F>>, Reverse, F> {};
template <class F>
  requires IsMonadFail<F>
struct MonadFail<TyCon<Reverse, F>> : platform::detail::DelegateMonadFail<TyCon<Reverse, F>, F> {};
template <class F>
  requires IsMonadPlus<F>
struct MonadPlus<TyCon<Reverse, F>> : MonadPlusDefaults<MonadPlus<TyCon<Reverse, F>>, TyCon<Reverse, F>> {};

// The folds run over F's elements in reverse: foldMap combines under Dual,
// the directed folds walk F's element list backwards. F must be finite.
template <class F>
  requires IsFoldable<F>
struct Foldable<TyCon<Reverse, F>> : FoldableDefaults<Foldable<TyCon<Reverse, F>>, TyCon<Reverse, F>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Reverse<F, A>& x) {
    using M = ResultOf<Fn&, const A&>;
    return Foldable<F>::foldMap([f = std::forward<Fn>(f)](const A& a) { return Dual<M>(std::invoke(f, a)); }, x.getReverse)
        .getDual;
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Reverse<F, A>& x) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), toList(x));
  }
  template <class Fn, class B, class A>
  static B foldlStrict(Fn&& f, B z, const Reverse<F, A>& x) {
    // A strict fold: f is used at once.
    return Foldable<F>::foldrStrict([&f](const A& a, B acc) { return std::invoke(f, std::move(acc), a); },
                                    std::move(z), x.getReverse);
  }
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const Reverse<F, A>& x) {
    return foldlStrict(std::forward<Fn>(f), std::move(z), x);
  }
  template <class Fn, class B, class A>
  static B foldrStrict(Fn&& f, B z, const Reverse<F, A>& x) {
    // A strict fold: f is used at once.
    return Foldable<F>::foldlStrict([&f](B acc, const A& a) { return std::invoke(f, a, std::move(acc)); },
                                    std::move(z), x.getReverse);
  }
  template <class A>
  static List<A> toList(const Reverse<F, A>& x) {
    return strata::reverse(Foldable<F>::toList(x.getReverse));
  }
  template <class A>
  static Int length(const Reverse<F, A>& x) {
    return Foldable<F>::length(x.getReverse);
  }
  template <class A>
  static Bool null(const Reverse<F, A>& x) {
    return Foldable<F>::null(x.getReverse);
  }
};

// F's traversal run in Backwards<G>: the effects last to first, the
// elements rebuilt in place.
template <class F>
  requires IsTraversable<F>
struct Traversable<TyCon<Reverse, F>> : TraversableDefaults<Traversable<TyCon<Reverse, F>>, TyCon<Reverse, F>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const Reverse<F, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    // A lazy G may run the traversal's steps later: the step owns f.
    auto back = Traversable<F>::template traverse<TyCon<Backwards, G>>(
        [f = std::forward<Fn>(f)](const A& a) { return Backwards<G, B>(std::invoke(f, a)); }, x.getReverse);
    return Functor<G>::fmap([](const App<F, B>& y) { return Reverse<F, B>(y); }, back.forwards);
  }
};
template <class F>
  requires IsContravariant<F>
struct Contravariant<TyCon<Reverse, F>> : platform::detail::DelegateContravariant<Reverse, F> {};

}  // namespace strata
