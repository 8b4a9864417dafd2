// The worked examples and edge cases of splitting, as one table of (call,
// input, pieces) in the text form of the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "split_support.hpp"

namespace test_split_cases {

using namespace strata::split;
using namespace split_test;
using strata::Function;

using Pieces = List<List<Char>>;
using Nums = List<List<Int>>;

// The whole of d is one delimiter, matched as a sequence, and its delimiters stay in the result
// because Keep is the default. A row that wants them gone or merged wraps this in dropDelims,
// keepDelimsL or keepDelimsR.
Splitter<Char> on(std::u32string_view d) { return onSublist(S(d)); }
// The splitter of the predicates "equals c", with the default policies.
Splitter<Char> preds(std::u32string_view d) {
  // The four policies are spelled out here because this splitter is built directly and not by
  // onSublist. They have to stay equal to the defaults checked in
  // MadeSplittersHaveTheDefaultPolicies. The input "a..b...c....d.." is run both through this
  // helper and through splitOn with the same expected pieces, so a delimiter held as predicates
  // must split just as one held as elements.
  return Splitter<Char>(predicatesFor(d), Keep, KeepBlankFields, KeepBlank, KeepBlank);
}
bool isX(Char c) { return c == U'x'; }
List<Int> upTo(Int n) { return strata::rangeFromTo(Int(1), n); }

// One row of the table. The element type of the result is hidden behind run, which returns text,
// so character rows and numeric rows can share one array and one test body.
struct Case {
  // A label for failure messages, not a key: several rows share one, such as "splitOn ;" on
  // different inputs.
  const char* call;
  std::u32string input;  // the input of the character cases; unused by the numeric ones
  std::function<std::string(const List<Char>&)> run;
  // The exact text strata::show must give, brackets, quotes and commas included, so a change in
  // how lists are shown breaks rows even where the splitting is right.
  const char* pieces;
};

template <class F>
std::function<std::string(const List<Char>&)> chars(F f) {
  // f is captured by value because the std::function lives in the static table long after chars
  // has returned. Making the text reads the result to its end, so f must return a finite list.
  return [f](const List<Char>& xs) { return text(f(xs)); };
}
template <class F>
std::function<std::string(const List<Char>&)> nums(F f) {
  // The list argument is ignored, so a numeric row simply runs the same call twice in the test
  // below. Calls with endless results, such as chunksOf 0 on a non-empty list, must be cut by take
  // inside f or the text would never be finished.
  return [f](const List<Char>&) { return text(f()); };
}

// How the policies act on "a;b;;c;": the engine sees a ; b ; blank ; c ; blank. Keep shows all
// nine chunks and Drop leaves the five texts. KeepLeft glues each delimiter to the text after it,
// so the blanks turn into a bare ";" each. KeepRight glues it to the text before it, so the inner
// blank becomes ";" and the last blank stays. A delimiter of no predicates matches before every
// element without using it up, which is why "abc" then starts with a blank piece.
const Case cases[] = {
    // The engine under each policy.
    {"defaultSplitter", U"", chars([](auto xs) { return split(defaultSplitter<Char>(), xs); }), R"([""])"},
    {"defaultSplitter", U"abc", chars([](auto xs) { return split(defaultSplitter<Char>(), xs); }), R"(["abc"])"},
    {"; Keep", U"a;b;;c;", chars([](auto xs) { return split(on(U";"), xs); }),
     R"(["a",";","b",";","",";","c",";",""])"},
    {"; Drop", U"a;b;;c;", chars([](auto xs) { return split(dropDelims(on(U";")), xs); }), R"(["a","b","","c",""])"},
    {"; KeepLeft", U"a;b;;c;", chars([](auto xs) { return split(keepDelimsL(on(U";")), xs); }),
     R"(["a",";b",";",";c",";"])"},
    {"; KeepRight", U"a;b;;c;", chars([](auto xs) { return split(keepDelimsR(on(U";")), xs); }),
     R"(["a;","b;",";","c;",""])"},
    {"; Condense Keep", U"a;;b", chars([](auto xs) { return split(condense(on(U";")), xs); }), R"(["a",";;","b"])"},
    {"; DropBlankFields Keep", U"a;;b", chars([](auto xs) { return split(dropInnerBlanks(on(U";")), xs); }),
     R"(["a",";",";","b"])"},
    {"; DropBlankFields Drop", U"a;;b;;",
     chars([](auto xs) { return split(dropDelims(dropInnerBlanks(on(U";"))), xs); }), R"(["a","b",""])"},
    {"; DropBlankFields KeepRight", U"a;;b",
     chars([](auto xs) { return split(keepDelimsR(dropInnerBlanks(on(U";"))), xs); }), R"(["a;",";","b"])"},
    {"; DropBlank both ends, Keep", U";;a;;",
     chars([](auto xs) { return split(dropFinalBlank(dropInitBlank(on(U";"))), xs); }),
     R"([";","",";","a",";","",";"])"},
    {"predicates . . Drop", U"a..b...c....d..", chars([](auto xs) { return split(dropDelims(preds(U"..")), xs); }),
     R"(["a","b",".c","","d",""])"},
    {"predicates a a Keep", U"aaa", chars([](auto xs) { return split(preds(U"aa"), xs); }), R"(["","aa","a"])"},
    {"predicates a b Keep", U"xa", chars([](auto xs) { return split(preds(U"ab"), xs); }), R"(["xa"])"},
    {"no predicates Keep", U"abc", chars([](auto xs) { return split(preds(U""), xs); }),
     R"(["","","a","","b","","c"])"},
    {"no predicates Drop", U"abc", chars([](auto xs) { return split(dropDelims(preds(U"")), xs); }),
     R"(["","a","b","c"])"},
    {"no predicates Drop", U"", chars([](auto xs) { return split(dropDelims(preds(U"")), xs); }), R"([""])"},
    // Edge cases of the engine.
    {"empty input, DropBlank at the start", U"", chars([](auto xs) { return split(dropInitBlank(on(U";")), xs); }),
     "[]"},
    {"empty input, DropBlank at the end", U"", chars([](auto xs) { return split(dropFinalBlank(on(U";")), xs); }),
     "[]"},
    {"leading ; KeepRight", U";a", chars([](auto xs) { return split(keepDelimsR(on(U";")), xs); }), R"([";","a"])"},
    {"trailing ; KeepLeft", U"a;", chars([](auto xs) { return split(keepDelimsL(on(U";")), xs); }), R"(["a",";"])"},
    {"leading ; KeepLeft", U";a;b", chars([](auto xs) { return split(keepDelimsL(on(U";")), xs); }),
     R"(["",";a",";b"])"},
    {"trailing ; KeepRight", U"a;b;", chars([](auto xs) { return split(keepDelimsR(on(U";")), xs); }),
     R"(["a;","b;",""])"},
    {"; Condense Drop", U"a;;b", chars([](auto xs) { return split(dropDelims(condense(on(U";"))), xs); }),
     R"(["a","b"])"},
    {"; Condense KeepRight", U"a;;b;", chars([](auto xs) { return split(keepDelimsR(condense(on(U";"))), xs); }),
     R"(["a;;","b;",""])"},
    {"; Condense KeepLeft", U";;a;;b", chars([](auto xs) { return split(keepDelimsL(condense(on(U";"))), xs); }),
     R"(["",";;a",";;b"])"},
    {"DropBlank at the start removes one blank", U";;a",
     chars([](auto xs) { return split(dropInitBlank(dropDelims(on(U";"))), xs); }), R"(["","a"])"},
    {"no predicates KeepRight", U"ab", chars([](auto xs) { return split(keepDelimsR(preds(U"")), xs); }),
     R"(["","a","b"])"},
    {"no predicates KeepLeft", U"ab", chars([](auto xs) { return split(keepDelimsL(preds(U"")), xs); }),
     R"(["","a","b"])"},
    // The ready-made functions.
    {"splitOn ..", U"a..b...c....d..", chars([](auto xs) { return splitOn(S(U".."), xs); }),
     R"(["a","b",".c","","d",""])"},
    {"splitOn ;", U"a;b;c;", chars([](auto xs) { return splitOn(S(U";"), xs); }), R"(["a","b","c",""])"},
    {"splitOn ;", U"", chars([](auto xs) { return splitOn(S(U";"), xs); }), R"([""])"},
    {"splitOn ;", U";", chars([](auto xs) { return splitOn(S(U";"), xs); }), R"(["",""])"},
    {"splitOn empty", U"abc", chars([](auto xs) { return splitOn(S(U""), xs); }), R"(["","a","b","c"])"},
    {"splitOneOf ;.,", U"foo,bar;baz.glurk", chars([](auto xs) { return splitOneOf(S(U";.,"), xs); }),
     R"(["foo","bar","baz","glurk"])"},
    {"splitOneOf ;.,", U";", chars([](auto xs) { return splitOneOf(S(U";.,"), xs); }), R"(["",""])"},
    {"splitWhen x", U"", chars([](auto xs) { return splitWhen(isX, xs); }), R"([""])"},
    {"splitWhen x", U"x", chars([](auto xs) { return splitWhen(isX, xs); }), R"(["",""])"},
    {"endBy ;", U"foo;bar;baz;", chars([](auto xs) { return endBy(S(U";"), xs); }), R"(["foo","bar","baz"])"},
    {"endBy ;", U"foo;bar;baz", chars([](auto xs) { return endBy(S(U";"), xs); }), R"(["foo","bar","baz"])"},
    {"endBy ;", U"", chars([](auto xs) { return endBy(S(U";"), xs); }), "[]"},
    {"endBy ;", U";;", chars([](auto xs) { return endBy(S(U";"), xs); }), R"(["",""])"},
    {"endByOneOf ;,", U"a;b,,", chars([](auto xs) { return endByOneOf(S(U";,"), xs); }), R"(["a","b",""])"},
    {"wordsBy x", U"dogxxxcatxbirdxx", chars([](auto xs) { return wordsBy(isX, xs); }), R"(["dog","cat","bird"])"},
    {"wordsBy x", U"xxx", chars([](auto xs) { return wordsBy(isX, xs); }), "[]"},
    {"linesBy x", U"dogxxxcatxbirdxx", chars([](auto xs) { return linesBy(isX, xs); }),
     R"(["dog","","","cat","bird",""])"},
    {"linesBy x", U"", chars([](auto xs) { return linesBy(isX, xs); }), "[]"},
    {"linesBy x", U"xa", chars([](auto xs) { return linesBy(isX, xs); }), R"(["","a"])"},
    {"startsWith a", U"xabca", chars([](auto xs) { return split(startsWith(S(U"a")), xs); }), R"(["x","abc","a"])"},
    {"startsWith a", U"aa", chars([](auto xs) { return split(startsWith(S(U"a")), xs); }), R"(["a","a"])"},
    {"startsWith a", U"", chars([](auto xs) { return split(startsWith(S(U"a")), xs); }), "[]"},
    {"startsWithOneOf ab", U"xaybz", chars([](auto xs) { return split(startsWithOneOf(S(U"ab")), xs); }),
     R"(["x","ay","bz"])"},
    {"endsWith .", U"a.b.c", chars([](auto xs) { return split(endsWith(S(U".")), xs); }), R"(["a.","b.","c"])"},
    {"endsWith .", U"a.b.", chars([](auto xs) { return split(endsWith(S(U".")), xs); }), R"(["a.","b."])"},
    {"endsWith .", U"", chars([](auto xs) { return split(endsWith(S(U".")), xs); }), "[]"},
    {"endsWithOneOf .!", U"a.b!c", chars([](auto xs) { return split(endsWithOneOf(S(U".!")), xs); }),
     R"(["a.","b!","c"])"},
    {"condense oneOf ;.", U"a;b;.c", chars([](auto xs) { return split(condense(oneOf(S(U";."))), xs); }),
     R"(["a",";","b",";.","c"])"},
    {"dropBlanks oneOf :", U"::b:::a", chars([](auto xs) { return split(dropBlanks(oneOf(S(U":"))), xs); }),
     R"(["::","b",":::","a"])"},
    {"dropInnerBlanks oneOf :", U"::b:::a", chars([](auto xs) { return split(dropInnerBlanks(oneOf(S(U":"))), xs); }),
     R"(["",":",":","b",":",":",":","a"])"},
    {"oneOf nothing", U"abc", chars([](auto xs) { return split(oneOf(S(U"")), xs); }), R"(["abc"])"},
    {"whenElt never", U"abc", chars([](auto xs) { return split(whenElt<Char>([](Char) { return false; }), xs); }),
     R"(["abc"])"},
    {"sepBy, unintercalate, sepByOneOf", U"a;b,c",
     chars([](auto xs) {
       // The three results go into one list, which adds an outer pair of brackets to the expected
       // text. On "a;b,c" the first call cuts only at the semicolon, the second only at the comma,
       // and the third at either.
       return List<Pieces>{sepBy(S(U";"), xs), unintercalate(S(U","), xs), sepByOneOf(S(U";,"), xs)};
     }),
     R"([["a","b,c"],["a;b","c"],["a","b","c"]])"},
    {"the last of two combinators on one field wins", U"a;;b;",
     chars([](auto xs) {
       // Each combinator overwrites one policy field, so the outermost call decides. With
       // dropInnerBlanks outside condense, the two semicolons of "a;;b;" stay separate and only
       // the blank between them goes. With keepDelimsL outside keepDelimsR, delimiters join the
       // text that follows.
       return List<Pieces>{split(dropInnerBlanks(condense(on(U";"))), xs), split(keepDelimsL(keepDelimsR(on(U";"))), xs),
                           split(dropDelims(dropDelims(on(U";"))), xs)};
     }),
     R"([["a",";",";","b",";",""],["a",";",";b",";"],["a","","b",""]])"},
    // Sizes and positions.
    {"chunksOf 3 [1..7]", U"", nums([] { return chunksOf(3, upTo(7)); }), "[[1,2,3],[4,5,6],[7]]"},
    {"chunksOf 3 []", U"", nums([] { return chunksOf(3, List<Int>()); }), "[]"},
    {"chunksOf 0 []", U"", nums([] { return chunksOf(0, List<Int>()); }), "[]"},
    {"chunksOf -2 []", U"", nums([] { return chunksOf(-2, List<Int>()); }), "[]"},
    {"take 3 of chunksOf 0 [1,2]", U"", nums([] { return strata::take(3, chunksOf(0, List<Int>{1, 2})); }),
     "[[],[],[]]"},
    {"take 2 of chunksOf -1 [1]", U"", nums([] { return strata::take(2, chunksOf(-1, List<Int>{1})); }), "[[],[]]"},
    {"chunksOf 1 [1..3]", U"", nums([] { return chunksOf(1, upTo(3)); }), "[[1],[2],[3]]"},
    {"chunk, splitEvery 2 [1..3]", U"",
     nums([] { return List<Nums>{chunk(2, upTo(3)), splitEvery(2, upTo(3))}; }), "[[[1,2],[3]],[[1,2],[3]]]"},
    {"splitPlaces [2,3,4] [1..20]", U"", nums([] { return splitPlaces(List<Int>{2, 3, 4}, upTo(20)); }),
     "[[1,2],[3,4,5],[6,7,8,9]]"},
    {"splitPlaces [4,9] [1..10]", U"", nums([] { return splitPlaces(List<Int>{4, 9}, upTo(10)); }),
     "[[1,2,3,4],[5,6,7,8,9,10]]"},
    {"splitPlaces [4,9,3] [1..10]", U"", nums([] { return splitPlaces(List<Int>{4, 9, 3}, upTo(10)); }),
     "[[1,2,3,4],[5,6,7,8,9,10]]"},
    {"splitPlacesBlanks [4,9,3] [1..10]", U"", nums([] { return splitPlacesBlanks(List<Int>{4, 9, 3}, upTo(10)); }),
     "[[1,2,3,4],[5,6,7,8,9,10],[]]"},
    {"splitPlaces [0,2] [1,2,3]", U"", nums([] { return splitPlaces(List<Int>{0, 2}, upTo(3)); }), "[[],[1,2]]"},
    {"splitPlaces [2,-1,0] [1,2,3]", U"", nums([] { return splitPlaces(List<Int>{2, -1, 0}, upTo(3)); }),
     "[[1,2],[],[]]"},
    {"splitPlaces [3,0,-1] [1,2,3]: nothing once the input is used up", U"",
     nums([] { return splitPlaces(List<Int>{3, 0, -1}, upTo(3)); }), "[[1,2,3]]"},
    {"splitPlacesBlanks [1,2] []", U"", nums([] { return splitPlacesBlanks(List<Int>{1, 2}, List<Int>()); }),
     "[[],[]]"},
    {"splitPlaces with Word8 and Integer lengths", U"",
     nums([] {
       // Lengths may be of integral types other than Int. The second call asks for 2 and then for
       // 2 to the power 70 elements, which no 64-bit count can hold, and it must simply yield the
       // [3,4] that is left instead of a wrapped length.
       return List<Nums>{splitPlaces(List<strata::Word8>{1, 2}, upTo(4)),
                         splitPlaces(List<strata::Integer>{strata::Integer(2), strata::Integer(1) << 70}, upTo(4))};
     }),
     "[[[1],[2,3]],[[1,2],[3,4]]]"},
    {"divvy 5 5 [1..20]", U"", nums([] { return divvy(5, 5, upTo(20)); }),
     "[[1,2,3,4,5],[6,7,8,9,10],[11,12,13,14,15],[16,17,18,19,20]]"},
    {"divvy 5 2 [1..10]", U"", nums([] { return divvy(5, 2, upTo(10)); }), "[[1,2,3,4,5],[3,4,5,6,7],[5,6,7,8,9]]"},
    {"divvy 3 1 [1,2]", U"", nums([] { return divvy(3, 1, upTo(2)); }), "[]"},
    {"divvy 0 2 [1,2,3]", U"", nums([] { return divvy(0, 2, upTo(3)); }), "[[],[]]"},
    {"divvy -1 1 [1,2]", U"", nums([] { return divvy(-1, 1, upTo(2)); }), "[]"},
    {"divvy 2 0 []", U"", nums([] { return divvy(2, 0, List<Int>()); }), "[]"},
    {"divvy 2 3 [1..7]", U"", nums([] { return divvy(2, 3, upTo(7)); }), "[[1,2],[4,5]]"},
    {"chop of pairs", U"",
     nums([] {
       // The step returns a piece and the rest, and chop calls it again on that rest until nothing
       // remains: [1..5] gives [1,2] with [3,4,5], then [3,4] with [5], then [5] with the empty
       // list. A step that never shortens its input would make the result endless.
       return chop([](const List<Int>& xs) { return std::pair(strata::take(2, xs), strata::drop(2, xs)); }, upTo(5));
     }),
     "[[1,2],[3,4],[5]]"},
    {"build", U"", nums([] { return build<Int>([](auto c, List<Int> e) { return c(1, c(2, e)); }); }), "[1,2]"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.call; }

class SplitCases : public ::testing::TestWithParam<Case> {};

// Each case on the input held in one packed segment and as one cell per
// element, which the engine reads by different paths.
TEST_P(SplitCases, Pieces) {
  const Case& c = GetParam();
  EXPECT_EQ(c.run(S(c.input)), c.pieces) << c.call;
  EXPECT_EQ(c.run(cells(c.input)), c.pieces) << c.call << " on cells";
}

// Makes one test per row, named by its index in the array, so the repeated labels do not clash.
// Inserting a row renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(All, SplitCases, ::testing::ValuesIn(cases));

TEST(SplitChop, EmptyListNeverCallsTheStep) {
  bool called = false;
  auto r = chop(
      [&called](const List<Int>& xs) {
        called = true;
        // If the step did run, it would give one empty piece, so the check on r.null() would fail
        // as well as the flag.
        return std::pair(xs, List<Int>());
      },
      List<Int>());
  // This has to come before the check of the flag: looking at the result is what would make a
  // deferred step run.
  EXPECT_TRUE(r.null());
  EXPECT_FALSE(called);
}

TEST(SplitDivvy, StepBelowOneRaisesOnANonEmptyList) {
  // Zero and a negative step are both below the limit. The table row "divvy 2 0 []" holds the
  // other half of the rule: on an empty list the same step gives an empty result and no error.
  for (Int m : {Int(0), Int(-3)}) {
    // The call stands outside the try block, so building the result must not raise. The error is
    // due only when the first cell is asked for.
    auto r = divvy(2, m, List<Int>{1, 2, 3});
    try {
      (void)r.null();
      ADD_FAILURE() << "no error for step " << m;
    } catch (const strata::ErrorCall& e) {
      // The message carries the step itself, so a fixed text would pass for at most one of the two
      // values.
      EXPECT_EQ(std::string(e.what()), "Data.List.Split.divvy: the step must be at least 1, not " + std::to_string(m));
    }
  }
}

TEST(SplitValues, PoliciesAndChunksShowAndCompare) {
  EXPECT_EQ(text(Drop), "Drop");
  EXPECT_EQ(text(KeepBlankFields), "KeepBlankFields");
  EXPECT_EQ(text(DropBlank), "DropBlank");
  std::string s;
  // Precedence 11 is that of a constructor's argument, where a value with arguments of its own
  // needs parentheses. KeepRight has none and stays bare, while the Text chunk below comes out in
  // parentheses.
  strata::showsPrec(11, KeepRight, s);
  EXPECT_EQ(s, "KeepRight");
  EXPECT_EQ(text(Delim(S(U";"))), R"(Delim ";")");
  s.clear();
  strata::showsPrec(11, Text_(S(U"ab")), s);
  EXPECT_EQ(s, R"((Text "ab"))");
  EXPECT_EQ(text(List<Chunk<Int>>{Text_(List<Int>{1, 2}), Delim(List<Int>())}), "[Text [1,2],Delim []]");
  EXPECT_EQ(Delim(S(U"a")), Delim(S(U"a")));
  // Equality covers the kind of a chunk as well as its elements.
  EXPECT_NE(Delim(S(U"a")), Text_(S(U"a")));
  EXPECT_NE(Text_(S(U"a")), Text_(S(U"b")));
  // The kind does not depend on the content: an empty Delim is still a delimiter. That matters for
  // a delimiter of no predicates, whose matches are all empty.
  EXPECT_TRUE(isDelim(Delim(S(U""))) && isText(Text_(S(U""))) && !isText(Delim(S(U""))));
  EXPECT_EQ(fromElem(Text_(S(U"ab"))), S(U"ab"));
  EXPECT_EQ(match(Delim(S(U"ab")), [](const List<Char>&) { return 0; }, [](const List<Char>&) { return 1; }), 0);
}

TEST(SplitValues, MadeSplittersHaveTheDefaultPolicies) {
  for (const Splitter<Char>& s : {onSublist(S(U"ab")), oneOf(S(U"ab")), whenElt<Char>(isX), defaultSplitter<Char>()}) {
    EXPECT_EQ(s.delimPolicy, Keep);
    EXPECT_EQ(s.condensePolicy, KeepBlankFields);
    EXPECT_EQ(s.initBlankPolicy, KeepBlank);
    EXPECT_EQ(s.finalBlankPolicy, KeepBlank);
  }
  // A sublist has one predicate per element, to be met in order by successive elements. oneOf has
  // a single predicate that accepts any of the three, so its delimiter is one element long.
  EXPECT_EQ(strata::length(onSublist(S(U"abc")).delimiter.predicates()), 3);
  EXPECT_EQ(strata::length(oneOf(S(U"abc")).delimiter.predicates()), 1);
  // The stored predicates are the delimiter: they alone split the same way.
  auto d = onSublist(S(U"ab")).delimiter.predicates();
  EXPECT_TRUE(strata::index(d, 0)(U'a') && !strata::index(d, 0)(U'b') && strata::index(d, 1)(U'b'));
  // dropBlanks sets three policies at once and leaves the delimiter policy alone. So "::b:::a"
  // gives "::", "b", ":::" and "a": runs are joined and the blank in front is gone, but the
  // delimiters remain.
  auto t = dropBlanks(onSublist(S(U";")));
  EXPECT_EQ(t.condensePolicy, Condense);
  EXPECT_EQ(t.initBlankPolicy, DropBlank);
  EXPECT_EQ(t.finalBlankPolicy, DropBlank);
  EXPECT_EQ(t.delimPolicy, Keep);
}

TEST(SplitEngine, StepsAndSearch) {
  auto d = onSublist(S(U"ab")).delimiter;
  // matchDelim tests only the front of the list and returns the matched elements and what follows.
  // Below, "a" fails because the input ends inside the delimiter, and "ba" because the match would
  // have to start at the second element or later.
  auto m = matchDelim(d, S(U"abc"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->first, S(U"ab"));
  EXPECT_EQ(m->second, S(U"c"));
  EXPECT_FALSE(matchDelim(d, S(U"a")));
  EXPECT_FALSE(matchDelim(d, S(U"ba")));
  // With no predicates there is nothing to fail, so the match succeeds on empty input too and
  // takes no elements.
  for (const List<Char>& xs : {S(U"abc"), S(U"")}) {
    auto e = matchDelim(predicatesFor(U""), xs);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->first.null());
    EXPECT_EQ(e->second, xs);
  }

  // breakDelim searches for the first match. The text before it is a plain list, while the match
  // itself sits behind force(), so the piece can be read without first finding where it ends.
  auto [before, found] = breakDelim(d, S(U"xxabyy"));
  EXPECT_EQ(before, S(U"xx"));
  ASSERT_TRUE(found.force());
  EXPECT_EQ(found.force()->first, S(U"ab"));
  EXPECT_EQ(found.force()->second, S(U"yy"));
  // The input ends after half a delimiter, so the "a" belongs to the piece and there is no match.
  auto [all, none] = breakDelim(d, S(U"xa"));
  EXPECT_EQ(all, S(U"xa"));
  EXPECT_FALSE(none.force());
  auto [nothingBefore, front] = breakDelim(d, S(U"abz"));
  EXPECT_TRUE(nothingBefore.null());
  EXPECT_EQ(front.force()->second, S(U"z"));
  // Empty input still holds a match for the empty delimiter. A caller that kept searching the rest
  // without a check for its end would never stop.
  auto [e0, e1] = breakDelim(predicatesFor(U""), S(U""));
  EXPECT_TRUE(e0.null());
  ASSERT_TRUE(e1.force());
  EXPECT_TRUE(e1.force()->first.null() && e1.force()->second.null());

  using C = List<Chunk<Char>>;
  // No chunks at all become one blank text, which is why splitting empty input gives one empty
  // piece and not none.
  EXPECT_EQ(text(insertBlanks(KeepBlankFields, C())), R"([Text ""])");
  // This form adds no blank in front of the first delimiter, only between neighbours and after the
  // last one.
  EXPECT_EQ(text(insertBlanksAfterFirst(KeepBlankFields, C{Delim(S(U";")), Delim(S(U";"))})),
            R"([Delim ";",Text "",Delim ";",Text ""])");
  // DropBlankFields leaves out only the blank between two neighbouring delimiters. Those at the
  // two ends are still added and are governed by the start and end policies.
  EXPECT_EQ(text(insertBlanks(DropBlankFields, C{Delim(S(U";")), Delim(S(U";"))})),
            R"([Text "",Delim ";",Delim ";",Text ""])");
  EXPECT_EQ(text(doCondense(Condense, C{Text_(S(U"a")), Delim(S(U";")), Delim(S(U",")), Text_(S(U"b"))})),
            R"([Text "a",Delim ";,",Text "b"])");
  // A delimiter joins the text right after it. The comma is followed by another delimiter and the
  // full stop by nothing, so both stay chunks of their own.
  EXPECT_EQ(text(mergeLeft(C{Delim(S(U";")), Text_(S(U"a")), Delim(S(U",")), Delim(S(U"."))})),
            R"([Text ";a",Delim ",",Delim "."])");
  // The mirror case: "a" takes the comma after it, and the full stop then has no text directly
  // before it and stays alone, as does the leading semicolon.
  EXPECT_EQ(text(mergeRight(C{Delim(S(U";")), Text_(S(U"a")), Delim(S(U",")), Delim(S(U".")), Text_(S(U"b"))})),
            R"([Delim ";",Text "a,",Delim ".",Text "b"])");
  // Dropping removes delimiters and adds nothing in their place. Blanks must therefore be inserted
  // before this stage, since afterwards no trace is left of where the delimiters stood.
  EXPECT_EQ(text(doDrop(Drop, C{Delim(S(U";")), Text_(S(U"a"))})), R"([Text "a"])");
  EXPECT_EQ(text(dropInitial(DropBlank, C{Text_(S(U"")), Text_(S(U""))})), R"([Text ""])");
  // Only the very last chunk is looked at.
  EXPECT_EQ(text(dropFinal(DropBlank, C{Text_(S(U"")), Text_(S(U""))})), R"([Text ""])");
  // An empty Delim at the end is not a blank text, so it stays, and it also shields the blank
  // before it.
  EXPECT_EQ(text(dropFinal(DropBlank, C{Text_(S(U"")), Delim(S(U""))})), R"([Text "",Delim ""])");
  EXPECT_EQ(text(postProcess(dropDelims(on(U";")), splitInternal(on(U";").delimiter, S(U";a;")))),
            R"([Text "",Text "a",Text ""])");
}

// One-character splitOn over packed text: the pieces are found 16 or 32
// elements at a time, so matches sit at every place of two blocks and the
// rest, at run ends, past the 64 pieces of one step, and in text of several
// segments; pieces of every length to 69 (each copied in one go).
std::vector<std::u32string> modelSplitOnChar(const std::u32string& xs, Char d) {
  // Starts with one empty piece, so n delimiters give n + 1 pieces and empty text gives one, as
  // splitOn does.
  std::vector<std::u32string> out(1);
  for (Char c : xs) {
    if (c == d) out.emplace_back();
    else out.back().push_back(c);
  }
  return out;
}
std::vector<std::u32string> piecesOfSplit(const List<List<Char>>& ps) {
  std::vector<std::u32string> out;
  for (const List<Char>& p : ps) {
    std::vector<Char> v = p.toVector();
    out.emplace_back(v.begin(), v.end());
  }
  return out;
}

TEST(SplitOnPacked, OneCharacterMatchesEveryWhereInABlock) {
  // The last two put a delimiter just around the edge of a 16-element block: at index 16, the
  // first place after it, and at index 15, its last place.
  std::vector<std::u32string> texts = {U"", U",", U",,", U"a,b", U"abc", U",abcdefghijklmno,", U"abcdefghijklmno,"};
  // A delimiter at each place of two 32-element blocks and a rest, alone
  // and beside another.
  for (std::size_t at = 0; at < 70; ++at) {
    std::u32string t(70, U'x');
    t[at] = U',';
    texts.push_back(t);
    // The second delimiter mirrors the first. As 70 is even, the two never fall on the same place;
    // at 34 and 35 they are neighbours with a blank piece between them.
    t[69 - at] = U',';
    texts.push_back(t);
  }
  // Every element a delimiter, and pieces enough for several steps of 64.
  texts.push_back(std::u32string(200, U','));
  std::u32string many;
  // Piece lengths run through 0 to 16 and the letter changes with each piece, so a piece that is
  // lost, repeated or shifted shows up in the comparison.
  for (int i = 0; i < 300; ++i) many += std::u32string(std::size_t(i % 17), U'a' + Char(i % 26)) + U",";
  texts.push_back(many);
  // Code points above the byte range, with the delimiter's low bits.
  texts.push_back(U"\U0001F600,\U0001012C,,\u012C");
  for (const std::u32string& t : texts) {
    // Only a label: each code point is cut to a byte, so U+012C would read as a comma here. The
    // comparison uses the full values.
    SCOPED_TRACE(std::string(t.begin(), t.end()).substr(0, 60));
    auto want = modelSplitOnChar(t, U',');
    EXPECT_EQ(piecesOfSplit(splitOn(S(U","), S(t))), want);
    // The same text in segments of 7: pieces that cross a segment's end go
    // to the general stages.
    std::vector<std::vector<Char>> parts;
    // The last segment may be shorter than 7, and empty text gives no segments at all, which must
    // still split into one empty piece.
    for (std::size_t i = 0; i < t.size(); i += 7)
      parts.emplace_back(t.begin() + std::ptrdiff_t(i), t.begin() + std::ptrdiff_t(std::min(t.size(), i + 7)));
    // The same expected pieces serve both layouts, since how the text is divided into segments
    // must not show in the result.
    EXPECT_EQ(piecesOfSplit(splitOn(S(U","), List<Char>::fromVectors(std::move(parts)))), want);
  }
}

}  // namespace test_split_cases
