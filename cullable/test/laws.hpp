// The law harness shared by the filtering tests: each law once per
// container type, read back as the list of elements in traversal order.
#pragma once

#include <gtest/gtest.h>

#include "strata/Cullable.hpp"

namespace strata::cullable::test {

using Log = std::pair<String, Int>;  // a writer: effects are appended text
template <class A>
using W = std::pair<String, A>;

inline Maybe<Int> halfEven(Int x) { return x % 2 == 0 ? Just(x / 2) : Maybe<Int>(); }
inline Maybe<Int> dropThrees(Int x) { return x % 3 == 0 ? Maybe<Int>() : Just(x + 1); }

// The laws, once per container type; toL reads a container as a list of
// its elements in traversal order.
template <class FA, class ToL>
void checkLaws(const FA& xs, ToL toL) {
  auto just = [](Int x) { return Just(x); };
  EXPECT_EQ(toL(cullable::mapMaybe(just, xs)), toL(xs));
  auto composed = [](Int x) -> Maybe<Int> {
    Maybe<Int> g = halfEven(x);
    return g ? dropThrees(*g) : Maybe<Int>();
  };
  EXPECT_EQ(toL(cullable::mapMaybe(dropThrees, cullable::mapMaybe(halfEven, xs))),
            toL(cullable::mapMaybe(composed, xs)));
  auto odd = [](Int x) { return x % 2 != 0; };
  EXPECT_EQ(toL(cullable::filter(odd, xs)),
            toL(cullable::mapMaybe([odd](Int x) { return odd(x) ? Just(x) : Maybe<Int>(); }, xs)));
  EXPECT_EQ(toL(cullable::catMaybes(fmap(halfEven, xs))), toL(cullable::mapMaybe(halfEven, xs)));
  // wither in Identity is mapMaybe; wither composes through Compose.
  auto inId = cullable::wither([](Int x) { return Identity(halfEven(x)); }, xs).runIdentity;
  EXPECT_EQ(toL(inId), toL(cullable::mapMaybe(halfEven, xs)));
  // One element action per element, dropped or not, in traversal order.
  auto logged = cullable::wither([](Int x) { return W<Maybe<Int>>(std::to_string(x) + ",", halfEven(x)); }, xs);
  String expectLog;
  for (Int x : toL(xs)) expectLog += std::to_string(x) + ",";
  EXPECT_EQ(logged.first, expectLog);
  EXPECT_EQ(toL(logged.second), toL(cullable::mapMaybe(halfEven, xs)));
  auto viaFilterA = cullable::filterA([](Int x) { return W<bool>("t", x % 2 != 0); }, xs);
  EXPECT_EQ(toL(viaFilterA.second), toL(cullable::filter(odd, xs)));
  auto viaM = cullable::witherM([](Int x) { return W<Maybe<Int>>(std::to_string(x) + ",", halfEven(x)); }, xs);
  EXPECT_EQ(viaM.first, logged.first);
  EXPECT_EQ(toL(viaM.second), toL(logged.second));
}

template <class FA>
std::vector<Int> elems(const FA& xs) {
  std::vector<Int> out;
  for (Int x : strata::toList(xs)) out.push_back(x);
  return out;
}

}  // namespace strata::cullable::test
