// Filtering: map the elements of a container and drop some in one pass,
// purely (Filterable) or with one action per element of an applicative the
// caller picks (Cullable), with indexed forms whose functions also receive
// each element's index in the input, so dropping never renumbers.
//
//   auto ys = cullable::mapMaybe([](Int x) { return x > 0 ? Just(x * 2) : Maybe<Int>(); }, xs);
//   auto m  = cullable::wither([](Int x) { return Just(x > 1 ? Just(x) : Maybe<Int>()); }, xs); // Maybe<List<Int>>
//   auto zs = cullable::ifilter([](Int i, Int) { return i % 2 == 0; }, xs);
//
// Interfaces, keyed by the container's tag:
//   Filterable<F>  mapMaybe(f, xs), catMaybes(xs), filter(p, xs); mapMaybe
//                  and catMaybes default to each other, so an implementation
//                  giving neither is not IsFilterable and fails to compile.
//                  using functor = Functor<F>.
//   Cullable<F>    wither<G>(f, xs), witherM<M>(f, xs), filterA<G>(p, xs),
//                  witherMap<G>(g, f, xs); all default through traverse and
//                  catMaybes. using traversable, filterable.
//   FilterableWithIndex<F>  imapMaybe(f(i, a), xs), ifilter(p(i, a), xs);
//                  using Index, functorWithIndex, filterable.
//   CullableWithIndex<F>    iwither<G>, iwitherM<M>, ifilterA<G>;
//                  using Index, traversableWithIndex, cullable.
// Defaults call through Self, so replacing one operation changes every
// default that goes through it. Call the free functions qualified
// (cullable::filter): the platform's containers have free functions of the
// same names that argument-dependent lookup would also find.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "strata/WithIndex.hpp"
#include "strata/Data/HashSet.hpp"

