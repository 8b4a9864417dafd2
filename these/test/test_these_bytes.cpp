// The byte format and the hashes of These.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "strata/Data/Binary.hpp"
#include "strata/Data/These.hpp"

namespace strata::these {
namespace test_these_bytes {

using Bytes = std::vector<Word8>;
using T8 = These<Word8, Word8>;

bytestring::lazy::ByteString bytes(const Bytes& b) { return bytestring::lazy::ByteString::fromStrict(bytestring::ByteString::pack(b)); }

TEST(TheseBytes, Examples) {
  struct Case {
    List<T8> value;
    Bytes encoded;
  };
  const Bytes z7{0, 0, 0, 0, 0, 0, 0};
  auto tag = [&](Word8 t, std::initializer_list<Word8> rest) {
    Bytes b = z7;
    b.push_back(t);
    b.insert(b.end(), rest);
    return b;
  };
  EXPECT_EQ(binary::encode(T8(This(Word8(42)))).unpack(), tag(0, {0x2A}));
  EXPECT_EQ(binary::encode(T8(That(Word8(7)))).unpack(), tag(1, {0x07}));
  EXPECT_EQ(binary::encode(T8(Word8(5), Word8(7))).unpack(), tag(2, {0x05, 0x07}));
  Bytes list = tag(2, {});
  for (const Bytes& b : {tag(0, {1}), tag(1, {2})}) list.insert(list.end(), b.begin(), b.end());
  EXPECT_EQ(binary::encode(List<T8>{This(Word8(1)), That(Word8(2))}).unpack(), list);
  EXPECT_EQ(binary::encode(List<T8>()).unpack(), Bytes(8, 0));
  EXPECT_EQ(binary::decode<List<T8>>(bytes(list)), (List<T8>{This(Word8(1)), That(Word8(2))}));
  EXPECT_EQ(binary::decode<T8>(bytes(tag(2, {5, 7}))), T8(Word8(5), Word8(7)));
}

TEST(TheseBytes, Failures) {
  for (const Bytes& in : {Bytes{0, 0, 0, 0, 0, 0, 0, 3, 9, 9}, Bytes(8, 0xFF)}) {
    auto r = binary::decodeOrFail<T8>(bytes(in));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<1>(r.left()), 8);
    EXPECT_EQ(std::get<2>(r.left()), "Invalid These index");
  }
  auto shortTag = binary::decodeOrFail<T8>(bytes(Bytes(7, 0)));
  ASSERT_TRUE(shortTag.isLeft());
  EXPECT_NE(std::get<2>(shortTag.left()), "Invalid These index");
  // Input ending inside the second field of These.
  EXPECT_TRUE(binary::decodeOrFail<T8>(bytes({0, 0, 0, 0, 0, 0, 0, 2, 5})).isLeft());
}

TEST(TheseBytes, RoundTrips) {
  using T = These<Int, List<Word8>>;
  std::mt19937_64 gen(7);
  List<T> all;
  for (int i = 0; i < 200; ++i) {
    Int x = Int(gen()) >> (gen() % 64);
    List<Word8> ys;
    for (int k = int(gen() % 5); k > 0; --k) ys = cons(Word8(gen()), ys);
    T t = gen() % 3 == 0 ? T(This(x)) : gen() % 2 ? T(That(ys)) : T(x, ys);
    EXPECT_EQ(binary::decode<T>(binary::encode(t)), t);
    all = cons(t, all);
  }
  bytestring::lazy::ByteString enc = binary::encode(all);
  EXPECT_EQ(binary::decode<List<T>>(enc), all);
  EXPECT_EQ(binary::encode(binary::decode<List<T>>(enc)).unpack(), enc.unpack());
}

// Fixed-width components are read in place when the chunk holds a whole
// value and stored straight into the buffer: the bytes match those of the
// general writer, and a list fed a byte at a time decodes the same, a bad
// tag in the middle reported at the same offset either way.
TEST(TheseBytes, InPlaceAndChunkedAgree) {
  using T = These<Int64, Word8>;
  const List<T> xs{This(Int64(-2)), That(Word8(7)), T(Int64(1) << 40, Word8(255))};
  Bytes want(8, 0);
  want[7] = 3;
  for (const T& t : xs) {
    Bytes one = binary::encode(t).unpack();
    want.insert(want.end(), one.begin(), one.end());
  }
  EXPECT_EQ(binary::encode(xs).unpack(), want);
  auto byteAtATime = [](const Bytes& b) {
    std::vector<bytestring::ByteString> ones;
    for (Word8 w : b) ones.push_back(bytestring::ByteString::pack(Bytes{w}));
    return bytestring::lazy::ByteString::fromChunks(ones);
  };
  EXPECT_EQ(binary::decode<List<T>>(bytes(want)), xs);
  EXPECT_EQ(binary::decode<List<T>>(byteAtATime(want)), xs);
  Bytes bad = want;
  bad[8 + 7] = 3;  // the first element's tag
  for (const auto& in : {bytes(bad), byteAtATime(bad)}) {
    auto r = binary::decodeOrFail<List<T>>(in);
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(std::get<1>(r.left()), 16);
    EXPECT_EQ(std::get<2>(r.left()), "Invalid These index");
  }
}

// An independent statement of the salt after the constructor.
Int modelSalt(Int s, unsigned i) { return Int((Word64(s) * 1099511628211ull) ^ i); }
Int hw(Int s, Word8 x) { return hashable::Hashable<Word8>::hashWithSalt(s, x); }

TEST(TheseHash, AgainstTheFormula) {
  for (Int s : {Int(0), Int(1), Int(-5), Int(0x123456789abcdef)}) {
    for (Word8 x : {Word8(0), Word8(200)}) {
      EXPECT_EQ(hashable::hashWithSalt(s, T8(This(x))), hw(modelSalt(s, 0), x));
      EXPECT_EQ(hashable::hashWithSalt(s, T8(That(x))), hw(modelSalt(s, 1), x));
      EXPECT_EQ(hashable::hashWithSalt(s, T8(x, Word8(3))), hw(hw(modelSalt(s, 2), x), Word8(3)));
    }
  }
  EXPECT_EQ(hashable::hashWithSalt(0, T8(That(Word8(9)))), hw(1, Word8(9)));
  EXPECT_EQ(hashable::hash(T8(This(Word8(9)))), hw(Int(0xaf63bd4c8601b7dfull), Word8(9)));
  // The lifted forms hand the same salts to the given functions.
  std::vector<Int> salts;
  auto rec = [&salts](Int s, Word8) { salts.push_back(s); return s; };
  hashable::Hashable2<TyCon2<These>>::liftHashWithSalt2(rec, rec, 77, T8(This(Word8(1))));
  hashable::Hashable2<TyCon2<These>>::liftHashWithSalt2(rec, rec, 77, T8(That(Word8(1))));
  ASSERT_EQ(salts.size(), 2u);
  EXPECT_EQ(salts[0] ^ salts[1], 1);
  using H1 = hashable::Hashable1<TyCon<These, Word8>>;
  EXPECT_EQ(H1::liftHashWithSalt(rec, 5, T8(Word8(1), Word8(2))), hw(modelSalt(5, 2), Word8(1)));
}

}  // namespace test_these_bytes
}  // namespace strata::these
