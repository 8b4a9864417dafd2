// Comonads: functors with a focused element (extract) over which a function
// of the whole structure can be extended to every position (extend). Keyed
// by a constructor tag, like Functor. ComonadApply zips two structures.
//
//   NonEmpty<Int> xs{1, 2, 3};
//   auto sums = comonad::extend([](const NonEmpty<Int>& s) { return sum(s); }, xs);  // 6 :| [5, 3]
//   Int h = comonad::extract(sums);                                                  // 6
#pragma once

#include "strata/Data/Tagged.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Tree.hpp"
#include "strata/Control/Arrow.hpp"
#include "strata/Lazy.hpp"
#include "strata/StackRoom.hpp"

#include <memory>
#include <optional>

namespace strata::comonad {

template <class W>
struct Comonad;  // no primary: no implementation
template <class W>
struct ComonadApply;

namespace detail {
template <class I>
concept KeepsDuplicate = requires {
  { I::duplicate(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsExtend = requires {
  { I::extend(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
struct Ident {
  template <class T>
  T operator()(const T& x) const { return x; }
};
}  // namespace detail

// duplicate and extend are defined through each other.
template <class Self, class W>
struct ComonadDefaults {
  using functorRecord = Functor<W>;
  static KeepsDefault duplicate(DefaultProbe);
  static KeepsDefault extend(DefaultProbe);
  template <class WA>
  static App<W, WA> duplicate(const WA& w) {
    static_assert(!(detail::KeepsDuplicate<Self> && detail::KeepsExtend<Self>),
                  "Comonad: an implementation must define duplicate or extend");
    return Self::extend(detail::Ident{}, w);
  }
  template <class Fn, class WA>
  static auto extend(Fn&& f, const WA& w) {
    static_assert(!(detail::KeepsDuplicate<Self> && detail::KeepsExtend<Self>),
                  "Comonad: an implementation must define duplicate or extend");
    return Functor<W>::fmap(std::forward<Fn>(f), Self::duplicate(w));
  }
};

template <class W>
concept IsComonad = IsFunctor<W> && requires(const App<W, Int>& x) {
  { Comonad<W>::extract(x) } -> std::convertible_to<Int>;
} && !(detail::KeepsDuplicate<Comonad<W>> && detail::KeepsExtend<Comonad<W>>);

// A ComonadApply record: a Comonad whose <@> zips a structure of functions
// with one of arguments.
template <class W>
concept IsComonadApply = IsComonad<W> && requires(const App<W, Function<Int(Int)>>& f, const App<W, Int>& a) {
  { ComonadApply<W>::ap(f, a) } -> std::convertible_to<App<W, Int>>;
};

// `<@>` defaults to the type's Applicative where it has one; @> and <@ go
// through fmap and <@> alone.
template <class Self, class W>
struct ComonadApplyDefaults {
  using comonadRecord = Comonad<W>;
  template <class WF, class WA>
    requires IsApplicative<W>
  static auto ap(const WF& f, const WA& a) {
    return Applicative<W>::ap(f, a);
  }
  template <class WA, class WB>
  static WB seqRight(const WA& a, const WB& b) {
    using B = ArgOf<WB>;
    return Self::ap(Functor<W>::fmap([](const auto&) { return Function<B(B)>([](B y) { return y; }); }, a), b);
  }
  template <class WA, class WB>
  static WA seqLeft(const WA& a, const WB& b) {
    using A = ArgOf<WA>;
    using B = ArgOf<WB>;
    return Self::ap(Functor<W>::fmap([](const A& x) { return Function<A(B)>([x](const B&) { return x; }); }, a), b);
  }
};

// --- Free operations ---------------------------------------------------------

template <class WA>
  requires IsComonad<TagOf<WA>>
decltype(auto) extract(const WA& w) {
  return Comonad<TagOf<WA>>::extract(w);
}
template <class WA>
  requires IsComonad<TagOf<WA>>
auto duplicate(const WA& w) {
  return Comonad<TagOf<WA>>::duplicate(w);
}
template <class Fn, class WA>
  requires IsComonad<TagOf<WA>>
auto extend(Fn&& f, const WA& w) {
  return Comonad<TagOf<WA>>::extend(std::forward<Fn>(f), w);
}
template <class W, class Fn, class WA>
auto extendAt(Fn&& f, const WA& w) {
  return Comonad<W>::extend(std::forward<Fn>(f), w);
}
// w =>> f
template <class WA, class Fn>
auto extendFlipped(const WA& w, Fn&& f) {
  return comonad::extend(std::forward<Fn>(f), w);
}
// (f =>= g) w = g (extend f w)
template <class F, class G>
auto composeLR(F f, G g) {
  return [f, g](const auto& w) { return g(comonad::extend(f, w)); };
}
// (f =<= g) w = f (extend g w)
template <class F, class G>
auto composeRL(F f, G g) {
  return [f, g](const auto& w) { return f(comonad::extend(g, w)); };
}
// A map derived from the comonad alone.
template <class Fn, class WA>
auto liftW(Fn f, const WA& w) {
  return comonad::extend([f](const WA& x) { return std::invoke(f, comonad::extract(x)); }, w);
}

template <class WF, class WA>
auto ap(const WF& f, const WA& a) {
  return ComonadApply<TagOf<WA>>::ap(f, a);
}
template <class WA, class WB>
auto seqRight(const WA& a, const WB& b) {
  return ComonadApply<TagOf<WA>>::seqRight(a, b);
}
template <class WA, class WB>
auto seqLeft(const WA& a, const WB& b) {
  return ComonadApply<TagOf<WA>>::seqLeft(a, b);
}
// a <@@> f: the argument structure first.
template <class WA, class WF>
auto apFlipped(const WA& a, const WF& f) {
  using W = TagOf<WA>;
  using A = ArgOf<WA>;
  using G = ArgOf<WF>;
  using B = ResultOf<const G&, const A&>;
  return ComonadApply<W>::ap(
      Functor<W>::fmap([](const A& x) { return Function<B(G)>([x](const G& g) { return g(x); }); }, a), f);
}
template <class Fn, class WA, class WB>
auto liftW2(Fn f, const WA& a, const WB& b) {
  using A = ArgOf<WA>;
  using B = ArgOf<WB>;
  using C = ResultOf<Fn&, const A&, const B&>;
  return ComonadApply<TagOf<WA>>::ap(
      Functor<TagOf<WA>>::fmap([f](const A& x) { return Function<C(B)>([f, x](const B& y) { return f(x, y); }); }, a),
      b);
}
template <class Fn, class WA, class WB, class WC>
auto liftW3(Fn f, const WA& a, const WB& b, const WC& c) {
  using B = ArgOf<WB>;
  using C = ArgOf<WC>;
  using D = ResultOf<Fn&, const ArgOf<WA>&, const B&, const C&>;
  auto g = [f](const ArgOf<WA>& x, const B& y) { return Function<D(C)>([f, x, y](const C& z) { return f(x, y, z); }); };
  return ComonadApply<TagOf<WA>>::ap(liftW2(g, a, b), c);
}

// Case analysis of a functor sum.
template <class L, class R, class F, class G, class A>
decltype(auto) coproduct(L&& l, R&& r, const functor::Sum<F, G, A>& s) {
  return functor::match(s, std::forward<L>(l), std::forward<R>(r));
}

namespace detail {
template <class F>
struct FnResult;
template <class R, class X>
struct FnResult<Function<R(X)>> {
  using type = R;
};
}  // namespace detail

// wfix: each position's function reads the structure of all results, whose
// elements are deferred so that a function demands only what it reads:
// w holds Function<A(App<W, Lazy<A>>)>.
template <class WF, class A = typename detail::FnResult<ArgOf<WF>>::type>
A wfix(const WF& w) {
  using W = TagOf<WF>;
  auto step = [](const WF& x) { return Lazy<A>::delay([x] { return wfix(x); }); };
  return A(Comonad<W>::extract(w)(Comonad<W>::extend(step, w)));
}

namespace detail {
// One fixed point under construction. Its self-reference is unfolded one
// level per demand, so a demand that needs the very part it is computing
// never meets itself again: it would unfold without end. Marks record, per
// thread, which parts of which knot are being computed, and a second demand
// of a marked part is reported as the platform's loop error.
struct KnotId {};
using Knot = std::shared_ptr<const KnotId>;
enum class KnotPart { Element, Shape };
struct KnotMark {
  const KnotId* knot;
  KnotPart part;
  const void* pos;                              // a position, where the comonad tells them apart
  bool (*samePos)(const void*, const void*);    // null: every position is the same
};
// The marks live in a thread-local stack of libstrata-comonad; a guard
// raises "<<loop>>" when its part is marked already, else pushes its mark
// and pops it on every exit (guards nest on one thread).
class KnotGuard {
 public:
  KnotGuard(const Knot& k, KnotPart part, const void* pos = nullptr, bool (*same)(const void*, const void*) = nullptr);
  ~KnotGuard();
  KnotGuard(const KnotGuard&) = delete;
  KnotGuard& operator=(const KnotGuard&) = delete;
};
// How a knot tells positions apart: cfix's function is the same at every
// position, so any demand of its own knot while it computes an element
// never ends and all positions count as one; kfix's functions differ by
// position, so a comonad whose positions can be compared compares them.
struct KnotRef {
  Knot knot;
  bool byPosition;
};
template <class A, class Get>
Lazy<A> knotElement(const KnotRef& k, Get get) {
  return Lazy<A>::delay([k, get] {
    KnotGuard g(k.knot, KnotPart::Element);
    return A(get());
  });
}

// The self-reference of a knot: a structure whose outer shape is given
// before its content, each part read from mk()'s result when demanded.
// Given for the comonads whose extend builds the outer shape without
// inspecting it; a part that the shape itself needs (a pair's first
// component, a non-empty list's tail) is a self-demand.
template <class W>
struct DeferShape;
template <class W>
concept HasDeferShape = requires { sizeof(DeferShape<W>); };

template <>
struct DeferShape<TyIdentity> {
  template <class A, class Mk>
  static Identity<Lazy<A>> defer(Mk mk, const KnotRef& k) {
    return Identity<Lazy<A>>(knotElement<A>(k, [mk] { return *mk().runIdentity; }));
  }
};
template <class S>
struct DeferShape<TyCon<tagged::Tagged, S>> {
  template <class A, class Mk>
  static tagged::Tagged<S, Lazy<A>> defer(Mk mk, const KnotRef& k) {
    return tagged::Tagged<S, Lazy<A>>(knotElement<A>(k, [mk] { return *mk().unTagged; }));
  }
};
template <class W>
  requires HasDeferShape<W>
struct DeferShape<TyCon<IdentityT, W>> {
  template <class A, class Mk>
  static IdentityT<W, Lazy<A>> defer(Mk mk, const KnotRef& k) {
    return {DeferShape<W>::template defer<A>([mk] { return mk().runIdentityT; }, k)};
  }
};
// Only a deferred first component can stand before it is known.
template <class X>
struct DeferShape<TyCon<std::pair, Lazy<X>>> {
  template <class A, class Mk>
  static std::pair<Lazy<X>, Lazy<A>> defer(Mk mk, const KnotRef& k) {
    Lazy<X> first = Lazy<X>::delay([mk, k] {
      KnotGuard g(k.knot, KnotPart::Shape);
      return X(*mk().first);
    });
    return {std::move(first), knotElement<A>(k, [mk] { return *mk().second; })};
  }
};
template <>
struct DeferShape<TyCon<NonEmpty>> {
  template <class A, class Mk>
  static NonEmpty<Lazy<A>> defer(Mk mk, const KnotRef& k) {
    // The first cell is reached under the mark: that is what the tail's
    // demand needs.
    List<Lazy<A>> tail = List<Lazy<A>>::lazy([mk, k] {
      KnotGuard g(k.knot, KnotPart::Shape);
      List<Lazy<A>> t = mk().tail();
      (void)t.null();
      return t;
    });
    return NonEmpty<Lazy<A>>(knotElement<A>(k, [mk] { return *mk().head(); }), std::move(tail));
  }
};
// Every position is there; a position is the shift from the focus.
template <class M>
struct DeferShape<TyConFn<M>> {
  template <class A, class Mk>
  static Function<Lazy<A>(M)> defer(Mk mk, const KnotRef& k) {
    return [mk, k](M m) {
      return Lazy<A>::delay([mk, k, m] {
        if constexpr (std::equality_comparable<M>) {
          auto same = [](const void* a, const void* b) { return *static_cast<const M*>(a) == *static_cast<const M*>(b); };
          KnotGuard g(k.knot, KnotPart::Element, &m, k.byPosition ? +same : nullptr);
          return A(*mk()(m));
        } else {
          KnotGuard g(k.knot, KnotPart::Element);
          return A(*mk()(m));
        }
      });
    };
  }
};

template <class W, class A, class Fn>
App<W, Lazy<A>> cfixFrom(Fn f, KnotRef k) {
  auto self = [f, k] { return cfixFrom<W, A>(f, k); };
  auto step = [f](const App<W, Lazy<A>>& x) { return Lazy<A>::delay([f, x] { return A(f(x)); }); };
  return Comonad<W>::extend(step, DeferShape<W>::template defer<A>(self, k));
}
}  // namespace detail

// cfix<W, A>(f): the structure x with x = extend f x, f reading x with
// deferred elements. Each demand of the self-reference unfolds one more
// level, so no value refers to itself and nothing outlives the result; a
// demand of the part being computed (f forcing its own element, the first
// component of a pair, the tail of a non-empty list) gets the loop error.
template <class W, class A, class Fn>
  requires detail::HasDeferShape<W>
App<W, Lazy<A>> cfix(Fn f) {
  return detail::cfixFrom<W, A>(std::move(f), detail::KnotRef{std::make_shared<const detail::KnotId>(), false});
}

// --- Implementations ---------------------------------------------------------

// Pairs: the first component rides along unchanged.
template <class E>
struct Comonad<TyCon<std::pair, E>> : ComonadDefaults<Comonad<TyCon<std::pair, E>>, TyCon<std::pair, E>> {
  template <class A>
  static const A& extract(const std::pair<E, A>& w) { return w.second; }
  template <class A>
  static std::pair<E, std::pair<E, A>> duplicate(const std::pair<E, A>& w) { return {w.first, w}; }
  template <class Fn, class A>
  static std::pair<E, ResultOf<Fn&, const std::pair<E, A>&>> extend(Fn&& f, const std::pair<E, A>& w) {
    return {w.first, std::invoke(f, w)};
  }
};
template <class E>
  requires IsSemigroup<E>
struct ComonadApply<TyCon<std::pair, E>> : ComonadApplyDefaults<ComonadApply<TyCon<std::pair, E>>, TyCon<std::pair, E>> {
  template <class F, class A>
  static std::pair<E, ResultOf<const F&, const A&>> ap(const std::pair<E, F>& f, const std::pair<E, A>& a) {
    return {sappend(f.first, a.first), f.second(a.second)};
  }
  template <class A, class B>
  static std::pair<E, B> seqRight(const std::pair<E, A>& a, const std::pair<E, B>& b) {
    return {sappend(a.first, b.first), b.second};
  }
  template <class A, class B>
  static std::pair<E, A> seqLeft(const std::pair<E, A>& a, const std::pair<E, B>& b) {
    return {sappend(a.first, b.first), a.second};
  }
};

template <class E>
struct Comonad<TyCon<Arg, E>> : ComonadDefaults<Comonad<TyCon<Arg, E>>, TyCon<Arg, E>> {
  template <class A>
  static const A& extract(const Arg<E, A>& w) { return w.val; }
  template <class A>
  static Arg<E, Arg<E, A>> duplicate(const Arg<E, A>& w) { return {w.arg, w}; }
  template <class Fn, class A>
  static Arg<E, ResultOf<Fn&, const Arg<E, A>&>> extend(Fn&& f, const Arg<E, A>& w) {
    return {w.arg, std::invoke(f, w)};
  }
};

// Functions from a monoid: the focus at mempty; the shift given first stands
// on the left of <>.
template <class M>
  requires IsMonoid<M>
struct Comonad<TyConFn<M>> : ComonadDefaults<Comonad<TyConFn<M>>, TyConFn<M>> {
  template <class A>
  static A extract(const Function<A(M)>& f) { return f(mempty<M>()); }
  template <class A>
  static Function<Function<A(M)>(M)> duplicate(const Function<A(M)>& f) {
    return [f](M m) { return Function<A(M)>([f, m](M x) { return f(sappend(m, x)); }); };
  }
  template <class Fn, class A>
  static Function<ResultOf<Fn&, const Function<A(M)>&>(M)> extend(Fn&& h, const Function<A(M)>& f) {
    // A chain of extends calls one level into the next when read.
    return [h = std::decay_t<Fn>(std::forward<Fn>(h)), f](M m) {
      return withStackRoom([&] { return h(Function<A(M)>([f, m](M x) { return f(sappend(m, x)); })); });
    };
  }
};
template <class M>
  requires IsMonoid<M>
struct ComonadApply<TyConFn<M>> : ComonadApplyDefaults<ComonadApply<TyConFn<M>>, TyConFn<M>> {
  template <class F, class A>
  static Function<ResultOf<const F&, const A&>(M)> ap(const Function<F(M)>& f, const Function<A(M)>& a) {
    return [f, a](M m) { return f(m)(a(m)); };
  }
  template <class A, class B>
  static Function<B(M)> seqRight(const Function<A(M)>&, const Function<B(M)>& b) { return b; }
  template <class A, class B>
  static Function<A(M)> seqLeft(const Function<A(M)>& a, const Function<B(M)>&) { return a; }
};

template <>
struct Comonad<TyIdentity> : ComonadDefaults<Comonad<TyIdentity>, TyIdentity> {
  template <class A>
  static const A& extract(const Identity<A>& w) { return w.runIdentity; }
  template <class A>
  static Identity<Identity<A>> duplicate(const Identity<A>& w) { return Identity<Identity<A>>(w); }
  template <class Fn, class A>
  static Identity<ResultOf<Fn&, const Identity<A>&>> extend(Fn&& f, const Identity<A>& w) {
    return Identity<ResultOf<Fn&, const Identity<A>&>>(std::invoke(f, w));
  }
};
template <>
struct ComonadApply<TyIdentity> : ComonadApplyDefaults<ComonadApply<TyIdentity>, TyIdentity> {
  template <class F, class A>
  static Identity<ResultOf<const F&, const A&>> ap(const Identity<F>& f, const Identity<A>& a) {
    return Identity<ResultOf<const F&, const A&>>(f.runIdentity(a.runIdentity));
  }
  template <class A, class B>
  static Identity<B> seqRight(const Identity<A>&, const Identity<B>& b) { return b; }
  template <class A, class B>
  static Identity<A> seqLeft(const Identity<A>& a, const Identity<B>&) { return a; }
};

template <class W>
  requires IsComonad<W>
struct Comonad<TyCon<IdentityT, W>> : ComonadDefaults<Comonad<TyCon<IdentityT, W>>, TyCon<IdentityT, W>> {
  template <class A>
  static decltype(auto) extract(const IdentityT<W, A>& w) { return Comonad<W>::extract(w.runIdentityT); }
  template <class A>
  static IdentityT<W, IdentityT<W, A>> duplicate(const IdentityT<W, A>& w) {
    return {Comonad<W>::extend([](const App<W, A>& x) { return IdentityT<W, A>{x}; }, w.runIdentityT)};
  }
  template <class Fn, class A>
  static IdentityT<W, ResultOf<Fn&, const IdentityT<W, A>&>> extend(Fn&& f, const IdentityT<W, A>& w) {
    return {Comonad<W>::extend(
        [f = std::forward<Fn>(f)](const App<W, A>& x) { return std::invoke(f, IdentityT<W, A>{x}); }, w.runIdentityT)};
  }
};
template <class W>
struct ComonadApply<TyCon<IdentityT, W>> : ComonadApplyDefaults<ComonadApply<TyCon<IdentityT, W>>, TyCon<IdentityT, W>> {
  template <class F, class A>
  static IdentityT<W, ResultOf<const F&, const A&>> ap(const IdentityT<W, F>& f, const IdentityT<W, A>& a) {
    return {ComonadApply<W>::ap(f.runIdentityT, a.runIdentityT)};
  }
};

namespace detail {
// extend h over the suffixes of a list, one suffix per demanded cell.
template <class Fn, class A>
auto suffixMap(Fn h, List<A> rest) {
  using B = ResultOf<Fn&, const NonEmpty<A>&>;
  return unfoldr(
      [h](const List<A>& xs) -> Maybe<std::pair<B, List<A>>> {
        auto u = xs.uncons();
        if (!u) return Nothing;
        NonEmpty<A> s(u->first, u->second);
        return std::pair<B, List<A>>(h(s), u->second);
      },
      std::move(rest));
}
}  // namespace detail

template <>
struct Comonad<TyCon<NonEmpty>> : ComonadDefaults<Comonad<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class A>
  static const A& extract(const NonEmpty<A>& w) { return w.head(); }
  template <class Fn, class A>
  static NonEmpty<ResultOf<Fn&, const NonEmpty<A>&>> extend(Fn&& f, const NonEmpty<A>& w) {
    std::decay_t<Fn> h(std::forward<Fn>(f));
    auto first = h(w);
    return {std::move(first), detail::suffixMap(h, w.tail())};
  }
  template <class A>
  static NonEmpty<NonEmpty<A>> duplicate(const NonEmpty<A>& w) { return extend(detail::Ident{}, w); }
};
template <>
struct ComonadApply<TyCon<NonEmpty>> : ComonadApplyDefaults<ComonadApply<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  // Every function applied to every argument, functions outermost.
  template <class F, class A>
  static NonEmpty<ResultOf<const F&, const A&>> ap(const NonEmpty<F>& fs, const NonEmpty<A>& xs) {
    using B = ResultOf<const F&, const A&>;
    List<A> all = xs.toList();
    List<B> out = concatMap([all](const F& f) { return list::map([f](const A& x) { return B(f(x)); }, all); },
                            fs.toList());
    auto u = out.uncons();
    return NonEmpty<B>(u->first, u->second);
  }
};

template <>
struct Comonad<TyCon<tree::Tree>> : ComonadDefaults<Comonad<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class A>
  static const A& extract(const tree::Tree<A>& t) { return t.rootLabel; }
  template <class A>
  static tree::Tree<tree::Tree<A>> duplicate(const tree::Tree<A>& t) {
    return tree::Tree<tree::Tree<A>>(
        t, list::map([](const tree::Tree<A>& k) { return duplicate(k); }, t.subForest));
  }
  template <class Fn, class A>
  static auto extend(Fn&& f, const tree::Tree<A>& t) {
    return Functor<TyCon<tree::Tree>>::fmap(std::forward<Fn>(f), duplicate(t));
  }
};
template <>
struct ComonadApply<TyCon<tree::Tree>> : ComonadApplyDefaults<ComonadApply<TyCon<tree::Tree>>, TyCon<tree::Tree>> {
  template <class WF, class WA>
  static auto ap(const WF& f, const WA& a) { return Applicative<TyCon<tree::Tree>>::ap(f, a); }
  template <class WA, class WB>
  static auto seqRight(const WA& a, const WB& b) { return Applicative<TyCon<tree::Tree>>::seqRight(a, b); }
  template <class WA, class WB>
  static auto seqLeft(const WA& a, const WB& b) { return Applicative<TyCon<tree::Tree>>::seqLeft(a, b); }
};

// A functor sum stays on its side; h sees a whole sum at each position.
template <class F, class G>
  requires IsComonad<F> && IsComonad<G>
struct Comonad<TyCon<functor::Sum, F, G>>
    : ComonadDefaults<Comonad<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  template <class A>
  static A extract(const functor::Sum<F, G, A>& s) {
    return coproduct([](const App<F, A>& x) { return A(Comonad<F>::extract(x)); },
                     [](const App<G, A>& y) { return A(Comonad<G>::extract(y)); }, s);
  }
  template <class Fn, class A>
  static functor::Sum<F, G, ResultOf<Fn&, const functor::Sum<F, G, A>&>> extend(Fn&& h,
                                                                                  const functor::Sum<F, G, A>& s) {
    using S = functor::Sum<F, G, A>;
    using R = functor::Sum<F, G, ResultOf<Fn&, const S&>>;
    // The inner extend may keep its function (a lazy side): each side's owns h.
    if (s.index() == 0)
      return R(functor::InL(Comonad<F>::extend(
          [h = std::forward<Fn>(h)](const App<F, A>& x) { return std::invoke(h, S(functor::InL(x))); }, s.inL())));
    return R(functor::InR(Comonad<G>::extend(
        [h = std::forward<Fn>(h)](const App<G, A>& y) { return std::invoke(h, S(functor::InR(y))); }, s.inR())));
  }
  template <class A>
  static auto duplicate(const functor::Sum<F, G, A>& s) { return extend(detail::Ident{}, s); }
};

template <class S>
struct Comonad<TyCon<tagged::Tagged, S>> : ComonadDefaults<Comonad<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>> {
  template <class A>
  static const A& extract(const tagged::Tagged<S, A>& w) { return w.unTagged; }
  template <class A>
  static tagged::Tagged<S, tagged::Tagged<S, A>> duplicate(const tagged::Tagged<S, A>& w) {
    return tagged::Tagged<S, tagged::Tagged<S, A>>(w);
  }
  template <class Fn, class A>
  static tagged::Tagged<S, ResultOf<Fn&, const tagged::Tagged<S, A>&>> extend(Fn&& f, const tagged::Tagged<S, A>& w) {
    return tagged::Tagged<S, ResultOf<Fn&, const tagged::Tagged<S, A>&>>(std::invoke(f, w));
  }
};

namespace detail {
template <class W, class A, class WF>
App<W, Lazy<A>> kfixFrom(const WF& w, KnotRef k) {
  auto self = [w, k] { return kfixFrom<W, A>(w, k); };
  auto dup = Comonad<W>::duplicate(DeferShape<W>::template defer<A>(self, k));
  return ComonadApply<W>::ap(
      Functor<W>::fmap(
          [](const auto& g) {
            return Function<Lazy<A>(App<W, Lazy<A>>)>(
                [g](const App<W, Lazy<A>>& u) { return Lazy<A>::delay([g, u] { return A(g(u)); }); });
          },
          w),
      dup);
}
}  // namespace detail

// kfix<W, A>(w): u = w <@> duplicate u, unfolded one level per demand as
// cfix is; a function demanding the element at its own position gets the
// loop error.
template <class W, class A, class WF>
  requires detail::HasDeferShape<W>
App<W, Lazy<A>> kfix(const WF& w) {
  return detail::kfixFrom<W, A>(w, detail::KnotRef{std::make_shared<const detail::KnotId>(), true});
}

// --- Comonadic arrows ---------------------------------------------------------

// The arrows from A to B are the functions from W A to B.
template <class W, class A, class B>
struct Cokleisli {
  using value_type = B;
  Function<B(App<W, A>)> runCokleisli;
  B operator()(const App<W, A>& w) const { return runCokleisli(w); }
};

}  // namespace strata::comonad

namespace strata {

// TyConOf reads Cokleisli<W, A, ·> as a functor over its result.
template <class W, class A>
struct Functor<TyCon<comonad::Cokleisli, W, A>>
    : FunctorDefaults<Functor<TyCon<comonad::Cokleisli, W, A>>, TyCon<comonad::Cokleisli, W, A>> {
  template <class Fn, class B>
  static comonad::Cokleisli<W, A, ResultOf<Fn&, const B&>> fmap(Fn&& g, const comonad::Cokleisli<W, A, B>& f) {
    using C = ResultOf<Fn&, const B&>;
    return {[g = std::decay_t<Fn>(std::forward<Fn>(g)), f](const App<W, A>& w) { return C(g(f(w))); }};
  }
};
template <class W, class A>
struct Applicative<TyCon<comonad::Cokleisli, W, A>>
    : ApplicativeDefaults<Applicative<TyCon<comonad::Cokleisli, W, A>>, TyCon<comonad::Cokleisli, W, A>> {
  template <class B>
  static comonad::Cokleisli<W, A, B> pure(B x) {
    return {[x](const App<W, A>&) { return x; }};
  }
  template <class Fn, class B, class C>
  static comonad::Cokleisli<W, A, ResultOf<Fn&, const B&, const C&>> liftA2(Fn&& h, const comonad::Cokleisli<W, A, B>& f,
                                                                          const comonad::Cokleisli<W, A, C>& g) {
    using D = ResultOf<Fn&, const B&, const C&>;
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), f, g](const App<W, A>& w) { return D(h(f(w), g(w))); }};
  }
};
template <class W, class A>
struct Monad<TyCon<comonad::Cokleisli, W, A>>
    : MonadDefaults<Monad<TyCon<comonad::Cokleisli, W, A>>, TyCon<comonad::Cokleisli, W, A>> {
  template <class B, class Fn>
  static auto bind(const comonad::Cokleisli<W, A, B>& m, Fn&& k) {
    using R = ResultOf<Fn&, const B&>;
    return R{[m, k = std::decay_t<Fn>(std::forward<Fn>(k))](const App<W, A>& w) { return k(m(w))(w); }};
  }
};

