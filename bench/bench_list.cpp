// The platform list against std::forward_list: build a million cells front
// first, sum them, drop them. The on-demand producers (map, filter,
// concatMap over a held list, a deferred range) against a hand loop that
// builds the same std::forward_list from a held one, with the heap bytes each
// made cell keeps (counter bytes/cell). Lists of packed segments against
// std::vector: made from a vector, walked, dropped. reverse and ++ of a held
// list of a million elements built by cons, against a reversed copy of a
// vector and the concatenation of two std::forward_list copies (with two
// appends into a reserved vector as a reference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <forward_list>
#include <malloc.h>
#include <numeric>
#include <vector>

#include "strata/Data/List.hpp"

namespace {

using strata::Int;
using strata::List;

constexpr Int kCells = 1'000'000;

void BM_ForwardListBuildSum(benchmark::State& state) {
  for (auto _ : state) {
    std::forward_list<std::int64_t> xs;
    for (Int i = kCells; i > 0; --i) xs.push_front(i);
    benchmark::DoNotOptimize(std::accumulate(xs.begin(), xs.end(), std::int64_t(0)));
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ForwardListBuildSum);

void BM_ListBuildSum(benchmark::State& state) {
  for (auto _ : state) {
    List<Int> xs;
    for (Int i = kCells; i > 0; --i) xs = strata::cons(i, std::move(xs));
    benchmark::DoNotOptimize(strata::sum(xs));
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ListBuildSum);

void BM_ListBuildRangeFor(benchmark::State& state) {
  for (auto _ : state) {
    List<Int> xs;
    for (Int i = kCells; i > 0; --i) xs = strata::cons(i, std::move(xs));
    Int s = 0;
    for (Int x : xs) s += x;
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ListBuildRangeFor);

// The held inputs of the producer benchmarks: 1..kCells, as a List built cell
// by cell and as a std::forward_list.
const List<Int>& heldList() {
  static const List<Int> xs = [] {
    List<Int> ys;
    for (Int i = kCells; i > 0; --i) ys = strata::cons(i, std::move(ys));
    return ys;
  }();
  return xs;
}
const std::forward_list<Int>& heldForwardList() {
  static const std::forward_list<Int> xs = [] {
    std::forward_list<Int> ys;
    for (Int i = kCells; i > 0; --i) ys.push_front(i);
    return ys;
  }();
  return xs;
}

// Heap bytes in use, to tell what a held result keeps per cell.
Int heapInUse() { return Int(mallinfo2().uordblks); }

// The same three producers both ways: the element function, the predicate,
// the two elements each input gives.
Int twice(Int x) { return x * 2; }
bool even(Int x) { return x % 2 == 0; }

// Each benchmark builds its result, sums it and drops it; the first run also
// keeps a result whole to weigh it.
template <class Build, class Sum>
void runProducer(benchmark::State& state, Build build, Sum total, Int cellsOut) {
  {
    Int before = heapInUse();
    auto held = build();
    benchmark::DoNotOptimize(total(held));
    state.counters["bytes/cell"] = double(heapInUse() - before) / double(cellsOut);
  }
  for (auto _ : state) benchmark::DoNotOptimize(total(build()));
  state.SetItemsProcessed(state.iterations() * kCells);
}

// By value: a result nobody else holds is walked and freed cell by cell.
Int sumList(List<Int> xs) { return strata::sum(std::move(xs)); }
Int sumForward(const std::forward_list<Int>& xs) { return std::accumulate(xs.begin(), xs.end(), Int(0)); }

void BM_ForwardListMapHand(benchmark::State& state) {
  runProducer(state, [] {
    std::forward_list<Int> out;
    auto at = out.before_begin();
    for (Int x : heldForwardList()) at = out.insert_after(at, twice(x));
    return out;
  }, sumForward, kCells);
}
BENCHMARK(BM_ForwardListMapHand);

void BM_ListMap(benchmark::State& state) {
  runProducer(state, [] { return strata::list::map(twice, heldList()); }, sumList, kCells);
}
BENCHMARK(BM_ListMap);

// The result held while it is summed: every cell is claimed against other
// threads, and freed only at the end.
void BM_ListMapHeldSum(benchmark::State& state) {
  for (auto _ : state) {
    List<Int> ys = strata::list::map(twice, heldList());
    benchmark::DoNotOptimize(strata::sum(ys));
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ListMapHeldSum);

void BM_ForwardListFilterHand(benchmark::State& state) {
  runProducer(state, [] {
    std::forward_list<Int> out;
    auto at = out.before_begin();
    for (Int x : heldForwardList())
      if (even(x)) at = out.insert_after(at, x);
    return out;
  }, sumForward, kCells / 2);
}
BENCHMARK(BM_ForwardListFilterHand);

void BM_ListFilter(benchmark::State& state) {
  runProducer(state, [] { return strata::filter(even, heldList()); }, sumList, kCells / 2);
}
BENCHMARK(BM_ListFilter);

void BM_ForwardListConcatMapHand(benchmark::State& state) {
  runProducer(state, [] {
    std::forward_list<Int> out;
    auto at = out.before_begin();
    for (Int x : heldForwardList()) {
      at = out.insert_after(at, x);
      at = out.insert_after(at, -x);
    }
    return out;
  }, sumForward, 2 * kCells);
}
BENCHMARK(BM_ForwardListConcatMapHand);

void BM_ListConcatMap(benchmark::State& state) {
  runProducer(state, [] {
    return strata::concatMap([](Int x) { return List<Int>{x, -x}; }, heldList());
  }, sumList, 2 * kCells);
}
BENCHMARK(BM_ListConcatMap);

void BM_ForwardListRangeHand(benchmark::State& state) {
  runProducer(state, [] {
    std::forward_list<Int> out;
    auto at = out.before_begin();
    for (Int i = 1; i <= kCells; ++i) at = out.insert_after(at, i);
    return out;
  }, sumForward, kCells);
}
BENCHMARK(BM_ForwardListRangeHand);

void BM_ListRange(benchmark::State& state) {
  runProducer(state, [] { return strata::rangeFromTo(Int(1), kCells); }, sumList, kCells);
}
BENCHMARK(BM_ListRange);

const std::vector<std::int64_t>& elements() {
  static const std::vector<std::int64_t> v = [] {
    std::vector<std::int64_t> w(kCells);
    std::iota(w.begin(), w.end(), std::int64_t(1));
    return w;
  }();
  return v;
}

void BM_VectorCopySum(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::int64_t> xs(elements());
    std::int64_t s = 0;
    for (std::int64_t x : xs) s += x;
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_VectorCopySum);

// One segment copied from the vector, walked by the range loop, dropped.
void BM_PackedCopyRangeFor(benchmark::State& state) {
  for (auto _ : state) {
    List<std::int64_t> xs(elements());
    std::int64_t s = 0;
    for (std::int64_t x : xs) s += x;
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_PackedCopyRangeFor);

// The same in parts of 4096, as a reader builds it, summed by sum.
void BM_PackedPartsSum(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::vector<std::int64_t>> parts;
    const auto& v = elements();
    for (size_t i = 0; i < v.size(); i += 4096)
      parts.emplace_back(v.begin() + Int(i), v.begin() + Int(std::min(v.size(), i + 4096)));
    List<std::int64_t> xs = List<std::int64_t>::fromVectors(std::move(parts));
    benchmark::DoNotOptimize(strata::sum(std::move(xs)));
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_PackedPartsSum);

// Walking a held segment list twice (its length, then the range loop).
void BM_PackedHeldWalkTwice(benchmark::State& state) {
  const List<std::int64_t> xs(elements());
  for (auto _ : state) {
    Int n = strata::length(xs);
    std::int64_t s = 0;
    for (std::int64_t x : xs) s += x;
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_PackedHeldWalkTwice);

// reverse and ++ of the held list built by cons, each result walked by
// length.
void BM_ListReverseHeld(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(strata::length(strata::reverse(heldList())));
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_ListReverseHeld);

void BM_VectorReverseCopy(benchmark::State& state) {
  const auto& v = elements();
  for (auto _ : state) {
    std::vector<std::int64_t> w(v.rbegin(), v.rend());
    benchmark::DoNotOptimize(w.data());
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_VectorReverseCopy);

void BM_ListAppendHeld(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(strata::length(strata::append(heldList(), heldList())));
  state.SetItemsProcessed(state.iterations() * 2 * kCells);
}
BENCHMARK(BM_ListAppendHeld);

// Both sides copied (a forward_list shares no cells), joined, walked.
void BM_ForwardListAppendCopies(benchmark::State& state) {
  for (auto _ : state) {
    std::forward_list<Int> left(heldForwardList()), right(heldForwardList());
    auto last = left.before_begin();
    for (auto it = left.begin(); it != left.end(); ++it) last = it;
    left.splice_after(last, right);
    benchmark::DoNotOptimize(std::distance(left.begin(), left.end()));
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCells);
}
BENCHMARK(BM_ForwardListAppendCopies);

void BM_VectorAppend(benchmark::State& state) {
  const auto& v = elements();
  for (auto _ : state) {
    std::vector<std::int64_t> w;
    w.reserve(2 * v.size());
    w.insert(w.end(), v.begin(), v.end());
    w.insert(w.end(), v.begin(), v.end());
    benchmark::DoNotOptimize(w.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * kCells);
}
BENCHMARK(BM_VectorAppend);

}  // namespace
