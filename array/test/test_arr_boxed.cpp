// Boxed arrays keep their elements unevaluated; mutable boxed arrays hold
// the undefined element until written.
#include <gtest/gtest.h>

#include <vector>

#include "strata/Data/Array/Base.hpp"
#include "test_arr_support.hpp"

using namespace strata;
namespace A = strata::array;
using BA = A::Array<Int, Int>;
using MB = A::IOArray<Int, Int>;

namespace test_arr_boxed {
Lazy<Int> boom() {
  return lazy([]() -> Int { error("boom"); });
}
}  // namespace test_arr_boxed
using namespace test_arr_boxed;

TEST(ArrBoxed, UndefinedElementOnlyFailsWhenUsed) {
  List<Lazy<Int>> xs{Lazy<Int>::ready(1), boom(), Lazy<Int>::ready(3)};
  auto a = A::listArray<BA>({0, 2}, xs);
  EXPECT_EQ(A::force(a, Int(0)), 1);
  EXPECT_EQ(A::force(a, Int(2)), 3);
  EXPECT_EQ(arrtest::raised([&] { A::force(a, Int(1)); }).message, "boom");
  // Pairs built with array: a missing index holds the boxed array's own
  // undefined element, not arrEleBottom; so does a short listArray.
  auto b = A::array<BA>({0, 2}, {{2, boom()}, {0, Lazy<Int>::ready(5)}});
  EXPECT_EQ(A::force(b, Int(0)), 5);
  arrtest::expectUndefinedCell([&] { A::force(b, Int(1)); });
  arrtest::expectUndefinedCell([&] { A::force(A::listArray<BA>({0, 2}, {Lazy<Int>::ready(1)}), Int(2)); });
  // Replacing keeps the other slots unevaluated.
  auto c = A::update(b, {{1, Lazy<Int>::ready(9)}});
  EXPECT_EQ(A::force(c, Int(1)), 9);
  EXPECT_THROW(A::force(c, Int(2)), ErrorCall);
  // Listing the elements does not force them.
  EXPECT_EQ(length(A::elems(c)), 3);
}

TEST(ArrBoxed, IxmapFailsOnlyTheBadElement) {
  auto a = A::listArray<BA>({0, 2}, {Lazy<Int>::ready(1), Lazy<Int>::ready(2), Lazy<Int>::ready(3)});
  auto r = A::ixmap<BA>({0, 3}, [](Int i) { return i; }, a);
  EXPECT_EQ(A::force(r, Int(2)), 3);
  EXPECT_EQ(arrtest::raised([&] { A::force(r, Int(3)); }).message, "Ix{Int}.index: Index (3) out of range ((0,2))");
}

TEST(ArrBoxed, AccumArrayCombinesInOrder) {
  std::vector<std::pair<Int, Int>> ps{{1, 2}, {1, 3}, {0, 4}};
  auto a = A::accumArray<BA>([](Int old, Int v) { return old * 10 + v; }, Int(1), {0, 1}, ps);
  EXPECT_EQ(A::force(a, Int(1)), 123);
  EXPECT_EQ(A::force(a, Int(0)), 14);
}

TEST(ArrBoxed, MutableSlots) {
  auto m = A::newArray_<MB>({1, 3});
  arrtest::expectArrayError([&] { A::readArray(m, Int(2)); }, "MArray: undefined array element", 812, 16, 21);
  A::writeArray(m, Int(2), Int(8));
  EXPECT_EQ(A::readArray(m, Int(2)), 8);
  // Freezing copies the slots without forcing them.
  auto f = A::freeze<BA>(m);
  EXPECT_EQ(A::force(f, Int(2)), 8);
  EXPECT_THROW(A::force(f, Int(1)), ErrorCall);
  A::writeArray(m, Int(2), Int(0));
  EXPECT_EQ(A::force(f, Int(2)), 8);  // a copy
  auto s = A::unsafeFreezeIOArray(m);
  A::writeArray(m, Int(3), Int(4));
  EXPECT_EQ(A::force(s, Int(3)), 4);  // shared
  auto t = A::thawIOArray(f);
  EXPECT_FALSE(t == m);
  EXPECT_TRUE(m == m);
  auto l = A::newListArray<MB>({0, 3}, {1, 2});
  EXPECT_EQ(A::readArray(l, Int(1)), 2);
  EXPECT_THROW(A::readArray(l, Int(2)), ErrorCall);
  arrtest::expectIndexError([&] { A::readArray(A::STArray<RealWorld, Int, Int>(0, 9, 5, l.slots), Int(7)); }, 7, 5);
  auto r = A::getRegroups(A::newListArray<MB>({1, 3}, {4, 5, 6})).toVector();
  EXPECT_EQ(r, (std::vector<std::pair<Int, Int>>{{1, 4}, {2, 5}, {3, 6}}));
}

