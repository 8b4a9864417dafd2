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
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Describe.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Lazy.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"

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

// A value already evaluated once it exists: weak head normal form is normal form.
template <class T>
struct NFDataPlain {
  static void rnf(const T&) {}
};

template <class T>
  requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
struct NFData<T> : NFDataPlain<T> {};
template <>
struct NFData<String> : NFDataPlain<String> {};
template <>
struct NFData<Unit> : NFDataPlain<Unit> {};
template <>
struct NFData<Integer> : NFDataPlain<Integer> {};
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

// Derived: every field of the value's constructor, left to right.
template <describe::Described T>
  requires(!describe::replaces<NFData, T> && !std::is_enum_v<T>)
struct NFData<T> {
  static void rnf(const T& x) {
    describe::visitCon(x, [&](auto ic) {
      constexpr std::size_t I = decltype(ic)::value;
      describe::applyFields<T, I>(describe::alternative<I>(x), [](const auto&... fs) {
        (strata::rnf(fs), ...);
      });
    });
  }
};

}  // namespace strata
