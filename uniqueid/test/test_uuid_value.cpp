// The UUID value: its words, bytes and fields, its ordering, and the field
// record's derived text form.
#include <gtest/gtest.h>

#include "uuid_support.hpp"

namespace test_uuid_value {

using namespace strata::uniqueid;
using namespace uuid_test;
using strata::Word16;
using strata::Word32;

TEST(UuidForms, TheSequentialUuidInEveryForm) {
  EXPECT_EQ(seq16.word1, 0x0001020304050607ULL);
  EXPECT_EQ(seq16.word2, 0x08090A0B0C0D0E0FULL);
  EXPECT_EQ(toWords(seq16), std::make_tuple(Word32(0x00010203), Word32(0x04050607), Word32(0x08090A0B),
                                            Word32(0x0C0D0E0F)));
  EXPECT_EQ(toWords64(seq16), std::make_pair(seq16.word1, seq16.word2));
  UnpackedUUID f = unpack(seq16);
  // The fields cut the same 16 bytes into one 32-bit, two 16-bit and eight single-byte values,
  // most significant byte first.
  EXPECT_EQ(f, UnpackedUUID(0x00010203, 0x0405, 0x0607, 8, 9, 10, 11, 12, 13, 14, 15));
  std::vector<Word8> want;
  for (int i = 0; i < 16; ++i) want.push_back(Word8(i));
  EXPECT_EQ(std::vector<Word8>(toList(seq16)), want);
  auto chunks = toByteString(seq16).toChunks();
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].unpack(), want);
}

TEST(UuidForms, NullAndNil) {
  EXPECT_TRUE(null(nil));
  EXPECT_EQ(nil, UUID(0, 0));
  EXPECT_FALSE(null(UUID(0, 1)));
  // Just the top bit of the first word is set, so a check that narrowed the words or looked at one
  // of them would fail here or on the line above.
  EXPECT_FALSE(null(UUID(1ULL << 63, 0)));
}

TEST(UuidForms, NoOperationTouchesVersionOrVariantBits) {
  // With all 128 bits set, forcing a version or variant would clear some and show as a difference;
  // the all-zero case at the end shows bits being set.
  const UUID all(~Word64(0), ~Word64(0));
  EXPECT_EQ(fromWords64(~Word64(0), ~Word64(0)), all);
  EXPECT_EQ(fromWords(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), all);
  EXPECT_EQ(pack(unpack(all)), all);
  EXPECT_EQ(fromWords(0, 0, 0, 0), nil);
}

TEST(UuidForms, RoundTripsOverArbitraryUuids) {
  Arbitrary gen(11);
  for (int i = 0; i < 2000; ++i) {
    UUID u = gen.next();
    auto [a, b, c, d] = toWords(u);
    EXPECT_EQ(fromWords(a, b, c, d), u);
    EXPECT_EQ(fromWords64(toWords64(u).first, toWords64(u).second), u);
    EXPECT_EQ(pack(unpack(u)), u);
    EXPECT_EQ(unpack(pack(unpack(u))), unpack(u));
    EXPECT_EQ(fromByteString(toByteString(u)), strata::Just(u));
  }
}

TEST(UuidForms, FromByteStringWantsExactlySixteenBytes) {
  std::vector<Word8> b16(16, 0xFF);
  EXPECT_EQ(fromByteString(chunked({})), strata::Nothing);
  EXPECT_EQ(fromByteString(chunked({std::vector<Word8>(15, 1)})), strata::Nothing);
  EXPECT_EQ(fromByteString(chunked({std::vector<Word8>(17, 1)})), strata::Nothing);
  // The first chunk alone holds 16 bytes, so the parser has to look on into the next chunk to
  // refuse this input.
  EXPECT_EQ(fromByteString(chunked({b16, {0}})), strata::Nothing);
  EXPECT_EQ(fromByteString(chunked({b16})), strata::Just(UUID(~Word64(0), ~Word64(0))));
  // Spread over chunks, byte 0 first.
  EXPECT_EQ(fromByteString(chunked({{0, 1, 2}, {3, 4, 5, 6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}})),
            strata::Just(seq16));
  // A 17th byte is looked for, nothing beyond it: an endless tail is not walked.
  auto endless = strata::bytestring::lazy::ByteString(bytes(b16), strata::bytestring::lazy::ByteString::defer([] {
    return strata::bytestring::lazy::ByteString(bytes({1}), strata::bytestring::lazy::ByteString::defer([]() -> strata::bytestring::lazy::ByteString {
      throw std::runtime_error("read past the 17th byte");
    }));
  }));
  EXPECT_EQ(fromByteString(endless), strata::Nothing);
}