template <class W>
  requires comonad::IsComonad<W>
struct Category<TyCon2<comonad::Cokleisli, W>> {
  template <class A>
  static comonad::Cokleisli<W, A, A> id() {
    return {[](const App<W, A>& w) { return A(comonad::Comonad<W>::extract(w)); }};
  }
  // f reads the structure of g's results at every position.
  template <class C, class B, class A>
  static comonad::Cokleisli<W, A, C> compose(const comonad::Cokleisli<W, B, C>& f, const comonad::Cokleisli<W, A, B>& g) {
    return {[f, g](const App<W, A>& w) { return f(comonad::Comonad<W>::extend(g.runCokleisli, w)); }};
  }
};

template <class W>
  requires comonad::IsComonad<W>
struct Arrow<TyCon2<comonad::Cokleisli, W>> : ArrowDefaults<Arrow<TyCon2<comonad::Cokleisli, W>>, TyCon2<comonad::Cokleisli, W>> {
  template <class A, class Fn>
  static comonad::Cokleisli<W, A, ResultOf<Fn&, const A&>> arr(Fn&& h) {
    using B = ResultOf<Fn&, const A&>;
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h))](const App<W, A>& w) { return B(h(comonad::Comonad<W>::extract(w))); }};
  }
  // Each side reads the structure of its own components.
  template <class A, class B, class C, class D>
  static comonad::Cokleisli<W, std::pair<A, C>, std::pair<B, D>> parallel(const comonad::Cokleisli<W, A, B>& f,
                                                                          const comonad::Cokleisli<W, C, D>& g) {
    return {[f, g](const App<W, std::pair<A, C>>& w) {
      return std::pair<B, D>(f(Functor<W>::fmap([](const std::pair<A, C>& p) { return p.first; }, w)),
                             g(Functor<W>::fmap([](const std::pair<A, C>& p) { return p.second; }, w)));
    }};
  }
  template <class C, class A, class B>
  static comonad::Cokleisli<W, std::pair<A, C>, std::pair<B, C>> first(const comonad::Cokleisli<W, A, B>& f) {
    return parallel(f, Category<TyCon2<comonad::Cokleisli, W>>::template id<C>());
  }
  template <class C, class A, class B>
  static comonad::Cokleisli<W, std::pair<C, A>, std::pair<C, B>> second(const comonad::Cokleisli<W, A, B>& f) {
    return parallel(Category<TyCon2<comonad::Cokleisli, W>>::template id<C>(), f);
  }
};