// The generic thaw hands each element over unevaluated: an element that
// fails fails where the new array's cell is read, whatever the index type
// or the mutable boxed target; a target of raw values reads it at the thaw.
TEST(ArrBoxed, GenericThawLeavesElementsUnevaluated) {
  auto a = A::array<BA>({0, 2}, {{0, Lazy<Int>::ready(5)}, {2, boom()}});  // 1 left undefined
  auto check = [&](auto m) {
    EXPECT_EQ(A::readArray(m, Int(0)), 5);
    EXPECT_EQ(arrtest::raised([&] { A::readArray(m, Int(2)); }).message, "boom");
    arrtest::expectUndefinedCell([&] { A::readArray(m, Int(1)); });
    A::writeArray(m, Int(2), Int(7));  // the cell is the new array's own
    EXPECT_EQ(A::readArray(m, Int(2)), 7);
    EXPECT_THROW(A::force(a, Int(2)), ErrorCall);
  };
  check(A::thaw<MB>(a));
  check(A::thaw<A::STArray<RealWorld, Int, Int>>(a));
  check(A::unsafeThaw<MB>(a));
  using BC = A::Array<Char, Int>;
  auto c = A::array<BC>({U'a', U'c'}, {{U'a', Lazy<Int>::ready(1)}, {U'b', boom()}});
  auto mc = A::thaw<A::IOArray<Char, Int>>(c);
  EXPECT_EQ(A::readArray(mc, U'a'), 1);
  EXPECT_EQ(arrtest::raised([&] { A::readArray(mc, U'b'); }).message, "boom");
  EXPECT_THROW(A::readArray(mc, U'c'), ErrorCall);
  EXPECT_EQ(arrtest::raised([&] { A::thaw<A::STUArray<RealWorld, Int, Int>>(a); }).message, "undefined array element");
}

TEST(ArrBoxed, RunSTArray) {
  auto a = A::runSTArray([](auto) {
    auto m = A::newArray<A::STArray<RealWorld, Int, Int>>({0, 4}, 0);
    for (Int i = 0; i <= 4; ++i) A::writeArray(m, i, i * i);
    return m;
  });
  EXPECT_EQ(A::force(a, Int(4)), 16);
  String txt;
  showsPrec(0, A::listArray<BA>({0, 1}, {Lazy<Int>::ready(5), Lazy<Int>::ready(7)}), txt);
  EXPECT_EQ(txt, "array (0,1) [(0,5),(1,7)]");
}

namespace test_arr_boxed {
// An immutable boxed array that gives only IArray's first four slots, so
// its replacement and accumulations are the defaults.
struct Bare {
  Bounds<Int> b;
  std::shared_ptr<const std::vector<Lazy<Int>>> cells;
};
// A mutable array of plain values that gives only unsafeNewArray_ of the
// constructors, and logs every write.
struct Logged {
  Bounds<Int> b;
  std::shared_ptr<std::vector<Int>> cells;
  std::shared_ptr<std::vector<Int>> writes;
};
}  // namespace test_arr_boxed

