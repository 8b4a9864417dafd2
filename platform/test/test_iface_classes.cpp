// Lifted equality, ordering and text forms; two-parameter folds and
// traversals; contravariant mapping.
#include <gtest/gtest.h>

#include "strata/Data/Bitraversable.hpp"
#include "strata/Data/Functor/Classes.hpp"
#include "strata/Data/Functor/Contravariant.hpp"

namespace strata {
namespace test_iface_classes {

// Checks lifted operations on container types against the plain operators, against expected text
// and by reading text back. Values go out through shown1, which gathers what showsPrec1 appends
// into a fresh string, and come back through readWith, which reduces a parser's list of readings
// to one optional value. Folds, traversals and contravariant maps run on small values, several of
// them chosen so that the result shows the visiting order. Box and Lid are local types whose Read1
// records must follow the types and precede the assertions that probe them.
template <class T>
String shown1(Int d, const T& x) {
  String out;
  showsPrec1(d, x, out);
  return out;
}

TEST(IfaceClasses, LiftedEqualityAndOrderAgreeWithTheOperators) {
  using L = List<Int>;
  // The samples include an empty list, a proper prefix ({1} of {1, 2}) and lists that differ in
  // the first or only in the second element. Both loops cover all five, so each pair is compared
  // in both orders.
  const L ls[] = {L{}, L{1}, L{1, 2}, L{2}, L{1, 1}};
  for (const L& a : ls)
    for (const L& b : ls) {
      EXPECT_EQ(eq1(a, b), a == b);
      EXPECT_EQ(compare1(a, b), strata::compare(a, b));
      // head is taken only after the null test. The empty list turns into Nothing, so Nothing is
      // also compared with Just, while {1} and {1, 2} both become Just 1 and compare equal.
      auto ma = a.null() ? Maybe<Int>() : Just(a.head());
      auto mb = b.null() ? Maybe<Int>() : Just(b.head());
      EXPECT_EQ(compare1(ma, mb), strata::compare(ma, mb));
    }
  EXPECT_TRUE(eq1(Either<String, Int>(Right(Int(1))), Either<String, Int>(Right(Int(1)))));
  // The constructor decides before the contents: Left sorts below Right although the payloads have
  // different types.
  EXPECT_EQ(compare1(Either<String, Int>(Left(String("z"))), Either<String, Int>(Right(Int(0)))), LT);
  EXPECT_EQ(compare2(std::pair<Int, String>(1, "b"), std::pair<Int, String>(1, "a")), GT);
  EXPECT_EQ(compare1(NonEmpty<Int>{1, 2}, NonEmpty<Int>{1, 2, 0}), LT);
  // Different element types, through the caller's comparison.
  auto close = [](Int a, Double b) { return Double(a) == b; };
  EXPECT_TRUE(liftEq(close, List<Int>{1, 2}, List<Double>{1.0, 2.0}));
  // The elements that can be paired agree (1 with 1.0), so only the difference in length makes
  // this false.
  EXPECT_FALSE(liftEq(close, List<Int>{1, 2}, List<Double>{1.0}));
  using C = Compose<TyCon<List>, TyMaybe, Int>;
  EXPECT_TRUE(eq1(C(List<Maybe<Int>>{Just(Int(1)), Nothing}), C(List<Maybe<Int>>{Just(Int(1)), Nothing})));
  EXPECT_EQ(compare1(C(List<Maybe<Int>>{Nothing}), C(List<Maybe<Int>>{Just(Int(0))})), LT);
  using S = functor::Sum<TyMaybe, TyCon<List>, Int>;
  EXPECT_EQ(compare1(S(functor::InL(Just(Int(9)))), S(functor::InR(List<Int>{}))), LT);
}

TEST(IfaceClasses, LiftedTextForms) {
  EXPECT_EQ(shown1(0, Just(Int(-3))), "Just (-3)");
  // At precedence 11 an application needs brackets, while Nothing below takes no argument and
  // stays bare.
  EXPECT_EQ(shown1(11, Just(Int(3))), "(Just 3)");
  EXPECT_EQ(shown1(11, Maybe<Int>()), "Nothing");
  EXPECT_EQ(shown1(0, List<Int>{1, 2}), "[1,2]");
  EXPECT_EQ(shown1(0, NonEmpty<Int>{1, 2}), "1 :| [2]");
  EXPECT_EQ(shown1(6, NonEmpty<Int>{1}), "(1 :| [])");
  EXPECT_EQ(shown1(0, Either<String, Int>(Left(String("e")))), "Left \"e\"");
  EXPECT_EQ(shown1(0, std::pair<Int, Int>(1, 2)), "(1,2)");
  EXPECT_EQ(shown1(0, Identity(Int(4))), "Identity 4");
  EXPECT_EQ(shown1(0, Const<Int, Bool>(Int(4))), "Const 4");
  EXPECT_EQ(shown1(11, Proxy<Int>{}), "Proxy");
  EXPECT_EQ(shown1(0, Compose<TyCon<List>, TyMaybe, Int>(List<Maybe<Int>>{Just(Int(1)), Nothing})),
            "Compose [Just 1,Nothing]");
  EXPECT_EQ(shown1(0, functor::Pair(Just(Int(1)), List<Int>{2})), "Pair (Just 1) [2]");
  EXPECT_EQ(shown1(11, functor::Sum<TyMaybe, TyCon<List>, Int>(functor::InR(List<Int>{}))), "(InR [])");
}

TEST(IfaceBifold, FoldsAndTraversalsOverBothSides) {
  auto toSum = [](Int x) { return Sum<Int>(x); };
  EXPECT_EQ(bifoldMap(toSum, toSum, std::pair<Int, Int>(1, 2)), Sum<Int>(3));
  auto digits = [](Int x) { return List<Int>{x}; };
  EXPECT_EQ(bifoldMap(digits, digits, std::pair<Int, Int>(1, 2)), (List<Int>{1, 2}));
  // Right runs only the second function and the Const below only the first, so each gives a single
  // element.
  EXPECT_EQ(bifoldMap(digits, digits, Either<Int, Int>(Right(Int(7)))), (List<Int>{7}));
  EXPECT_EQ(bifoldMap(digits, digits, Const<Int, Int>(Int(5))), (List<Int>{5}));
  // The default folds go through bifoldMap and keep the order.
  auto rf = [](Int x, const Lazy<Int>& r) { return x + 10 * *r; };
  // Worked from the right: 2 + 10 * 0 = 2, then 1 + 10 * 2 = 21. Visiting the components the other
  // way round would give 12.
  EXPECT_EQ(bifoldr(rf, rf, Int(0), std::pair<Int, Int>(1, 2)), 21);
  auto lf = [](Int z, Int x) { return z * 10 + x; };
  EXPECT_EQ(bifoldl(lf, lf, Int(0), Arg<Int, Int>(1, 2)), 12);
  auto pos = [](Int x) { return x > 0 ? Just(x) : Maybe<Int>(); };
  EXPECT_EQ(bitraverse(pos, pos, std::pair<Int, Int>(1, 2)), Just(std::pair<Int, Int>(1, 2)));
  EXPECT_EQ(bitraverse(pos, pos, std::pair<Int, Int>(1, -2)), (Maybe<std::pair<Int, Int>>()));
  auto e = bisequenceA(Either<Maybe<Int>, Maybe<Int>>(Left(Just(Int(3)))));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->left(), 3);
  auto i = bitraverseAt<TyIdentity>([](Int x) { return Identity(x + 1); }, [](Int x) { return Identity(x); },
                                    std::pair<Int, Int>(1, 2));
  EXPECT_EQ(i.runIdentity, (std::pair<Int, Int>(2, 2)));
}

TEST(IfaceContravariant, ContramapFeedsTheFunctionFirst) {
  Predicate<Int> even([](Int x) { return x % 2 == 0; });
  auto evenLength = contramap([](const String& s) { return Int(s.size()); }, even);
  EXPECT_TRUE(evenLength.getPredicate("ab"));
  EXPECT_FALSE(evenLength.getPredicate("abc"));
  // Each string is replaced by 2 before the predicate runs, so the odd length of "abc" has no
  // effect.
  auto always = contramapConst<String>(Int(2), even);
  EXPECT_TRUE(always.getPredicate("abc"));
  Comparison<Int> byValue([](Int a, Int b) { return strata::compare(a, b); });
  auto byLength = contramap([](const String& s) { return Int(s.size()); }, byValue);
  EXPECT_EQ(byLength.getComparison("zz", "aaa"), LT);
  Equivalence<Int> sameParity([](Int a, Int b) { return a % 2 == b % 2; });
  EXPECT_TRUE(contramap([](const String& s) { return Int(s.size()); }, sameParity).getEquivalence("a", "abc"));
  Op<String, Int> render([](Int x) { return std::to_string(x); });
  EXPECT_EQ(contramap([](Bool b) { return Int(b ? 1 : 0); }, render).getOp(true), "1");
  // Identity law on samples: contramap(id) observes the same.
  auto same = contramap([](Int x) { return x; }, even);
  for (Int x = -3; x < 4; ++x) EXPECT_EQ(same.getPredicate(x), even.getPredicate(x));
}

}  // namespace test_iface_classes
}  // namespace strata

