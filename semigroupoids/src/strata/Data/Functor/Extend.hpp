// Extend: a comonad without extraction. duplicated turns each position into
// the whole value seen from there; extended applies a function of whole
// values at every position. Fits types that may hold no element.
//
//   namespace sg = strata::semigroupoids;
//   sg::duplicated(List<Int>{1, 2, 3});                           // [[1,2,3],[2,3],[3]]
//   sg::extended([](const List<Int>& s) { return length(s); }, xs);  // [3,2,1]
#pragma once

#include "strata/Control/Comonad/Trans/Env.hpp"
#include "strata/Control/Comonad/Trans/Store.hpp"
#include "strata/Control/Comonad/Trans/Traced.hpp"
#include "strata/Data/Tagged.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Kiln/Generics/Forms.hpp"
#include "strata/Lazy.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Tree.hpp"
#include "strata/Function.hpp"
#include "strata/TyCon.hpp"
#include "strata/Kiln/Records.hpp"

#include <vector>

namespace strata::semigroupoids {

template <class W>
struct Extend;  // no primary: no implementation

namespace detail {
template <class I>
concept KeepsDuplicated = requires {
  { I::duplicated(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsExtended = requires {
  { I::extended(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// The identity that turns extended into duplicated. It returns T by value, so ResultOf yields the
// plain type and not a reference, and the implementations can use it as an element type.
struct SameValue {
  template <class T>
  T operator()(const T& x) const {
    return x;
  }
};
}  // namespace detail

// duplicated and extended are defined through each other.
template <class Self, class W>
struct ExtendDefaults {
  using functorRecord = Functor<W>;
  static KeepsDefault duplicated(DefaultProbe);
  static KeepsDefault extended(DefaultProbe);
  // Evaluated from inside the function templates below, not while this base is being instantiated,
  // when Self is still incomplete and its own members cannot be seen.
  static constexpr bool complete = !(detail::KeepsDuplicated<Self> && detail::KeepsExtended<Self>);

  // Extends with the identity, so each position receives the whole value seen from there. With
  // neither operation written, the two defaults would call each other without end; the assertion
  // makes that a compile error.
  template <class WA>
  static App<W, WA> duplicated(const WA& w) {
    static_assert(complete, "Extend: an implementation must define duplicated or extended");
    return Self::extended(detail::SameValue{}, w);
  }
  // Builds the nested value first, then maps f over it. For the list [1,2,3] and a summing f, the
  // map goes over [[1,2,3],[2,3],[3]] and gives [6,5,3].
  template <class Fn, class WA>
  static auto extended(Fn&& f, const WA& w) {
    static_assert(complete, "Extend: an implementation must define duplicated or extended");
    return Functor<W>::fmap(std::forward<Fn>(f), Self::duplicated(w));
  }
};

// Needs a functor and at least one operation written by the specialisation. The last clause tries
// duplicated at element type Int only, so it proves nothing for other element types.
template <class W>
concept IsExtend = IsFunctor<W> && !(detail::KeepsDuplicated<Extend<W>> && detail::KeepsExtended<Extend<W>>) &&
                   requires(const App<W, Int>& x) {
                     { Extend<W>::duplicated(x) } -> std::convertible_to<App<W, App<W, Int>>>;
                   };

template <class WA>
auto duplicated(const WA& w) {
  return Extend<TagOf<WA>>::duplicated(w);
}
template <class Fn, class WA>
auto extended(Fn&& f, const WA& w) {
  return Extend<TagOf<WA>>::extended(std::forward<Fn>(f), w);
}
// Through a one-parameter representation; Gen supplies from1 and to1.
template <class Gen, class WA>
auto gduplicated(const WA& w) {
  // Duplicating r nests representations in a representation, so to1 is needed twice: the mapped
  // one rebuilds the value at each position, the outer one the whole.
  auto r = Gen::from1(w);
  using R = TagOf<decltype(r)>;
  return Gen::to1(Functor<R>::fmap([](const auto& x) { return Gen::to1(x); }, Extend<R>::duplicated(r)));
}
// Gives what mapping f over gduplicated would give, in one step: to1 runs on each position just
// before f sees it.
template <class Gen, class Fn, class WA>
auto gextended(Fn f, const WA& w) {
  auto r = Gen::from1(w);
  using R = TagOf<decltype(r)>;
  return Gen::to1(Extend<R>::extended([f](const auto& x) { return std::invoke(f, Gen::to1(x)); }, r));
}

// --- Implementations -------------------------------------------------------------

// The non-empty suffixes, longest first, built cell by cell: endless lists work.
template <>
struct Extend<TyCon<List>> : ExtendDefaults<Extend<TyCon<List>>, TyCon<List>> {
  // The seed is the suffix still to be emitted. [1,2,3] yields itself, then [2,3], then [3]; the
  // empty list ends the unfold before it is emitted, so an empty input gives an empty result.
  template <class A>
  static List<List<A>> duplicated(const List<A>& xs) {
    return unfoldr(
        [](const List<A>& s) -> Maybe<std::pair<List<A>, List<A>>> {
          if (s.null()) return Nothing;
          return std::pair<List<A>, List<A>>(s, s.tail());
        },
        xs);
  }
};
template <>
struct Extend<TyCon<NonEmpty>> : ExtendDefaults<Extend<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  // The whole value is the first position, which keeps the result non-empty without a check. The
  // unfold covers only the tail: 1 :| [2,3] gives itself, 2 :| [3] and 3 :| [].
  template <class A>
  static NonEmpty<NonEmpty<A>> duplicated(const NonEmpty<A>& w) {
    auto rest = unfoldr(
        [](const List<A>& s) -> Maybe<std::pair<NonEmpty<A>, List<A>>> {
          if (s.null()) return Nothing;
          return std::pair<NonEmpty<A>, List<A>>(NonEmpty<A>(s.head(), s.tail()), s.tail());
        },
        w.tail());
    return NonEmpty<NonEmpty<A>>(w, rest);
  }
};
template <>
struct Extend<TyMaybe> : ExtendDefaults<Extend<TyMaybe>, TyMaybe> {
  // Nothing has no position, so f is not called. Otherwise f receives the whole Maybe, not its
  // element. The result type names Fn& because f is invoked as an lvalue, however it was passed.
  template <class Fn, class A>
  static Maybe<ResultOf<Fn&, const Maybe<A>&>> extended(Fn&& f, const Maybe<A>& w) {
    if (!w) return Nothing;
    return std::invoke(f, w);
  }
};
template <class E>
struct Extend<TyCon<Either, E>> : ExtendDefaults<Extend<TyCon<Either, E>>, TyCon<Either, E>> {
  // A Left is rewrapped, since the result has a different right type, and f is skipped. On a
  // Right, f receives the full Either.
  template <class Fn, class A>
  static Either<E, ResultOf<Fn&, const Either<E, A>&>> extended(Fn&& f, const Either<E, A>& w) {
    if (w.isLeft()) return Left(w.left());
    return Right(std::invoke(f, w));
  }
};
template <class X>
struct Extend<TyCon<std::pair, X>> : ExtendDefaults<Extend<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  // f reads both components: if it adds them, (2, 3) becomes (2, 5).
  template <class Fn, class A>
  static std::pair<X, ResultOf<Fn&, const std::pair<X, A>&>> extended(Fn&& f, const std::pair<X, A>& w) {
    return {w.first, std::invoke(f, w)};
  }
};
template <>
struct Extend<TyIdentity> : ExtendDefaults<Extend<TyIdentity>, TyIdentity> {
  template <class Fn, class A>
  static Identity<ResultOf<Fn&, const Identity<A>&>> extended(Fn&& f, const Identity<A>& w) {
    return Identity<ResultOf<Fn&, const Identity<A>&>>(std::invoke(f, w));
  }
};
// Proxy reads nothing: the value may come as an unforced Lazy.
template <>
struct Extend<TyProxy> : ExtendDefaults<Extend<TyProxy>, TyProxy> {
  template <class Fn, class A>
  static Proxy<ResultOf<Fn&, const Proxy<A>&>> extended(Fn&&, const Proxy<A>&) {
    return {};
  }
  // A separate overload, because deducing A from a Proxy<A> parameter does not consider
  // conversions and would not match a Lazy<Proxy<A>>.
  template <class Fn, class A>
  static Proxy<ResultOf<Fn&, const Proxy<A>&>> extended(Fn&&, const Lazy<Proxy<A>>&) {
    return {};
  }
  template <class A>
  static Proxy<Proxy<A>> duplicated(const Proxy<A>&) {
    return {};
  }
  // Without this overload a Lazy argument would become the element type itself, giving a Proxy of
  // a Lazy and not Proxy<Proxy<A>>.
  template <class A>
  static Proxy<Proxy<A>> duplicated(const Lazy<Proxy<A>>&) {
    return {};
  }
};
template <>
struct Extend<TyCon<seq::Seq>> : ExtendDefaults<Extend<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  // Position i holds the sequence without its first i elements. Stopping before i reaches the size
  // leaves out the empty suffix: three elements give suffixes of length 3, 2 and 1, and none give
  // an empty sequence.
  template <class A>
  static seq::Seq<seq::Seq<A>> duplicated(const seq::Seq<A>& w) {
    std::vector<seq::Seq<A>> out;
    out.reserve(static_cast<std::size_t>(w.size()));
    for (Int i = 0; i < w.size(); ++i) out.push_back(seq::drop(i, w));
    return seq::fromVector(std::move(out));
  }
};
// Every node's label becomes the subtree rooted at it.
template <>
struct Extend<TyCon<tree::Tree>> : ExtendDefaults<Extend<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  // The lambda calls this same static function on each child, as class scope is searched before
  // the free duplicated. A root 1 over a leaf 2 becomes a root labelled with that whole tree, over
  // a leaf labelled with the leaf 2.
  template <class A>
  static tree::Tree<tree::Tree<A>> duplicated(const tree::Tree<A>& w) {
    return tree::Tree<tree::Tree<A>>(w, list::map([](const tree::Tree<A>& k) { return duplicated(k); }, w.subForest));
  }
};
// One-value wrappers wrap the whole value once more.
template <template <class...> class W>
  requires strata::kiln::OneValue<W>
struct Extend<TyCon<W>> : ExtendDefaults<Extend<TyCon<W>>, TyCon<W>> {
  template <class Fn, class A>
  static W<ResultOf<Fn&, const W<A>&>> extended(Fn&& f, const W<A>& w) {
    return W<ResultOf<Fn&, const W<A>&>>{std::invoke(f, w)};
  }
};
// Positions are the values of m; moving from m1 by m2 reaches m1 <> m2.
template <class M>
  requires IsSemigroup<M>
struct Extend<TyConFn<M>> : ExtendDefaults<Extend<TyConFn<M>>, TyConFn<M>> {
  // The outer function fixes m1, the inner one puts m2 on its right before asking g. With addition
  // and a doubling g, reading at 2 and then at 3 gives g(2 + 3) = 10. The operand order matters
  // wherever the semigroup is not commutative. Captures are copies, so the functions can outlive
  // the arguments.
  template <class A>
  static Function<Function<A(M)>(M)> duplicated(const Function<A(M)>& g) {
    return Function<Function<A(M)>(M)>([g](const M& m1) {
      return Function<A(M)>([g, m1](const M& m2) { return g(Semigroup<M>::sappend(m1, m2)); });
    });
  }
};

// The tagged value tagged once more.
template <class S>
struct Extend<TyCon<tagged::Tagged, S>> : ExtendDefaults<Extend<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>> {
  template <class Fn, class A>
  static tagged::Tagged<S, ResultOf<Fn&, const tagged::Tagged<S, A>&>> extended(Fn&& f, const tagged::Tagged<S, A>& w) {
    return tagged::Tagged<S, ResultOf<Fn&, const tagged::Tagged<S, A>&>>(std::invoke(f, w));
  }
};

namespace detail {
// A wrapper of one inner structure of X: the inner extended with the wrapper
// put back around each position. W gives unwrap(w) and wrap(x).
template <class Self, class Tag, class X, class W>
struct DelegateExtend : ExtendDefaults<Self, Tag> {
  // An IdentityT over Just 3 becomes an IdentityT over Just (IdentityT over Just 3). The
  // constraint is needed because the return type is auto: the probe would otherwise match, and
  // instantiating the body to learn the type would be a hard error, not a false concept.
  template <class WA>
    requires requires(const WA& w) { W::unwrap(w); }  // not the defaults' probe
  static auto duplicated(const WA& w) {
    return W::wrap(Extend<X>::extended([](const auto& x) { return W::wrap(x); }, W::unwrap(w)));
  }
  // The wrapper goes back on before f is called, so f sees the wrapped type without a separate map
  // over duplicated's result.
  template <class Fn, class WA>
  static auto extended(Fn f, const WA& w) {
    return W::wrap(Extend<X>::extended([f](const auto& x) { return std::invoke(f, W::wrap(x)); }, W::unwrap(w)));
  }
};
// Unwrapping and rewrapping the wrappers of one inner structure, shared with
// their Apply and Bind.
template <class M>
struct IdentityTWrap {
  // Returns a reference into w, usable only while w lives. A DefaultProbe does not match the
  // parameter, which is how DelegateExtend's constraint turns it away.
  template <class A>
  static const App<M, A>& unwrap(const IdentityT<M, A>& w) {
    return w.runIdentityT;
  }
  // The argument is the applied inner type, so ArgOf recovers the element type. duplicated uses
  // this at both levels, with different element types.
  template <class MA>
  static IdentityT<M, ArgOf<MA>> wrap(MA x) {
    return {std::move(x)};
  }
};
template <class F>
struct AltWrap {
  template <class A>
  static const App<F, A>& unwrap(const strata::Alt<F, A>& w) {
    return w.getAlt;
  }
  template <class FA>
  static strata::Alt<F, ArgOf<FA>> wrap(FA x) {
    return strata::Alt<F, ArgOf<FA>>(std::move(x));
  }
};
struct Rec1Wrap {
  template <class FP>
  static const FP& unwrap(const generics::Rec1<FP>& w) {
    return w.unRec1;
  }
  template <class FP>
  static generics::Rec1<FP> wrap(FP x) {
    return {std::move(x)};
  }
};
template <class Kind, class Meta>
struct M1Wrap {
  template <class X>
  static const X& unwrap(const generics::M1<Kind, Meta, X>& w) {
    return w.unM1;
  }
  template <class X>
  static generics::M1<Kind, Meta, X> wrap(X x) {
    return {std::move(x)};
  }
};
}  // namespace detail

// The constraint makes IsExtend of the wrapper false, not an error, when the inner structure has
// no Extend. The three wrappers below follow the same rule.
template <class M>
  requires IsExtend<M>
struct Extend<TyCon<IdentityT, M>>
    : detail::DelegateExtend<Extend<TyCon<IdentityT, M>>, TyCon<IdentityT, M>, M, detail::IdentityTWrap<M>> {};
template <class F>
  requires IsExtend<F>
struct Extend<TyCon<strata::Alt, F>>
    : detail::DelegateExtend<Extend<TyCon<strata::Alt, F>>, TyCon<strata::Alt, F>, F, detail::AltWrap<F>> {};
template <class G>
  requires IsExtend<G>
struct Extend<generics::TyRec1<G>>
    : detail::DelegateExtend<Extend<generics::TyRec1<G>>, generics::TyRec1<G>, G, detail::Rec1Wrap> {};
template <class Kind, class Meta, class X>
  requires IsExtend<X>
struct Extend<generics::TyM1<Kind, Meta, X>>
    : detail::DelegateExtend<Extend<generics::TyM1<Kind, Meta, X>>, generics::TyM1<Kind, Meta, X>, X,
                             detail::M1Wrap<Kind, Meta>> {};

// The functor sum: the side that holds the value extends, each position put
// back under the same constructor.
template <class F, class G>
  requires IsExtend<F> && IsExtend<G>
struct Extend<TyCon<functor::Sum, F, G>> : ExtendDefaults<Extend<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  // The lambda rebuilds the sum around each inner position, so f sees the full Sum: InL(Just 3)
  // duplicated is InL(Just(InL(Just 3))).
  template <class Fn, class A>
  static functor::Sum<F, G, ResultOf<Fn&, const functor::Sum<F, G, A>&>> extended(Fn f, const functor::Sum<F, G, A>& w) {
    using S = functor::Sum<F, G, A>;
    if (w.index() == 0)
      return functor::InL(Extend<F>::extended([f](const App<F, A>& x) { return std::invoke(f, S(functor::InL(x))); }, w.inL()));
    return functor::InR(Extend<G>::extended([f](const App<G, A>& x) { return std::invoke(f, S(functor::InR(x))); }, w.inR()));
  }
};
template <class X, class Y>
  requires IsExtend<X> && IsExtend<Y>
struct Extend<generics::TySum<X, Y>> : ExtendDefaults<Extend<generics::TySum<X, Y>>, generics::TySum<X, Y>> {
  // The return type is deduced and both branches must agree on it, so Out is computed from the two
  // sides up front. The accessors inside decltype are not evaluated; at run time l1() is read only
  // once isL1() holds, and r1() only otherwise.
  template <class Fn, class L, class R>
  static auto extended(Fn f, const generics::Sum<L, R>& w) {
    using S = generics::Sum<L, R>;
    auto l = [f](const L& x) { return std::invoke(f, S(generics::L1<L>{x})); };
    auto r = [f](const R& x) { return std::invoke(f, S(generics::R1<R>{x})); };
    using Out = generics::Sum<decltype(Extend<X>::extended(l, w.l1())), decltype(Extend<Y>::extended(r, w.r1()))>;
    if (w.isL1()) return Out(generics::L1{Extend<X>::extended(l, w.l1())});
    return Out(generics::R1{Extend<Y>::extended(r, w.r1())});
  }
};
// The element itself, wrapped once more.
template <>
struct Extend<generics::TyPar1> : ExtendDefaults<Extend<generics::TyPar1>, generics::TyPar1> {
  template <class Fn, class A>
  static generics::Par1<ResultOf<Fn&, const generics::Par1<A>&>> extended(Fn&& f, const generics::Par1<A>& w) {
    return {std::invoke(f, w)};
  }
};
// The forms without an element keep their value; f is never called.
template <class K>
struct Extend<generics::TyK1<K>> : ExtendDefaults<Extend<generics::TyK1<K>>, generics::TyK1<K>> {
  // K1<K> has no element parameter, so the result type equals the argument type whatever f
  // returns.
  template <class Fn>
  static generics::K1<K> extended(Fn&&, const generics::K1<K>& w) {
    return w;
  }
  static generics::K1<K> duplicated(const generics::K1<K>& w) { return w; }
};
template <>
struct Extend<generics::TyU1> : ExtendDefaults<Extend<generics::TyU1>, generics::TyU1> {
  template <class Fn>
  static generics::U1 extended(Fn&&, const generics::U1&) {
    return {};
  }
  static generics::U1 duplicated(const generics::U1&) { return {}; }
};
template <>
struct Extend<generics::TyV1> : ExtendDefaults<Extend<generics::TyV1>, generics::TyV1> {
  // The argument is handed back, not built afresh, as this form stands for a type without
  // constructors.
  template <class Fn>
  static generics::V1 extended(Fn&&, const generics::V1& w) {
    return w;
  }
  static generics::V1 duplicated(const generics::V1& w) { return w; }
};

// --- Comonad transformers ---------------------------------------------------------

// The environment stays on both layers, shared, not recomputed.
template <class E, class W>
  requires IsExtend<W>
struct Extend<TyCon<comonad::EnvT, E, W>> : ExtendDefaults<Extend<TyCon<comonad::EnvT, E, W>>, TyCon<comonad::EnvT, E, W>> {
  template <class A>
  static comonad::EnvT<E, W, comonad::EnvT<E, W, A>> duplicated(const comonad::EnvT<E, W, A>& x) {
    Lazy<E> e = x.environment;
    return {e, Extend<W>::extended([e](const App<W, A>& w) { return comonad::EnvT<E, W, A>(e, w); }, x.inner)};
  }
  // Each call of f sees an inner position with the environment attached. With environment 10 over
  // Just 3 and f adding the two, the result is 10 over Just 13.
  template <class Fn, class A>
  static comonad::EnvT<E, W, ResultOf<Fn&, const comonad::EnvT<E, W, A>&>> extended(Fn&& f,
                                                                                    const comonad::EnvT<E, W, A>& x) {
    return {x.environment, Functor<W>::fmap(std::forward<Fn>(f), duplicated(x).inner)};
  }
};
// The outer layer keeps the position; the accessors read at s1 give the
// store refocused at s1.
template <class S, class W>
  requires IsExtend<W>
struct Extend<TyCon<comonad::StoreT, S, W>>
    : ExtendDefaults<Extend<TyCon<comonad::StoreT, S, W>>, TyCon<comonad::StoreT, S, W>> {
  // Ends because extended below is written out and relies on the Extend of W, not on this
  // duplicated.
  template <class A>
  static comonad::StoreT<S, W, comonad::StoreT<S, W, A>> duplicated(const comonad::StoreT<S, W, A>& x) {
    return extended([](const comonad::StoreT<S, W, A>& y) { return y; }, x);
  }
  // A new accessor takes a position p to h of the old store moved to p. With accessor s * s at
  // position 3 and h reading one step further on, it computes (p + 1) * (p + 1), so 16 at 3.
  // Extending W, not mapping over it, lets h see the rest of W from each position.
  template <class Fn, class A>
  static comonad::StoreT<S, W, ResultOf<Fn&, const comonad::StoreT<S, W, A>&>> extended(
      Fn h, const comonad::StoreT<S, W, A>& x) {
    using B = ResultOf<Fn&, const comonad::StoreT<S, W, A>&>;
    using Acc = App<W, Function<A(S)>>;
    return {Extend<W>::extended(
                [h](const Acc& wf) {
                  // h runs when the accessor is read, not while the store is built, hence the
                  // copies of h and wf.
                  return Function<B(S)>([h, wf](S p) { return B(h(comonad::StoreT<S, W, A>(wf, std::move(p)))); });
                },
                *x.accessors),
            *x.position};
  }
};
// Read at m1, the result sees the traced value shifted by m1 (m1 on the left).
template <class M, class W>
  requires IsExtend<W> && IsSemigroup<M>
struct Extend<TyCon<comonad::TracedT, M, W>>
    : ExtendDefaults<Extend<TyCon<comonad::TracedT, M, W>>, TyCon<comonad::TracedT, M, W>> {
  template <class A>
  static comonad::TracedT<M, W, comonad::TracedT<M, W, A>> duplicated(const comonad::TracedT<M, W, A>& x) {
    return extended([](const comonad::TracedT<M, W, A>& y) { return y; }, x);
  }
  // Reading at m1 calls h on a TracedT whose functions have m1 put in front. With addition, a
  // doubling g and h reading at 1, the result at 3 is g(3 + 1) = 8.
  template <class Fn, class A>
  static comonad::TracedT<M, W, ResultOf<Fn&, const comonad::TracedT<M, W, A>&>> extended(
      Fn h, const comonad::TracedT<M, W, A>& x) {
    using B = ResultOf<Fn&, const comonad::TracedT<M, W, A>&>;
    using WF = App<W, Function<A(M)>>;
    return {Extend<W>::extended(
        [h](const WF& wf) {
          // The shift happens in here because m1 is known only at the read; wf stays unchanged for
          // later reads.
          return Function<B(M)>([h, wf](M m1) {
            return B(h(comonad::TracedT<M, W, A>{Functor<W>::fmap(
                [m1](const Function<A(M)>& g) {
                  return Function<A(M)>([g, m1](M m2) { return g(Semigroup<M>::sappend(m1, m2)); });
                },
                wf)}));
          });
        },
        x.runTracedT)};
  }
};

}  // namespace strata::semigroupoids
