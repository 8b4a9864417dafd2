// Rose trees: construction, the record text form, depth-first traversals,
// comparison, the interfaces, and trees a million levels deep handled on a
// thread with a small stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

#include "strata_test/SmallStack.hpp"
#include "strata/Data/Tree.hpp"

namespace strata {
namespace test_tree {

using tree::Node;

Tree<Int> sample() {  // 1 (2, 3 (4, 5), 6)
  return Node(Int(1), {Node(Int(2)), Node(Int(3), {Node(Int(4)), Node(Int(5))}), Node(Int(6))});
}

TEST(Tree, FieldsAndTextForm) {
  Tree<Int> t = Node(Int(1), {Node(Int(-2))});
  EXPECT_EQ(t.rootLabel, 1);
  EXPECT_EQ(strata::length(t.subForest), 1);
  EXPECT_EQ(show(t), "Node {rootLabel = 1, subForest = [Node {rootLabel = -2, subForest = []}]}");
  EXPECT_EQ(show(Just(Node(Int(0)))), "Just (Node {rootLabel = 0, subForest = []})");
  EXPECT_EQ(show(List<Tree<Int>>{Node(Int(1)), Node(Int(2))}),
            "[Node {rootLabel = 1, subForest = []},Node {rootLabel = 2, subForest = []}]");
  EXPECT_EQ(show(Node(String("a"), {Node(String("b")), Node(String("c"))})),
            "Node {rootLabel = \"a\", subForest = [Node {rootLabel = \"b\", subForest = []},"
            "Node {rootLabel = \"c\", subForest = []}]}");
}

TEST(Tree, TraversalsAreDepthFirst) {
  Tree<Int> t = sample();
  EXPECT_EQ(tree::flatten(t), (List<Int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(tree::levels(t), (List<List<Int>>{{1}, {2, 3, 6}, {4, 5}}));
  EXPECT_EQ(tree::size(t), 6);
  EXPECT_EQ(tree::depth(t), 3);
  String events;
  tree::walk(
      t, [&](const Tree<Int>& n) { events += "<" + std::to_string(n.rootLabel); },
      [&](const Tree<Int>& n) { events += std::to_string(n.rootLabel) + ">"; });
  EXPECT_EQ(events, "<1<22><3<44><55>3><66>1>");
  // Sum of the subtree sizes, bottom up.
  Int total = tree::foldTree([](Int, List<Int> kids) { return 1 + strata::sum(kids); }, t);
  EXPECT_EQ(total, 6);
  Tree<Int> u = tree::unfoldTree(
      [](Int n) { return std::pair(n, n < 4 ? List<Int>{2 * n, 2 * n + 1} : List<Int>{}); }, Int(1));
  EXPECT_EQ(tree::levels(u), (List<List<Int>>{{1}, {2, 3}, {4, 5, 6, 7}}));
}

TEST(Tree, FromPreorderRebuildsTheShape) {
  Tree<Int> t = sample();
  EXPECT_EQ(tree::fromPreorder(std::vector<Int>{1, 2, 3, 4, 5, 6}, {3, 0, 2, 0, 0, 0}), t);
  struct Bad {
    std::vector<Int> labels, counts;
  } bad[] = {{{}, {}}, {{1, 2}, {0, 0}}, {{1}, {1}}, {{1, 2}, {1}}, {{1}, {-1}}};
  for (const auto& b : bad) EXPECT_THROW(tree::fromPreorder(b.labels, b.counts), ErrorCall);
}

TEST(Tree, EqualityAndOrdering) {
  struct Case {
    Tree<Int> a, b;
    std::strong_ordering want;
  } cases[] = {
      {sample(), sample(), std::strong_ordering::equal},
      {Node(Int(1)), Node(Int(2)), std::strong_ordering::less},
      {Node(Int(1)), Node(Int(1), {Node(Int(0))}), std::strong_ordering::less},
      {Node(Int(1), {Node(Int(5))}), Node(Int(1), {Node(Int(4), {Node(Int(9))})}), std::strong_ordering::greater},
      {Node(Int(1), {Node(Int(4)), Node(Int(1))}), Node(Int(1), {Node(Int(4), {Node(Int(0))})}),
       std::strong_ordering::less},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a <=> c.b, c.want) << show(c.a) << " vs " << show(c.b);
    EXPECT_EQ(c.a == c.b, c.want == 0);
  }
}

TEST(Tree, Interfaces) {
  Tree<Int> t = sample();
  auto d = fmap([](Int x) { return x * 10; }, t);
  EXPECT_EQ(tree::flatten(d), (List<Int>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(tree::levels(d), (List<List<Int>>{{10}, {20, 30, 60}, {40, 50}}));
  EXPECT_EQ(strata::sum(t), 21);
  EXPECT_EQ(strata::length(t), 6);
  EXPECT_EQ(strata::foldr([](Int x, const Lazy<String>& r) { return std::to_string(x) + *r; }, String(), t),
            "123456");
  EXPECT_EQ(strata::foldlStrict([](Int a, Int x) { return a * 10 + x; }, Int(0), t), 123456);
  EXPECT_EQ(strata::maximum(t), 6);
  String order;
  auto r = traverse([&](Int x) { order += std::to_string(x); return Just(x + 1); }, t);
  EXPECT_EQ(order, "123456");
  EXPECT_EQ(r, Just(fmap([](Int x) { return x + 1; }, t)));
  EXPECT_EQ(traverse([](Int x) { return x != 5 ? Just(x) : Maybe<Int>(); }, t), Nothing);
}

using strata_test::onSmallStack;

TEST(Tree, MillionLevelsOnASmallStack) {
  onSmallStack([] {
    constexpr Int depth = 1000000;
    Tree<Int> deep = Node(Int(0));
    for (Int i = 1; i < depth; ++i) deep = Node(i, List<Tree<Int>>{std::move(deep)});
    Tree<Int> same = tree::fromPreorder(tree::flatten(deep).toVector(), [] {
      std::vector<Int> c(depth, 1);
      c.back() = 0;
      return c;
    }());
    EXPECT_EQ(tree::depth(deep), depth);
    EXPECT_TRUE(deep == same);
    Tree<Int> bumped = fmap([](Int x) { return x == 0 ? Int(1) : x; }, deep);
    EXPECT_TRUE(deep < bumped);
    EXPECT_EQ(strata::sum(bumped), depth * (depth - 1) / 2 + 1);
    String text = show(tree::unfoldTree([](Int n) { return std::pair(n, n < 100000 ? List<Int>{n + 1} : List<Int>{}); },
                                        Int(0)));
    EXPECT_EQ(text.substr(text.size() - 4), "]}]}");
    // A million children under one node, and a deep tree held twice.
    Tree<Int> wide = Node(Int(0), List<Tree<Int>>(std::vector<Tree<Int>>(depth, Node(Int(1)))));
    EXPECT_EQ(tree::size(wide), depth + 1);
    Tree<Int> copy = deep;
    deep = Node(Int(7));
    EXPECT_EQ(tree::depth(copy), depth);
  });  // every tree is destroyed on the small stack
}

// A node whose every child is the node itself: one cell and one repetition
// node however far it is walked, freed with its last outside handle (the
// leak checker runs when the program ends).
TEST(Tree, KnotIsOneNodeAtEveryPlace) {
  using T = Tree<Int>;
  List<T> kids = List<T>::knot<&T::subForest>(Node(Int(7), {Node(Int(1))}));
  const T* first = &kids.head();
  EXPECT_EQ(first->rootLabel, 7);
  EXPECT_EQ(&first->subForest.head(), first);
  EXPECT_EQ(&kids.tail().tail().head(), first);
  EXPECT_EQ(take(3, kids).toVector().size(), 3u);
  const T* at = first;
  for (Int level = 0; level < 1000000; ++level) at = &at->subForest.head();
  EXPECT_EQ(at, first);
  // A copy of the node's own field is a handle from outside: it keeps the
  // knot alive once the first handle is gone.
  List<T> inner = first->subForest;
  T copy = *first;
  kids = List<T>();
  EXPECT_EQ(inner.head().rootLabel, 7);
  EXPECT_EQ(&copy.subForest.head(), &inner.head());
  inner = List<T>();
  EXPECT_EQ(copy.subForest.tail().head().subForest.head().rootLabel, 7);
}

}  // namespace test_tree
}  // namespace strata
