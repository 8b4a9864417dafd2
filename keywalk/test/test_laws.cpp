// The laws of the indexed interfaces over every container.
#include "laws.hpp"

namespace strata::keywalk {
namespace test_laws {
using lawtest::checkLaws;

// The samples include an empty container, a single element and several, and their indices cover
// positions, keys, a pair's string and tree paths.
TEST(IndexedLaws, HoldForEveryContainer) {
  List<Int> l{3, 1, 4};
  checkLaws(l);
  checkLaws(List<Int>());
  checkLaws(NonEmpty<Int>(3, List<Int>{1, 4}));
  checkLaws(ZipList<Int>(l));
  checkLaws(seq::fromList(l));
  // These keys are neither sorted nor equal to positions, and one is negative, so confusing a key
  // with a position would give different results.
  checkLaws(map::Map<Int, Int>{{5, 1}, {-2, 7}, {9, 0}});
  checkLaws(intmap::IntMap<Int>{{5, 1}, {-2, 7}, {9, 0}});
  checkLaws(std::pair<String, Int>("k", 2));
  // Node 3 lies two levels down, so a path longer than one step is covered too.
  checkLaws(tree::Node(Int(1), {tree::Node(Int(2), {tree::Node(Int(3))}), tree::Node(Int(4))}));
}

// The plain list serves as the reference: each operation on the wrapper must give what it gives on
// the list inside.
TEST(IndexedLaws, OnlyTraverseAgreesWithTheListOnAllEightOperations) {
  List<Int> l{10, 20, 30};
  OnlyTraverse<Int> o{l};
  // Writes the index and element as text, such as "0:10 ". Joining such pieces depends on order,
  // so a wrong index or a wrong order would change the string.
  auto tag = [](Int i, Int a) { return std::to_string(i) + ":" + std::to_string(a) + " "; };
  EXPECT_EQ(keywalk::imap(tag, o).xs, keywalk::imap(tag, l));
  EXPECT_EQ(keywalk::ifoldMap(tag, o), keywalk::ifoldMap(tag, l));
  EXPECT_EQ(keywalk::ifoldMapStrict(tag, o), keywalk::ifoldMapStrict(tag, l));
  // The three steps differ in where the accumulator stands. The right folds put z at the end, the
  // left folds at the start.
  auto r = [&](Int i, Int a, const Lazy<String>& rest) { return tag(i, a) + *rest; };
  EXPECT_EQ(keywalk::ifoldr(r, String("z"), o), keywalk::ifoldr(r, String("z"), l));
  auto ls = [&](Int i, String acc, Int a) { return acc + tag(i, a); };
  EXPECT_EQ(keywalk::ifoldl(ls, String("z"), o), keywalk::ifoldl(ls, String("z"), l));
  EXPECT_EQ(keywalk::ifoldlStrict(ls, String("z"), o), keywalk::ifoldlStrict(ls, String("z"), l));
  auto rs = [&](Int i, Int a, String acc) { return tag(i, a) + acc; };
  EXPECT_EQ(keywalk::ifoldrStrict(rs, String("z"), o), keywalk::ifoldrStrict(rs, String("z"), l));
  std::vector<Int> seen;
  auto t = keywalk::itraverse([&seen](Int i, Int a) { seen.push_back(i); return Just(i + a); }, o);
  EXPECT_EQ(seen, (std::vector<Int>{0, 1, 2}));
  EXPECT_EQ(t.value().xs, (List<Int>{10, 21, 32}));
  // A wrapper with no elements still traverses successfully, to an equal empty one.
  EXPECT_EQ(keywalk::itraverse([](Int, Int a) { return Just(a); }, OnlyTraverse<Int>{}), Just(OnlyTraverse<Int>{}));
  // The default strict left fold raises at a failing step even when later steps ignore it.
  auto failing = [](Int i, Int acc, Int) -> Int {
    // Index 1 throws, and index 2 returns 0 without reading its accumulator. A fold that postponed
    // its steps would therefore return 0 and hide the error.
    if (i == 1) throw ErrorCall("step");
    return i == 2 ? 0 : acc;
  };
  EXPECT_THROW(keywalk::ifoldlStrict(failing, Int(0), o), ErrorCall);
}

}  // namespace test_laws
}  // namespace strata::keywalk
