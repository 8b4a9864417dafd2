// The generic defaults on deep values and hostile text: equality, ordering
// and text forms of a value tens of thousands of levels deep on a host
// thread's stack, and the reader's memory per level of nesting.
#include <gtest/gtest.h>

#include <functional>

#include "sample_values.hpp"
#include "strata_test/DeepCases.hpp"
#include "strata_test/HeapPeak.hpp"

namespace test_generic_deep {

using namespace samples;
using namespace sample_values;

// N :+ (N :+ (... :+ last)), right-nested.
E chain(std::size_t n, const E& last) {
  E e = last;
  for (std::size_t i = 0; i < n; ++i) e = plusExpr(nExpr<Int>(), e);
  return e;
}
String chainText(std::size_t n, const String& last) {
  String s;
  for (std::size_t i = 0; i < n; ++i) s += "N :+ (";
  return s + last + String(n, ')');
}
// Frees a chain one node at a time (its own destructor would recurse).
void release(E& e) {
  std::shared_ptr<const E> cur = std::move(e.r);
  e.l.reset();
  while (cur && cur.use_count() == 1) {
    std::shared_ptr<const E> next = cur->r;
    cur.reset();
    cur = std::move(next);
  }
}

TEST(GenericDeep, DeepValuesOnAHostStack) {
  const std::size_t n = 40000;
  strata_test::onHostStackEach({
      {"equality and ordering",
       [&] {
         E a = chain(n, cExpr<Int>(1, 2)), b = chain(n, cExpr<Int>(1, 2)), c = chain(n, cExpr<Int>(1, 3));
         EXPECT_TRUE((ls::eqDefault<TyCon<Expr>, Int>(a, b)));
         EXPECT_FALSE((ls::eqDefault<TyCon<Expr>, Int>(a, c)));
         EXPECT_EQ((ls::compareDefault<TyCon<Expr>, Int>(a, c)), LT);
         EXPECT_EQ((ls::compareDefault<TyCon<Expr>, Int>(c, b)), GT);
         release(a), release(b), release(c);
       }},
      {"text form",
       [&] {
         E a = chain(n, cExpr<Int>(1, 2));
         EXPECT_TRUE(showAt(0, a) == chainText(n - 1, "N :+ C 1 2"));  // not printed: 480 KB
         release(a);
       }},
      {"reading a right-nested chain",
       [&] {
         auto rs = readAt<E>(0, chainText(n - 1, "N :+ C 1 2"));
         ASSERT_EQ(rs.size(), 2u);  // N alone, then the whole chain
         EXPECT_TRUE(rs[1].second.empty());
         E want = chain(n, cExpr<Int>(1, 2));
         EXPECT_TRUE((ls::eqDefault<TyCon<Expr>, Int>(rs[1].first, want)));
         for (auto& r : rs) release(r.first);
         release(want);
       }},
      {"parentheses, matched and not",
       [&] {
         auto rs = readAt<E>(0, String(100000, '(') + "N :+ C 1 2" + String(100000, ')'));
         ASSERT_EQ(rs.size(), 1u);  // the parentheses leave no shorter reading
         EXPECT_EQ(showAt(0, rs[0].first), "N :+ C 1 2");
         EXPECT_TRUE(readAt<E>(0, String(100000, '(')).empty());
       }},
  });
}

// Each level of nesting re-enters the type's parser at a new position: a
// few entries of the run's shared table, not a copy of the rest of the text,
// and what the branches that fail there made is given back at once.
TEST(GenericDeep, ReaderMemoryPerLevel) {
  struct Case {
    const char* name;
    std::function<String(std::size_t)> text;
    std::size_t readings;
  };
  const std::vector<Case> cases{
      {"parentheses", [](std::size_t n) { return String(n, '(') + "N :+ C 1 2" + String(n, ')'); }, 1},
      {"unmatched parentheses", [](std::size_t n) { return String(n, '(') + "N :+"; }, 0},
      // A link "N :+ (" nests twice: an operand and a parenthesis.
      {"right-nested chain", [](std::size_t n) { return chainText(n / 2, "N"); }, 1},
  };
  for (const auto& c : cases)
    for (std::size_t n : {std::size_t(1000), std::size_t(4000), std::size_t(16000)}) {
      const String t = c.text(n);
      std::size_t peak = strata_test::heapPeakDuring([&] {
        auto rs = readAt<E>(0, t);
        std::size_t whole = 0;
        for (auto& [x, rest] : rs) {
          whole += rest.empty();
          release(x);
        }
        EXPECT_EQ(whole, c.readings) << c.name;
      });
      if (strata_test::heapCounted())
        EXPECT_LE(peak, 1024 * n + (std::size_t(512) << 10)) << c.name << " at " << n << ": " << peak / n << " B a level";
    }
}

// A list of values whose reader is the generic one: each element is read
// where it stands, not from a copy of the rest of the list.
TEST(GenericDeep, ListsOfDefaultWrappedValues) {
  using W = ls::FunctorClassesDefault<Tag<MiscRT>, Int>;
  for (std::size_t n : {std::size_t(2000), std::size_t(8000), std::size_t(32000)}) {
    String t = "[";
    for (std::size_t i = 0; i < n; ++i) t += i ? ",Foo#" : "Foo#";
    t += "]";
    std::size_t peak = strata_test::heapPeakDuring([&] {
      auto v = readMaybe<std::vector<W>>(t);
      ASSERT_TRUE(v);
      EXPECT_EQ(v->size(), n);
    });
    if (strata_test::heapCounted()) EXPECT_LE(peak, 4096 * n + (std::size_t(1) << 20)) << n;
  }
}

}  // namespace test_generic_deep
