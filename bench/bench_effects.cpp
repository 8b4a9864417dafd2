// The effect runtime's single steps beside the C++ a good engineer would
// write for the same job: IORef reads, writes and updates against one
// std::atomic; a transaction updating one TVar against a mutex-guarded
// update (one thread and eight); catch_ around an action that does not
// raise and one that does against try/catch; a ReaderT/StateT/ExceptT stack
// over IO against the same loop in plain C++; forcing a fresh Lazy against
// calling the function; the pure generator against std::mt19937_64.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <stdexcept>

#include "strata/Control/Monad/STM.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Data/IORef.hpp"
#include "strata/Lazy.hpp"
#include "strata/System/IO.hpp"
#include "strata/System/Random.hpp"

namespace {

using strata::Int;
using strata::IO;
using strata::TyIO;
using strata::Unit;

// ---- IORef ----------------------------------------------------------------------------

void BM_IORefGet(benchmark::State& state) {
  strata::IORef<Int> r(7);
  IO<Int> get = strata::readIORef(r);
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(get));
}
BENCHMARK(BM_IORefGet);

void BM_AtomicLoad(benchmark::State& state) {
  std::atomic<std::int64_t> a(7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    benchmark::DoNotOptimize(a.load(std::memory_order_acquire));
  }
}
BENCHMARK(BM_AtomicLoad);

void BM_IORefSet(benchmark::State& state) {
  strata::IORef<Int> r(7);
  IO<Unit> set = strata::writeIORef(r, Int(8));
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(set));
}
BENCHMARK(BM_IORefSet);

void BM_AtomicStore(benchmark::State& state) {
  std::atomic<std::int64_t> a(7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    a.store(8, std::memory_order_release);
  }
}
BENCHMARK(BM_AtomicStore);

void BM_IORefUpdate(benchmark::State& state) {
  strata::IORef<Int> r(0);
  IO<Unit> inc = strata::modifyIORefStrict(r, [](Int x) { return x + 1; });
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(inc));
}
BENCHMARK(BM_IORefUpdate);

void BM_IORefAtomicModify(benchmark::State& state) {
  strata::IORef<Int> r(0);
  IO<Int> inc = strata::atomicModifyIORefStrict(r, [](Int x) { return std::pair<Int, Int>(x + 1, x); });
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(inc));
}
BENCHMARK(BM_IORefAtomicModify);

void BM_AtomicCasLoop(benchmark::State& state) {
  std::atomic<std::int64_t> a(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    std::int64_t old = a.load(std::memory_order_relaxed);
    while (!a.compare_exchange_weak(old, old + 1)) {
    }
  }
}
BENCHMARK(BM_AtomicCasLoop);

// ---- STM ------------------------------------------------------------------------------

strata::TVar<Int> sharedVar(0);
const strata::STM<Unit>& incTx() {
  static const strata::STM<Unit> t =
      strata::bind(strata::readTVar(sharedVar), [](Int x) { return strata::writeTVar(sharedVar, x + 1); });
  return t;
}

void BM_STMUpdate(benchmark::State& state) {
  IO<Unit> inc = strata::atomically(incTx());
  for (auto _ : state) strata::runIO(inc);
}
BENCHMARK(BM_STMUpdate)->Threads(1)->Threads(8)->UseRealTime();

std::mutex peerLock;
Int peerValue = 0;
void BM_MutexUpdate(benchmark::State& state) {
  for (auto _ : state) {
    std::lock_guard g(peerLock);
    benchmark::DoNotOptimize(++peerValue);
  }
}
BENCHMARK(BM_MutexUpdate)->Threads(1)->Threads(8)->UseRealTime();

// ---- exceptions -----------------------------------------------------------------------

Int work = 0;
[[gnu::noinline]] Int step() { return ++work; }
[[gnu::noinline]] Int failingStep() { throw std::runtime_error("no"); }

void BM_CatchNoThrow(benchmark::State& state) {
  IO<Int> act = strata::catch_<std::runtime_error>(strata::io(step), [](const std::runtime_error&) {
    return strata::pure<TyIO>(Int(-1));
  });
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(act));
}
BENCHMARK(BM_CatchNoThrow);

void BM_TryCatchNoThrow(benchmark::State& state) {
  for (auto _ : state) {
    Int r;
    try {
      r = step();
    } catch (const std::runtime_error&) {
      r = -1;
    }
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_TryCatchNoThrow);

void BM_CatchThrow(benchmark::State& state) {
  IO<Int> act = strata::catch_<std::runtime_error>(strata::io(failingStep), [](const std::runtime_error&) {
    return strata::pure<TyIO>(Int(-1));
  });
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(act));
}
BENCHMARK(BM_CatchThrow);

