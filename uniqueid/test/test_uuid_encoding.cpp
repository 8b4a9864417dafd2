// The binary encoding with chunked and short input, hashes, the memory
// layout, deep evaluation, reflection and lifting.
#include <gtest/gtest.h>

#include "strata/Data/Binary.hpp"
#include "uuid_support.hpp"

namespace test_uuid_encoding {

using namespace strata::uniqueid;
using namespace uuid_test;
using strata::Int;
namespace bin = strata::binary;
namespace lazy = strata::bytestring::lazy;

// The bytes 0 to 15, which the tests below expect as the encoding of `seq16`. All sixteen differ,
// so a swapped or repeated byte shows up.
std::vector<Word8> seqBytes() {
  std::vector<Word8> v;
  for (int i = 0; i < 16; ++i) v.push_back(Word8(i));
  return v;
}

TEST(UuidBinary, SixteenBytesInOrder) {
  EXPECT_EQ(bin::encode(nil).unpack(), std::vector<Word8>(16, 0));
  EXPECT_EQ(bin::encode(seq16).unpack(), seqBytes());
  EXPECT_EQ(bin::runPut(bin::Binary<UUID>::put(seq16)).unpack(), seqBytes());
  // A list: the count as a big-endian 64-bit integer, then each UUID.
  std::vector<Word8> want{0, 0, 0, 0, 0, 0, 0, 2};
  for (Word8 b : seqBytes()) want.push_back(b);
  // The nil UUID adds sixteen zero bytes, making 8 + 16 + 16 = 40 in all.
  want.insert(want.end(), 16, 0);
  EXPECT_EQ(bin::encode(strata::List<UUID>{seq16, nil}).unpack(), want);
  // `putList` writes the count itself, so its output equals that of encoding the whole list.
  EXPECT_EQ(bin::runPut(bin::Binary<UUID>::putList(strata::List<UUID>{seq16, nil})).unpack(), want);
  EXPECT_EQ(bin::decode<strata::List<UUID>>(lazy::ByteString::fromStrict(bytes(want))),
            (strata::List<UUID>{seq16, nil}));
  // Written into a buffer that has less than 16 bytes left: all 16 go to the next.
  auto out = bin::runPut(bin::mapM_([](const UUID& u) { return bin::Binary<UUID>::put(u); },
                                    std::vector<UUID>(1000, seq16)));
  // A UUID split across two buffers would leave a chunk whose length is not a multiple of 16.
  for (const auto& c : out.chunks()) EXPECT_EQ(c.length() % 16, 0);
  EXPECT_EQ(out.length(), 16000);
}

TEST(UuidBinary, DecodesOverAnyChunking) {
  Arbitrary gen(9);
  for (int i = 0; i < 50; ++i) {
    const UUID u = i == 0 ? seq16 : gen.next();
    std::vector<Word8> b = bin::encode(u).unpack();
    // `halves` cuts at byte 8, the border between the two 64-bit words. `singles`, filled below,
    // puts an empty chunk before every one-byte chunk, 32 chunks in all, so both words must be
    // gathered from pieces.
    std::vector<std::vector<Word8>> whole{b}, halves{{b.begin(), b.begin() + 8}, {b.begin() + 8, b.end()}}, singles;
    for (Word8 x : b) {
      singles.push_back({});
      singles.push_back({x});
    }
    for (const auto& cs : {whole, halves, singles}) {
      EXPECT_EQ(bin::decode<UUID>(chunked(cs)), u);
      // Fed one chunk at a time, the empty ones included.
      auto d = bin::runGetIncremental(bin::Binary<UUID>::get());
      for (const auto& c : cs) d = bin::pushChunk(d, bytes(c));
      // The end of input is signalled even though all 16 bytes have arrived; the result and the
      // offset must come out the same for every chunking.
      d = bin::pushEndOfInput(d);
      ASSERT_TRUE(d.isDone());
      EXPECT_EQ(d.done().value, u);
      EXPECT_EQ(d.done().offset, 16);
    }
  }
}

// Decoding reads two 8-byte words, and a read that fails consumes nothing. In each case the offset
// plus the length of `rest` is therefore the input's length: 15 bytes give offset 8 and 7 left
// over, while 7 bytes give offset 0 and all 7 back.
TEST(UuidBinary, NotEnoughBytesWithTheReadsBytesAsRest) {
  struct Case {
    std::vector<std::vector<Word8>> chunks;
    std::vector<Word8> rest;
    Int offset;
  } cases[] = {
      {{}, {}, 0},
      {{{0, 1, 2, 3, 4, 5, 6}}, {0, 1, 2, 3, 4, 5, 6}, 0},
      {{{0, 1, 2}, {}, {3, 4, 5, 6}}, {0, 1, 2, 3, 4, 5, 6}, 0},
      // The second read fails after the first 8 bytes were taken.
      {{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}, {8, 9, 10, 11, 12, 13, 14}, 8},
      {{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}}, {8, 9, 10, 11, 12, 13, 14}, 8},
      {{{0, 1, 2, 3, 4, 5, 6, 7}}, {}, 8},
  };
  for (const auto& c : cases) {
    auto d = bin::runGetIncremental(bin::Binary<UUID>::get());
    for (const auto& ch : c.chunks) d = bin::pushChunk(d, bytes(ch));
    // With too few bytes the decoder may still be waiting for more; only the end of input settles
    // it as a failure.
    d = bin::pushEndOfInput(d);
    ASSERT_TRUE(d.isFail());
    EXPECT_EQ(d.fail().message, "not enough bytes");
    EXPECT_EQ(d.fail().input.unpack(), c.rest);
    EXPECT_EQ(d.fail().offset, c.offset);
    // The one-shot decoder must report the same failure from the same chunks. Its left side is a
    // tuple with the unread input first and the message last.
    auto r = bin::decodeOrFail<UUID>(chunked(c.chunks));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<2>(r.left()), "not enough bytes");
    EXPECT_EQ(std::get<0>(r.left()).unpack(), c.rest);
  }
}

