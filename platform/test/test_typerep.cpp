/*
 * Exercises run-time type representations: how they are built from constructors and applications,
 * what kind each one has, how it prints, and when two of them are equal. Several cases build one
 * type by two routes, through the compile-time typeRep and through mkTrCon, mkTrApp or mkFunTy,
 * and require the results to agree. A kind comes from the constructor's KindRep with its kind
 * arguments filled in, and applying the constructor removes one arrow. splitApp and typeRepArgs
 * take representations apart again. The last cases cover KindRep and RuntimeRep values on their
 * own.
 */
#include <gtest/gtest.h>

#include "strata/Control/Exception.hpp"
#include "strata/TyCon.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Fwd/Describe.hpp"

using namespace strata;

namespace test_typerep {

// Described templates: one over two types, one over a constructor tag.
template <class A, class B>
struct Duo {
  A a;
  B b;
};
STRATA_DATA1_PLAIN(Duo, "strata", "Sample.Duo.Duo", "Duo", (a, b))
template <class F, class A>
struct Held {
  // F is a constructor tag rather than a type: TyMaybe, or TyCon<Either, Int> for Either with its
  // first argument fixed. App joins the tag with A to give the field type, so F itself has kind
  // Type -> Type.
  App<F, A> inner;
};
STRATA_DATA1_PLAIN(Held, "strata", "Sample.Held.Held", "Held", (inner))
struct NoRep {};

TypeRep tInt() { return typeRep<Int>(); }
TypeRep tBool() { return typeRep<Bool>(); }
// The bare constructor, with no kind arguments and applied to nothing, so its kind is still Type
// -> Type.
TypeRep tMaybe() { return mkTrCon(platformTyCon("Maybe"), {}); }

TEST(TypeRepKinds, KindsFollowApplications) {
  EXPECT_EQ(typeRepKind(tInt()), trType());
  EXPECT_EQ(typeRepKind(trType()), trType());
  EXPECT_EQ(show(typeRepKind(tMaybe())), "Type -> Type");
  EXPECT_EQ(show(typeRepKind(mkTrCon(platformTyCon("(,,)"), {}))), "Type -> Type -> Type -> Type");
  EXPECT_EQ(typeRepKind(mkTrApp(tMaybe(), tInt())), trType());
  EXPECT_EQ(show(typeRepKind(trTYPE())), "RuntimeRep -> Type");
  // The multiplicity comes before the argument and the result, so spelling out an arrow through
  // trFUN takes three applications.
  EXPECT_EQ(show(typeRepKind(trFUN())), "Multiplicity -> Type -> Type -> Type");
  EXPECT_EQ(show(typeRepKind(runtimeRepTypeRep(TupleRep({IntRep})))), "RuntimeRep");
}

TEST(TypeRepKinds, IllKindedApplicationsRaise) {
  EXPECT_THROW(mkTrApp(tInt(), tBool()), ErrorCall);                 // Int is not a function
  // mkTrAppChecked compares the argument's kind with the one the function expects: Maybe wants
  // Type, but Maybe itself has kind Type -> Type.
  EXPECT_THROW(mkTrAppChecked(tMaybe(), tMaybe()), ErrorCall);       // argument of kind Type -> Type
  EXPECT_THROW(mkTrAppChecked(trTYPE(), tInt()), ErrorCall);         // TYPE wants a RuntimeRep
  EXPECT_EQ(mkTrAppChecked(tMaybe(), tInt()), typeRep<Maybe<Int>>());
}

TEST(TypeRepKinds, KindVariablesComeFromKindArguments) {
  // The kind is written as variable 0 -> Type, and the variable is looked up in the kind arguments
  // given at construction. With Type -> Type as argument 0 the result is (Type -> Type) -> Type;
  // with an empty list the lookup fails.
  typeable::TyCon proxy("p", "M", "Proxy", 1, KindRepFun(KindRepVar(0), KindRep()));
  auto ok = tryMkTrCon(proxy, {typeRepKind(tMaybe())});
  ASSERT_TRUE(ok.isRight());
  EXPECT_EQ(show(typeRepKind(ok.right())), "(Type -> Type) -> Type");
  auto missing = tryMkTrCon(proxy, {});
  ASSERT_TRUE(missing.isLeft());
  EXPECT_EQ(missing.left(), "Kind variable 0 out of range");
  // Where tryMkTrCon hands the failure back as a Left holding the message, mkTrCon raises
  // ErrorCall for the same input.
  EXPECT_THROW(mkTrCon(proxy, {}), ErrorCall);
  // Extra kind arguments are accepted, and are part of the identity.
  auto extra = tryMkTrCon(proxy, {trType(), trType()});
  ASSERT_TRUE(extra.isRight());
  EXPECT_NE(extra.right(), ok.right());
}

TEST(TypeRepForms, FunctionTypesAndTypeHaveOneIdentityInEitherForm) {
  TypeRep f = mkFunTy(tInt(), tBool());
  EXPECT_EQ(f.form(), TypeRep::Form::Fun);
  // Each step fills one parameter of FUN: multiplicity, argument, then result. The last one
  // completes the arrow and gives the Fun form, so equality does not depend on the route taken.
  TypeRep spelled = mkTrApp(mkTrApp(mkTrApp(trFUN(), trMany()), tInt()), tBool());
  EXPECT_EQ(spelled.form(), TypeRep::Form::Fun);
  EXPECT_EQ(spelled, f);
  auto parts = matchFun(f);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->arg, tInt());
  EXPECT_EQ(parts->res, tBool());
  EXPECT_EQ(parts->mult, trMany());

