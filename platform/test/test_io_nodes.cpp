// The machine's own node kinds: word cells read and written in place, catch_
// of an action the loop calls in place, and node counts shared by threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "strata/Data/IORef.hpp"
#include "strata/System/IO.hpp"

namespace strata {
namespace test_io_nodes {

// Read and write of one cell: at the top (no machine) and as steps of a
// running machine, by actions that keep the cell alive on their own.
template <class A>
void readWriteAtEveryPlace(A first, A second) {
  IO<A> rd = pure<TyIO>(first);
  IO<Unit> wr = pure<TyIO>(unit);
  IO<Unit> wrFirst = pure<TyIO>(unit);
  {
    IORef<A> r = runIO(newIORef(first));
    rd = readIORef(r);
    wr = writeIORef(r, second);
    wrFirst = writeIORef(r, first);
  }
  EXPECT_EQ(runIO(rd), first);
  runIO(wr);
  EXPECT_EQ(runIO(rd), second);
  // Write, read, write back and read again, inside one run.
  IO<std::pair<A, A>> steps = strata::then(
      wrFirst, strata::bind(rd, [wr, rd](A a) {
        return strata::then(wr, fmap([a](A b) { return std::pair<A, A>(a, b); }, rd));
      }));
  EXPECT_EQ(runIO(steps), (std::pair<A, A>(first, second)));
}

TEST(IONodes, WordCellsOfEveryWidth) {
  readWriteAtEveryPlace<Int>(-1, std::numeric_limits<Int>::min());
  readWriteAtEveryPlace<double>(1.5, -2.25);
  readWriteAtEveryPlace<float>(-0.5f, 3.0e38f);
  readWriteAtEveryPlace<std::int32_t>(-7, std::numeric_limits<std::int32_t>::max());
  readWriteAtEveryPlace<std::uint16_t>(0xFFFF, 0x0102);
  readWriteAtEveryPlace<bool>(true, false);
  readWriteAtEveryPlace<Char>(U'\U0010FFFF', U'a');
  readWriteAtEveryPlace<String>("not a word", "kept by a lock");
}

// A narrow cell's store writes its own bytes only.
TEST(IONodes, NarrowWriteLeavesTheRestOfTheWord) {
  IORef<std::uint8_t> r(0x11);
  IORef<std::uint8_t> s(0x22);
  runIO(strata::then(writeIORef(r, std::uint8_t(0xAB)), writeIORef(s, std::uint8_t(0xCD))));
  EXPECT_EQ(r.read(), 0xAB);
  EXPECT_EQ(s.read(), 0xCD);
  IO<Unit> count = pure<TyIO>(unit);
  IORef<Int> n(0);
  for (int i = 0; i < 1000; ++i)
    count = strata::then(count, strata::bind(readIORef(n), [n](Int x) { return writeIORef(n, x + 1); }));
  runIO(count);
  EXPECT_EQ(n.read(), 1000);
}

// catch_ of an action that needs no machine, alone (runIO runs it without
// a machine), under another catch and inside a run:
// its value passes; an exception of the type reaches the handler, which
// runs masked; other types and the handler's own exception pass on.
TEST(IONodes, CatchOfAnActionCalledInPlace) {
  auto level = [](const std::runtime_error&) {
    return fmap([](MaskingState s) { return Int(10 + int(s)); }, getMaskingState());
  };
  struct Case {
    const char* name;
    IO<Int> act;
    Int want;
  };
  const Case cases[] = {
      {"value", io([] { return Int(1); }), 1},
      {"its type", io([]() -> Int { throw std::runtime_error("r"); }), 10 + int(MaskingState::MaskedInterruptible)},
      {"derived", io([]() -> Int { throw std::overflow_error("o"); }), 10 + int(MaskingState::MaskedInterruptible)},
      {"other type", io([]() -> Int { throw std::logic_error("l"); }), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IO<Int> caught = catch_<std::runtime_error>(c.act, level);
    if (c.want == 100)
      EXPECT_THROW(runIO(caught), std::logic_error);
    else
      EXPECT_EQ(runIO(caught), c.want);
    EXPECT_EQ(platform::detail::maskingLevel(), MaskingState::Unmasked);
    IO<Int> outer = catch_<std::logic_error>(caught, [](const std::logic_error&) { return pure<TyIO>(Int(100)); });
    EXPECT_EQ(runIO(outer), c.want);
    IO<Int> inRun = strata::bind(io([] { return Int(0); }), [outer](Int) { return outer; });
    EXPECT_EQ(runIO(inRun), c.want);
    EXPECT_EQ(runIO(strata::then(inRun, getMaskingState())), MaskingState::Unmasked);
  }
  IO<Int> again = catch_<std::runtime_error>(io([]() -> Int { throw std::runtime_error("first"); }),
                                             [](const std::runtime_error&) { return throwIO<Int>(std::runtime_error("again")); });
  try {
    runIO(again);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "again");
  }
  IO<Int> all = catchAll(io([]() -> Int { throw 3; }), [](const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (int x) {
      return pure<TyIO>(Int(x));
    }
  });
  EXPECT_EQ(runIO(all), 3);
  // Exceptions of types outside std::exception: taken by a catch_ of their
  // type, passed by one of an ordinary type, and the other way round.
  IO<Int> seven = catch_<int>(io([]() -> Int { throw 7; }), [](const int& x) { return pure<TyIO>(Int(x)); });
  EXPECT_EQ(runIO(seven), 7);
  EXPECT_EQ(runIO(strata::then(io([] { return unit; }), seven)), 7);
  EXPECT_THROW(runIO(catch_<std::runtime_error>(io([]() -> Int { throw 7; }), level)), int);
  EXPECT_THROW(runIO(catch_<int>(io([]() -> Int { throw std::runtime_error("r"); }),
                                 [](const int& x) { return pure<TyIO>(Int(x)); })),
               std::runtime_error);
}

// A bind of a lifted function, built in the function's block, run as the
// part its parent hands its own owner to (the second action of a sequence,
// the action under a masking level): the parent still holds the block, so
// the step must neither take the block nor give up the parent's count.
TEST(IONodes, TailRunUnderItsParentsOwner) {
  using Wrap = IO<Int> (*)(IO<Int>, const std::shared_ptr<int>&);
  const Wrap wraps[] = {
      [](IO<Int> t, const std::shared_ptr<int>& k) { return strata::then(io([k] { return unit; }), t); },
      [](IO<Int> t, const std::shared_ptr<int>& k) {
        return withMaskingState(MaskingState::MaskedInterruptible, strata::then(io([k] { return unit; }), t));
      },
      [](IO<Int> t, const std::shared_ptr<int>& k) {
        return strata::then(io([k] { return unit; }), strata::then(io([] { return unit; }), t));
      },
  };
  for (Wrap w : wraps) {
    auto token = std::make_shared<int>(0);
    {
      IO<Int> act = strata::bind(io([] { return Int(0); }), [w, token](Int) {
        return w(strata::bind(io([] { return Int(1); }), [](Int x) { return pure<TyIO>(x + 1); }), token);
      });
      EXPECT_EQ(runIO(act), 2);
      EXPECT_EQ(runIO(strata::then(act, act)), 2);
    }
    EXPECT_EQ(token.use_count(), 1) << "a parent node was lost";
  }
}

// Actions built once and shared: threads copy them into new actions, run
// and drop those; every count goes back (the sanitizer reports a lost or a
// doubled release).
TEST(IONodes, SharedActionsCountedAcrossThreads) {
  IORef<Int> total(0);
  IO<Unit> step = modifyIORef(total, [](Int x) { return x + 1; });
  IO<Unit> ten = replicateM_(10, step);
  IO<Unit> twice = strata::then(ten, ten);
  std::vector<std::thread> ts;
  for (int t = 0; t < 8; ++t)
    ts.emplace_back([twice] {
      for (int i = 0; i < 500; ++i) {
        IO<Unit> mine = strata::bind(twice, [twice](Unit) { return twice; });
        IO<Unit> copy = mine;
        runIO(copy);
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(total.read(), 8 * 500 * 40);
}

}  // namespace test_io_nodes
}  // namespace strata
