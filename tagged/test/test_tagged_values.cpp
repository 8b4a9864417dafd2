// Tagged values: text forms and readings, the lifted numeric and monoid
// rules that differ from the payload's, laziness of the shape-only
// operations, reflection and storage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "strata/Data/Tagged.hpp"
#include "strata_test/ExpectError.hpp"

namespace strata {
// Subtraction: a payload whose <> does not associate, so grouping shows.
struct Minus {
  Int v;
  friend bool operator==(const Minus&, const Minus&) = default;
};
// The choice of operation makes grouping visible: for 10, 4, 1 the right grouping gives 10 - (4 -
// 1) = 7, while the left grouping gives (10 - 4) - 1 = 5.
template <>
struct Semigroup<Minus> : SemigroupDefaults<Semigroup<Minus>, Minus> {
  static Minus sappend(const Minus& a, const Minus& b) { return Minus{a.v - b.v}; }
  // Its own folds would group from the left: they must not be used.
  static Minus sconcat(const NonEmpty<Minus>&) { return Minus{-1000}; }
};
template <>
struct Monoid<Minus> : MonoidDefaults<Monoid<Minus>, Minus> {
  // Zero is a neutral element only on the right, since x - 0 is x but 0 - x is not. That suits a
  // fold that ends with mempty as its last right operand.
  static Minus mempty() { return Minus{0}; }
  // A marker value like the one in sconcat: no expected result below is -1000, so a tagged fold
  // that delegated here would fail its check.
  static Minus mconcat(const List<Minus>&) { return Minus{-1000}; }
};
}  // namespace strata

namespace strata::tagged {
namespace test_tagged_values {

// An empty type with no interfaces of its own, so whatever works on TI or TD has to come from the
// payload.
struct Tag {};
using TI = Tagged<Tag, Int>;
using TD = Tagged<Tag, Double>;

// The throw sits inside the suspended computation, so building, copying or wrapping the result is
// harmless and only forcing it raises the error. The laziness tests and the rnf check depend on
// this.
Lazy<Int> undefinedInt() {
  return lazy([]() -> Int { throw ErrorCall("undefined payload"); });
}

TEST(TaggedShow, PrecedenceAndLists) {
  struct Case {
    Int prec;
    Int payload;
    const char* text;
  };
  // Constructor application binds at 10, so the whole form gains parentheses only above that, at
  // 11. The payload is written at 11 in turn, which is why -3 is parenthesised even when the outer
  // precedence is 0.
  for (const Case& c : {Case{11, 5, "(Tagged 5)"}, Case{10, 5, "Tagged 5"}, Case{0, -3, "Tagged (-3)"},
                        Case{11, -3, "(Tagged (-3))"}}) {
    String out;
    showsPrec(c.prec, TI(c.payload), out);
    EXPECT_EQ(out, c.text) << c.prec;
  }
  EXPECT_EQ(show(List<TI>{TI(1), TI(2)}), "[Tagged 1,Tagged 2]");
  EXPECT_EQ(show(TI(7)), "Tagged 7");
  // The lifted forms ignore the tag's shower and write the payload at 11.
  String out;
  Show1<TyTagged<Tag>>::liftShowsPrec([](Int d, Int x, String& o) { showsPrec(d, x, o); }, [](auto&&...) {}, 11,
                                       TI(-2), out);
  EXPECT_EQ(out, "(Tagged (-2))");
  out.clear();
  // The tag's two showers and the payload's list shower are passed as null, so the text can only
  // come from the third argument.
  Show2<TyTagged2>::liftShowsPrec2(nullptr, nullptr, [](Int d, Int x, String& o) { showsPrec(d, x, o); }, nullptr,
                                    0, TI(4), out);
  EXPECT_EQ(out, "Tagged 4");
}

TEST(TaggedRead, Readings) {
  struct Case {
    Int prec;
    const char* text;
    bool reads;
  };
  // Parentheses are required at precedence 11 and optional, even nested, below it. The payload is
  // read at 11, so a negative number needs its own parentheses: "Tagged (-5)" reads and "Tagged
  // -5" does not. "Tagged5" is a single identifier to the lexer and never matches the constructor
  // name.
  for (const Case& c : {Case{0, "Tagged 5", true}, Case{0, " ( ( Tagged 5 ) ) ", true}, Case{11, "Tagged 5", false},
                        Case{11, "(Tagged 5)", true}, Case{0, "Tagged5", false}, Case{0, "tagged 5", false},
                        Case{0, "Tagged (-5)", true}, Case{0, "Tagged -5", false}, Case{0, "Just 5", false}}) {
    // A failed reading is an empty list of parses and not an exception, so emptiness is what tells
    // the cases apart.
    auto rs = readsPrec<TI>(c.prec, c.text);
    EXPECT_EQ(!rs.empty(), c.reads) << c.text << " at " << c.prec;
  }
  auto rs = readsPrec<TI>(0, "Tagged 5");
  // A single parse is required as well as a correct one, since an ambiguous reader would return
  // several. The assertion also guards the indexing below.
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].first, TI(5));
  EXPECT_EQ(rs[0].second, "");
  EXPECT_EQ(read<List<TI>>("[Tagged 1, Tagged 2]"), (List<TI>{TI(1), TI(2)}));
  EXPECT_EQ(read<TI>(show(TI(-9))), TI(-9));
  // The lifted reader takes the payload's reader at 11.
  auto lifted = readprec::readPrec_to_S(readPrec1<TyTagged<Tag>, Int>(), 0)("Tagged 3 rest");
  // Each parse pairs a value with the input left over, so the trailing word does not make this
  // reading fail as it would with read.
  ASSERT_FALSE(lifted.empty());
  EXPECT_EQ(lifted[0].first, TI(3));
}