namespace strata::cullable {

template <class F>
struct Filterable;  // no primary: no implementation
template <class F>
struct Cullable;
template <class F>
struct FilterableWithIndex;
template <class F>
struct CullableWithIndex;

namespace detail {
template <class I>
concept KeepsMapMaybe = requires {
  { I::mapMaybe(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsCatMaybes = requires {
  { I::catMaybes(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};

// Just x when p holds: the element function of filter.
template <class P>
auto keepIf(P p) {
  return [p = std::move(p)](const auto& x) -> Maybe<std::decay_t<decltype(x)>> {
    if (std::invoke(p, x)) return x;
    return Nothing;
  };
}
template <class P>
auto ikeepIf(P p) {
  return [p = std::move(p)](const auto& i, const auto& x) -> Maybe<std::decay_t<decltype(x)>> {
    if (std::invoke(p, i, x)) return x;
    return Nothing;
  };
}
// The effectful test as an element function: Just x is built once, the
// test's result mapped to it or to Nothing.
template <class G, class P>
auto keepIfA(P p) {
  return [p = std::move(p)](const auto& x) {
    using A = std::decay_t<decltype(x)>;
    return Functor<G>::fmap([jx = Maybe<A>(x)](bool b) { return b ? jx : Maybe<A>(); }, std::invoke(p, x));
  };
}
template <class G, class P>
auto ikeepIfA(P p) {
  return [p = std::move(p)](const auto& i, const auto& x) {
    using A = std::decay_t<decltype(x)>;
    return Functor<G>::fmap([jx = Maybe<A>(x)](bool b) { return b ? jx : Maybe<A>(); }, std::invoke(p, i, x));
  };
}
}  // namespace detail

// ---- Defaults -----------------------------------------------------------

template <class Self, class F>
struct FilterableDefaults {
  using functor = Functor<F>;
  static KeepsDefault mapMaybe(DefaultProbe);
  static KeepsDefault catMaybes(DefaultProbe);
  template <class S = Self>
  static constexpr bool complete() {
    return !(detail::KeepsMapMaybe<S> && detail::KeepsCatMaybes<S>);
  }
  template <class Fn, class FA>
  static auto mapMaybe(Fn&& f, const FA& xs) {
    static_assert(complete(), "Filterable: an implementation must define mapMaybe or catMaybes");
    return Self::catMaybes(Functor<F>::fmap(std::decay_t<Fn>(std::forward<Fn>(f)), xs));
  }
  template <class FMA>
  static auto catMaybes(const FMA& xs) {
    static_assert(complete(), "Filterable: an implementation must define mapMaybe or catMaybes");
    return Self::mapMaybe([](const ArgOf<FMA>& m) { return m; }, xs);
  }
  template <class P, class FA>
  static auto filter(P&& p, const FA& xs) {
    return Self::mapMaybe(detail::keepIf(std::decay_t<P>(std::forward<P>(p))), xs);
  }
};

template <class Self, class F>
struct CullableDefaults {
  using traversable = Traversable<F>;
  using filterable = Filterable<F>;
  template <class G, class Fn, class FA>
  static auto wither(Fn&& f, const FA& xs) {
    return Functor<G>::fmap([](const auto& ms) { return Filterable<F>::catMaybes(ms); },
                            Traversable<F>::template traverse<G>(std::forward<Fn>(f), xs));
  }
  template <class M, class Fn, class FA>
  static auto witherM(Fn&& f, const FA& xs) {
    return Self::template wither<M>(std::forward<Fn>(f), xs);
  }
  template <class G, class P, class FA>
  static auto filterA(P&& p, const FA& xs) {
    return Self::template wither<G>(detail::keepIfA<G>(std::decay_t<P>(std::forward<P>(p))), xs);
  }
  template <class G, class Fin, class Fn, class FA>
  static auto witherMap(Fin&& g, Fn&& f, const FA& xs) {
    return Functor<G>::fmap(std::forward<Fin>(g), Self::template wither<G>(std::forward<Fn>(f), xs));
  }
};

template <class Self, class F>
struct FilterableWithIndexDefaults {
  using Index = keywalk::IndexOf<F>;
  using functorWithIndex = keywalk::FunctorWithIndex<F>;
  using filterable = Filterable<F>;
  template <class Fn, class FA>
  static auto imapMaybe(Fn&& f, const FA& xs) {
    return Filterable<F>::catMaybes(keywalk::FunctorWithIndex<F>::imap(std::decay_t<Fn>(std::forward<Fn>(f)), xs));
  }
  template <class P, class FA>
  static auto ifilter(P&& p, const FA& xs) {
    return Self::imapMaybe(detail::ikeepIf(std::decay_t<P>(std::forward<P>(p))), xs);
  }
};

template <class Self, class F>
struct CullableWithIndexDefaults {
  using Index = keywalk::IndexOf<F>;
  using traversableWithIndex = keywalk::TraversableWithIndex<F>;
  using cullable = Cullable<F>;
  template <class G, class Fn, class FA>
  static auto iwither(Fn&& f, const FA& xs) {
    return Functor<G>::fmap([](const auto& ms) { return Filterable<F>::catMaybes(ms); },
                            keywalk::TraversableWithIndex<F>::template itraverse<G>(std::forward<Fn>(f), xs));
  }
  template <class M, class Fn, class FA>
  static auto iwitherM(Fn&& f, const FA& xs) {
    return Self::template iwither<M>(std::forward<Fn>(f), xs);
  }
  template <class G, class P, class FA>
  static auto ifilterA(P&& p, const FA& xs) {
    return Self::template iwither<G>(detail::ikeepIfA<G>(std::decay_t<P>(std::forward<P>(p))), xs);
  }
};

namespace detail {
// One of wither, witherM and filterA applied to a part with the part's own
// record, with the traversal of an outer container that goes with it (mapM
// for witherM, traverse for the others): one body serves all three for a
// composite type, and each part's own operation is the one called.
template <class H, class Fn>
struct WitherPart {
  using action = H;
  Fn f;
  template <class T, class X>
  auto run(const X& x) const {
    return Cullable<T>::template wither<H>(f, x);
  }
  template <class T, class Each, class X>
  static auto across(Each&& each, const X& x) {
    return Traversable<T>::template traverse<H>(std::forward<Each>(each), x);
  }
};
template <class M, class Fn>
struct WitherMPart {
  using action = M;
  Fn f;
  template <class T, class X>
  auto run(const X& x) const {
    return Cullable<T>::template witherM<M>(f, x);
  }
  template <class T, class Each, class X>
  static auto across(Each&& each, const X& x) {
    return Traversable<T>::template mapM<M>(std::forward<Each>(each), x);
  }
};
template <class H, class P>
struct FilterAPart {
  using action = H;
  P f;
  template <class T, class X>
  auto run(const X& x) const {
    return Cullable<T>::template filterA<H>(f, x);
  }
  template <class T, class Each, class X>
  static auto across(Each&& each, const X& x) {
    return Traversable<T>::template traverse<H>(std::forward<Each>(each), x);
  }
};
// The three operations of a composite type through its go(op, x).
template <class Self, class Tag>
struct PartwiseCullable : CullableDefaults<Self, Tag> {
  // The callable is held decayed, so a plain function serves.
  template <class H, class Fn, class X>
  static auto wither(const Fn& f, const X& x) {
    return Self::go(WitherPart<H, std::decay_t<Fn>>{f}, x);
  }
  template <class M, class Fn, class X>
  static auto witherM(const Fn& f, const X& x) {
    return Self::go(WitherMPart<M, std::decay_t<Fn>>{f}, x);
  }
  template <class H, class P, class X>
  static auto filterA(const P& p, const X& x) {
    return Self::go(FilterAPart<H, std::decay_t<P>>{p}, x);
  }
};
}  // namespace detail

// Each answers yes only where the records an implementation requires are
// there too: a record over a container without them is no implementation.
template <class F>
concept IsFilterable =
    IsFunctor<F> && requires { Filterable<F>::template complete<>(); } && Filterable<F>::template complete<>();
template <class F>
concept IsCullable = IsTraversable<F> && IsFilterable<F> && requires { typename Cullable<F>::filterable; };
template <class F>
concept IsFilterableWithIndex =
    keywalk::IsFunctorWithIndex<F> && IsFilterable<F> && requires { typename FilterableWithIndex<F>::Index; };
template <class F>
concept IsCullableWithIndex =
    keywalk::IsTraversableWithIndex<F> && IsCullable<F> && requires { typename CullableWithIndex<F>::Index; };

// ---- Free functions -----------------------------------------------------

template <class Fn, class FA>
  requires IsFilterable<TagOf<FA>>
auto mapMaybe(Fn&& f, const FA& xs) {
  return Filterable<TagOf<FA>>::mapMaybe(std::forward<Fn>(f), xs);
}
template <class FMA>
  requires IsFilterable<TagOf<FMA>>
auto catMaybes(const FMA& xs) {
  return Filterable<TagOf<FMA>>::catMaybes(xs);
}
template <class P, class FA>
  requires IsFilterable<TagOf<FA>>
auto filter(P&& p, const FA& xs) {
  return Filterable<TagOf<FA>>::filter(std::forward<P>(p), xs);
}
// `<$?>` and `<&?>`: mapMaybe under another name, and with its arguments flipped.
template <class Fn, class FA>
  requires IsFilterable<TagOf<FA>>
auto mapMaybeOp(Fn&& f, const FA& xs) {
  return Filterable<TagOf<FA>>::mapMaybe(std::forward<Fn>(f), xs);
}
template <class FA, class Fn>
  requires IsFilterable<TagOf<FA>>
auto mapMaybeFlipped(const FA& xs, Fn&& f) {
  return Filterable<TagOf<FA>>::mapMaybe(std::forward<Fn>(f), xs);
}

namespace detail {
template <class Fn, class FA>
using ActionOf = TagOf<ResultOf<Fn&, const ArgOf<FA>&>>;
template <class Fn, class FA>
using IActionOf = TagOf<ResultOf<Fn&, const keywalk::IndexOf<TagOf<FA>>&, const ArgOf<FA>&>>;
}  // namespace detail

// The action type is named (wither<G>) or read from the function's result.
template <class G = void, class Fn, class FA>
  requires IsCullable<TagOf<FA>>
auto wither(Fn&& f, const FA& xs) {
  using H = std::conditional_t<std::is_void_v<G>, detail::ActionOf<Fn, FA>, G>;
  return Cullable<TagOf<FA>>::template wither<H>(std::forward<Fn>(f), xs);
}
template <class M = void, class Fn, class FA>
  requires IsCullable<TagOf<FA>>
auto witherM(Fn&& f, const FA& xs) {
  using H = std::conditional_t<std::is_void_v<M>, detail::ActionOf<Fn, FA>, M>;
  return Cullable<TagOf<FA>>::template witherM<H>(std::forward<Fn>(f), xs);
}
template <class G = void, class P, class FA>
  requires IsCullable<TagOf<FA>>
auto filterA(P&& p, const FA& xs) {
  using H = std::conditional_t<std::is_void_v<G>, detail::ActionOf<P, FA>, G>;
  return Cullable<TagOf<FA>>::template filterA<H>(std::forward<P>(p), xs);
}
template <class G = void, class Fin, class Fn, class FA>
  requires IsCullable<TagOf<FA>>
auto witherMap(Fin&& g, Fn&& f, const FA& xs) {
  using H = std::conditional_t<std::is_void_v<G>, detail::ActionOf<Fn, FA>, G>;
  return Cullable<TagOf<FA>>::template witherMap<H>(std::forward<Fin>(g), std::forward<Fn>(f), xs);
}
// wither with the container first.
template <class G = void, class FA, class Fn>
  requires IsCullable<TagOf<FA>>
auto forMaybe(const FA& xs, Fn&& f) {
  return cullable::wither<G>(std::forward<Fn>(f), xs);
}

template <class Fn, class FA>
  requires IsFilterableWithIndex<TagOf<FA>>
auto imapMaybe(Fn&& f, const FA& xs) {
  return FilterableWithIndex<TagOf<FA>>::imapMaybe(std::forward<Fn>(f), xs);
}
template <class P, class FA>
  requires IsFilterableWithIndex<TagOf<FA>>
auto ifilter(P&& p, const FA& xs) {
  return FilterableWithIndex<TagOf<FA>>::ifilter(std::forward<P>(p), xs);
}
template <class G = void, class Fn, class FA>
  requires IsCullableWithIndex<TagOf<FA>>
auto iwither(Fn&& f, const FA& xs) {
  using H = std::conditional_t<std::is_void_v<G>, detail::IActionOf<Fn, FA>, G>;
  return CullableWithIndex<TagOf<FA>>::template iwither<H>(std::forward<Fn>(f), xs);
}
template <class M = void, class Fn, class FA>
  requires IsCullableWithIndex<TagOf<FA>>
auto iwitherM(Fn&& f, const FA& xs) {
  using H = std::conditional_t<std::is_void_v<M>, detail::IActionOf<Fn, FA>, M>;
  return CullableWithIndex<TagOf<FA>>::template iwitherM<H>(std::forward<Fn>(f), xs);
}
template <class G = void, class P, class FA>
  requires IsCullableWithIndex<TagOf<FA>>
auto ifilterA(P&& p, const FA& xs) {
  using H = std::conditional_t<std::is_void_v<G>, detail::IActionOf<P, FA>, G>;
  return CullableWithIndex<TagOf<FA>>::template ifilterA<H>(std::forward<P>(p), xs);
}

}  // namespace strata::cullable

// The implementations; Containers.hpp brings the rest once its own are
// declared, so each of them can also be included first.
#include "strata/Cullable/Containers.hpp"
