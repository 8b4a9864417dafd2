// Boxed vectors: views, builders, filtering, effects, interfaces, and the
// mutable form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strata/Data/IORef.hpp"
#include "strata/Data/Vector.hpp"
#include "strata/System/IO.hpp"
#include "strata_test/ExpectError.hpp"

using namespace strata;
using strata_test::expectError;
namespace V = strata::vector;
namespace MV = strata::vector::mutable_;

namespace test_vector {

// Copies the elements out through the iterators, so that a comparison checks the view's contents
// without relying on Vector's own equality.
std::vector<Int> items(const Vector<Int>& v) { return std::vector<Int>(v.begin(), v.end()); }

// A vector whose elements sit at a non-zero offset of a longer storage.
Vector<Int> middleView() { return V::slice(2, 4, V::generate(8, [](Int i) { return i * 10; })); }  // 20,30,40,50

}  // namespace test_vector
using namespace test_vector;

// The view covers positions 2 to 5 of an eight-element storage. Indices, bounds and slices are all
// relative to the view, so the elements on either side must never show.
TEST(VectorViews, SlicesShareStorageAndIndexFromTheirStart) {
  Vector<Int> v = middleView();
  EXPECT_EQ(v.offset(), 2);
  EXPECT_EQ(items(v), (std::vector<Int>{20, 30, 40, 50}));
  EXPECT_EQ(V::index(v, 0), 20);
  // Index 4 is one past the view's end, although the storage goes on with 60 there; the view's
  // length is the bound.
  EXPECT_EQ(V::indexMaybe(v, 4), Nothing);
  EXPECT_EQ(items(V::take(2, V::drop(1, v))), (std::vector<Int>{30, 40}));
  // Dropping moves the start and keeps the same storage, so no element is copied.
  EXPECT_EQ(V::drop(1, v).store(), v.store());
  auto [a, b] = V::splitAt(3, v);
  EXPECT_EQ(items(a), (std::vector<Int>{20, 30, 40}));
  EXPECT_EQ(items(b), (std::vector<Int>{50}));
  // take and drop clamp their count: a negative take gives nothing, and dropping more than there
  // is leaves nothing. slice, by contrast, raises when its range does not fit.
  EXPECT_EQ(items(V::take(-1, v)), std::vector<Int>{});
  EXPECT_EQ(items(V::drop(9, v)), std::vector<Int>{});
  EXPECT_EQ(V::head(v), 20);
  EXPECT_EQ(V::last(v), 50);
  EXPECT_EQ(items(V::tail(V::init(v))), (std::vector<Int>{30, 40}));
  // A view equals a fresh vector of the same elements.
  EXPECT_EQ(v, (Vector<Int>{20, 30, 40, 50}));
}

TEST(VectorViews, OutOfRangeAccessRaises) {
  Vector<Int> v = middleView();
  // The numbers in the message are the index and the view's length, 4, not the storage's length,
  // 8. For slice they are start, count and length: 3 + 2 passes 4.
  expectError("index: index out of bounds (4,4)", [&] { (void)V::index(v, 4); });
  expectError("index: index out of bounds (-1,4)", [&] { (void)V::index(v, -1); });
  expectError("slice: slice out of bounds (3,2,4)", [&] { (void)V::slice(3, 2, v); });
  expectError("head: empty vector", [] { (void)V::head(V::empty<Int>()); });
  expectError("tail: empty vector", [] { (void)V::tail(V::empty<Int>()); });
}