template <>
struct strata::array::IArray<Bare> : A::IArrayDefaults<IArray<Bare>, Bare> {
  using Index = Int;
  using Elem = Lazy<Int>;
  static Bounds<Int> bounds(const Bare& a) { return a.b; }
  static Int numElements(const Bare& a) { return Int(a.cells->size()); }
  static const Lazy<Int>& unsafeAt(const Bare& a, Int k) { return (*a.cells)[std::size_t(k)]; }
  template <class R>
  static Bare unsafeArray(const Bounds<Int>& b, R&& ies) {
    std::vector<Lazy<Int>> v(std::size_t(A::safeRangeSize(b)), A::undefinedElement<Int>());
    for (auto&& kv : ies) v[std::size_t(kv.first)] = kv.second;
    return {b, std::make_shared<const std::vector<Lazy<Int>>>(std::move(v))};
  }
};

template <>
struct strata::array::MArray<Logged> : A::MArrayDefaults<MArray<Logged>, Logged> {
  using Index = Int;
  using Elem = Int;
  static Bounds<Int> getBounds(const Logged& m) { return m.b; }
  static Int getNumElements(const Logged& m) { return Int(m.cells->size()); }
  static Logged unsafeNewArray_(const Bounds<Int>& b) {
    return {b, std::make_shared<std::vector<Int>>(std::size_t(A::safeRangeSize(b)), -1),
            std::make_shared<std::vector<Int>>()};
  }
  static Int unsafeRead(const Logged& m, Int k) { return (*m.cells)[std::size_t(k)]; }
  static void unsafeWrite(const Logged& m, Int k, Int x) {
    m.writes->push_back(k);
    (*m.cells)[std::size_t(k)] = x;
  }
};

namespace test_arr_boxed {
std::vector<Int> forcedAll(const Bare& a) {
  std::vector<Int> v;
  for (const Lazy<Int>& x : *a.cells) v.push_back(x.force());
  return v;
}
using Pairs = std::vector<std::pair<Int, Int>>;
using LazyPairs = std::vector<std::pair<Int, Lazy<Int>>>;
// A combination that fails for the value 0.
Int divideInto(Int old, Int x) {
  if (x == 0) error("divide by zero");
  return old / x;
}
}  // namespace test_arr_boxed

// newArray through unsafeNewArray_ and a write per offset in order (none for
// an empty range); newArray_ through newArray with the undefined element,
// which a plain-valued array evaluates as soon as it has a cell to fill.
TEST(ArrDefaults, MArrayConstructorsFromEachOther) {
  auto empty = A::newArray<Logged>({1, 0}, 7);
  EXPECT_TRUE(empty.writes->empty());
  auto m = A::newArray<Logged>({0, 3}, 7);
  EXPECT_EQ(*m.writes, (std::vector<Int>{0, 1, 2, 3}));
  EXPECT_EQ(A::getElems(m).toVector(), (std::vector<Int>{7, 7, 7, 7}));
  EXPECT_EQ(A::getNumElements(A::newArray_<Logged>({1, 0})), 0);
  arrtest::expectBottom([] { A::newArray_<Logged>({0, 1}); });
  // STArray gives only newArray: its newArray_ and unsafeNewArray_ are the
  // defaults, which keep the undefined element unevaluated in every slot.
  for (auto fresh : {+[] { return A::newArray_<MB>({0, 1}); }, +[] { return A::unsafeNewArray_<MB>({0, 1}); }}) {
    auto b = fresh();
    arrtest::expectBottom([&] { A::readArray(b, Int(1)); });
  }
}

