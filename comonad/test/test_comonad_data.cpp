/*
 * Checks how EnvT describes itself to generic code: its constructor and type records, queries and
 * maps over its direct fields, building from a constructor, and casts by type constructor. The
 * environment counts as field 0 and the inner value as field 1 throughout. Most checks use Maybe
 * as the inner layer, with Identity and lists as further samples.
 */
#include <gtest/gtest.h>

#include "strata/Control/Comonad/Trans/Env.hpp"

namespace strata {
namespace cm = comonad;
namespace test_comonad_data {

using E = cm::EnvT<Int, TyMaybe, Int>;

// Makes one field per call, chosen by the type asked for: Int gives the environment 7, and another
// type F is built from Just 8. F must therefore be constructible from a Maybe<Int>.
struct MakeFields {
  template <class F>
  F operator()() const {
    if constexpr (std::is_same_v<F, Int>)
      return Int(7);
    else
      return F(Just(Int(8)));
  }
};

TEST(EnvTData, DescriptionsAndTraversals) {
  E x(Int(3), Just(Int(4)));
  auto shown = gmapQ<String>([](const auto& f) { return show(f); }, x);
  EXPECT_EQ(shown, (List<String>{"3", "Just 4"}));
  Constr c = toConstr(x);
  EXPECT_EQ(showConstr(c), "EnvT");
  EXPECT_EQ(constrFixity(c), Fixity::Prefix);
  EXPECT_TRUE(constrFields(c).empty());
  DataType dt = dataTypeOf(x);
  EXPECT_EQ(dataTypeName(dt), "Control.Comonad.Trans.Env.EnvT");
  ASSERT_EQ(dataTypeConstrs(dt).size(), 1u);
  // Built from the constructor with two fields, each made in turn.
  E y = fromConstrB<E>(MakeFields{}, c);
  EXPECT_EQ(cm::ask(y), 7);
  EXPECT_EQ(y.inner, Just(Int(8)));
  EXPECT_EQ(gmapQi<String>(0, [](const auto& f) { return show(f); }, x), "3");
  EXPECT_EQ(gmapQi<String>(1, [](const auto& f) { return show(f); }, x), "Just 4");
  // Indexes start at 0 and x has two fields, so 2 is the first one out of range.
  EXPECT_THROW(gmapQi<String>(2, [](const auto& f) { return show(f); }, x), ErrorCall);
}

// The type record is EnvT's, applied to e, w and a; dataCast1 answers only
// for EnvT<E, W, ·>.
TEST(EnvTData, TypeRecordAndCast) {
  TypeRep r = typeRep<E>();
  EXPECT_EQ(show(r), "EnvT Int Maybe Int");
  EXPECT_EQ(tyConName(typeRepTyCon(r)), "EnvT");
  EXPECT_EQ(tyConModule(typeRepTyCon(r)), "Control.Comonad.Trans.Env");
  EXPECT_EQ(tyConPackage(typeRepTyCon(r)), "comonad");
  ASSERT_EQ(typeRepArgs(r).size(), 3u);
  // The arguments stand in the order e, w, a, and the middle one is Maybe itself, not applied to
  // an element type.
  EXPECT_EQ(typeRepArgs(r)[1], TypeRep(platformTyCon("Maybe")));
  EXPECT_NE(r, (typeRep<cm::EnvT<Int, TyCon<List>, Int>>()));
  EXPECT_NE(r, (typeRep<cm::EnvT<Int, TyMaybe, Char>>()));

  // Generic in the element type D, so the cast has to supply D. The environment 2 shows that the
  // builder ran.
  auto build = []<class D>() { return cm::EnvT<Int, TyMaybe, D>(Int(2), Maybe<D>()); };
  auto hit = Data<E>::dataCast1<TyCon<cm::EnvT, Int, TyMaybe>>(build);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(cm::ask(*hit), 2);
  EXPECT_FALSE((Data<E>::dataCast1<TyCon<cm::EnvT, Int, TyCon<List>>>(build)).has_value());
  EXPECT_FALSE((Data<E>::dataCast1<TyMaybe>([]<class D>() { return Maybe<D>(); })).has_value());
  EXPECT_FALSE(Data<E>::dataCast2([](auto) {}).has_value());
}

// Over Identity and lists as over Maybe: the inner value is the second subterm.
TEST(EnvTData, OverIdentityAndLists) {
  auto name = [](const auto& f) { return showConstr(toConstr(f)); };
  cm::EnvT<Int, TyIdentity, Int> x(Int(3), Identity<Int>{4});
  EXPECT_EQ(gmapQ<String>(name, x), (List<String>{"3", "Identity"}));
  // gmapT visits the direct fields and goes no deeper. The environment rises from 3 to 4, while
  // the Int inside Identity stays 4 because the function gets the whole Identity and returns it
  // unchanged.
  auto bumped = gmapT([](const auto& f) {
    using F = std::decay_t<decltype(f)>;
    if constexpr (std::is_same_v<F, Int>) return F(f + 1);
    else return F(f);
  }, x);
  EXPECT_EQ(cm::ask(bumped), 4);
  EXPECT_EQ(bumped.inner.runIdentity, 4);
  cm::EnvT<Int, TyCon<List>, Int> y(Int(1), List<Int>{5, 6});
  EXPECT_EQ(gmapQ<String>(name, y), (List<String>{"1", "(:)"}));
  EXPECT_EQ(showConstr(toConstr(y)), "EnvT");
}

TEST(EnvTData, GunfoldOfAnotherConstructor) {
  // Takes a constructor from an unrelated type with two constructors, which EnvT cannot be built
  // from.
  DataType other = mkDataType("T", {ConstrDecl{"A", {}, Fixity::Prefix}, ConstrDecl{"B", {}, Fixity::Prefix}});
  try {
    (void)fromConstrB<E>(MakeFields{}, mkConstr(other, "B", {}, Fixity::Prefix));
    FAIL() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "gunfold");
  }
}

}  // namespace test_comonad_data
}  // namespace strata