namespace strata {
namespace test_iface_classes {

// Runs the parser at precedence 0 and accepts a reading only when nothing but spaces, tabs or
// newlines is left over. Partial readings are skipped. Nothing comes back both when no complete
// reading exists and when there are two or more, so a test that expects Nothing covers either
// case.
template <class T>
Maybe<T> readWith(const ReadPrec<T>& p, std::string_view s) {
  Maybe<T> out;
  for (auto& [v, rest] : readprec::readPrec_to_S(p, 0)(s))
    if (rest.find_first_not_of(" \t\n") == String::npos) {
      if (out) return Nothing;  // ambiguous
      out = v;
    }
  return out;
}

TEST(IfaceClasses, LiftedReadersReadTheTextForms) {
  EXPECT_EQ(readWith(readPrec1<TyMaybe, Int>(), "Just (-3)"), Just(Just(Int(-3))));
  // The outer Just says that the parse succeeded and the inner Nothing is the value read. The
  // failed parse in the next check is an empty outer Maybe instead.
  EXPECT_EQ(readWith(readPrec1<TyMaybe, Int>(), " ( Nothing ) "), Just(Maybe<Int>()));
  EXPECT_EQ(readWith(readPrec1<TyMaybe, Int>(), "Just -3"), (Maybe<Maybe<Int>>()));
  EXPECT_EQ(readWith(readPrec1<TyCon<List>, Int>(), "[1, 2,3]"), Just(List<Int>{1, 2, 3}));
  EXPECT_EQ(readWith(readPrec1<TyIdentity, Int>(), "Identity 4"), Just(Identity(Int(4))));
  EXPECT_EQ(readWith(readPrec1<TyProxy, Int>(), "Proxy"), Just(Proxy<Int>{}));
  auto e = readWith(readPrec2<TyCon2<Either>, Int, Bool>(), "Right True");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->right());
  EXPECT_EQ(readWith(readPrec2<TyCon2<std::pair>, Int, Int>(), "((1 , 2))"), Just(std::pair<Int, Int>(1, 2)));
  EXPECT_EQ(readWith(readPrec1<TyCon<std::pair, Int>, Int>(), "(1,-2)"), Just(std::pair<Int, Int>(1, -2)));
  // Text forms read back.
  for (auto m : {Maybe<Int>(), Just(Int(0)), Just(Int(-7))})
    EXPECT_EQ(readWith(readPrec1<TyMaybe, Int>(), shown1(0, m)), Just(m));
}

// A reader given as a list-of-successes function only ("Box x", x at 11),
// and one that gives neither form.
template <class A>
struct Box {
  A x;
  friend bool operator==(const Box&, const Box&) = default;
};
template <class A>
struct Lid {
  A x;
};

}  // namespace test_iface_classes

