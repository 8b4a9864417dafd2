// Choice: Alternative and MonadPlus over the optional value, the list, the
// two parsers and the composition of functors; mzero and mplus are empty
// and alt, and mzero absorbs bind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Control/Applicative/Lift.hpp"
#include "strata/Control/Applicative/ZipList.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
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

// The repetition defaults never recurse without end: they give the value
// where the repetition stops and raise the divergence error where it never
// does, also when the rest they need is the very one being made.
TEST(IfaceChoice, RepetitionDefaultsStopOrRaise) {
  using LI = List<Int>;
  using LLI = List<LI>;
  const String never = "many: the action never fails, so the repetition never ends";
  auto message = [](const auto& f) -> String {
    try {
      f();
    } catch (const ErrorCall& e) {
      return e.message();
    }
    return "no error";
  };
  // Over a deferred outer layer: [] and [[[]]] over the empty list.
  using CLL = Compose<TyCon<List>, TyCon<List>, Int>;
  EXPECT_TRUE(strata::some(CLL(LLI())).getCompose.null());
  EXPECT_EQ(strata::many(CLL(LLI())).getCompose, (List<LLI>{LLI{LI()}}));
  auto endless = strata::many(CLL(LLI{LI{1}}));  // built, not yet made
  EXPECT_EQ(message([&] { (void)endless.getCompose.null(); }), never);
  EXPECT_EQ(message([&] { (void)endless.getCompose.null(); }), never);  // the same error again
  using CLM = Compose<TyCon<List>, TyMaybe, Int>;
  EXPECT_EQ(message([] { (void)strata::some(CLM(List<Maybe<Int>>{Nothing})).getCompose.null(); }),
            "some: the action never fails, so the repetition never ends");
  // Over a strict outer layer: the value where v holds no result.
  using CML = Compose<TyMaybe, TyCon<List>, Int>;
  EXPECT_EQ(strata::many(CML(Maybe<LI>())).getCompose, Maybe<LLI>(LLI{LI()}));
  EXPECT_EQ(strata::some(CML(Maybe<LI>())).getCompose, Maybe<LLI>());
  EXPECT_EQ(message([] { strata::many(CML(Maybe<LI>(LI{1}))); }), never);
  using L = Lift<TyMaybe, Int>;
  ASSERT_TRUE(strata::many(L(Other(Maybe<Int>()))).isPure());
  EXPECT_EQ(strata::many(L(Other(Maybe<Int>()))).pure(), LI());
  EXPECT_EQ(message([] { strata::many(L(Pure(Int(1)))); }), never);
  // The zip list: no element ends some at once; many is the endless [].
  EXPECT_TRUE(strata::some(ZipList<Int>(LI())).getZipList.null());
  EXPECT_EQ(take(3, strata::many(ZipList<Int>(LI())).getZipList), (LLI{LI(), LI(), LI()}));
  // Carriers over a type that cannot defer: the first run decides.
  using MI = MaybeT<TyIdentity, Int>;
  EXPECT_EQ(strata::many(MI{Identity<Maybe<Int>>(Nothing)}).runMaybeT.runIdentity, Maybe<LI>(LI()));
  EXPECT_EQ(strata::some(MI{Identity<Maybe<Int>>(Nothing)}).runMaybeT.runIdentity, Maybe<LI>());
  EXPECT_EQ(message([] { strata::many(MI{Identity<Maybe<Int>>(Just(Int(2)))}); }), never);
  using TI = ListT<TyIdentity, Int>;
  EXPECT_EQ(strata::many(TI{Identity<LI>(LI())}).runListT.runIdentity, LLI{LI()});
  // A carrier that is a function runs its rest as it goes: every element,
  // then the repetition stops at the first failed run.
  using SS = strict::StateT<LI, TyMaybe, Int>;
  SS pop{[](LI xs) -> Maybe<std::pair<Int, LI>> {
    if (xs.null()) return Nothing;
    return std::pair<Int, LI>(xs.head(), xs.tail());
  }};
  auto all = strata::many(pop).runStateT(LI{1, 2, 3});
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->first, (LI{1, 2, 3}));
  EXPECT_TRUE(all->second.null());
  EXPECT_FALSE(strata::some(pop).runStateT(LI()).has_value());
  // An action carrier: the runs up to the first that fails.
  auto left = std::make_shared<Int>(3);
  MaybeT<TyIO, Int> next{io([left] { return *left == 0 ? Maybe<Int>() : Maybe<Int>((*left)--); })};
  EXPECT_EQ(runIO(strata::many(next).runMaybeT), Maybe<LI>(LI{3, 2, 1}));
}

}  // namespace test_iface_choice
}  // namespace strata
