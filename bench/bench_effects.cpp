// The effect runtime's single steps beside the C++ a good engineer would
// write for the same job: IORef reads, writes and updates against one
// std::atomic; a transaction updating one TVar against a mutex-guarded
// update (one thread and eight); catch_ around an action that does not
// raise and one that does against try/catch; forcing a Lazy the first and
// the second time against a std::optional filled on first use; the pure
// generator against std::mt19937_64. (The carrier stacks: bench_carriers.)
//
// The one-thread rows of the transactions and the mutex measure a process
// that has never started a thread only when run alone (a filter that leaves
// out the rows with threads): once a thread has run, counts and locks take
// their atomic forms for good. The *ThreadsStarted rows start one first.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <random>
#include <stdexcept>

#include "strata/Control/Monad/STM.hpp"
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

// The same read and write with the action built where it runs, as C++ code
// that reads or writes a reference in passing writes it. Each checks what
// it read or left against the atomic's rows.
void BM_IORefGetInline(benchmark::State& state) {
  strata::IORef<Int> r(7);
  Int sum = 0;
  for (auto _ : state) {
    Int v = strata::runIO(strata::readIORef(r));
    benchmark::DoNotOptimize(v);
    sum += v;
  }
  if (sum != 7 * Int(state.iterations())) state.SkipWithError("wrong sum");
}
BENCHMARK(BM_IORefGetInline);

void BM_AtomicLoadSum(benchmark::State& state) {
  std::atomic<std::int64_t> a(7);
  Int sum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    Int v = a.load(std::memory_order_acquire);
    benchmark::DoNotOptimize(v);
    sum += v;
  }
  if (sum != 7 * Int(state.iterations())) state.SkipWithError("wrong sum");
}
BENCHMARK(BM_AtomicLoadSum);

void BM_IORefSetInline(benchmark::State& state) {
  strata::IORef<Int> r(7);
  Int i = 0;
  for (auto _ : state) {
    strata::runIO(strata::writeIORef(r, i));
    ++i;
  }
  if (strata::runIO(strata::readIORef(r)) != i - 1) state.SkipWithError("wrong value");
}
BENCHMARK(BM_IORefSetInline);

void BM_AtomicStoreCount(benchmark::State& state) {
  std::atomic<std::int64_t> a(7);
  Int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    a.store(i, std::memory_order_release);
    ++i;
  }
  if (a.load() != i - 1) state.SkipWithError("wrong value");
}
BENCHMARK(BM_AtomicStoreCount);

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
strata::STM<Unit> incrementOf(const strata::TVar<Int>& v) {
  return strata::bind(strata::readTVar(v), [v](Int x) { return strata::writeTVar(v, x + 1); });
}

// 1 thread, or 8 on one variable.
void BM_STMUpdate(benchmark::State& state) {
  IO<Unit> inc = strata::atomically(incrementOf(sharedVar));
  for (auto _ : state) strata::runIO(inc);
}
BENCHMARK(BM_STMUpdate)->Threads(1)->Threads(8)->UseRealTime();

// The same update as one modifyTVar, 1 thread or 8 on one variable.
void BM_STMModify(benchmark::State& state) {
  IO<Unit> inc = strata::atomically(strata::modifyTVarStrict(sharedVar, [](Int x) { return x + 1; }));
  for (auto _ : state) strata::runIO(inc);
}
BENCHMARK(BM_STMModify)->Threads(1)->Threads(8)->UseRealTime();

std::mutex peerLock;
Int peerValue = 0;
void BM_MutexUpdate(benchmark::State& state) {
  for (auto _ : state) {
    std::lock_guard g(peerLock);
    benchmark::DoNotOptimize(++peerValue);
  }
}
BENCHMARK(BM_MutexUpdate)->Threads(1)->Threads(8)->UseRealTime();

void startAThread() {
  static const bool started = [] {
    std::thread([] {}).join();
    return true;
  }();
  benchmark::DoNotOptimize(started);
}
void BM_STMUpdateThreadsStarted(benchmark::State& state) {
  startAThread();
  BM_STMUpdate(state);
}
BENCHMARK(BM_STMUpdateThreadsStarted);
void BM_STMModifyThreadsStarted(benchmark::State& state) {
  startAThread();
  BM_STMModify(state);
}
BENCHMARK(BM_STMModifyThreadsStarted);
void BM_MutexUpdateThreadsStarted(benchmark::State& state) {
  startAThread();
  BM_MutexUpdate(state);
}
BENCHMARK(BM_MutexUpdateThreadsStarted);

// 8 threads, each on a variable of its own.
strata::TVar<Int> ownVars[8] = {strata::TVar<Int>(0), strata::TVar<Int>(0), strata::TVar<Int>(0), strata::TVar<Int>(0),
                                strata::TVar<Int>(0), strata::TVar<Int>(0), strata::TVar<Int>(0), strata::TVar<Int>(0)};
void BM_STMUpdateOwn(benchmark::State& state) {
  IO<Unit> inc = strata::atomically(incrementOf(ownVars[state.thread_index() % 8]));
  for (auto _ : state) strata::runIO(inc);
}
BENCHMARK(BM_STMUpdateOwn)->Threads(8)->UseRealTime();

struct alignas(64) Guarded {
  std::mutex m;
  Int value = 0;
};
Guarded ownGuarded[8];
void BM_MutexUpdateOwn(benchmark::State& state) {
  Guarded& g = ownGuarded[state.thread_index() % 8];
  for (auto _ : state) {
    std::lock_guard l(g.m);
    benchmark::DoNotOptimize(++g.value);
  }
}
BENCHMARK(BM_MutexUpdateOwn)->Threads(8)->UseRealTime();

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

// The C++ for a value computed on first use: an optional filled then.
void BM_OptionalCacheFirst(benchmark::State& state) {
  Int x = 0;
  for (auto _ : state) {
    std::optional<Int> cache;
    benchmark::DoNotOptimize(&cache);
    if (!cache) cache = compute(x);
    benchmark::DoNotOptimize(*cache);
    ++x;
  }
}
BENCHMARK(BM_OptionalCacheFirst);

void BM_OptionalCacheAgain(benchmark::State& state) {
  std::optional<Int> cache;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&cache);
    if (!cache) cache = compute(5);
    benchmark::DoNotOptimize(*cache);
  }
}
BENCHMARK(BM_OptionalCacheAgain);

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