// Replacement and accumulation of a type without its own: a boxed copy,
// updated, read back into the type. Elements and combinations stay
// unevaluated, so a failing one fails only where it is used.
TEST(ArrDefaults, IArraySlotsFiveToSeven) {
  Bare a = A::listArray<Bare>({0, 2}, List<Lazy<Int>>{Lazy<Int>::ready(10), boom(), Lazy<Int>::ready(30)});
  Bare same = A::update(a, LazyPairs{});
  EXPECT_EQ(same.cells->at(0).force(), 10);
  EXPECT_EQ(same.cells->at(2).force(), 30);
  EXPECT_EQ(arrtest::raised([&] { same.cells->at(1).force(); }).message, "boom");
  Bare r = A::update(a, LazyPairs{{1, Lazy<Int>::ready(20)}, {1, Lazy<Int>::ready(21)}});
  EXPECT_EQ(forcedAll(r), (std::vector<Int>{10, 21, 30}));
  EXPECT_EQ(arrtest::raised([&] { a.cells->at(1).force(); }).message, "boom");  // the source is unchanged
  Bare q = A::accum(divideInto, r, Pairs{{0, 0}, {2, 3}, {2, 2}});
  EXPECT_EQ(q.cells->at(2).force(), 30 / 3 / 2);
  EXPECT_EQ(q.cells->at(1).force(), 21);
  EXPECT_EQ(arrtest::raised([&] { q.cells->at(0).force(); }).message, "divide by zero");
  Bare h = A::accumArray<Bare>([](Int o, Int x) { return o * 10 + x; }, Int(1), {0, 1}, Pairs{{1, 2}, {1, 3}});
  EXPECT_EQ(forcedAll(h), (std::vector<Int>{1, 123}));
}

// The state-thread builders leave arrEleBottom in slots nothing filled and
// combine unevaluated; the boxed Array's own accumArray evaluates each
// combination while it builds.
TEST(ArrDefaults, StateThreadBuilders) {
  using S = A::STArray<RealWorld, Int, Int>;
  S l = A::listArrayST<Int>(Bounds<Int>{0, 3}, List<Int>{5, 6});
  EXPECT_EQ(A::readArray(l, Int(1)), 6);
  arrtest::expectBottom([&] { A::readArray(l, Int(2)); });
  S e = A::listArrayST<Int>(Bounds<Int>{0, 4}, rangeFrom(Int(1)));
  EXPECT_EQ(A::getElems(e).toVector(), (std::vector<Int>{1, 2, 3, 4, 5}));
  S none = A::listArrayST<Int>(Bounds<Int>{1, 0}, List<Int>::lazy([]() -> List<Int> { error("looked"); }));
  EXPECT_EQ(A::getNumElements(none), 0);

  S acc = A::unsafeAccumArrayST(divideInto, Int(60), Bounds<Int>{0, 1}, Pairs{{0, 0}, {1, 2}, {1, 3}});
  EXPECT_EQ(A::readArray(acc, Int(1)), 10);
  EXPECT_EQ(arrtest::raised([&] { A::readArray(acc, Int(0)); }).message, "divide by zero");
  EXPECT_EQ(arrtest::raised([] { A::accumArray<BA>(divideInto, Int(60), {0, 1}, Pairs{{0, 0}, {1, 2}}); }).message,
            "divide by zero");

  auto src = A::listArray<BA>({0, 2}, List<Lazy<Int>>{Lazy<Int>::ready(1), boom(), Lazy<Int>::ready(3)});
  auto rep = A::unsafeReplaceST(src, LazyPairs{{2, Lazy<Int>::ready(9)}});
  EXPECT_EQ(A::readArray(rep, Int(0)), 1);
  EXPECT_EQ(A::readArray(rep, Int(2)), 9);
  EXPECT_EQ(arrtest::raised([&] { A::readArray(rep, Int(1)); }).message, "boom");
  EXPECT_EQ(A::force(src, Int(2)), 3);
  auto sum = A::unsafeAccumST(divideInto, src, Pairs{{0, 0}, {2, 3}});
  EXPECT_EQ(A::readArray(sum, Int(2)), 1);
  EXPECT_EQ(arrtest::raised([&] { A::readArray(sum, Int(0)); }).message, "divide by zero");
  // An unboxed source is copied by value into the boxed slots.
  auto usrc = A::listArray<A::UArray<Int, Int>>({0, 1}, {4, 8});
  EXPECT_EQ(A::getElems(A::unsafeAccumST(divideInto, usrc, Pairs{{1, 2}})).toVector(), (std::vector<Int>{4, 4}));
}
