// Characters, strings and lists.
#include "test_class_support.hpp"

namespace strata::binary::test {
namespace test_class_text {

// Pins the byte format of characters, strings and lists against hand-written bytes, then reads the
// same bytes back. A string and a list of characters share one layout: an eight-byte big-endian
// count, then the elements in order. Literal bytes catch a writer and a reader that are wrong in
// the same way, which a round trip alone would miss. Failing input is checked for its offset and
// message as well.
TEST(ClassText, TwoCharacterStringWorkedExample) {
  Bytes enc{0, 0, 0, 0, 0, 0, 0, 2, 0x68, 0xC3, 0xA9};
  EXPECT_EQ(encodeBytes(String("h\xC3\xA9")), enc);
  EXPECT_EQ(encodeBytes(List<Char>{U'h', U'\u00E9'}), enc);
  EXPECT_EQ(decodeAll<String>(enc), "h\xC3\xA9");
  EXPECT_EQ(decodeAll<List<Char>>(enc), (List<Char>{U'h', U'\u00E9'}));
  // Without 0xA9 the count still promises two characters. The offset is 10 because the count (8),
  // 'h' and the lone 0xC3 are all consumed before the read fails, which also leaves the rest
  // empty.
  Bytes ten(enc.begin(), enc.end() - 1);
  Outcome o = decodeOutcome<String>(ten);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.offset, 10);
  EXPECT_EQ(o.message, "not enough bytes");
  EXPECT_TRUE(o.rest.empty());
  try {
    decode<String>(lazyOf(ten));
    ADD_FAILURE() << "no error";
  } catch (const ErrorCall& e) {
    EXPECT_STREQ(e.what(), "Data.Binary.Get.runGet at position 10: not enough bytes");
  }
}

// The cases sit on both sides of each length step: 0x7F/0x80, 0x7FF/0x800 and 0xFFFF/0x10000, plus
// the largest code point. 0xD800 is a surrogate, which strict UTF-8 forbids but this format
// carries.
TEST(ClassText, CodePointBytes) {
  struct Case {
    Char c;
    Bytes bytes;
  } cases[] = {
      {0x0, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0xC2, 0x80}},
      {0x7FF, {0xDF, 0xBF}},
      {0x800, {0xE0, 0xA0, 0x80}},
      {0xFFFF, {0xEF, 0xBF, 0xBF}},
      {0x10000, {0xF0, 0x90, 0x80, 0x80}},
      {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
      {0xD800, {0xED, 0xA0, 0x80}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(encodeBytes(k.c), k.bytes) << unsigned(k.c);
    EXPECT_EQ(decodeAll<Char>(k.bytes), k.c) << unsigned(k.c);
    // Split before the last byte: the same character.
    auto r = decodeOrFail<Char>(chunked(k.bytes, 1));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(std::get<2>(r.right()), k.c);
  }
}

TEST(ClassText, LenientAndRejectedCharacters) {
  EXPECT_EQ(decodeAll<Char>(Bytes{0xC0, 0x80}), Char(0));
  EXPECT_EQ(decodeAll<Char>(Bytes{0x80, 0x80}), Char(0x1000));
  EXPECT_EQ(decodeAll<Char>(Bytes{0xC3, 0x41}), Char(0xC1));
  // F4 90 80 80 spells 0x110000, one past the last code point. Offset 4 shows that all four bytes
  // are consumed before the range is judged, and that the extra 0x41 is not.
  for (const Bytes& bad : {Bytes{0xF4, 0x90, 0x80, 0x80}, Bytes{0xFF, 0x80, 0x80, 0x80}}) {
    for (size_t chunk : {size_t(1), size_t(8)}) {
      Bytes in = bad;
      in.push_back(0x41);
      auto r = decodeOrFail<Char>(chunked(in, chunk));
      ASSERT_TRUE(r.isLeft());
      EXPECT_EQ(std::get<1>(r.left()), 4);
      EXPECT_EQ(std::get<2>(r.left()), "Not a valid Unicode code point!");
    }
  }
  // A multi-byte character cut short fails at the missing byte.
  Outcome o = decodeOutcome<Char>(Bytes{0xE0, 0xA0});
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.offset, 2);
}

TEST(ClassText, StringCountsCharactersNotBytes) {
  EXPECT_EQ(encodeBytes(String()), Bytes(8, 0));
  Bytes enc = encodeBytes(String("a\xC3\xA9z"));
  EXPECT_EQ(enc, (Bytes{0, 0, 0, 0, 0, 0, 0, 3, 'a', 0xC3, 0xA9, 'z'}));
  // A surrogate travels in its three-byte form.
  String s;
  encodeChar(Char(0xDC00), s);
  EXPECT_EQ(decodeAll<String>(encodeBytes(s)), s);
  // Stray bytes are written as the characters they read as.
  EXPECT_EQ(decodeAll<String>(encodeBytes(String("\xFF"))), "\xEF\xBF\xBD");
}

TEST(ClassText, ListsOfLists) {
  List<List<Int>> xs{List<Int>{}, List<Int>{7}};
  // Four eight-byte groups: the outer count 2, the empty list as a bare count 0, then count 1 and
  // its element 7.
  Bytes want{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7};
  EXPECT_EQ(encodeBytes(xs), want);
  EXPECT_EQ(decodeAll<List<List<Int>>>(want), xs);
}

TEST(ClassText, CountsFromTheInputAreNotTrusted) {
  Bytes three = {0, 0, 0, 0, 0, 0, 0, 3};
  for (int i = 0; i < 2; ++i) {
    Bytes e = encodeBytes(Int(i));
    three.insert(three.end(), e.begin(), e.end());
  }
  Outcome a = decodeOutcome<List<Int>>(three);
  EXPECT_FALSE(a.ok);
  // The count and two elements make 8 + 2 * 8 = 24, so the third element fails where the input
  // ends.
  EXPECT_EQ(a.offset, 24);
  EXPECT_EQ(a.message, "not enough bytes");
  // A count near 2^63 with a few bytes behind it: nothing is reserved.
  Bytes huge{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
  Outcome b = decodeOutcome<List<Word8>>(huge);
  EXPECT_FALSE(b.ok);
  // The three bytes present are read as elements before the fourth is found missing: 8 + 3 = 11.
  EXPECT_EQ(b.offset, 11);
  EXPECT_EQ(decodeOutcome<String>(huge).message, "not enough bytes");
  // A negative count fails just after it.
  Bytes neg{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2};
  for (Outcome o : {decodeOutcome<List<Word8>>(neg), decodeOutcome<String>(neg), decodeOutcome<ByteString>(neg),
                    decodeOutcome<lazy::ByteString>(neg), decodeOutcome<Integer>(Bytes{1, 1, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                                        0xFF, 0xFF, 0xFF, 0xFF, 5})}) {
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "negative count: -1");
  }
  EXPECT_EQ(decodeOutcome<List<Word8>>(neg).offset, 8);
  // The Integer's count follows two leading bytes, so the failure comes after 2 + 8 = 10 bytes.
  EXPECT_EQ(decodeOutcome<Integer>(Bytes{1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 5}).offset, 10);
}

TEST(ClassText, ElementsThatTakeNoBytes) {
  // Three units are their count alone; a count of 2^62 units reads without
  // holding 2^62 cells: the elements after the first are one repeated value.
  EXPECT_EQ(encodeBytes(List<Unit>{unit, unit, unit}), (Bytes{0, 0, 0, 0, 0, 0, 0, 3}));
  EXPECT_EQ(decodeAll<List<Unit>>(Bytes{0, 0, 0, 0, 0, 0, 0, 3}), (List<Unit>{unit, unit, unit}));
  Bytes big{0x40, 0, 0, 0, 0, 0, 0, 0, 9};
  auto r = decodeOrFail<List<Unit>>(lazyOf(big));
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(std::get<1>(r.right()), 8);
  // Only five cells are walked here; taking the length of the whole list would not finish.
  EXPECT_EQ(length(take(5, std::get<2>(r.right()))), 5);
  // The same through a vector reader fails rather than fill memory.
  auto v = runGetOrFail(getVectorWith(Binary<Unit>::get()), lazyOf(big));
  EXPECT_TRUE(v.isLeft());
  EXPECT_EQ(runGet(getVectorWith(Binary<Unit>::get()), lazyOf(Bytes{0, 0, 0, 0, 0, 0, 0, 3})).size(), 3u);
}

}  // namespace test_class_text
}  // namespace strata::binary::test
