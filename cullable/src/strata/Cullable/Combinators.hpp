// Filtering through one-field wrappers (ZipList, IdentityT, Backwards,
// Reverse), MaybeT, and the functor combinators Compose, Product and Sum:
// each calls its components' own operations. Reverse runs the element
// actions from the last element; a Product runs its left part first.
//
//   cullable::filter(p, Compose<TyCon<List>, TyMaybe, Int>{...});   // filters inside each Maybe
//   cullable::wither(f, functor::Product<F, G, A>{l, r});          // l's actions, then r's
#pragma once

#include "strata/Cullable.hpp"  // the interfaces this file implements

#include "strata/Control/Applicative/Backwards.hpp"
#include "strata/Control/Applicative/ZipList.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Functor/Sum.hpp"

namespace strata::cullable {

namespace detail {
// W<F, ·> holding one App<F, A> in its only field: unwrapping and
// rewrapping cost a copy of the handle, nothing is evaluated.
template <template <class...> class W, class F>
struct WrapperFilterable : FilterableDefaults<Filterable<TyCon<W, F>>, TyCon<W, F>> {
  // The new element type is read off the inner result through ArgOf, so this body doesn't work out
  // the type f returns.
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const W<F, A>& x) {
    // The structured binding reaches the field whatever its name. It compiles only while W has
    // exactly one accessible field, so a wrapper that gains a second one can't use this base.
    const auto& [inner] = x;
    auto r = Filterable<F>::mapMaybe(std::forward<Fn>(f), inner);
    return W<F, ArgOf<decltype(r)>>{std::move(r)};
  }
  // Replaces the default, which would go through mapMaybe with keepIf, so that F's own filter
  // runs. The element type can't change here, so the result type is named directly.
  template <class P, class A>
  static W<F, A> filter(P&& p, const W<F, A>& x) {
    const auto& [inner] = x;
    return W<F, A>{Filterable<F>::filter(std::forward<P>(p), inner)};
  }
};
// wither, witherM and filterA each go to F's operation of the same name. witherMap stays with the
// defaults and reaches the wither below through Self.
template <template <class...> class W, class F>
struct WrapperCullable : CullableDefaults<Cullable<TyCon<W, F>>, TyCon<W, F>> {
  // Runs F's wither at G on the unwrapped field and puts the wrapper back under G's fmap, so the
  // order of the effects is F's own.
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const W<F, A>& x) {
    using B = KeptAOf<Fn, A>;
    const auto& [inner] = x;
    return Functor<G>::fmap([](const App<F, B>& y) { return W<F, B>{y}; },
                            Cullable<F>::template wither<G>(std::forward<Fn>(f), inner));
  }
  // F's own monadic loop, which may stop at a failed action.
  template <class M, class Fn, class A>
  static auto witherM(Fn&& f, const W<F, A>& x) {
    using B = KeptAOf<Fn, A>;
    const auto& [inner] = x;
    return Functor<M>::fmap([](const App<F, B>& y) { return W<F, B>{y}; },
                            Cullable<F>::template witherM<M>(std::forward<Fn>(f), inner));
  }
  // Only the test's verdict decides what stays, so the element type is A before and after and
  // KeptAOf isn't needed.
  template <class G, class P, class A>
  static auto filterA(P&& p, const W<F, A>& x) {
    const auto& [inner] = x;
    return Functor<G>::fmap([](const App<F, A>& y) { return W<F, A>{y}; },
                            Cullable<F>::template filterA<G>(std::forward<P>(p), inner));
  }
};
}  // namespace detail

// The constraint matters to the concepts: Filterable has no primary definition, so over an F that
// can't be filtered this type stays incomplete and IsFilterable answers no instead of failing deep
// inside the base.
template <class F>
  requires IsFilterable<F>
struct Filterable<TyCon<IdentityT, F>> : detail::WrapperFilterable<IdentityT, F> {};
template <class F>
  requires IsCullable<F>
struct Cullable<TyCon<IdentityT, F>> : detail::WrapperCullable<IdentityT, F> {};
template <class F>
  requires IsFilterable<F>
struct Filterable<TyCon<Backwards, F>> : detail::WrapperFilterable<Backwards, F> {};
// The element actions run in F's own order here, since wither passes straight through to F at the
// caller's G. Backwards swaps effects where it is the action type, as in the Reverse wither below,
// not where it is the container.
template <class F>
  requires IsCullable<F>
