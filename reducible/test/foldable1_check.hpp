// One check of the twelve operations (and the free functions over them)
// against the platform's Foldable of the same structure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/Foldable1.hpp"

namespace strata::reducible::test {

inline std::string render(Int x) { return std::to_string(x); }

// The twelve operations of Foldable1<F> over xs, whose elements the
// platform's Foldable<F> lists.
template <class F, class FA>
void checkAgainstFoldable(const std::string& name, const FA& xs) {
  SCOPED_TRACE(name);
  using I = Foldable1<F>;
  std::vector<Int> v = Foldable<F>::toList(xs).toVector();
  ASSERT_FALSE(v.empty());
  auto single = [](Int x) { return List<Int>{x}; };

  EXPECT_EQ(I::toNonEmpty(xs).toList().toVector(), v);
  EXPECT_EQ(I::foldMap1(single, xs).toVector(), v);
  EXPECT_EQ(I::foldMap1Strict(single, xs).toVector(), v);
  EXPECT_EQ(I::fold1(Functor<F>::fmap(single, xs)).toVector(), v);
  EXPECT_EQ(I::head(xs), v.front());
  EXPECT_EQ(I::last(xs), v.back());
  EXPECT_EQ(I::maximum(xs), Foldable<F>::maximum(xs));
  EXPECT_EQ(I::minimum(xs), Foldable<F>::minimum(xs));

  // Directional folds render their nesting, so order and seeding both show.
  std::string right = render(v.back()), left = render(v.front());
  for (auto i = v.rbegin() + 1; i != v.rend(); ++i) right = "(" + render(*i) + " " + right + ")";
  for (auto i = v.begin() + 1; i != v.end(); ++i) left = "(" + left + " " + render(*i) + ")";
  auto seed = [](Int x) { return "<" + render(x) + ">"; };
  std::string seededRight = right, seededLeft = left;
  {
    // The seed is the element the fold starts from.
    seededRight = seed(v.back());
    for (auto i = v.rbegin() + 1; i != v.rend(); ++i) seededRight = "(" + render(*i) + " " + seededRight + ")";
    seededLeft = seed(v.front());
    for (auto i = v.begin() + 1; i != v.end(); ++i) seededLeft = "(" + seededLeft + " " + render(*i) + ")";
  }
  auto rstep = [](Int a, const Lazy<std::string>& r) { return "(" + render(a) + " " + *r + ")"; };
  auto rstepS = [](Int a, std::string r) { return "(" + render(a) + " " + r + ")"; };
  auto lstep = [](const Lazy<std::string>& l, Int a) { return "(" + *l + " " + render(a) + ")"; };
  auto lstepS = [](std::string l, Int a) { return "(" + l + " " + render(a) + ")"; };
  EXPECT_EQ(I::foldrMap1(seed, rstep, xs), seededRight);
  EXPECT_EQ(I::foldrMap1Strict(seed, rstepS, xs), seededRight);
  EXPECT_EQ(I::foldlMap1(seed, lstep, xs), seededLeft);
  EXPECT_EQ(I::foldlMap1Strict(seed, lstepS, xs), seededLeft);
  EXPECT_EQ(I::foldrMap1(seed, rstep, xs),
            strata::foldr(rstep, seed(v.back()), List<Int>(std::vector<Int>(v.begin(), v.end() - 1))));

  // Subtraction: the association of each direction.
  Int r = v.back(), l = v.front();
  for (auto i = v.rbegin() + 1; i != v.rend(); ++i) r = *i - r;
  for (auto i = v.begin() + 1; i != v.end(); ++i) l = l - *i;
  EXPECT_EQ(foldr1([](Int a, const Lazy<Int>& b) { return a - *b; }, xs), r);
  EXPECT_EQ(foldr1Strict([](Int a, Int b) { return a - b; }, xs), r);
  EXPECT_EQ(foldl1([](const Lazy<Int>& a, Int b) { return *a - b; }, xs), l);
  EXPECT_EQ(foldl1Strict([](Int a, Int b) { return a - b; }, xs), l);
}

}  // namespace strata::reducible::test
