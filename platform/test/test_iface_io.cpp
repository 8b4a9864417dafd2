// Actions and references: IO is deferred and re-runnable, its combinators
// run effects left to right, and IORef operations are atomic.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "strata/Data/Foldable.hpp"
#include "strata/Data/IORef.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {
namespace {

TEST(IfaceIO, DeferredAndRerunnable) {
  int runs = 0;
  IO<Int> act = io([&runs] { return Int(++runs); });
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(runIO(act), 1);
  EXPECT_EQ(runIO(act), 2);
  IO<Int> doubled = fmap([](Int x) { return x * 2; }, act);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(runIO(doubled), 6);
}

TEST(IfaceIO, EffectsRunLeftToRight) {
  String log;
  auto say = [&log](char c) { return io([&log, c] { log += c; }); };
  runIO(seqRight(say('a'), say('b')));
  runIO(seqLeft(say('c'), say('d')));
  runIO(liftA2([](Unit, Unit) { return unit; }, say('e'), say('f')));
  runIO(strata::bind(say('g'), [&](Unit) { return say('h'); }));
  runIO(strata::then(say('i'), say('j')));
  runIO(traverse_(say, List<char>{'k', 'l', 'm'}));
  auto t = traverse([&](char c) { return fmap([c](Unit) { return c; }, say(c)); }, List<char>{'n', 'o'});
  EXPECT_EQ(log, "abcdefghijklm");
  EXPECT_EQ(runIO(t), (List<char>{'n', 'o'}));
  EXPECT_EQ(log, "abcdefghijklmno");
}

TEST(IfaceIO, FailRaisesUserErrorWhenRun) {
  IO<Int> f = fail_<TyIO, Int>("no luck");
  EXPECT_THROW(runIO(f), IOException);
  EXPECT_EQ(runIO(liftIO<TyIO>(pure<TyIO>(Int(3)))), 3);
}

TEST(IfaceIORef, ReadWriteModify) {
  IORef<Int> r = runIO(newIORef(Int(1)));
  EXPECT_EQ(runIO(readIORef(r)), 1);
  runIO(writeIORef(r, Int(5)));
  runIO(modifyIORef(r, [](Int x) { return x * 3; }));
  EXPECT_EQ(runIO(readIORef(r)), 15);
  String got = runIO(atomicModifyIORef(r, [](Int x) { return std::pair<Int, String>(x + 1, std::to_string(x)); }));
  EXPECT_EQ(got, "15");
  EXPECT_EQ(runIO(readIORef(r)), 16);
  // Each run of newIORef is a fresh cell.
  auto mk = newIORef(Int(0));
  EXPECT_FALSE(runIO(mk) == runIO(mk));
  EXPECT_TRUE(r == r);
}

TEST(IfaceIORef, AtomicModifyFromManyThreads) {
  IORef<Int> r = runIO(newIORef(Int(0)));
  auto bump = atomicModifyIORef(r, [](Int x) { return std::pair<Int, Unit>(x + 1, unit); });
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) runIO(bump);
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(runIO(readIORef(r)), 20000);
}

}  // namespace
}  // namespace strata