struct Cullable<TyCon<Backwards, F>> : detail::WrapperCullable<Backwards, F> {};
// Pure filtering has no effects whose order could show, so Reverse can share the plain wrapper
// here; only its Cullable needs a body of its own.
template <class F>
  requires IsFilterable<F>
struct Filterable<TyCon<Reverse, F>> : detail::WrapperFilterable<Reverse, F> {};
// The inner wither run in Backwards of the action type: last element first.
template <class F>
  requires IsCullable<F>
struct Cullable<TyCon<Reverse, F>> : CullableDefaults<Cullable<TyCon<Reverse, F>>, TyCon<Reverse, F>> {
  // The one operation replaced for Reverse. witherM and filterA arrive here through the defaults'
  // Self calls, so they run from the last element too, and F's own witherM and filterA are not
  // used.
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const Reverse<F, A>& x) {
    using B = detail::KeptAOf<Fn, A>;
    // Backwards combines two actions with the second one's effects first, while each result keeps
    // its place. Over a list [1, 2, 3] the effects run for 3, 2, 1, yet the kept elements come out
    // in input order.
    auto back = Cullable<F>::template wither<TyCon<Backwards, G>>(
        [f = std::decay_t<Fn>(f)](const A& a) { return Backwards<G, Maybe<B>>{std::invoke(f, a)}; }, x.getReverse);
    // forwards takes the finished G action out of Backwards; what is left is to wrap its F value
    // as Reverse again.
    return Functor<G>::fmap([](const App<F, B>& y) { return Reverse<F, B>{y}; }, back.forwards);
  }
};
// The default imapMaybe maps with the index first and runs catMaybes after, so f sees the
// positions of the input. It relies on the wrapper's own keywalk instance, not on F's imapMaybe.
template <class F>
  requires IsFilterableWithIndex<F>
struct FilterableWithIndex<TyCon<IdentityT, F>> : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<IdentityT, F>>, TyCon<IdentityT, F>> {};
// Unlike the unindexed wrapper above, iwitherM here is the default that calls iwither, so F's own
// iwitherM is not consulted.
template <class F>
  requires IsCullableWithIndex<F>
struct CullableWithIndex<TyCon<IdentityT, F>> : CullableWithIndexDefaults<CullableWithIndex<TyCon<IdentityT, F>>, TyCon<IdentityT, F>> {};
template <class F>
  requires IsFilterableWithIndex<F>
struct FilterableWithIndex<TyCon<Backwards, F>> : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<Backwards, F>>, TyCon<Backwards, F>> {};
template <class F>
  requires IsCullableWithIndex<F>
struct CullableWithIndex<TyCon<Backwards, F>> : CullableWithIndexDefaults<CullableWithIndex<TyCon<Backwards, F>>, TyCon<Backwards, F>> {};
template <class F>
  requires IsFilterableWithIndex<F>
struct FilterableWithIndex<TyCon<Reverse, F>> : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<Reverse, F>>, TyCon<Reverse, F>> {};
// The order of the indexed actions is set by keywalk's itraverse for Reverse; the Backwards step
// used by the unindexed wither plays no part here.
template <class F>
  requires IsCullableWithIndex<F>
struct CullableWithIndex<TyCon<Reverse, F>> : CullableWithIndexDefaults<CullableWithIndex<TyCon<Reverse, F>>, TyCon<Reverse, F>> {};

// ZipList: the list it wraps, wrapped again.
template <>
struct Filterable<TyZipList> : FilterableDefaults<Filterable<TyZipList>, TyZipList> {
  // Dropping closes the gap, which changes what later zips pair up: [1, 2, 3] without 2 is [1, 3],
  // so 3 now meets the second element of another ZipList.
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const ZipList<A>& x) {
    auto r = Filterable<TyCon<List>>::mapMaybe(std::forward<Fn>(f), x.getZipList);
    return ZipList<ArgOf<decltype(r)>>{std::move(r)};
  }
};
template <>
struct Cullable<TyZipList> : CullableDefaults<Cullable<TyZipList>, TyZipList> {
  // Also serves witherM and filterA through the defaults, so both end in List's wither and not in
  // List's operations of those names.
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const ZipList<A>& x) {
    using B = detail::KeptAOf<Fn, A>;
    return Functor<G>::fmap([](const List<B>& y) { return ZipList<B>{y}; },
                            Cullable<TyCon<List>>::template wither<G>(std::forward<Fn>(f), x.getZipList));
  }
};
template <>
struct FilterableWithIndex<TyZipList> : FilterableWithIndexDefaults<FilterableWithIndex<TyZipList>, TyZipList> {};
template <>
struct CullableWithIndex<TyZipList> : CullableWithIndexDefaults<CullableWithIndex<TyZipList>, TyZipList> {};