TEST(UuidHash, SaltedCombinationOfTheFourWords) {
  constexpr Word64 p = 0x100000001B3ULL;
  // Salt 0 and four zero words: multiplying and xoring zeros stays at 0.
  EXPECT_EQ(strata::hashable::hash(nil), 0);
  // Xor with a zero word changes nothing, so only the four multiplications by `p` remain. They are
  // done in `Word64`, where overflow wraps; in signed `Int` it would be undefined behaviour.
  for (Int s : {Int(0), Int(1), Int(-1), Int(0x5EED), Int(1LL << 62)})
    EXPECT_EQ(strata::hashable::hashWithSalt(s, nil), Int(Word64(s) * p * p * p * p));
  Arbitrary gen(4);
  for (int i = 0; i < 200; ++i) {
    const UUID u = i == 0 ? seq16 : gen.next();
    auto [a, b, c, d] = toWords(u);
    Word64 h = 0x5EED;
    // Multiply first, then xor, from the first word to the last. Swapping the two steps or the
    // words would give other hashes.
    for (strata::Word32 w : {a, b, c, d}) h = (h * p) ^ w;
    EXPECT_EQ(strata::hashable::hashWithSalt(0x5EED, u), Int(h));
    EXPECT_EQ(strata::hashable::hash(u), strata::hashable::hashWithSalt(0, u));
  }
}

