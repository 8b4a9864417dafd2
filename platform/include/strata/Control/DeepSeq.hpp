// Deep evaluation. rnf(x) evaluates x completely: every Lazy inside it is
// forced (and its value evaluated in turn), every list walked to its end.
// It yields nothing and has no other effect; an error stored in a deferred
// part is raised. deepseq(a, b) evaluates a deeply, then gives b.
//
//   rnf(record);                        // forces each Lazy field
//   auto v = deepseq(xs, 42);           // walks xs (an endless list never returns)
//
// Implementations specialise NFData<T> with `static void rnf(const T&)`.
// Plain values (numbers, characters, text, unit) have nothing to do;
// containers evaluate their elements; described types (Describe.hpp) every
// field. A list's spine is walked iteratively, so length costs no stack.
//
// The lifted forms take the evaluator of the elements as an argument:
// NFData1<F>::liftRnf(r, x) for a constructor tag F (Maybe, List, Either<E,
// ·>, pair<X, ·>), NFData2<F>::liftRnf2(r1, r2, x) for a two-parameter tag
// (Either, pair); liftRnf(r, x) and liftRnf2(r1, r2, x) dispatch on x.
//   liftRnf([](const Lazy<Int>& v) { v.force(); }, xs);   // forces each element, not deeper
#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Describe.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Lazy.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/TyCon.hpp"

