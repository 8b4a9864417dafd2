// Reading type representations back: failures with their messages and
// offsets, kind checks, hostile input, round trips.
#include <random>

#include "strata/Data/Binary/Class/TypeRep.hpp"
#include "test_bin_support.hpp"
#include "test_class_support.hpp"

namespace strata::binary::test {
namespace test_typerep_decode {

using typeable::TyCon;

// The constructor form of c with no kind arguments.
Bytes conBytes(const TyCon& c) { return cat({{0x01}, encodeBytes(c), be64(0)}); }
// Both sides follow the tag with no length between them, so the reader finds where x starts by
// decoding f to its end. Kinds are not checked here, which lets the tests spell applications that
// do not fit.
Bytes appBytes(const Bytes& f, const Bytes& x) { return cat({{0x02}, f, x}); }

// The offset is the number of bytes consumed when the decode stopped. A rejected byte counts as
// consumed, so a bad tag in first place gives 1, not 0.
template <class T>
void expectFailure(const Bytes& in, Int64 offset, const String& message) {
  Outcome o = decodeOutcome<T>(in);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.offset, offset);
  EXPECT_EQ(o.message, message);
}

TEST(TypeRepDecode, RejectedTagsAndBytes) {
  // 0x12 is the first value past the last tag in use, 0x11 of Word32Rep.
  expectFailure<RuntimeRep>({0x12}, 1, invalidRuntimeRepTag);
  expectFailure<RuntimeRep>({0xFF}, 1, invalidRuntimeRepTag);
  expectFailure<RuntimeRep>({}, 0, "not enough bytes");
  // 0x00 is the tag of VecRep and 0x01 its count. The element byte is absent, and the two bytes
  // already read give offset 2.
  expectFailure<RuntimeRep>({0x00, 0x01}, 2, "not enough bytes");
  expectFailure<TypeLitSort>({0x03}, 1, invalidTypeLitSortTag);
  expectFailure<KindRep>({0x06}, 1, invalidKindRepTag);
  expectFailure<SomeTypeRep>({0x03}, 1, invalidSomeTypeRepTag);
  expectFailure<TypeRep>({0xFF}, 1, invalidSomeTypeRepTag);
  // Out-of-range enumeration bytes fail at once, just after the byte.
  expectFailure<VecCount>({0x06}, 1, "toEnum{VecCount}: tag (6) is outside of enumeration's range (0,5)");
  expectFailure<VecElem>({0xFF}, 1, "toEnum{VecElem}: tag (255) is outside of enumeration's range (0,9)");
  // The count 7 is rejected before the element is looked at, so offset 2 leaves the final 0x00
  // unread.
  expectFailure<RuntimeRep>({0x00, 0x07, 0x00}, 2,
                            "toEnum{VecCount}: tag (7) is outside of enumeration's range (0,5)");
  expectFailure<KindRep>({0x04, 0x00, 0x00, 0x0A}, 4,
                         "toEnum{VecElem}: tag (10) is outside of enumeration's range (0,9)");
  // A bad tag inside a nested value ends the whole decode at that tag.
  expectFailure<KindRep>({0x03, 0x04, 0x03, 0x07}, 4, invalidKindRepTag);
  // 0x02 opens an application, 0x00 is Type as its function side, and 0x09 fails as the argument's
  // tag, before the kinds of the two sides could be compared.
  expectFailure<SomeTypeRep>(cat({{0x02, 0x00}, {0x09}}), 3, invalidSomeTypeRepTag);
}

TEST(TypeRepDecode, CountsAreNeverTrusted) {
  // Negative counts fail just after the count.
  expectFailure<RuntimeRep>(cat({{0x01}, be64(-1)}), 9, "negative count: -1");
  TyCon t("p", "M", "T");
  // This TyCon takes 37 bytes, so the expected offset is 1 + 37 + 8 = 46.
  expectFailure<SomeTypeRep>(cat({{0x01}, encodeBytes(t), be64(-5)}), 1 + Int64(encodeBytes(t).size()) + 8,
                             "negative count: -5");
  // Huge counts reserve nothing: the input runs out first.
  expectFailure<RuntimeRep>(cat({{0x02}, be64(Int64(1) << 62), {0x05}}), 10, "not enough bytes");
  expectFailure<KindRep>(cat({{0x00}, encodeBytes(t), be64(INT64_MAX)}), 1 + Int64(encodeBytes(t).size()) + 8,
                         "not enough bytes");
  // The length of a string behaves the same way: 8 bytes of count and the one character present
  // make 9.
  expectFailure<TyCon>(cat({be64(Int64(1) << 60), {0x41}}), 9, "not enough bytes");
}

TEST(TypeRepDecode, KindChecksOfApplications) {
  TypeRep type = trType();
  Bytes maybe = conBytes(platformTyCon("Maybe"));
  Bytes intB = conBytes(platformTyCon("Int"));

  // Type applied to Type: not a function.
  expectFailure<SomeTypeRep>({0x02, 0x00, 0x00}, 3,
                             "Interpix.Binary.getSomeTypeRep: Applied non-arrow type\n"
                             "    Applied type: Type\n"
                             "    To argument:  Type\n");
  // Maybe applied to Maybe: the argument's kind is Type -> Type.
  Bytes mm = appBytes(maybe, maybe);
  expectFailure<SomeTypeRep>(mm, Int64(mm.size()),
                             "Interpix.Binary.getSomeTypeRep: Kind mismatch\n"
                             "    Found argument of kind:      Type -> Type\n"
                             "    Where the constructor:       Maybe\n"
                             "    Expects an argument of kind: Type\n");
  // A constructor whose result kind is not of kind Type.
  TyCon k("p", "M", "K", 0, KindRepFun(KindRep(), KindRepTyConApp(platformTyCon("Maybe"), {})));
  // K has the kind Type -> Maybe. Int fits as its argument, so the failure has to come from the
  // result: Maybe without an argument has kind Type -> Type and cannot itself serve as the kind of
  // a type.
  Bytes ki = appBytes(conBytes(k), intB);
  expectFailure<SomeTypeRep>(ki, Int64(ki.size()), shortKindMismatch);
  // The failure comes after both sides are read: a truncated argument is
  // reported as such, not as a kind error.
  expectFailure<SomeTypeRep>(Bytes(mm.begin(), mm.end() - 1), Int64(1 + maybe.size() + 1 + encodeBytes(platformTyCon("Maybe")).size()),
                             "not enough bytes");
  // Fitting kinds succeed.
  Bytes mi = appBytes(maybe, intB);
  EXPECT_EQ(decodeAll<SomeTypeRep>(mi).rep(), typeRep<Maybe<Int>>());
  // 0x00 is Type, whose own kind is Type, so Maybe accepts it just as it accepts Int.
  EXPECT_EQ(decodeAll<SomeTypeRep>(appBytes(maybe, {0x00})).rep(), mkTrApp(mkTrCon(platformTyCon("Maybe"), {}), type));
  // The same failures inside a kind-argument list end the decode.
  Bytes nested = cat({{0x01}, encodeBytes(platformTyCon("Int")), be64(1), mm});
  // The expected text is taken from decoding mm alone, so this line checks that nesting changes
  // the offset but not the message.
  expectFailure<SomeTypeRep>(nested, Int64(nested.size()), decodeOutcome<SomeTypeRep>(mm).message);
}

TEST(TypeRepDecode, ConstructorFormsAreNotKindChecked) {
  // Maybe at two kind arguments it does not use: accepted.
  Bytes odd = cat({{0x01}, encodeBytes(platformTyCon("Maybe")), be64(2), {0x00}, conBytes(platformTyCon("Int"))});
  SomeTypeRep r = decodeAll<SomeTypeRep>(odd);
  EXPECT_EQ(show(r), "Maybe");
  // The shown text leaves the kind arguments out, so it is the byte comparison that proves both of
  // them were kept.
  EXPECT_EQ(encodeBytes(r), odd);
  // A kind variable the kind arguments do not supply cannot be instantiated.
  TyCon p("p", "M", "P", 1, KindRepFun(KindRepVar(0), KindRep()));
  // P has the kind k -> Type with k as variable 0, and conBytes writes a kind-argument count of 0,
  // so nothing can take the variable's place.
  Bytes bare = conBytes(p);
  expectFailure<SomeTypeRep>(bare, Int64(bare.size()),
                             "Interpix.Binary.getSomeTypeRep: Kind variable 0 out of range\n");
  Bytes withArg = cat({{0x01}, encodeBytes(p), be64(1), {0x00}});
  EXPECT_EQ(show(typeRepKind(decodeAll<SomeTypeRep>(withArg).rep())), "Type -> Type");
}

TEST(TypeRepDecode, CheckedReaderComparesWithTheExpectedType) {
  Bytes boolB = encodeBytes(typeRep<Bool>());
  // The comparison comes after the whole representation is read, so the offset is the full length
  // although every byte was well formed.
  expectFailure<TypeRepOf<Int>>(boolB, Int64(boolB.size()),
                                "Interpix.Binary: Type mismatch\n"
                                "    Deserialized type: Bool\n"
                                "    Expected type:     Int\n");
  EXPECT_EQ(decodeAll<TypeRepOf<Bool>>(boolB).rep(), typeRep<Bool>());
  EXPECT_EQ(decodeAll<SomeTypeRep>(boolB).rep(), typeRep<Bool>());
  Bytes mb = encodeBytes(typeRep<Maybe<Bool>>());
  // The outer Maybe agrees and only the argument differs, so the comparison has to reach below the
  // top constructor.
  expectFailure<TypeRepOf<Maybe<Int>>>(mb, Int64(mb.size()),
                                       "Interpix.Binary: Type mismatch\n"
                                       "    Deserialized type: Maybe Bool\n"
                                       "    Expected type:     Maybe Int\n");
  EXPECT_EQ(decodeAll<TypeRepOf<Maybe<Bool>>>(mb).rep(), typeRep<Maybe<Bool>>());
}

// ---------------------------------------------------------------------------
// Random representations for round trips.

struct Gen {
  // The fixed seed repeats the same draws on each run of one build. C++ leaves the evaluation
  // order of function arguments open, so calls such as KindRepApp(kindRep(...), kindRep(...)) may
  // draw differently under another compiler.
  std::mt19937_64 rng{20261215};
  // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined.
  Int pick(Int n) { return Int(rng() % Word64(n)); }