  // Index 1 of the returned variant is an application and index 0 a constructor. Fun is a form of
  // its own, yet it splits as an application, and joining the two halves must give the same type
  // back.
  auto s = splitApp(f);
  ASSERT_EQ(s.index(), 1u);
  EXPECT_EQ(mkTrApp(std::get<1>(s).fun, std::get<1>(s).arg), f);

  TypeRep typeSpelled = mkTrApp(trTYPE(), runtimeRepTypeRep(LiftedRep));
  EXPECT_EQ(typeSpelled.form(), TypeRep::Form::Type);
  EXPECT_EQ(typeSpelled, trType());
  auto st = splitApp(trType());
  ASSERT_EQ(st.index(), 1u);
  EXPECT_EQ(std::get<1>(st).fun, trTYPE());
  EXPECT_EQ(mkTrApp(std::get<1>(st).fun, std::get<1>(st).arg), trType());
  // TYPE at LiftedRep collapses to Type; at IntRep it stays a different type.
  EXPECT_NE(mkTrApp(trTYPE(), runtimeRepTypeRep(IntRep)), trType());
}

TEST(TypeRepForms, SplitAppOfConstructorsAndApplications) {
  TypeRep m = typeRep<Maybe<Int>>();
  auto s = splitApp(m);
  ASSERT_EQ(s.index(), 1u);
  EXPECT_EQ(std::get<1>(s).fun, tMaybe());
  EXPECT_EQ(std::get<1>(s).arg, tInt());
  auto c = splitApp(tInt());
  ASSERT_EQ(c.index(), 0u);
  EXPECT_EQ(tyConName(std::get<0>(c).tyCon), "Int");
  EXPECT_TRUE(std::get<0>(c).kindArgs.empty());
  EXPECT_EQ(typeRepTyCon(typeRep<std::pair<Int, Bool>>()).name(), "(,)");
  EXPECT_EQ(typeRepArgs(typeRep<std::pair<Int, Bool>>()), (std::vector<TypeRep>{tInt(), tBool()}));
}

TEST(TypeRepText, Table) {
  // Arguments that are themselves applications or arrows get parentheses, while lists and pairs
  // bring their own brackets. The arrow associates to the right, so only an arrow on its left side
  // is wrapped. Promoted constructors carry a leading tick; a symbol literal prints in double
  // quotes, a character in single quotes and a number bare.
  struct Case {
    TypeRep r;
    const char* text;
  } cases[] = {
      {tInt(), "Int"},
      {trType(), "Type"},
      {typeRep<Maybe<Maybe<Int>>>(), "Maybe (Maybe Int)"},
      {typeRep<String>(), "[Char]"},
      {typeRep<std::pair<Int, List<Bool>>>(), "(Int,[Bool])"},
      {typeRep<Either<Int, Bool>>(), "Either Int Bool"},
      {mkFunTy(tInt(), tBool()), "Int -> Bool"},
      {mkFunTy(mkFunTy(tInt(), tBool()), tInt()), "(Int -> Bool) -> Int"},
      {mkFunTy(tInt(), mkFunTy(tBool(), tInt())), "Int -> Bool -> Int"},
      {mkTrApp(tMaybe(), mkFunTy(tInt(), tBool())), "Maybe (Int -> Bool)"},
      {mkTrApp(trTYPE(), runtimeRepTypeRep(IntRep)), "TYPE 'IntRep"},
      {runtimeRepTypeRep(VecRep(Vec4, FloatElemRep)), "'VecRep 'Vec4 'FloatElemRep"},
      {typeLitTypeRep(TypeLitSymbol, "ab"), "\"ab\""},
      {typeLitTypeRep(TypeLitNat, "42"), "42"},
      {typeLitTypeRep(TypeLitChar, "c"), "'c'"},
  };
  for (const auto& c : cases) EXPECT_EQ(showTypeable(c.r), c.text);
  EXPECT_EQ(show(SomeTypeRep(tInt())), "Int");
  EXPECT_EQ(show(typeRepOf<Maybe<Int>>()), "Maybe Int");
}

