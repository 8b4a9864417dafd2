// Exchanging the two arguments of a two-parameter type: pairs, Either, and
// tuples of three to seven components, whose arguments are their last two
// (the leading components stay in place). Keyed by the TyCon2 tag.
//
//   auto s = swap(std::tuple(1, 2, 3));             // (1, 3, 2)
//   Either<Bool, Int> e = swap(Either<Int, Bool>(Left(Int(1))));   // Right 1
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "strata/Data/Either.hpp"
#include "strata/TyCon.hpp"

namespace strata::regroup {

template <class P>
struct Swap;

template <>
struct Swap<TyCon2<std::pair>> {
  template <class A, class B>
  static std::pair<B, A> swap(const std::pair<A, B>& x) {
    return {x.second, x.first};
  }
};
template <>
struct Swap<TyCon2<Either>> {
  template <class A, class B>
  static Either<B, A> swap(const Either<A, B>& x) {
    if (x.isLeft()) return Right(x.left());
    return Left(x.right());
  }
};
template <class... X>
  requires(sizeof...(X) >= 1 && sizeof...(X) <= 5)
struct Swap<TyCon2<std::tuple, X...>> {
  template <class A, class B>
  static std::tuple<X..., B, A> swap(const std::tuple<X..., A, B>& x) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple<X..., B, A>(std::get<I>(x)..., std::get<sizeof...(X) + 1>(x), std::get<sizeof...(X)>(x));
    }(std::index_sequence_for<X...>{});
  }
};

template <class P>
concept IsSwap = requires(const App2<P, Int, Bool>& x) {
  { Swap<P>::swap(x) } -> std::same_as<App2<P, Bool, Int>>;
};

// Pairs and Either of Int, compiled once in libstrata-regroup.
extern template std::pair<Int, Int> Swap<TyCon2<std::pair>>::swap(const std::pair<Int, Int>&);
extern template Either<Int, Int> Swap<TyCon2<Either>>::swap(const Either<Int, Int>&);

template <class PX>
  requires IsSwap<typename TyCon2Of<PX>::type>
auto swap(const PX& x) {
  return Swap<typename TyCon2Of<PX>::type>::swap(x);
}

}  // namespace strata::regroup