// MaybeT: the inner Maybe filtered inside each element of F.
template <class F>
  requires IsFunctor<F>
struct Filterable<TyCon<MaybeT, F>> : FilterableDefaults<Filterable<TyCon<MaybeT, F>>, TyCon<MaybeT, F>> {
  // F is only mapped, which is why IsFunctor is enough: its own elements keep their number and
  // place, and a rejected value turns into Nothing where it stands. With F a list and f keeping
  // values above 2, [Just 1, Nothing, Just 4] becomes [Nothing, Nothing, Just 4].
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const MaybeT<F, A>& x) {
    using B = detail::KeptOf<Fn, A>;
    return MaybeT<F, B>{Functor<F>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const Maybe<A>& m) { return m ? Maybe<B>(std::invoke(f, *m)) : Maybe<B>(); },
        x.runMaybeT)};
  }
};
template <class F>
  requires IsTraversable<F>
struct Cullable<TyCon<MaybeT, F>> : CullableDefaults<Cullable<TyCon<MaybeT, F>>, TyCon<MaybeT, F>> {
  // One traversal of F does all the work, so F must be traversable but need not be filterable.
  // filterA reaches this body through the defaults.
  template <class G, class Fn, class A>
  static auto wither(Fn&& f, const MaybeT<F, A>& x) {
    using B = detail::KeptAOf<Fn, A>;
    auto t = Traversable<F>::template traverse<G>(
        [f = std::decay_t<Fn>(f)](const Maybe<A>& m) {
          // An element that is already Nothing gets pure: f isn't called and no effect is added.
          // For [Just 1, Nothing, Just 4] only two actions come from f. The explicit App type lets
          // f return something merely convertible to it.
          return m ? App<G, Maybe<B>>(std::invoke(f, *m)) : Applicative<G>::pure(Maybe<B>());
        },
        x.runMaybeT);
    // The traversal already yields an F of Maybe<B>, which is just what MaybeT stores, so no
    // catMaybes step follows as it does in the default wither.
    return Functor<G>::fmap([](const App<F, Maybe<B>>& y) { return MaybeT<F, B>{y}; }, t);
  }
  // The base's mapM, which may stop at a failed action.
  template <class M, class Fn, class A>
  static auto witherM(Fn&& f, const MaybeT<F, A>& x) {
    using B = detail::KeptAOf<Fn, A>;
    auto t = Traversable<F>::template mapM<M>(
        [f = std::decay_t<Fn>(f)](const Maybe<A>& m) {
          return m ? App<M, Maybe<B>>(std::invoke(f, *m)) : Applicative<M>::pure(Maybe<B>());
        },
        x.runMaybeT);
    return Functor<M>::fmap([](const App<F, Maybe<B>>& y) { return MaybeT<F, B>{y}; }, t);
  }
};

// ---- Compose, Product, Sum ----------------------------------------------

template <class F, class G>
  requires IsFunctor<F> && IsFilterable<G>