void BM_TryCatchThrow(benchmark::State& state) {
  for (auto _ : state) {
    Int r;
    try {
      r = failingStep();
    } catch (const std::runtime_error&) {
      r = -1;
    }
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_TryCatchThrow);

// ---- a carrier stack over IO ----------------------------------------------------------

// ReaderT Int (StateT Int (ExceptT String IO)): each step reads the
// environment and adds it to the state; a state past the limit stops the
// run with an error.
using Ex = strata::TyCon<strata::ExceptT, strata::String, TyIO>;
using St = strata::TyCon<strata::strict::StateT, Int, Ex>;
using Rd = strata::TyCon<strata::ReaderT, Int, St>;
constexpr Int kStackSteps = 100'000;
constexpr Int kLimit = Int(1) << 60;

strata::ReaderT<Int, St, Unit> stackStep() {
  return strata::bind(strata::ask<Int, St>(), [](Int r) {
    return strata::lift<strata::TyTrans<strata::ReaderT, Int>>(strata::bind(
        strata::strict::get<Int, Ex>(), [r](Int s) -> strata::strict::StateT<Int, Ex, Unit> {
          if (s > kLimit)
            return strata::lift<strata::TyTrans<strata::strict::StateT, Int>>(
                strata::throwE<TyIO, Unit>(strata::String("limit")));
          return strata::strict::put<Int, Ex>(s + r);
        }));
  });
}

void BM_CarrierStack(benchmark::State& state) {
  auto run = strata::replicateM_(kStackSteps, stackStep());
  IO<strata::Either<strata::String, std::pair<Unit, Int>>> act =
      strata::runExceptT(strata::strict::runStateT(strata::runReaderT(run, Int(3)), Int(0)));
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(act));
  state.SetItemsProcessed(state.iterations() * kStackSteps);
}
BENCHMARK(BM_CarrierStack);

// A step built once, with no closure made per step (the state's modify
// lifted through the reader): what the carriers' own machinery costs.
void BM_CarrierStackBuiltOnce(benchmark::State& state) {
  auto step = strata::lift<strata::TyTrans<strata::ReaderT, Int>>(
      strata::strict::modifyStrict<Int, Ex>([](Int s) { return s + 3; }));
  auto run = strata::replicateM_(kStackSteps, step);
  IO<strata::Either<strata::String, std::pair<Unit, Int>>> act =
      strata::runExceptT(strata::strict::runStateT(strata::runReaderT(run, Int(3)), Int(0)));
  for (auto _ : state) benchmark::DoNotOptimize(strata::runIO(act));
  state.SetItemsProcessed(state.iterations() * kStackSteps);
}
BENCHMARK(BM_CarrierStackBuiltOnce);

// The same logic in C++: the environment a parameter, the state a local,
// the error a return code.
[[gnu::noinline]] bool plainStep(Int r, Int& s, std::string& err) {
  if (s > kLimit) {
    err = "limit";
    return false;
  }
  s += r;
  return true;
}
void BM_PlainStack(benchmark::State& state) {
  for (auto _ : state) {
    Int s = 0;
    std::string err;
    for (Int i = 0; i < kStackSteps; ++i)
      if (!plainStep(3, s, err)) break;
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kStackSteps);
}
BENCHMARK(BM_PlainStack);

// ---- Lazy -----------------------------------------------------------------------------

[[gnu::noinline]] Int compute(Int x) { return x * 3 + 1; }

void BM_LazyForce(benchmark::State& state) {
  Int x = 0;
  for (auto _ : state) {
    strata::Lazy<Int> v = strata::lazy([x] { return compute(x); });
    benchmark::DoNotOptimize(v.force());
    ++x;
  }
}
BENCHMARK(BM_LazyForce);

void BM_LazyForceAgain(benchmark::State& state) {
  strata::Lazy<Int> v = strata::lazy([] { return compute(5); });
  for (auto _ : state) benchmark::DoNotOptimize(v.force());
}
BENCHMARK(BM_LazyForceAgain);

void BM_PlainCall(benchmark::State& state) {
  Int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute(x));
    ++x;
  }
}
BENCHMARK(BM_PlainCall);

// ---- random generators ----------------------------------------------------------------

void BM_StdGenWord64(benchmark::State& state) {
  strata::StdGen g = strata::mkStdGen(42);
  for (auto _ : state) {
    auto [w, next] = strata::genWord64(g);
    benchmark::DoNotOptimize(w);
    g = next;
  }
}
BENCHMARK(BM_StdGenWord64);

void BM_Mt19937Word64(benchmark::State& state) {
  std::mt19937_64 g(42);
  for (auto _ : state) benchmark::DoNotOptimize(g());
}
BENCHMARK(BM_Mt19937Word64);

// A draw in [0, 999]: the generator's word reduced without bias by the
// multiply-and-reject method, as a caller of genWord64 would write it.
void BM_StdGenRange(benchmark::State& state) {
  strata::StdGen g = strata::mkStdGen(42);
  for (auto _ : state) {
    constexpr std::uint64_t n = 1000;
    constexpr std::uint64_t threshold = (0 - n) % n;
    unsigned __int128 m;
    do {
      auto [w, next] = strata::genWord64(g);
      g = next;
      m = (unsigned __int128)w * n;
    } while (std::uint64_t(m) < threshold);
    benchmark::DoNotOptimize(std::uint64_t(m >> 64));
  }
}
BENCHMARK(BM_StdGenRange);

void BM_Mt19937UniformInt(benchmark::State& state) {
  std::mt19937_64 g(42);
  std::uniform_int_distribution<std::int64_t> d(0, 999);
  for (auto _ : state) benchmark::DoNotOptimize(d(g));
}
BENCHMARK(BM_Mt19937UniformInt);

}  // namespace