TEST(TaggedNumbers, DifferFromPayload) {
  // log1p and its kin come from the payload's log, exp, + and -.
  EXPECT_EQ(log1p(TD(1e-20)).unTagged, 0.0);
  // Shows that the zero above is a loss of precision: 1 + 1e-20 rounds to 1.0, whose log is 0,
  // while the library function keeps the tiny positive result.
  EXPECT_GT(std::log1p(1e-20), 0.0);
  EXPECT_EQ(expm1(TD(0.0)).unTagged, 0.0);
  EXPECT_DOUBLE_EQ(log1pexp(TD(0.0)).unTagged, std::log(2.0));
  EXPECT_DOUBLE_EQ(log1mexp(TD(-1.0)).unTagged, std::log(1 - std::exp(-1.0)));
  // sum is 0 + x: the payload's -0.0 sums to +0.0.
  Double s = strata::sum(TD(-0.0));
  // The sign bit is tested because -0.0 == 0.0 holds, so an equality check could not tell the two
  // zeros apart.
  EXPECT_FALSE(std::signbit(s));
  EXPECT_TRUE(std::signbit(TD(-0.0).unTagged));
  EXPECT_EQ(strata::product(TI(6)), 6);
}

TEST(TaggedNumbers, Integral) {
  // divMod rounds the quotient down: 7 / -2 is -3.5, giving -4, and the remainder 7 - (-4)(-2) =
  // -1 takes the divisor's sign.
  auto [q, r] = divMod(TI(7), TI(-2));
  EXPECT_EQ(q, TI(-4));
  EXPECT_EQ(r, TI(-1));
  // quotRem cuts toward zero instead: the quotient is -3 and the remainder 7 - (-3)(-2) = 1 takes
  // the dividend's sign.
  auto [q2, r2] = quotRem(TI(7), TI(-2));
  EXPECT_EQ(q2, TI(-3));
  EXPECT_EQ(r2, TI(1));
  EXPECT_EQ(div(TI(-7), TI(2)), TI(-4));
  EXPECT_EQ(mod(TI(-7), TI(2)), TI(1));
  EXPECT_EQ(TI(3) + TI(4) * TI(2), TI(11));
  EXPECT_EQ(-TI(3), TI(-3));
  EXPECT_EQ(abs(TI(-3)), TI(3));
  EXPECT_EQ(signum(TI(-3)), TI(-1));
  EXPECT_EQ(TI(6) & TI(3), TI(2));
  EXPECT_EQ(TI(1) << 4, TI(16));
  // Rounding keeps the whole part as the payload gives it, the fraction tagged.
  using TR = Tagged<Tag, Rational>;
  TR half(Rational(Integer(-7), Integer(2)));
  // properFraction cuts toward zero, so -7/2 splits into -3 and -1/2, both carrying the sign of
  // the input and adding up to it. floor gives -4 and ceiling -3, and round picks -4 as the even
  // neighbour.
  auto [whole, frac] = properFraction(half);
  EXPECT_EQ(whole, Integer(-3));
  EXPECT_EQ(frac, TR(Rational(Integer(-1), Integer(2))));
  EXPECT_EQ(floor(half), Integer(-4));
  EXPECT_EQ(ceiling(half), Integer(-3));
  EXPECT_EQ(truncate<Int>(half), -3);
  EXPECT_EQ(round(half), Integer(-4));  // halves to even
  EXPECT_EQ(toRational(half), half.unTagged);
  // Failures of the payload's operations pass through.
  EXPECT_THROW(div(TI(1), TI(0)), ArithException);
  // True is the last Bool and has no successor, so the payload's succ raises the error.
  EXPECT_THROW(strata::succ(Tagged<Tag, Bool>(true)), ErrorCall);
}

