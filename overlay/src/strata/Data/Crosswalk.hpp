// Traversal into an aligning container: crosswalk f t maps every element to
// an H-container and aligns the images, so each position of the result holds
// the t-container of the elements whose image has that position, in t's
// order. sequenceL of a list of lists is its transposition, rows of any
// lengths. Bicrosswalk does the same for two-parameter containers.
//
//   auto cols = strata::overlay::sequenceL(List<List<Int>>{{1, 2, 3}, {4}, {5, 6}});  // [[1,4,5],[2,6],[3]]
//   auto m = strata::overlay::crosswalk([](Int x) { return Maybe<Int>(x); }, xs);   // Maybe<List<Int>>
//
// Interfaces: Crosswalk<T> (tag of t; functor, foldable; crosswalk<H>(f, x),
// sequenceL<H>(x)), Bicrosswalk<P> (TyCon2 tag; bifunctor, bifoldable;
// bicrosswalk<H>(f, g, x), bisequenceL<H>(x)). Into lists and zip lists the
// fold is built on demand (the first element's alignment outermost, the
// rest's crosswalk read when the alignment reads it), so the result exists
// before any element is looked at and endless rows transpose lazily; into
// other targets every alignment needs both operands, so the input is
// finite. Minimal complete definition:
// crosswalk or sequenceL; bicrosswalk or bisequenceL. H is any Align; the
// free functions read it from the element function's result.
#pragma once

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Data/Overlay/Internal.hpp"
#include "strata/Data/Bifoldable.hpp"
#include "strata/Data/Bifunctor.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Kiln/ListBuild.hpp"