TEST(VectorBuild, FromListAndFromListN) {
  EXPECT_EQ(items(V::fromList(List<Int>{1, 2, 3, 4, 5})), (std::vector<Int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(V::fromList(List<Int>()).null());
  // fromListN reads at most n cells: an endless list is fine.
  EXPECT_EQ(items(V::fromListN(3, iterate([](Int x) { return x + 1; }, Int(7)))), (std::vector<Int>{7, 8, 9}));
  // A list shorter than n gives a vector of the list's own length, with no filler.
  EXPECT_EQ(items(V::fromListN(5, List<Int>{1, 2})), (std::vector<Int>{1, 2}));
  EXPECT_EQ(items(V::replicate(3, Int(4))), (std::vector<Int>{4, 4, 4}));
  // A negative count is treated as zero rather than raising.
  EXPECT_TRUE(V::replicate(-2, Int(4)).null());
  EXPECT_EQ(toList(V::fromList(List<Int>{3, 1})), (List<Int>{3, 1}));
}

TEST(VectorFilter, PureFormsKeepOrderAndCountEveryPosition) {
  Vector<Int> v = middleView();  // 20,30,40,50 at storage offset 2
  auto big = [](Int x) { return x > 25; };
  EXPECT_EQ(items(V::filter(big, v)), (std::vector<Int>{30, 40, 50}));
  EXPECT_EQ(items(V::filter([](Int) { return false; }, v)), std::vector<Int>{});
  // Positions start at the view's first element and count dropped ones.
  EXPECT_EQ(items(V::ifilter([](Int i, Int) { return i % 2 == 0; }, v)), (std::vector<Int>{20, 40}));
  // Tests and transforms in one step: 30 and 50 become 3 and 5, while 20 and 40 have an even tens
  // digit and are dropped.
  auto halfOdd = [](Int x) -> Maybe<Int> { return (x / 10) % 2 ? Maybe<Int>(x / 10) : Nothing; };
  EXPECT_EQ(items(V::mapMaybe(halfOdd, v)), (std::vector<Int>{3, 5}));
  std::vector<Int> seen;
  // Position 1 is dropped, and the later ones keep their input positions: 0 + 20, 2 + 40 and 3 +
  // 50. Renumbering after the drop would give 41 and 52 at the end.
  auto r = V::imapMaybe(
      [&](Int i, Int x) -> Maybe<Int> {
        seen.push_back(i);
        return i == 1 ? Nothing : Maybe<Int>(i + x);
      },
      v);
  EXPECT_EQ(items(r), (std::vector<Int>{20, 42, 53}));
  EXPECT_EQ(seen, (std::vector<Int>{0, 1, 2, 3}));
  // The result views storage of the input's length.
  EXPECT_EQ(r.offset(), 0);
  // An empty input calls nothing.
  Int calls = 0;
  auto counted = [&](Int) { ++calls; return true; };
  EXPECT_TRUE(V::filter(counted, V::empty<Int>()).null());
  EXPECT_EQ(calls, 0);
}

TEST(VectorFilter, LazyElementsAreNotForced) {
  // Raises when its value is demanded, so the test fails as soon as filtering looks at an element
  // instead of moving it along.
  Lazy<Int> boom = lazy([]() -> Int { error("forced"); });
  Vector<Lazy<Int>> v{Lazy<Int>::ready(1), boom, Lazy<Int>::ready(3)};
  auto kept = V::ifilter([](Int i, const Lazy<Int>&) { return i != 0; }, v);
  EXPECT_EQ(kept.size(), 2);
  EXPECT_EQ(*kept[1], 3);
  // Once position 0 is gone, boom is the first element; its error appears only now, when the
  // element is read.
  expectError("forced", [&] { (void)*kept[0]; });
}

TEST(VectorEffects, MapMaybeMBindsEachElementInOrder) {
  std::vector<Int> log;
  // Returns an action, and the push happens when that action runs. The log therefore records the
  // order of running, dropped elements included.
  auto step = [&log](Int x) {
    return io([&log, x] {
      log.push_back(x);
      return x % 20 == 0 ? Maybe<Int>(x) : Nothing;
    });
  };
  Vector<Int> r = runIO(V::mapMaybeM(step, middleView()));
  EXPECT_EQ(items(r), (std::vector<Int>{20, 40}));
  EXPECT_EQ(log, (std::vector<Int>{20, 30, 40, 50}));
  EXPECT_TRUE(runIO(V::mapMaybeM(step, V::empty<Int>())).null());
  // A failing action ends the combination.
  auto stopAt40 = [](Int x) -> Maybe<Maybe<Int>> { return x == 40 ? Maybe<Maybe<Int>>() : Maybe<Maybe<Int>>(x); };
  // The outer Maybe is the action and the inner one the choice to keep. At 40 the action itself
  // fails, so the whole result is Nothing instead of a vector without 40.
  EXPECT_EQ(V::mapMaybeM(stopAt40, middleView()), Nothing);
}

TEST(VectorInterfaces, FunctorFoldableTraversable) {
  Vector<Int> v = middleView();
  EXPECT_EQ(items(fmap([](Int x) { return x + 1; }, v)), (std::vector<Int>{21, 31, 41, 51}));
  EXPECT_EQ(items(V::imap([](Int i, Int x) { return i * 100 + x; }, v)), (std::vector<Int>{20, 130, 240, 350}));
  EXPECT_EQ(sum(v), 140);
  EXPECT_EQ(strata::length(v), 4);
  // Folding from the right takes 50 first, so the accumulator goes 5, 504, 50403, 5040302. The
  // left fold below goes 2, 203, 20304, 2030405; the digits show the order of the calls.
  EXPECT_EQ(foldrStrict([](Int x, Int acc) { return acc * 100 + x / 10; }, Int(0), v), 5040302);
  EXPECT_EQ(foldl([](Int acc, Int x) { return acc * 100 + x / 10; }, Int(0), v), 2030405);
  // The index still counts from the front although the fold starts at the back: 3, 32, 321, 3210.
  EXPECT_EQ(V::ifoldr([](Int i, Int, Int acc) { return acc * 10 + i; }, Int(0), v), 3210);
  EXPECT_EQ(V::ifoldl([](Int acc, Int i, Int) { return acc * 10 + i; }, Int(0), v), 123);
  std::vector<Int> log;
  auto t = traverse(
      [&log](Int x) {
        return io([&log, x] {
          log.push_back(x);
          return x / 10;
        });
      },
      v);
  EXPECT_EQ(items(runIO(t)), (std::vector<Int>{2, 3, 4, 5}));
  // One entry for each element shows that building the traversal ran nothing and that runIO ran
  // each action once.
  EXPECT_EQ(log, (std::vector<Int>{20, 30, 40, 50}));
  EXPECT_EQ(traverse([](Int x) -> Maybe<Int> { return x > 20 ? Maybe<Int>(x) : Nothing; }, v), Nothing);
}

TEST(VectorInterfaces, EqOrdShow) {
  struct Case {
    Vector<Int> a, b;
    std::strong_ordering o;
  };
  // The order is lexicographic, and a proper prefix comes before the longer vector. The last row
  // compares a view at offset 1 with a fresh vector, since the offset must not matter.
  const Case cases[] = {
      {{}, {}, std::strong_ordering::equal},
      {{}, {1}, std::strong_ordering::less},
      {{1, 2}, {1, 3}, std::strong_ordering::less},
      {{1, 2, 0}, {1, 2}, std::strong_ordering::greater},
      {V::drop(1, Vector<Int>{9, 1, 2}), {1, 2}, std::strong_ordering::equal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a <=> c.b, c.o) << show(c.a) << " " << show(c.b);
    EXPECT_EQ(c.a == c.b, c.o == 0);
  }
  EXPECT_EQ(show(middleView()), "[20,30,40,50]");
  EXPECT_EQ(show(V::empty<Int>()), "[]");
  EXPECT_EQ(show(Vector<String>{"a"}), "[\"a\"]");
  EXPECT_EQ(show(Just(Vector<Int>{1})), "Just [1]");
}

TEST(MutableVector, ReadWriteSlicesAndGrowth) {
  // After the write, the write through tail, the doubling of slot 1 and the swap, mv goes from
  // 0,5,0,0 through 0,5,7,0 and 0,10,7,0 to 10,0,7,0.
  auto mv = MV::replicate<RealWorld>(4, Int(0));
  MV::write(mv, 1, Int(5));
  auto tail = MV::drop(2, mv);
  MV::write(tail, 0, Int(7));  // writes through to the parent
  EXPECT_EQ(MV::read(mv, 2), 7);
  MV::modify(mv, [](Int x) { return x * 2; }, 1);
  MV::swap(mv, 0, 1);
  auto g = MV::grow(mv, 2);
  EXPECT_EQ(MV::length(g), 6);
  MV::write(g, 0, Int(99));  // a grown vector is a copy
  // Freezes the first four slots alone, because nothing has written to the two that grow added.
  EXPECT_EQ(items(V::freeze(MV::take(4, g))), (std::vector<Int>{99, 0, 7, 0}));
  EXPECT_EQ(items(V::freeze(mv)), (std::vector<Int>{10, 0, 7, 0}));
  expectError("read: index out of bounds (4,4)", [&] { (void)MV::read(mv, 4); });
  expectError("write: index out of bounds (-1,2)", [&] { MV::write(tail, -1, Int(0)); });
  expectError("new: negative length -1", [] { (void)MV::new_<RealWorld, Int>(-1); });
  auto c = MV::clone(mv);
  // The target comes first. Slots 0 to 2 hold 10,0,7 and must land in 1 to 3 as they were before
  // the move; copying forward one by one would spread the first 10 over every slot.
  MV::move(MV::slice(1, 3, c), MV::slice(0, 3, c));  // overlapping
  EXPECT_EQ(items(V::freeze(c)), (std::vector<Int>{10, 10, 0, 7}));
}

TEST(MutableVector, FreezeAndThaw) {
  Vector<Int> v{1, 2, 3};
  // thaw copies, so the write below leaves v alone.
  auto copy = V::thaw<RealWorld>(v);
  MV::write(copy, 0, Int(9));
  EXPECT_EQ(items(v), (std::vector<Int>{1, 2, 3}));
  // The function fills a mutable vector and returns it, and create hands it back as an immutable
  // one.
  Vector<Int> w = V::create([](RealWorld) {
    auto m = MV::new_<RealWorld, Int>(3);
    for (Int i = 0; i < 3; ++i) MV::write(m, i, i * i);
    return m;
  });
  EXPECT_EQ(items(w), (std::vector<Int>{0, 1, 4}));
  // No copy is made here: the write changes w itself, whose last element goes from 4 to 8. Code
  // that takes this route must not count on w staying constant.
  auto shared = V::unsafeThaw<RealWorld>(w);
  MV::write(shared, 2, Int(8));
  EXPECT_EQ(V::index(w, 2), 8);
  // Slots of an element type with no default value start empty.
  auto lazies = MV::new_<RealWorld, Lazy<Int>>(2);
  MV::write(lazies, 0, Lazy<Int>::ready(4));
  EXPECT_EQ(*MV::read(lazies, 0), 4);
  // Reading a slot that was never written raises instead of returning a made-up value.
  expectError("uninitialised element", [&] { (void)MV::read(lazies, 1); });
}
