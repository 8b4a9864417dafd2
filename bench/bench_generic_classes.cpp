// The generic defaults against hand-written code, and the generic reader's
// growth. eqDefault and compareDefault on a five-field record run beside
// the record's own defaulted == and <=>, in one program run; the reader of
// an infix value inside 25, 50, 100 and 200 pairs of parentheses shows how
// its work grows (each level re-enters the type's parser).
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

void BM_Read_NestedInfix(benchmark::State& st) {
  const auto levels = static_cast<std::size_t>(st.range(0));
  const String text = String(levels, '(') + "N :+ C 1 2" + String(levels, ')');
  for (auto _ : st) {
    auto r = liftshim::readsPrecDefault<TyCon<Expr>, Int>(0, text);
    benchmark::DoNotOptimize(r);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_Read_NestedInfix)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
