// Unit, Bool, Ordering, All, Any; byte strings; Maybe, Either, Void; the
// wrappers; tuples.
#include "test_class_support.hpp"
#include "strata/Data/Functor/Identity.hpp"

namespace strata::binary::test {
namespace test_class_small_types {

// Pins the bytes and the failures of types that are written as one tag byte, as nothing at all, or
// exactly as the values they hold. Values are encoded against literal bytes and read back, while
// decodeOutcome reports success, offset, message and unread rest for input that is wrong, short or
// too long. Counts and Int fields are eight big-endian bytes, which is why so many expected values
// begin with a row of zeros.
TEST(ClassSmallTypes, EnumerationBytes) {
  EXPECT_EQ(encodeBytes(true), (Bytes{1}));
  EXPECT_EQ(encodeBytes(GT), (Bytes{2}));
  EXPECT_EQ(encodeBytes(All(false)), (Bytes{0}));
  EXPECT_EQ(encodeBytes(unit), Bytes{});
  EXPECT_EQ(decodeAll<Any>(Bytes{1}), Any(true));
  EXPECT_EQ(decodeAll<Ordering>(Bytes{2}), GT);
  EXPECT_EQ(encodeBytes(List<Bool>{true, false}), (Bytes{0, 0, 0, 0, 0, 0, 0, 2, 1, 0}));
  struct Bad {
    Outcome o;
    String message;
  } bad[] = {{decodeOutcome<Bool>(Bytes{2}), "Could not map value 2 to Bool"},
             {decodeOutcome<Ordering>(Bytes{0xFF}), "Could not map value 255 to Ordering"},
             {decodeOutcome<All>(Bytes{7}), "Could not map value 7 to Bool"}};
  for (const Bad& b : bad) {
    EXPECT_FALSE(b.o.ok);
    // The tag is consumed before it is rejected, so the offset is 1; on empty input the read
    // itself fails, at 0. All is read through Bool, and its message says so.
    EXPECT_EQ(b.o.offset, 1);
    EXPECT_EQ(b.o.message, b.message);
  }
  Outcome empty = decodeOutcome<Bool>(Bytes{});
  EXPECT_EQ(empty.offset, 0);
  EXPECT_EQ(empty.message, "not enough bytes");
  // Reading a Unit consumes nothing, so it succeeds at offset 0 and leaves both bytes unread.
  Outcome u = decodeOutcome<Unit>(Bytes{9, 9});
  EXPECT_TRUE(u.ok);
  EXPECT_EQ(u.offset, 0);
  EXPECT_EQ(u.rest, (Bytes{9, 9}));
}

TEST(ClassSmallTypes, ByteStrings) {
  // The sizes cover the empty string, a short one, and both sides of the 8160-byte limit at which
  // the writer stops copying.
  for (Int n : {Int(0), Int(10), Int(8160), Int(8161)}) {
    Bytes raw(static_cast<size_t>(n));
    // Since 31 is odd, the pattern repeats only after 256 bytes, so a lost or shifted byte shows
    // up.
    for (Int i = 0; i < n; ++i) raw[size_t(i)] = Word8(i * 31);
    Bytes want = encodeBytes(Int(n));
    want.insert(want.end(), raw.begin(), raw.end());
    ByteString s = ByteString::pack(raw);
    lazy::ByteString enc = encode(s);
    EXPECT_EQ(enc.unpack(), want) << n;
    // Above 8160 bytes the string is an output chunk of its own.
    bool own = false;
    // Shared storage shows that the string was passed on without a copy; equal bytes alone could
    // not tell the two cases apart.
    for (const ByteString& c : enc.chunks()) own = own || c.sharesStorageWith(s);
    EXPECT_EQ(own, n > 8160) << n;
    EXPECT_EQ(encodeBytes(bytestring::ShortByteString::pack(raw)), want);
    EXPECT_EQ(decodeAll<ByteString>(want), s);
    EXPECT_EQ(decodeAll<lazy::ByteString>(want).unpack(), raw);
    EXPECT_EQ(decodeAll<bytestring::ShortByteString>(want).unpack(), raw);
    // With one-byte chunks the reader has to join n pieces into one strict string.
    EXPECT_EQ(runGet(get<ByteString>(), chunked(want, 1)), s);
  }
  // Chunks of 3, 9000 and 5 bytes: one run of 9008; the long chunk its own.
  Bytes a(3, 1), b(9000, 2), c(5, 3);
  lazy::ByteString l = lazy::ByteString::fromChunks({ByteString::pack(a), ByteString::pack(b), ByteString::pack(c)});
  Bytes enc = encodeBytes(l);
  EXPECT_EQ(Bytes(enc.begin(), enc.begin() + 8), encodeBytes(Int(9008)));
  // 8 + 9008 bytes: a single count covers the whole lazy string, and its chunk boundaries leave no
  // trace in the output.
  EXPECT_EQ(enc.size(), 9016u);
  Outcome shortBytes = decodeOutcome<ByteString>(Bytes{0, 0, 0, 0, 0, 0, 0, 5, 1, 2, 3});
  // The count asks for 5 bytes and 3 are there; the failure is placed at the start of the run, 8,
  // not at its end, 11.
  EXPECT_EQ(shortBytes.offset, 8);
  EXPECT_EQ(shortBytes.message, "not enough bytes");
}

TEST(ClassSmallTypes, MaybeEitherVoid) {
  EXPECT_EQ(encodeBytes(Maybe<Int>()), (Bytes{0}));
  EXPECT_EQ(encodeBytes(Maybe<Unit>(unit)), (Bytes{1}));
  EXPECT_EQ(encodeBytes(Either<Unit, Unit>(Left(unit))), (Bytes{0}));
  EXPECT_EQ(encodeBytes(Either<Unit, Int>(Right(Int(5)))), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 5}));
  // Any tag other than 0 is read as Just or Right, so 7 and 0xFF are accepted here, whereas Bool
  // rejects 2.
  EXPECT_EQ(decodeAll<Maybe<Unit>>(Bytes{7}), Maybe<Unit>(unit));
  EXPECT_EQ(decodeAll<Maybe<Unit>>(Bytes{0xFF}), Maybe<Unit>(unit));
  EXPECT_EQ((decodeAll<Either<Unit, Unit>>(Bytes{7})), (Either<Unit, Unit>(Right(unit))));
  Outcome cut = decodeOutcome<Maybe<Int>>(Bytes{1});
  EXPECT_EQ(cut.offset, 1);
  EXPECT_EQ(cut.message, "not enough bytes");
  EXPECT_EQ((decodeOutcome<Either<Int, Int>>(Bytes{}).offset), 0);
  EXPECT_EQ(encodeBytes(List<Maybe<Unit>>{Maybe<Unit>(unit), Nothing}), (Bytes{0, 0, 0, 0, 0, 0, 0, 2, 1, 0}));
  // Void has no values, so the empty list is the only List<Void>, and its zero count means that no
  // element is ever read.
  EXPECT_EQ(encodeBytes(List<Void>{}), Bytes(8, 0));
  EXPECT_TRUE(decodeAll<List<Void>>(Bytes(8, 0)).null());
  // The Void reader fails before touching the input: offset 0, and the rest is the input
  // unchanged, empty or not.
  for (const Bytes& in : {Bytes{}, Bytes{1, 2}}) {
    Outcome v = decodeOutcome<Void>(in);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.offset, 0);
    EXPECT_EQ(v.message, "Data.Binary.Get(Alternative).empty");
    EXPECT_EQ(v.rest, in);
  }
}

