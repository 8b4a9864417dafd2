// Generic equality, ordering, text forms and parsing over the sample types.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "samples.hpp"

namespace {

using namespace samples;
namespace ls = strata::liftshim;

// Builds sample values by hand in their generic representation, feeds them to the liftshim
// defaults and pins the exact results. Equality and ordering tests compare built values directly,
// show tests compare the text from showAt, and read tests take the (value, rest) pairs from
// readAt. readBack joins reading and showing, so that a parse can be checked as plain text. Each
// test makes its own values, so the tests can run in any order.
template <class RT>
using Tag = TyCon<Sample, RT>;
using R = Sample<RecordRT, Int>;
using M = Sample<MiscRT, Int>;
using U = Sample<UnboxedRT, Int>;
using MRep = MiscRT::type<Int>;
using MSum = MRep::inner;

// Misc's constructors, in declaration order.
M foo() { return {MRep{MSum(L1<MSum::left>{MSum::left(L1<MSum::left::left>{{U1{}}})})}}; }
M tup(Int a, Int b) {
  using T = MSum::left::right;
  // Only a sits in Par1, the slot that lifted functions reach; b sits in K1 and is handled by its
  // own type's functions. The lifted shower therefore gives "(<0:1>,2)" for tup(1, 2).
  return {MRep{MSum(L1<MSum::left>{MSum::left(R1<T>{T{{{{Par1<Int>{a}}}, {{K1<Int>{b}}}}}})})}};
}
M preOp(Int a, Int b) {
  using S2 = MSum::right;
  using T = S2::left;
  return {MRep{MSum(R1<S2>{S2(L1<T>{T{{{{Par1<Int>{a}}}, {{K1<Int>{b}}}}}})})}};
}
M plus(Int a, Int b) {
  using S2 = MSum::right;
  using S3 = S2::right;
  using T = S3::left;
  return {MRep{MSum(R1<S2>{S2(R1<S3>{S3(L1<T>{T{{{{Par1<Int>{a}}}, {{K1<Int>{b}}}}}})})})}};
}
M many(Int a, List<Int> xs, Maybe<List<Int>> ys) {
  using S2 = MSum::right;
  using S3 = S2::right;
  using T = S3::right;
  using Rl = Rec1<List<Int>>;
  // All three fields depend on the element type: a directly, xs through Rec1, and ys as a Maybe
  // composed with a list. Comp1 holds Maybe<Rl>, so a present list has to be wrapped in Rl again
  // before it is stored.
  return {MRep{MSum(R1<S2>{S2(R1<S3>{S3(R1<T>{T{{{{Par1<Int>{a}}},
                                                  {{{Rl{xs}}}, {{Comp1<Maybe<Rl>>{ys ? Maybe<Rl>(Rl{*ys}) : Nothing}}}}}}})})})}};
}
// The roles are the reverse of tup: f is the constant field and op the element, so lifted
// functions see only the second field.
R rec(Int f, Int op) { return {RecordRT::type<Int>{{{{{K1<Int>{f}}}, {{Par1<Int>{op}}}}}}}; }
template <class X>
Field<X> fld(X x) {
  // Deducing X here lets the nested product in unboxed be written without spelling out each
  // field's type.
  return Field<X>{x};
}
U unboxed(Int i, Double d, Char c, Word w, Float f) {
  // The nesting has to match the product inside UnboxedRT::type<Int>, which is initialised from
  // it. The element field is fixed at 0, which is the leading 0 in texts such as "U 0 -5# ...".
  auto fields = generics::Product{generics::Product{fld(Par1<Int>{0}), fld(UInt{i})},
                        generics::Product{fld(UDouble{d}), generics::Product{fld(UChar{c}), generics::Product{fld(UWord{w}), fld(UFloat{f})}}}};
  return {UnboxedRT::type<Int>{{fields}}};
}
using E = Expr<Int>;

// Storage standing in for a value of the empty type, never read.
const EmptyRT::type<Int>& placeholder() {
  // Static storage keeps the returned reference valid after the call, and alignas gives it the
  // alignment the cast type requires.
  alignas(EmptyRT::type<Int>) static const unsigned char storage[sizeof(EmptyRT::type<Int>)]{};
  return *reinterpret_cast<const EmptyRT::type<Int>*>(storage);
}

template <class X>
String showAt(Int p, const X& x, const ls::Options& o = ls::defaultOptions) {
  // The shower appends to its output argument, so every call starts from a fresh string.
  String out;
  ls::showsPrecOptions<TagOf<X>, ArgOf<X>>(o, p, x, out);
  return out;
}
template <class X>
std::vector<std::pair<X, String>> readAt(Int p, std::string_view s) {
  // An empty result means no reading; several entries mean that the text can be read to different
  // lengths or in different ways.
  return ls::readsPrecDefault<TagOf<X>, ArgOf<X>>(p, s);
}
// The one reading of s that leaves only white space, shown back at 0.
template <class X>
Maybe<String> readBack(Int p, std::string_view s) {
  Maybe<String> found;
  for (auto& [x, rest] : readAt<X>(p, s)) {
    // Shorter readings are dropped here: for "N :+ C 1 2", N alone leaves " :+ C 1 2". Only blanks
    // may remain; a tab or newline would count as leftover text.
    if (rest.find_first_not_of(' ') != String::npos) continue;
    // A second complete reading yields a marker that equals no expected text, so an ambiguous
    // parse fails its row.
    if (found) return String("<ambiguous>");
    // Showing at 0 whatever p was drops the outer parentheses, so "((1,2))" read at 11 comes back
    // as "(1,2)".
    found = showAt(0, x);
  }
  return found;
}

TEST(GenericEqOrd, ConstructorPositionDecidesBeforeFields) {
  // Neighbours differ in one deciding point: 9 before 10 in the first field although 9 follows 0
  // in the second, preOp after tup despite its -5, [] before [1], and Nothing before Just [].
  std::vector<M> ascending{foo(), tup(9, 9), tup(10, 0), preOp(-5, 0), plus(0, 0), many(0, {}, Nothing),
                           many(0, {1}, Nothing), many(0, {1}, Just(List<Int>{}))};
  // All 64 ordered pairs are tried, so each comparison is also checked with its sides swapped and
  // against itself.
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      Ordering want = i < j ? LT : i > j ? GT : EQ;
      // The extra parentheses keep the comma between template arguments from splitting the macro's
      // arguments.
      EXPECT_EQ((ls::compareDefault<Tag<MiscRT>, Int>(ascending[i], ascending[j])), want) << i << " " << j;
      EXPECT_EQ((ls::eqDefault<Tag<MiscRT>, Int>(ascending[i], ascending[j])), i == j) << i << " " << j;
    }
}

