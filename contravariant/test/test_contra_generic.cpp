// Consumers derived from generic representations, agreeing with the types'
// own defaulted orderings and equalities.
#include <gtest/gtest.h>

#include <random>

#include "strata/Data/Functor/Contravariant/Generic.hpp"
#include "test_data_samples.hpp"

namespace strata::contravariant {
namespace test_contra_generic {

using P = TyCon<Predicate>;

// A q-consumer per field type: the platform's comparison and equality.
const auto comparing = []<class B>(std::type_identity<B>) {
  // The type_identity argument carries only the field type B. The fallback comparison uses == and
  // < for a type that has no three-way comparison of its own.
  return Comparison<B>([](B x, B y) { return toOrdering(std::compare_weak_order_fallback(x, y)); });
};
const auto equating = []<class B>(std::type_identity<B>) { return Equivalence<B>([](B x, B y) { return x == y; }); };

// Checks every ordered pair, each value against itself included, so 30 values make 900
// comparisons. T needs its own <=> and ==. An ASSERT failure leaves this helper only; the calling
// test goes on with its next sample set.
template <class T>
void agreesWithOwnOrder(const std::vector<T>& values) {
  auto cmp = deciding<TyCon<Comparison>, T>(Proxy<OrdInterface>{}, comparing);
  auto eqv = deciding<TyCon<Equivalence>, T>(Proxy<EqInterface>{}, equating);
  for (const T& a : values)
    for (const T& b : values) {
      ASSERT_EQ(cmp.getComparison(a, b), toOrdering(a <=> b));
      ASSERT_EQ(eqv.getEquivalence(a, b), a == b);
    }
}

TEST(GenericDeciding, AgreesWithDefaultedOperators) {
  // A fixed seed makes a failing sample repeatable from run to run.
  std::mt19937_64 r(17);
  std::vector<sample::Color> colors;
  for (int i = 0; i < 8; ++i) colors.push_back(static_cast<sample::Color>(i));
  agreesWithOwnOrder(colors);
  std::vector<sample::TimeZone> zones;
  // The narrow ranges give at most 3 * 2 * 3 = 18 distinct zones, so 30 draws must contain
  // repeats, and ties on early fields let later ones decide. The cast to Int comes before the
  // subtraction, because 0 - 1 in the generator's unsigned type would wrap.
  for (int i = 0; i < 30; ++i)
    zones.push_back(sample::TimeZone{Int(r() % 3) - 1, r() % 2 == 0, String(r() % 2, char('a' + r() % 2))});
  agreesWithOwnOrder(zones);
  std::vector<sample::Shape> shapes;
  for (int i = 0; i < 30; ++i) {
    // One A, three B and four E values are possible, so 30 draws again repeat, covering equal
    // values as well as different constructors.
    switch (r() % 3) {
      case 0: shapes.push_back(sample::A{}); break;
      case 1: shapes.push_back(sample::B{Int(r() % 3)}); break;
      default: shapes.push_back(sample::E{Int(r() % 2), Int(r() % 2)}); break;
    }
  }
  agreesWithOwnOrder(shapes);
}

TEST(GenericDeciding, ConstructorsAndFields) {
  using sample::Color;
  auto cmp = deciding<TyCon<Comparison>, Color>(Proxy<OrdInterface>{}, comparing);
  EXPECT_EQ(cmp.getComparison(Color::Black, Color::White), LT);
  EXPECT_EQ(cmp.getComparison(Color::Red, Color::Red), EQ);
  EXPECT_EQ(cmp.getComparison(Color::White, Color::Black), GT);
  auto eqv = deciding<TyCon<Equivalence>, sample::Shape>(Proxy<EqInterface>{}, equating);
  // The leading fields are both 1, but the constructors differ, and that alone makes the shapes
  // unequal.
  EXPECT_FALSE(eqv.getEquivalence(sample::B{1}, sample::E{1, 1}));
  // Predicate: every field passes; a constructor without fields always does.
  auto positive = []<class B>(std::type_identity<B>) {
    return Predicate<B>([](B x) { return x > 0; });
  };
  auto allPositive = deciding<P, sample::Shape>(Proxy<OrdInterface>{}, positive);
  EXPECT_TRUE(allPositive.getPredicate(sample::A{}));
  EXPECT_TRUE(allPositive.getPredicate(sample::E{1, 2}));
  // The first field passes and the second, 0, does not; one failing field is enough to reject the
  // value.
  EXPECT_FALSE(allPositive.getPredicate(sample::E{1, 0}));
}

TEST(GenericDeciding, Lifted) {
  Comparison<Int> byValue([](Int a, Int b) { return compare(a, b); });
  // byValue handles the list's elements, the type parameter being lifted over, and is passed
  // separately from the consumer for ordinary fields.
  auto lists = deciding1<TyCon<Comparison>, TyCon<List>>(Proxy<OrdInterface>{}, comparing, byValue);
  struct Case {
    List<Int> a, b;
    Ordering o;
  };
  // An empty list sorts before a non-empty one, and otherwise the first difference decides: {2} is
  // greater than {1, 9} despite being shorter.
  for (const Case& c : {Case{{}, {}, EQ}, Case{{}, {1}, LT}, Case{{1}, {}, GT}, Case{{1, 2}, {1, 3}, LT},
                        Case{{2}, {1, 9}, GT}, Case{{1, 2}, {1, 2}, EQ}})
    EXPECT_EQ(lists.getComparison(c.a, c.b), c.o) << show(c.a) << " " << show(c.b);
  // With a reversed element comparison the order follows it.
  Comparison<Int> reversed([](Int a, Int b) { return compare(b, a); });
  auto rlists = deciding1<TyCon<Comparison>, TyCon<List>>(Proxy<OrdInterface>{}, comparing, reversed);
  // The element consumer computes compare(2, 1), which is GT, so the derived order turns around
  // with it.
  EXPECT_EQ(rlists.getComparison(List<Int>{1}, List<Int>{2}), GT);
  Predicate<Int> even([](Int x) { return x % 2 == 0; });
  auto allEven = deciding1<P, TyCon<List>>(Proxy<OrdInterface>{}, comparing, even);
  // An empty list has no element that could fail.
  EXPECT_TRUE(allEven.getPredicate(List<Int>{}));
  EXPECT_TRUE(allEven.getPredicate(List<Int>{2, 4}));
  EXPECT_FALSE(allEven.getPredicate(List<Int>{2, 3}));
}

TEST(GenericDeciding, EmptyTypeAndSwizzle) {
  // A type without constructors is decided by lose of absurd1.
  auto none = GDeciding<OrdInterface, generics::V1>::gdeciding<P>(Proxy<OrdInterface>{}, comparing);
  // Only the type is checked, since V1 has no constructor to make an input from.
  static_assert(std::is_same_v<decltype(none), Predicate<generics::V1>>);
  // The rearranged representation keeps the fields in order.
  auto sw = generic::swizzle(generics::from(sample::TimeZone{5, true, "z"}));
  // Two metadata layers are peeled off before the product of fields is reached. This is a
  // reference into sw, which must stay alive while it is used.
  const auto& fields = sw.unM1.unM1;
  EXPECT_EQ(fields.unProd.first.unM1.unK1, 5);
}

}  // namespace test_contra_generic
}  // namespace strata::contravariant
