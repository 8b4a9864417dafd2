// The these-value's comparison, text form, parser and reflection, plain and
// lifted.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/These.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata::these {
namespace test_these_text {

using TI = These<Int, Int>;

// Checks ordering, printing, parsing, type representation and reflection of a these-value, both
// with the component types' own instances and with functions passed in for the components. The
// three shapes built here feed the loops that print a value and parse it back, and the list
// readers. Printing and parsing are tested against each other, so a change to the text form has to
// be made on both sides.
std::vector<TI> allShapes() { return {This(Int(1)), That(Int(2)), TI(Int(3), Int(4))}; }

TEST(TheseDerived, OrderAndText) {
  // The shape is compared before the contents: This 100 sorts below That 0 although 100 is larger.
  EXPECT_LT(TI(This(Int(100))), TI(That(Int(0))));
  EXPECT_LT(TI(That(Int(0))), TI(Int(0), Int(0)));
  // With equal first components the second decides: 5 against 3.
  EXPECT_GT(TI(Int(1), Int(5)), TI(Int(1), Int(3)));
  EXPECT_EQ(show(TI(This(Int(5)))), "This 5");
  String out;
  // At precedence 11, that of a constructor argument, the one-field form must bring its own
  // parentheses.
  showsPrec(11, TI(That(Int(5))), out);
  EXPECT_EQ(out, "(That 5)");
  EXPECT_EQ(show(These<TI, Int>(TI(This(Int(1))), Int(2))), "These (This 1) 2");
  EXPECT_EQ(show(TI(This(Int(-3)))), "This (-3)");
  EXPECT_EQ(readMaybe<TI>("This 5"), Maybe<TI>(TI(This(Int(5)))));
  EXPECT_EQ(readMaybe<TI>(" ( That 5 ) "), Maybe<TI>(TI(That(Int(5)))));
  EXPECT_EQ(readMaybe<TI>("((These 1 2))"), Maybe<TI>(TI(Int(1), Int(2))));
  // A These with only one field has no complete parse, so the result is Nothing rather than a
  // This.
  EXPECT_EQ(readMaybe<TI>("These 1"), Maybe<TI>());
  // Negative fields print in parentheses, and the reader has to accept them there for the round
  // trip to hold.
  for (const TI& t : {TI(This(Int(-7))), TI(That(Int(-1))), TI(Int(-2), Int(3))}) EXPECT_EQ(read<TI>(show(t)), t);
  using N = These<These<Int, Int>, List<Int>>;
  N nested(TI(Int(-1), Int(2)), List<Int>{-3});
  EXPECT_EQ(read<N>(show(nested)), nested);
}

TEST(TheseDerived, LiftedForms) {
  int calls = 0;
  auto eq = [&calls](Int a, Int b) { ++calls; return a == b; };
  auto cmp = [&calls](Int a, Int b) { ++calls; return a < b ? LT : a > b ? GT : EQ; };
  EXPECT_FALSE(Eq2<TyCon2<These>>::liftEq2(eq, eq, TI(This(Int(1))), TI(That(Int(1)))));
  EXPECT_EQ(Ord2<TyCon2<These>>::liftCompare2(cmp, cmp, TI(This(Int(1))), TI(That(Int(1)))), LT);
  // Differing shapes settle both equality and order, so neither component function may run.
  EXPECT_EQ(calls, 0);
  // Only the second component uses the passed comparison here; the first, 1 against 1, is compared
  // as a plain Int and ties.
  EXPECT_EQ((Ord1<TyCon<These, Int>>::liftCompare(cmp, TI(Int(1), Int(5)), TI(Int(1), Int(3)))), GT);
  EXPECT_TRUE(eq1(TI(Int(1), Int(5)), TI(Int(1), Int(5))));
  String out;
  showsPrec1(11, TI(Int(-1), Int(2)), out);
  EXPECT_EQ(out, "(These (-1) 2)");
  for (const TI& t : allShapes()) {
    String text;
    showsPrec1(0, t, text);
    EXPECT_EQ(text, show(t));
    // The added outer parentheses must be skipped by the lifted reader even at precedence 0, where
    // the printed text has none.
    auto parses = readprec::readPrec_to_S(readPrec1<TyCon<These, Int>, Int>(), 0)("(" + text + ")");
    ASSERT_FALSE(parses.empty()) << text;
    EXPECT_EQ(parses.front().first, t);
  }
}

// The list-of-successes forms and the list readers the records name, each
// with the readings the precedence parser gives.
TEST(TheseDerived, LiftedReadersByName) {
  using R1 = Read1<TyCon<These, Int>>;
  using R2 = Read2<TyCon2<These>>;
  // Element readers handed to the lifted forms: one for a single Int at a precedence, one for a
  // list of them.
  auto rp = [](Int d, std::string_view s) { return readsPrec<Int>(d, s); };
  auto rl = [](std::string_view s) { return readList<Int>(s); };
  using One = std::vector<std::pair<TI, String>>;
  // Unread input is returned with the value, including its leading space.
  EXPECT_EQ(R1::liftReadsPrec(rp, rl, 0, "These 1 (-2) rest"), (One{{TI(Int(1), Int(-2)), " rest"}}));
  EXPECT_EQ(R2::liftReadsPrec2(rp, rl, rp, rl, 0, " (That 5)"), (One{{TI(That(Int(5))), ""}}));
  // Precedence 11 demands parentheses, so the bare form yields no reading at all; the
  // parenthesised one below succeeds.
  EXPECT_EQ(R1::liftReadsPrec(rp, rl, 11, "This 5"), One{});
  EXPECT_EQ(R2::liftReadsPrec2(rp, rl, rp, rl, 11, "(This 5)"), (One{{TI(This(Int(5))), ""}}));
  using Many = std::vector<std::pair<std::vector<TI>, String>>;
  const std::vector<TI> shapes = allShapes();
  EXPECT_EQ(R1::liftReadList(rp, rl, "[This 1,That 2,These 3 4] x"), (Many{{shapes, " x"}}));
  // An empty list is one successful reading holding no values, which differs from having no
  // readings.
  EXPECT_EQ(R2::liftReadList2(rp, rl, rp, rl, "[]"), (Many{{{}, ""}}));
  auto listP = R1::liftReadListPrec(readPrec<Int>(), readListPrec<Int>());
  auto listP2 = R2::liftReadListPrec2(readPrec<Int>(), readListPrec<Int>(), readPrec<Int>(), readListPrec<Int>());
  // The list readers ignore the context's precedence.
  EXPECT_EQ(readprec::readPrec_to_S(listP, 11)("[These 3 4]"), (Many{{{TI(Int(3), Int(4))}, ""}}));
  EXPECT_EQ(readprec::readPrec_to_S(listP2, 11)(" [ That 2 ]"), (Many{{{TI(That(Int(2)))}, ""}}));
}

// The representation names both type arguments.
TEST(TheseDerived, TypeRepresentation) {
  TypeRep r = typeRep<These<Int, Bool>>();
  EXPECT_EQ(showTypeable(r), "These Int Bool");
  EXPECT_NE(r, (typeRep<These<Char, String>>()));
  // The string type is represented as a list of Char, so its name appears in brackets.
  EXPECT_EQ(showTypeable(typeRep<These<Char, String>>()), "These Char [Char]");
  EXPECT_EQ(showTypeable(typeRep<List<These<Int, Maybe<Bool>>>>()), "[These Int (Maybe Bool)]");
  EXPECT_EQ(typeRepTyCon(r).module(), "Data.These");
  // Arguments come back in declaration order, first component's type first.
  EXPECT_EQ(typeRepArgs(r), (std::vector<TypeRep>{typeRep<Int>(), typeRep<Bool>()}));
  EXPECT_EQ(typeRepKind(r), trType());
}

TEST(TheseDerived, ReflectionAndDeepReading) {
  EXPECT_EQ(dataTypeName(dataTypeOf(TI(This(Int(1))))), "Data.These.These");
  struct Row {
    TI value;
    const char* name;
    Int index;
  };
  // Constructor indices count from 1, in the same order the comparison uses.
  for (const Row& r : {Row{This(Int(1)), "This", 1}, Row{That(Int(1)), "That", 2}, Row{TI(Int(1), Int(2)), "These", 3}}) {
    EXPECT_EQ(showConstr(toConstr(r.value)), r.name);
    EXPECT_EQ(constrIndex(toConstr(r.value)), r.index);
  }
  // The query visits the fields left to right, giving one result per field.
  auto shown = gmapQ<String>([](const auto& f) { return show(f); }, TI(Int(1), Int(2)));
  EXPECT_EQ(shown, (List<String>{"1", "2"}));
  deepseq(TI(Int(1), Int(2)), 0);
  // 2,000 enclosing parentheses read without deep recursion.
  String deep = String(2000, '(') + "These 1 (-2)" + String(2000, ')');
  EXPECT_EQ(readMaybe<TI>(deep), Maybe<TI>(TI(Int(1), Int(-2))));
}

}  // namespace test_these_text
}  // namespace strata::these