struct Filterable<TyCon<Compose, F, G>> : FilterableDefaults<Filterable<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // Only the inner containers lose elements; one that ends up empty stays in the outer one.
  // Keeping values above 2 in [[1, 5], [2]] gives [[5], []].
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const Compose<F, G, A>& x) {
    using B = detail::KeptOf<Fn, A>;
    // The lambda owns a copy of f, so a map that F defers doesn't depend on the caller's callable.
    // That copy is const inside the lambda, so f must be callable as const.
    return Compose<F, G, B>{Functor<F>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const App<G, A>& g) { return Filterable<G>::mapMaybe(f, g); },
        x.getCompose)};
  }
  // Defined besides mapMaybe so that G's own catMaybes is called on each inner container, where
  // the default would go through mapMaybe with an identity function.
  template <class A>
  static Compose<F, G, A> catMaybes(const Compose<F, G, Maybe<A>>& x) {
    return Compose<F, G, A>{Functor<F>::fmap([](const App<G, Maybe<A>>& g) { return Filterable<G>::catMaybes(g); }, x.getCompose)};
  }
  template <class P, class A>
  static Compose<F, G, A> filter(P&& p, const Compose<F, G, A>& x) {
    return Compose<F, G, A>{Functor<F>::fmap(
        [p = std::decay_t<P>(std::forward<P>(p))](const App<G, A>& g) { return Filterable<G>::filter(p, g); }, x.getCompose)};
  }
};
// The outer container traversed (by mapM for witherM), each inner one
// given to G's own operation.
template <class F, class G>
  requires IsTraversable<F> && IsCullable<G>
struct Cullable<TyCon<Compose, F, G>> : detail::PartwiseCullable<Cullable<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // The operation supplies both halves: across traverses F and run calls G's matching operation.
  // For witherM that is F's mapM around G's witherM; for filterA, F's traverse around G's filterA.
  template <class Op, class A>
  static auto go(const Op& op, const Compose<F, G, A>& x) {
    auto t = Op::template across<F>([op](const App<G, A>& g) { return op.template run<G>(g); }, x.getCompose);
    using GB = ArgOf<decltype(t)>;
    // The element type is peeled from the result: GB is F of G of B, so two ArgOf steps reach B.
    // This way go needn't know whether the operation changes the element type, as wither may, or
    // keeps it, as filterA does.
    return Functor<typename Op::action>::fmap([](const GB& y) { return Compose<F, G, ArgOf<ArgOf<GB>>>{y}; }, t);
  }
};
template <class F, class G>
  requires keywalk::IsFunctorWithIndex<F> && IsFilterableWithIndex<G>
struct FilterableWithIndex<TyCon<Compose, F, G>>
    : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // The index is the pair of the outer and the inner index. With two lists counted from 0, c in
  // [[a, b], [c]] is seen at (1, 0).
  template <class Fn, class A>
  static auto imapMaybe(Fn&& f, const Compose<F, G, A>& x) {
    using I = keywalk::IndexOf<F>;
    using J = keywalk::IndexOf<G>;
    using B = ArgOf<ResultOf<Fn&, const std::pair<I, J>&, const A&>>;
    return Compose<F, G, B>{keywalk::FunctorWithIndex<F>::imap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const I& i, const App<G, A>& g) {
          // i is captured by value, fixed for this inner container, while G supplies j from its
          // own input; dropping elements therefore shifts neither half of the pair.
          return FilterableWithIndex<G>::imapMaybe([f, i](const J& j, const A& a) { return std::invoke(f, std::pair<I, J>(i, j), a); }, g);
        },
        x.getCompose)};
  }
  template <class P, class A>
  static Compose<F, G, A> ifilter(P&& p, const Compose<F, G, A>& x) {
    using I = keywalk::IndexOf<F>;
    using J = keywalk::IndexOf<G>;
    return Compose<F, G, A>{keywalk::FunctorWithIndex<F>::imap(
        [p = std::decay_t<P>(std::forward<P>(p))](const I& i, const App<G, A>& g) {
          return FilterableWithIndex<G>::ifilter([p, i](const J& j, const A& a) { return std::invoke(p, std::pair<I, J>(i, j), a); }, g);
        },
        x.getCompose)};
  }
};
template <class F, class G>
  requires keywalk::IsTraversableWithIndex<F> && IsCullableWithIndex<G>
