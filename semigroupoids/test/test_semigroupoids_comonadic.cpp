/*
 * Checks apply and its relatives on comonad transformers and on wrapper types. The comonad tests
 * build a function carrier and a value carrier, combine them, and then read both the value and the
 * context: environment, position or trace. The second part brings in more headers and reopens the
 * same namespace, so the aliases stay usable. There, static assertions pin down at compile time
 * which wrappers have bind, alt or plus, and short tests check that wrappers act like the type
 * they hold.
 */
#include <gtest/gtest.h>

#include "strata/Data/Functor/Bind/Class/Comonads.hpp"

namespace strata {
namespace sg = semigroupoids;
namespace test_semigroupoids_comonadic {

using Str = String;
using IntFn = Function<Int(Int)>;

TEST(ComonadApply, EnvironmentsCombineLeftFirst) {
  using EF = comonad::EnvT<Str, TyIdentity, IntFn>;
  using EX = comonad::EnvT<Str, TyIdentity, Int>;
  // The environments are distinct texts, so the combined one shows which operand came first.
  EF f(Str("a"), Identity<IntFn>(IntFn([](Int x) { return x * 3; })));
  EX x(Str("b"), Identity<Int>(4));
  auto r = sg::apply(f, x);
  EXPECT_EQ(r.environment.force(), "ab");
  EXPECT_EQ(r.inner.runIdentity, 12);
  // Only the second value survives, but the environment still joins both: "b" then "c".
  auto s = sg::applyRight(x, EX(Str("c"), Identity<Int>(9)));
  EXPECT_EQ(s.environment.force(), "bc");
  EXPECT_EQ(s.inner.runIdentity, 9);
  EXPECT_EQ(sg::liftF2(std::minus<>{}, x, EX(Str("c"), Identity<Int>(1))).inner.runIdentity, 3);
}

// The two positions are combined into one, and reading the result at a position hands that same
// position to both accessors.
TEST(ComonadApply, StoresReadTheSamePosition) {
  using SF = comonad::StoreT<Sum<Int>, TyIdentity, IntFn>;
  using SX = comonad::StoreT<Sum<Int>, TyIdentity, Int>;
  // The factor 100 keeps the position seen by the function apart from the value it is applied to.
  SF f(Identity<Function<IntFn(Sum<Int>)>>([](Sum<Int> p) { return IntFn([p](Int v) { return p.getSum * 100 + v; }); }), Sum<Int>(2));
  SX x(Identity<Function<Int(Sum<Int>)>>([](Sum<Int> p) { return p.getSum + 1; }), Sum<Int>(3));
  auto r = sg::apply(f, x);
  EXPECT_EQ(r.position.force().getSum, 5);
  // Read at 7, f contributes 700 and x contributes 7 + 1, giving 708. The stored positions 2 and 3
  // play no part in this read.
  EXPECT_EQ(r.accessors.force().runIdentity(Sum<Int>(7)), 708);
  auto s = sg::applyRight(f, x);
  EXPECT_EQ(s.position.force().getSum, 5);
  // f's result is dropped, so reading at 7 gives x's 8 alone, though the position above still
  // includes f's 2.
  EXPECT_EQ(s.accessors.force().runIdentity(Sum<Int>(7)), 8);
}

TEST(ComonadApply, TracesAndArrows) {
  using TF = comonad::TracedT<Str, TyIdentity, IntFn>;
  using TX = comonad::TracedT<Str, TyIdentity, Int>;
  TF f{Identity<Function<IntFn(Str)>>([](Str m) { return IntFn([m](Int v) { return Int(m.size()) * 10 + v; }); })};
  TX x{Identity<Function<Int(Str)>>([](Str m) { return Int(m.size()); })};
  // Both sides receive the whole trace "abc" of length 3, so the result is 3 * 10 + 3.
  EXPECT_EQ(sg::apply(f, x).runTracedT.runIdentity(Str("abc")), 33);
  using CK = comonad::Cokleisli<TyIdentity, Int, Int>;
  // The closure holds its own copy of the pointer, so the count stays visible here after the
  // closure has been moved into the arrow.
  auto calls = std::make_shared<Int>(0);
  CK counted{[calls](const Identity<Int>& w) { ++*calls; return w.runIdentity; }};
  CK doubled{[](const Identity<Int>& w) { return w.runIdentity * 2; }};
  EXPECT_EQ(sg::applyRight(counted, doubled)(Identity<Int>(4)), 8);
  // applyRight does not run the arrow whose result it discards. This check has to come before the
  // liftF2 below, which does run counted.
  EXPECT_EQ(*calls, 0);
  // Both arrows read the same input 4: 4 - 8 is -4.
  EXPECT_EQ(sg::liftF2(std::minus<>{}, counted, doubled)(Identity<Int>(4)), -4);
  comonad::Cokleisli<TyIdentity, Int, IntFn> adder{[](const Identity<Int>& w) { return IntFn([n = w.runIdentity](Int v) { return n + v; }); }};
  // The input 5 goes to both sides: adder becomes "add 5" and doubled gives 10.
  EXPECT_EQ(sg::apply(adder, doubled)(Identity<Int>(5)), 15);
}

}  // namespace test_semigroupoids_comonadic
}  // namespace strata

