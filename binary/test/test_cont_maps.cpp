// Maps and sets: the worked bytes, the list-shaped format, round trips under
// every chunking, keys out of order or repeated read into sound containers,
// and counts the input cannot hold.
#include <random>

#include "strata/Data/Binary/Class/Containers.hpp"
#include "test_cont_support.hpp"

namespace strata::binary::test {
namespace test_cont_maps {

const Bytes zero8(8, 0);

TEST(ContMaps, WorkedBytes) {
  EXPECT_EQ(encodeBytes(Map<Int, Bool>()), zero8);
  EXPECT_EQ(encodeBytes(Set<Int>()), zero8);
  EXPECT_EQ(encodeBytes(IntMap<Bool>()), zero8);
  EXPECT_EQ(encodeBytes(IntSet()), zero8);
  EXPECT_EQ(encodeBytes(Map<Int, Bool>{{1, true}, {2, false}}), cat({be64(2), be64(1), {1}, be64(2), {0}}));
  EXPECT_EQ(encodeBytes(IntSet{3, -5}), cat({be64(2), be64(-5), be64(3)}));
  EXPECT_EQ(encodeBytes(IntSet{64, 63, 0, -1}), cat({be64(4), be64(-1), be64(0), be64(63), be64(64)}));
  // A list of two sets: the count, then each set.
  EXPECT_EQ(encodeBytes(List<Set<Word8>>{{1}, {}}), cat({be64(2), be64(1), {1}, zero8}));
  EXPECT_TRUE((decodeAll<Map<Int, Bool>>(zero8).null()));
  EXPECT_TRUE(decodeAll<IntSet>(zero8).null());
  EXPECT_EQ(decodeAll<Set<Word8>>(cat({be64(1), {7}})), Set<Word8>{7});
  // Bool elements, which a std::vector<bool> would pack into bits.
  const Bytes bools = cat({be64(2), {0}, {1}});
  EXPECT_EQ(decodeAll<Set<Bool>>(bools), (Set<Bool>{false, true}));
  EXPECT_EQ(encodeBytes(decodeAll<Set<Bool>>(bools)), bools);
  EXPECT_EQ(encodeBytes(decodeAll<Seq<Bool>>(bools)), bools);
}

TEST(ContMaps, SameBytesAsTheListOfEntries) {
  using P = std::pair<Int, String>;
  List<P> entries{{-7, "x"}, {0, ""}, {3, "abc"}, {1000, "\xC3\xA9"}};
  Map<Int, String> m = map::fromDistinctAscList(entries);
  IntMap<String> im = intmap::fromDistinctAscList(entries);
  Bytes bytes = encodeBytes(entries);
  EXPECT_EQ(encodeBytes(m), bytes);
  EXPECT_EQ(encodeBytes(im), bytes);
  EXPECT_EQ((decodeAll<Map<Int, String>>(bytes)), m);
  EXPECT_EQ(decodeAll<IntMap<String>>(bytes), im);
  EXPECT_EQ(decodeAll<List<P>>(encodeBytes(m)), entries);
  List<Int> keys{-9, -1, 4, 63, 64};
  EXPECT_EQ(encodeBytes(set::fromDistinctAscList(keys)), encodeBytes(keys));
  EXPECT_EQ(encodeBytes(intset::fromDistinctAscList(keys)), encodeBytes(keys));
  EXPECT_EQ(decodeAll<IntSet>(encodeBytes(keys)), intset::fromDistinctAscList(keys));
}

TEST(ContMaps, RandomRoundTripsUnderEveryChunking) {
  std::mt19937_64 rng(5);
  for (int round = 0; round < 60; ++round) {
    Map<Int, Word16> m;
    IntMap<Int8> im;
    Set<String> s;
    IntSet is;
    int n = int(rng() % 300);
    for (int i = 0; i < n; ++i) {
      Int k = Int(rng());  // both signs, the whole range
      m = map::insert(k % 1000, Word16(rng()), m);
      im = intmap::insert(k, Int8(rng()), im);
      s = set::insert(std::to_string(k % 500), s);
      is = intset::insert(k >> (rng() % 64), is);
    }
    Bytes bm = encodeBytes(m), bim = encodeBytes(im), bs = encodeBytes(s), bis = encodeBytes(is);
    EXPECT_TRUE((decodeEveryChunking<Map<Int, Word16>>(bm).ok));
    EXPECT_TRUE(decodeEveryChunking<IntSet>(bis).ok);
    EXPECT_EQ((decodeAll<Map<Int, Word16>>(bm)), m);
    EXPECT_EQ(decodeAll<IntMap<Int8>>(bim), im);
    EXPECT_EQ(decodeAll<Set<String>>(bs), s);
    EXPECT_EQ(decodeAll<IntSet>(bis), is);
    EXPECT_TRUE((map::valid(decodeAll<Map<Int, Word16>>(bm))));
  }
}

// Keys out of order or repeated are no failure: the container is sorted by
// key, a repeated key keeping its last entry, and the decode consumes
// exactly the entries read.
TEST(ContMaps, KeysOutOfOrderOrRepeatedReadIntoSoundContainers) {
  struct Case {
    const char* what;
    Bytes in;
    Set<Word8> want;
  };
  const Case cases[] = {
      {"repeated", cat({be64(2), {5, 5}}), {5}},
      {"descending", cat({be64(3), {7, 5, 1}}), {1, 5, 7}},
      {"repeated out of order", cat({be64(4), {7, 5, 7, 6}}), {5, 6, 7}},
  };
  for (const auto& c : cases) {
    Outcome o = decodeEveryChunking<Set<Word8>>(c.in);
    EXPECT_TRUE(o.ok) << c.what << ": " << o.message;
    EXPECT_EQ(o.offset, Int64(c.in.size())) << c.what;
    Set<Word8> got = decodeAll<Set<Word8>>(c.in);
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_TRUE(set::valid(got)) << c.what;
  }
  // The entries' own failures stay.
  EXPECT_EQ(decodeOutcome<Set<Word8>>(cat({be64(2), {7}})).offset, 9);
  EXPECT_EQ(decodeOutcome<Set<Word8>>(be64(1)).message, "not enough bytes");
  // Signed order for the integer-keyed containers: 5 then -1 is descending.
  IntSet is = decodeAll<IntSet>(cat({be64(3), be64(5), be64(-1), be64(5)}));
  EXPECT_EQ(is, (IntSet{-1, 5}));
  EXPECT_TRUE(intset::valid(is));
  // A repeated key keeps the value of its last entry.
  Bytes entries = cat({be64(3), be64(5), {1}, be64(-1), {0}, be64(5), {0}});
  IntMap<Bool> im = decodeAll<IntMap<Bool>>(entries);
  EXPECT_EQ(im, (IntMap<Bool>{{-1, false}, {5, false}}));
  EXPECT_TRUE(intmap::valid(im));
  auto m = decodeAll<Map<Int, Bool>>(entries);
  EXPECT_EQ(m, (Map<Int, Bool>{{-1, false}, {5, false}}));
  EXPECT_TRUE(map::valid(m));
  // Keys whose order is a type's own: strings compare by their text.
  EXPECT_EQ((decodeAll<Set<String>>(encodeBytes(List<String>{"b", "a"}))), (Set<String>{"a", "b"}));
}

TEST(ContMaps, HostileCountsFailWithoutLargeAllocations) {
  const Bytes huge = be64(Int64(1) << 62);
  const Bytes negative = be64(-1);
  struct Case {
    const char* what;
    std::function<Outcome()> decode;
  };
  const Case cases[] = {
      {"huge Set<Word8>", [&] { return decodeOutcome<Set<Word8>>(cat({huge, {1, 2, 3}})); }},
      {"huge Map<Int, Int>", [&] { return decodeOutcome<Map<Int, Int>>(cat({huge, be64(1)})); }},
      {"huge IntSet", [&] { return decodeOutcome<IntSet>(cat({huge, be64(1), be64(2)})); }},
      {"huge IntMap<Unit>", [&] { return decodeOutcome<IntMap<Unit>>(cat({huge, be64(1)})); }},
      {"negative Set<Unit>", [&] { return decodeOutcome<Set<Unit>>(negative); }},
      {"negative Map<Int, Int>", [&] { return decodeOutcome<Map<Int, Int>>(negative); }},
  };
  if (AllocationWatch::install()) {
    // The watch sees ordinary allocations: a set of 1000 elements takes nodes.
    std::vector<Int> keys(1000);
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = Int(i);
    Bytes b = encodeBytes(List<Int>(keys));
    EXPECT_GE(AllocationWatch::largestDuring([&] { EXPECT_TRUE(decodeOutcome<IntSet>(b).ok); }), size_t(1000));
  }
  for (const auto& c : cases) {
    Outcome o;
    size_t largest = AllocationWatch::largestDuring([&] { o = c.decode(); });
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_LT(largest, size_t(1) << 16) << c.what;
  }
  // Entries of no bytes: the input cannot end the count, and every entry is
  // the same one, read once.
  size_t largest = AllocationWatch::largestDuring([&] {
    EXPECT_EQ(decodeAll<Set<Unit>>(huge), Set<Unit>{unit});
    EXPECT_EQ((decodeAll<Map<Unit, Unit>>(huge)), (Map<Unit, Unit>{{unit, unit}}));
  });
  EXPECT_LT(largest, size_t(1) << 16);
  EXPECT_EQ(decodeAll<Set<Unit>>(be64(2)), Set<Unit>{unit});
}

// The one-node counted reader against the composition it replaced, the
// count bound to a read of that many elements: the same outcome, offset,
// message, rest and value under every chunking, for elements that take
// bytes (no repetition compiled) and elements that take none.
template <class A>
void countedAgreesWithBind(const std::vector<Bytes>& inputs) {
  const Get<List<A>> bound = binary::getListWith(binary::get<A>());
  const Get<List<A>> counted = binary::get<List<A>>();
  for (const Bytes& in : inputs) {
    for (size_t size : {size_t(1), size_t(2), size_t(3), size_t(8), size_t(9), size_t(1) << 20}) {
      auto a = runGetOrFail(bound, chunked(in, size));
      auto b = runGetOrFail(counted, chunked(in, size));
      ASSERT_EQ(a.isRight(), b.isRight()) << in.size() << " bytes in chunks of " << size;
      if (a.isLeft()) {
        EXPECT_EQ(a.left(), b.left()) << in.size() << " bytes in chunks of " << size;
      } else {
        const auto& [restA, offA, xs] = a.right();
        const auto& [restB, offB, ys] = b.right();
        EXPECT_EQ(offA, offB);
        EXPECT_EQ(restA.unpack(), restB.unpack());
        EXPECT_EQ(strata::take(5, xs), strata::take(5, ys));
        if (strata::length(strata::take(100, xs)) < 100) EXPECT_EQ(xs, ys);
      }
    }
  }
}

TEST(ContMaps, CountedReaderAgreesWithTheBoundComposition) {
  countedAgreesWithBind<Word16>({
      {},                                     // no count
      cat({be64(0)}),                         // empty
      cat({be64(0), {9, 9}}),                 // empty, bytes after
      cat({be64(3), {0, 1, 0, 2, 0, 3, 7}}),  // three, a byte after
      cat({be64(3), {0, 1, 0, 2, 0}}),        // the last element cut
      cat({be64(-5), {0, 1}}),                // a negative count
      cat({be64(Int64(1) << 62), {0, 1}}),    // a count the input cannot hold
      {0, 0, 0, 0},                           // the count cut
  });
  countedAgreesWithBind<String>({
      cat({be64(2), be64(1), {'a'}, be64(0)}),
      cat({be64(2), be64(1), {'a'}, be64(2), {'b'}}),
  });
  // Elements of no bytes: the rest is the last one repeated, lazily.
  countedAgreesWithBind<Unit>({be64(0), be64(4), cat({be64(Int64(1) << 62), {1, 2}}), be64(-1)});
}

TEST(ContMaps, EveryTruncationFails) {
  expectEveryTruncationFails<Map<Int, String>>(encodeBytes(Map<Int, String>{{1, "one"}, {-2, "two"}}));
  expectEveryTruncationFails<IntSet>(encodeBytes(IntSet{1, -2, 300}));
  expectEveryTruncationFails<Set<Int16>>(encodeBytes(Set<Int16>{1, -2, 300}));
}

}  // namespace test_cont_maps
}  // namespace strata::binary::test
