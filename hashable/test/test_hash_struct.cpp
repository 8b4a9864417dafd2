// Tuples, sums, lists, wrappers and functor combinators: the examples.
#include <gtest/gtest.h>

#include <stdexcept>

#include "strata/Data/Hashable.hpp"
#include "strata/Data/Hashable/Lifted.hpp"

using namespace strata;
using namespace strata::hashable;

namespace test_hash_struct {

constexpr Word64 P = 0x100000001b3ull;
constexpr Int K = Int(0xaf63bd4c8601b7dfull);
// D marks the second alternative of a sum: it is xored into the salt after a step with 0, before
// the content is hashed.
constexpr Int D = 0x5555555555555555ll;
Int mix(Int s, Int v) { return Int((Word64(s) * P) ^ Word64(v)); }

struct Want {
  const char* what;
  Int got;
  // The expected value is unsigned so that literals above the Int range can be written inside
  // braces. That is why negative constants such as K are cast in the tables.
  Word64 want;
};
void expectAll(std::initializer_list<Want> cases) {
  for (const Want& c : cases) EXPECT_EQ(Word64(c.got), c.want) << c.what;
}

// A hasher that must never be called.
struct Refuses {
  // Throwing turns an unwanted call into a test failure. The signature is that of an ordinary
  // hasher for Int, so it can be passed wherever one is expected.
  Int operator()(Int, const Int&) const { throw std::logic_error("hasher called"); }
};

TEST(HashTuples, FoldLeftToRightAndHashFromTheFirstHash) {
  // The unsalted hash starts from the first component's hash, not from defaultSalt: (1, 2) is (1 *
  // P) ^ 2 = 0x100000001b1. The second row, with defaultSalt given, mixes both components and
  // comes out different.
  expectAll({
      {"hash (1, 2)", hash(std::pair(Int(1), Int(2))), 0x100000001b1ull},
      {"hashWithSalt defaultSalt (1, 2)", hashWithSalt(defaultSalt, std::pair(Int(1), Int(2))), 0x08328707b4eb6e38ull},
      {"hash (1, 2, 3)", hash(std::tuple(Int(1), Int(2), Int(3))), 0x364000002dfc0ull},
      {"hash ((), ())", hash(std::pair(unit, unit)), 0},
  });
  const Int s = 31;
  auto t7 = std::tuple(Int(1), Int(2), Int(3), Int(4), Int(5), Int(6), Int(7));
  Int r = s;
  // With a salt all seven components are mixed in, and no length is added.
  for (Int i = 1; i <= 7; ++i) r = mix(r, i);
  EXPECT_EQ(hashWithSalt(s, t7), r);
  // Without a salt the first component's hash, 1, takes the salt's place, which leaves six steps.
  r = 1;
  for (Int i = 2; i <= 7; ++i) r = mix(r, i);
  EXPECT_EQ(hash(t7), r);
  // Mixed component types take their own hashes.
  auto m = std::tuple(Word64(1), true, 'x' + Char(0));
  // The first component is a Word64, whose hash is K ^ 1, and that value becomes the starting
  // salt.
  EXPECT_EQ(hash(m), mix(mix(Int(K ^ 1), 1), 'x'));
}

TEST(HashTuples, LiftedFormsTakeTheLastComponents) {
  const Int s = 5;
  // Multiplying by 10 shows which components went through this hasher: a 2 hashed by it appears as
  // 20, and one hashed by its own type stays 2.
  auto h = [](Int salt, const Int& x) { return mix(salt, x * 10); };
  EXPECT_EQ(liftHashWithSalt(h, s, std::pair(Int(1), Int(2))), mix(mix(s, 1), 20));
  EXPECT_EQ(liftHashWithSalt(h, s, std::tuple(Int(1), Int(2), Int(3))), mix(mix(mix(s, 1), 2), 30));
  EXPECT_EQ(liftHashWithSalt(h, s, std::tuple(Int(1), Int(2), Int(3), Int(4))), mix(mix(mix(mix(s, 1), 2), 3), 40));
  // The second hasher adds 100, so its component can be told from the others. In a triple the two
  // hashers take components 2 and 3, giving 102 and 30, and component 1 keeps its own hash.
  auto h1 = [](Int salt, const Int& x) { return mix(salt, x + 100); };
  EXPECT_EQ(liftHashWithSalt2(h1, h, s, std::pair(Int(1), Int(2))), mix(mix(s, 101), 20));
  EXPECT_EQ(liftHashWithSalt2(h1, h, s, std::tuple(Int(1), Int(2), Int(3))), mix(mix(mix(s, 1), 102), 30));
  EXPECT_EQ(liftHashWithSalt2(h1, h, s, std::tuple(Int(1), Int(2), Int(3), Int(4))),
            mix(mix(mix(mix(s, 1), 2), 103), 40));
  EXPECT_EQ(defaultLiftHashWithSalt(h, s, std::pair(Int(1), Int(2))), liftHashWithSalt(h, s, std::pair(Int(1), Int(2))));
}

TEST(HashSums, MaybeAndEitherMarkTheirAlternatives) {
  Maybe<Int> none, five = Just(Int(5));
  Either<Int, Int> l = Left(Int(5)), r = Right(Int(5));
  // The unsalted hash of these sums starts from salt 0. Nothing and Left 5 therefore give 0 and 5,
  // while Just 5 is (D * P) ^ 5 = 0x555554ffffffff6a.
  expectAll({
      {"hash Nothing", hash(none), 0},
      {"hashWithSalt defaultSalt Nothing", hashWithSalt(defaultSalt, none), Word64(K)},
      {"hash (Just 5)", hash(five), 0x555554ffffffff6aull},
      {"hashWithSalt 0 (Just 5)", hashWithSalt(0, five), 0x555554ffffffff6aull},
      {"hashWithSalt defaultSalt (Just 5)", hashWithSalt(defaultSalt, five), 0x802eede2193cf07bull},
      {"hash (Left 5)", hash(l), 5},
      {"hash (Right 5)", hash(r), 0x555554ffffffff6aull},
      {"hashWithSalt defaultSalt (Left 5)", hashWithSalt(defaultSalt, l), 0x08328807b4eb6fe8ull},
      {"hashWithSalt defaultSalt (Right 5)", hashWithSalt(defaultSalt, r), 0x802eede2193cf07bull},
      {"K xor D", hashWithSalt(defaultSalt, Maybe<Unit>(unit)), Word64(mix(K ^ D, 0))},
  });
  for (Int s : {Int(0), Int(3), defaultSalt}) {
    EXPECT_EQ(hashWithSalt(s, five), hashWithSalt(s, r));  // marks separate alternatives, not types
    // The first alternative also takes a mixing step, with 0, before its content.
    EXPECT_EQ(hashWithSalt(s, l), hashWithSalt(mix(s, 0), Int(5)));
  }
  // Negating the value makes this hasher's work visible: a 5 hashed by it enters as -5.
  auto h = [](Int salt, const Int& x) { return mix(salt, -x); };
  EXPECT_EQ(liftHashWithSalt(h, 9, five), mix(mix(9, 0) ^ D, -5));
  EXPECT_EQ(liftHashWithSalt(h, 9, l), hashWithSalt(9, l));  // the fixed side keeps its own hash
  EXPECT_EQ(liftHashWithSalt(h, 9, r), mix(mix(9, 0) ^ D, -5));
  // Only the hasher for the side that is present may run, so the right one can refuse all calls.
  EXPECT_EQ(liftHashWithSalt2(h, Refuses{}, 9, l), mix(mix(9, 0), -5));
}

TEST(HashSums, FunctorSumDefersToItsSides) {
  using S = functor::Sum<TyMaybe, TyCon<List>, Int>;
  S a = functor::InL(Just(Int(1))), b = functor::InR(List<Int>{1, 2});
  // The side's mark is applied to the salt first, then the side hashes itself with its own rules,
  // so a Just inside gets a second mark.
  EXPECT_EQ(hashWithSalt(4, a), hashWithSalt(mix(4, 0), Just(Int(1))));
  EXPECT_EQ(hashWithSalt(4, b), hashWithSalt(mix(4, 0) ^ D, List<Int>{1, 2}));
  // Here the unsalted hash starts from defaultSalt, and K is that salt after the step with 0. This
  // differs from Maybe and Either, which start from 0.
  EXPECT_EQ(hash(a), hashWithSalt(K, Just(Int(1))));
  EXPECT_EQ(hash(b), hashWithSalt(K ^ D, List<Int>{1, 2}));
}

TEST(HashLists, ElementsThenCount) {
  // The count comes last, so [] is one step with 0 from defaultSalt, which is K. A NonEmpty mixes
  // its head and then hashes its tail as a list, so it ends with a count one smaller: 1 :| [] ends
  // in 0 where [1] ends in 1, and their hashes differ just in the lowest bit.
  expectAll({
      {"[]", hash(List<Int>{}), Word64(K)},
      {"[1]", hash(List<Int>{1}), 0x08328707b4eb6e3bull},
      {"[1, 2]", hash(List<Int>{1, 2}), 0xd949aa186c0c492aull},
      {"1 :| []", hash(NonEmpty<Int>{1}), 0x08328707b4eb6e3aull},
      {"1 :| [2]", hash(NonEmpty<Int>{1, 2}), 0xd949aa186c0c4929ull},
  });
  // A long list hashes in one pass without deep recursion.
  Int r = 3;
  // The elements run from 0 to 199999, and their number, 200000, is the final step.
  for (Int i = 0; i < 200000; ++i) r = mix(r, i);
  EXPECT_EQ(hashWithSalt(3, rangeFromTo(Int(0), Int(199999))), mix(r, 200000));
  // Lists of characters hash as any other list.
  List<Char> abc = {U'a', U'b', U'c'};
  EXPECT_EQ(hashWithSalt(6, abc), mix(mix(mix(mix(6, 'a'), 'b'), 'c'), 3));
}

TEST(HashWrappers, AddNothingToTheSaltedHash) {
  // This is K ^ 5, one mixing step from defaultSalt. The wrappers' unsalted hash is therefore not
  // the 5 that a bare Int gives.
  const Word64 k5 = 0xaf63bd4c8601b7daull;
  expectAll({
      {"Identity", hash(Identity(Int(5))), k5},
      {"Min", hash(Min(Int(5))), k5},
      {"Max", hash(Max(Int(5))), k5},
      {"First", hash(First(Int(5))), k5},
      {"Last", hash(Last(Int(5))), k5},
      {"WrappedMonoid", hash(WrappedMonoid(Int(5))), k5},
      {"Const", hash(Const<Int, Bool>(5)), k5},
      {"Solo", hash(std::tuple(Int(5))), k5},
      {"Arg", hash(Arg(Int(5), String("ignored"))), k5},
      {"Proxy", hash(Proxy<Int>{}), 0},
  });
  for (Int s : {Int(0), Int(-8), defaultSalt}) {
    EXPECT_EQ(hashWithSalt(s, Identity(Int(5))), mix(s, 5));
    EXPECT_EQ(hashWithSalt(s, WrappedMonoid(List<Int>{1, 2})), hashWithSalt(s, List<Int>{1, 2}));
    // The second part of an Arg is ignored by its equality, so it must not reach the hash either.
    EXPECT_EQ(hashWithSalt(s, Arg(Int(5), 1.0)), hashWithSalt(s, Arg(Int(5), 2.0)));
    // A Proxy holds nothing and returns the salt itself, without even a step with 0.
    EXPECT_EQ(hashWithSalt(s, Proxy<Int>{}), s);
    EXPECT_EQ(liftHashWithSalt(Refuses{}, s, Proxy<Int>{}), s);
    EXPECT_EQ(liftHashWithSalt(Refuses{}, s, Const<Int, Int>(5)), mix(s, 5));
    // Const holds a value of its first type alone, so the first hasher does the work and the
    // second is not called.
    EXPECT_EQ(liftHashWithSalt2(HashWithSaltOf<Int>{}, Refuses{}, s, Const<Int, Int>(5)), mix(s, 5));
  }
}

TEST(HashWrappers, CompositionsPassTheHasherThrough) {
  Compose<TyMaybe, TyCon<List>, Int> c(Just(List<Int>{1}));
  EXPECT_EQ(Word64(hash(c)), 0x0caeb630e28ca7ccull);
  auto p = functor::Pair(Just(Int(1)), List<Int>{2});
  EXPECT_EQ(Word64(hash(p)), 0x19876410f50124bcull);
  // The hash of the first half becomes the salt of the second, with nothing added for the pair
  // itself.
  EXPECT_EQ(hashWithSalt(7, p), hashWithSalt(hashWithSalt(7, Just(Int(1))), List<Int>{2}));
}

TEST(HashHashed, CachesTheHashAndComparesItFirst) {
  Hashed<Int> a = hashed(Int(5));
  EXPECT_EQ(hashedHash(a), 5);
  EXPECT_EQ(unhashed(a), 5);
  EXPECT_EQ(hash(a), hash(Int(5)));
  EXPECT_EQ(hashWithSalt(9, a), mix(9, 5));
  Hashed<List<Int>> l = hashed(List<Int>{1});
  // The cached hash is mixed in as one number. The list is not walked again, so the result differs
  // from hashing the list with the salt directly.
  EXPECT_EQ(hashWithSalt(9, l), mix(9, hash(List<Int>{1})));
  EXPECT_NE(hashWithSalt(9, l), hashWithSalt(9, List<Int>{1}));  // the default hash differs

  // The constructor trusts what it is given.
  EXPECT_NE(Hashed<Int>(5, 1), Hashed<Int>(5, 2));
  // Equal hashes alone do not make two values equal; the contents are compared too.
  EXPECT_NE(Hashed<Int>(5, 1), Hashed<Int>(6, 1));
  EXPECT_EQ(Hashed<Int>(5, 1), Hashed<Int>(5, 1));
  EXPECT_TRUE(Hashed<Int>(1, 100) < Hashed<Int>(2, 0));  // the values decide the order
  // Ordering ignores the cached hash, so compare can say EQ for two values that == would call
  // different when the constructor was given different hashes.
  EXPECT_EQ(compare(Hashed<Int>(3, 0), Hashed<Int>(3, 9)), EQ);
  // The hashes are compared even with a lifted equality, so a function that accepts everything
  // still gives false here.
  EXPECT_FALSE(liftEq([](Int, Int) { return true; }, Hashed<Int>(5, 1), Hashed<Int>(5, 2)));
  // The function swaps its arguments, so 1 against 2 is compared as 2 against 1, which is GT.
  EXPECT_EQ(liftCompare([](Int x, Int y) { return compare(y, x); }, Hashed<Int>(1, 0), Hashed<Int>(2, 0)), GT);
  // The cached hash answers without the element's hasher, so a hasher passed to the lifted form
  // has no effect.
  EXPECT_EQ(liftHashWithSalt(Refuses{}, 3, a), mix(3, 5));

  EXPECT_EQ(show(hashed(Int(5))), "hashed 5");
  EXPECT_EQ(show(hashed(Int(-5))), "hashed (-5)");
  String out;
  // Precedence 11 is that of a function argument, where the text "hashed 5" needs parentheses.
  Show<Hashed<Int>>::showsPrec(11, a, out);
  EXPECT_EQ(out, "(hashed 5)");
  EXPECT_EQ(show(List<Hashed<Int>>{a, hashed(Int(6))}), "[hashed 5,hashed 6]");
  // The buffer is emptied so that the next check sees just the new text.
  out.clear();
  showsPrec1(11, a, out);
  EXPECT_EQ(out, "(hashed 5)");

  // Mapping has to hash the new value again: 5 * 3 gives the hash 15, and keeping the old 5 would
  // break the link between value and hash.
  Hashed<Int> m = mapHashed([](Int x) { return x * 3; }, a);
  EXPECT_EQ(hashedHash(m), 15);
  Maybe<Hashed<Int>> t = traverseHashed([](Int x) { return Just(x + 1); }, a);
  ASSERT_TRUE(t);
  EXPECT_EQ(hashedHash(*t), 6);
  // Every result of the function is wrapped and hashed anew, so two results give a list of two
  // hashed values, 5 and 15.
  List<Hashed<Int>> ts = traverseHashed([](Int x) { return List<Int>{x, x + 10}; }, a);
  EXPECT_EQ(ts, (List<Hashed<Int>>{hashed(Int(5)), hashed(Int(15))}));

  // To the folding functions a Hashed is a container with exactly one element, and the cached hash
  // is not counted.
  EXPECT_EQ(strata::length(a), 1);
  EXPECT_FALSE(strata::null(a));
  EXPECT_EQ(strata::sum(a), 5);
  EXPECT_EQ(strata::toList(a), List<Int>{5});

  // From text: the value made from it, hashed; the same for a character list.
  Hashed<String> fs = fromString<Hashed<String>>("abc");
  EXPECT_EQ(unhashed(fs), "abc");
  EXPECT_EQ(hashedHash(fs), hash(String("abc")));
  EXPECT_EQ(fs, hashed(String("abc")));
  // The text is split into characters, not bytes, so the list has two elements although the first
  // takes several bytes.
  EXPECT_EQ(hashedHash(fromString<Hashed<List<Char>>>("é!")), hash(List<Char>{U'é', U'!'}));
}

TEST(HashHelpers, DefaultHashWithSaltAndHashUsing) {
  for (Int s : {Int(0), Int(12), defaultSalt}) {
    // The default salted hash is one step with the finished unsalted hash. For a list that is not
    // what hashWithSalt gives; for an Int, which hashes to itself, the two agree.
    EXPECT_EQ(defaultHashWithSalt(s, List<Int>{1}), mix(s, hash(List<Int>{1})));
    EXPECT_EQ(defaultHashWithSalt(s, Int(9)), hashWithSalt(s, Int(9)));
    int calls = 0;
    // The counter shows that the function runs exactly once per hash. The text "abcd" is reduced
    // to its size 4, and only that is mixed in.
    auto len = [&calls](const String& x) {
      ++calls;
      return Int(x.size());
    };
    EXPECT_EQ(hashUsing(len, s, String("abcd")), mix(s, 4));
    EXPECT_EQ(calls, 1);
  }
  // A type that keeps the default hash: hash is hashWithSalt from defaultSalt.
  EXPECT_EQ(hash(Word64(77)), hashWithSalt(defaultSalt, Word64(77)));
  EXPECT_EQ(hash(List<Int>{4, 5}), hashWithSalt(defaultSalt, List<Int>{4, 5}));
}

}  // namespace test_hash_struct