TEST(TaggedNumbers, Comparisons) {
  EXPECT_LT(TI(1), TI(2));
  EXPECT_EQ(TI(2) <=> TI(2), std::strong_ordering::equal);
  EXPECT_NE(TI(1), TI(2));
  // NaN keeps the payload's partial order.
  TD nan(std::numeric_limits<Double>::quiet_NaN());
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_TRUE(isNaN(nan));
  EXPECT_TRUE(isNegativeZero(TD(-0.0)));
}

// Every operation of Bits, FiniteBits and RealFloat is the payload's, its
// results of the payload type tagged.
TEST(TaggedNumbers, BitsAndFloatsOfThePayload) {
  using TW8 = Tagged<Tag, Word8>;
  using TN = Tagged<Tag, Integer>;
  const Int most = std::numeric_limits<Int>::max();
  EXPECT_TRUE(strata::testBit(TI(5), 2));
  // All 64 bits of -1 are set in two's complement.
  EXPECT_EQ(strata::popCount(TI(-1)), 64);
  EXPECT_EQ(strata::shiftL(TI(1), 70), TI(0));  // the payload's, defined past the width
  EXPECT_EQ(TI(1) << 70, TI(0));
  // A right shift of a signed payload copies the sign bit, so shifting far past the width settles
  // at -1 and not 0.
  EXPECT_EQ(TI(-8) >> 100, TI(-1));
  // A negative count turns the shift around: 8 moved right by 2 is 2.
  EXPECT_EQ(strata::shift(TI(8), -2), TI(2));
  // 0x81 is 1000 0001; the top bit wraps round to the bottom and gives 0000 0011.
  EXPECT_EQ(strata::rotate(TW8(0x81), 1), TW8(0x03));
  // Rotation counts wrap at the width, so 9 on eight bits acts as 1.
  EXPECT_EQ(strata::rotateL(TW8(0x81), 9), TW8(0x03));
  EXPECT_EQ(strata::rotateR(TW8(0x81), 1), TW8(0xC0));
  EXPECT_EQ(strata::clearBit(TI(7), 0), TI(6));
  EXPECT_EQ(strata::setBit(TI(0), 3), TI(8));
  EXPECT_EQ(strata::complementBit(TW8(0), 7), TW8(0x80));
  EXPECT_EQ(strata::complement(TW8(0x0F)), TW8(0xF0));
  EXPECT_EQ(strata::xor_(TI(6), TI(3)), TI(5));
  EXPECT_EQ(strata::bitAnd(TI(6), TI(3)), TI(6) & TI(3));
  EXPECT_EQ(strata::bitOr(TI(6), TI(3)), TI(6) | TI(3));
  EXPECT_EQ(strata::zeroBits<TI>(), TI(0));
  EXPECT_EQ(strata::bit<TW8>(7), TW8(0x80));
  EXPECT_EQ(strata::bitSize(TW8(0)), 8);
  EXPECT_EQ(strata::bitSizeMaybe(TI(0)), Maybe<Int>(64));
  EXPECT_FALSE(strata::isSigned(TW8(0)));
  EXPECT_EQ(strata::unsafeShiftL(TW8(1), 3), TW8(8));
  EXPECT_EQ(strata::unsafeShiftR(TW8(8), 3), TW8(1));
  EXPECT_EQ(strata::finiteBitSize(Tagged<Tag, Int16>(0)), 16);
  EXPECT_EQ(strata::countLeadingZeros(Tagged<Tag, Int32>(1)), 31);
  // With no set bit to stop at, the count is the full width.
  EXPECT_EQ(strata::countTrailingZeros(TW8(0)), 8);
  // The unbounded payload's own bit operations come through.
  TN big(strata::shiftL(Integer(1), 100));
  EXPECT_TRUE(strata::testBit(big, 100));
  // A negative unbounded integer has no finite number of set bits, so the payload answers with a
  // negative count, unlike the 64 given for the fixed-width Int above.
  EXPECT_EQ(strata::popCount(TN(Integer(-1))), -1);
  EXPECT_EQ(strata::bitSizeMaybe(big), Nothing);
  // With no width to wrap at, rotating an unbounded integer is a plain shift, so 1 becomes 2 to
  // the power 100.
  EXPECT_EQ(strata::rotate(TN(Integer(1)), 100), big);
  // RealFloat.
  const Integer two52 = strata::shiftL(Integer(1), 52);
  EXPECT_EQ(strata::floatRadix(TD(1.0)), Integer(2));
  EXPECT_EQ(strata::floatDigits(TD(1.0)), 53);
  EXPECT_EQ(strata::floatRange(TD(1.0)), std::make_pair(Int(-1021), Int(1024)));
  // The mantissa is scaled to fill all 53 digits, so 1.0 comes back as 2^52 times 2^-52.
  EXPECT_EQ(strata::decodeFloat(TD(1.0)), std::make_pair(two52, Int(-52)));
  EXPECT_EQ(strata::encodeFloat<TD>(Integer(3), -1), TD(1.5));
  // The significand lies in [0.5, 1), so 8.0 is 0.5 times 2^4; the next check gives the matching
  // 0.5.
  EXPECT_EQ(strata::exponent(TD(8.0)), 4);
  EXPECT_EQ(strata::significand(TD(8.0)), TD(0.5));
  EXPECT_EQ(strata::scaleFloat(3, TD(1.5)), TD(12.0));
  // The largest possible count must give infinity; adding it to the exponent without a limit would
  // overflow Int.
  EXPECT_EQ(strata::scaleFloat(most, TD(1.0)), TD(std::numeric_limits<Double>::infinity()));
  EXPECT_TRUE(strata::isInfinite(TD(-std::numeric_limits<Double>::infinity())));
  EXPECT_TRUE(strata::isDenormalized(TD(std::numeric_limits<Double>::denorm_min())));
  EXPECT_TRUE(strata::isIEEE(Tagged<Tag, Float>(1.0f)));
  EXPECT_EQ(strata::atan2(TD(1.0), TD(1.0)), TD(std::atan2(1.0, 1.0)));
  EXPECT_EQ(strata::floatDigits(Tagged<Tag, Float>(1.0f)), 24);
}

