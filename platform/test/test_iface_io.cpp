// Actions and references: IO is deferred and re-runnable, its combinators
// run effects left to right, and IORef operations are atomic.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <atomic>
#include <thread>
#include <vector>

#include "strata/Data/Foldable.hpp"
#include "strata/Data/IORef.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {
namespace test_iface_io {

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

TEST(IfaceIO, CatchTestsTheType) {
  auto raise = [](auto e) { return io([e]() -> Int { throw e; }); };
  auto handler = [](const SomeException& e) { return pure<TyIO>(Int(String(e.what()).size())); };
  // The handler sees the object raised, not a copy cut down to E.
  EXPECT_EQ(runIO(catch_<SomeException>(raise(ErrorCall("four")), handler)), 4);
  EXPECT_EQ(runIO(catch_<SomeException>(pure<TyIO>(Int(7)), handler)), 7);
  EXPECT_THROW(runIO(catch_<ArithException>(raise(ErrorCall("x")), handler)), ErrorCall);
  // An exception the handler's action raises passes to the next handler out.
  auto rethrows = [&](const ErrorCall&) { return raise(ArithException(ArithError::Overflow)); };
  auto outer = catch_<ArithException>(catch_<ErrorCall>(raise(ErrorCall("in")), rethrows),
                                      [](const ArithException&) { return pure<TyIO>(Int(-1)); });
  EXPECT_EQ(runIO(outer), -1);
  EXPECT_THROW(runIO(catch_<ErrorCall>(catch_<ErrorCall>(raise(ErrorCall("in")), rethrows),
                                        [](const ErrorCall&) { return pure<TyIO>(Int(0)); })),
               ArithException);
  // Nested: the innermost handler of the right type takes it.
  auto inner = catch_<ArithException>(raise(ArithException(ArithError::DivideByZero)),
                                      [](const ArithException&) { return pure<TyIO>(Int(1)); });
  EXPECT_EQ(runIO(catch_<SomeException>(inner, handler)), 1);
}

TEST(IfaceIO, AlternativeTriesTheSecondOnAnOrdinaryException) {
  String log;
  auto note = [&log](char c) { return io([&log, c] { log += c; }); };
  struct Case {
    const char* name;
    std::function<void()> raise;
    bool second;
  };
  const Case cases[] = {
      {"success", [] {}, false},
      {"platform error", [] { throw ErrorCall("e"); }, true},
      {"user error", [] { throw userError("u"); }, true},
      {"standard error", [] { throw std::runtime_error("r"); }, true},
  };
  for (const Case& c : cases) {
    log.clear();
    IO<Int> first = strata::then(note('a'), io([c] {
                                   c.raise();
                                   return Int(1);
                                 }));
    Int r = runIO(alt(first, strata::then(note('b'), pure<TyIO>(Int(2)))));
    EXPECT_EQ(r, c.second ? 2 : 1) << c.name;
    EXPECT_EQ(log, c.second ? "ab" : "a") << c.name;  // the first action's effects stay
  }
  // Anything that is no ordinary exception passes.
  EXPECT_THROW(runIO(alt(io([]() -> Int { throw 42; }), pure<TyIO>(Int(0)))), int);
  try {
    runIO(empty<TyIO, Int>());
    ADD_FAILURE();
  } catch (const IOException& e) {
    EXPECT_EQ(e.ioeType(), IOErrorType::UserError);
    EXPECT_STREQ(e.what(), "user error (mzero)");
  }
  EXPECT_EQ(runIO(alt(empty<TyIO, Int>(), pure<TyIO>(Int(5)))), 5);
}

TEST(IfaceIO, ManyRunsUntilTheActionFails) {
  auto left = std::make_shared<Int>(0);
  IO<Int> pop = io([left] {
    if (*left == 0) throw userError("empty");
    return (*left)--;
  });
  *left = 3;
  EXPECT_EQ(runIO(many(pop)), (List<Int>{3, 2, 1}));
  EXPECT_EQ(runIO(many(pop)), List<Int>());
  *left = 1;
  EXPECT_EQ(runIO(some(pop)), List<Int>{1});
  EXPECT_THROW(runIO(some(pop)), IOException);
  // The failing run's effects stay; what is no ordinary exception passes.
  *left = 2;
  EXPECT_EQ(runIO(many(strata::then(pure<TyIO>(unit), pop))), (List<Int>{2, 1}));
  IO<Int> odd = io([left]() -> Int {
    if (--*left < 0) throw 7;
    return *left;
  });
  *left = 2;
  EXPECT_THROW(runIO(many(odd)), int);
  EXPECT_EQ(*left, -1);
}

TEST(IfaceIO, DeferBuildsWhenRun) {
  int built = 0;
  IO<Int> d = deferIO([&built] {
    ++built;
    return pure<TyIO>(Int(built));
  });
  EXPECT_EQ(built, 0);
  EXPECT_EQ(runIO(d), 1);
  EXPECT_EQ(runIO(d), 2);
  EXPECT_EQ(deferM<TyMaybe>([] { return Just(Int(3)); }), Just(Int(3)));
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

// Reads of a word-sized cell take no lock: a reader beside the writers sees
// only contents that were written, never going back.
TEST(IfaceIORef, ReadsBesideWritersSeeEachCountOnceInOrder) {
  IORef<Int> r = runIO(newIORef(Int(0)));
  auto bump = atomicModifyIORef(r, [](Int x) { return std::pair<Int, Unit>(x + 1, unit); });
  auto look = readIORef(r);
  std::atomic<bool> backwards{false};
  std::vector<std::thread> ts;
  for (int t = 0; t < 2; ++t)
    ts.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) runIO(bump);
    });
  ts.emplace_back([&] {
    Int last = 0;
    for (int i = 0; i < 20000; ++i) {
      Int now = runIO(look);
      if (now < last || now > 10000) backwards = true;
      last = now;
    }
  });
  for (auto& t : ts) t.join();
  EXPECT_FALSE(backwards.load());
  EXPECT_EQ(runIO(look), 10000);
}

// compareAndSet installs only over the content readCounted saw, for word
// cells (one atomic) and others (a mutex) alike; a change in between makes
// it refuse and leaves the cell as the change left it.
struct Padded {
  char c;
  int n;
  bool operator==(const Padded&) const = default;
};
template <class A>
void checkCompareAndSet(A first, A second, A third) {
  IORef<A> r(first);
  auto [seen, stamp] = r.readCounted();
  EXPECT_TRUE(seen == first);
  EXPECT_TRUE(r.compareAndSet(stamp, second));
  EXPECT_TRUE(r.read() == second);
  EXPECT_FALSE(r.compareAndSet(stamp, third)) << "the stamp went stale";
  std::uint64_t fresh = r.readCounted().second;
  r.write(third);
  EXPECT_FALSE(r.compareAndSet(fresh, first));
  EXPECT_TRUE(r.read() == third);
}
TEST(IfaceIORef, CompareAndSetForEveryKindOfCell) {
  checkCompareAndSet<Int>(1, 2, 3);
  checkCompareAndSet<double>(0.5, -0.0, 2.5);
  checkCompareAndSet<Padded>({'a', 1}, {'b', 2}, {'c', 3});
  checkCompareAndSet<String>("x", "y", "z");
  // An update of a word cell under contention retries its pure function.
  IORef<double> d(0);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) d.modify([](double x) { return std::pair<double, Unit>(x + 1, unit); });
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(d.read(), 20000.0);
}

}  // namespace test_iface_io
}  // namespace strata
