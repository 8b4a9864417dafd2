// The generic defaults against hand-written code, and the generic reader's
// growth. eqDefault and compareDefault on a five-field record run beside
// the record's own defaulted == and <=>, in one program run; the reader of
// an infix value inside 10^3, 10^4 and 10^5 pairs of parentheses (matched
// or not) and of a right-nested infix chain shows how its work grows (each
// level re-enters the type's parser); so does a list of wrapped values.
#include <benchmark/benchmark.h>

#include "../liftshim/test/samples.hpp"

using namespace strata;
using namespace samples;

namespace {

struct Five {
  Int a, b, c, d, e;
  friend bool operator==(const Five&, const Five&) = default;
  friend auto operator<=>(const Five&, const Five&) = default;
};
template <class A>
struct Five1 {
  Int a, b, c, d;
  A e;
};

}  // namespace

namespace strata::generics {
template <>
struct Generic1<TyCon<Five1>> {
  template <class P>
  using Rep1 = D1<Dat<"Five">, C1<Con<"Five">, Product<Product<Field<K1<Int>>, Field<K1<Int>>>,
                                                      Product<Field<K1<Int>>, Product<Field<K1<Int>>, Field<Par1<P>>>>>>>;
  template <class P>
  static Rep1<P> from1(const Five1<P>& x) {
    auto k = [](Int v) { return Field<K1<Int>>{K1<Int>{v}}; };
    return Rep1<P>{{generics::Product{generics::Product{k(x.a), k(x.b)},
                                      generics::Product{k(x.c), generics::Product{k(x.d), Field<Par1<P>>{Par1<P>{x.e}}}}}}};
  }
};
}  // namespace strata::generics

namespace {

// The last field differs, so every field is compared; the values pass
// through DoNotOptimize each time so that nothing is folded away.
Five own1{1, 2, 3, 4, 5}, own2{1, 2, 3, 4, 6};
Five1<Int> gen1{1, 2, 3, 4, 5}, gen2{1, 2, 3, 4, 6};

void BM_Eq_Own(benchmark::State& st) {
  for (auto _ : st) {
    benchmark::DoNotOptimize(own1);
    benchmark::DoNotOptimize(own2);
    benchmark::DoNotOptimize(own1 == own2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Eq_Own);
void BM_Eq_Default(benchmark::State& st) {
  for (auto _ : st) {
    benchmark::DoNotOptimize(gen1);
    benchmark::DoNotOptimize(gen2);
    benchmark::DoNotOptimize(liftshim::eqDefault<TyCon<Five1>, Int>(gen1, gen2));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Eq_Default);
void BM_Compare_Own(benchmark::State& st) {
  for (auto _ : st) {
    benchmark::DoNotOptimize(own1);
    benchmark::DoNotOptimize(own2);
    benchmark::DoNotOptimize(strata::compare(own1, own2));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Compare_Own);
void BM_Compare_Default(benchmark::State& st) {
  for (auto _ : st) {
    benchmark::DoNotOptimize(gen1);
    benchmark::DoNotOptimize(gen2);
    benchmark::DoNotOptimize(liftshim::compareDefault<TyCon<Five1>, Int>(gen1, gen2));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Compare_Default);

template <class Make>
void readGrowth(benchmark::State& st, Make make) {
  const String text = make(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    auto r = liftshim::readsPrecDefault<TyCon<Expr>, Int>(0, text);
    benchmark::DoNotOptimize(r);
    // A chain's value is freed a node at a time, outside the reader's figure.
    st.PauseTiming();
    for (auto& [e, rest] : r) {
      std::shared_ptr<const Expr<Int>> cur = std::move(e.r);
      while (cur && cur.use_count() == 1) {
        auto next = cur->r;
        cur.reset();
        cur = std::move(next);
      }
    }
    r.clear();
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
void BM_Read_NestedInfix(benchmark::State& st) {
  readGrowth(st, [](std::size_t n) { return String(n, '(') + "N :+ C 1 2" + String(n, ')'); });
}
void BM_Read_UnmatchedParens(benchmark::State& st) {
  readGrowth(st, [](std::size_t n) { return String(n, '('); });
}
void BM_Read_RightNestedChain(benchmark::State& st) {
  readGrowth(st, [](std::size_t n) {
    String s;
    for (std::size_t i = 0; i < n; ++i) s += "N :+ (";
    return s + "N" + String(n, ')');
  });
}
BENCHMARK(BM_Read_NestedInfix)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_UnmatchedParens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_RightNestedChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// "[Foo#,Foo#,...]" of values whose reader is the generic one.
void BM_Read_DefaultWrappedList(benchmark::State& st) {
  using W = liftshim::FunctorClassesDefault<TyCon<Sample, MiscRT>, Int>;
  const auto n = static_cast<std::size_t>(st.range(0));
  String text = "[";
  for (std::size_t i = 0; i < n; ++i) text += i ? ",Foo#" : "Foo#";
  text += "]";
  for (auto _ : st) {
    auto r = readMaybe<std::vector<W>>(text);
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_Read_DefaultWrappedList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