TEST(TaggedPayload, EnumIxBounded) {
  using TB = Tagged<Tag, Bool>;
  EXPECT_EQ(strata::enumFrom(TB(false)), (List<TB>{TB(false), TB(true)}));
  EXPECT_EQ(strata::fromEnum(TB(true)), 1);
  EXPECT_EQ(strata::maxBound<TB>(), TB(true));
  // The step is the difference of the first two values, here 2, and the list stops at 7 because 9
  // would pass the limit of 8.
  EXPECT_EQ(strata::enumFromThenTo(TI(1), TI(3), TI(8)), (List<TI>{TI(1), TI(3), TI(5), TI(7)}));
  Bounds<TI> b{TI(10), TI(14)};
  // An index is the distance from the lower bound, 12 - 10 = 2, and both bounds count towards the
  // size, 14 - 10 + 1 = 5.
  EXPECT_EQ(Ix<TI>::index(b, TI(12)), 2);
  EXPECT_EQ(Ix<TI>::rangeSize(b), 5);
  EXPECT_FALSE(Ix<TI>::inRange(b, TI(15)));
  EXPECT_THROW(Ix<TI>::index(b, TI(15)), SomeException);
}

TEST(TaggedMonoid, FoldsGroupFromTheRight) {
  using TS = Tagged<Tag, String>;
  NonEmpty<TS> ne(TS("a"), List<TS>{TS("b"), TS("c")});
  EXPECT_EQ(strata::sconcat(ne), TS("abc"));
  EXPECT_EQ(Monoid<TS>::mconcat(List<TS>()), TS(""));
  EXPECT_EQ(Monoid<TS>::mconcat(List<TS>{TS("x"), TS("y")}), TS("xy"));
  // A non-associative payload shows the grouping: 10 - (4 - 1) and
  // 10 - (4 - (1 - 0)) with mempty 0 at the end.
  using TM = Tagged<Tag, Minus>;
  EXPECT_EQ(strata::sconcat(NonEmpty<TM>(TM(Minus{10}), List<TM>{TM(Minus{4}), TM(Minus{1})})).unTagged.v, 7);
  EXPECT_EQ(Monoid<TM>::mconcat(List<TM>{TM(Minus{10}), TM(Minus{4}), TM(Minus{1})}).unTagged.v, 7);
  // With no tail there is nothing to combine, so the head comes back as it is.
  EXPECT_EQ(strata::sconcat(NonEmpty<TM>(TM(Minus{10}), List<TM>())).unTagged.v, 10);
  EXPECT_EQ(strata::stimes(3, TS("ab")), TS("ababab"));
  EXPECT_EQ(IsString<TS>::fromString("hi"), TS("hi"));
}

