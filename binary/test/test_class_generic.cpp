// The generic encoding: constructor tags sized by the constructor count, then
// the fields in declaration order.
#include "test_class_support.hpp"
#include "strata/Describe.hpp"

namespace strata::binary::test {

struct X {
  friend bool operator==(const X&, const X&) = default;
};
struct Y {
  Int field;
  friend bool operator==(const Y&, const Y&) = default;
};
struct Z {
  friend bool operator==(const Z&, const Z&) = default;
};
STRATA_CON_PLAIN(X, "X", ())
STRATA_CON_PLAIN(Y, "Y", (field))
STRATA_CON_PLAIN(Z, "Z", ())
struct XYZ {
  // The alternatives stand in the same order as the constructor list given to STRATA_DATA_SUM
  // below. The tags follow that order: X is 0, Y is 1, Z is 2.
  std::variant<X, Y, Z> v;
  XYZ(X x) : v(x) {}
  XYZ(Y y) : v(y) {}
  XYZ(Z z) : v(z) {}
  friend bool operator==(const XYZ&, const XYZ&) = default;
};
STRATA_DATA_SUM(XYZ, "binary", "Test.XYZ", v, (X, Y, Z))

// Five fields: the product tree nests, the bytes are in declaration order.
struct Five {
  // Mixed widths, 1 + 2 + 1 + 1 + 1 = 6 bytes, so that a field out of place changes the encoding.
  Word8 a;
  Word16 b;
  Word8 c;
  Bool d;
  Word8 e;
  friend bool operator==(const Five&, const Five&) = default;
};
STRATA_DATA_PLAIN(Five, "binary", "Test.Five", "Five", (a, b, c, d, e))

struct Only {
  // With one constructor there is nothing to choose and no tag is written; without fields the
  // whole encoding is empty.
  friend bool operator==(const Only&, const Only&) = default;
};
STRATA_DATA_PLAIN(Only, "binary", "Test.Only", "Only", ())

STRATA_ENUM(Colour, "binary", "Test.Colour", Red, Green)

// A type without constructors, with a representation written by hand.
struct Empty {
  // No value can be constructed, which is what the unreachable conversions in Generic<Empty> rely
  // on.
  Empty() = delete;
};
struct EmptyMeta {
  static constexpr std::string_view datatypeName = "Empty";
  static constexpr std::string_view moduleName = "Test";
  static constexpr std::string_view packageName = "main";
  static constexpr bool isNewtype = false;
};

}  // namespace strata::binary::test

namespace strata::generics {
template <>
struct Generic<binary::test::Empty> {
  using Rep = D1<binary::test::EmptyMeta, V1>;
  // Reaching either conversion would be undefined behaviour. A decoder for Empty must therefore
  // fail before it calls to.
  static Rep from(const binary::test::Empty&) { __builtin_unreachable(); }
  static binary::test::Empty to(const Rep&) { __builtin_unreachable(); }
};
}  // namespace strata::generics