// The specialisation has to stand in namespace strata, because a nested namespace cannot
// specialise a template of the enclosing one. It supplies liftReadsPrec alone and leaves the other
// forms to the defaults, which receive this record as a parameter.
template <>
struct Read1<TyCon<test_iface_classes::Box>>
    : Read1Defaults<Read1<TyCon<test_iface_classes::Box>>, TyCon<test_iface_classes::Box>> {
  template <class Rp, class Rl, class A = platform::detail::ReadSElem<Rp>>
  static std::vector<std::pair<test_iface_classes::Box<A>, String>> liftReadsPrec(const Rp& rp, const Rl&, Int d,
                                                                                  std::string_view s) {
    std::vector<std::pair<test_iface_classes::Box<A>, String>> out;
    // From 11 upwards an unbracketed Box is not a valid argument, so there is no reading; at 10 it
    // is still read.
    if (d > 10) return out;
    // One token is read first, and anything except the identifier Box is dropped. The element is
    // then read at 11 from what follows, and each of its readings yields a Box with its own rest,
    // so ambiguity is passed on.
    for (auto& [w, rest] : readprec::readPrec_to_S(lexP(), 0)(s))
      if (w == lex::Lexeme::Ident("Box"))
        for (auto& [a, after] : rp(11, rest)) out.push_back({{a}, after});
    return out;
  }
};
template <>
struct Read1<TyCon<test_iface_classes::Lid>>
    : Read1Defaults<Read1<TyCon<test_iface_classes::Lid>>, TyCon<test_iface_classes::Lid>> {};

