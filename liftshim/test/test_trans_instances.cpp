// Generic representations of the transformer carriers and wrappers.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/Instances.hpp"
#include "strata/Data/Functor/Classes/Generic.hpp"
#include "strata/Data/Functor/Identity.hpp"

namespace test_trans_instances {

using namespace strata;
using namespace strata::generics;

// An inner functor that counts its fmap calls.
template <class A>
struct Counted {
  A v;
};
// One counter for all Counted values, so a test must set it to 0 before the conversion it
// measures.
inline int fmapCalls = 0;

}  // namespace test_trans_instances
using namespace test_trans_instances;

namespace strata {
// Specialised in strata, where Functor lives, and ahead of the tests, so that the instance is
// visible before a conversion needs it.
template <>
struct Functor<TyCon<Counted>> : FunctorDefaults<Functor<TyCon<Counted>>, TyCon<Counted>> {
  template <class Fn, class A>
  static Counted<ResultOf<Fn&, const A&>> fmap(Fn&& f, const Counted<A>& x) {
    ++fmapCalls;
    return {std::invoke(f, x.v)};
  }
};
}  // namespace strata

namespace test_trans_instances {

TEST(TransGeneric, SingleFieldWrappersConvertBothWays) {
  IdentityT<TyMaybe, Int> x{Just(Int(4))};
  auto r = from(x);
  static_assert(std::string_view(decltype(r)::meta::datatypeName) == "IdentityT");
  // Each unM1 peels one layer: the outermost carries the datatype name, the next the
  // constructor's, the third the field's.
  EXPECT_EQ(conName(r.unM1), "IdentityT");
  EXPECT_EQ(selName(r.unM1.unM1), "runIdentityT");
  EXPECT_EQ((Generic<IdentityT<TyMaybe, Int>>::to(r).runIdentityT), Just(Int(4)));
  Constant<String, Int> c(String("k"));
  EXPECT_EQ((Generic<Constant<String, Int>>::to(from(c)).getConstant), "k");
  strict::StateT<Int, TyIdentity, Int> st{[](Int s) { return Identity(std::pair<Int, Int>(s, s + 1)); }};
  auto back = Generic<strict::StateT<Int, TyIdentity, Int>>::to(from(st));
  // Functions have no equality, so the rebuilt one is run instead: state 2 gives the pair (2, 3),
  // whose second half is 3.
  EXPECT_EQ(back.runStateT(2).runIdentity.second, 3);
}

TEST(TransGeneric, OneArgumentForms) {
  // Through the generic defaults: Rec1 Maybe inside IdentityT.
  using IT = TyCon<IdentityT, TyMaybe>;
  IdentityT<TyMaybe, Int> a{Just(Int(1))}, b{Just(Int(2))};
  EXPECT_FALSE((liftshim::eqDefault<IT, Int>(a, b)));
  EXPECT_EQ((liftshim::compareDefault<IT, Int>(a, b)), LT);
  String out;
  // Precedence 11 is above that of function application, 10, so the record text must come out in
  // parentheses.
  liftshim::showsPrecDefault<IT, Int>(11, a, out);
  EXPECT_EQ(out, "(IdentityT {runIdentityT = Just 1})");

  // MaybeT holds its Maybe inside Counted, so changing it to and from the representation has to go
  // through fmap: the round trip must cost exactly two calls.
  fmapCalls = 0;
  MaybeT<TyCon<Counted>, Int> m{Counted<Maybe<Int>>{Just(Int(3))}};
  auto back = Generic1<TyCon<MaybeT, TyCon<Counted>>>::to1<Int>(from1(m));
  EXPECT_EQ(back.runMaybeT.v, Just(Int(3)));
  EXPECT_EQ(fmapCalls, 2);

  ReaderT<Int, TyIdentity, Int> rd{[](Int e) { return Identity(e * 10); }};
  auto rback = Generic1<TyCon<ReaderT, Int, TyIdentity>>::to1<Int>(from1(rd));
  EXPECT_EQ(rback.runReaderT(4).runIdentity, 40);

  // Lift is a sum of two cases: Pure must land in the left branch and Other outside it, and both
  // must return to their own case.
  Lift<TyMaybe, Int> p(Pure<Int>{7}), o(Other<Maybe<Int>>{Just(Int(8))});
  auto rp = from1(p);
  auto ro = from1(o);
  EXPECT_TRUE(rp.unM1.isL1());
  EXPECT_FALSE(ro.unM1.isL1());
  EXPECT_EQ((Generic1<TyCon<Lift, TyMaybe>>::to1<Int>(rp).pure()), 7);
  EXPECT_EQ((Generic1<TyCon<Lift, TyMaybe>>::to1<Int>(ro).other()), Just(Int(8)));
  EXPECT_EQ((Generic<Lift<TyMaybe, Int>>::to(from(o)).other()), Just(Int(8)));
}

// Bool is only a type argument here; the sole field is the Int, so a query sees one child, shown
// as 5.
TEST(TransGeneric, ConstantData) {
  Constant<Int, Bool> c(Int(5));
  EXPECT_EQ(showConstr(toConstr(c)), "Constant");
  EXPECT_EQ(constrIndex(toConstr(c)), 1);
  EXPECT_EQ(dataTypeName(dataTypeOf(c)), "Data.Functor.Constant.Constant");
  EXPECT_EQ(constrFields(toConstr(c)), (std::vector<String>{"getConstant"}));
  auto shown = gmapQ<String>([](const auto& f) { return show(f); }, c);
  EXPECT_EQ(shown, (List<String>{"5"}));
  EXPECT_EQ(gmapQi<String>(0, [](const auto& f) { return show(f); }, c), "5");
  // With one field, index 0 is the only valid one; the index just past it and a negative one must
  // both throw.
  EXPECT_ANY_THROW(gmapQi<String>(1, [](const auto& f) { return show(f); }, c));
  EXPECT_ANY_THROW(gmapQi<String>(-1, [](const auto& f) { return show(f); }, c));
  // Its type: Constant at the ordinary kind, applied to both arguments.
  TypeRep t = typeOf(c);
  EXPECT_EQ(t, (typeRep<Constant<Int, Bool>>()));
  EXPECT_NE(t, (typeRep<Constant<Bool, Int>>()));
  EXPECT_EQ(showTypeable(t), "Constant Int Bool");
  EXPECT_EQ(tyConName(typeRepTyCon(t)), "Constant");
  EXPECT_EQ(tyConModule(typeRepTyCon(t)), "Data.Functor.Constant");
  EXPECT_EQ(typeRepKind(t), TypeRep());
  EXPECT_EQ(showTypeable(typeRep<Constant<Maybe<Int>, List<Bool>>>()), "Constant (Maybe Int) [Bool]");
}

}  // namespace test_trans_instances