struct CullableWithIndex<TyCon<Compose, F, G>>
    : CullableWithIndexDefaults<CullableWithIndex<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class H, class Fn, class A>
  static auto iwither(Fn&& f, const Compose<F, G, A>& x) {
    using I = keywalk::IndexOf<F>;
    using J = keywalk::IndexOf<G>;
    using B = ArgOf<ArgOf<ResultOf<Fn&, const std::pair<I, J>&, const A&>>>;
    // The effects of one inner container are completed as a single action before F's traversal
    // combines it with the next, so order within a container is G's and order between containers
    // is F's.
    auto t = keywalk::TraversableWithIndex<F>::template itraverse<H>(
        [f = std::decay_t<Fn>(f)](const I& i, const App<G, A>& g) {
          return CullableWithIndex<G>::template iwither<H>(
              [f, i](const J& j, const A& a) { return std::invoke(f, std::pair<I, J>(i, j), a); }, g);
        },
        x.getCompose);
    return Functor<H>::fmap([](const App<F, App<G, B>>& y) { return Compose<F, G, B>{y}; }, t);
  }
  // The outer container's indexed traversal, each inner one given to G's
  // own iwitherM (which may stop at a failed action) or ifilterA.
  template <class M, class Fn, class A>
  static auto iwitherM(Fn&& f, const Compose<F, G, A>& x) {
    using I = keywalk::IndexOf<F>;
    using J = keywalk::IndexOf<G>;
    using B = ArgOf<ArgOf<ResultOf<Fn&, const std::pair<I, J>&, const A&>>>;
    // The outer step is itraverse, not a monadic loop, so G's iwitherM governs stopping within one
    // inner container, while between containers it is up to how itraverse combines actions of M.
    auto t = keywalk::TraversableWithIndex<F>::template itraverse<M>(
        [f = std::decay_t<Fn>(f)](const I& i, const App<G, A>& g) {
          return CullableWithIndex<G>::template iwitherM<M>(
              [f, i](const J& j, const A& a) { return std::invoke(f, std::pair<I, J>(i, j), a); }, g);
        },
        x.getCompose);
    return Functor<M>::fmap([](const App<F, App<G, B>>& y) { return Compose<F, G, B>{y}; }, t);
  }
  // Elements are kept or dropped unchanged, so the result names A directly, where iwither has to
  // derive B from f's result at the pair index.
  template <class H, class P, class A>
  static auto ifilterA(P&& p, const Compose<F, G, A>& x) {
    using I = keywalk::IndexOf<F>;
    using J = keywalk::IndexOf<G>;
    auto t = keywalk::TraversableWithIndex<F>::template itraverse<H>(
        [p = std::decay_t<P>(p)](const I& i, const App<G, A>& g) {
          return CullableWithIndex<G>::template ifilterA<H>(
              [p, i](const J& j, const A& a) { return std::invoke(p, std::pair<I, J>(i, j), a); }, g);
        },
        x.getCompose);
    return Functor<H>::fmap([](const App<F, App<G, A>>& y) { return Compose<F, G, A>{y}; }, t);
  }
};

template <class F, class G>
  requires IsFilterable<F> && IsFilterable<G>
struct Filterable<TyCon<functor::Product, F, G>>
    : FilterableDefaults<Filterable<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const functor::Product<F, G, A>& x) {
    using B = detail::KeptOf<Fn, A>;
    // f is passed as an lvalue to both sides on purpose: forwarding it to the first could move
    // from it and leave the second a spent callable. The filter below treats p the same way.
    return functor::Product<F, G, B>{Filterable<F>::mapMaybe(f, x.fst), Filterable<G>::mapMaybe(f, x.snd)};
  }
  template <class A>
  static functor::Product<F, G, A> catMaybes(const functor::Product<F, G, Maybe<A>>& x) {
    return functor::Product<F, G, A>{Filterable<F>::catMaybes(x.fst), Filterable<G>::catMaybes(x.snd)};
  }
  template <class P, class A>
  static functor::Product<F, G, A> filter(P&& p, const functor::Product<F, G, A>& x) {
    return functor::Product<F, G, A>{Filterable<F>::filter(p, x.fst), Filterable<G>::filter(p, x.snd)};
  }
};
// Both components' own operation, combined by liftA2: the first one's
// effects first (also for witherM: no bind between the two).
template <class F, class G>
  requires IsCullable<F> && IsCullable<G>
struct Cullable<TyCon<functor::Product, F, G>>
    : detail::PartwiseCullable<Cullable<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class Op, class A>
  static auto go(const Op& op, const functor::Product<F, G, A>& x) {
    // Both runs are arguments, so both are evaluated before liftA2 is entered, in an order C++
    // leaves open; the order of effects comes from liftA2 alone. The lambda reads the new element
    // type from l, so both parts must yield the same one.
    return Applicative<typename Op::action>::liftA2(
        [](const auto& l, const auto& r) { return functor::Product<F, G, ArgOf<std::decay_t<decltype(l)>>>{l, r}; },
        op.template run<F>(x.fst), op.template run<G>(x.snd));
  }
};
template <class F, class G>
  requires IsFilterable<F> && IsFilterable<G>
