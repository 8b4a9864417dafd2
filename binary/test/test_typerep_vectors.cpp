// Byte formats of the type-representation family, fingerprints and versions.
#include "strata/Data/Binary/Class/Fingerprint.hpp"
#include "strata/Data/Binary/Class/TypeRep.hpp"
#include "strata/Data/Binary/Class/Version.hpp"
#include "test_class_support.hpp"

namespace strata::binary::test {
namespace test_typerep_vectors {

using typeable::TyCon;


// Lifted and Unlifted are folded into the tag, so a boxed representation is one byte with no field
// after it. Tuples and sums carry an 8-byte count: SumRep of two nullary components takes 1 + 8 +
// 2 = 11 bytes.
TEST(TypeRepVectors, RuntimeRepTagTable) {
  struct Case {
    RuntimeRep r;
    Bytes bytes;
  } cases[] = {
      {VecRep(Vec4, Int64ElemRep), {0x00, 0x01, 0x03}},
      {VecRep(Vec64, DoubleElemRep), {0x00, 0x05, 0x09}},
      {TupleRep({}), cat({{0x01}, be64(0)})},
      {SumRep({IntRep, WordRep}), cat({{0x02}, be64(2), {0x05, 0x06}})},
      {TupleRep({TupleRep({LiftedRep})}), cat({{0x01}, be64(1), {0x01}, be64(1), {0x03}})},
      {LiftedRep, {0x03}},      {UnliftedRep, {0x04}},   {IntRep, {0x05}},     {WordRep, {0x06}},
      {Int64Rep, {0x07}},       {Word64Rep, {0x08}},     {AddrRep, {0x09}},    {FloatRep, {0x0A}},
      {DoubleRep, {0x0B}},      {Int8Rep, {0x0C}},       {Word8Rep, {0x0D}},   {Int16Rep, {0x0E}},
      {Word16Rep, {0x0F}},      {Int32Rep, {0x10}},      {Word32Rep, {0x11}},
  };
  // The expected bytes are literals and both directions are checked, so two tags swapped in the
  // writer and the reader alike would still fail.
  for (const auto& c : cases) {
    EXPECT_EQ(encodeBytes(c.r), c.bytes) << show(c.r);
    EXPECT_EQ(decodeAll<RuntimeRep>(c.bytes), c.r) << show(c.r);
  }
}

TEST(TypeRepVectors, EnumerationBytes) {
  EXPECT_EQ(encodeBytes(List<TypeLitSort>{TypeLitSymbol, TypeLitNat, TypeLitChar}),
            cat({be64(3), {0x00, 0x01, 0x02}}));
  EXPECT_EQ(decodeAll<VecCount>({0x05}), Vec64);
  // This loop checks only that reading undoes writing. The byte itself is pinned above for Vec64
  // alone, whereas the VecElem loop below pins every one.
  for (Int i = 0; i < 6; ++i) EXPECT_EQ(decodeAll<VecCount>(encodeBytes(toEnum<VecCount>(i))), toEnum<VecCount>(i));
  for (Int i = 0; i < 10; ++i) {
    EXPECT_EQ(encodeBytes(toEnum<VecElem>(i)), Bytes{Word8(i)});
    EXPECT_EQ(decodeAll<VecElem>({Word8(i)}), toEnum<VecElem>(i));
  }
  for (Int i = 0; i < 3; ++i) EXPECT_EQ(decodeAll<TypeLitSort>({Word8(i)}), toEnum<TypeLitSort>(i));
}

// Package "p", module "M", name "T", no kind arguments, kind TYPE Lifted.
const Bytes pMT = cat({be64(1), {0x70}, be64(1), {0x4D}, be64(1), {0x54}, be64(0), {0x04, 0x03}});

TEST(TypeRepVectors, TyConIsItsFiveComponents) {
  // Three strings of 8 + 1 bytes, 8 for the number of kind arguments and 2 for the kind: 27 + 8 +
  // 2 = 37.
  ASSERT_EQ(pMT.size(), 37u);
  TyCon c("p", "M", "T");
  EXPECT_EQ(encodeBytes(c), pMT);
  TyCon d = decodeAll<TyCon>(pMT);
  EXPECT_EQ(d, c);
  EXPECT_EQ(tyConPackage(d), "p");
  EXPECT_EQ(tyConKindRep(d), KindRepTYPE(LiftedRep));
  EXPECT_EQ(encodeBytes(d), pMT);
  // Counts and kinds are carried as they are, whatever they say.
  TyCon odd = mkTyCon("p", "M", "T", -7, KindRepVar(3));
  TyCon back = decodeAll<TyCon>(encodeBytes(odd));
  // Unlike the count of a list, this number does not say how many items follow, so the reader has
  // no reason to refuse a negative one.
  EXPECT_EQ(tyConKindArgs(back), -7);
  EXPECT_EQ(tyConKindRep(back), KindRepVar(3));
}

TEST(TypeRepVectors, KindRepTable) {
  // Type takes two bytes, 0x04 and then the 0x03 of LiftedRep. In the literal cases below the
  // count is in characters, not bytes: "\xC3\xA9" is one character, so a count of 1 is followed by
  // two bytes.
  KindRep type = KindRepTYPE(LiftedRep);
  struct Case {
    KindRep k;
    Bytes bytes;
  } cases[] = {
      {type, {0x04, 0x03}},
      {KindRepTYPE(IntRep), {0x04, 0x05}},
      {KindRepFun(type, type), {0x03, 0x04, 0x03, 0x04, 0x03}},
      {KindRepApp(KindRepVar(0), type), cat({{0x02, 0x01}, be64(0), {0x04, 0x03}})},
      {KindRepVar(2), cat({{0x01}, be64(2)})},
      {KindRepVar(-1), cat({{0x01}, be64(-1)})},
      {KindRepTypeLitD(TypeLitNat, "42"), cat({{0x05, 0x01}, be64(2), {0x34, 0x32}})},
      {KindRepTypeLitD(TypeLitSymbol, "\xC3\xA9"), cat({{0x05, 0x00}, be64(1), {0xC3, 0xA9}})},
      {KindRepTyConApp(TyCon("p", "M", "T"), {type}), cat({{0x00}, pMT, be64(1), {0x04, 0x03}})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeBytes(c.k), c.bytes) << show(c.k);
    EXPECT_EQ(decodeAll<KindRep>(c.bytes), c.k) << show(c.k);
  }
  // The byte-string literal is written as its text and read back as characters.
  Bytes lit = cat({{0x05, 0x01}, be64(2), {0x34, 0x32}});
  // The string is three bytes long, with an explicit NUL at its end, yet the expected count is 2:
  // the terminator is not written.
  EXPECT_EQ(encodeBytes(KindRepTypeLitS(TypeLitNat, String("42\0", 3))), lit);
  // The tag does not record which literal form was written, so a KindRepTypeLitS comes back as a
  // KindRepTypeLitD.
  EXPECT_EQ(decodeAll<KindRep>(lit).con(), KindRep::Con::KindRepTypeLitD);
}

TEST(TypeRepVectors, TypeRepForms) {
  EXPECT_EQ(encodeBytes(SomeTypeRep(trType())), Bytes{0x00});
  EXPECT_EQ(decodeAll<SomeTypeRep>({0x00}).rep(), trType());
  // A constructor: tag 1, the TyCon, the kind arguments.
  TyCon t("p", "M", "T");
  Bytes con = cat({{0x01}, pMT, be64(0)});
  EXPECT_EQ(encodeBytes(mkTrCon(t, {})), con);
  EXPECT_EQ(show(decodeAll<SomeTypeRep>(con)), "T");
  // An application: tag 2, then both sides.
  TypeRep m = typeRep<Maybe<Int>>();
  Bytes mb = cat({{0x01}, encodeBytes(platformTyCon("Maybe")), be64(0)});
  Bytes ib = cat({{0x01}, encodeBytes(platformTyCon("Int")), be64(0)});
  EXPECT_EQ(encodeBytes(m), cat({{0x02}, mb, ib}));
  // A function type is FUN m applied to the argument, applied to the result.
  TypeRep f = mkFunTy(typeRep<Int>(), typeRep<Bool>());
  Bytes fb = encodeBytes(f);
  ASSERT_GE(fb.size(), 3u);
  // The type is ((FUN m) argument) result, three nested applications. Each writes its 0x02 before
  // its function side, so the three tags come first.
  EXPECT_EQ(Bytes(fb.begin(), fb.begin() + 3), (Bytes{0x02, 0x02, 0x02}));
  EXPECT_EQ(decodeAll<TypeRep>(fb), f);
  // Both wrappers share the format.
  EXPECT_EQ(encodeBytes(SomeTypeRep(m)), encodeBytes(m));
  EXPECT_EQ(encodeBytes(typeRepOf<Maybe<Int>>()), encodeBytes(m));
  // Kind arguments are written after the constructor.
  // The promoted empty list at its element kind: 'TupleRep '[] splits into it.
  TypeRep nil = std::get<SplitApp>(splitApp(runtimeRepTypeRep(TupleRep({})))).arg;
  auto s = splitApp(nil);
  // Alternative 0 is the constructor form, the one that has kindArgs. The test must stop here
  // otherwise, because std::get on another alternative throws.
  ASSERT_EQ(s.index(), 0u);
  ASSERT_EQ(std::get<0>(s).kindArgs.size(), 1u);
  Bytes nb = encodeBytes(nil);
  Bytes tail = cat({be64(1), encodeBytes(std::get<0>(s).kindArgs[0])});
  // Comparing backwards checks the end of nb without working out how long the tag and TyCon before
  // it are. This form of std::equal needs nb to be at least as long as tail, which holds because
  // tail is the closing part of the same encoding.
  EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), nb.rbegin()));
  EXPECT_EQ(decodeAll<TypeRep>(nb), nil);
}

