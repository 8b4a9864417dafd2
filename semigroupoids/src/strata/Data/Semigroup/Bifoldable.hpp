// Free functions over non-empty two-parameter folds: each element's effect
// run with only an Apply, and bifoldMap with a monoid's own combination.
//
//   namespace sg = strata::semigroupoids;
//   auto done = sg::bitraverse1_(logA, logB, std::pair(a, b));   // logA's effect, then logB's; Unit
//
// bifoldable::Act<F, A> is a semigroup under F's .>, like Act of
// Data/Semigroup/Foldable.hpp but a type of its own.
#pragma once

#include "strata/Data/Bifoldable1.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"

namespace strata::semigroupoids::bifoldable {

template <class F, class A>
struct Act {
  App<F, A> getAct;
  explicit Act(App<F, A> x) : getAct(std::move(x)) {}
};

}  // namespace strata::semigroupoids::bifoldable

namespace strata {

template <class F, class A>
  requires semigroupoids::IsApply<F>
struct Semigroup<semigroupoids::bifoldable::Act<F, A>>
    : SemigroupDefaults<Semigroup<semigroupoids::bifoldable::Act<F, A>>, semigroupoids::bifoldable::Act<F, A>> {
  using T = semigroupoids::bifoldable::Act<F, A>;
  static T sappend(const T& x, const T& y) { return T(semigroupoids::Apply<F>::applyRight(x.getAct, y.getAct)); }
};
template <class F>
  requires IsFunctor<F>
struct Functor<TyCon<semigroupoids::bifoldable::Act, F>>
    : FunctorDefaults<Functor<TyCon<semigroupoids::bifoldable::Act, F>>, TyCon<semigroupoids::bifoldable::Act, F>> {
  template <class Fn, class A>
  static semigroupoids::bifoldable::Act<F, ResultOf<Fn&, const A&>> fmap(Fn&& g, const semigroupoids::bifoldable::Act<F, A>& x) {
    return semigroupoids::bifoldable::Act<F, ResultOf<Fn&, const A&>>(Functor<F>::fmap(std::forward<Fn>(g), x.getAct));
  }
  template <class B, class A>
  static semigroupoids::bifoldable::Act<F, B> mapConst(const B& b, const semigroupoids::bifoldable::Act<F, A>& x) {
    return semigroupoids::bifoldable::Act<F, B>(Functor<F>::mapConst(b, x.getAct));
  }
};

}  // namespace strata

namespace strata::semigroupoids {

// Each element's effect has its result replaced by Unit first; the effects
// are then joined with .> in bifoldMap1's order.
template <class Hn, class Kn, class PAB>
  requires reducible::IsBifoldable1<Tag2Of<PAB>>
auto bitraverse1_(Hn&& h, Kn&& k, const PAB& p) {
  using A = typename TyCon2Of<PAB>::arg1;
  using B = typename TyCon2Of<PAB>::arg2;
  using F = TagOf<ResultOf<Hn&, const A&>>;
  using U = bifoldable::Act<F, Unit>;
  // bifoldMap1 may leave the later elements for a lazy <> to ask for.
  U all = reducible::Bifoldable1<Tag2Of<PAB>>::bifoldMap1(
      [h = std::forward<Hn>(h)](const A& a) { return U(Functor<F>::mapConst(unit, std::invoke(h, a))); },
      [k = std::forward<Kn>(k)](const B& b) { return U(Functor<F>::mapConst(unit, std::invoke(k, b))); }, p);
  return all.getAct;
}
template <class PAB, class Hn, class Kn>
  requires reducible::IsBifoldable1<Tag2Of<PAB>>
auto bifor1_(const PAB& p, Hn&& h, Kn&& k) {
  return bitraverse1_(std::forward<Hn>(h), std::forward<Kn>(k), p);
}
template <class PFF>
  requires reducible::IsBifoldable1<Tag2Of<PFF>>
auto bisequenceA1_(const PFF& p) {
  using A = typename TyCon2Of<PFF>::arg1;
  using B = typename TyCon2Of<PFF>::arg2;
  return bitraverse1_([](const A& a) { return a; }, [](const B& b) { return b; }, p);
}

// The platform's bifoldMap with the monoid's own combination.
template <class Hn, class Kn, class PAB>
  requires reducible::IsBifoldable1<Tag2Of<PAB>>
auto bifoldMapDefault1(Hn&& h, Kn&& k, const PAB& p) {
  return Bifoldable<Tag2Of<PAB>>::bifoldMap(std::forward<Hn>(h), std::forward<Kn>(k), p);
}

}  // namespace strata::semigroupoids
