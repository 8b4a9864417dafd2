// Conversions and interface implementations of short texts: the encoding
// facility, storage sharing with the byte strings and Text, the builder,
// lists, strings, concatenation, printf arguments, lifting, reflection and
// literals.
#include "cs_support.hpp"
#include "strata/Data/Typeable.hpp"

using namespace cstest;
namespace cs = strata::compactstring;
using namespace strata::compactstring::literals;

TEST(Encodings, EncodeAndDecodeThroughThePlatformFacility) {
  const auto& u = encoding::utf8();
  EXPECT_EQ(u.textEncodingName, "UTF-8");
  // Enough room is found by doubling: four 4-byte characters need more than 5 bytes.
  EXPECT_EQ(cs::encodeStringShort(u, std::u32string_view(U"\U0001F600\U0001F601\U0001F602\U0001F603")).length(), 16);
  try {
    cs::encodeStringShort(u, std::u32string_view(U"a\xD800"));
    ADD_FAILURE() << "no error";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ioeType(), IOErrorType::InvalidArgument);
    EXPECT_EQ(e.ioeDescription(), "cannot encode character '\\55296'");
  }
  List<Char> cs = cs::decodeStringShort(u, txt(U"h\u00e9").bytes());
  EXPECT_EQ(strata::length(cs), 2);
  EXPECT_THROW(cs::decodeStringShort(u, bytestring::ShortByteString{0xC3}), IOException);
}

TEST(Sharing, ByteStringsAndText) {
  // 19 bytes: past the inline size, so the array is on the heap and shared.
  bytestring::ShortByteString sbs = bytestring::ShortByteString::copy("abcdefghijklmnop\xC3\xA9", 18);
  ASSERT_FALSE(sbs.isInline());
  ShortText t = *cs::fromShortByteString(sbs);
  EXPECT_EQ(t.data(), sbs.data());
  EXPECT_EQ(cs::toShortByteString(t).data(), sbs.data());
  EXPECT_EQ(cs::fromShortByteStringUnsafe(sbs).data(), sbs.data());
  EXPECT_FALSE(cs::fromShortByteString(bytestring::ShortByteString{0xC3}).has_value());
  EXPECT_TRUE(cs::null(*cs::fromShortByteString(bytestring::ShortByteString())));
  bytestring::ByteString bs = bytestring::ByteString::pack({0x61, 0x62});
  ShortText copy = *cs::fromByteString(bs);
  EXPECT_NE(copy.data(), bs.data());
  EXPECT_FALSE(cs::fromByteString(bytestring::ByteString::pack({0x80})).has_value());
  EXPECT_NE(cs::toByteString(t).data(), t.data());
  EXPECT_EQ(cs::toByteString(t).unpack(), bytesOf(t));
  text::Text tx = cs::toText(t);
  EXPECT_EQ(tx.units(), t.data());
  EXPECT_EQ(tx.length(), 17);
  EXPECT_EQ(cs::fromText(tx).data(), t.data());
  // A Text at an offset of its array is copied, exactly its bytes.
  text::Text dropped = text::Text::pack("xyz\xC3\xA9").drop(1);
  ShortText d = cs::fromText(dropped);
  EXPECT_NE(d.data(), dropped.units());
  EXPECT_EQ(charsOf(d), U"yz\u00e9");
  EXPECT_EQ(d.size(), 4);
}

TEST(Sharing, InlineTextsAndSmallParts) {
  // A short text lives in the value: its Text form gets an array of its own
  // that outlives the text.
  text::Text tx;
  {
    ShortText t = txt(U"h\u00e9");
    ASSERT_TRUE(t.bytes().isInline());
    tx = cs::toText(t);
  }
  EXPECT_EQ(tx.unpack(), "h\xC3\xA9");
  // A small prefix, or a small part at the front, of a large Text is
  // copied rather than keeping the large array alive.
  text::Text big = text::Text::pack(std::string(1 << 20, 'q'));
  std::weak_ptr<const void> array = big.storage();
  ShortText two = cs::fromText(big.take(2));
  ShortText third = cs::fromText(big.take((1 << 20) / 3));
  ShortText most = cs::fromText(big.take((1 << 20) - 1));
  EXPECT_EQ(cs::length(two), 2);
  EXPECT_FALSE(third.sharesStorageWith(most));
  EXPECT_EQ(most.data(), big.units());  // most of the array: shared
  EXPECT_NE(third.data(), big.units());
  most = two;
  big = text::Text();
  EXPECT_TRUE(array.expired());
  EXPECT_EQ(third.size(), (1 << 20) / 3);
}

TEST(Builder, CopiesAcrossBuffers) {
  ShortText t = txt(U"0123456789");
  bytestring::BuildStep step = bytestring::runBuilder(cs::toBuilder(t));
  Word8 first[4], second[16];
  bytestring::BuildSignal s1 = step.run({first, first + 4});
  ASSERT_EQ(s1.kind, bytestring::SignalKind::BufferFull);
  EXPECT_EQ(s1.position, first + 4);
  EXPECT_EQ(s1.minSize, 1);
  bytestring::BuildSignal s2 = s1.next.run({second, second + 16});
  ASSERT_EQ(s2.kind, bytestring::SignalKind::Done);
  EXPECT_EQ(s2.position, second + 6);
  EXPECT_EQ(std::string(first, first + 4) + std::string(second, second + 6), "0123456789");
}

TEST(Conversions, ToStringDecodesOnDemand) {
  // Only the first sequence is decoded for the first character: the rest
  // would not even decode as UTF-8.
  List<Char> cs = cs::toString(raw({0xE2, 0x82, 0xAC, 0xFF, 0xFF}));
  EXPECT_EQ(cs.head(), Char(0x20AC));
  EXPECT_EQ(cs::unpack(txt(U"ab")), (List<Char>{U'a', U'b'}));
  EXPECT_EQ(cs::pack(List<Char>{U'a', U'b'}), txt(U"ab"));
}

