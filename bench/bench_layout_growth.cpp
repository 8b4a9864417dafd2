// Growth of the document layout on the shapes that were quadratic or deep:
// groups nested inside one line (each group's fit test looks through the
// ones after it), chains of flatten and plain, and flatten over column. Each
// runs at 10^3, 10^4 and 10^5 parts; linear time grows about 10x per step.
// The heap allocations per part are counted too: on a shared machine the
// times move with the caches, the count does not.
#include "count_allocations.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"

namespace {

using namespace strata;
using namespace strata::layoutdoc;

// Freed memory stays with the process from one iteration to the next: on
// this machine a fresh page costs more than the layout's work on it (10^5
// styled groups: 1.6 s in a first iteration, 0.2 s once the pages are
// there), and the growth to measure is the layout's. Each size is laid out
// once before its timing for the same reason.
const int kHeapKept = [] {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  return 0;
}();

List<Doc> copies(Int n, const Doc& d) { return list::map([d](Int) { return d; }, rangeFromTo(Int(1), n)); }

std::size_t shown(Float fraction, Int width, Doc d) {
  std::string out;
  displayS(renderPretty(fraction, width, std::move(d)), out);
  return out.size();
}

template <class Make>
void run(benchmark::State& state, Float fraction, Int width, Make make) {
  const Int n = state.range(0);
  // One layout before the timing, so that the heap holds its pages.
  benchmark::DoNotOptimize(shown(fraction, width, make(n)));
  const std::size_t before = allocations;
  for (auto _ : state) {
    Doc d = make(n);
    benchmark::DoNotOptimize(shown(fraction, width, std::move(d)));
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["allocs/part"] = double(allocations - before) / double(state.iterations() * n);
}

void BM_Growth_StyledEmptyGroups(benchmark::State& state) {
  run(state, 0.4f, 80, [](Int n) { return hcat(copies(n, red(group(layoutdoc::empty)))); });
}
void BM_Growth_EmptyGroups(benchmark::State& state) {
  run(state, 0.4f, 80, [](Int n) { return hcat(copies(n, group(layoutdoc::empty))); });
}
void BM_Growth_FillCatEmpty(benchmark::State& state) {
  run(state, 0.4f, 80, [](Int n) { return fillCat(copies(n, layoutdoc::empty)); });
}
void BM_Growth_FillSepWidePage(benchmark::State& state) {
  run(state, 1.0f, 10000000, [](Int n) { return fillSep(copies(n, text("word"))); });
}
void BM_Growth_NestedGroupBreaks(benchmark::State& state) {
  // Every level's flat form is too wide, so every level is tested.
  run(state, 0.4f, 4, [](Int n) {
    Doc d = besideLine(text("abcdef"), text("b"));
    for (Int i = 0; i < n; ++i) d = group(std::move(d));
    return d;
  });
}
void BM_Growth_NestedFlatten(benchmark::State& state) {
  run(state, 0.4f, 80, [](Int n) {
    Doc d = besideLine(text("a"), text("b"));
    for (Int i = 0; i < n; ++i) d = flatten(std::move(d));
    return d;
  });
}
void BM_Growth_NestedPlain(benchmark::State& state) {
  run(state, 0.4f, 80, [](Int n) {
    Doc d = red(text("x"));
    for (Int i = 0; i < n; ++i) d = plain(std::move(d));
    return d;
  });
}
void BM_Growth_FlattenOverColumn(benchmark::State& state) {
  run(state, 0.4f, 1, [](Int n) {
    Doc d = besideLine(text("a"), text("b"));
    for (Int i = 0; i < n; ++i) d = flatten(column([d](Int) { return d; }));
    return d;
  });
}
void BM_Growth_NestedGroupAlign(benchmark::State& state) {
  // Every level's flat form starts with the text at the bottom, too wide.
  run(state, 0.4f, 4, [](Int n) {
    Doc d = besideLine(text("abcdef"), text("b"));
    for (Int i = 0; i < n; ++i) d = group(align(std::move(d)));
    return d;
  });
}
void BM_Growth_NestedGroupColumn(benchmark::State& state) {
  run(state, 0.4f, 4, [](Int n) {
    Doc d = besideLine(text("abcdef"), text("b"));
    for (Int i = 0; i < n; ++i) d = group(column([d](Int) { return d; }));
    return d;
  });
}
void BM_Growth_NestedGroupAlignTail(benchmark::State& state) {
  run(state, 0.4f, 4, [](Int n) {
    Doc d = besideLine(text("abcdef"), text("b"));
    for (Int i = 0; i < n; ++i) d = group(align(beside(std::move(d), text("x"))));
    return d;
  });
}
void BM_Growth_NestedGroupAlignTailFits(benchmark::State& state) {
  run(state, 0.4f, 4, [](Int n) {
    Doc d = besideLine(text("ab"), text("cdef"));
    for (Int i = 0; i < n; ++i) d = group(align(beside(std::move(d), text("x"))));
    return d;
  });
}
#define STRATA_GROWTH(b) \
  BENCHMARK(b)->RangeMultiplier(10)->Range(1000, 100000)->MinTime(1.0)->Unit(benchmark::kMillisecond)
STRATA_GROWTH(BM_Growth_StyledEmptyGroups);
STRATA_GROWTH(BM_Growth_EmptyGroups);
STRATA_GROWTH(BM_Growth_FillCatEmpty);
STRATA_GROWTH(BM_Growth_FillSepWidePage);
STRATA_GROWTH(BM_Growth_NestedGroupBreaks);
STRATA_GROWTH(BM_Growth_NestedFlatten);
STRATA_GROWTH(BM_Growth_NestedPlain);
STRATA_GROWTH(BM_Growth_FlattenOverColumn);
STRATA_GROWTH(BM_Growth_NestedGroupAlign);
STRATA_GROWTH(BM_Growth_NestedGroupColumn);
STRATA_GROWTH(BM_Growth_NestedGroupAlignTail);
STRATA_GROWTH(BM_Growth_NestedGroupAlignTailFits);

}  // namespace