TEST(UuidStorable, FieldsInTheMachinesByteOrder) {
  using S = strata::Storable<UUID>;
  static_assert(S::sizeOf() == 16 && S::alignment() == 4);
  static_assert(std::endian::native == std::endian::little);
  // Room for five elements, so that element 3 (bytes 48 to 63) and an unaligned write at byte 17
  // both fit.
  alignas(16) Word8 mem[5 * 16] = {};
  strata::Ptr<UUID> p{mem};
  S::poke(p, seq16);
  const std::vector<Word8> stored(mem, mem + 16);
  // The layout is one 32-bit field, two 16-bit fields and eight single bytes. On a little-endian
  // machine 0x00010203 is stored as 3, 2, 1, 0 and 0x0405 as 5, 4, while the last eight bytes keep
  // their order.
  EXPECT_EQ(stored, (std::vector<Word8>{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(S::peek(p), seq16);
  // Element 3 lies at byte offset 48; unaligned byte offsets work too.
  const UUID v(0xFEDCBA9876543210ULL, 0x0123456789ABCDEFULL);
  S::pokeElemOff(p, 3, v);
  EXPECT_EQ(S::peekByteOff(p, 48), v);
  EXPECT_EQ(S::peekElemOff(p, 3), v);
  // This covers bytes 17 to 32, clear of element 0, which ends at byte 15, and of element 3.
  S::pokeByteOff(p, 17, v);
  EXPECT_EQ(S::peekByteOff(p, 17), v);
  // The first 32-bit field of `v` is 0xFEDCBA98, and its lowest byte is stored first.
  EXPECT_EQ(mem[17], 0x98);
  EXPECT_EQ(S::peekElemOff(p, 0), seq16);
}

TEST(UuidReflection, AValueWithoutInnerStructure) {
  using D = strata::Data<UUID>;
  const strata::DataType t = D::dataTypeOf();
  EXPECT_EQ(strata::dataTypeName(t), "Data.Uniqueid.UUID");
  EXPECT_EQ(strata::dataTypeRep(t).kind, strata::DataRepKind::NoRep);
  EXPECT_TRUE(strata::dataTypeRep(t).constrs.empty());
  const strata::Constr c = D::toConstr(nil);
  // The constructor's name is the text of the value itself, so different UUIDs show different
  // constructors.
  EXPECT_EQ(strata::showConstr(c), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(strata::showConstr(D::toConstr(seq16)), toString(seq16));
  EXPECT_TRUE(strata::constrFields(c).empty());
  EXPECT_EQ(strata::constrType(c), t);
  try {
    // The call has to throw; reaching the next line is the failure.
    strata::constrFixity(c);
    ADD_FAILURE() << "fixity of a UUID constructor";
  } catch (const strata::ErrorCall& e) {
    EXPECT_STREQ(e.what(), "fixity");
  }
  try {
    D::gunfold([](auto x) { return x; }, [](auto x) { return x; }, c);
    ADD_FAILURE() << "gunfold of a UUID";
  } catch (const strata::ErrorCall& e) {
    EXPECT_STREQ(e.what(), "gunfold");
  }
  // No children to visit.
  int visits = 0;
  // The counter is shared by the traversals below and must still be 0 after them, because none may
  // call its function.
  auto f = [&visits](const auto& x) { ++visits; return x; };
  EXPECT_EQ(D::gmapT(f, seq16), seq16);
  EXPECT_TRUE(strata::null(D::gmapQ<Int>([&](const auto&) { ++visits; return Int(1); }, seq16)));
  // With no children to fold, the starting value 7 comes back unchanged from either direction.
  EXPECT_EQ(D::gmapQl([](Int a, Int b) { return a + b; }, Int(7), [&](const auto&) { ++visits; return Int(1); }, seq16), 7);
  EXPECT_EQ(D::gmapQr([](Int a, Int b) { return a + b; }, Int(7), [&](const auto&) { ++visits; return Int(1); }, seq16), 7);
  // `gmapM` has nothing to run and just wraps the value, whereas `gmapMp` and `gmapMo` need at
  // least one child to succeed and so give `Nothing`.
  EXPECT_EQ(D::gmapM<strata::TyMaybe>([&](const auto& x) { ++visits; return strata::Just(x); }, seq16),
            strata::Just(seq16));
  EXPECT_EQ(D::gmapMp<strata::TyMaybe>([&](const auto& x) { ++visits; return strata::Just(x); }, seq16),
            strata::Nothing);
  EXPECT_EQ(D::gmapMo<strata::TyMaybe>([&](const auto& x) { ++visits; return strata::Just(x); }, seq16),
            strata::Nothing);
  EXPECT_EQ(visits, 0);
  // Index 0 is already out of range for a value without children.
  EXPECT_THROW(D::gmapQi<Int>(0, [](const auto&) { return Int(1); }, seq16), strata::ErrorCall);
  EXPECT_EQ(D::dataCast1([](auto) {}), strata::Nothing);
  EXPECT_EQ(D::dataCast2([](auto) {}), strata::Nothing);
  EXPECT_EQ(strata::show(strata::typeRep<UUID>()), "UUID");
  strata::deepseq(seq16, 0);
}

TEST(UuidLift, ConstructorAppliedToUnsignedWordLiterals) {
  using namespace strata::syntax;
  // Application takes one argument at a time, so the constructor is applied to the first word and
  // the result to the second.
  auto expected = [](strata::Integer a, strata::Integer b) {
    return appE(appE(conE(Name::global("UUID", "uniqueid", "Data.Uniqueid.Internal")), litE(integerL(a))),
                litE(integerL(b)));
  };
  EXPECT_EQ(Lift<UUID>::lift(nil), expected(strata::Integer(0), strata::Integer(0)));
  // The largest word checks that literals stay unsigned: passed through a signed 64-bit integer it
  // would become -1.
  const strata::Integer max64(~Word64(0));
  EXPECT_EQ(Lift<UUID>::lift(UUID(~Word64(0), 5)), expected(max64, strata::Integer(5)));
  EXPECT_EQ(strata::show(max64), "18446744073709551615");
  EXPECT_EQ(Lift<UUID>::liftTyped(seq16).unType, Lift<UUID>::lift(seq16));
  // A variable of the same name is another expression.
  EXPECT_FALSE(Lift<UUID>::lift(nil) ==
               appE(appE(varE(Name::global("UUID", "uniqueid", "Data.Uniqueid.Internal")),
                         litE(integerL(strata::Integer(0)))),
                    litE(integerL(strata::Integer(0)))));
}

}  // namespace test_uuid_encoding
