// Contravariant composition: the three wrappers' mappings and the divisible
// and decidable forms of the mixed ones.
#include <gtest/gtest.h>

#include "strata/Data/Functor/Contravariant/Compose.hpp"

namespace strata::contravariant {
namespace test_contra_compose {

using P = TyCon<Predicate>;

TEST(ContravariantCompose, Layers) {
  // Compose of two consumers is covariant.
  using PP = Compose<P, P, Int>;
  PP atZero(Predicate<Predicate<Int>>([](Predicate<Int> p) { return p.getPredicate(0); }));
  auto atOne = fmap([](Int x) { return x + 1; }, atZero);
  Predicate<Int> isOne([](Int x) { return x == 1; });
  EXPECT_TRUE(atOne.getCompose.getPredicate(isOne));
  EXPECT_FALSE(atZero.getCompose.getPredicate(isOne));
  // ComposeFC: every consumer in the list adapted, length and order kept.
  using FC = ComposeFC<TyCon<List>, P, Int>;
  Predicate<Int> pos([](Int x) { return x > 0; });
  Predicate<Int> even([](Int x) { return x % 2 == 0; });
  FC ps(List<Predicate<Int>>{pos, even});
  auto lengths = contramap([](String s) { return Int(s.size()); }, ps);
  std::vector<Bool> on;
  for (const auto& p : lengths.getComposeFC) on.push_back(p.getPredicate("abc"));
  EXPECT_EQ(on, (std::vector<Bool>{true, false}));
  // divide pairs every consumer of the first list with every one of the second.
  Predicate<Int> big([](Int x) { return x > 5; });
  Predicate<Int> odd([](Int x) { return x % 2 != 0; });
  auto d = divide([](Int x) { return std::pair(x, x); }, ps, FC(List<Predicate<Int>>{big, odd}));
  std::vector<Bool> on3, on6;
  for (const auto& p : d.getComposeFC) on3.push_back(p.getPredicate(3)), on6.push_back(p.getPredicate(6));
  EXPECT_EQ(on3, (std::vector<Bool>{false, true, false, false}));  // (pos,big) (pos,odd) (even,big) (even,odd)
  EXPECT_EQ(on6, (std::vector<Bool>{true, false, true, false}));
  EXPECT_EQ((conquer<TyCon<ComposeFC, TyCon<List>, P>, Int>().getComposeFC.toVector().size()), 1u);
  // ComposeCF over Maybe: Nothing to both sides, else the two parts.
  using CF = ComposeCF<TyCon<Op, List<String>>, TyMaybe, Int>;
  auto shown = [](String side) {
    return CF(Op<List<String>, Maybe<Int>>([side](Maybe<Int> m) { return List<String>{side + (m ? show(*m) : "-")}; }));
  };
  auto cf = divide([](Int x) { return std::pair(x, -x); }, shown("a"), shown("b"));
  EXPECT_EQ(cf.getComposeCF.getOp(Maybe<Int>()), (List<String>{"a-", "b-"}));
  EXPECT_EQ(cf.getComposeCF.getOp(Just(Int(4))), (List<String>{"a4", "b-4"}));
  auto cfm = contramap([](String s) { return Int(s.size()); }, shown("c"));
  EXPECT_EQ(cfm.getComposeCF.getOp(Just(String("xy"))), List<String>{"c2"});
}

}  // namespace test_contra_compose
}  // namespace strata::contravariant