TEST(FingerprintVectors, TwoBigEndianWords) {
  EXPECT_EQ(encodeBytes(Fingerprint(1, 2)), cat({be64(1), be64(2)}));
  // Swapping the words must swap the bytes, which a round trip alone would not show.
  EXPECT_EQ(encodeBytes(Fingerprint(2, 1)), cat({be64(2), be64(1)}));
  Fingerprint f(0x0123456789abcdefULL, 0xfedcba9876543210ULL);
  EXPECT_EQ(decodeAll<Fingerprint>(encodeBytes(f)), f);
  // The reads are independent: any split inside the 16 bytes works.
  Bytes b = encodeBytes(f);
  for (size_t n = 1; n <= b.size(); ++n) {
    auto r = decodeOrFail<Fingerprint>(chunked(b, n));
    ASSERT_TRUE(r.isRight()) << n;
    EXPECT_EQ(std::get<2>(r.right()), f);
  }
  // The first word is complete and the second has 4 of its 8 bytes. A partial word is not
  // consumed, so the offset stays at 8.
  EXPECT_EQ(decodeOutcome<Fingerprint>(Bytes(b.begin(), b.begin() + 12)).offset, 8);
}

TEST(FingerprintVectors, NeverSplitAcrossOutputBuffers) {
  // The first buffer's size, seen from a long run of single bytes.
  std::vector<Put> ones(100000, putWord8(7));
  auto probe = runPut(mconcat(ones));
  // The size is measured instead of assumed, so the test follows a change of the buffer size.
  // Without any chunk it becomes 0 and the next line stops the test.
  Int first = probe.chunks().begin() == probe.chunks().end() ? 0 : (*probe.chunks().begin()).length();
  ASSERT_GT(first, 16);
  for (Int freeBytes : {Int(15), Int(16), Int(1)}) {
    // Leaves exactly freeBytes of the first buffer for the 16 bytes of the fingerprint. The check
    // that first is above 16 keeps this length positive.
    std::vector<Put> ps(size_t(first - freeBytes), putWord8(7));
    ps.push_back(Binary<Fingerprint>::put(Fingerprint(1, 2)));
    std::vector<Int> lens;
    for (const auto& c : runPut(mconcat(ps)).chunks()) lens.push_back(c.length());
    ASSERT_FALSE(lens.empty());
    if (freeBytes >= 16) {
      // With 16 bytes free the fingerprint just fits, and the first chunk comes out full.
      EXPECT_EQ(lens[0], first);
    } else {
      // With 15 or 1 free it must not be split: the first chunk ends short by that amount and all
      // 16 bytes go to the next one.
      EXPECT_EQ(lens[0], first - freeBytes) << freeBytes;
      ASSERT_GE(lens.size(), 2u);
      EXPECT_GE(lens[1], 16);
    }
  }
}

