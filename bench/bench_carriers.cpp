// Carrier stacks over IO against the same loop written in C++, 10^6 steps:
// a reader over a strict state over an exception carrier; a reader over a
// strict writer over the exception carrier; a strict reader-writer-state
// carrier over it. Each stack runs one step repeated (replicateM_) with the
// step built each time it runs (its continuations make the rest) and built
// once, and mapM_ and traverse over a list of 10^6 elements. The peers keep
// the environment in a parameter, the state and output in locals and the
// failure in a return code; traverse's peer fills a vector. Each row checks
// what it computed (the final state or output) against the loop's, so the
// two sides are known to do the same work.
#include <benchmark/benchmark.h>

#include <string>
#include <tuple>
#include <vector>

#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/System/IO.hpp"

namespace {

using strata::Int;
using strata::String;
using strata::Sum;
using strata::TyIO;
using strata::Unit;

constexpr Int kSteps = 1'000'000;
constexpr Int kLimit = Int(1) << 60;

using Ex = strata::TyCon<strata::ExceptT, String, TyIO>;
template <class A>
using ExT = strata::ExceptT<String, TyIO, A>;
using LiftEx = strata::TyTrans<strata::ExceptT, String>;

const strata::List<Int>& elements() {
  static const strata::List<Int> xs = [] {
    std::vector<Int> v(kSteps);
    for (Int i = 0; i < kSteps; ++i) v[size_t(i)] = i;
    return strata::List<Int>(std::move(v));
  }();
  return xs;
}

// What a run computed, as one number: the values, the state and the output.
Int sumOf(Int x) { return x; }
Int sumOf(Sum<Int> x) { return x.getSum; }
Int sumOf(Unit) { return 0; }
template <class A, class B>
Int sumOf(const std::pair<A, B>& p);
template <class A, class B, class C>
Int sumOf(const std::tuple<A, B, C>& t);
template <class A>
Int sumOf(const strata::List<A>& xs);
template <class A>
Int sumOf(const std::vector<A>& xs);
template <class A, class B>
Int sumOf(const std::pair<A, B>& p) {
  return sumOf(p.first) + sumOf(p.second);
}
template <class A, class B, class C>
Int sumOf(const std::tuple<A, B, C>& t) {
  return sumOf(std::get<0>(t)) + sumOf(std::get<1>(t)) + sumOf(std::get<2>(t));
}
template <class A, class B>
Int sumOf(const strata::Either<A, B>& e) {
  return e.isRight() ? sumOf(e.right()) : -1;
}
template <class A>
Int sumOf(const strata::List<A>& xs) {
  Int t = 0;
  for (const A& x : xs) t += sumOf(x);
  return t;
}
template <class A>
Int sumOf(const std::vector<A>& xs) {
  Int t = 0;
  for (const A& x : xs) t += sumOf(x);
  return t;
}

void check(benchmark::State& state, Int got, Int want) {
  if (got != want) state.SkipWithError(("checksum " + std::to_string(got) + ", expected " + std::to_string(want)).c_str());
}

// The sums the loops compute: a constant step, or the elements 0 .. n-1.
constexpr Int kConstSum = 3 * kSteps;
constexpr Int kElementSum = kSteps * (kSteps - 1) / 2;

template <class Act>
void runAct(benchmark::State& state, const Act& act, Int items, Int want) {
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(act));
  check(state, sumOf(strata::runIO(act)), want);
  state.SetItemsProcessed(state.iterations() * items);
}

// ---- ReaderT Int (StateT Int (ExceptT String IO)) -------------------------------------

using St = strata::TyCon<strata::strict::StateT, Int, Ex>;
using Rd = strata::TyCon<strata::ReaderT, Int, St>;
using LiftRd = strata::TyTrans<strata::ReaderT, Int>;
using LiftSt = strata::TyTrans<strata::strict::StateT, Int>;

template <class A>
auto runRS(const strata::ReaderT<Int, St, A>& m) {
  return strata::runExceptT(strata::strict::runStateT(strata::runReaderT(m, Int(3)), Int(0)));
}

// traverse's values (the state before each element) and its last state.
Int traverseSum() {
  Int s = 0, t = 0;
  for (Int i = 0; i < kSteps; ++i) {
    t += s;
    s += i;
  }
  return t + s;
}

// Each step reads the environment and adds it to the state; a state past
// the limit stops the run with an error.
strata::ReaderT<Int, St, Unit> rsStep() {
  return strata::bind(strata::ask<Int, St>(), [](Int r) {
    return strata::lift<LiftRd>(strata::bind(strata::strict::get<Int, Ex>(), [r](Int s) -> strata::strict::StateT<Int, Ex, Unit> {
      if (s > kLimit) return strata::lift<LiftSt>(strata::throwE<TyIO, Unit>(String("limit")));
      return strata::strict::put<Int, Ex>(s + r);
    }));
  });
}
void BM_RSStack(benchmark::State& state) {
  runAct(state, runRS(strata::replicateM_(kSteps, rsStep())), kSteps, kConstSum);
}
BENCHMARK(BM_RSStack);