TEST(Interfaces, ListsStringsMonoidAndPrintf) {
  EXPECT_EQ(isList::fromList<ShortText>(List<Char>{U'x', 0xD800}), cs::fromString(List<Char>{U'x', 0xFFFD}));
  for (Int hint : {Int(-3), Int(0), Int(2), Int(100)})
    EXPECT_EQ(isList::fromListN<ShortText>(hint, List<Char>{U'h', 0xE9}), txt(U"h\u00e9"));
  EXPECT_EQ(isList::toList(txt(U"ab")), (List<Char>{U'a', U'b'}));
  EXPECT_EQ(strata::fromString<ShortText>("na\xC3\xAFve \xED\xA0\x80"), txt(U"na\u00efve \ufffd"));
  EXPECT_EQ(sappend(txt(U"ab"), txt(U"\u00e9")), txt(U"ab\u00e9"));
  EXPECT_EQ(stimes(3, txt(U"ab")), txt(U"ababab"));
  EXPECT_EQ(sconcat(NonEmpty<ShortText>(txt(U"a"), List<ShortText>{txt(U"b"), txt(U"c")})), txt(U"abc"));
  EXPECT_EQ(mconcat(List<ShortText>{txt(U"a"), cs::empty, txt(U"\U00010000")}), txt(U"a\U00010000"));
  EXPECT_TRUE(cs::null(mempty<ShortText>()));
  using printf::FieldFormat;
  using printf::PrintfArg;
  EXPECT_EQ(PrintfArg<ShortText>::formatArg(txt(U"\u00e9t\u00e9"), FieldFormat::of('s').withWidth(5)), "  \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(PrintfArg<ShortText>::formatArg(txt(U"abc"), FieldFormat::of('s').withWidth(5).leftAdjusted()), "abc  ");
  EXPECT_EQ(PrintfArg<ShortText>::formatArg(txt(U"abcdef"), FieldFormat::of('v').withPrecision(2)), "ab");
  EXPECT_THROW(PrintfArg<ShortText>::formatArg(txt(U"a"), FieldFormat::of('d')), ErrorCall);
  EXPECT_EQ(PrintfArg<ShortText>::parseFormat(txt(U"a"), U"s-rest").fpChar, U's');
  expectError([] { PrintfArg<ShortText>::parseFormat(cs::empty, U""); }, "printf: formatting string ended prematurely");
}

TEST(Interfaces, LiftAndData) {
  using namespace strata::syntax;
  Exp want = appE(varE(Name::global("fromString", "compactstring", "Data.Compactstring.Internal")), litE(stringL(U"ab")));
  EXPECT_EQ(Lift<ShortText>::lift(txt(U"ab")), want);
  EXPECT_EQ(Lift<ShortText>::liftTyped(txt(U"ab")).unType, want);
  ShortText t = txt(U"d\u00e9f");
  EXPECT_EQ(showConstr(toConstr(t)), "fromString");
  EXPECT_EQ(dataTypeName(dataTypeOf(t)), "Data.Compactstring");
  EXPECT_EQ(constrIndex(toConstr(cs::empty)), 1);
  List<Int> sizes = gmapQ<Int>([](const auto& s) { return Int(s.size()); }, t);
  EXPECT_EQ(sizes, List<Int>{4});
  struct Upper {
    String operator()(String s) const {
      for (char& c : s) if (c >= 'a' && c <= 'z') c = char(c - 32);
      return s;
    }
  };
  EXPECT_EQ(gmapT(Upper{}, t), txt(U"D\u00e9F"));
  ShortText built = fromConstrB<ShortText>([]<class F>() { return F("built"); }, cs::packConstr());
  EXPECT_EQ(built, txt(U"built"));
  DataType two = mkDataType("Two", {ConstrDecl{"A", {}, Fixity::Prefix}, ConstrDecl{"B", {}, Fixity::Prefix}});
  auto build = []<class F>() { return F(); };
  expectError([&] { fromConstrB<ShortText>(build, indexConstr(two, 2)); }, "gunfold", "Data.Compactstring.Internal");
  EXPECT_THROW(fromConstrB<ShortText>(build, mkIntegralConstr(mkIntType("Prelude.Int"), Integer(3))), ErrorCall);
  EXPECT_THROW(gmapQi<Int>(1, [](const auto&) { return Int(0); }, t), ErrorCall);
  EXPECT_EQ(gmapQi<Int>(0, [](const auto& s) { return Int(s.size()); }, t), 4);
  // The type representation the reflection record requires.
  EXPECT_EQ(show(typeOf(t)), "ShortText");
  EXPECT_EQ(typeRepTyCon(typeRep<ShortText>()).module(), "Data.Compactstring.Internal");
  EXPECT_NE(typeRep<ShortText>(), typeRep<String>());
}

TEST(Literals, CheckedAtCompileTime) {
  EXPECT_EQ("abc"_st, txt(U"abc"));
  EXPECT_EQ("na\u00efve \U0001F600"_st, txt(U"na\u00efve \U0001F600"));
  EXPECT_TRUE(cs::null(""_st));
  EXPECT_EQ(bytesOf("a\0b"_st), (std::vector<Word8>{'a', 0, 'b'}));
  // Bytes that are not UTF-8 do not compile: "\xC3"_st is rejected.
  static_assert(cs::literals::Lit("\xC3").validity() != 0);
  static_assert(cs::literals::Lit("\xED\xA0\x80").validity() == 1);
}