TEST(GenericEqOrd, UnboxedFields) {
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  auto cmp = [](const U& a, const U& b) { return ls::compareDefault<Tag<UnboxedRT>, Int>(a, b); };
  auto eq = [](const U& a, const U& b) { return ls::eqDefault<Tag<UnboxedRT>, Int>(a, b); };
  U withNaN = unboxed(0, nan, 'x', 0, 0);
  EXPECT_FALSE(eq(withNaN, withNaN));
  // NaN is neither less than nor equal to anything, and what is left is GT. The answer is GT from
  // both sides, so values holding NaN have no consistent order.
  EXPECT_EQ(cmp(withNaN, withNaN), GT);
  EXPECT_EQ(cmp(withNaN, unboxed(0, 1, 'x', 0, 0)), GT);
  EXPECT_EQ(cmp(unboxed(0, 1, 'x', 0, 0), withNaN), GT);
  EXPECT_TRUE(eq(unboxed(0, 0.0, 'x', 0, 0), unboxed(0, -0.0, 'x', 0, 0)));
  // Pins an unsigned comparison: with the top bit set, a signed reading would be negative and sort
  // below 1.
  EXPECT_EQ(cmp(unboxed(0, 0, 'x', Word(1) << 63, 0), unboxed(0, 0, 'x', 1, 0)), GT);
  EXPECT_EQ(cmp(unboxed(-1, 0, 'x', 0, 0), unboxed(0, 0, 'x', 0, 0)), LT);
  // 0x10000 does not fit in 16 bits; cut to that width it would be 0 and sort below 'a'.
  EXPECT_EQ(cmp(unboxed(0, 0, 'a', 0, 0), unboxed(0, 0, 0x10000, 0, 0)), LT);
  EXPECT_EQ(cmp(unboxed(0, 0, 'x', 0, -0.0f), unboxed(0, 0, 'x', 0, 0.0f)), EQ);
}

