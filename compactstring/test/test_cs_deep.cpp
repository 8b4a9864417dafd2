// Right folds whose step forces the rest, over long texts on a host
// thread's 8 MiB stack: each character nests a level (1e5 of them, some
// 2 KiB a level under the sanitizers), and a step that stops early stops
// the walk at once.
#include "cs_support.hpp"

#include "strata_test/DeepCases.hpp"

using namespace cstest;
namespace cs = strata::compactstring;

TEST(CsDeep, RightFoldsForcingTheRest) {
  constexpr Int kLong = 100000;
  // 'a'..'z' in turn, with a two-byte character every tenth place.
  std::u32string s;
  for (Int i = 0; i < kLong; ++i) s.push_back(i % 10 == 9 ? U'\u00e9' : char32_t(U'a' + i % 26));
  ShortText t = txt(s);
  Int want = 0;
  for (char32_t c : s) want += Int(c);
  strata_test::onHostStackEach({
      {"foldr", [&] { EXPECT_EQ(cs::foldr([](Char c, const Lazy<Int>& r) { return Int(c) + *r; }, Int(0), t), want); }},
      {"foldr1", [&] { EXPECT_EQ(cs::foldr1([](Char c, const Lazy<Char>& r) { return Char(Int(c) + Int(*r)); }, t), Char(want)); }},
      {"foldr stopping at the first two-byte character",
       [&] { EXPECT_EQ(cs::foldr([](Char c, const Lazy<Char>& r) { return c > 0x7F ? c : *r; }, Char(0), t), U'\u00e9'); }},
  });
}