void BM_RSStackBuiltOnce(benchmark::State& state) {
  auto step = strata::lift<LiftRd>(strata::strict::modifyStrict<Int, Ex>([](Int s) { return s + 3; }));
  runAct(state, runRS(strata::replicateM_(kSteps, step)), kSteps, kConstSum);
}
BENCHMARK(BM_RSStackBuiltOnce);

void BM_RSStackMapM(benchmark::State& state) {
  auto act = strata::mapM_(
      [](Int x) { return strata::lift<LiftRd>(strata::strict::modifyStrict<Int, Ex>([x](Int s) { return s + x; })); },
      elements());
  runAct(state, runRS(act), kSteps, kElementSum);
}
BENCHMARK(BM_RSStackMapM);

void BM_RSStackTraverse(benchmark::State& state) {
  auto act = strata::traverse(
      [](Int x) {
        return strata::lift<LiftRd>(
            strata::strict::state<Int, Ex>([x](Int s) { return std::pair<Int, Int>(s, s + x); }));
      },
      elements());
  runAct(state, runRS(act), kSteps, traverseSum());
}
BENCHMARK(BM_RSStackTraverse);

[[gnu::noinline]] bool plainStep(Int r, Int& s, std::string& err) {
  if (s > kLimit) {
    err = "limit";
    return false;
  }
  s += r;
  return true;
}
void BM_PlainRS(benchmark::State& state) {
  Int got = 0;
  for (auto _ : state) {
    Int s = 0;
    std::string err;
    for (Int i = 0; i < kSteps; ++i)
      if (!plainStep(3, s, err)) break;
    benchmark::DoNotOptimize(s);
    got = s;
  }
  check(state, got, kConstSum);
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainRS);

