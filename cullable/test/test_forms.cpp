// Filtering of the generic representation forms, as a record's fields.
#include "laws.hpp"

namespace strata::cullable {
namespace test_forms {

using namespace test;
namespace g = generics;
using RL = g::Rec1<List<Int>>;
using RM = g::Rec1<Maybe<Int>>;
// A record of a list field, a constant field and a field that is absent or present.
using Rec = g::Product<RL, g::Product<g::K1<String>, g::Sum<g::U1, RM>>>;

TEST(FormFilters, ThroughEachField) {
  Rec r{RL{{1, 2, 3, 4}}, {g::K1<String>{"name"}, g::R1<RM>{RM{Just(Int(6))}}}};
  auto even = [](Int x) { return x % 2 == 0; };
  auto f = cullable::filter(even, r);
  EXPECT_EQ(f.first.unRec1, (List<Int>{2, 4}));
  EXPECT_EQ(f.second.first.unK1, "name");
  EXPECT_EQ(f.second.second.r1().unRec1, Just(Int(6)));
  auto m = cullable::mapMaybe(halfEven, r);
  EXPECT_EQ(m.first.unRec1, (List<Int>{1, 2}));
  EXPECT_EQ(m.second.second.r1().unRec1, Just(Int(3)));
  // One action per element, the left field first.
  // The action type is named: a form's element type is not its last argument.
  auto w = Cullable<TagOf<Rec>>::wither<TyCon<std::pair, String>>([](Int x) { return W<Maybe<Int>>(std::to_string(x), halfEven(x)); }, r);
  EXPECT_EQ(w.first, "12346");
  EXPECT_EQ(w.second.first.unRec1, (List<Int>{1, 2}));
  // witherM reaches the list field's own bind loop, which stops at a failure
  // (3 calls); the fields are combined by liftA2, so the last field's runs too.
  int calls = 0;
  auto failAt3 = [&calls](Int x) -> Maybe<Maybe<Int>> {
    ++calls;
    if (x == 3) return Nothing;
    return Just(Just(x));
  };
  EXPECT_EQ(Cullable<TagOf<Rec>>::witherM<TyMaybe>(failAt3, r), Nothing);
  EXPECT_EQ(calls, 4);
  auto kept = Cullable<TagOf<Rec>>::witherM<TyMaybe>([](Int x) { return Just(halfEven(x)); }, r);
  EXPECT_EQ(kept->first.unRec1, (List<Int>{1, 2}));
  Rec none{RL{{}}, {g::K1<String>{"x"}, g::L1<g::U1>{g::U1{}}}};
  EXPECT_TRUE(cullable::filter(even, none).second.second.isL1());
  g::Comp1<List<RL>> c{List<RL>{RL{{1, 2}}, RL{{4}}}};
  auto cf = cullable::filter(even, c);
  EXPECT_EQ(cf.unComp1.toVector().size(), 2u);
  EXPECT_EQ(head(cf.unComp1).unRec1, (List<Int>{2}));
}

}  // namespace test_forms
}  // namespace strata::cullable