TEST(GenericEqOrd, EmptyTypeIsEqual) {
  // Values of an empty type exist only as placeholders; nothing is examined.
  const auto& v = placeholder();
  EXPECT_TRUE(ls::GEq<EmptyRT::type<Int>>::geq(v, v));
  EXPECT_EQ(ls::GOrd<EmptyRT::type<Int>>::gcompare(v, v), EQ);
}

TEST(GenericEqOrd, LiftedFormsUseTheElementFunctionLeftToRight) {
  std::vector<std::pair<Int, Int>> calls;
  // Logging each pair shows both the order of the calls and where the comparison stops.
  auto eq = [&](Int a, Int b) {
    calls.emplace_back(a, b);
    return a == b;
  };
  EXPECT_FALSE(ls::liftEqDefault<Tag<MiscRT>>(eq, many(1, {5}, Nothing), many(2, {5}, Nothing)));
  EXPECT_EQ(calls, (std::vector<std::pair<Int, Int>>{{1, 2}}));  // the list is never compared
  calls.clear();
  EXPECT_TRUE(ls::liftEqDefault<Tag<MiscRT>>(eq, many(1, {5}, Just(List<Int>{7})), many(1, {5}, Just(List<Int>{7}))));
  EXPECT_EQ(calls, (std::vector<std::pair<Int, Int>>{{1, 1}, {5, 5}, {7, 7}}));
  auto rev = [](Int a, Int b) { return strata::compare(b, a); };
  for (const ls::Options& o : {ls::defaultOptions, ls::latestKilnOptions, ls::Options{false}}) {
    // The first elements tie, so the lists decide: rev(5, 6) is compare(6, 5), which is GT.
    EXPECT_EQ(ls::liftCompareOptions<Tag<MiscRT>>(o, rev, many(1, {5}, Nothing), many(1, {6}, Nothing)), GT);
    EXPECT_EQ(ls::liftCompareOptions<Tag<MiscRT>>(o, rev, tup(1, 5), tup(2, 0)), GT);
    // The elements 1 and 3 match by parity, while the constant 5s are compared without the lambda.
    EXPECT_TRUE(ls::liftEqOptions<Tag<MiscRT>>(o, [](Int a, Int b) { return a % 2 == b % 2; }, tup(1, 5), tup(3, 5)));
  }
  // Different element types on the two sides.
  EXPECT_TRUE(ls::liftEqDefault<TyExpr>([](Int a, const String& b) { return show(a) == b; },
                                        plusExpr(cExpr<Int>(1, 2), nExpr<Int>()),
                                        plusExpr(cExpr<String>("1", 2), nExpr<String>())));
}

TEST(GenericEqOrd, WrapperOrderingReturnsTheCallersValues) {
  using W = ls::FunctorClassesDefault<Tag<MiscRT>, Int>;
  // a and b are equal but distinct objects, so the address checks below can tell which one was
  // returned.
  W a{tup(1, 2)}, b{tup(1, 2)}, c{plus(0, 0)};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a != c);
  EXPECT_TRUE(a < c && a <= c && c > a && c >= a && !(c < a));
  // On a tie max gives its second argument and min its first, so together they still return both
  // objects.
  EXPECT_EQ(&max(a, b), &b);
  EXPECT_EQ(&min(a, b), &a);
  EXPECT_EQ(&max(c, a), &c);
  EXPECT_EQ(&min(c, a), &a);
  EXPECT_TRUE(liftEq([](Int x, Int y) { return x == y; }, a, b));
  EXPECT_EQ(liftCompare([](Int x, Int y) { return strata::compare(x, y); }, a, c), LT);
}

struct ShowCase {
  String text;
  // Repeats the precedence already given to showAt and serves only the failure message; keep the
  // two in step.
  Int prec;
  String want;
};