#include "strata/Data/Functor/Bind/Class/Wrappers.hpp"
#include "strata/Data/Functor/Plus.hpp"

namespace strata {
namespace test_semigroupoids_comonadic {

// The records exist where their requirements hold, and only there.
static_assert(sg::IsBind<TyCon<strata::Alt, TyMaybe>>);
// These fail the build rather than a test run, so a wrapper that loses its plus is noticed as soon
// as this is compiled.
static_assert(sg::IsPlus<TyCon<WrappedMonad, TyCon<List>>> && sg::IsPlus<TyCon<sg::WrappedApplicative, TyMaybe>>);
static_assert(sg::IsPlus<TyCon<WrappedArrow, TyCon2<Kleisli, TyMaybe>, Int>>);
static_assert(sg::IsPlus<TyCon<Compose, TyCon<List>, TyMaybe>> && sg::IsPlus<TyCon<Lift, TyMaybe>>);
static_assert(sg::IsPlus<TyCon<Backwards, TyIO>> && sg::IsPlus<TyCon<Reverse, TyCon<List>>>);
static_assert(sg::IsPlus<TyCon<IdentityT, TyMaybe>> && sg::IsPlus<TyCon<strict::WriterT, Str, TyMaybe>>);
static_assert(sg::IsPlus<TyCon<cps::RWST, Int, Str, Int, TyMaybe>> && sg::IsPlus<TyCon<strict::RWST, Int, Str, Int, TyMaybe>>);
static_assert(sg::IsPlus<TyCon<RWST, Int, Str, Int, TyMaybe>> && sg::IsPlus<TyCon<ListT, TyMaybe>>);
// The negative checks guard the other direction: a requirement that became too loose would accept
// these types and break the build here.
static_assert(!sg::IsPlus<TyCon<ExceptT, Int, TyIdentity>>, "ExceptT needs a monoid of errors");
static_assert(!sg::IsAlt<TyCon<ReaderT, Int, TyCon<tree::Tree>>>, "trees have no alt that ReaderT could pass to");

TEST(WrapperApply, AltWrapperUsesTheInnerOperations) {
  using AM = strata::Alt<TyMaybe, Int>;
  // The wrapped values are added, 1 + 2, as Maybe would do. Choosing between the alternatives
  // would have given 1.
  EXPECT_EQ(sg::liftF2(std::plus<>{}, AM(Maybe<Int>(1)), AM(Maybe<Int>(2))), AM(Maybe<Int>(3)));
  EXPECT_EQ(sg::bind(AM(Maybe<Int>(1)), [](Int x) { return AM(Maybe<Int>(x + 1)); }), AM(Maybe<Int>(2)));
}

}  // namespace test_semigroupoids_comonadic
}  // namespace strata

namespace strata {
namespace test_semigroupoids_comonadic {

TEST(WrapperApply, MonoidFirstAndLastBindAsMaybe) {
  using MF = monoid::First<Int>;
  EXPECT_EQ(sg::bind(MF(Maybe<Int>(2)), [](Int x) { return MF(Maybe<Int>(x * 5)); }), MF(Maybe<Int>(10)));
  EXPECT_EQ(sg::bind(MF(Nothing), [](Int x) { return MF(Maybe<Int>(x)); }), MF(Nothing));
  // Both operands must be present, as for Maybe, so the result is Nothing even though one side
  // holds a 1.
  EXPECT_EQ(sg::liftF2(std::plus<>{}, monoid::Last<Int>(Maybe<Int>(1)), monoid::Last<Int>(Nothing)), monoid::Last<Int>(Nothing));
}

}  // namespace test_semigroupoids_comonadic
}  // namespace strata