  RuntimeRep runtimeRep(int depth) {
    // At depth 0 only the three leaf cases can be drawn. Each recursive call passes depth - 1, so
    // generation ends.
    switch (pick(depth > 0 ? 5 : 3)) {
      case 0: return VecRep(toEnum<VecCount>(pick(6)), toEnum<VecElem>(pick(10)));
      case 1: return BoxedRep(pick(2) ? Lifted : Unlifted);
      // 4 + pick(13) covers 4 to 16, thirteen constructors, as many as there are tags from IntRep
      // (0x05) to Word32Rep (0x11).
      case 2: return RuntimeRep::nullary(RuntimeRep::Con(4 + pick(13)));
      default: {
        std::vector<RuntimeRep> xs;
        // The bound is drawn once, in the initializer, so a tuple or sum gets zero to two
        // components, the empty one included.
        for (Int i = pick(3); i > 0; --i) xs.push_back(runtimeRep(depth - 1));
        return pick(2) ? TupleRep(xs) : SumRep(xs);
      }
    }
  }
  KindRep kindRep(int depth) {
    switch (pick(depth > 0 ? 7 : 4)) {
      // Gives -1 to 3. These kinds are only written, read and compared, so a variable that could
      // not be instantiated is still a valid value here.
      case 0: return KindRepVar(pick(5) - 1);
      case 1: return KindRepTYPE(runtimeRep(2));
      // The second text is split in two because a hex escape takes as many hex digits as follow:
      // "\xAC1" would be read as one escape, not as the byte 0xAC and the digit 1.
      case 2: return KindRepTypeLitD(toEnum<TypeLitSort>(pick(3)), pick(2) ? "x" : "\xE2\x82\xAC" "1");
      case 3: return KindRep();
      case 4: return KindRepApp(kindRep(depth - 1), kindRep(depth - 1));
      case 5: return KindRepFun(kindRep(depth - 1), kindRep(depth - 1));
      default: {
        std::vector<KindRep> args;
        for (Int i = pick(3); i > 0; --i) args.push_back(kindRep(depth - 1));
        // The declared number of kind arguments is drawn independently of args, because the format
        // carries that number without comparing it to anything.
        return KindRepTyConApp(TyCon("pkg", "Mod", "K" + std::to_string(pick(4)), pick(3), kindRep(depth - 1)), args);
      }
    }
  }
  // Representations of kind Type.
  TypeRep typeRep(int depth) {
    switch (pick(depth > 0 ? 10 : 4)) {
      // The qualification is needed: inside Gen the plain name typeRep finds this member function,
      // which hides the template.
      case 0: return strata::typeRep<Int>();
      case 1: return strata::typeRep<Bool>();
      case 2: return trType();
      case 3: return mkTrApp(trTYPE(), runtimeRepTypeRep(runtimeRep(2)));
      case 4: return mkTrApp(mkTrCon(platformTyCon("Maybe"), {}), typeRep(depth - 1));
      case 5: return mkTrApp(mkTrCon(platformTyCon("[]"), {}), typeRep(depth - 1));
      case 6: return mkFunTy(typeRep(depth - 1), typeRep(depth - 1));
      case 7: return TypeRep(platformTyCon("(,,)"), {typeRep(depth - 1), typeRep(depth - 1), typeRep(depth - 1)});
      case 8: {
        // A constructor polymorphic in its argument's kind, at some kind.
        TyCon p("pkg", "Mod", "Proxy", 1, KindRepFun(KindRepVar(0), KindRep()));
        // The argument has kind Type -> Type or Type. Passing its own kind as the kind argument
        // makes variable 0 stand for exactly what the application needs, so mkTrApp gets kinds
        // that fit in both cases.
        TypeRep arg = pick(2) ? mkTrCon(platformTyCon("Maybe"), {}) : typeRep(depth - 1);
        return mkTrApp(mkTrCon(p, {typeRepKind(arg)}), arg);
      }
      default: return TypeRep(platformTyCon("Either"), {typeRep(depth - 1), typeRep(depth - 1)});
    }
  }
};

TEST(TypeRepRoundTrip, RandomValuesAndTheirBytes) {
  Gen g;
  for (int i = 0; i < 300; ++i) {
    RuntimeRep rr = g.runtimeRep(3);
    Bytes rb = encodeBytes(rr);
    EXPECT_EQ(decodeAll<RuntimeRep>(rb), rr) << show(rr);

    KindRep k = g.kindRep(3);
    Bytes kb = encodeBytes(k);
    KindRep kd = decodeAll<KindRep>(kb);
    EXPECT_EQ(kd, k) << show(k);
    // Comparing bytes as well as values would also expose a difference that operator== does not
    // look at.
    EXPECT_EQ(encodeBytes(kd), kb);

    TypeRep t = g.typeRep(4);
    Bytes tb = encodeBytes(t);
    TypeRep td = decodeAll<TypeRep>(tb);
    EXPECT_EQ(td, t) << showTypeable(t);
    EXPECT_EQ(typeRepKind(td), typeRepKind(t));
    EXPECT_EQ(showTypeable(td), showTypeable(t));
    EXPECT_EQ(encodeBytes(td), tb);
    EXPECT_EQ(decodeAll<SomeTypeRep>(tb), SomeTypeRep(t));
  }
  List<SomeTypeRep> xs{SomeTypeRep(typeRep<Int>()), SomeTypeRep(trType())};
  EXPECT_EQ(decodeAll<List<SomeTypeRep>>(encodeBytes(xs)), xs);
}

TEST(TypeRepRoundTrip, TruncationAndChunkingOfEveryEncoding) {
  Gen g;
  // The header has no increment: an encoding that is too long is drawn again, and only those
  // tested count towards the 20.
  for (int tested = 0; tested < 20;) {
    Bytes b = encodeBytes(g.typeRep(3));
    // Each prefix is decoded from its start, so the work grows with the square of the size: 400
    // bytes already mean prefixes of 79,800 bytes in total.
    if (b.size() > 400) continue;
    ++tested;
    for (size_t n = 0; n < b.size(); ++n) {
      Outcome o = decodeOutcome<SomeTypeRep>(Bytes(b.begin(), b.begin() + long(n)));
      ASSERT_FALSE(o.ok) << n;
      // A cut must show up as short input and not as a kind error, since kinds are compared only
      // once both sides are complete.
      EXPECT_EQ(o.message, "not enough bytes") << n;
      EXPECT_LE(o.offset, Int64(n));
      // Whatever is handed back as unread must, together with the consumed bytes, add up to the
      // prefix.
      EXPECT_TRUE(o.rest.empty() || o.offset + Int64(o.rest.size()) == Int64(n));
    }
    Outcome whole = decodeOutcome<SomeTypeRep>(b);
    ASSERT_TRUE(whole.ok);
    for (size_t size : {1u, 2u, 3u, 7u, 16u}) {
      Outcome o = decodeOutcome<SomeTypeRep>(chunked(b, size));
      EXPECT_TRUE(o.ok);
      EXPECT_EQ(o.offset, whole.offset);
    }
  }
}

// ---------------------------------------------------------------------------
// Nesting comes from the input: readers stop at maxTypeRepNesting levels.

TEST(TypeRepNesting, DeepButAllowedValuesRoundTrip) {
  bintest::onSmallStack([] {
    TypeRep t = typeRep<Int>();
    TypeRep maybe = mkTrCon(platformTyCon("Maybe"), {});
    for (int i = 0; i < 240; ++i) t = mkTrApp(maybe, t);
    Bytes b = encodeBytes(t);
    TypeRep back = decodeAll<TypeRep>(b);
    EXPECT_EQ(back, t);
    EXPECT_EQ(showTypeable(back).size(), showTypeable(t).size());
    KindRep k;
    // The previous kind becomes the argument side, which is written first, so the encoding starts
    // with 240 bytes of 0x03 and the reader is 240 levels down before it finishes one.
    for (int i = 0; i < 240; ++i) k = KindRepFun(k, KindRep());
    EXPECT_EQ(decodeAll<KindRep>(encodeBytes(k)), k);
    // Split into small chunks, reads resume through the nesting.
    auto r = decodeOrFail<TypeRep>(chunked(b, 3));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(std::get<2>(r.right()), t);
  });
}

TEST(TypeRepNesting, HostileDepthFailsWithoutExhaustingTheStack) {
  const size_t n = 1000000;
  Bytes funs(n, 0x03);             // KindRepFun (KindRepFun (...
  Bytes apps(n, 0x02);             // an application of an application of ...
  Bytes tuples;                    // TupleRep [TupleRep [...
  // One level is a tag and a count of 1, 9 bytes, which gives 111,111 levels in roughly n bytes.
  for (size_t i = 0; i < n / 9; ++i) {
    Bytes one = cat({{0x01}, be64(1)});
    tuples.insert(tuples.end(), one.begin(), one.end());
  }
  Bytes kinds;                     // KindRepTYPE inside a TyCon inside a KindRepTyConApp ...
  // Each round is 33 bytes: the KindRepTyConApp tag, three empty strings for the TyCon and a
  // kind-argument count of 0. The TyCon's kind comes next, and that is the following round.
  for (int i = 0; i < 2000; ++i) {
    Bytes one = cat({{0x00}, be64(0), be64(0), be64(0), be64(0)});
    kinds.insert(kinds.end(), one.begin(), one.end());
  }
  bintest::onSmallStack([&] {
    Outcome a = decodeOutcome<KindRep>(funs);
    Outcome b = decodeOutcome<SomeTypeRep>(apps);
    Outcome c = decodeOutcome<RuntimeRep>(tuples);
    Outcome d = decodeOutcome<KindRep>(kinds);
    for (const Outcome* o : {&a, &b, &c, &d}) {
      EXPECT_FALSE(o->ok);
      // These inputs also end unfinished, so getting this message instead of "not enough bytes"
      // shows that the limit stopped the reader before the input ran out.
      EXPECT_EQ(o->message, nestingTooDeep);
    }
    // Here a level costs one byte, so the offset counts levels: the limit is passed on reading one
    // tag more than it allows. The other two inputs spend 9 and 33 bytes a level.
    EXPECT_EQ(a.offset, maxTypeRepNesting + 1);
    EXPECT_EQ(b.offset, maxTypeRepNesting + 1);
  });
}

}  // namespace test_typerep_decode
}  // namespace strata::binary::test
