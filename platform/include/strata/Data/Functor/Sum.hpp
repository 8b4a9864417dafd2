// The sum of two functors: functor::Sum<F, G, A> is either an F of A (InL)
// or a G of A (InR). Mapping, folding and traversing work inside whichever
// side is present.
//
//   functor::Sum<TyMaybe, TyCon<List>, Int> s = functor::InR(List<Int>{1, 2});
//   Int n = length(s);                                  // 2
#pragma once

#include <variant>

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata::functor {

// The constructors: small values that convert to any Sum with that side.
template <class FA>
struct InL {
  FA value;
  explicit InL(FA x) : value(std::move(x)) {}
};
template <class GA>
struct InR {
  GA value;
  explicit InR(GA x) : value(std::move(x)) {}
};

// The side is told by position, not by type: index 0 is the F side and 1 the G side, so a Sum
// whose two sides have the same type still knows which one it holds.
template <class F, class G, class A>
class Sum {
 public:
  // Implicit on purpose, so a function returning a Sum can simply return InL(...) or InR(...).
  // Constructing by index stays unambiguous when App<F, A> and App<G, A> are one type.
  Sum(InL<App<F, A>> l) : v_(std::in_place_index<0>, std::move(l.value)) {}  // NOLINT
  Sum(InR<App<G, A>> r) : v_(std::in_place_index<1>, std::move(r.value)) {}  // NOLINT
  std::size_t index() const noexcept { return v_.index(); }
  // Check index() first: std::get throws std::bad_variant_access when the other side is held. The
  // reference points into this Sum and lives no longer than it.
  const App<F, A>& inL() const { return std::get<0>(v_); }
  const App<G, A>& inR() const { return std::get<1>(v_); }
  // The variant compares the side before the value, so InL(x) and InR(x) differ even where both
  // sides have the same type.
  friend bool operator==(const Sum&, const Sum&) = default;

 private:
  std::variant<App<F, A>, App<G, A>> v_;
};

// Runs the one handler for the side present. The handlers' results need a common type;
// std::common_type_t decays, so a handler that returns a reference has its result copied out.
template <class F, class G, class A, class L, class R>
decltype(auto) match(const Sum<F, G, A>& s, L&& onL, R&& onR) {
  using T = std::common_type_t<std::invoke_result_t<L&&, const App<F, A>&>, std::invoke_result_t<R&&, const App<G, A>&>>;
  if (s.index() == 0) return T(std::invoke(std::forward<L>(onL), s.inL()));
  return T(std::invoke(std::forward<R>(onR), s.inR()));
}

}  // namespace strata::functor

namespace strata {

template <class F, class G>
  requires IsFunctor<F> && IsFunctor<G>
struct Functor<TyCon<functor::Sum, F, G>>
    : FunctorDefaults<Functor<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  // The side never changes: adding 1 over InR(List<Int>{1, 2}) gives InR(List<Int>{2, 3}).
  template <class Fn, class A>
  static functor::Sum<F, G, ResultOf<Fn&, const A&>> fmap(Fn&& f, const functor::Sum<F, G, A>& s) {
    if (s.index() == 0) return functor::InL(Functor<F>::fmap(f, s.inL()));
    return functor::InR(Functor<G>::fmap(f, s.inR()));
  }
};
template <class F, class G>
  requires IsFoldable<F> && IsFoldable<G>
struct Foldable<TyCon<functor::Sum, F, G>>
    : FoldableDefaults<Foldable<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const functor::Sum<F, G, A>& s) {
    if (s.index() == 0) return Foldable<F>::foldMap(f, s.inL());
    return Foldable<G>::foldMap(f, s.inR());
  }
  template <class A>
  static List<A> toList(const functor::Sum<F, G, A>& s) {
    if (s.index() == 0) return Foldable<F>::toList(s.inL());
    return Foldable<G>::toList(s.inR());
  }
};
template <class F, class G>
  requires IsTraversable<F> && IsTraversable<G>
struct Traversable<TyCon<functor::Sum, F, G>>
    : TraversableDefaults<Traversable<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  // H is the effect f returns its results in, given explicitly by the caller; B is the element
  // type inside it. The present side is traversed first, then its constructor is put back under H.
  template <class H, class Fn, class A>
  static auto traverse(Fn&& f, const functor::Sum<F, G, A>& s) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    using S = functor::Sum<F, G, B>;
    // The return type is deduced, so both branches must agree on it: each lambda therefore builds
    // the full S, not a bare InL or InR.
    if (s.index() == 0)
      return Functor<H>::fmap([](const App<F, B>& x) { return S(functor::InL(x)); },
                              Traversable<F>::template traverse<H>(f, s.inL()));
    return Functor<H>::fmap([](const App<G, B>& y) { return S(functor::InR(y)); },
                            Traversable<G>::template traverse<H>(f, s.inR()));
  }
};

}  // namespace strata
