// Lift<F, A> adds a pure case to F: a value is Pure(x), a bare A with no
// effects, or Other(fa), an F of A. Combining two Pure values needs nothing
// of F; a Pure value meeting an Other one is mapped into it. So Lift<F, ·>
// is an applicative whenever F is, and a choice that prefers Pure values.
//
//   Lift<TyCon<List>, Int> p = Pure(Int(3)), o = Other(List<Int>{1, 2});
//   liftA2(std::plus<>{}, p, o);          // Other [4, 5]
//   unLift(p);                            // pure<TyCon<List>>(3) == [3]
#pragma once

#include <variant>

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {

// The constructor Pure: converts to Lift<F, A> for any F.
template <class A>
struct Pure {
  A value;
  template <class U>
    requires std::constructible_from<A, U&&>
  constexpr explicit Pure(U&& u) : value(std::forward<U>(u)) {}
};
template <class A>
Pure(A) -> Pure<A>;

// The constructor Other, holding an F of A.
template <class FA>
struct Other {
  FA value;
  template <class U>
    requires std::constructible_from<FA, U&&>
  constexpr explicit Other(U&& u) : value(std::forward<U>(u)) {}
};
template <class FA>
Other(FA) -> Other<FA>;

template <class F, class A>
class Lift {
 public:
  template <class U>
    requires std::constructible_from<A, U&&>
  Lift(Pure<U> p) : v_(std::in_place_index<0>, std::move(p.value)) {}
  template <class U>
    requires std::constructible_from<App<F, A>, U&&>
  Lift(Other<U> o) : v_(std::in_place_index<1>, std::move(o.value)) {}

  // 0 for Pure, 1 for Other.
  std::size_t index() const noexcept { return v_.index(); }
  bool isPure() const noexcept { return v_.index() == 0; }
  // The payload of the constructor the value holds; raises an ErrorCall for the other.
  const A& pure() const {
    if (!isPure()) error("Lift.pure: Other");
    return std::get<0>(v_);
  }
  const App<F, A>& other() const {
    if (isPure()) error("Lift.other: Pure");
    return std::get<1>(v_);
  }

  friend bool operator==(const Lift& a, const Lift& b)
    requires std::equality_comparable<A> && std::equality_comparable<App<F, A>>
  {
    return a.v_ == b.v_;
  }

 private:
  std::variant<A, App<F, A>> v_;
};

// One function per constructor, in order.
template <class F, class A, class P, class O>
decltype(auto) match(const Lift<F, A>& x, P&& onPure, O&& onOther) {
  using R = std::common_type_t<std::invoke_result_t<P&&, const A&>, std::invoke_result_t<O&&, const App<F, A>&>>;
  if (x.isPure()) return R(std::invoke(std::forward<P>(onPure), x.pure()));
  return R(std::invoke(std::forward<O>(onOther), x.other()));
}
// Back into F: pure of a Pure value, an Other's F as it is.
template <class F, class A>
  requires IsApplicative<F>
App<F, A> unLift(const Lift<F, A>& x) {
  if (x.isPure()) return Applicative<F>::template pure<A>(x.pure());
  return x.other();
}
// g applied to an Other's F; a Pure value stays as it is.
template <class G, class F, class A>
auto mapLift(G&& g, const Lift<F, A>& x) {
  using GA = ResultOf<G&, const App<F, A>&>;
  using R = Lift<TagOf<GA>, A>;
  if (x.isPure()) return R(Pure(x.pure()));
  return R(Other(std::invoke(g, x.other())));
}
// f of a Pure value, g of an Other's F.
template <class P, class O, class F, class A>
decltype(auto) elimLift(P&& f, O&& g, const Lift<F, A>& x) {
  return match(x, std::forward<P>(f), std::forward<O>(g));
}

template <class F>
  requires IsFunctor<F>
struct Functor<TyCon<Lift, F>> : FunctorDefaults<Functor<TyCon<Lift, F>>, TyCon<Lift, F>> {
  template <class Fn, class A>
  static Lift<F, ResultOf<Fn&, const A&>> fmap(Fn&& f, const Lift<F, A>& x) {
    if (x.isPure()) return Pure(std::invoke(f, x.pure()));
    return Other(Functor<F>::fmap(std::forward<Fn>(f), x.other()));
  }
};
template <class F>
  requires IsApplicative<F>
struct Applicative<TyCon<Lift, F>> : ApplicativeDefaults<Applicative<TyCon<Lift, F>>, TyCon<Lift, F>> {
  template <class A>
  static Lift<F, A> pure(A x) {
    return Pure(std::move(x));
  }
  template <class Fn, class A, class B>
  static Lift<F, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const Lift<F, A>& a, const Lift<F, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    auto g = std::decay_t<Fn>(std::forward<Fn>(f));
    if (a.isPure()) {
      if (b.isPure()) return Pure(std::invoke(g, a.pure(), b.pure()));
      return Other(Functor<F>::fmap([g, x = a.pure()](const B& y) -> C { return std::invoke(g, x, y); }, b.other()));
    }
    if (b.isPure())
      return Other(Functor<F>::fmap([g, y = b.pure()](const A& x) -> C { return std::invoke(g, x, y); }, a.other()));
    return Other(Applicative<F>::liftA2(g, a.other(), b.other()));
  }
};
// A Pure operand wins over an Other one; two Other operands choose in F.
template <class F>
  requires IsAlternative<F>
struct Alternative<TyCon<Lift, F>> : AlternativeDefaults<Alternative<TyCon<Lift, F>>, TyCon<Lift, F>> {
  template <class A>
  static Lift<F, A> empty() {
    return Other(Alternative<F>::template empty<A>());
  }
  template <class A>
  static Lift<F, A> alt(const Lift<F, A>& a, const Lift<F, A>& b) {
    if (a.isPure()) return a;
    if (b.isPure()) return b;
    return Other(Alternative<F>::alt(a.other(), b.other()));
  }
  // A pure value always holds one.
  template <class A>
    requires platform::detail::HasStops<Alternative<F>, App<F, A>>
  static bool stops(const Lift<F, A>& v) {
    return !v.isPure() && Alternative<F>::stops(v.other());
  }
};
template <class F>
  requires IsFoldable<F>
struct Foldable<TyCon<Lift, F>> : FoldableDefaults<Foldable<TyCon<Lift, F>>, TyCon<Lift, F>> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Lift<F, A>& x) {
    if (x.isPure()) return std::invoke(f, x.pure());
    return Foldable<F>::foldMap(std::forward<Fn>(f), x.other());
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Lift<F, A>& x) {
    if (x.isPure()) return std::invoke(f, x.pure(), Lazy<B>::ready(std::move(z)));
    return Foldable<F>::foldr(std::forward<Fn>(f), std::move(z), x.other());
  }
  template <class A>
  static Int length(const Lift<F, A>& x) {
    return x.isPure() ? 1 : Foldable<F>::length(x.other());
  }
};
template <class F>
  requires IsTraversable<F>
struct Traversable<TyCon<Lift, F>> : TraversableDefaults<Traversable<TyCon<Lift, F>>, TyCon<Lift, F>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const Lift<F, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    if (x.isPure()) return Functor<G>::fmap([](const B& b) { return Lift<F, B>(Pure(b)); }, std::invoke(f, x.pure()));
    return Functor<G>::fmap([](const App<F, B>& y) { return Lift<F, B>(Other(y)); },
                            Traversable<F>::template traverse<G>(std::forward<Fn>(f), x.other()));
  }
};

}  // namespace strata