TEST(GenericShow, LayoutsByPrecedence) {
  // Each layout has its own threshold: prefix forms and records gain parentheses at 11, `Plus` at
  // 10 and :+ at 7, while foo and the tuple stay bare at 11. A negative number is bracketed as a
  // prefix argument but not as a record field.
  const std::vector<ShowCase> cases{
      {showAt(0, foo()), 0, "Foo#"},
      {showAt(11, foo()), 11, "Foo#"},
      {showAt(11, tup(1, -2)), 11, "(1,-2)"},
      {showAt(10, preOp(1, 2)), 10, "(:%) 1 2"},
      {showAt(11, preOp(1, 2)), 11, "((:%) 1 2)"},
      {showAt(9, plus(1, 2)), 9, "1 `Plus` 2"},
      {showAt(10, plus(1, 2)), 10, "(1 `Plus` 2)"},
      {showAt(0, many(-1, {1, 2}, Just(List<Int>{3}))), 0, "M (-1) [1,2] (Just [3])"},
      {showAt(11, many(1, {}, Nothing)), 11, "(M 1 [] Nothing)"},
      {showAt(0, rec(1, 2)), 0, "R {f = 1, (%%) = 2}"},
      {showAt(10, rec(-1, -2)), 10, "R {f = -1, (%%) = -2}"},
      {showAt(11, rec(1, 2)), 11, "(R {f = 1, (%%) = 2})"},
      {showAt(6, plusExpr(cExpr<Int>(-1, 2), nExpr<Int>())), 6, "C (-1) 2 :+ N"},
      {showAt(7, plusExpr(nExpr<Int>(), nExpr<Int>())), 7, "(N :+ N)"},
      {showAt(0, plusExpr(plusExpr(nExpr<Int>(), nExpr<Int>()), nExpr<Int>())), 0, "(N :+ N) :+ N"},
      {showAt(0, plusExpr(nExpr<Int>(), plusExpr(nExpr<Int>(), nExpr<Int>()))), 0, "N :+ (N :+ N)"},
      {showAt(0, unboxed(-5, 1.5, 'x', 3, -0.0f)), 0, "U 0 -5# 1.5## 'x'# 3## -0.0#"},
      {showAt(0, unboxed(-5, 1.5, '\'', 3, -0.0f), ls::Options{false}), 0, "U 0 (-5) 1.5 '\\'' 3 (-0.0)"},
      {showAt(0, unboxed(0, -1.0 / 0.0, 'x', 0, 2.0f), ls::Options{false}), 0, "U 0 0 (-Infinity) 'x' 0 2.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.want) << "at " << c.prec;
}

TEST(GenericShow, WrapperAndLiftedShowers) {
  using W = ls::FunctorClassesDefault<Tag<MiscRT>, Int>;
  EXPECT_EQ(show(W{many(1, {2}, Nothing)}), showAt(0, many(1, {2}, Nothing)));
  String out;
  // The output names the function used and the precedence passed, so "<11:1>" means that sp was
  // asked for 1 at 11, and "L2" that sl got a list of two.
  auto sp = [](Int d, const Int& x, String& o) { o += "<" + show(d) + ":" + show(x) + ">"; };
  auto sl = [](const List<Int>& xs, String& o) { o += "L" + show(Int(length(xs))); };
  ls::liftShowsPrecDefault<Tag<MiscRT>>(sp, sl, 0, many(1, {2, 3}, Just(List<Int>{})), out);
  EXPECT_EQ(out, "M <11:1> L2 (Just L0)");
  out.clear();
  ls::liftShowsPrecDefault<Tag<RecordRT>>(sp, sl, 11, rec(1, 2), out);
  EXPECT_EQ(out, "(R {f = 1, (%%) = <0:2>})");
  out.clear();
  ls::liftShowsPrecDefault<Tag<MiscRT>>(sp, sl, 0, tup(1, 2), out);
  EXPECT_EQ(out, "(<0:1>,2)");
}

TEST(GenericShow, SymbolicNames) {
  for (std::string_view n : {"!", "#x", "$", "%%", "&", "*", "+", ".", "/", "<", "=", ">", "?", "@", "\\", "^", "|",
                             "~", "-", "\xe2\x86\x92"})
    EXPECT_TRUE(ls::isSymVar(n)) << n;
  for (std::string_view n : {"", "f", "_x", ":+", "x!", "\xc3\xa9t\xc3\xa9"}) EXPECT_FALSE(ls::isSymVar(n)) << n;
}

TEST(GenericShow, EmptyTypeRaisesWhenShown) {
  String out;
  // Equality on the empty type gives an answer, but showing has no constructor to print and must
  // throw.
  EXPECT_THROW(ls::GShow<EmptyRT::type<Int>>::gshowsPrec(ls::defaultOptions, 0, placeholder(), out),
               PatternMatchFail);
}

struct ReadCase {
  Int prec;
  // Points at a string literal, which outlives the table; a view of a temporary string would
  // dangle.
  std::string_view text;
  Maybe<String> want;  // the reading shown back; Nothing: no reading
};

TEST(GenericRead, MiscAndRecordTexts) {
  // Reading is stricter than showing for tuples: "(1,2)" is refused at 11 and needs a second pair
  // of parentheses. "M -1" fails because prefix arguments are read at 11, where a negative number
  // must be bracketed.
  const std::vector<ReadCase> misc{
      {11, "Foo#", "Foo#"},
      {11, "Foo #", "Foo#"},
      {0, "Foo", Nothing},
      {10, "(1,2)", "(1,2)"},
      {11, "(1,2)", Nothing},
      {11, "((1,2))", "(1,2)"},
      {10, "(:%) 1 2", "(:%) 1 2"},
      {11, "(:%) 1 2", Nothing},
      {11, " ( (:%)   1 2 ) ", "(:%) 1 2"},
      {9, "1 `Plus` 2", "1 `Plus` 2"},
      {10, "1 `Plus` 2", Nothing},
      {0, "1 Plus 2", Nothing},
      {10, "M (-1) [1,2] (Just [3])", "M (-1) [1,2] (Just [3])"},
      {0, "M 1 [] Nothing", "M 1 [] Nothing"},
      {0, "M -1 [] Nothing", Nothing},
  };
  for (const auto& c : misc) EXPECT_EQ(readBack<M>(c.prec, c.text), c.want) << c.text << " at " << c.prec;
  // Fields must come in declared order with the operator name in parentheses. A bare record is
  // read even at 11, although showing adds parentheses there.
  const std::vector<ReadCase> records{
      {11, "R {f = 1, (%%) = 2}", "R {f = 1, (%%) = 2}"},
      {11, "R{f=1,(%%)=2}", "R {f = 1, (%%) = 2}"},
      {0, "R {(%%) = 2, f = 1}", Nothing},
      {0, "R {f = 1, %% = 2}", Nothing},
      {0, "R 1 2", Nothing},
      {0, "((R {f = 1, (%%) = 2}))", "R {f = 1, (%%) = 2}"},
  };
  for (const auto& c : records) EXPECT_EQ(readBack<R>(c.prec, c.text), c.want) << c.text << " at " << c.prec;
}

TEST(GenericRead, InfixAndTrailingText) {
  const std::vector<ReadCase> exprs{
      {6, "N :+ C 1 2", "N :+ C 1 2"},
      {7, "N :+ N", Nothing},
      {7, "(N :+ N)", "N :+ N"},
      {0, "(N :+ N) :+ N", "(N :+ N) :+ N"},
      {0, "N :+ (N :+ N)", "N :+ (N :+ N)"},
      {0, "C (-1) 2", "C (-1) 2"},
      {11, "C 1 2", Nothing},
      {11, "(C 1 2)", "C 1 2"},
  };
  for (const auto& c : exprs) EXPECT_EQ(readBack<E>(c.prec, c.text), c.want) << c.text << " at " << c.prec;
  // Operands are read above the operator's precedence, so a chain has no
  // reading as a whole; every shorter reading is given with its rest.
  auto rs = readAt<E>(0, "N :+ N :+ N rest");
  std::vector<std::pair<String, String>> got;
  for (auto& [x, rest] : rs) got.emplace_back(showAt(0, x), rest);
  EXPECT_EQ(got, (std::vector<std::pair<String, String>>{{"N", " :+ N :+ N rest"}, {"N :+ N", " :+ N rest"}}));
  // With no constructors there is nothing to match, so even empty text gives no reading.
  EXPECT_TRUE((ls::readsPrecDefault<Tag<EmptyRT>, Int>(0, "")).empty());
  EXPECT_TRUE((ls::readsPrecDefault<Tag<EmptyRT>, Int>(0, "E")).empty());
}

TEST(GenericRead, LiftedReadersAndOptions) {
  auto rp = [](Int d, const String& s) { return readsPrec<Int>(d, s); };
  auto rl = [](const String& s) { return readsPrec<std::vector<Int>>(0, s); };
  for (const ls::Options& o : {ls::defaultOptions, ls::Options{false}}) {
    auto rs = ls::liftReadsPrecOptions<Tag<MiscRT>, Int>(o, rp, rl, 0, "M 4 [5] (Just [])");
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(showAt(0, rs[0].first), "M 4 [5] (Just [])");
  }
  // The element reader is given the field's precedence.
  std::vector<Int> seen;
  auto spy = [&](Int d, const String& s) {
    seen.push_back(d);
    return readsPrec<Int>(d, s);
  };
  // seen is shared with spy, so it is cleared before each run to keep one run's requests out of
  // the next.
  auto asked = [&](auto run) {
    seen.clear();
    run();
    return seen;
  };
  // One request, at 0: f is a constant field and never goes through spy.
  EXPECT_EQ(asked([&] { ls::liftReadsPrecDefault<Tag<RecordRT>, Int>(spy, rl, 0, "R {f = 1, (%%) = 9}"); }),
            std::vector<Int>{0});
  auto tupleAsks = asked([&] { ls::liftReadsPrecDefault<Tag<MiscRT>, Int>(spy, rl, 0, "(7,8)"); });
  // The tuple's element is read at 1, though it is shown at 0. Only membership is tested, so
  // requests made while trying other constructors do not matter.
  EXPECT_NE(std::find(tupleAsks.begin(), tupleAsks.end(), 1), tupleAsks.end());
  auto prefixAsks = asked([&] { ls::liftReadsPrecDefault<Tag<MiscRT>, Int>(spy, rl, 0, "M 3 [] Nothing"); });
  EXPECT_NE(std::find(prefixAsks.begin(), prefixAsks.end(), 11), prefixAsks.end());
  using W = ls::FunctorClassesDefault<Tag<MiscRT>, Int>;
  auto w = readMaybe<W>(" ( 1 `Plus` 2 ) ");
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(show(*w), "1 `Plus` 2");
}

// Generated values without unboxed fields read back at 0, 10 and 11.
TEST(GenericRead, RoundTrip) {
  // A tuple shows bare at 11 but reads only up to 10: it is left out here
  // and its readings are in the table above.
  std::vector<M> ms{foo(), preOp(0, -1), plus(-7, 8)};
  std::vector<R> rsv;
  // Starts with one value because the loop reads es[es.size() - 2] after its first push.
  std::vector<E> es{nExpr<Int>()};
  for (Int i = -2; i <= 2; ++i) {
    // Gives lists of length 0 to 4; a start below -2 would make the size negative before the cast.
    // For i = -1 the remainder is -1, which still selects the present case.
    ms.push_back(many(i, List<Int>(std::vector<Int>(static_cast<std::size_t>(i + 2), i)),
                      i % 2 ? Maybe<List<Int>>(List<Int>{i}) : Nothing));
    rsv.push_back(rec(i, -i * 3));
    es.push_back(cExpr<Int>(i, -i));
    // Joins the previous tree with the new leaf, so trees grow to the left: N :+ C, then (N :+ C)
    // :+ C, up to five operators.
    es.push_back(plusExpr(es[es.size() - 2], es.back()));
  }
  for (Int p : {0, 10, 11}) {
    auto check = [p](const auto& x) {
      using X = std::decay_t<decltype(x)>;
      String text = showAt(p, x);
      std::vector<X> whole;
      for (auto& [y, rest] : readAt<X>(p, text))
        if (rest.empty()) whole.push_back(y);
      // Guards whole[0] below. A failure leaves only this lambda, so the remaining values are
      // still checked.
      ASSERT_EQ(whole.size(), 1u) << text << " at " << p;
      EXPECT_TRUE((ls::eqDefault<TagOf<X>, Int>(whole[0], x))) << text;
    };
    for (const auto& x : ms) check(x);
    for (const auto& x : rsv) check(x);
    for (const auto& x : es) check(x);
  }
}

// An operand re-enters the type's own parser at every pair of parentheses.
TEST(GenericRead, DeepParenthesesAroundAnInfixValue) {
  String text = String(200, '(') + "N :+ C 1 2" + String(200, ')');
  auto rs = readAt<E>(0, text);
  // The inner N is no reading of its own, because what follows it is not a closing parenthesis.
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(showAt(0, rs[0].first), "N :+ C 1 2");
  EXPECT_EQ(rs[0].second, "");
}

}  // namespace
