// The zipping wrapper: semigroup, monoid, applicative and apply with zip
// semantics, and its text form.
#include "laws.hpp"

#include "strata/Data/Zip.hpp"

namespace strata::overlay::test {
namespace test_zippy {

using L = List<Int>;
using Z = Zippy<TyCon<List>, Sum<Int>>;
using ZL = Zippy<TyCon<List>, Int>;
using SL = List<Sum<Int>>;
using TyZ = TyCon<Zippy, TyCon<List>>;

TEST(OverlayZippy, CombinesPositionByPosition) {
  Z x(SL{Sum<Int>(1), Sum<Int>(2), Sum<Int>(3)}), y(SL{Sum<Int>(10), Sum<Int>(20)});
  // Pairs are added until the shorter list ends, so x's third element has no effect.
  EXPECT_EQ(sappend(x, y).getZippy, (SL{Sum<Int>(11), Sum<Int>(22)}));
  // mempty is endless; it is neutral on either side of a finite value.
  EXPECT_EQ(take(3, Monoid<Z>::mempty().getZippy), (SL{Sum<Int>(0), Sum<Int>(0), Sum<Int>(0)}));
  // An identity of fixed length would truncate longer values; an endless run of Sum 0 leaves x's
  // length and contents as they are.
  EXPECT_EQ(Monoid<Z>::mappend(Monoid<Z>::mempty(), x), x);
  EXPECT_EQ(Monoid<Z>::mappend(x, Monoid<Z>::mempty()), x);
  // associativity
  Z w(SL{Sum<Int>(5)});
  EXPECT_EQ(sappend(sappend(x, y), w), sappend(x, sappend(y, w)));
  EXPECT_EQ(mconcat(List<Z>{x}), x);
  // The empty mconcat cannot be compared whole, since it yields the endless mempty.
  EXPECT_EQ(take(2, mconcat(List<Z>{}).getZippy), (SL{Sum<Int>(0), Sum<Int>(0)}));
  EXPECT_EQ(sconcat(NonEmpty<Z>(x, {})), x);
}

TEST(OverlayZippy, AppliesAndLifts) {
  using A = Applicative<TyZ>;
  ZL xs(L{1, 2, 3}), ys(L{10, 20});
  // The function is available at each position, so xs alone decides the length of the result.
  auto inc = A::pure(Function<Int(Int)>([](Int v) { return v + 1; }));
  EXPECT_EQ(A::ap(inc, xs).getZippy, (L{2, 3, 4}));
  EXPECT_EQ(A::liftA2(std::plus<>{}, xs, ys).getZippy, (L{11, 22}));
  // Here the side whose values are kept is also the shorter one, so ys comes back whole; seqLeft
  // below loses an element instead.
  EXPECT_EQ(A::seqRight(xs, ys).getZippy, (L{10, 20}));
  EXPECT_EQ(A::seqLeft(xs, ys).getZippy, (L{1, 2}));
  using Ap = semigroupoids::Apply<TyZ>;
  static_assert(semigroupoids::IsApply<TyZ>);
  EXPECT_EQ(Ap::liftF2(std::minus<>{}, xs, ys).getZippy, (L{-9, -18}));
  EXPECT_EQ(Ap::applyRight(xs, ys).getZippy, (L{10, 20}));
}

TEST(OverlayZippy, TextForm) {
  ZL one(L{1});
  String s;
  // Precedence 11 is that of a constructor's argument, hence the parentheses that plain show
  // omits.
  Show<ZL>::showsPrec(11, one, s);
  EXPECT_EQ(s, "(Zippy {getZippy = [1]})");
  EXPECT_EQ(show(one), "Zippy {getZippy = [1]}");
  for (const char* text : {"Zippy {getZippy = [1]}", " Zippy { getZippy = [ 1 ] } ", "((Zippy {getZippy = [1]}))"})
    EXPECT_EQ(readMaybe<ZL>(text), Maybe<ZL>(one)) << text;
  EXPECT_EQ(readMaybe<ZL>("Zippy [1]"), Maybe<ZL>());
  // The size counts the parses found: exactly one at 11, none at 12 unless the text is
  // parenthesised.
  EXPECT_EQ(readsPrec<ZL>(11, "Zippy {getZippy = [1]}").size(), 1u);
  EXPECT_TRUE(readsPrec<ZL>(12, "Zippy {getZippy = [1]}").empty());
  EXPECT_EQ(readsPrec<ZL>(12, "(Zippy {getZippy = [1]})").size(), 1u);
  EXPECT_TRUE(ZL(L{1, 2}) < ZL(L{1, 3}));
  EXPECT_EQ(zippyTyCon().name(), "Zippy");
  EXPECT_EQ(zippyConTyCon().name(), "'Zippy");
  EXPECT_EQ(zippyConTyCon().module(), "Data.Zip");
}

// The representation names the container's constructor and the element.
TEST(OverlayZippy, TypeRepresentation) {
  TypeRep r = typeRep<ZL>();
  EXPECT_EQ(showTypeable(r), "Zippy [] Int");
  // The constructor at the head of the applied type is Zippy's own, with the container and the
  // element as its arguments.
  EXPECT_EQ(typeRepTyCon(r), zippyTyCon());
  // Changing just the container, or just the element, must give a different representation.
  EXPECT_NE(r, (typeRep<Zippy<TyMaybe, Int>>()));
  EXPECT_NE(r, (typeRep<Zippy<TyCon<List>, Bool>>()));
  // Arguments that are themselves applications are parenthesised, including the partially applied
  // Either Bool.
  EXPECT_EQ(showTypeable(typeRep<Zippy<TyCon<Either, Bool>, Maybe<Int>>>()), "Zippy (Either Bool) (Maybe Int)");
  // With both arguments supplied the type is an ordinary one that has values, so its kind is Type.
  EXPECT_EQ(typeRepKind(r), trType());
}

}  // namespace test_zippy
}  // namespace strata::overlay::test
