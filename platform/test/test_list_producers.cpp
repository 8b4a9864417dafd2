// The on-demand producers (map, filter, zipWith, concatMap, ranges, ...):
// what each examines, evaluation shared across threads, failures kept,
// cancelled runs left for the next asker, inputs in every representation,
// and what a pending producer keeps alive.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "strata_test/Counted.hpp"
#include "strata_test/ExpectError.hpp"
#include "strata_test/SmallStack.hpp"
#include "strata/Data/List.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace test_list_producers {

using namespace strata;
using strata_test::expectError;

using V = std::vector<Int>;
using Fn = std::function<Int(Int)>;

V vec(const List<Int>& xs) { return xs.toVector(); }

List<Int> failing() {
  return List<Int>::lazy([]() -> List<Int> { throw std::runtime_error("examined"); });
}

// Each producer, over inputs and an element function given by the test: the
// function sees every input element the result is made from, once.
struct Producer {
  const char* name;
  std::function<List<Int>(List<Int>, Fn)> make;
};
const Producer producers[] = {
    {"map", [](List<Int> xs, Fn f) { return list::map(f, xs); }},
    {"filter", [](List<Int> xs, Fn f) { return filter([f](Int x) { return f(x) >= 0; }, xs); }},
    {"zipWith", [](List<Int> xs, Fn f) {
       return zipWith([f](Int a, Int b) { return f(a) + b; }, xs, rangeFrom(Int(0)));
     }},
    {"zipWith3", [](List<Int> xs, Fn f) {
       return zipWith3([f](Int a, Int b, Int c) { return f(a) + b + c; }, xs, repeat(Int(0)), rangeFrom(Int(0)));
     }},
    {"concatMap", [](List<Int> xs, Fn f) {
       return concatMap([f](Int x) { return f(x) % 3 ? List<Int>{x, x} : List<Int>(); }, xs);
     }},
    {"takeWhile", [](List<Int> xs, Fn f) { return takeWhile([f](Int x) { return f(x) >= 0; }, xs); }},
    {"mapMaybe", [](List<Int> xs, Fn f) {
       return mapMaybe([f](Int x) { return f(x) % 3 ? Just(x) : Nothing; }, xs);
     }},
    {"append", [](List<Int> xs, Fn f) { return append(list::map(f, xs), List<Int>{7}); }},
    {"take", [](List<Int> xs, Fn f) { return take(1'000'000, list::map(f, xs)); }},
};

TEST(ListProducers, TheFirstElementExaminesOnlyWhatItNeeds) {
  auto f = [](Int x) { return x + 1; };
  for (const Producer& p : producers) {
    // The input's second cell fails: making the first element of the result
    // and moving past it must not look at it.
    List<Int> ys = p.make(cons(Int(1), failing()), f);
    EXPECT_FALSE(ys.null()) << p.name;
    EXPECT_NO_THROW((void)take(1, ys).toVector()) << p.name;
  }
  EXPECT_EQ(vec(take(2, rangeFrom(Int(5)))), (V{5, 6}));
  EXPECT_EQ(vec(take(3, iterate([](Int x) -> Int { if (x > 2) throw std::runtime_error("x"); return x + 1; },
                                Int(0)))),
            (V{0, 1, 2}));
  EXPECT_EQ(vec(take(2, unfoldr([](const Int& n) -> Maybe<std::pair<Int, Int>> {
                  if (n > 1) throw std::runtime_error("seed");
                  return std::pair<Int, Int>(n, n + 1);
                },
                Int(0)))),
            (V{0, 1}));
}

TEST(ListProducers, EightThreadsShareEveryEvaluation) {
  const Int n = 3000;
  for (const Producer& p : producers) {
    std::atomic<Int> calls{0};
    Fn counted = [&](Int x) {
      calls.fetch_add(1);
      return x;
    };
    const List<Int> ys = p.make(rangeFromTo(Int(1), n), counted);
    const V want = [&] {
      Fn plain = [](Int x) { return x; };
      return vec(p.make(rangeFromTo(Int(1), n), plain));
    }();
    std::barrier start(8);
    std::vector<V> seen(8);
    std::vector<std::thread> ts;
    for (int t = 0; t < 8; ++t)
      ts.emplace_back([&, t] {
        start.arrive_and_wait();
        seen[t] = vec(ys);
      });
    for (auto& t : ts) t.join();
    for (const V& s : seen) EXPECT_EQ(s, want) << p.name;
    // takeWhile asks of every element; the others of each until the end.
    EXPECT_EQ(calls.load(), n) << p.name;
  }
}

