// Free functions over non-empty folds: effects run over every element with
// only an Apply, a choice among the elements with only an Alt, elements
// joined with a separator, and the generic forms of the Foldable1
// operations. No function needs a unit or an empty case.
//
//   namespace sg = strata::semigroupoids;
//   String s = sg::intercalateMap1(String(","), showInt, NonEmpty<Int>{1, 2, 3});   // "1,2,3"
//   auto done = sg::traverse1_(logStep, xs);   // every step's effect, in order; Unit
//   sg::asum1(NonEmpty<Maybe<Int>>{Nothing, Just(Int(2))});                   // Just 2
//
// Act<F, A> is a semigroup under F's .> (both effects, the right result);
// Alt_<F, A> is one under F's <!>, the left operand preferred; JoinWith<A>
// (reducible's) joins as x j <> (j <> y j). stimes of all three is the
// platform's repetition and raises for a count below 1.
#pragma once

#include "strata/Data/Foldable1.hpp"
#include "strata/Data/Functor/Alt.hpp"
#include "strata/Data/Functor/Bind/Class.hpp"

#include <vector>

namespace strata::semigroupoids {

using reducible::JoinWith;

template <class F, class A>
struct Act {
  App<F, A> getAct;
  explicit Act(App<F, A> x) : getAct(std::move(x)) {}
};

template <class F, class A>
struct Alt_ {
  App<F, A> getAlt_;
  explicit Alt_(App<F, A> x) : getAlt_(std::move(x)) {}
};

}  // namespace strata::semigroupoids

namespace strata {

template <class F, class A>
  requires semigroupoids::IsApply<F>
struct Semigroup<semigroupoids::Act<F, A>>
    : SemigroupDefaults<Semigroup<semigroupoids::Act<F, A>>, semigroupoids::Act<F, A>> {
  static semigroupoids::Act<F, A> sappend(const semigroupoids::Act<F, A>& x, const semigroupoids::Act<F, A>& y) {
    return semigroupoids::Act<F, A>(semigroupoids::Apply<F>::applyRight(x.getAct, y.getAct));
  }
};
template <class F, class A>
  requires semigroupoids::IsAlt<F>
struct Semigroup<semigroupoids::Alt_<F, A>>
    : SemigroupDefaults<Semigroup<semigroupoids::Alt_<F, A>>, semigroupoids::Alt_<F, A>> {
  static semigroupoids::Alt_<F, A> sappend(const semigroupoids::Alt_<F, A>& x, const semigroupoids::Alt_<F, A>& y) {
    return semigroupoids::Alt_<F, A>(semigroupoids::Alt<F>::alt(x.getAlt_, y.getAlt_));
  }
};
template <class F>
  requires IsFunctor<F>
struct Functor<TyCon<semigroupoids::Act, F>> : FunctorDefaults<Functor<TyCon<semigroupoids::Act, F>>, TyCon<semigroupoids::Act, F>> {
  template <class Fn, class A>
  static semigroupoids::Act<F, ResultOf<Fn&, const A&>> fmap(Fn&& g, const semigroupoids::Act<F, A>& x) {
    return semigroupoids::Act<F, ResultOf<Fn&, const A&>>(Functor<F>::fmap(std::forward<Fn>(g), x.getAct));
  }
  template <class B, class A>
  static semigroupoids::Act<F, B> mapConst(const B& b, const semigroupoids::Act<F, A>& x) {
    return semigroupoids::Act<F, B>(Functor<F>::mapConst(b, x.getAct));
  }
};

}  // namespace strata