namespace test_iface_classes {

using B = TyCon<Box>;
static_assert(IsRead1<B> && IsRead1<TyMaybe> && IsRead1<TyCon<std::pair, Int>> && IsRead2<TyCon2<Either>>);
static_assert(!IsRead1<TyCon<Lid>>, "neither liftReadPrec nor liftReadsPrec: not a Read1");
// These pin down which records do not exist, so adding Read1 for NonEmpty or Read2 for Const must
// change this line too.
static_assert(!IsRead1<TyCon<NonEmpty>> && !IsRead2<TyCon2<Const>>);

TEST(IfaceClasses, LiftedReaderDefaultsGoThroughTheGivenForm) {
  auto rp = [](Int d, std::string_view s) { return readsPrec<Int>(d, s); };
  auto rl = [](std::string_view s) { return readList<Int>(s); };
  // The parser form from the list-of-successes form, and the lists from it.
  EXPECT_EQ(readWith(readPrec1<B, Int>(), "Box (-3)"), Just(Box<Int>{-3}));
  EXPECT_EQ(readWith(readPrec1<B, Int>(), "Box -3"), Nothing);
  using Boxes = std::vector<std::pair<std::vector<Box<Int>>, String>>;
  EXPECT_EQ(Read1<B>::liftReadList(rp, rl, "[Box 1, Box 2]"), (Boxes{{{Box<Int>{1}, Box<Int>{2}}, ""}}));
  EXPECT_EQ(readWith(Read1<B>::liftReadListPrec(readPrec<Int>(), readListPrec<Int>()), "[]"), Just(std::vector<Box<Int>>{}));
  // The list-of-successes forms from the parser form, every reading with its rest.
  using Maybes = std::vector<std::pair<Maybe<Int>, String>>;
  // The rest keeps its leading space, since input after the value is handed back unread.
  EXPECT_EQ(Read1<TyMaybe>::liftReadsPrec(rp, rl, 0, "Just 4 tail"), (Maybes{{Just(Int(4)), " tail"}}));
  EXPECT_EQ(Read1<TyMaybe>::liftReadsPrec(rp, rl, 11, "Just 4"), Maybes{});
  auto lefts = Read2<TyCon2<Either>>::liftReadsPrec2(rp, rl, rp, rl, 0, "(Left 1)");
  ASSERT_EQ(lefts.size(), 1u);
  EXPECT_EQ(lefts[0].first, (Either<Int, Int>(Left(Int(1)))));
  using Pairs = std::vector<std::pair<std::vector<std::pair<Int, Int>>, String>>;
  EXPECT_EQ(Read2<TyCon2<std::pair>>::liftReadList2(rp, rl, rp, rl, "[(1,2)]"), (Pairs{{{{1, 2}}, ""}}));
  EXPECT_EQ(Read1<TyCon<List>>::liftReadsPrec(rp, rl, 0, "[1,2]").front().first, (List<Int>{1, 2}));
}

}  // namespace test_iface_classes
}  // namespace strata