TEST(TaggedLaziness, ShapeOnlyOperationsLeaveThePayload) {
  Tagged<Tag, Lazy<Int>> u(undefinedInt());
  EXPECT_EQ(strata::length(u), 1);
  EXPECT_FALSE(strata::null(u));
  auto replaced = mapConst(Int(9), u);
  EXPECT_EQ(replaced.unTagged, 9);
  // A single element needs no comparison, so maximum returns the suspended payload and the error
  // waits for force.
  auto max = Foldable<TyTagged<Tag>>::maximum(u);
  EXPECT_THROW(max.force(), ErrorCall);  // the payload itself, uncompared
  // foldr1 has nothing to combine for one element either. If the function were applied during this
  // call, its exception would leave the test body here and fail the test.
  auto f1 = Foldable<TyTagged<Tag>>::foldr1([](auto&&...) -> Lazy<Int> { throw ErrorCall("applied"); }, u);
  EXPECT_THROW(f1.force(), ErrorCall);
  EXPECT_EQ(strata::seqRight(u, Tagged<Tag, Int>(2)).unTagged, 2);
  // The two-parameter family never applies the tag's function.
  auto never = [](const Tag&) -> Int { throw ErrorCall("tag function applied"); };
  // A tagged value holds no Tag object, so there is nothing to call the function on; first changes
  // only the tag type.
  EXPECT_EQ(strata::first(never, TI(5)).unTagged, 5);
  EXPECT_EQ(strata::bimap(never, [](Int x) { return x + 1; }, TI(5)).unTagged, 6);
  EXPECT_TRUE(Eq2<TyTagged2>::liftEq2(never, [](Int a, Int b) { return a == b; }, TI(5), TI(5)));
  EXPECT_EQ(Ord2<TyTagged2>::liftCompare2(never, [](Int a, Int b) { return compare(a, b); }, TI(1), TI(5)), LT);
}