TEST(ListProducers, AFailureIsRaisedAgainAndItsStepRunsOnce) {
  for (const Producer& p : producers) {
    int calls = 0;
    Fn bad = [&](Int x) -> Int {
      if (x == 4) {
        ++calls;
        throw std::runtime_error("bad element");
      }
      return x;
    };
    const List<Int> held = p.make(rangeFromTo(Int(1), Int(10)), bad);
    for (int i = 0; i < 3; ++i) EXPECT_THROW((void)length(held), std::runtime_error) << p.name;
    EXPECT_EQ(calls, 1) << p.name;
    // the cells before the failure stay readable
    EXPECT_EQ(length(take(2, held)), 2) << p.name;
    // and a walk of an unheld result fails the same way
    calls = 0;
    EXPECT_THROW((void)length(p.make(rangeFromTo(Int(1), Int(10)), bad)), std::runtime_error) << p.name;
    EXPECT_EQ(calls, 1) << p.name;
  }
}

TEST(ListProducers, AProducerOverItselfNamesTheLoop) {
  using Make = std::function<List<Int>(const List<Int>&)>;
  const Make makes[] = {
      [](const List<Int>& me) { return list::map([](Int x) { return x; }, me); },
      [](const List<Int>& me) { return filter([](Int) { return true; }, me); },
      [](const List<Int>& me) { return zipWith(std::plus<>(), me, me); },
      [](const List<Int>& me) { return concatMap([](Int x) { return List<Int>{x}; }, me); },
      [](const List<Int>& me) { return append(me, List<Int>{1}); },
  };
  for (const Make& make : makes) {
    const List<Int>* self = nullptr;
    List<Int> loop = List<Int>::lazy([&] { return make(*self); });
    self = &loop;
    for (int i = 0; i < 2; ++i) expectError("<<loop>>", [&] { (void)loop.null(); });
  }
}

// A computation that blocks the first time it runs until its thread is
// cancelled; the value is then computed by the next thread that asks.
TEST(ListProducers, ACancelledRunIsLeftToTheNextAsker) {
  struct Case {
    const char* what;
    std::function<std::function<Int()>(std::function<Int(Int)>)> make;
  };
  const Case cases[] = {
      {"Lazy", [](std::function<Int(Int)> f) -> std::function<Int()> {
         Lazy<Int> l = lazy([f] { return f(2); });
         return [l] { return l.force(); };
       }},
      {"deferred list", [](std::function<Int(Int)> f) -> std::function<Int()> {
         List<Int> xs = List<Int>::lazy([f] { return List<Int>{f(2)}; });
         return [xs] { return sum(xs); };
       }},
      {"map", [](std::function<Int(Int)> f) -> std::function<Int()> {
         List<Int> xs = list::map(f, List<Int>{1, 2, 3});
         return [xs] { return sum(xs); };
       }},
  };
  for (const Case& c : cases) {
    std::atomic<int> runs{0};
    std::atomic<bool> blocked{false};
    auto f = [&](Int x) -> Int {
      if (x == 2 && runs.fetch_add(1) == 0) {
        blocked = true;
#if defined(__SANITIZE_ADDRESS__)
        // Cancellation unwinds the stack without telling the address
        // sanitizer, as a throw would; tell it here.
        __asan_handle_no_return();
#endif
        for (;;) {
          pthread_testcancel();
          usleep(100);
        }
      }
      return x * 10;
    };
    std::function<Int()> value = c.make(f);
    pthread_t t;
    ASSERT_EQ(pthread_create(
                  &t, nullptr,
                  [](void* p) -> void* {
                    (*static_cast<std::function<Int()>*>(p))();
                    return nullptr;
                  },
                  &value),
              0);
    while (!blocked) usleep(100);
    pthread_cancel(t);
    void* result = nullptr;
    pthread_join(t, &result);
    EXPECT_EQ(result, PTHREAD_CANCELED) << c.what;
    EXPECT_EQ(value(), c.what == std::string("map") ? 60 : 20) << c.what;
    EXPECT_EQ(runs.load(), 2) << c.what;
  }
}