struct Filterable<TyCon<functor::Sum, F, G>>
    : FilterableDefaults<Filterable<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  template <class Fn, class A>
  static auto mapMaybe(Fn&& f, const functor::Sum<F, G, A>& x) {
    using B = detail::KeptOf<Fn, A>;
    using S = functor::Sum<F, G, B>;
    // Index 0 means the left alternative is held. Only the side present is filtered, and a value
    // stays on its side even when nothing in it is kept.
    if (x.index() == 0) return S(functor::InL<App<F, B>>{Filterable<F>::mapMaybe(f, x.inL())});
    return S(functor::InR<App<G, B>>{Filterable<G>::mapMaybe(f, x.inR())});
  }
  template <class A>
  static functor::Sum<F, G, A> catMaybes(const functor::Sum<F, G, Maybe<A>>& x) {
    using S = functor::Sum<F, G, A>;
    if (x.index() == 0) return S(functor::InL<App<F, A>>{Filterable<F>::catMaybes(x.inL())});
    return S(functor::InR<App<G, A>>{Filterable<G>::catMaybes(x.inR())});
  }
  template <class P, class A>
  static functor::Sum<F, G, A> filter(P&& p, const functor::Sum<F, G, A>& x) {
    using S = functor::Sum<F, G, A>;
    if (x.index() == 0) return S(functor::InL<App<F, A>>{Filterable<F>::filter(p, x.inL())});
    return S(functor::InR<App<G, A>>{Filterable<G>::filter(p, x.inR())});
  }
};
template <class F, class G>
  requires IsCullable<F> && IsCullable<G>
struct Cullable<TyCon<functor::Sum, F, G>>
    : detail::PartwiseCullable<Cullable<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  // Exactly one part exists, so one operation runs and its action is just mapped, with no
  // combining. B is taken from the left part's type inside decltype, which is unevaluated, so
  // x.inL() isn't touched there when the right side is held.
  template <class Op, class A>
  static auto go(const Op& op, const functor::Sum<F, G, A>& x) {
    using H = typename Op::action;
    using B = ArgOf<ArgOf<decltype(op.template run<F>(x.inL()))>>;
    using S = functor::Sum<F, G, B>;
    // Both returns must deduce the same type, so each lambda builds the full S rather than its
    // bare InL or InR.
    if (x.index() == 0)
      return Functor<H>::fmap([](const App<F, B>& l) { return S(functor::InL<App<F, B>>{l}); }, op.template run<F>(x.inL()));
    return Functor<H>::fmap([](const App<G, B>& r) { return S(functor::InR<App<G, B>>{r}); }, op.template run<G>(x.inR()));
  }
};
// Indexed Product and Sum: Left of F's index, Right of G's, through the
// defaults over the combinators' indexed map and traversal.
template <class F, class G>
  requires IsFilterableWithIndex<F> && IsFilterableWithIndex<G>
struct FilterableWithIndex<TyCon<functor::Product, F, G>>
    : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {};
// The default iwither runs one itraverse over the whole Product and then the Product's catMaybes
// above, which calls each part's own. The parts' own iwither, iwitherM and ifilterA are not
// called, unlike the unindexed go.
template <class F, class G>
  requires IsCullableWithIndex<F> && IsCullableWithIndex<G>
struct CullableWithIndex<TyCon<functor::Product, F, G>>
    : CullableWithIndexDefaults<CullableWithIndex<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {};
template <class F, class G>
  requires IsFilterableWithIndex<F> && IsFilterableWithIndex<G>
struct FilterableWithIndex<TyCon<functor::Sum, F, G>>
    : FilterableWithIndexDefaults<FilterableWithIndex<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {};
// As with the indexed Product, iwitherM and ifilterA both end in the default iwither; the
// catMaybes that follows keeps the value on the side it came from.
template <class F, class G>
  requires IsCullableWithIndex<F> && IsCullableWithIndex<G>
struct CullableWithIndex<TyCon<functor::Sum, F, G>>
    : CullableWithIndexDefaults<CullableWithIndex<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {};

}  // namespace strata::cullable