namespace strata::overlay {

template <class T>
struct Crosswalk;  // no primary: no implementation
template <class P>
struct Bicrosswalk;

namespace detail {
template <class I>
concept KeepsCrosswalk = requires {
  { I::crosswalk(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsSequenceL = requires {
  { I::sequenceL(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsBicrosswalk = requires {
  { I::bicrosswalk(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsBisequenceL = requires {
  { I::bisequenceL(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};

// How one step joins an element's image (left) with the crosswalk of the
// elements after it (right): This starts a container, That passes the rest.
template <class B, class C, class Cons>
struct CrossJoin {
  Cons cons;
  C operator()(const These<B, C>& t) const {
    if (t.isThis()) return cons(t.here(), C());
    if (t.isThat()) return t.there();
    return cons(t.here(), t.there());
  }
};

// The right fold of the images, last element first: each step aligns the
// element's image (left) with the crosswalk of the elements after it.
// For targets that need both operands of every alignment at once.
template <class H, class B, class Cons, class C, class Images>
App<H, C> crossFold(const Images& images, Cons cons) {
  App<H, C> acc = Align<H>::template nil<C>();
  for (auto it = images.rbegin(); it != images.rend(); ++it) acc = Overlay<H>::alignWith(CrossJoin<B, C, Cons>{cons}, *it, acc);
  return acc;
}

// Targets whose values can stand for a value built when first read.
template <class H>
struct DeferTarget {
  static constexpr bool known = false;
};
template <>
struct DeferTarget<TyCon<List>> {
  static constexpr bool known = true;
  template <class Fn>
  static auto make(Fn f) {
    return std::invoke_result_t<Fn&>::lazy(std::move(f));
  }
};
template <>
struct DeferTarget<TyZipList> {
  static constexpr bool known = true;
  template <class Fn>
  static auto make(Fn f) {
    using Z = std::invoke_result_t<Fn&>;
    using E = ArgOf<Z>;
    return Z(List<E>::lazy([f = std::move(f)] { return f().getZipList; }));
  }
};

// The same fold on demand, first element outermost: next(cursor) gives the
// image at the cursor and the cursor after it, or nothing at the end. Each
// alignment's right operand, the crosswalk of the rest, is built when the
// alignment reads it, and the whole when the result is first read.
template <class H, class B, class C, class Cons, class Next, class Cur>
App<H, C> crossOnDemand(std::shared_ptr<const Next> next, Cur cur, Cons cons) {
  return DeferTarget<H>::make([next, cur, cons]() -> App<H, C> {
    auto step = (*next)(cur);
    if (!step) return Align<H>::template nil<C>();
    return Overlay<H>::alignWith(CrossJoin<B, C, Cons>{cons}, step->first,
                                 crossOnDemand<H, B, C>(next, std::move(step->second), cons));
  });
}
struct ListCons {
  template <class B>
  List<B> operator()(const B& b, const List<B>& rest) const {
    return cons(b, rest);
  }
};
struct SeqCons {
  template <class B>
  seq::Seq<B> operator()(const B& b, const seq::Seq<B>& rest) const {
    return seq::cons(b, rest);
  }
};
}  // namespace detail

template <class Self, class T>
struct CrosswalkDefaults {
  using functor = Functor<T>;
  using foldable = Foldable<T>;
  static KeepsDefault crosswalk(DefaultProbe);
  static KeepsDefault sequenceL(DefaultProbe);
  template <class = void>
  static constexpr bool complete() {
    return !(detail::KeepsCrosswalk<Self> && detail::KeepsSequenceL<Self>);
  }
  template <class H, class Fn, class TA>
  static auto crosswalk(Fn&& f, const TA& x) {
    static_assert(complete(), "Crosswalk: an implementation must define crosswalk or sequenceL");
    return Self::template sequenceL<H>(Functor<T>::fmap(std::forward<Fn>(f), x));
  }
  template <class H, class THA>
  static auto sequenceL(const THA& x) {
    static_assert(complete(), "Crosswalk: an implementation must define crosswalk or sequenceL");
    return Self::template crosswalk<H>(detail::Ident{}, x);
  }
};
template <class Self, class P>
struct BicrosswalkDefaults {
  using bifunctor = Bifunctor<P>;
  using bifoldable = Bifoldable<P>;
  static KeepsDefault bicrosswalk(DefaultProbe);
  static KeepsDefault bisequenceL(DefaultProbe);
  template <class = void>
  static constexpr bool complete() {
    return !(detail::KeepsBicrosswalk<Self> && detail::KeepsBisequenceL<Self>);
  }
  template <class H, class Fn, class Gn, class PAB>
  static auto bicrosswalk(Fn&& f, Gn&& g, const PAB& x) {
    static_assert(complete(), "Bicrosswalk: an implementation must define bicrosswalk or bisequenceL");
    return Self::template bisequenceL<H>(Bifunctor<P>::bimap(std::forward<Fn>(f), std::forward<Gn>(g), x));
  }
  template <class H, class PHH>
  static auto bisequenceL(const PHH& x) {
    static_assert(complete(), "Bicrosswalk: an implementation must define bicrosswalk or bisequenceL");
    return Self::template bicrosswalk<H>(detail::Ident{}, detail::Ident{}, x);
  }
};

template <class T>
concept IsCrosswalk = IsFunctor<T> && IsFoldable<T> && requires { typename Crosswalk<T>::functor; } &&
                      Crosswalk<T>::template complete<>();
template <class P>
concept IsBicrosswalk = IsBifunctor<P> && IsBifoldable<P> && requires { typename Bicrosswalk<P>::bifunctor; } &&
                        Bicrosswalk<P>::template complete<>();

// H from the element function's result.
template <class Fn, class TA>
auto crosswalk(Fn&& f, const TA& x) {
  using H = TagOf<ResultOf<Fn&, const ArgOf<TA>&>>;
  return Crosswalk<TagOf<TA>>::template crosswalk<H>(std::forward<Fn>(f), x);
}
template <class H, class Fn, class TA>
auto crosswalkAt(Fn&& f, const TA& x) {
  return Crosswalk<TagOf<TA>>::template crosswalk<H>(std::forward<Fn>(f), x);
}
template <class THA>
auto sequenceL(const THA& x) {
  return Crosswalk<TagOf<THA>>::template sequenceL<TagOf<ArgOf<THA>>>(x);
}
template <class H, class Fn, class Gn, class PAB>
auto bicrosswalkAt(Fn&& f, Gn&& g, const PAB& x) {
  return Bicrosswalk<Tag2Of<PAB>>::template bicrosswalk<H>(std::forward<Fn>(f), std::forward<Gn>(g), x);
}
template <class H, class PHH>
auto bisequenceLAt(const PHH& x) {
  return Bicrosswalk<Tag2Of<PHH>>::template bisequenceL<H>(x);
}

// ---- Implementations ----------------------------------------------------

template <>
struct Crosswalk<TyIdentity> : CrosswalkDefaults<Crosswalk<TyIdentity>, TyIdentity> {
  template <class H, class Fn, class A>
  static auto crosswalk(Fn&& f, const Identity<A>& x) {
    auto hb = std::invoke(f, x.runIdentity);
    using B = ArgOf<decltype(hb)>;
    return Functor<H>::fmap([](const B& b) { return Identity<B>(b); }, hb);
  }
  template <class H, class HA>
  static auto sequenceL(const Identity<HA>& x) {
    using A = ArgOf<HA>;
    return Functor<H>::fmap([](const A& a) { return Identity<A>(a); }, x.runIdentity);
  }
};

template <>
struct Crosswalk<TyMaybe> : CrosswalkDefaults<Crosswalk<TyMaybe>, TyMaybe> {
  template <class H, class Fn, class A>
  static auto crosswalk(Fn&& f, const Maybe<A>& m) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    if (!m) return Align<H>::template nil<Maybe<B>>();
    return Functor<H>::fmap([](const B& b) { return Maybe<B>(b); }, std::invoke(f, *m));
  }
  template <class H, class HA>
  static auto sequenceL(const Maybe<HA>& m) {
    return crosswalk<H>(detail::Ident{}, m);
  }
};

template <>
struct Crosswalk<TyCon<List>> : CrosswalkDefaults<Crosswalk<TyCon<List>>, TyCon<List>> {
  template <class H, class Fn, class A>
  static auto crosswalk(Fn&& f, const List<A>& xs) {
    using HB = ResultOf<Fn&, const A&>;
    using B = ArgOf<HB>;
    if constexpr (detail::DeferTarget<H>::known) {
      auto next = [f = std::decay_t<Fn>(std::forward<Fn>(f))](const List<A>& rest) -> Maybe<std::pair<HB, List<A>>> {
        auto p = strata::kiln::ListCore::pos(rest);
        if (!p.elem) return Nothing;
        return std::pair<HB, List<A>>(std::invoke(f, *p.elem), strata::kiln::ListCore::rest(p));
      };
      return detail::crossOnDemand<H, B, List<B>>(std::make_shared<const decltype(next)>(std::move(next)), xs, detail::ListCons{});
    } else {
      std::vector<HB> images;
      for (const A& x : xs) images.push_back(std::invoke(f, x));
      return detail::crossFold<H, B, detail::ListCons, List<B>>(images, detail::ListCons{});
    }
  }
  template <class H, class HA>
  static auto sequenceL(const List<HA>& xs) {
    return crosswalk<H>(detail::Ident{}, xs);
  }
};

template <>
struct Crosswalk<TyCon<seq::Seq>> : CrosswalkDefaults<Crosswalk<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class H, class Fn, class A>
  static auto crosswalk(Fn&& f, const seq::Seq<A>& s) {
    using HB = ResultOf<Fn&, const A&>;
    using B = ArgOf<HB>;
    if constexpr (detail::DeferTarget<H>::known) {
      auto next = [f = std::decay_t<Fn>(std::forward<Fn>(f)), s](Int k) -> Maybe<std::pair<HB, Int>> {
        if (k >= Int(seq::length(s))) return Nothing;
        return std::pair<HB, Int>(std::invoke(f, seq::index(s, k)), k + 1);
      };
      return detail::crossOnDemand<H, B, seq::Seq<B>>(std::make_shared<const decltype(next)>(std::move(next)), Int(0),
                                                        detail::SeqCons{});
    } else {
      std::vector<HB> images;
      for (const A& x : s) images.push_back(std::invoke(f, x));
      return detail::crossFold<H, B, detail::SeqCons, seq::Seq<B>>(images, detail::SeqCons{});
    }
  }
  template <class H, class HA>
  static auto sequenceL(const seq::Seq<HA>& s) {
    return crosswalk<H>(detail::Ident{}, s);
  }
};

// Through lists, each converted to a vector at the end.
template <>
struct Crosswalk<TyCon<vector::Vector>> : CrosswalkDefaults<Crosswalk<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  template <class H, class Fn, class A>
  static auto crosswalk(Fn&& f, const vector::Vector<A>& v) {
    using HB = ResultOf<Fn&, const A&>;
    using B = ArgOf<HB>;
    auto toVector = [](const List<B>& xs) { return vector::fromList(xs); };
    if constexpr (detail::DeferTarget<H>::known) {
      auto next = [f = std::decay_t<Fn>(std::forward<Fn>(f)), v](Int k) -> Maybe<std::pair<HB, Int>> {
        if (k >= v.size()) return Nothing;
        return std::pair<HB, Int>(std::invoke(f, v[k]), k + 1);
      };
      auto lists = detail::crossOnDemand<H, B, List<B>>(std::make_shared<const decltype(next)>(std::move(next)), Int(0),
                                                        detail::ListCons{});
      return Functor<H>::fmap(toVector, lists);
    } else {
      std::vector<HB> images;
      images.reserve(static_cast<std::size_t>(v.size()));
      for (Int i = 0; i < v.size(); ++i) images.push_back(std::invoke(f, v[i]));
      return Functor<H>::fmap(toVector, detail::crossFold<H, B, detail::ListCons, List<B>>(images, detail::ListCons{}));
    }
  }
  template <class H, class HA>
  static auto sequenceL(const vector::Vector<HA>& v) {
    return crosswalk<H>(detail::Ident{}, v);
  }
};

// The first type's value stays at every position; This alone gives nil.
template <class X>
struct Crosswalk<TyCon<these::These, X>> : CrosswalkDefaults<Crosswalk<TyCon<these::These, X>>, TyCon<these::These, X>> {
  template <class H, class Fn, class A>
  static auto crosswalk(Fn&& f, const These<X, A>& t) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    using R = These<X, B>;
    if (t.isThis()) return Align<H>::template nil<R>();
    if (t.isThat()) return Functor<H>::fmap([](const B& b) { return R(That(b)); }, std::invoke(f, t.there()));
    return Functor<H>::fmap([a = t.here()](const B& b) { return R(a, b); }, std::invoke(f, t.there()));
  }
  template <class H, class HA>
  static auto sequenceL(const These<X, HA>& t) {
    return crosswalk<H>(detail::Ident{}, t);
  }
};

template <class X>
struct Crosswalk<TyCon<std::pair, X>> : CrosswalkDefaults<Crosswalk<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class H, class Fn, class A>
  static auto crosswalk(Fn&& f, const std::pair<X, A>& p) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<H>::fmap([a = p.first](const B& b) { return std::pair<X, B>(a, b); }, std::invoke(f, p.second));
  }
  template <class H, class HA>
  static auto sequenceL(const std::pair<X, HA>& p) {
    using A = ArgOf<HA>;
    return Functor<H>::fmap([a = p.first](const A& b) { return std::pair<X, A>(a, b); }, p.second);
  }
};

// The outer crosswalk over the inner crosswalks of each inner container.
template <class F, class G>
  requires IsCrosswalk<F> && IsCrosswalk<G>
struct Crosswalk<TyCon<Compose, F, G>> : CrosswalkDefaults<Crosswalk<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class H, class Fn, class A>
  static auto crosswalk(Fn&& k, const Compose<F, G, A>& c) {
    auto inner = [k = std::decay_t<Fn>(std::forward<Fn>(k))](const App<G, A>& ga) {
      return Crosswalk<G>::template crosswalk<H>(k, ga);
    };
    auto w = Crosswalk<F>::template crosswalk<H>(std::move(inner), c.getCompose);
    using FGB = ArgOf<decltype(w)>;
    using B = ArgOf<ArgOf<FGB>>;
    return Functor<H>::fmap([](const FGB& x) { return Compose<F, G, B>(x); }, w);
  }
  template <class H, class HA>
  static auto sequenceL(const Compose<F, G, HA>& c) {
    return crosswalk<H>(detail::Ident{}, c);
  }
};

template <>
struct Bicrosswalk<TyCon2<Either>> : BicrosswalkDefaults<Bicrosswalk<TyCon2<Either>>, TyCon2<Either>> {
  template <class H, class Fn, class Gn, class A, class B>
  static auto bicrosswalk(Fn&& f, Gn&& g, const Either<A, B>& e) {
    using P = ArgOf<ResultOf<Fn&, const A&>>;
    using Q = ArgOf<ResultOf<Gn&, const B&>>;
    using R = Either<P, Q>;
    if (e.isLeft()) return Functor<H>::fmap([](const P& p) { return R(Left(p)); }, std::invoke(f, e.left()));
    return Functor<H>::fmap([](const Q& q) { return R(Right(q)); }, std::invoke(g, e.right()));
  }
  template <class H, class HA, class HB>
  static auto bisequenceL(const Either<HA, HB>& e) {
    return bicrosswalk<H>(detail::Ident{}, detail::Ident{}, e);
  }
};

template <>
struct Bicrosswalk<TyCon2<these::These>> : BicrosswalkDefaults<Bicrosswalk<TyCon2<these::These>>, TyCon2<these::These>> {
  template <class H, class Fn, class Gn, class A, class B>
  static auto bicrosswalk(Fn&& f, Gn&& g, const These<A, B>& t) {
    using P = ArgOf<ResultOf<Fn&, const A&>>;
    using Q = ArgOf<ResultOf<Gn&, const B&>>;
    using R = These<P, Q>;
    if (t.isThis()) return Functor<H>::fmap([](const P& p) { return R(This(p)); }, std::invoke(f, t.here()));
    if (t.isThat()) return Functor<H>::fmap([](const Q& q) { return R(That(q)); }, std::invoke(g, t.there()));
    return Overlay<H>::align(std::invoke(f, t.here()), std::invoke(g, t.there()));
  }
  template <class H, class HA, class HB>
  static auto bisequenceL(const These<HA, HB>& t) {
    return bicrosswalk<H>(detail::Ident{}, detail::Ident{}, t);
  }
};

}  // namespace strata::overlay