const std::vector<Int>& elementVector() {
  static const std::vector<Int> v = [] {
    std::vector<Int> w(kSteps);
    for (Int i = 0; i < kSteps; ++i) w[size_t(i)] = i;
    return w;
  }();
  return v;
}
// mapM_'s peers: the step over each element of the vector, its sum in a local.
template <bool (*Step)(Int, Int&, std::string&)>
void plainMapM(benchmark::State& state) {
  Int got = 0;
  for (auto _ : state) {
    Int s = 0;
    std::string err;
    for (Int x : elementVector())
      if (!Step(x, s, err)) break;
    benchmark::DoNotOptimize(s);
    got = s;
  }
  check(state, got, kElementSum);
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(plainMapM<plainStep>)->Name("BM_PlainRSMapM");

[[gnu::noinline]] bool plainTraverseStep(Int x, Int& s, std::vector<Int>& out, std::string& err) {
  if (s > kLimit) {
    err = "limit";
    return false;
  }
  out.push_back(s);
  s += x;
  return true;
}
// The values, the last state in s.
std::vector<Int> plainTraverse(Int& s) {
  std::string err;
  std::vector<Int> out;
  for (Int x : elementVector())
    if (!plainTraverseStep(x, s, out, err)) break;
  return out;
}
void BM_PlainTraverse(benchmark::State& state) {
  for (auto _ : state) {
    Int s = 0;
    std::vector<Int> out = plainTraverse(s);
    benchmark::DoNotOptimize(out.data());
  }
  Int s = 0;
  const std::vector<Int> out = plainTraverse(s);
  check(state, sumOf(out) + s, traverseSum());
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainTraverse);

// ---- ReaderT Int (WriterT (Sum Int) (ExceptT String IO)) ------------------------------

using Wr = strata::TyCon<strata::strict::WriterT, Sum<Int>, Ex>;
using RdW = strata::TyCon<strata::ReaderT, Int, Wr>;
using LiftWr = strata::TyTrans<strata::strict::WriterT, Sum<Int>>;

template <class A>
auto runRW(const strata::ReaderT<Int, Wr, A>& m) {
  return strata::runExceptT(strata::strict::runWriterT(strata::runReaderT(m, Int(3))));
}

// Each step reads the environment and writes it; an environment past the
// limit stops the run with an error.
strata::ReaderT<Int, Wr, Unit> rwStep() {
  return strata::bind(strata::ask<Int, Wr>(), [](Int r) {
    if (r > kLimit)
      return strata::lift<LiftRd>(strata::lift<LiftWr>(strata::throwE<TyIO, Unit>(String("limit"))));
    return strata::lift<LiftRd>(strata::strict::tell<Ex>(Sum<Int>(r)));
  });
}
void BM_RWStack(benchmark::State& state) {
  runAct(state, runRW(strata::replicateM_(kSteps, rwStep())), kSteps, kConstSum);
}
BENCHMARK(BM_RWStack);

void BM_RWStackBuiltOnce(benchmark::State& state) {
  auto step = strata::lift<LiftRd>(strata::strict::tell<Ex>(Sum<Int>(3)));
  runAct(state, runRW(strata::replicateM_(kSteps, step)), kSteps, kConstSum);
}
BENCHMARK(BM_RWStackBuiltOnce);

void BM_RWStackMapM(benchmark::State& state) {
  auto act = strata::mapM_([](Int x) { return strata::lift<LiftRd>(strata::strict::tell<Ex>(Sum<Int>(x))); }, elements());
  runAct(state, runRW(act), kSteps, kElementSum);
}
BENCHMARK(BM_RWStackMapM);

void BM_RWStackTraverse(benchmark::State& state) {
  auto act = strata::traverse(
      [](Int x) { return strata::lift<LiftRd>(strata::strict::writer<Ex>(std::pair<Int, Sum<Int>>(x * 2, Sum<Int>(x)))); },
      elements());
  runAct(state, runRW(act), kSteps, 3 * kElementSum);
}
BENCHMARK(BM_RWStackTraverse);

[[gnu::noinline]] bool plainWriterStep(Int r, Int& w, std::string& err) {
  if (r > kLimit) {
    err = "limit";
    return false;
  }
  w += r;
  return true;
}
void BM_PlainRW(benchmark::State& state) {
  Int got = 0;
  for (auto _ : state) {
    Int w = 0;
    std::string err;
    for (Int i = 0; i < kSteps; ++i)
      if (!plainWriterStep(3, w, err)) break;
    benchmark::DoNotOptimize(w);
    got = w;
  }
  check(state, got, kConstSum);
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainRW);

BENCHMARK(plainMapM<plainWriterStep>)->Name("BM_PlainRWMapM");

// ---- RWST Int (Sum Int) Int (ExceptT String IO) ---------------------------------------

using Rws = strata::TyCon<strata::strict::RWST, Int, Sum<Int>, Int, Ex>;
template <class A>
using RwsT = strata::strict::RWST<Int, Sum<Int>, Int, Ex, A>;
using LiftRws = strata::TyTrans<strata::strict::RWST, Int, Sum<Int>, Int>;

template <class A>
auto runRWS(const RwsT<A>& m) {
  return strata::runExceptT(strata::strict::runRWST(m, Int(3), Int(0)));
}

// Each step reads the environment, adds it to the state and writes it; a
// state past the limit stops the run with an error.
RwsT<Unit> rwsStep() {
  return strata::bind(strata::strict::ask<Int, Sum<Int>, Int, Ex>(), [](Int r) {
    return strata::bind(strata::strict::get<Int, Sum<Int>, Int, Ex>(), [r](Int s) -> RwsT<Unit> {
      if (s > kLimit) return strata::lift<LiftRws>(strata::throwE<TyIO, Unit>(String("limit")));
      return strata::then(strata::strict::put<Int, Sum<Int>, Int, Ex>(s + r), strata::strict::tell<Int, Int, Ex>(Sum<Int>(r)));
    });
  });
}
void BM_RWSStack(benchmark::State& state) {
  runAct(state, runRWS(strata::replicateM_(kSteps, rwsStep())), kSteps, 2 * kConstSum);
}
BENCHMARK(BM_RWSStack);

void BM_RWSStackBuiltOnce(benchmark::State& state) {
  auto step = strata::then(strata::strict::modifyStrict<Int, Sum<Int>, Int, Ex>([](Int s) { return s + 3; }),
                           strata::strict::tell<Int, Int, Ex>(Sum<Int>(3)));
  runAct(state, runRWS(strata::replicateM_(kSteps, step)), kSteps, 2 * kConstSum);
}
BENCHMARK(BM_RWSStackBuiltOnce);

void BM_RWSStackMapM(benchmark::State& state) {
  auto act = strata::mapM_(
      [](Int x) { return strata::strict::modifyStrict<Int, Sum<Int>, Int, Ex>([x](Int s) { return s + x; }); },
      elements());
  runAct(state, runRWS(act), kSteps, kElementSum);
}
BENCHMARK(BM_RWSStackMapM);

void BM_RWSStackTraverse(benchmark::State& state) {
  auto act = strata::traverse(
      [](Int x) {
        return strata::strict::state<Int, Sum<Int>, Int, Ex>([x](Int s) { return std::pair<Int, Int>(s, s + x); });
      },
      elements());
  runAct(state, runRWS(act), kSteps, traverseSum());
}
BENCHMARK(BM_RWSStackTraverse);

[[gnu::noinline]] bool plainRWSStep(Int r, Int& s, Int& w, std::string& err) {
  if (s > kLimit) {
    err = "limit";
    return false;
  }
  s += r;
  w += r;
  return true;
}
void BM_PlainRWS(benchmark::State& state) {
  Int got = 0;
  for (auto _ : state) {
    Int s = 0, w = 0;
    std::string err;
    for (Int i = 0; i < kSteps; ++i)
      if (!plainRWSStep(3, s, w, err)) break;
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(w);
    got = s + w;
  }
  check(state, got, 2 * kConstSum);
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainRWS);

// The reader-writer-state stack's mapM_ changes the state only, as this does.
BENCHMARK(plainMapM<plainStep>)->Name("BM_PlainRWSMapM");

}  // namespace
