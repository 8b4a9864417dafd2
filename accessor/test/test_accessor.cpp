// State variables: reads, writes and updates of each variable type, the
// forcing rules of the strict forms, atomicity of IORef and TVar updates
// under contention, and lifting into a transformer stack.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "strata/Data/Accessor.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"

namespace strata::accessor {
namespace test_accessor {

Lazy<Int> failing() {
  return lazy([]() -> Int { throw ErrorCall("forced"); });
}
// The successor of a deferred number, itself deferred.
Lazy<Int> lazySucc(const Lazy<Int>& x) {
  return lazy([x] { return x.force() + 1; });
}

TEST(AccessorIORef, GetSetUpdate) {
  IORef<Int> r = runIO(newIORef(Int(1)));
  EXPECT_EQ(runIO(get(r)), 1);
  runIO(set(r, Int(5)));
  EXPECT_EQ(runIO(get(r)), 5);
  runIO(update(r, [](Int x) { return x * 3; }));
  EXPECT_EQ(runIO(get(r)), 15);
  runIO(updateStrict(r, [](Int x) { return x - 1; }));
  EXPECT_EQ(runIO(get(r)), 14);
  runIO(setStrict(r, Int(2)));
  EXPECT_EQ(runIO(get(r)), 2);
  // Building the action does nothing until it runs.
  IO<Unit> later = set(r, Int(9));
  EXPECT_EQ(runIO(get(r)), 2);
  runIO(later);
  EXPECT_EQ(runIO(get(r)), 9);
}

TEST(AccessorIORef, ForcingRules) {
  IORef<Lazy<Int>> r = runIO(newIORef(Lazy<Int>::ready(1)));
  // set and update store unforced: the failure waits for the content.
  runIO(update(r, [](const Lazy<Int>&) { return failing(); }));
  EXPECT_THROW(runIO(get(r)).force(), ErrorCall);
  runIO(set(r, failing()));
  EXPECT_THROW(runIO(get(r)).force(), ErrorCall);
  // setStrict fails before the setter: the content stays.
  runIO(set(r, Lazy<Int>::ready(4)));
  EXPECT_THROW(runIO(setStrict(r, failing())), ErrorCall);
  EXPECT_EQ(runIO(get(r)).force(), 4);
  // updateStrict forces before it completes; a failing new content has
  // already replaced the old one, and fails again whenever it is forced.
  runIO(updateStrict(r, lazySucc));
  Lazy<Int> now = runIO(get(r));
  EXPECT_TRUE(now.isEvaluated());
  EXPECT_EQ(now.force(), 5);
  EXPECT_THROW(runIO(updateStrict(r, [](const Lazy<Int>&) { return failing(); })), ErrorCall);
  EXPECT_THROW(runIO(get(r)).force(), ErrorCall);
  EXPECT_THROW(runIO(get(r)).force(), ErrorCall);
  // A function that fails computing a plain content stores nothing.
  IORef<String> t = runIO(newIORef(String("kept")));
  EXPECT_THROW(runIO(updateStrict(t, [](const String&) -> String { throw ErrorCall("no"); })), ErrorCall);
  EXPECT_EQ(runIO(get(t)), "kept");
  runIO(set(r, Lazy<Int>::ready(4)));
  // update leaves the new content deferred.
  runIO(update(r, lazySucc));
  EXPECT_FALSE(runIO(get(r)).isEvaluated());
}

// 8 threads each applying the successor 10^5 times lose nothing.
template <class Var>
void hammer(const Var& v, bool strict) {
  constexpr int kThreads = 8, kSteps = 100000;
  std::vector<std::thread> ts;
  IO<Unit> step = strict ? updateStrict(v, [](Int x) { return x + 1; }) : update(v, [](Int x) { return x + 1; });
  for (int t = 0; t < kThreads; ++t)
    ts.emplace_back([&step] {
      for (int i = 0; i < kSteps; ++i) runIO(step);
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(runIO(get(v)), Int(kThreads) * kSteps) << (strict ? "strict" : "lazy");
}

TEST(AccessorConcurrency, UpdatesAreNotLost) {
  hammer(runIO(newIORef(Int(0))), false);
  hammer(runIO(newIORef(Int(0))), true);
  hammer(runIO(newTVarIO(Int(0))), false);
}

TEST(AccessorPairs, UpdateReadsOnceThenWritesOnce) {
  // A get then a set, each through the accessor exactly once; the strict
  // form's failure comes before the set.
  std::vector<std::string> calls;
  Int cell = 3;
  Accessor<Int> a(IO<Int>([&] {
                    calls.push_back("get");
                    return cell;
                  }),
                  Function<IO<Unit>(Int)>([&](Int x) {
                    return IO<Unit>([&, x] {
                      calls.push_back("set");
                      cell = x;
                      return unit;
                    });
                  }));
  runIO(update(a, [](Int x) { return x + 1; }));
  EXPECT_EQ(cell, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"get", "set"}));
  calls.clear();
  EXPECT_THROW(runIO(updateStrict(Accessor<Lazy<Int>>(IO<Lazy<Int>>([] { return Lazy<Int>::ready(1); }),
                                                     Function<IO<Unit>(Lazy<Int>)>([&](Lazy<Int>) {
                                                       calls.push_back("set");
                                                       return IO<Unit>([] { return unit; });
                                                     })),
                                  [](const Lazy<Int>&) { return failing(); })),
               ErrorCall);
  EXPECT_TRUE(calls.empty());
}

TEST(AccessorTVar, TransactionsAndFailure) {
  TVar<Lazy<Int>> v = runIO(newTVarIO(Lazy<Int>::ready(2)));
  runIO(update(v, lazySucc));
  EXPECT_EQ(runIO(get(v)).force(), 3);
  // A failing strict update abandons the transaction.
  EXPECT_THROW(runIO(updateStrict(v, [](const Lazy<Int>&) { return failing(); })), ErrorCall);
  EXPECT_EQ(runIO(get(v)).force(), 3);
  runIO(set(v, Lazy<Int>::ready(8)));
  EXPECT_EQ(runIO(readTVarIO(v)).force(), 8);
}

TEST(AccessorActions, GetRunsAnew) {
  int runs = 0;
  IO<Int> io([&] { return Int(++runs); });
  EXPECT_EQ(runIO(get(io)), 1);
  EXPECT_EQ(runIO(get(io)), 2);
  TVar<Int> v = runIO(newTVarIO(Int(10)));
  STM<Int> bump = Monad<TySTM>::bind(readTVar(v), [v](Int x) {
    return Monad<TySTM>::bind(writeTVar(v, x + 1), [x](Unit) { return Applicative<TySTM>::pure(x); });
  });
  EXPECT_EQ(runIO(get(bump)), 10);
  EXPECT_EQ(runIO(get(bump)), 11);
  EXPECT_EQ(runIO(readTVarIO(v)), 12);
  EXPECT_EQ(runIO(get(makeGettableAccessor(io))), 3);
}

TEST(AccessorPointers, PtrAndForeignPtr) {
  Int64 cell = 7;
  Ptr<Int64> p{&cell};
  EXPECT_EQ(runIO(get(p)), 7);
  runIO(set(p, Int64(8)));
  runIO(update(p, [](Int64 x) { return x * 2; }));
  runIO(updateStrict(p, [](Int64 x) { return x + 1; }));
  EXPECT_EQ(cell, 17);
  // The actions own the block: dropping every other copy first is safe.
  auto actions = [] {
    ForeignPtr<Int64> fp = mallocForeignPtrBytes<Int64>(8, 8);
    return std::tuple(get(fp), set(fp, Int64(40)), update(fp, [](Int64 x) { return x + 2; }));
  };
  auto [read, write, bump] = actions();
  runIO(write);
  runIO(bump);
  EXPECT_EQ(runIO(read), 42);
}

TEST(AccessorPairs, MapAccessorAndSettable) {
  Int cell = 5;
  std::vector<Int> written;
  Accessor<Int> v(IO<Int>([&] { return cell; }), Function<IO<Unit>(Int)>([&](Int x) {
                    return IO<Unit>([&, x] {
                      written.push_back(x);
                      return unit;
                    });
                  }));
  auto m = mapAccessor([](const String& s) { return Int(s.size()); }, [](Int x) { return String(x, 'x'); }, v);
  EXPECT_EQ(runIO(get(m)), "xxxxx");
  runIO(set(m, String("abc")));
  EXPECT_EQ(written, std::vector<Int>{3});

  written.clear();
  auto s = makeSettableAccessor(v.setter);
  runIO(set(s, Int(1)));
  auto c = contramap([](const String& t) { return Int(t.size()) * 10; }, s);
  runIO(set(c, String("ab")));
  auto k = contramapConst<String>(Int(99), s);
  runIO(set(k, String("ignored")));
  EXPECT_EQ(written, (std::vector<Int>{1, 20, 99}));
}

TEST(AccessorLifting, InsideAStack) {
  using M = TyCon<ReaderT, Int, TyIO>;
  IORef<Int> r = runIO(newIORef(Int(0)));
  auto act = Monad<M>::bind(set<M>(r, Int(3)), [r](Unit) { return update<M>(r, [](Int x) { return x + 4; }); });
  runIO(runReaderT(act, Int(0)));
  EXPECT_EQ(runIO(runReaderT(get<M>(r), Int(0))), 7);
}

}  // namespace test_accessor
}  // namespace strata::accessor