TEST(VersionVectors, BranchThenTags) {
  EXPECT_EQ(encodeBytes(makeVersion({1, 2})), cat({be64(2), be64(1), be64(2), be64(0)}));
  EXPECT_EQ(encodeBytes(Version({1}, {"rc"})), cat({be64(1), be64(1), be64(1), be64(2), {0x72, 0x63}}));
  // An empty version is its two counts, both 0, hence 16 zero bytes.
  EXPECT_EQ(encodeBytes(Version()), Bytes(16, 0));
  // Covers a negative number, one that needs more than 32 bits, an empty tag and a tag outside
  // ASCII.
  Version v({-3, 0, Int(1) << 40}, {"a", "", "\xC3\xA9"});
  Version back = decodeAll<Version>(encodeBytes(v));
  EXPECT_EQ(back.versionBranch, v.versionBranch);
  EXPECT_EQ(back.versionTags, v.versionTags);
  Outcome neg = decodeOutcome<Version>(cat({be64(-1), be64(5)}));
  EXPECT_FALSE(neg.ok);
  // The negative branch count fails as soon as it is read, with the 8 bytes after it untouched.
  EXPECT_EQ(neg.offset, 8);
  // No branch numbers, one tag of declared length 3, and a single byte of it.
  Outcome shortTag = decodeOutcome<Version>(cat({be64(0), be64(1), be64(3), {0x61}}));
  EXPECT_EQ(shortTag.message, "not enough bytes");
}

}  // namespace test_typerep_vectors
}  // namespace strata::binary::test