TEST(TaggedOperations, ProxiesAndWitnesses) {
  // The proxy and witness arguments are never looked at.
  EXPECT_EQ(untag(tagWith(Proxy<Bool>{}, Int(4))), 4);
  // Only the type parameter of the second argument counts, so an empty Maybe serves to name the
  // tag.
  EXPECT_EQ(proxy(Tagged<Bool, Int>(4), Maybe<Bool>()), 4);
  EXPECT_EQ(witness(Tagged<Bool, Int>(4), true), 4);
  // The function receives a Proxy of the tag, and its plain result comes back tagged, as the type
  // check below confirms.
  auto u = unproxy<Tag>([](Proxy<Tag>) { return Int(8); });
  static_assert(std::is_same_v<decltype(u), TI>);
  EXPECT_EQ(u.unTagged, 8);
  Proxy<Int> p = reproxy<Int>(List<Bool>());
  (void)p;
  auto r = retag<Bool>(TI(3));
  static_assert(std::is_same_v<decltype(r), Tagged<Bool, Int>>);
  EXPECT_EQ(untagSelf(tagSelf(Int(3))), 3);
  EXPECT_EQ(asTaggedTypeOf(Int(1), Tagged<Int, Bool>(true)), 1);
  // The tag takes no room, even when it is a type constructor, so a tagged value has the size of
  // its payload. The storage test reads raw Int64 cells through a tagged pointer on that basis.
  static_assert(sizeof(Tagged<Tag, Int64>) == sizeof(Int64));
  static_assert(sizeof(Tagged<TyCon<List>, Double>) == sizeof(Double));
}