TEST(UuidOrder, UnsignedWordOneFirst) {
  // As a signed number 0x8000000000000000 would be negative and sort first, so this line and the
  // next fail if either word is compared as signed.
  EXPECT_LT(UUID(0x7FFFFFFFFFFFFFFFULL, 0), UUID(0x8000000000000000ULL, 0));
  EXPECT_LT(UUID(5, 0x7FFFFFFFFFFFFFFFULL), UUID(5, 0x8000000000000000ULL));
  EXPECT_LT(UUID(1, ~Word64(0)), UUID(2, 0));
  EXPECT_EQ(std::max(UUID(1, 2), UUID(1, 3)), UUID(1, 3));
  // The order of the byte lists and of the texts.
  Arbitrary gen(5);
  for (int i = 0; i < 500; ++i) {
    UUID a = gen.next(), b = gen.next();
    // Two random first words hardly ever match, so without this the second word would seldom
    // decide the order.
    if (i % 7 == 0) b.word1 = a.word1;
    std::vector<Word8> la(toList(a)), lb(toList(b));
    EXPECT_EQ(a < b, la < lb);
    // Text order matches word order because the hyphens stand at fixed places, the output is lower
    // case, and ASCII sorts the digits before the letters a to f.
    EXPECT_EQ(a < b, toString(a) < toString(b));
    EXPECT_EQ(a == b, la == lb);
  }
}

TEST(UnpackedUuid, DerivedTextFormAndParser) {
  // The first word gives time_low 0xFFFFFFFF, time_mid 0x0001 and time_hi_and_version 0x0203 =
  // 515; the second gives the bytes 0xFF, 9 and 10 to 15. The two all-ones fields would show as -1
  // if they were signed.
  const UnpackedUUID f = unpack(UUID(0xFFFFFFFF00010203ULL, 0xFF090A0B0C0D0E0FULL));
  const std::string shown =
      "UnpackedUUID {time_low = 4294967295, time_mid = 1, time_hi_and_version = 515, clock_seq_hi_res = 255, "
      "clock_seq_low = 9, node_0 = 10, node_1 = 11, node_2 = 12, node_3 = 13, node_4 = 14, node_5 = 15}";
  EXPECT_EQ(strata::show(f), shown);
  std::string at11;
  strata::showsPrec(11, f, at11);
  EXPECT_EQ(at11, "(" + shown + ")");
  EXPECT_EQ(strata::read<UnpackedUUID>(shown), f);
  EXPECT_EQ(strata::read<UnpackedUUID>(" ( " + shown + " ) "), f);
  EXPECT_EQ(strata::readMaybe<UnpackedUUID>(
                "UnpackedUUID{time_low=4294967295,time_mid=1,time_hi_and_version=515,clock_seq_hi_res=255,"
                "clock_seq_low=9,node_0=10,node_1=11,node_2=12,node_3=13,node_4=14,node_5=15}"),
            strata::Just(f));
  // The record form reads at precedence 11 and below only.
  EXPECT_EQ(strata::readprec::readPrec_to_S(strata::readPrec<UnpackedUUID>(), 11)(shown).size(), 1u);
  EXPECT_TRUE(strata::readprec::readPrec_to_S(strata::readPrec<UnpackedUUID>(), 12)(shown).empty());
  // Fields out of order, or one missing, are not the record form.
  EXPECT_EQ(strata::readMaybe<UnpackedUUID>("UnpackedUUID {time_mid = 1}"), strata::Nothing);
  // The low 16 bits of word1 are time_hi_and_version, so the earlier fields tie at 0 and 1 < 2
  // decides.
  EXPECT_LT(unpack(UUID(1, 0)), unpack(UUID(2, 0)));
}

}  // namespace test_uuid_value