template <class W>
  requires comonad::IsComonad<W>
struct ArrowApply<TyCon2<comonad::Cokleisli, W>> {
  // The arrow at the focus runs on the structure of second components.
  template <class A, class B>
  static comonad::Cokleisli<W, std::pair<comonad::Cokleisli<W, A, B>, A>, B> app() {
    using P = std::pair<comonad::Cokleisli<W, A, B>, A>;
    return {[](const App<W, P>& w) {
      const P& p = comonad::Comonad<W>::extract(w);
      return p.first(Functor<W>::fmap([](const P& q) { return q.second; }, w));
    }};
  }
};

template <class W>
  requires comonad::IsComonad<W>
struct ArrowChoice<TyCon2<comonad::Cokleisli, W>>
    : ArrowChoiceDefaults<ArrowChoice<TyCon2<comonad::Cokleisli, W>>, TyCon2<comonad::Cokleisli, W>> {
  using K = TyCon2<comonad::Cokleisli, W>;
  template <class D, class B, class C>
  static comonad::Cokleisli<W, Either<B, D>, Either<C, D>> left(const comonad::Cokleisli<W, B, C>& f) {
    return leftApp<D>(f);
  }
  // left f, mirror, left g, mirror.
  template <class A, class B, class C, class D>
  static comonad::Cokleisli<W, Either<A, C>, Either<B, D>> plus(const comonad::Cokleisli<W, A, B>& f,
                                                                const comonad::Cokleisli<W, C, D>& g) {
    auto mirror1 = Arrow<K>::template arr<Either<B, C>>([](const Either<B, C>& e) {
      return e.isLeft() ? Either<C, B>(Right(e.left())) : Either<C, B>(Left(e.right()));
    });
    auto mirror2 = Arrow<K>::template arr<Either<D, B>>([](const Either<D, B>& e) {
      return e.isLeft() ? Either<B, D>(Right(e.left())) : Either<B, D>(Left(e.right()));
    });
    using Cat = Category<K>;
    return Cat::compose(mirror2, Cat::compose(left<B>(g), Cat::compose(mirror1, left<C>(f))));
  }
  template <class D, class B, class C>
  static comonad::Cokleisli<W, Either<D, B>, Either<D, C>> right(const comonad::Cokleisli<W, B, C>& g) {
    return plus(Category<K>::template id<D>(), g);
  }
  template <class A, class B, class C>
  static comonad::Cokleisli<W, Either<A, B>, C> fanin(const comonad::Cokleisli<W, A, C>& f,
                                                      const comonad::Cokleisli<W, B, C>& g) {
    auto untag = Arrow<K>::template arr<Either<C, C>>([](const Either<C, C>& e) { return e.isLeft() ? e.left() : e.right(); });
    return Category<K>::compose(untag, plus(f, g));
  }
};

