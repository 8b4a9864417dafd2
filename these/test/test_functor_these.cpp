// The functor-level these: its container interfaces, comparison and text form.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Functor/These.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata::these {
namespace test_functor_these {

using L = TyCon<List>;
using V = These1<L, L, Int>;
using N = These1<TyCon<NonEmpty>, TyCon<NonEmpty>, Int>;

TEST(These1Container, FoldsVisitFirstThenSecond) {
  const V both(List<Int>{1, 2}, List<Int>{3});
  EXPECT_EQ(toList(both), (List<Int>{1, 2, 3}));
  EXPECT_EQ(strata::length(both), 3);
  EXPECT_EQ(fmap([](Int x) { return x * 10; }, both), V(List<Int>{10, 20}, List<Int>{30}));
  EXPECT_TRUE(strata::null(This1<L, L>(List<Int>())));
  // An empty first container is not enough for null: the second one still holds an element.
  EXPECT_FALSE(strata::null(V(List<Int>(), List<Int>{1})));
  // Emptiness is about elements, not constructors, so two empty lists under These1 still count as
  // null.
  EXPECT_TRUE(strata::null(V(List<Int>(), List<Int>())));
  try {
    (void)strata::maximum(This1<L, L>(List<Int>()));
    // Reached only if maximum returns normally, which makes a missing exception a failure too.
    ADD_FAILURE();
  } catch (const ErrorCall& e) {
    EXPECT_EQ(String(e.what()), "maximum: empty structure");
  }
  // The effects of the first container run first.
  using W = std::pair<List<Int>, Int>;
  // Each step logs its element and returns it unchanged. The pair's logs are appended in visiting
  // order, [1], [2], then [3], and the second half rebuilds the original value.
  auto logged = traverse([](Int x) { return W(List<Int>{x}, x); }, both);
  EXPECT_EQ(logged.first, (List<Int>{1, 2, 3}));
  EXPECT_EQ(logged.second, both);
}

TEST(These1Container, NonEmptyFolds) {
  const N both(NonEmpty<Int>{1, 2}, NonEmpty<Int>{3});
  EXPECT_EQ(reducible::head(both), 1);
  EXPECT_EQ(reducible::last(both), 3);
  EXPECT_EQ(reducible::head(That1<TyCon<NonEmpty>, TyCon<NonEmpty>>(NonEmpty<Int>{7})), 7);
  // Each element becomes a one-element NonEmpty and these are appended, so no empty result is
  // needed and the order of the elements shows in the answer.
  EXPECT_EQ(reducible::foldMap1([](Int x) { return NonEmpty<Int>{x}; }, both), (NonEmpty<Int>{1, 2, 3}));
  EXPECT_EQ(reducible::toNonEmpty(both), (NonEmpty<Int>{1, 2, 3}));
}

TEST(These1Derived, OrderAndText) {
  // The constructor is compared before the contents: This1 sorts below That1 even though [9] is
  // greater than the empty list.
  EXPECT_LT((This1<L, L>(List<Int>{9})), (That1<L, L>(List<Int>())));
  // With the same constructor the first containers tie at [1], so the second ones decide, 5
  // against 3.
  EXPECT_GT(V(List<Int>{1}, List<Int>{5}), V(List<Int>{1}, List<Int>{3}));
  EXPECT_GT((That1<L, L>(List<Int>{1})), (This1<L, L>(List<Int>{2})));
  EXPECT_EQ(show(This1<L, L>(List<Int>{1, 2})), "This1 [1,2]");
  String out;
  // Precedence 11 is that of a constructor argument, where an applied constructor needs
  // parentheses; show prints at 0 and adds none.
  showsPrec(11, This1<L, L>(List<Int>{1, 2}), out);
  EXPECT_EQ(out, "(This1 [1,2])");
  EXPECT_EQ(show(V(List<Int>{1}, List<Int>())), "These1 [1] []");
  // The field itself is printed as an argument, so Just 3 gains parentheses while a list, already
  // bracketed, does not.
  EXPECT_EQ(show(That1<L, TyMaybe>(Maybe<Int>(3))), "That1 (Just 3)");
  EXPECT_EQ(readMaybe<V>("These1 [1] [2]"), Maybe<V>(V(List<Int>{1}, List<Int>{2})));
  EXPECT_EQ(readMaybe<V>(" ( This1 [] ) "), Maybe<V>(This1<L, L>(List<Int>())));
  // In turn: a missing field, a longer identifier that merely starts with the constructor name,
  // and the wrong letter case.
  for (const char* bad : {"That1", "This1x []", "this1 []"}) EXPECT_EQ(readMaybe<V>(bad), Maybe<V>()) << bad;
  String listed;
  showList(std::vector<V>{This1<L, L>(List<Int>{1}), That1<L, L>(List<Int>())}, listed);
  EXPECT_EQ(listed, "[This1 [1],That1 []]");
  // Every parse with what remains after it.
  using Parses = std::vector<std::pair<V, String>>;
  EXPECT_EQ(readsPrec<V>(0, "These1 [1] [2]"), (Parses{{V(List<Int>{1}, List<Int>{2}), ""}}));
  // The blank after the closing parenthesis stays in the remainder, since the parse stops at the
  // end of the value.
  EXPECT_EQ(readsPrec<V>(0, " ( This1 [] ) rest"), (Parses{{This1<L, L>(List<Int>()), " rest"}}));
  // At 11 a bare application is no parse at all, giving an empty vector and not an exception; the
  // parenthesised text in the next check succeeds.
  EXPECT_EQ(readsPrec<V>(11, "This1 [1]"), Parses{});
  EXPECT_EQ(readsPrec<V>(11, "(This1 [1])"), (Parses{{This1<L, L>(List<Int>{1}), ""}}));
  for (const V& v : {This1<L, L>(List<Int>{-1}), That1<L, L>(List<Int>()), V(List<Int>{-2, 3}, List<Int>{4})})
    EXPECT_EQ(read<V>(show(v)), v);
}

TEST(These1Derived, LiftedForms) {
  int calls = 0;
  auto eq = [&calls](Int a, Int b) { ++calls; return a == b; };
  // Both lists are [1], so only the constructors differ. The zero count shows that the mismatch is
  // settled before any element is compared.
  EXPECT_FALSE((Eq1<TyCon<These1, L, L>>::liftEq(eq, This1<L, L>(List<Int>{1}), That1<L, L>(List<Int>{1}))));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(eq1(V(List<Int>{1}, List<Int>{2}), V(List<Int>{1}, List<Int>{2})));
  EXPECT_EQ(compare1(V(List<Int>{1}, List<Int>{5}), V(List<Int>{1}, List<Int>{3})), GT);
  for (const V& v : {This1<L, L>(List<Int>{-1, 2}), That1<L, L>(List<Int>()), V(List<Int>{1}, List<Int>{-4})}) {
    String text;
    showsPrec1(11, v, text);
    String plain;
    showsPrec(11, v, plain);
    EXPECT_EQ(text, plain);
    // The text was written at 11, so it carries the parentheses that a reader at 11 demands.
    auto parses = readprec::readPrec_to_S(readPrec1<TyCon<These1, L, L>, Int>(), 11)(text);
    // An assertion and not an expectation, because front() on an empty vector is undefined.
    ASSERT_FALSE(parses.empty()) << text;
    EXPECT_EQ(parses.front().first, v);
    // show writes at 0, without parentheses, so the same reader must reject it.
    EXPECT_TRUE(readprec::readPrec_to_S(readPrec1<TyCon<These1, L, L>, Int>(), 11)(show(v)).empty());
  }
}

TEST(These1Derived, LiftedReadersByName) {
  using R = Read1<TyCon<These1, L, L>>;
  // Lambdas fix the element type to Int and give the lifted reader plain callables for one element
  // and for a list.
  auto rp = [](Int d, std::string_view s) { return readsPrec<Int>(d, s); };
  auto rl = [](std::string_view s) { return readList<Int>(s); };
  using One = std::vector<std::pair<V, String>>;
  EXPECT_EQ(R::liftReadsPrec(rp, rl, 0, "These1 [1] [2] rest"), (One{{V(List<Int>{1}, List<Int>{2}), " rest"}}));
  EXPECT_EQ(R::liftReadsPrec(rp, rl, 11, "This1 [1]"), One{});
  EXPECT_EQ(R::liftReadsPrec(rp, rl, 11, "(This1 [1])"), (One{{This1<L, L>(List<Int>{1}), ""}}));
  using Many = std::vector<std::pair<std::vector<V>, String>>;
  EXPECT_EQ(R::liftReadList(rp, rl, "[This1 [1],That1 []]"),
            (Many{{{This1<L, L>(List<Int>{1}), That1<L, L>(List<Int>())}, ""}}));
  // This form takes and returns parser values instead of functions on text, so it needs
  // readPrec_to_S to run. The brackets delimit the elements, which is why That1 [7] needs no
  // parentheses even at 11.
  auto listP = R::liftReadListPrec(readPrec<Int>(), readListPrec<Int>());
  EXPECT_EQ(readprec::readPrec_to_S(listP, 11)("[That1 [7]]"), (Many{{{That1<L, L>(List<Int>{7})}, ""}}));
}

// The representation names both constructors and the element.
TEST(These1Derived, TypeRepresentation) {
  TypeRep r = typeRep<These1<L, TyMaybe, Int>>();
  // The list constructor is written [], and each argument follows separated by a blank.
  EXPECT_EQ(showTypeable(r), "These1 [] Maybe Int");
  EXPECT_NE(r, (typeRep<These1<TyMaybe, L, Int>>()));
  EXPECT_NE(r, (typeRep<These1<L, TyMaybe, Bool>>()));
  EXPECT_EQ(typeRepTyCon(r).module(), "Data.Functor.These");
  // A partly applied constructor is itself an application, so it is parenthesised as an argument.
  EXPECT_EQ(showTypeable(typeRep<These1<TyCon<Either, Int>, L, Bool>>()), "These1 (Either Int) [] Bool");
  // With all three arguments supplied, the representation has the kind of an ordinary type.
  EXPECT_EQ(typeRepKind(r), trType());
}

}  // namespace test_functor_these
}  // namespace strata::these
