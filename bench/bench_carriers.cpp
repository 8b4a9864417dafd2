// Carrier stacks over IO against the same loop written in C++, 10^6 steps:
// a reader over a strict state over an exception carrier; a reader over a
// strict writer over the exception carrier; a strict reader-writer-state
// carrier over it. Each stack runs one step repeated (replicateM_) with the
// step built each time it runs (its continuations make the rest) and built
// once, and mapM_ and traverse over a list of 10^6 elements. The peers keep
// the environment in a parameter, the state and output in locals and the
// failure in a return code; traverse's peer fills a vector.
#include <benchmark/benchmark.h>

#include <string>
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

template <class Act>
void runAct(benchmark::State& state, const Act& act, Int items) {
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(act));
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
void BM_RSStack(benchmark::State& state) { runAct(state, runRS(strata::replicateM_(kSteps, rsStep())), kSteps); }
BENCHMARK(BM_RSStack);

void BM_RSStackBuiltOnce(benchmark::State& state) {
  auto step = strata::lift<LiftRd>(strata::strict::modifyStrict<Int, Ex>([](Int s) { return s + 3; }));
  runAct(state, runRS(strata::replicateM_(kSteps, step)), kSteps);
}
BENCHMARK(BM_RSStackBuiltOnce);

void BM_RSStackMapM(benchmark::State& state) {
  auto act = strata::mapM_(
      [](Int x) { return strata::lift<LiftRd>(strata::strict::modifyStrict<Int, Ex>([x](Int s) { return s + x; })); },
      elements());
  runAct(state, runRS(act), kSteps);
}
BENCHMARK(BM_RSStackMapM);

void BM_RSStackTraverse(benchmark::State& state) {
  auto act = strata::traverse(
      [](Int x) {
        return strata::lift<LiftRd>(
            strata::strict::state<Int, Ex>([x](Int s) { return std::pair<Int, Int>(s, s + x); }));
      },
      elements());
  runAct(state, runRS(act), kSteps);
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
  for (auto _ : state) {
    Int s = 0;
    std::string err;
    for (Int i = 0; i < kSteps; ++i)
      if (!plainStep(3, s, err)) break;
    benchmark::DoNotOptimize(s);
  }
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
void BM_PlainRSMapM(benchmark::State& state) {
  for (auto _ : state) {
    Int s = 0;
    std::string err;
    for (Int x : elementVector())
      if (!plainStep(x, s, err)) break;
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainRSMapM);

[[gnu::noinline]] bool plainTraverseStep(Int x, Int& s, std::vector<Int>& out, std::string& err) {
  if (s > kLimit) {
    err = "limit";
    return false;
  }
  out.push_back(s);
  s += x;
  return true;
}
void BM_PlainTraverse(benchmark::State& state) {
  for (auto _ : state) {
    Int s = 0;
    std::string err;
    std::vector<Int> out;
    for (Int x : elementVector())
      if (!plainTraverseStep(x, s, out, err)) break;
    benchmark::DoNotOptimize(out.data());
  }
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
void BM_RWStack(benchmark::State& state) { runAct(state, runRW(strata::replicateM_(kSteps, rwStep())), kSteps); }
BENCHMARK(BM_RWStack);

void BM_RWStackBuiltOnce(benchmark::State& state) {
  auto step = strata::lift<LiftRd>(strata::strict::tell<Ex>(Sum<Int>(3)));
  runAct(state, runRW(strata::replicateM_(kSteps, step)), kSteps);
}
BENCHMARK(BM_RWStackBuiltOnce);

void BM_RWStackMapM(benchmark::State& state) {
  auto act = strata::mapM_([](Int x) { return strata::lift<LiftRd>(strata::strict::tell<Ex>(Sum<Int>(x))); }, elements());
  runAct(state, runRW(act), kSteps);
}
BENCHMARK(BM_RWStackMapM);

void BM_RWStackTraverse(benchmark::State& state) {
  auto act = strata::traverse(
      [](Int x) { return strata::lift<LiftRd>(strata::strict::writer<Ex>(std::pair<Int, Sum<Int>>(x * 2, Sum<Int>(x)))); },
      elements());
  runAct(state, runRW(act), kSteps);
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
  for (auto _ : state) {
    Int w = 0;
    std::string err;
    for (Int i = 0; i < kSteps; ++i)
      if (!plainWriterStep(3, w, err)) break;
    benchmark::DoNotOptimize(w);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainRW);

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
void BM_RWSStack(benchmark::State& state) { runAct(state, runRWS(strata::replicateM_(kSteps, rwsStep())), kSteps); }
BENCHMARK(BM_RWSStack);

void BM_RWSStackBuiltOnce(benchmark::State& state) {
  auto step = strata::then(strata::strict::modifyStrict<Int, Sum<Int>, Int, Ex>([](Int s) { return s + 3; }),
                           strata::strict::tell<Int, Int, Ex>(Sum<Int>(3)));
  runAct(state, runRWS(strata::replicateM_(kSteps, step)), kSteps);
}
BENCHMARK(BM_RWSStackBuiltOnce);

void BM_RWSStackMapM(benchmark::State& state) {
  auto act = strata::mapM_(
      [](Int x) { return strata::strict::modifyStrict<Int, Sum<Int>, Int, Ex>([x](Int s) { return s + x; }); },
      elements());
  runAct(state, runRWS(act), kSteps);
}
BENCHMARK(BM_RWSStackMapM);

void BM_RWSStackTraverse(benchmark::State& state) {
  auto act = strata::traverse(
      [](Int x) {
        return strata::strict::state<Int, Sum<Int>, Int, Ex>([x](Int s) { return std::pair<Int, Int>(s, s + x); });
      },
      elements());
  runAct(state, runRWS(act), kSteps);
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
  for (auto _ : state) {
    Int s = 0, w = 0;
    std::string err;
    for (Int i = 0; i < kSteps; ++i)
      if (!plainRWSStep(3, s, w, err)) break;
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(w);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PlainRWS);

}  // namespace
