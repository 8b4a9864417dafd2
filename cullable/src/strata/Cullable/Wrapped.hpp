// WrappedFoldable lends filtering to any container with a fold and an
// Alternative (empty, pure, alt): the result is rebuilt from empty by a
// right fold, each kept value put in front with pure and alt.
//
//   auto w = cullable::wrapFilterable(xs);                    // WrappedFoldable<F, A>
//   auto k = cullable::filter(p, w).unwrapFoldable;
#pragma once

#include "strata/Cullable.hpp"  // the interfaces this file implements
#include "strata/Kiln/Records.hpp"

namespace strata::cullable {

template <class F, class A>
struct WrappedFoldable {
  App<F, A> unwrapFoldable;
  explicit WrappedFoldable(App<F, A> x) : unwrapFoldable(std::move(x)) {}
  friend bool operator==(const WrappedFoldable&, const WrappedFoldable&) = default;
};
// The constructor under its own name.
template <class FA>
WrappedFoldable<TagOf<FA>, ArgOf<FA>> wrapFilterable(FA x) {
  return WrappedFoldable<TagOf<FA>, ArgOf<FA>>(std::move(x));
}

}  // namespace strata::cullable

namespace strata {
template <class F>
  requires IsFunctor<F>
struct Functor<TyCon<cullable::WrappedFoldable, F>>
    : kiln::DelegateFunctor<Functor<TyCon<cullable::WrappedFoldable, F>>, cullable::WrappedFoldable, F> {};
template <class F>
  requires IsFoldable<F>
struct Foldable<TyCon<cullable::WrappedFoldable, F>>
    : kiln::DelegateFoldable<Foldable<TyCon<cullable::WrappedFoldable, F>>, cullable::WrappedFoldable, F> {};
template <class F>
  requires IsTraversable<F>
struct Traversable<TyCon<cullable::WrappedFoldable, F>>
    : TraversableDefaults<Traversable<TyCon<cullable::WrappedFoldable, F>>, TyCon<cullable::WrappedFoldable, F>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const cullable::WrappedFoldable<F, A>& w) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([](const App<F, B>& y) { return cullable::WrappedFoldable<F, B>(y); },
                            Traversable<F>::template traverse<G>(std::forward<Fn>(f), w.unwrapFoldable));
  }
};
}  // namespace strata

namespace strata {
template <class F>
  requires IsApplicative<F>
struct Applicative<TyCon<cullable::WrappedFoldable, F>>
    : kiln::DelegateApplicative<Applicative<TyCon<cullable::WrappedFoldable, F>>, cullable::WrappedFoldable, F> {};
template <class F>
  requires IsAlternative<F>
struct Alternative<TyCon<cullable::WrappedFoldable, F>>
    : kiln::DelegateAlternative<Alternative<TyCon<cullable::WrappedFoldable, F>>, cullable::WrappedFoldable, F> {};
}  // namespace strata

namespace strata::keywalk {
template <class F>
  requires IsFunctorWithIndex<F>
struct FunctorWithIndex<TyCon<cullable::WrappedFoldable, F>> : detail::WrapperIndexed<cullable::WrappedFoldable, F>::Functor_ {};
template <class F>
  requires IsFoldableWithIndex<F>
struct FoldableWithIndex<TyCon<cullable::WrappedFoldable, F>> : detail::WrapperIndexed<cullable::WrappedFoldable, F>::Foldable_ {};
template <class F>
  requires IsTraversableWithIndex<F>
struct TraversableWithIndex<TyCon<cullable::WrappedFoldable, F>>
    : detail::WrapperIndexed<cullable::WrappedFoldable, F>::Traversable_ {};
}  // namespace strata::keywalk

namespace strata::cullable {

namespace detail {
// pure b <|> rest. A list's alternative is its append, which leaves its
// right operand for later: the rest is folded only when the result is read
// that far, so an endless list gives its first results. Elsewhere the rest
// is folded before alt.
template <class F, class B>
App<F, B> consAlt(const B& b, const Lazy<App<F, B>>& rest) {
  if constexpr (std::same_as<F, TyCon<List>>)
    return consLazy(b, [rest] { return *rest; });
  else
    return Alternative<F>::alt(Applicative<F>::pure(b), *rest);
}
}  // namespace detail

// A list is filtered by its own producer: the same elements as the right
// fold through pure and alt, one cell found per demand, and a run of
// dropped elements skipped by a loop rather than by one fold step nested in
// the next.
template <class F>
  requires IsFoldable<F> && IsAlternative<F>
struct Filterable<TyCon<WrappedFoldable, F>>
    : FilterableDefaults<Filterable<TyCon<WrappedFoldable, F>>, TyCon<WrappedFoldable, F>> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const WrappedFoldable<F, A>& w) {
    using B = detail::KeptOf<Fn, A>;
    if constexpr (std::same_as<F, TyCon<List>>) {
      return WrappedFoldable<F, B>(strata::mapMaybe(std::decay_t<Fn>(std::forward<Fn>(f)), w.unwrapFoldable));
    } else {
      auto step = [f = std::decay_t<Fn>(f)](const A& x, const Lazy<App<F, B>>& rest) -> App<F, B> {
        Maybe<B> m = std::invoke(f, x);
        return m ? detail::consAlt<F>(*m, rest) : *rest;
      };
      return WrappedFoldable<F, B>(Foldable<F>::foldr(step, Alternative<F>::template empty<B>(), w.unwrapFoldable));
    }
  }
};
template <class F>
  requires IsTraversable<F> && IsAlternative<F>
struct Cullable<TyCon<WrappedFoldable, F>>
    : CullableDefaults<Cullable<TyCon<WrappedFoldable, F>>, TyCon<WrappedFoldable, F>> {};
// Indices as the wrapped container's ifoldMap presents them; no indexed
// filtering traversal.
template <class F>
  requires keywalk::IsFoldableWithIndex<F> && IsAlternative<F>
struct FilterableWithIndex<TyCon<WrappedFoldable, F>>
    : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<WrappedFoldable, F>>, TyCon<WrappedFoldable, F>> {
  template <class Fn, class A>
  static auto imapMaybe(Fn&& f, const WrappedFoldable<F, A>& w) {
    using I = keywalk::IndexOf<F>;
    using B = ArgOf<ResultOf<Fn&, const I&, const A&>>;
    auto step = [f = std::decay_t<Fn>(f)](const I& i, const A& x, const Lazy<App<F, B>>& rest) -> App<F, B> {
      Maybe<B> m = std::invoke(f, i, x);
      return m ? detail::consAlt<F>(*m, rest) : *rest;
    };
    return WrappedFoldable<F, B>(
        keywalk::FoldableWithIndex<F>::ifoldr(step, Alternative<F>::template empty<B>(), w.unwrapFoldable));
  }
};

}  // namespace strata::cullable
