// Generic forms, reflection and deep evaluation of These and These1, and the
// These1 cases whose fields must stay unexamined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Functor/These.hpp"
#include "strata/Data/These.hpp"
#include "strata/Data/These/Combinators.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Kiln/Generics.hpp"

namespace strata::these {
// An algebraic constructor of index 4, of another type.
STRATA_ENUM(Four, "these", "Test.Four", F1, F2, F3, F4)

namespace test_these_generic {

using TI = These<Int, Int>;
using L = TyCon<List>;
using V = These1<L, L, Int>;

template <class F>
String errorOf(F&& f) {
  try {
    f();
  } catch (const ErrorCall& e) {
    return e.what();
  }
  return "no error";
}

const V& both() {
  static const V v(List<Int>{1, 2}, List<Int>{3});
  return v;
}

List<Int> undefinedList() {
  return List<Int>::lazy([]() -> List<Int> { error("undefined field"); });
}

// The sums nest to the right: This left, That left of right, These right of
// right with its two fields in order.
TEST(TheseGeneric, RepresentationShapes) {
  auto sum = [](const TI& t) { return generics::from(t).unM1; };
  EXPECT_TRUE(sum(This(Int(1))).isL1());
  EXPECT_EQ(sum(This(Int(1))).l1().unM1.unM1.unK1, 1);
  ASSERT_FALSE(sum(That(Int(2))).isL1());
  EXPECT_TRUE(sum(That(Int(2))).r1().isL1());
  EXPECT_EQ(sum(That(Int(2))).r1().l1().unM1.unM1.unK1, 2);
  const auto both = sum(TI(Int(3), Int(4))).r1();
  ASSERT_FALSE(both.isL1());
  EXPECT_EQ(both.r1().unM1.first.unM1.unK1, 3);
  EXPECT_EQ(both.r1().unM1.second.unM1.unK1, 4);
  for (const TI& t : {TI(This(Int(1))), TI(That(Int(2))), TI(Int(3), Int(4))}) {
    EXPECT_EQ(generics::to<TI>(generics::from(t)), t);
    // One-parameter form: the second component is the element, the first a constant.
    auto r1 = generics::from1(t);
    EXPECT_EQ((generics::to1<TyCon<These, Int>>(r1)), t);
  }
  const auto r1 = generics::from1(TI(Int(3), Int(4))).unM1.r1().r1().unM1;
  EXPECT_EQ(r1.first.unM1.unK1, 3);
  EXPECT_EQ(r1.second.unM1.unPar1, 4);

  // These1: That1 y is the left alternative inside the right; the fields are
  // constants in the plain form and occurrences under F or G in the other.
  const V that = That1<L, L>(List<Int>{7});
  const auto s = generics::from(that).unM1;
  ASSERT_FALSE(s.isL1());
  ASSERT_TRUE(s.r1().isL1());
  EXPECT_EQ(s.r1().l1().unM1.unM1.unK1, (List<Int>{7}));
  EXPECT_EQ(generics::to<V>(generics::from(that)), that);
  const V both1(List<Int>{1}, List<Int>{2});
  const auto p = generics::from1(both1).unM1.r1().r1().unM1;
  EXPECT_EQ(p.first.unM1.unRec1, (List<Int>{1}));
  EXPECT_EQ(p.second.unM1.unRec1, (List<Int>{2}));
  EXPECT_EQ((generics::to1<TyCon<These1, L, L>>(generics::from1(both1))), both1);
}

struct Nines {
  template <class X>
  X operator()() const {
    return X{9};
  }
};
struct Two {
  template <class X>
  X operator()() const {
    return X(2);
  }
};

TEST(TheseReflection, UnfoldCastAndFieldQueries) {
  const DataType dt = dataTypeOf(TI(This(Int(0))));
  // Index 1 and 2 build the one-field constructors; every other index These.
  struct Row {
    Int index;
    TI expected;
  };
  for (const Row& r : {Row{1, This(Int(2))}, Row{2, That(Int(2))}, Row{3, TI(Int(2), Int(2))}})
    EXPECT_EQ(fromConstrB<TI>(Two{}, indexConstr(dt, r.index)), r.expected) << r.index;
  EXPECT_EQ(errorOf([] { (void)fromConstrB<TI>(Two{}, toConstr(Int(5))); }),
            "Data.Data.constrIndex is not supported for Prelude.Int, as it is not an algebraic data type.");

  // dataCast2 succeeds for a function whose type constructor is These.
  auto mkThese = []<class A, class B>() { return These<A, B>(A(1), B(2)); };
  auto mkPair = []<class A, class B>() { return std::pair<A, B>(A(1), B(2)); };
  EXPECT_EQ(Data<TI>::dataCast2(mkThese), Maybe<TI>(TI(Int(1), Int(2))));
  EXPECT_EQ(Data<TI>::dataCast2(mkPair), Maybe<TI>());
  EXPECT_EQ(Data<TI>::dataCast1([](auto) {}), Maybe<TI>());
  EXPECT_EQ(Data<V>::dataCast2(mkThese), Maybe<V>());

  auto showField = [](const auto& f) { return show(f); };
  EXPECT_EQ(gmapQi<String>(1, showField, TI(Int(3), Int(4))), "4");
  EXPECT_EQ(gmapQi<String>(0, showField, TI(That(Int(5)))), "5");
  EXPECT_EQ(errorOf([&] { (void)gmapQi<String>(1, showField, TI(This(Int(1)))); }), "Maybe.fromJust: Nothing");
  EXPECT_EQ(gmapT([](auto x) { return x + 1; }, TI(Int(3), Int(4))), TI(Int(4), Int(5)));

  // These1: indices 1, 2, 3, and any further one for These1 itself.
  const DataType dt1 = dataTypeOf(both());
  EXPECT_EQ(dataTypeName(dt1), "Data.Functor.These.These1");
  EXPECT_EQ(showConstr(toConstr(both())), "These1");
  EXPECT_EQ(constrIndex(toConstr(both())), 3);
  EXPECT_EQ(fromConstrB<V>(Nines{}, indexConstr(dt1, 1)), (This1<L, L>(List<Int>{9})));
  EXPECT_EQ(fromConstrB<V>(Nines{}, toConstr(Four::F4)), V(List<Int>{9}, List<Int>{9}));
  EXPECT_EQ(errorOf([&] { (void)gmapQi<String>(1, showField, This1<L, L>(List<Int>{1})); }), "Maybe.fromJust: Nothing");
}

TEST(TheseDeep, LiftedEvaluationOrder) {
  std::vector<std::string> seen;
  auto note = [&seen](const char* side) { return [&seen, side](const Int& x) { seen.push_back(side + std::to_string(x)); }; };
  for (const TI& t : {TI(This(Int(1))), TI(That(Int(2))), TI(Int(3), Int(4))})
    NFData2<TyCon2<These>>::liftRnf2(note("a"), note("b"), t);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b2", "a3", "b4"}));
  seen.clear();
  liftRnf(note("e"), TI(Int(3), Int(4)));
  liftRnf(note("e"), TI(This(Int(1))));
  EXPECT_EQ(seen, (std::vector<std::string>{"e4"}));
  // The first component is evaluated with its own evaluator, before the element.
  using TL = These<Lazy<Int>, Int>;
  EXPECT_EQ(errorOf([&] {
              liftRnf(note("e"), TL(Lazy<Int>::delay([]() -> Int { error("first"); }), Int(1)));
            }),
            "first");
  EXPECT_EQ(seen.size(), 1u);  // the element evaluator never ran

  seen.clear();
  liftRnf(note("x"), V(List<Int>{1, 2}, List<Int>{3}));
  liftRnf(note("x"), That1<L, L>(List<Int>{4}));
  EXPECT_EQ(seen, (std::vector<std::string>{"x1", "x2", "x3", "x4"}));
  EXPECT_EQ(errorOf([] { rnf(V(List<Int>{1}, undefinedList())); }), "undefined field");
}

// A field never looked at may be undefined.
TEST(TheseLazyFields, UnexaminedFields) {
  EXPECT_FALSE(strata::null(V(List<Int>{1}, undefinedList())));
  EXPECT_FALSE((This1<L, L>(undefinedList()) == That1<L, L>(undefinedList())));
  EXPECT_EQ(compare(That1<L, L>(undefinedList()), This1<L, L>(undefinedList())), GT);
  using TL = These<Lazy<Int>, Char>;
  auto h = justHere(TL(This(Lazy<Int>::delay([]() -> Int { error("undefined field"); }))));
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(errorOf([&] { (void)h->force(); }), "undefined field");
}

// Equal values told apart by a tag the ordering ignores.
struct Keyed {
  Int key;
  Int tag;
  friend bool operator==(const Keyed& a, const Keyed& b) { return a.key == b.key; }
  friend auto operator<=>(const Keyed& a, const Keyed& b) { return a.key <=> b.key; }
};

TEST(TheseLazyFields, MaxAndMinOfEqualValues) {
  using K = These1<L, L, Keyed>;
  const K a(List<Keyed>{{1, 10}}, List<Keyed>{{2, 10}});
  const K b(List<Keyed>{{1, 20}}, List<Keyed>{{2, 20}});
  EXPECT_EQ(max(a, b).first().head().tag, 20);
  EXPECT_EQ(min(a, b).first().head().tag, 10);
  EXPECT_EQ(max(b, a).first().head().tag, 10);
  const TI x(Int(1), Int(2)), y(Int(1), Int(2));
  EXPECT_EQ(&max(x, y), &y);
  EXPECT_EQ(&min(x, y), &x);
}

}  // namespace test_these_generic
}  // namespace strata::these