// A described type's representation is its constructor applied to its
// arguments, a tag argument standing for its constructor.
TEST(TypeRepDescribed, TemplatesCarryTheirArguments) {
  TypeRep d = typeRep<Duo<Int, Bool>>();
  EXPECT_EQ(showTypeable(d), "Duo Int Bool");
  EXPECT_NE(d, (typeRep<Duo<Bool, Int>>()));
  EXPECT_EQ(typeRepArgs(d), (std::vector<TypeRep>{tInt(), tBool()}));
  // Rebuilding the constructor without arguments exposes its full kind, here one Type for each of
  // the two parameters.
  EXPECT_EQ(show(typeRepKind(mkTrCon(typeRepTyCon(d), {}))), "Type -> Type -> Type");
  EXPECT_EQ(typeRepKind(d), trType());
  TypeRep h = typeRep<Held<TyCon<Either, Int>, Bool>>();
  EXPECT_EQ(showTypeable(h), "Held (Either Int) Bool");
  // The first parameter's kind follows from the tag: Either with one argument fixed still waits
  // for one more type.
  EXPECT_EQ(show(typeRepKind(mkTrCon(typeRepTyCon(h), {}))), "(Type -> Type) -> Type -> Type");
  EXPECT_EQ(showTypeable(typeRep<Held<TyMaybe, Duo<Int, Int>>>()), "Held Maybe (Duo Int Int)");
  EXPECT_EQ(typeArgRep<TyCon2<Either>>(), mkTrCon(platformTyCon("Either"), {}));
  EXPECT_EQ(typeArgRep<TyMaybe>(), tMaybe());
  // One argument without a representation is enough to leave the whole type without one, even when
  // it sits inside a constructor tag.
  static_assert(!IsTypeable<Duo<Int, NoRep>> && !IsTypeable<Held<TyCon<Duo, NoRep>, Int>>);
}

TEST(TypeRepIdentity, FingerprintsComeFromNamesAndStructure) {
  // a and b share their three names but differ in kind information, and still compare equal:
  // identity rests on the names.
  typeable::TyCon a("p", "M", "T"), b = mkTyCon("p", "M", "T", 3, KindRepVar(0)), c("p", "M", "U");
  EXPECT_EQ(a, b);
  EXPECT_EQ(tyConFingerprint(a), tyConFingerprint(b));
  EXPECT_NE(a, c);
  // Joined end to end, both triples of names read pMT, so the boundaries between the names have to
  // count towards the identity.
  EXPECT_NE(typeable::TyCon("pM", "", "T"), typeable::TyCon("p", "M", "T"));
  EXPECT_LT(typeable::TyCon("p", "M", "A"), typeable::TyCon("p", "M", "B"));
  EXPECT_NE(typeRep<Maybe<Int>>(), typeRep<Maybe<Bool>>());
  EXPECT_NE(typeRep<Int>(), typeRep<Int64>());
  EXPECT_EQ(typeRepFingerprint(typeRep<Maybe<Int>>()), typeRepFingerprint(mkTrApp(tMaybe(), tInt())));
  EXPECT_NE(typeRepFingerprint(mkFunTy(tInt(), tBool())), typeRepFingerprint(mkFunTy(tBool(), tInt())));
  // A constructor at a kind argument is not that constructor applied to it.
  typeable::TyCon p("p", "M", "P", 1, KindRepFun(KindRep(), KindRep()));
  EXPECT_NE(mkTrCon(p, {tInt()}), mkTrApp(mkTrCon(p, {}), tInt()));
  EXPECT_EQ(someTypeRep<Int>(), SomeTypeRep(tInt()));
  EXPECT_EQ(typeRepOf<Int>().rep(), tInt());
}

