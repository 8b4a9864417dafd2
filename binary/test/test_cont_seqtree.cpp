// Sequences, rose trees and non-empty lists: the worked bytes, their
// agreement with lists, round trips, the empty non-empty list, and a tree a
// million levels deep written and read on a small stack.
#include <random>

#include "strata/Data/Binary/Class/Containers.hpp"
#include "test_cont_support.hpp"

namespace strata::binary::test {
namespace test_cont_seqtree {

using tree::Node;

TEST(ContSeqTree, WorkedBytes) {
  EXPECT_EQ(encodeBytes(Seq<Word8>()), Bytes(8, 0));
  EXPECT_TRUE((decodeAll<Seq<Word8>>(Bytes(8, 0)).null()));
  Bytes s123 = cat({be64(3), {1, 2, 3}});
  EXPECT_EQ(encodeBytes(Seq<Word8>{1, 2, 3}), s123);
  EXPECT_EQ(encodeBytes(List<Word8>{1, 2, 3}), s123);
  EXPECT_EQ(decodeAll<Seq<Word8>>(s123), (Seq<Word8>{1, 2, 3}));
  EXPECT_EQ(decodeAll<List<Word8>>(encodeBytes(Seq<Word8>{1, 2, 3})), (List<Word8>{1, 2, 3}));
  EXPECT_EQ(encodeBytes(Node(Word8(5))), cat({{5}, be64(0)}));
  EXPECT_EQ(encodeBytes(Node(Word8(1), {Node(Word8(2)), Node(Word8(3))})),
            cat({{1}, be64(2), {2}, be64(0), {3}, be64(0)}));
  EXPECT_EQ(encodeBytes(NonEmpty<Word8>(1, List<Word8>{2})), cat({be64(2), {1, 2}}));
  // A NonEmpty of Char has the bytes of the string of its characters.
  EXPECT_EQ(encodeBytes(NonEmpty<Char>(U'h', List<Char>{0xE9})), encodeBytes(String("h\xC3\xA9")));
  EXPECT_EQ(decodeAll<NonEmpty<Char>>(encodeBytes(String("ab"))), NonEmpty<Char>(U'a', List<Char>{U'b'}));
}

TEST(ContSeqTree, EmptyNonEmptyFailsAfterTheCount) {
  Outcome o = decodeEveryChunking<NonEmpty<Int>>(Bytes(8, 0));
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "NonEmpty is empty!");
  EXPECT_EQ(o.offset, 8);
  EXPECT_TRUE(o.rest.empty());
  Outcome more = decodeOutcome<NonEmpty<Word8>>(Bytes{0, 0, 0, 0, 0, 0, 0, 0, 9, 9});
  EXPECT_EQ(more.offset, 8);
  EXPECT_EQ(more.rest, (Bytes{9, 9}));
}

TEST(ContSeqTree, RandomRoundTrips) {
  std::mt19937_64 rng(17);
  for (int round = 0; round < 40; ++round) {
    // Sequences long enough for several levels of the tree.
    std::vector<Int> v(rng() % 5000);
    for (auto& x : v) x = Int(rng());
    Seq<Int> s = seq::fromVector(v);
    Bytes bs = encodeBytes(s);
    EXPECT_EQ(bs, encodeBytes(List<Int>(v)));
    EXPECT_EQ(decodeAll<Seq<Int>>(bs), s);
    // Random trees: each node gets up to 4 children while nodes remain.
    Int budget = Int(rng() % 400) + 1;
    Tree<String> t = tree::unfoldTree(
        [&](Int d) {
          std::vector<Int> kids;
          while (budget > 0 && kids.size() < rng() % 5) {
            --budget;
            kids.push_back(d + 1);
          }
          return std::pair(std::to_string(d), List<Int>(kids));
        },
        Int(0));
    Bytes bt = encodeBytes(t);
    EXPECT_EQ(decodeAll<Tree<String>>(bt), t);
    EXPECT_TRUE(decodeEveryChunking<Tree<String>>(bt).ok);
    NonEmpty<Int16> ne(Int16(rng()), List<Int16>(std::vector<Int16>(rng() % 50, Int16(-3))));
    EXPECT_EQ(decodeAll<NonEmpty<Int16>>(encodeBytes(ne)), ne);
  }
  expectEveryTruncationFails<Tree<Word8>>(encodeBytes(Node(Word8(1), {Node(Word8(2), {Node(Word8(4))}), Node(Word8(3))})));
  expectEveryTruncationFails<Seq<Int>>(encodeBytes(Seq<Int>{1, 2, 3}));
}

TEST(ContSeqTree, HostileCounts) {
  AllocationWatch::install();
  Outcome o;
  size_t largest = AllocationWatch::largestDuring([&] { o = decodeOutcome<Seq<Word8>>(cat({be64(Int64(1) << 62), {1, 2}})); });
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "not enough bytes");
  EXPECT_LT(largest, size_t(1) << 16);
  // Elements of no bytes: a count the input cannot end fails instead of
  // running on.
  EXPECT_FALSE(decodeOutcome<Seq<Unit>>(be64(Int64(1) << 62)).ok);
  EXPECT_EQ(decodeAll<Seq<Unit>>(be64(3)).length(), 3);
  // A subtree count larger than the input, or negative.
  EXPECT_FALSE((decodeOutcome<Tree<Word8>>(cat({{1}, be64(Int64(1) << 62), {2}, be64(0)})).ok));
  EXPECT_FALSE((decodeOutcome<Tree<Word8>>(cat({{1}, be64(-1)})).ok));
}

TEST(ContSeqTree, MillionLevelTreeOnASmallStack) {
  onSmallStack([] {
    constexpr Int depth = 1000000;
    Tree<Word8> deep = Node(Word8(0));
    for (Int i = 1; i < depth; ++i) deep = Node(Word8(i), List<Tree<Word8>>{std::move(deep)});
    lazy::ByteString bytes = encode(deep);
    EXPECT_EQ(bytes.length(), depth * 9);
    Tree<Word8> back = decode<Tree<Word8>>(bytes);
    EXPECT_TRUE(back == deep);
    // Cut at the deepest point: a failure, not a crash.
    Bytes raw = bytes.unpack();
    raw.pop_back();
    EXPECT_FALSE(decodeOutcome<Tree<Word8>>(raw).ok);
  });
}

}  // namespace test_cont_seqtree
}  // namespace strata::binary::test
