// Growth of the document layout on the shapes that were quadratic or deep:
// groups nested inside one line (each group's fit test looks through the
// ones after it), chains of flatten and plain, flatten over column, and
// groups nested over alignment. Each runs at 10^5, 4*10^5 and 1.6*10^6
// parts; linear time grows about 4x per step. Under the allocator's default
// settings, as a user runs. The heap allocations per part are counted, and
// the process's peak resident memory is reported per part (run one size a
// process, --benchmark_filter='Name/400000/', to read it as that size's).
#include "count_allocations.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "strata/Text/PrettyPrint/ANSI/Fitter.hpp"

namespace {

using namespace strata;
using namespace strata::layoutdoc;

List<Doc> copies(Int n, const Doc& d) { return list::map([d](Int) { return d; }, rangeFromTo(Int(1), n)); }

std::size_t shown(Float fraction, Int width, Doc d) {
  std::string out;
  displayS(renderPretty(fraction, width, std::move(d)), out);
  return out.size();
}

template <class Make>
void run(benchmark::State& state, Float fraction, Int width, Make make) {
  const Int n = state.range(0);
  // One layout before the timing, as a program that has laid out before:
  // the node pool keeps its blocks; what the heap gives back to the
  // system under its default settings is taken again in the timing.
  benchmark::DoNotOptimize(shown(fraction, width, make(n)));
  const std::size_t before = allocations;
  for (auto _ : state) {
    Doc d = make(n);
    benchmark::DoNotOptimize(shown(fraction, width, std::move(d)));
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["allocs/part"] = double(allocations - before) / double(state.iterations() * n);
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peakRSS/part"] = double(u.ru_maxrss) * 1024.0 / double(n);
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
  BENCHMARK(b)->Arg(100000)->Arg(400000)->Arg(1600000)->MinTime(1.0)->Unit(benchmark::kMillisecond)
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