namespace strata::semigroupoids {

// f x1, j, f x2, j, ..., f xn joined in element order. Every grouping of
// the terms gives the same value (associativity), so they are joined in one
// pass: texts appended in place, a monoid's mconcat, else sconcat; a fold of
// JoinWith functions nests one closure per element and, over texts, copied
// the growing right part at every append.
template <class M, class Fn, class TA>
  requires reducible::IsFoldable1<TagOf<TA>> && IsSemigroup<M>
M intercalateMap1(const M& j, Fn&& f, const TA& xs) {
  if constexpr (std::is_same_v<M, String>) {
    // Appended in place: no copy of j per gap.
    String out;
    bool first = true;
    for (const auto& x : reducible::Foldable1<TagOf<TA>>::toNonEmpty(xs).toList()) {
      if (!first) out += j;
      first = false;
      out += std::invoke(f, x);
    }
    return out;
  }
  std::vector<M> terms;
  for (const auto& x : reducible::Foldable1<TagOf<TA>>::toNonEmpty(xs).toList()) {
    if (!terms.empty()) terms.push_back(j);
    terms.push_back(std::invoke(f, x));
  }
  if (terms.size() == 1) return std::move(terms.front());
  if constexpr (IsMonoid<M>) {
    return Monoid<M>::mconcat(List<M>(std::move(terms)));
  } else {
    M first = std::move(terms.front());
    terms.erase(terms.begin());
    return Semigroup<M>::sconcat(NonEmpty<M>(std::move(first), List<M>(std::move(terms))));
  }
}

// Every element's effect combined with .> in the structure's order; the
// final result is replaced by Unit once, on the whole.
template <class Fn, class TA>
  requires reducible::IsFoldable1<TagOf<TA>>
auto traverse1_(Fn&& f, const TA& xs) {
  using FB = ResultOf<Fn&, const ArgOf<TA>&>;
  using F = TagOf<FB>;
  using B = ArgOf<FB>;
  // foldMap1 may leave the later elements for a lazy <> to ask for.
  Act<F, B> all = reducible::Foldable1<TagOf<TA>>::foldMap1(
      [f = std::forward<Fn>(f)](const ArgOf<TA>& x) { return Act<F, B>(std::invoke(f, x)); }, xs);
  return Functor<F>::mapConst(unit, all.getAct);
}
template <class TA, class Fn>
  requires reducible::IsFoldable1<TagOf<TA>>
auto for1_(const TA& xs, Fn&& f) {
  return traverse1_(std::forward<Fn>(f), xs);
}
template <class TFA>
  requires reducible::IsFoldable1<TagOf<TFA>>
auto sequenceA1_(const TFA& xs) {
  return traverse1_([](const ArgOf<TFA>& e) { return e; }, xs);
}

// Every element combined with <!>, grouped as the structure's foldMap1
// groups them.
template <class TFA>
  requires reducible::IsFoldable1<TagOf<TFA>>
auto asum1(const TFA& xs) {
  using FA = ArgOf<TFA>;
  using W = Alt_<TagOf<FA>, ArgOf<FA>>;
  return reducible::Foldable1<TagOf<TFA>>::foldMap1([](const FA& x) { return W(x); }, xs).getAlt_;
}

// The platform's foldMap with the monoid's own combination.
template <class Fn, class TA>
  requires reducible::IsFoldable1<TagOf<TA>> && IsMonoid<ResultOf<Fn&, const ArgOf<TA>&>>
auto foldMapDefault1(Fn&& f, const TA& xs) {
  return Foldable<TagOf<TA>>::foldMap(std::forward<Fn>(f), xs);
}

// The Foldable1 operations of a value's one-parameter representation; Gen
// supplies from1.
template <class Gen, class TM>
auto gfold1(const TM& x) {
  auto r = Gen::from1(x);
  return reducible::Foldable1<TagOf<decltype(r)>>::fold1(r);
}
template <class Gen, class Fn, class TA>
auto gfoldMap1(Fn&& f, const TA& x) {
  auto r = Gen::from1(x);
  return reducible::Foldable1<TagOf<decltype(r)>>::foldMap1(std::forward<Fn>(f), r);
}
template <class Gen, class TA>
auto gtoNonEmpty(const TA& x) {
  auto r = Gen::from1(x);
  return reducible::Foldable1<TagOf<decltype(r)>>::toNonEmpty(r);
}

}  // namespace strata::semigroupoids
