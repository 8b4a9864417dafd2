// Laws over generated values: the plain and lifted hashes agree, and values
// equal under == hash alike however they were built.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "strata/Data/Hashable.hpp"
#include "strata/Data/Hashable/Lifted.hpp"

using namespace strata;
using namespace strata::hashable;

namespace test_hash_properties {

// The fixed seed repeats the same sequence of draws in each run. All helpers advance the one
// generator, so adding or moving a draw changes every value drawn after it.
struct Gen {
  std::mt19937_64 rng{20261215};
  Int salt() { return Int(rng()); }
  // The remainder is 0 to 20, so the result is -10 to 10. The narrow range makes duplicates and
  // both signs common.
  Int small() { return Int(rng() % 21) - 10; }
  Int any() { return Int(rng()); }
  // The length is 0 to maxLen - 1, so the empty vector does occur and 8 elements do not. About two
  // elements in three are small, which gives repeated values, and the rest span the whole Int
  // range.
  std::vector<Int> ints(int maxLen = 8) {
    std::vector<Int> v(rng() % maxLen);
    for (Int& x : v) x = rng() % 3 ? small() : any();
    return v;
  }
  // Zero to five parts are joined. The parts are whole UTF-8 sequences of one to four bytes, so
  // the result stays valid text, which the character round trip and the text packing below depend
  // on.
  String text() {
    static const char* parts[] = {"a", "b", "z", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", " ", "0"};
    String s;
    for (int n = int(rng() % 6); n > 0; --n) s += parts[rng() % 8];
    return s;
  }
};

// Both sides of each law over many salts and values.
template <class F>
void forAll(F&& body) {
  // One generator serves all 300 rounds. Creating it inside the loop would test the same values
  // 300 times.
  Gen g;
  for (int i = 0; i < 300; ++i) body(g);
}

TEST(HashProperties, PlainEqualsLiftedWithTheElementHash) {
  forAll([](Gen& g) {
    const Int s = g.salt();
    List<Int> xs(g.ints());
    Int a = g.any(), b = g.small();
    // The plain hash is compared with the lifted one that is handed the element type's own hash. A
    // type whose two code paths drift apart fails here even if each path looks sensible alone.
    auto check1 = [s](const auto& v) { EXPECT_EQ(hashWithSalt(s, v), hashWithSalt1(s, v)); };
    auto check2 = [s](const auto& v) { EXPECT_EQ(hashWithSalt(s, v), hashWithSalt2(s, v)); };
    check1(xs);
    check1(Just(a));
    // The empty alternative is written out, as Just(a) above cannot produce it.
    check1(Maybe<Int>());
    check1(Either<String, Int>(Right(a)));
    check1(Either<String, Int>(Left(g.text())));
    check1(std::pair(g.text(), a));
    check1(std::tuple(a, b, g.text()));
    check1(std::tuple(a, b, 1.5, g.text()));
    check1(std::tuple(a));
    check1(Complex<double>(double(a), double(b)));
    check1(Identity(a));
    check1(Const<Int, String>(a));
    check1(Proxy<Int>{});
    check1(hashed(a));
    check1(Compose<TyMaybe, TyCon<List>, Int>(Just(xs)));
    check1(functor::Pair(Just(a), xs));
    check1(functor::Sum<TyMaybe, TyCon<List>, Int>(functor::InR(xs)));
    check1(set::fromList(xs));
    check1(seq::fromList(xs));
    check1(tree::Node(a, {tree::Node(b), tree::Node(a, {tree::Node(b)})}));
    map::Map<Int, String> m;
    for (Int x : xs) m = map::insert(x, g.text(), m);
    check1(m);
    check1(intmap::IntMap<String>(m));
    // A non-empty list needs a first element, and g.ints() returns an empty vector about one time
    // in eight.
    if (!xs.null()) check1(nonempty::fromList(xs));

    // These types have two element positions, so both hashers are supplied from outside and must
    // still reproduce the plain hash.
    check2(std::pair(a, g.text()));
    check2(std::tuple(a, b, g.text()));
    check2(std::tuple(g.text(), a, b, g.text()));
    check2(Either<Int, String>(Left(a)));
    check2(Either<Int, String>(Right(g.text())));
    check2(Const<Int, String>(a));
    check2(m);

    // This hasher changes the salt, so it differs from Int's own hash. A lifted form that ignored
    // its hasher and used the plain one would pass the checks above but fail here.
    auto h = [](Int salt, const Int& x) { return hashInt(salt ^ 0x77, x); };
    EXPECT_EQ(defaultLiftHashWithSalt(h, s, Either<String, Int>(Right(a))),
              liftHashWithSalt(h, s, Either<String, Int>(Right(a))));
    auto pa = std::pair(g.text(), a);
    EXPECT_EQ(defaultLiftHashWithSalt(h, s, pa), liftHashWithSalt(h, s, pa));
    map::Map<String, Int> mk{{g.text(), a}};
    EXPECT_EQ(defaultLiftHashWithSalt(h, s, mk), liftHashWithSalt(h, s, mk));
    EXPECT_EQ(defaultLiftHashWithSalt(h, s, Const<Int, Int>(a)), liftHashWithSalt(h, s, Const<Int, Int>(a)));
  });
}

// Equal values built in different ways: hash and hashWithSalt agree.
template <class T>
void sameHashes(Int s, const T& x, const T& y) {
  // Hashes are compared only for values that are equal. A failed assertion leaves this helper, not
  // the whole test, so the remaining pairs of the round are still checked.
  ASSERT_TRUE(x == y);
  EXPECT_EQ(hashWithSalt(s, x), hashWithSalt(s, y));
  // hash is checked apart from hashWithSalt because for many types it is not the salted hash from
  // a fixed salt.
  EXPECT_EQ(hash(x), hash(y));
}

TEST(HashProperties, EqualValuesHashEqual) {
  forAll([](Gen& g) {
    const Int s = g.salt();
    std::vector<Int> v = g.ints();
    List<Int> xs(v);
    std::vector<Int> rv(v.rbegin(), v.rend());
    List<Int> rxs(rv);
    sameHashes(s, xs, List<Int>::fromRange(v));
    // Reversed input with possible duplicates must give the same set, so neither insertion order
    // nor internal shape may reach the hash.
    sameHashes(s, set::fromList(xs), set::fromList(rxs));
    sameHashes(s, intset::fromList(xs), intset::fromList(rxs));
    std::vector<std::pair<Int, Int>> kv, rkv;
    // The value depends on the key alone. Repeated keys therefore carry the same value, and the
    // maps built forwards and backwards are equal whichever duplicate is kept.
    for (Int x : v) kv.emplace_back(x, x ^ 3);
    rkv.assign(kv.rbegin(), kv.rend());
    sameHashes(s, map::fromList(List<std::pair<Int, Int>>(kv)), map::fromList(List<std::pair<Int, Int>>(rkv)));
    sameHashes(s, intmap::fromList(List<std::pair<Int, Int>>(kv)), intmap::fromList(List<std::pair<Int, Int>>(rkv)));
    // The second sequence is joined from two pieces, so it may be laid out differently inside. For
    // lists of up to two elements the second piece is empty.
    sameHashes(s, seq::fromList(xs), seq::append(seq::fromList(take(2, xs)), seq::fromList(drop(2, xs))));

    // Texts and byte strings: slices, copies and chunkings.
    String t = g.text(), u = g.text();
    text::Text whole = text::Text::pack(t + u);
    // The extra "x" is put in front and dropped again, leaving the same characters as whole
    // reached by another route.
    text::Text slice = text::Text::pack("x" + t + u).drop(1);
    sameHashes(s, whole, slice);
    // The chunk border falls between t and u, and either may be empty, so borders and empty chunks
    // must leave no trace in the hash.
    sameHashes(s, text::lazy::Text::pack(t + u), text::lazy::Text::fromChunks({text::Text::pack(t), text::Text::pack(u)}));
    sameHashes(s, text::lazy::Text::pack(t + u, 1), text::lazy::Text::pack(t + u, 3));
    auto bs = bytestring::ByteString::fromString(t + u);
    sameHashes(s, bs, text::encodeUtf8(slice));
    sameHashes(s, bytestring::lazy::ByteString::fromStrict(bs),
               bytestring::lazy::ByteString::fromChunks(
                   {bytestring::ByteString::fromString(t), bytestring::ByteString::fromString(u)}));
    sameHashes(s, t + u, fromChars(toChars(t + u)));
    sameHashes(s, bytestring::ShortByteString::toShort(bs), bytestring::ShortByteString::pack(bs.unpack()));
    sameHashes(s, ByteArray::pack(bs.unpack()), ByteArray::copy(bs.data(), bs.length()));
    sameHashes(s, Version(xs, {t, u}), Version(List<Int>::fromRange(v), {t, u}));

    // Numbers computed in different ways.
    Int a = g.any(), b = g.small();
    // 3^40 is already above 2^63, so this number is outside the Int range for every exponent from
    // 40 to 99 and takes the big-number path, with either sign.
    Integer big = power(Integer(3), Word(40 + (g.rng() % 60))) * (b < 0 ? -1 : 1);
    sameHashes(s, big, *Integer::fromString(big.toString()));
    // Division truncates, and the second part makes up the difference: 7 gives 3 + 4, and -7 gives
    // -3 + -4.
    sameHashes(s, Integer(a), Integer(a / 2) + Integer(a - a / 2));
    // The square is positive, as a Natural requires, even when big is negative.
    sameHashes(s, Natural::fromInteger(big * big), Natural::fromInteger(*Integer::fromString((big * big).toString())));
    // Both sides reduce to the same fraction: for b = 3, 6/4 and 3/2 both become 3/2.
    sameHashes(s, Rational(b * 2, 4), Rational(b, 2));
    // The two zeros compare equal but differ in their sign bit, so hashing raw bits without a
    // special case would break the law.
    sameHashes(s, 0.0, -0.0);
    sameHashes(s, 0.0f, -0.0f);
    sameHashes(s, MkFixed<E6>(Integer(a)), MkFixed<E6>(Integer(a - 1) + 1));
    sameHashes(s, Arg(a, g.text()), Arg(a, g.text()));  // Arg's equality ignores the second part
    sameHashes(s, hashed(xs), hashed(List<Int>::fromRange(v)));
    // Seed 0 yields the label a and the child seed 1; seed 1 yields b and no children. The
    // unfolded tree is therefore the same as the one written out.
    sameHashes(s, tree::Node(a, {tree::Node(b)}), tree::unfoldTree(
                                                      [a, b](Int k) {
                                                        return k == 0 ? std::pair(a, List<Int>{1}) : std::pair(b, List<Int>{});
                                                      },
                                                      Int(0)));
  });
}

}  // namespace test_hash_properties