namespace strata {

template <class T>
struct NFData;  // no primary: no deep evaluation

template <class T>
concept IsNFData = requires(const T& x) {
  { NFData<T>::rnf(x) } -> std::same_as<void>;
};

template <IsNFData T>
void rnf(const T& x) {
  NFData<T>::rnf(x);
}

template <IsNFData A, class B>
B&& deepseq(const A& a, B&& b) {
  NFData<A>::rnf(a);
  return std::forward<B>(b);
}

// NFDataPlain, for a value already evaluated once it exists: Fwd/Interfaces.hpp.

template <>
struct NFData<String> : NFDataPlain<String> {};
template <>
struct NFData<Unit> : NFDataPlain<Unit> {};
template <>
struct NFData<Integer> : NFDataPlain<Integer> {};
template <HasResolution E>
struct NFData<Fixed<E>> : NFDataPlain<Fixed<E>> {};
template <>
struct NFData<Rational> : NFDataPlain<Rational> {};
template <>
struct NFData<Natural> : NFDataPlain<Natural> {};

template <IsNFData T>
struct NFData<Lazy<T>> {
  static void rnf(const Lazy<T>& x) { NFData<T>::rnf(x.force()); }
};

template <IsNFData T>
struct NFData<List<T>> {
  static void rnf(const List<T>& xs) {
    for (const T& x : xs) NFData<T>::rnf(x);
  }
};

template <IsNFData T>
struct NFData<std::vector<T>> {
  static void rnf(const std::vector<T>& xs) {
    for (const T& x : xs) NFData<T>::rnf(x);
  }
};

template <IsNFData T>
struct NFData<Maybe<T>> {
  static void rnf(const Maybe<T>& m) {
    if (m) NFData<T>::rnf(*m);
  }
};

template <IsNFData A, IsNFData B>
struct NFData<std::pair<A, B>> {
  static void rnf(const std::pair<A, B>& p) {
    NFData<A>::rnf(p.first);
    NFData<B>::rnf(p.second);
  }
};

template <IsNFData... Ts>
struct NFData<std::tuple<Ts...>> {
  static void rnf(const std::tuple<Ts...>& t) {
    std::apply([](const Ts&... xs) { (NFData<Ts>::rnf(xs), ...); }, t);
  }
};

template <IsNFData... Ts>
struct NFData<std::variant<Ts...>> {
  static void rnf(const std::variant<Ts...>& v) {
    std::visit([]<class X>(const X& x) { NFData<X>::rnf(x); }, v);
  }
};

template <IsNFData E, IsNFData A>
struct NFData<Either<E, A>> {
  static void rnf(const Either<E, A>& x) {
    if (x.isLeft()) NFData<E>::rnf(x.left());
    else NFData<A>::rnf(x.right());
  }
};

// Lifted deep evaluation over a constructor tag: the elements through the
// given evaluator, the rest of the structure by the type's own rules.
template <class F>
struct NFData1;  // no primary
template <class F>
struct NFData2;  // no primary

namespace platform::detail {
struct ProbeRnf {
  void operator()(const Int&) const {}
};
}  // namespace platform::detail
template <class F>
concept IsNFData1 = requires(const App<F, Int>& x) { NFData1<F>::liftRnf(platform::detail::ProbeRnf{}, x); };
template <class P>
concept IsNFData2 = requires(const App2<P, Int, Int>& x) {
  NFData2<P>::liftRnf2(platform::detail::ProbeRnf{}, platform::detail::ProbeRnf{}, x);
};

template <class Fn, class FA>
void liftRnf(Fn&& r, const FA& x) {
  NFData1<TagOf<FA>>::liftRnf(r, x);
}
template <class Fn1, class Fn2, class FAB>
void liftRnf2(Fn1&& r1, Fn2&& r2, const FAB& x) {
  NFData2<Tag2Of<FAB>>::liftRnf2(r1, r2, x);
}

template <>
struct NFData1<TyMaybe> {
  template <class Fn, class A>
  static void liftRnf(Fn&& r, const Maybe<A>& m) {
    if (m) std::invoke(r, *m);
  }
};
template <>
struct NFData1<TyCon<List>> {
  template <class Fn, class A>
  static void liftRnf(Fn&& r, const List<A>& xs) {
    for (const A& x : xs) std::invoke(r, x);
  }
};
template <IsNFData E>
struct NFData1<TyCon<Either, E>> {
  template <class Fn, class A>
  static void liftRnf(Fn&& r, const Either<E, A>& x) {
    if (x.isLeft()) NFData<E>::rnf(x.left());
    else std::invoke(r, x.right());
  }
};
template <IsNFData X>
struct NFData1<TyCon<std::pair, X>> {
  template <class Fn, class A>
  static void liftRnf(Fn&& r, const std::pair<X, A>& p) {
    NFData<X>::rnf(p.first);
    std::invoke(r, p.second);
  }
};
template <>
struct NFData2<TyCon2<Either>> {
  template <class Fn1, class Fn2, class E, class A>
  static void liftRnf2(Fn1&& r1, Fn2&& r2, const Either<E, A>& x) {
    if (x.isLeft()) std::invoke(r1, x.left());
    else std::invoke(r2, x.right());
  }
};
template <>
struct NFData2<TyCon2<std::pair>> {
  template <class Fn1, class Fn2, class X, class A>
  static void liftRnf2(Fn1&& r1, Fn2&& r2, const std::pair<X, A>& p) {
    std::invoke(r1, p.first);
    std::invoke(r2, p.second);
  }
};

namespace platform::detail {
// Derived: every field of the value's constructor, left to right.
template <class T>
struct NFDataFields {
  static void rnf(const T& x) {
    strata::describe::visitCon(x, [&](auto ic) {
      constexpr std::size_t I = decltype(ic)::value;
      strata::describe::applyFields<T, I>(strata::describe::alternative<I>(x), [](const auto&... fs) {
        (strata::rnf(fs), ...);
      });
    });
  }
};
template <class T>
inline constexpr bool plainNFData = std::is_arithmetic_v<T> || std::is_enum_v<T>;
}  // namespace platform::detail

// Numbers and enumerations are plain, other described types derived; an
// enumeration that omits NFData has none. One partial specialisation for
// both: see STRATA_MACHINE_INTEGRALS.
template <class T>
  requires((platform::detail::plainNFData<T> || describe::Described<T>) && !describe::replaces<NFData, T>)
struct NFData<T> : std::conditional_t<platform::detail::plainNFData<T>, NFDataPlain<T>, platform::detail::NFDataFields<T>> {};

}  // namespace strata
