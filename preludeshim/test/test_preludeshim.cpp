/*
 * Checks the compat functions on small inputs whose results can be worked out by hand. Lazy
 * results are cut to finite vectors before they are compared, so endless input can be tested too.
 * Where evaluation itself matters, the callbacks count their calls or record their arguments in
 * captured locals, and the test then checks those as well as the returned value.
 */
#include <gtest/gtest.h>

#include "strata/Data/Function/Compat.hpp"
#include "strata/Data/List/NonEmpty/Compat.hpp"
#include "strata/Data/Traversable/Compat.hpp"
#include "strata/Data/Typeable/Compat.hpp"
#include "strata/Debug/Trace/Compat.hpp"
#include "strata/Data/Functor/Identity.hpp"

namespace test_preludeshim {

using namespace strata;
namespace ps = strata::preludeshim;

// The bound caps both the number of inner lists and the length of each, which is what lets a
// comparison over endless lists finish. A finite case must stay within 10 both ways or it is
// silently cut.
std::vector<std::vector<Int>> lists(const NonEmpty<NonEmpty<Int>>& xss, Int most = 10) {
  std::vector<std::vector<Int>> out;
  for (const auto& xs : strata::take(most, xss.toList())) {
    std::vector<Int> v;
    for (Int x : strata::take(most, xs.toList())) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

TEST(NonEmptyCompat, InitsAndTails) {
  NonEmpty<Int> one(7, {});
  EXPECT_EQ(lists(ps::inits1(one)), (std::vector<std::vector<Int>>{{7}}));
  EXPECT_EQ(lists(ps::tails1(one)), (std::vector<std::vector<Int>>{{7}}));
  NonEmpty<Int> three(1, {2, 3});
  EXPECT_EQ(lists(ps::inits1(three)), (std::vector<std::vector<Int>>{{1}, {1, 2}, {1, 2, 3}}));
  EXPECT_EQ(lists(ps::tails1(three)), (std::vector<std::vector<Int>>{{1, 2, 3}, {2, 3}, {3}}));
  // Endless: the first prefixes and suffixes are there when asked for.
  NonEmpty<Int> nat(0, strata::enumFrom(Int(1)));
  EXPECT_EQ(lists(ps::inits1(nat), 3), (std::vector<std::vector<Int>>{{0}, {0, 1}, {0, 1, 2}}));
  EXPECT_EQ(lists(ps::tails1(nat), 2), (std::vector<std::vector<Int>>{{0, 1}, {1, 2}}));
}

TEST(TraversableCompat, MapAccumMThreadsTheStateInOrder) {
  auto step = [](Int s, Int a) { return Identity<std::pair<Int, Int>>(std::pair(s + a, s)); };
  // The state runs 0, 1, 3, 6, and each step emits the state it received, so the list is 0, 1, 3
  // and the final 6 appears only in first.
  auto r = ps::mapAccumM<TyIdentity>(step, Int(0), List<Int>{1, 2, 3}).runIdentity;
  EXPECT_EQ(r.first, 6);
  EXPECT_EQ(r.second, (List<Int>{0, 1, 3}));
  Int calls = 0;
  auto counted = [&](Int s, Int a) {
    ++calls;
    return Identity<std::pair<Int, Int>>(std::pair(s, a));
  };
  // With no elements the step never runs, so the initial state 5 comes back unchanged.
  auto e = ps::forAccumM<TyIdentity>(Int(5), List<Int>{}, counted).runIdentity;
  EXPECT_EQ(e.first, 5);
  EXPECT_TRUE(e.second.null());
  EXPECT_EQ(calls, 0);
  // Effects in traversal order: the first failing element stops the rest.
  std::vector<Int> seen;
  auto failAt2 = [&](Int s, Int a) -> Maybe<std::pair<Int, String>> {
    seen.push_back(a);
    if (a == 2) return Nothing;
    return std::pair(s + 1, show(a));
  };
  EXPECT_FALSE(ps::mapAccumM<TyMaybe>(failAt2, Int(0), List<Int>{1, 2, 3}).has_value());
  EXPECT_EQ(seen, (std::vector<Int>{1, 2}));
}

TEST(FunctionCompat, ApplyWhen) {
  auto neg = [](Int x) { return -x; };
  EXPECT_EQ(ps::applyWhen(true, neg, Int(3)), -3);
  EXPECT_EQ(ps::applyWhen(false, neg, Int(3)), 3);
}

TEST(TypeableCompat, HeqT) {
  EXPECT_TRUE((ps::heqT<Int, Int>().has_value()));
  EXPECT_FALSE((ps::heqT<Int, Bool>().has_value()));
  // A type constructor tag may be compared with a plain type: the answer is empty, not a compile
  // error.
  EXPECT_FALSE((ps::heqT<TyMaybe, Int>().has_value()));
  EXPECT_TRUE((ps::heqT<TyMaybe, TyMaybe>().has_value()));
}

TEST(TraceCompat, GivesTheValue) {
  Int textCalls = 0;
  auto f = [&](const Int& n) {
    ++textCalls;
    return show(n);
  };
  EXPECT_EQ(ps::traceWith(f, Int(4)), 4);
  EXPECT_EQ(textCalls, 1);
  // This call has its own function, so textCalls stays at 1.
  EXPECT_EQ(ps::traceShowWith([](const Int& n) { return n * 2; }, Int(4)), 4);
  EXPECT_EQ(ps::traceEventWith(f, Int(5)), 5);
  EXPECT_EQ(textCalls, 1);  // no event log: the text is never needed
}

}  // namespace test_preludeshim
