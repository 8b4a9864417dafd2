// The neutral laws of divide and choose, observed through an observation
// type that turns a consumer into the list of its results on sample inputs.
#pragma once

#include <gtest/gtest.h>

#include "strata/Data/Functor/Contravariant/Divisible.hpp"

namespace strata::contravariant::test {

// divide with conquer on either side, and choose with lose on either side,
// consume as the other consumer.
template <class F, class Observe, class FA>
void neutralLaws(const FA& u) {
  Observe obs;
  auto dup = [](Int x) { return std::pair(x, x); };
  EXPECT_EQ(obs(divide(dup, conquer<F, Int>(), u)), obs(u));
  EXPECT_EQ(obs(divide(dup, u, conquer<F, Int>())), obs(u));
  auto left = [](Int x) { return Either<Int, Void>(Left(x)); };
  auto right = [](Int x) { return Either<Void, Int>(Right(x)); };
  EXPECT_EQ(obs(choose(left, u, lost<F>())), obs(u));
  EXPECT_EQ(obs(choose(right, lost<F>(), u)), obs(u));
}

}  // namespace strata::contravariant::test
