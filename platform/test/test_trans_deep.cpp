// A million steps through the carriers on an 8 MiB stack: mapM over a
// million elements and left-nested chains of a million binds run in
// constant C++ stack over IO; over Identity the strict carriers that hold a
// function run bind chains in constant C++ stack too.
#include <gtest/gtest.h>

#include "strata/Control/Monad/Trans/Cont.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata_test/SmallStack.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace strata {
namespace test_trans_deep {

constexpr Int kMillion = 1000000;
constexpr std::size_t kStack = std::size_t(8) << 20;
constexpr Int kTotal = kMillion * (kMillion + 1) / 2;

TEST(TransDeep, MapMOverAMillionElements) {
  strata_test::onStackOf(kStack, [] {
    List<Int> xs = rangeFromTo(Int(1), kMillion);
    // Each step yields the state it found and adds its element.
    using TySi = TyCon<strict::StateT, Int, TyIdentity>;
    auto [ys, total] = strict::runState(mapM([](Int x) { return strict::state<Int>([x](Int s) { return std::pair<Int, Int>(s, s + x); }); }, xs), Int(0));
    EXPECT_EQ(total, kTotal);
    EXPECT_EQ(index(ys, kMillion - 1), kTotal - kMillion);
    (void)sizeof(TySi);
    auto [zs, ztotal] = runIO(strict::runStateT(mapM([](Int x) { return strict::state<Int, TyIO>([x](Int s) { return std::pair<Int, Int>(s, s + x); }); }, xs), Int(0)));
    EXPECT_EQ(ztotal, kTotal);
    EXPECT_EQ(length(zs), kMillion);
    using TyLz = TyCon<StateT, Int, TyIO>;
    auto lazyStep = [](Int x) {
      return strata::bind(get<Int, TyIO>(), [x](Int s) { return strata::then(put<Int, TyIO>(s + x), pure<TyLz>(s)); });
    };
    EXPECT_EQ(runIO(execStateT(mapM(lazyStep, xs), Int(0))), kTotal);
    auto rs = runIO(runReaderT(mapM([](Int x) { return asks<Int, TyIO>([x](Int e) { return x * e; }); }, xs), Int(2)));
    EXPECT_EQ(index(rs, kMillion - 1), 2 * kMillion);
    auto [ws, wout] = runIO(strict::runWriterT(mapM([](Int x) { return strict::writer<TyIO>(std::pair<Int, Sum<Int>>(x, Sum<Int>(x))); }, xs)));
    EXPECT_EQ(wout.getSum, kTotal);
    EXPECT_EQ(length(ws), kMillion);
    using TyEx = TyCon<ExceptT, String, TyIO>;
    auto es = runIO(runExceptT(mapM([](Int x) { return pure<TyEx>(x); }, xs)));
    ASSERT_FALSE(es.isLeft());
    EXPECT_EQ(length(es.right()), kMillion);
  });
}

TEST(TransDeep, LeftNestedChainsOfAMillionBinds) {
  strata_test::onStackOf(kStack, [] {
    using TySt = TyCon<strict::StateT, Int, TyIO>;
    strict::StateT<Int, TyIO, Int> st = pure<TySt>(Int(0));
    for (Int i = 0; i < kMillion; ++i)
      st = strata::bind(st, [](Int a) { return strict::state<Int, TyIO>([a](Int s) { return std::pair<Int, Int>(a + 1, s + 2); }); });
    EXPECT_EQ(runIO(strict::runStateT(st, Int(1))), (std::pair<Int, Int>(kMillion, 2 * kMillion + 1)));
    using TyLz = TyCon<StateT, Int, TyIO>;
    StateT<Int, TyIO, Int> lz = pure<TyLz>(Int(0));
    for (Int i = 0; i < kMillion; ++i) lz = strata::bind(lz, [](Int a) { return pure<TyLz>(a + 1); });
    EXPECT_EQ(runIO(evalStateT(lz, Int(0))), kMillion);
    ReaderT<Int, TyIO, Int> rd = ask<Int, TyIO>();
    for (Int i = 0; i < kMillion; ++i) rd = strata::bind(rd, [](Int a) { return asks<Int, TyIO>([a](Int e) { return a + e; }); });
    EXPECT_EQ(runIO(runReaderT(rd, Int(1))), kMillion + 1);
    using TyWr = TyCon<strict::WriterT, Sum<Int>, TyIO>;
    strict::WriterT<Sum<Int>, TyIO, Int> wr = pure<TyWr>(Int(0));
    for (Int i = 0; i < kMillion; ++i) wr = strata::bind(wr, [](Int a) { return strict::writer<TyIO>(std::pair<Int, Sum<Int>>(a + 1, Sum<Int>(1))); });
    EXPECT_EQ(runIO(strict::runWriterT(wr)), (std::pair<Int, Sum<Int>>(kMillion, Sum<Int>(kMillion))));
    using TyEx = TyCon<ExceptT, String, TyIO>;
    ExceptT<String, TyIO, Int> ex = pure<TyEx>(Int(0));
    for (Int i = 0; i < kMillion; ++i) ex = strata::bind(ex, [](Int a) { return pure<TyEx>(a + 1); });
    EXPECT_EQ(runIO(runExceptT(ex)), (Either<String, Int>(Right(kMillion))));
    using TyRw = TyCon<strict::RWST, Int, Sum<Int>, Int, TyIO>;
    strict::RWST<Int, Sum<Int>, Int, TyIO, Int> rw = pure<TyRw>(Int(0));
    for (Int i = 0; i < kMillion; ++i)
      rw = strata::bind(rw, [](Int a) { return strata::then(strict::tell<Int, Int, TyIO>(Sum<Int>(1)), pure<TyRw>(a + 1)); });
    EXPECT_EQ(runIO(strict::runRWST(rw, Int(0), Int(0))), (std::tuple<Int, Int, Sum<Int>>(kMillion, 0, Sum<Int>(kMillion))));
    using TyCt = TyCon<ContT, Int, TyIO>;
    ContT<Int, TyIO, Int> ct = pure<TyCt>(Int(0));
    for (Int i = 0; i < kMillion; ++i) ct = strata::bind(ct, [](Int a) { return pure<TyCt>(a + 1); });
    EXPECT_EQ(runIO(evalContT(ct)), kMillion);
  });
}

// The lowest and highest frame addresses the leaves of a run see. A run
// that nested a C++ frame per pending bind, or moved to fresh stacks to
// make room, would spread far wider than a few pages.
thread_local std::uintptr_t spanLo = UINTPTR_MAX, spanHi = 0;
void noteFrame() {
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  spanLo = std::min(spanLo, here);
  spanHi = std::max(spanHi, here);
}
template <class Run>
void expectFlat(const char* what, Run run) {
  spanLo = UINTPTR_MAX;
  spanHi = 0;
  run();
  EXPECT_LT(spanHi - spanLo, std::uintptr_t(64) << 10) << what;
}

// Over Identity the strict carriers that hold a function run a bind chain
// in the machine's loop: left-nested, right-nested (recursion through
// bind) or both, in constant C++ stack on a 1 MiB stack.
TEST(TransDeep, BindChainsOverIdentityRunFlat) {
  strata_test::onSmallStack([] {
    using TySi = TyCon<strict::StateT, Int, TyIdentity>;
    auto step = [](Int a) {
      return strict::state<Int>([a](Int s) {
        noteFrame();
        return std::pair<Int, Int>(a + 1, s + 2);
      });
    };
    strict::State<Int, Int> si = pure<TySi>(Int(0));
    for (Int i = 0; i < kMillion; ++i) si = strata::bind(si, step);
    expectFlat("state, left", [&] { EXPECT_EQ(strict::runState(si, Int(1)), (std::pair<Int, Int>(kMillion, 2 * kMillion + 1))); });
    // The same chain runs again, from another state.
    expectFlat("state, again", [&] { EXPECT_EQ(strict::execState(si, Int(5)), 2 * kMillion + 5); });
    // A countdown through bind: each step's continuation is the next bind.
    std::function<strict::State<Int, Int>(Int)> down = [&](Int n) {
      return strata::bind(strict::get<Int>(), [n, &down](Int s) {
        noteFrame();
        return n == 0 ? pure<TySi>(s) : strata::then(strict::put<Int>(s + 1), down(n - 1));
      });
    };
    expectFlat("state, right", [&] { EXPECT_EQ(strict::evalState(down(kMillion), Int(0)), kMillion); });
    // Left-nested chains whose continuations are chains themselves.
    strict::State<Int, Int> tree = pure<TySi>(Int(0));
    for (Int i = 0; i < kMillion / 4; ++i)
      tree = strata::bind(tree, [step](Int a) { return strata::bind(strata::bind(step(a), step), step); });
    expectFlat("state, nested", [&] { EXPECT_EQ(strict::evalState(tree, Int(0)), 3 * (kMillion / 4)); });

    Reader<Int, Int> rd = ask<Int, TyIdentity>();
    for (Int i = 0; i < kMillion; ++i)
      rd = strata::bind(rd, [](Int a) {
        return asks<Int, TyIdentity>([a](Int e) {
          noteFrame();
          return a + e;
        });
      });
    expectFlat("reader", [&] { EXPECT_EQ(runReader(rd, Int(1)), kMillion + 1); });

    using TyRw = TyCon<strict::RWST, Int, Sum<Int>, Int, TyIdentity>;
    strict::RWS<Int, Sum<Int>, Int, Int> rw = pure<TyRw>(Int(0));
    for (Int i = 0; i < kMillion; ++i)
      rw = strata::bind(rw, [](Int a) {
        return strict::rws<Int, Sum<Int>, Int>([a](Int r, Int s) {
          noteFrame();
          return std::tuple<Int, Int, Sum<Int>>(a + r, s + 1, Sum<Int>(a));
        });
      });
    expectFlat("rws", [&] {
      EXPECT_EQ(strict::runRWS(rw, Int(1), Int(0)), (std::tuple<Int, Int, Sum<Int>>(kMillion, kMillion, Sum<Int>(kTotal - kMillion))));
    });

    // The carriers that hold their inner action run each bind as it is made.
    using TyWr = TyCon<strict::WriterT, Sum<Int>, TyIdentity>;
    strict::Writer<Sum<Int>, Int> wr = pure<TyWr>(Int(0));
    for (Int i = 0; i < kMillion; ++i) wr = strata::bind(wr, [](Int a) { return strict::writer(std::pair<Int, Sum<Int>>(a + 1, Sum<Int>(1))); });
    EXPECT_EQ(strict::runWriter(wr), (std::pair<Int, Sum<Int>>(kMillion, Sum<Int>(kMillion))));
    using TyEx = TyCon<ExceptT, String, TyIdentity>;
    Except<String, Int> ex = pure<TyEx>(Int(0));
    for (Int i = 0; i < kMillion; ++i) ex = strata::bind(ex, [](Int a) { return pure<TyEx>(a + 1); });
    EXPECT_EQ(runExcept(ex), (Either<String, Int>(Right(kMillion))));
  });
}

// Outputs keep their order through the loop, either way round, and an
// exception thrown deep in a chain leaves the run (the machine's frames go).
TEST(TransDeep, BindChainsOverIdentityKeepOrderAndThrow) {
  using TyRw = TyCon<strict::RWST, Int, String, Int, TyIdentity>;
  auto tellS = [](const char* w) { return strict::tell<Int, Int>(String(w)); };
  auto left = strata::bind(strata::bind(strata::then(tellS("a"), tellS("b")), [=](Unit) { return tellS("c"); }), [=](Unit) { return tellS("d"); });
  auto right = strata::then(tellS("a"), strata::then(tellS("b"), strata::then(tellS("c"), tellS("d"))));
  EXPECT_EQ(std::get<2>(strict::runRWS(left, Int(0), Int(0))), String("abcd"));
  EXPECT_EQ(std::get<2>(strict::runRWS(right, Int(0), Int(0))), String("abcd"));
  (void)sizeof(TyRw);

  using TySi = TyCon<strict::StateT, Int, TyIdentity>;
  strict::State<Int, Int> si = pure<TySi>(Int(0));
  for (Int i = 0; i < 1000; ++i)
    si = strata::bind(si, [](Int a) {
      return strict::state<Int>([a](Int s) {
        if (a == 500) throw std::runtime_error("deep");
        return std::pair<Int, Int>(a + 1, s);
      });
    });
  EXPECT_THROW(strict::runState(si, Int(0)), std::runtime_error);
}

// The lazy form still nests a C++ frame per level over Identity; past the
// thread's stack the levels continue on fresh stacks.
TEST(TransDeep, LazyLeftNestedChainOverIdentityOutgrowsTheStack) {
  strata_test::onStackOf(kStack, [] {
    constexpr Int kDeep = 100000;
    using TyLz = TyCon<StateT, Int, TyIdentity>;
    State<Int, Int> lz = pure<TyLz>(Int(0));
    for (Int i = 0; i < kDeep; ++i) lz = strata::bind(lz, [](Int a) { return pure<TyLz>(a + 1); });
    EXPECT_EQ(evalState(lz, Int(0)), kDeep);
  });
}

}  // namespace test_trans_deep
}  // namespace strata