TEST(TypeRepPromoted, RuntimeRepsAreTypesOfKindRuntimeRep) {
  TypeRep t = runtimeRepTypeRep(TupleRep({IntRep, WordRep}));
  TypeRep u = runtimeRepTypeRep(TupleRep({IntRep, WordRep}));
  EXPECT_EQ(t, u);
  EXPECT_NE(t, runtimeRepTypeRep(SumRep({IntRep, WordRep})));
  EXPECT_NE(t, runtimeRepTypeRep(TupleRep({WordRep, IntRep})));
  // LiftedRep is a shorthand for BoxedRep(Lifted), so both give one representation.
  EXPECT_EQ(runtimeRepTypeRep(LiftedRep), runtimeRepTypeRep(BoxedRep(Lifted)));
  EXPECT_NE(runtimeRepTypeRep(LiftedRep), runtimeRepTypeRep(UnliftedRep));
  // Promoted lists carry their element kind as a kind argument.
  auto s = splitApp(t);
  ASSERT_EQ(s.index(), 1u);
  TypeRep list = std::get<1>(s).arg;
  EXPECT_EQ(show(typeRepKind(list)), "[RuntimeRep]");
}

TEST(KindRepModel, ConstructorsFieldsAndEquality) {
  KindRep k = KindRepFun(KindRepTYPE(LiftedRep), KindRepVar(0));
  EXPECT_EQ(k.con(), KindRep::Con::KindRepFun);
  // A default-constructed KindRep stands for Type, the same value as KindRepTYPE(LiftedRep).
  EXPECT_EQ(k.left(), KindRep());
  EXPECT_EQ(k.right().var(), 0);
  EXPECT_EQ(show(k), "KindRepFun (KindRepTYPE (BoxedRep Lifted)) (KindRepVar 0)");
  EXPECT_NE(k, KindRepFun(KindRepTYPE(LiftedRep), KindRepVar(1)));
  // KindRepTypeLitS treats its bytes as zero-terminated: litText stops at the first zero, so the
  // seven bytes here read as 42. litBytes includes the terminator, three bytes for the plain
  // literal 42.
  KindRep s = KindRepTypeLitS(TypeLitNat, String("42\0junk", 7));
  EXPECT_EQ(s.litText(), "42");
  EXPECT_EQ(KindRepTypeLitS(TypeLitNat, "42").litBytes(), String("42\0", 3));
  EXPECT_EQ(KindRepTypeLitD(TypeLitNat, "42").litText(), "42");
  // The two literal constructors stay distinct even when their text is the same.
  EXPECT_NE(KindRepTypeLitD(TypeLitNat, "42"), KindRepTypeLitS(TypeLitNat, "42"));
  EXPECT_EQ(KindRepTYPE(IntRep).runtimeRep(), IntRep);
  typeable::TyCon c("p", "M", "T");
  EXPECT_EQ(KindRepTyConApp(c, {KindRep()}).tyCon(), c);
}

TEST(RuntimeRepModel, TextAndEquality) {
  EXPECT_EQ(show(TupleRep({IntRep, BoxedRep(Lifted)})), "TupleRep [IntRep,BoxedRep Lifted]");
  EXPECT_EQ(show(VecRep(Vec16, Word8ElemRep)), "VecRep Vec16 Word8ElemRep");
  EXPECT_EQ(show(Just(IntRep)), "Just IntRep");
  EXPECT_EQ(show(SumRep({})), "SumRep []");
  EXPECT_EQ(VecRep(Vec2, DoubleElemRep).vecElem(), DoubleElemRep);
  EXPECT_NE(TupleRep({IntRep}), SumRep({IntRep}));
  EXPECT_LT(IntRep, WordRep);
  // These pin the ordinals, which count from the front of each enumeration; putting a constructor
  // ahead of these two would shift them.
  EXPECT_EQ(fromEnum(Vec64), 5);
  EXPECT_EQ(fromEnum(DoubleElemRep), 9);
}

}  // namespace test_typerep