TEST(TaggedReflection, DataInterface) {
  // Int serves as the tag here because Data needs a tag with its own Data, which the empty Tag
  // lacks.
  Tagged<Int, Int> x(5);
  Constr c = strata::toConstr(x);
  EXPECT_EQ(c.name(), "Tagged");
  EXPECT_TRUE(constrFields(c).empty());
  EXPECT_EQ(constrIndex(c), 1);
  EXPECT_EQ(constrFixity(c), Fixity::Prefix);
  EXPECT_EQ(dataTypeName(strata::dataTypeOf(x)), "Data.Tagged.Tagged");
  TypeRep rep = typeRep<Tagged<Int, Bool>>();
  EXPECT_EQ(typeRepTyCon(rep).name(), "Tagged");
  EXPECT_EQ(typeRepTyCon(rep).module(), "Data.Tagged");
  EXPECT_EQ(show(rep), "Tagged Int Bool");
  // The casts answer for Tagged alone, with the payload (and the tag).
  auto payload = []<class D>() { return Tagged<Int, D>(D(7)); };
  // The builder is used only when the asked constructor matches: Tagged with its tag fixed to Int
  // yields a value holding 7, while Maybe yields an empty result.
  EXPECT_EQ((Data<Tagged<Int, Int>>::dataCast1<TyCon<Tagged, Int>>(payload)), Just(Tagged<Int, Int>(7)));
  EXPECT_EQ((Data<Tagged<Int, Int>>::dataCast1<TyMaybe>(payload)), (Maybe<Tagged<Int, Int>>()));
  auto both = []<class S, class D>() { return Tagged<S, D>(D(8)); };
  EXPECT_EQ((Data<Tagged<Int, Int>>::dataCast2<TyCon2<Tagged>>(both)), Just(Tagged<Int, Int>(8)));
  EXPECT_EQ((Data<Tagged<Int, Int>>::dataCast2<TyCon2<Either>>(both)), (Maybe<Tagged<Int, Int>>()));
  // gunfold with the one constructor rebuilds from one field.
  auto rebuilt = Data<Tagged<Int, Int>>::gunfold([](auto p) { return p.apply(Int(6)); },
                                                 [](auto p) { return p; }, c);
  // The first handler supplies 6 for the single field and the second passes the constructor
  // function through unchanged.
  EXPECT_EQ(rebuilt.unTagged, 6);
  // Field 0 is the payload, 5 * 2 = 10. The tag is not a field, so index 1 is already out of range
  // and raises an error.
  EXPECT_EQ(strata::gmapQi<Int>(0, [](const auto& v) { return Int(v) * 2; }, x), 10);
  EXPECT_THROW(strata::gmapQi<Int>(1, [](const auto& v) { return Int(v); }, x), ErrorCall);
  EXPECT_EQ(strata::gmapQ<Int>([](const auto& v) { return Int(v) + 1; }, x), List<Int>{6});
  // Another index raises "gunfold" naming the module.
  DataType other = mkDataType("Other", {ConstrDecl{"A", {}}, ConstrDecl{"B", {}}});
  try {
    // The constructor comes from an unrelated two-constructor type, so its index is 2, while
    // Tagged has only index 1.
    Data<Tagged<Int, Int>>::gunfold([](auto p) { return p.apply(Int(6)); }, [](auto p) { return p; },
                                    indexConstr(other, 2));
    FAIL() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "gunfold");
    ASSERT_TRUE(e.callStack().has_value());
    EXPECT_EQ(e.callStack()->front().second.srcLocModule, "Data.Tagged");
  }
  // A primitive constructor fails with the platform's constrIndex error.
  auto unfoldPrimitive = [] {
    return Data<Tagged<Int, Int>>::gunfold([](auto p) { return p.apply(Int(6)); }, [](auto p) { return p; },
                                           strata::toConstr(Int(3)));
  };
  EXPECT_THROW(unfoldPrimitive(), ErrorCall);
}

TEST(TaggedStorage, StorableAndGeneric) {
  using T64 = Tagged<Tag, Int64>;
  EXPECT_EQ(Storable<T64>::sizeOf(), 8);
  EXPECT_EQ(Storable<T64>::alignment(), Storable<Int64>::alignment());
  Int64 cells[3] = {0, 0, 0};
  Ptr<T64> p{cells};
  // Element offsets count in units of 8 bytes, so offset 1 writes cells[1], while the byte offset
  // 16 used below lands on cells[2].
  Storable<T64>::pokeElemOff(p, 1, T64(42));
  EXPECT_EQ(cells[1], 42);
  EXPECT_EQ(Storable<T64>::peekElemOff(p, 1), T64(42));
  Storable<T64>::pokeByteOff(p, 16, T64(7));
  EXPECT_EQ(Storable<T64>::peek(Ptr<T64>{cells + 2}), T64(7));
  // Generic conversions only rewrap.
  auto rep = generics::from(TI(3));
  EXPECT_EQ(generics::to<TI>(rep), TI(3));
  EXPECT_EQ(decltype(rep)::meta::datatypeName, "Tagged");
  auto rep1 = generics::from1(TI(4));
  // The three unM1 steps peel off the datatype, constructor and field metadata, and unPar1 then
  // opens the payload, which is the type parameter itself.
  EXPECT_EQ(rep1.unM1.unM1.unM1.unPar1, 4);
  EXPECT_EQ((generics::to1<TyTagged<Tag>>(rep1)), TI(4));
  // Deep forcing reaches the payload.
  Tagged<Tag, Lazy<Int>> u(undefinedInt());
  EXPECT_THROW(rnf(u), ErrorCall);
}

}  // namespace test_tagged_values
}  // namespace strata::tagged
