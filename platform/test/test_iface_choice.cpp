// Choice: Alternative and MonadPlus over the optional value, the list, the
// two parsers and the composition of functors; mzero and mplus are empty
// and alt, and mzero absorbs bind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/Functor/Compose.hpp"
#include "strata/System/IO.hpp"
#include "strata/Text/Show.hpp"
#include "strata/Text/ParserCombinators/ReadPrec.hpp"

namespace strata {
namespace test_iface_choice {

static_assert(IsMonadPlus<TyMaybe> && IsMonadPlus<TyCon<List>> && IsMonadPlus<TyReadP> &&
              IsMonadPlus<TyReadPrec> && IsMonadPlus<TyIO>);
static_assert(IsMonadFail<TyReadP> && IsMonadFail<TyReadPrec>);
static_assert(!IsMonadPlus<TyCon<Either, String>> && !IsAlternative<TyCon<Either, String>>);
static_assert(IsAlternative<TyCon<Compose, TyCon<List>, TyMaybe>>);
static_assert(!IsAlternative<TyCon<Compose, TyCon<Either, String>, TyMaybe>>);

// Readings of a parser as "value|rest", the value shown by show.
template <class A>
std::vector<String> readings(const ReadP<A>& p, std::string_view in) {
  std::vector<String> out;
  for (auto& [v, rest] : readp::readP_to_S(p, in)) out.push_back(show(v) + "|" + rest);
  return out;
}
template <class A>
std::vector<String> readings(const ReadPrec<A>& p, std::string_view in) {
  return readings(readprec::readPrec_to_P(p, 0), in);
}

// The MonadPlus laws for one type, observed through `see`.
template <class F, class See>
void monadPlusLaws(const App<F, Int>& a, const App<F, Int>& b, See see) {
  auto inc = [](Int x) { return pure<F>(x + 1); };
  EXPECT_EQ(see(mzero<F, Int>()), see(empty<F, Int>()));
  EXPECT_EQ(see(mplus(a, b)), see(alt(a, b)));
  EXPECT_EQ(see(strata::bind(mzero<F, Int>(), inc)), see(mzero<F, Int>()));
  EXPECT_EQ(see(mplus(mzero<F, Int>(), a)), see(a));
  EXPECT_EQ(see(mplus(a, mzero<F, Int>())), see(a));
  EXPECT_EQ(see(mplus(mplus(a, b), a)), see(mplus(a, mplus(b, a))));
}

TEST(IfaceChoice, MonadPlusLaws) {
  auto same = [](const auto& x) { return x; };
  monadPlusLaws<TyMaybe>(Just(Int(1)), Just(Int(2)), same);
  monadPlusLaws<TyMaybe>(Maybe<Int>(), Just(Int(2)), same);
  monadPlusLaws<TyCon<List>>(List<Int>{1, 2}, List<Int>{3}, same);
  auto digit = readp::fmap([](Char c) { return Int(c - '0'); }, readp::satisfy([](Char c) { return c >= '0' && c <= '9'; }));
  auto two = readp::then(readp::char_('1'), readp::pure(Int(2)));
  monadPlusLaws<TyReadP>(digit, two, [](const ReadP<Int>& p) { return readings(p, "12"); });
  monadPlusLaws<TyReadPrec>(readprec::lift(digit), readprec::lift(two),
                            [](const ReadPrec<Int>& p) { return readings(p, "12"); });
  monadPlusLaws<TyIO>(io([] { return Int(1); }), pure<TyIO>(Int(9)), [](const IO<Int>& m) -> String {
    try {
      return show(runIO(m));
    } catch (const IOException& e) {
      return e.what();
    }
  });
}

TEST(IfaceChoice, ParsersThroughTheInterfaces) {
  auto letter = readp::satisfy([](Char c) { return c >= 'a' && c <= 'z'; });
  // alt keeps every reading of both sides; bind sees each.
  auto ab = alt(readp::string("a"), readp::string("ab"));
  EXPECT_EQ(readings(ab, "abc"), (std::vector<String>{"\"a\"|bc", "\"ab\"|c"}));
  auto lengthThen = strata::bind(ab, [](const String& s) { return pure<TyReadP>(Int(s.size())); });
  EXPECT_EQ(readings(lengthThen, "abc"), (std::vector<String>{"1|bc", "2|c"}));
  EXPECT_TRUE(readings(fail_<TyReadP, Int>("no"), "x").empty());
  // many and some give a reading per count, fewest first, as lists.
  EXPECT_EQ(readings(strata::many(letter), "ab1"), (std::vector<String>{"\"\"|ab1", "\"a\"|b1", "\"ab\"|1"}));
  EXPECT_EQ(readings(strata::some(letter), "1"), std::vector<String>());
  EXPECT_EQ(readings(strata::some(readprec::lift(letter)), "ab"), (std::vector<String>{"\"a\"|b", "\"ab\"|"}));
  // The precedence parser passes its precedence to both sides.
  auto tight = readprec::prec(6, readprec::lift(readp::string("x")));
  auto loose = readprec::lift(readp::string("xy"));
  EXPECT_EQ(readings(readprec::readPrec_to_P(alt(tight, loose), 7), "xy"), (std::vector<String>{"\"xy\"|"}));
  EXPECT_EQ(readings(readprec::readPrec_to_P(alt(tight, loose), 5), "xy"), (std::vector<String>{"\"x\"|y", "\"xy\"|"}));
  auto applied = liftA2([](const String& a, const String& b) { return a + b; }, tight, loose);
  EXPECT_EQ(readings(applied, "xxy"), (std::vector<String>{"\"xxy\"|"}));
}

TEST(IfaceChoice, ComposeChoosesInTheOuterFunctor) {
  using LM = Compose<TyCon<List>, TyMaybe, Int>;
  LM a(List<Maybe<Int>>{Just(Int(1)), Nothing});
  LM b(List<Maybe<Int>>{Just(Int(2))});
  EXPECT_EQ(alt(a, b).getCompose, (List<Maybe<Int>>{Just(Int(1)), Nothing, Just(Int(2))}));
  EXPECT_TRUE((empty<TyCon<Compose, TyCon<List>, TyMaybe>, Int>().getCompose.null()));
  // Over Maybe the first present value wins, whatever the list inside holds.
  using ML = Compose<TyMaybe, TyCon<List>, Int>;
  ML none(Maybe<List<Int>>{});
  ML nil{Maybe<List<Int>>(List<Int>())};
  ML one(Maybe<List<Int>>(List<Int>{1}));
  EXPECT_EQ(alt(none, one).getCompose, one.getCompose);
  EXPECT_EQ(alt(nil, one).getCompose, nil.getCompose);
}

}  // namespace test_iface_choice
}  // namespace strata