// A wrapper adds no bytes of its own, so all of these share the encoding of Int(5) and a wrapper
// can be added or removed without changing stored data.
TEST(ClassSmallTypes, WrappersAreWhatTheyHold) {
  Bytes five{0, 0, 0, 0, 0, 0, 0, 5};
  EXPECT_EQ(encodeBytes(Identity(Int(5))), five);
  EXPECT_EQ(encodeBytes(Dual(Int(5))), five);
  EXPECT_EQ(encodeBytes(Sum(Int(5))), five);
  EXPECT_EQ(encodeBytes(Product(Int(5))), five);
  EXPECT_EQ(encodeBytes(Min(Int(5))), five);
  EXPECT_EQ(encodeBytes(Max(Int(5))), five);
  EXPECT_EQ(encodeBytes(First(Int(5))), five);
  EXPECT_EQ(encodeBytes(Last(Int(5))), five);
  EXPECT_EQ(encodeBytes(WrappedMonoid(Int(5))), five);
  EXPECT_EQ(decodeAll<WrappedMonoid<Int>>(five), WrappedMonoid(Int(5)));
  EXPECT_EQ(encodeBytes(Identity(unit)), Bytes{});
  EXPECT_EQ(decodeAll<First<Unit>>(Bytes{}), First(unit));
  // Unlike First above, monoid::First holds a Maybe, so the Maybe's tag byte is written even when
  // there is no value.
  EXPECT_EQ(encodeBytes(monoid::First(Maybe<Unit>(unit))), (Bytes{1}));
  EXPECT_EQ(encodeBytes(monoid::First(Maybe<Unit>())), (Bytes{0}));
  EXPECT_EQ(decodeAll<monoid::Last<Unit>>(Bytes{5}), monoid::Last(Maybe<Unit>(unit)));
  EXPECT_EQ(encodeBytes(Arg<Int, Unit>(1, unit)), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
  // Arg writes both its parts in order: nothing for the unit, then the tag of the Maybe.
  EXPECT_EQ(encodeBytes(Arg<Unit, Maybe<Unit>>(unit, Maybe<Unit>(unit))), (Bytes{1}));
  Outcome half = decodeOutcome<Arg<Int, Int>>(five);
  // The eight bytes are used up by the first Int, so the second fails where it would start.
  EXPECT_EQ(half.offset, 8);
  EXPECT_EQ(half.message, "not enough bytes");
  EXPECT_EQ(encodeBytes(List<Sum<Int>>{Sum(Int(1)), Sum(Int(2))}), encodeBytes(List<Int>{1, 2}));

  // Alt is the functor value it holds, in that value's format.
  using AM = Alt<TyMaybe, Int>;
  const Bytes just3{1, 0, 0, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(encodeBytes(AM(Just(Int(3)))), just3);
  EXPECT_EQ(decodeAll<AM>(just3), AM(Just(Int(3))));
  EXPECT_EQ(decodeAll<AM>(Bytes{0}), AM(Nothing));
  using AL = Alt<TyCon<List>, Word8>;
  EXPECT_EQ(encodeBytes(AL(List<Word8>{7, 8})), encodeBytes(List<Word8>{7, 8}));
  EXPECT_EQ(decodeAll<AL>(encodeBytes(List<Word8>{7, 8})), AL(List<Word8>{7, 8}));
  // Failures are the held reader's, at its offset.
  Outcome cut = decodeOutcome<AM>(Bytes{1, 0, 0});
  // The tag is read at 0, then the Int fails at its start with 2 of its 8 bytes present.
  EXPECT_EQ(cut.offset, 1);
  EXPECT_EQ(cut.message, "not enough bytes");
  EXPECT_EQ(decodeOutcome<WrappedMonoid<Int>>(Bytes{0, 0}).message, "not enough bytes");
  // Lists of them: the count, then each held value.
  EXPECT_EQ(encodeBytes(List<AM>{AM(Nothing), AM(Just(Int(3)))}),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3}));
  EXPECT_EQ(decodeAll<List<WrappedMonoid<Word8>>>(Bytes{0, 0, 0, 0, 0, 0, 0, 2, 4, 5}),
            (List<WrappedMonoid<Word8>>{WrappedMonoid(Word8(4)), WrappedMonoid(Word8(5))}));
}

