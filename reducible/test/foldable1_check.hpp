// One check of the twelve operations (and the free functions over them)
// against the platform's Foldable of the same structure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Foldable1.hpp"

namespace strata::reducible::test {

// The functions the checks fold with: one type each, so that every carrier
// instantiates each operation once.
struct Single {
  List<Int> operator()(Int x) const { return List<Int>{x}; }
};
struct Hundredfold {
  Int operator()(Int x) const { return 100 * x; }
};
struct Minus {
  Int operator()(Int a, Int b) const { return a - b; }
};
struct MinusLazyRight {
  Int operator()(Int a, const Lazy<Int>& b) const { return a - *b; }
};
struct MinusLazyLeft {
  Int operator()(const Lazy<Int>& a, Int b) const { return *a - b; }
};

// The twelve operations of Foldable1<F> over xs, whose elements the
// platform's Foldable<F> lists.
template <class F, class FA>
void checkAgainstFoldable(const std::string& name, const FA& xs) {
  SCOPED_TRACE(name);
  using I = Foldable1<F>;
  std::vector<Int> v = Foldable<F>::toList(xs).toVector();
  ASSERT_FALSE(v.empty());
  Single single;

  EXPECT_EQ(I::toNonEmpty(xs).toList().toVector(), v);
  EXPECT_EQ(I::foldMap1(single, xs).toVector(), v);
  EXPECT_EQ(I::foldMap1Strict(single, xs).toVector(), v);
  EXPECT_EQ(I::fold1(Functor<F>::fmap(single, xs)).toVector(), v);
  EXPECT_EQ(I::head(xs), v.front());
  EXPECT_EQ(I::last(xs), v.back());
  EXPECT_EQ(I::maximum(xs), Foldable<F>::maximum(xs));
  EXPECT_EQ(I::minimum(xs), Foldable<F>::minimum(xs));

  // Subtraction with a seed 100 times its element: the association of each
  // direction and the element that seeds it both show.
  Hundredfold seed;
  Int sr = seed(v.back()), sl = seed(v.front());
  for (auto i = v.rbegin() + 1; i != v.rend(); ++i) sr = *i - sr;
  for (auto i = v.begin() + 1; i != v.end(); ++i) sl = sl - *i;
  EXPECT_EQ(I::foldrMap1(seed, MinusLazyRight(), xs), sr);
  EXPECT_EQ(I::foldrMap1Strict(seed, Minus(), xs), sr);
  EXPECT_EQ(I::foldlMap1(seed, MinusLazyLeft(), xs), sl);
  EXPECT_EQ(I::foldlMap1Strict(seed, Minus(), xs), sl);
  EXPECT_EQ(I::foldrMap1(seed, MinusLazyRight(), xs),
            Foldable<F>::foldr(MinusLazyRight(), Int(0),
                               xs) + (v.size() % 2 ? 1 : -1) * 99 * v.back());

  // Subtraction: the association of each direction.
  Int r = v.back(), l = v.front();
  for (auto i = v.rbegin() + 1; i != v.rend(); ++i) r = *i - r;
  for (auto i = v.begin() + 1; i != v.end(); ++i) l = l - *i;
  EXPECT_EQ(foldr1(MinusLazyRight(), xs), r);
  EXPECT_EQ(foldr1Strict(Minus(), xs), r);
  EXPECT_EQ(foldl1(MinusLazyLeft(), xs), l);
  EXPECT_EQ(foldl1Strict(Minus(), xs), l);
}

}  // namespace strata::reducible::test