TEST(ListProducers, InputsInEveryRepresentation) {
  // An input (maybe endless) and its first elements.
  struct Input {
    const char* what;
    std::function<List<Int>()> make;
    V elems;
  };
  const Input inputs[] = {
      {"cells", [] { return cons(Int(1), cons(Int(2), cons(Int(3), List<Int>()))); }, {1, 2, 3}},
      {"one segment", [] { return List<Int>(V{1, 2, 3, 4}); }, {1, 2, 3, 4}},
      {"segments", [] { return List<Int>::fromVectors({{1}, {2, 3}, {4, 5}}); }, {1, 2, 3, 4, 5}},
      {"inside a segment", [] { return drop(2, List<Int>(V{1, 2, 3, 4})); }, {3, 4}},
      {"repetition", [] { return cycle(List<Int>(V{1, 2, 3})); }, {1, 2, 3, 1, 2, 3, 1}},
      {"inside a repetition", [] { return drop(2, cycle(List<Int>{1, 2, 3})); }, {3, 1, 2, 3}},
      {"deferred", [] { return append(List<Int>{1}, List<Int>(V{2, 3})); }, {1, 2, 3}},
      {"empty", [] { return List<Int>(); }, {}},
  };
  auto odd = [](Int x) { return x % 2 != 0; };
  for (const Input& in : inputs) {
    V negs, odds;
    for (Int x : in.elems) {
      negs.push_back(-x);
      if (odd(x)) odds.push_back(x);
    }
    const Int k = Int(in.elems.size());
    const List<Int> held = in.make();
    // A held input is walked ahead of an anchor, an unheld one cell by cell.
    const std::function<List<Int>()> sources[] = {[&] { return held; }, in.make};
    for (const auto& src : sources) {
      EXPECT_EQ(vec(take(k, list::map([](Int x) { return -x; }, src()))), negs) << in.what;
      EXPECT_EQ(vec(take(Int(odds.size()), filter(odd, src()))), odds) << in.what;
      EXPECT_EQ(vec(take(k, concatMap([](Int x) { return List<Int>{x}; }, src()))), in.elems) << in.what;
      EXPECT_EQ(vec(take(k, zipWith(std::minus<>(), src(), held))), V(in.elems.size(), 0)) << in.what;
    }
    EXPECT_EQ(vec(take(k, held)), in.elems) << in.what;
  }
}

using strata_test::Counted;

TEST(ListProducers, APendingProducerKeepsFewCellsNobodyElseHolds) {
  const Int base = Counted::live;
  {
    const Int n = 100'000;
    List<Counted> src = list::map([](Int x) { return Counted(x); }, rangeFromTo(Int(1), n));
    List<Counted> ys = list::map([](const Counted& c) { return c; }, src);
    EXPECT_EQ(index(ys, n / 2 - 1).v, n / 2);
    EXPECT_EQ(Counted::live - base, n);  // both halves made so far
    // The input's holder lets go while the producer waits: at most a few
    // dozen of its cells stay for the producer's next step.
    src = List<Counted>();
    EXPECT_LE(Counted::live - base, n / 2 + 100);
    // Going on, the producer frees the input behind it.
    EXPECT_EQ(length(ys), n);
    EXPECT_LE(Counted::live - base, n + 100);
  }
  EXPECT_EQ(Counted::live, base);
}

TEST(ListProducers, DeepNestingsAreDroppedWithoutRecursion) {
  // Far more levels than the small stack has room for frames.
  strata_test::onSmallStack([] {
    const Int n = 200'000;
    {
      List<Int> acc;
      for (Int i = 0; i < n; ++i) acc = append(std::move(acc), List<Int>{i});
    }
    {
      List<Int> acc = {1};
      for (Int i = 0; i < n; ++i) acc = list::map([](Int x) { return x + 1; }, std::move(acc));
    }
    {
      List<Int> acc;
      for (Int i = 0; i < n; ++i) acc = List<Int>::lazy([acc] { return acc; });
    }
    {
      Lazy<Int> acc = Lazy<Int>::ready(0);
      for (Int i = 0; i < n; ++i) acc = lazy([acc] { return acc.force() + 1; });
    }
  });
}

}  // namespace test_list_producers