namespace strata::binary::test {
namespace test_class_generic {

TEST(ClassGeneric, ThreeConstructorsWorkedExample) {
  EXPECT_EQ(encodeBytes(XYZ(X{})), (Bytes{0x00}));
  // One tag byte for the second constructor, then the Int as eight bytes, highest first.
  EXPECT_EQ(encodeBytes(XYZ(Y{5})), (Bytes{0x01, 0, 0, 0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(encodeBytes(XYZ(Z{})), (Bytes{0x02}));
  EXPECT_EQ(decodeAll<XYZ>(Bytes{0x01, 0, 0, 0, 0, 0, 0, 0, 5}), XYZ(Y{5}));
  EXPECT_EQ(decodeAll<XYZ>(Bytes{0x02}), XYZ(Z{}));
  // Three constructors use tags 0 to 2. The tag 3 is read and then refused, so the offset is 1 and
  // the byte after it is not consumed.
  Outcome bad = decodeOutcome<XYZ>(Bytes{0x03, 0x00});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.offset, 1);
  EXPECT_EQ(bad.message, "Unknown encoding for constructor");
  // The tag of a constructor whose field is cut off: the field fails after it.
  Outcome cut = decodeOutcome<XYZ>(Bytes{0x01});
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.offset, 1);
  EXPECT_EQ(cut.message, "not enough bytes");
  // Without even a tag the failure lies at the start of the input.
  EXPECT_EQ(decodeOutcome<XYZ>(Bytes{}).offset, 0);
}

TEST(ClassGeneric, FieldsInDeclarationOrder) {
  Five f{1, 0x0203, 4, true, 6};
  EXPECT_EQ(encodeBytes(f), (Bytes{1, 2, 3, 4, 1, 6}));
  EXPECT_EQ(decodeAll<Five>(Bytes{1, 2, 3, 4, 1, 6}), f);
  // The first four bytes fill a, b and c; the fifth is the Bool, which accepts 0 and 1 only.
  EXPECT_EQ(decodeOutcome<Five>(Bytes{1, 2, 3, 4, 2, 6}).message, "Could not map value 2 to Bool");
  EXPECT_EQ(encodeBytes(Only{}), Bytes{});
  EXPECT_EQ(decodeAll<Only>(Bytes{}), Only{});
  EXPECT_EQ(encodeBytes(Green), (Bytes{1}));
  EXPECT_EQ(decodeAll<Colour>(Bytes{0}), Red);
  EXPECT_EQ(decodeOutcome<Colour>(Bytes{2}).message, "Unknown encoding for constructor");
}

TEST(ClassGeneric, TypeWithoutConstructorsFailsTheDecode) {
  // The failure comes before any byte is read: the offset is 0 and both bytes are left over.
  Outcome o = decodeOutcome<Empty>(Bytes{7, 8});
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.offset, 0);
  EXPECT_EQ(o.message, noConstructors);
  EXPECT_EQ(o.rest, (Bytes{7, 8}));
  // Eight zero bytes are a list length of 0, so the element decoder never runs and the decode
  // succeeds.
  EXPECT_TRUE(decodeOutcome<List<Empty>>(Bytes(8, 0)).ok);
}

// Tags for counts no compile-time type could have: the descent at run time.
TEST(ClassGeneric, TagWidthsByConstructorCount) {
  // The count picks the width: one byte up to 256 constructors, two up to 65536, four up to 2^32,
  // eight above. The rows sit on both sides of these limits. Index 299 of 300 is 1 * 256 + 43,
  // hence 0x01, 0x2B.
  struct Case {
    Word64 count;
    Word64 index;
    Bytes tag;
  } cases[] = {
      {2, 0, {0x00}},          {2, 1, {0x01}},
      {255, 254, {0xFE}},      {256, 255, {0xFF}},          {256, 0, {0x00}},
      {257, 256, {0x01, 0x00}}, {257, 0, {0x00, 0x00}},      {300, 256, {0x01, 0x00}},
      {300, 299, {0x01, 0x2B}}, {65536, 65535, {0xFF, 0xFF}}, {65536, 0, {0x00, 0x00}},
      {65537, 65536, {0x00, 0x01, 0x00, 0x00}},              {65537, 7, {0x00, 0x00, 0x00, 0x07}},
      {Word64(1) << 32, 5, {0, 0, 0, 5}},                    {(Word64(1) << 32) + 1, 1, {0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runPut(putConstructorTag(c.count, c.index)).unpack(), c.tag) << c.count << " " << c.index;
    auto r = runGetOrFail(getConstructorTag(c.count), lazyOf(c.tag));
    ASSERT_TRUE(r.isRight()) << c.count;
    EXPECT_EQ(std::get<2>(r.right()), c.index);
  }
  // Every tag of 256 and of 65536 constructors is its own position.
  for (Word64 i = 0; i < 256; ++i)
    EXPECT_EQ(runGet(getConstructorTag(256), lazyOf(Bytes{Word8(i)})), i);
  // The step of 251 keeps the loop short, 262 positions, while both tag bytes vary: 251 is 0x00FB,
  // 502 is 0x01F6.
  for (Word64 i = 0; i < 65536; i += 251)
    EXPECT_EQ(runGet(getConstructorTag(65536), runPut(putConstructorTag(65536, i))), i);
  // Each tag equals its count, the first index past the end: 0x012C is 300, 0x0101 is 257,
  // 0x00010001 is 65537.
  struct Bad {
    Word64 count;
    Bytes tag;
  } bad[] = {{300, {0x01, 0x2C}}, {2, {0x02}}, {257, {0x01, 0x01}}, {65537, {0, 1, 0, 1}}};
  for (const Bad& b : bad) {
    auto r = runGetOrFail(getConstructorTag(b.count), lazyOf(b.tag));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<2>(r.left()), "Unknown encoding for constructor");
    // The whole tag is consumed before it is judged, so the offset is the tag's width.
    EXPECT_EQ(std::get<1>(r.left()), Int64(b.tag.size()));
  }
}

}  // namespace test_class_generic
}  // namespace strata::binary::test