namespace comonad::detail {
// Comonads with a single position, where any demand of a loop's feedback
// made while that feedback is computed can only be the feedback itself.
template <class W>
inline constexpr bool onePosition = false;
template <>
inline constexpr bool onePosition<TyIdentity> = true;
template <class S>
inline constexpr bool onePosition<TyCon<tagged::Tagged, S>> = true;
template <class E>
inline constexpr bool onePosition<TyCon<std::pair, E>> = true;
template <class W>
inline constexpr bool onePosition<TyCon<IdentityT, W>> = onePosition<W>;
}  // namespace comonad::detail

// The fed-back value travels as a Lazy, as for plain functions: f passes it
// on unforced while it builds its output. Each position's result is the
// fixed point (wfix) of f over the structure that pairs, through <@>, the
// inputs with the feedback of the results; the structure of results is
// built level by level on demand, so nothing refers to itself. Over a
// one-position comonad a feedback demanded while it is computed gets the
// loop error, and over the others a position that demands its own
// feedback while it is computed.
template <class W>
  requires comonad::IsComonadApply<W>
struct ArrowLoop<TyCon2<comonad::Cokleisli, W>> {
  using IsLoop = void;
  template <class B, class C, class X>
  static comonad::Cokleisli<W, B, C> loop(
      const comonad::Cokleisli<W, std::pair<B, Lazy<X>>, std::pair<C, Lazy<X>>>& f) {
    using In = std::pair<B, Lazy<X>>;
    using R = std::pair<C, Lazy<X>>;
    using U = App<W, Lazy<R>>;
    return {[f](const App<W, B>& w) {
      comonad::detail::Knot knot = std::make_shared<const comonad::detail::KnotId>();
      auto h = [f, knot](const App<W, B>& here) {
        return Function<R(U)>([f, knot, here](const U& u) {
          // Over several positions each level of the fixed point is built
          // anew, so a position that demands its own feedback would compute
          // itself again without end: this function is the same object at
          // every level, and its position is marked while it runs.
          std::optional<comonad::detail::KnotGuard> mark;
          if constexpr (!comonad::detail::onePosition<W>)
            mark.emplace(knot, comonad::detail::KnotPart::Element, static_cast<const void*>(&here),
                         +[](const void* a, const void* b) { return a == b; });
          auto withFeedback = Functor<W>::fmap(
              [](const B& b) { return Function<In(Lazy<X>)>([b](Lazy<X> d) { return In(b, std::move(d)); }); }, here);
          auto feedback = Functor<W>::fmap(
              [knot](const Lazy<R>& r) {
                return Lazy<X>::delay([knot, r] {
                  if constexpr (comonad::detail::onePosition<W>) {
                    comonad::detail::KnotGuard g(knot, comonad::detail::KnotPart::Element);
                    return X(*r->second);
                  } else {
                    return X(*r->second);
                  }
                });
              },
              u);
          return f(comonad::ComonadApply<W>::ap(withFeedback, feedback));
        });
      };
      return comonad::wfix(comonad::Comonad<W>::extend(h, w)).first;
    }};
  }
};

}  // namespace strata