// Components are written in order with no count, tag or separator. Nesting therefore leaves no
// mark: the pair of a pair below and the flat triple both give 7, 0xFF, 0xFE, 0, 0, 0, 9, and
// either type can read the other's bytes.
TEST(ClassSmallTypes, Tuples) {
  using P8 = std::pair<Word8, Word8>;
  EXPECT_EQ(encodeBytes(P8(1, 2)), (Bytes{1, 2}));
  EXPECT_EQ(encodeBytes(std::pair<Word8, Int>(0xFF, 1)), (Bytes{0xFF, 0, 0, 0, 0, 0, 0, 0, 1}));
  using Units = std::tuple<Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit>;
  EXPECT_EQ(encodeBytes(Units{}), Bytes{});
  EXPECT_TRUE(decodeOutcome<Units>(Bytes{}).ok);
  EXPECT_EQ(encodeBytes(std::tuple<Word8, Word8, Word8, Word8, Word8, Word8>(1, 2, 3, 4, 5, 6)), (Bytes{1, 2, 3, 4, 5, 6}));
  using Nested = std::pair<std::pair<Word8, Int16>, Word32>;
  using Flat = std::tuple<Word8, Int16, Word32>;
  Nested n{{7, -2}, 9};
  EXPECT_EQ(encodeBytes(n), encodeBytes(Flat(7, -2, 9)));
  EXPECT_EQ(decodeAll<Flat>(encodeBytes(n)), Flat(7, -2, 9));
  EXPECT_EQ(encodeBytes(List<P8>{}), Bytes(8, 0));
  EXPECT_EQ(encodeBytes(List<P8>{{1, 2}, {3, 4}}), (Bytes{0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 3, 4}));
  Outcome o = decodeOutcome<std::pair<Int, Int>>(Bytes(12, 0));
  // Of 12 bytes the first Int takes 8; the 4 left are too few, so the second fails at 8.
  EXPECT_EQ(o.offset, 8);
  EXPECT_EQ(o.message, "not enough bytes");
  // Bytes after the value are not an error for decodeOutcome; they are handed back in rest.
  Outcome three = decodeOutcome<P8>(Bytes{1, 2, 3});
  EXPECT_TRUE(three.ok);
  EXPECT_EQ(three.rest, (Bytes{3}));
}

}  // namespace test_class_small_types
}  // namespace strata::binary::test
