// Evaluation that nests a frame per level continues on fresh stack segments
// of the same thread: a million levels on a host thread's 8 MiB stack, with
// the thread's identity, masking level and thread-locals unchanged.
#include <gtest/gtest.h>
#include <pthread.h>

#include "strata/Control/Exception.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Lazy.hpp"
#include "strata/StackRoom.hpp"
#include "strata_test/SmallStack.hpp"

#include <stdexcept>
#include <string>

namespace strata {
namespace test_stack_room {

constexpr Int kMillion = 1000000;

Int depth(Int n) {
  return withStackRoom([&] { return n == 0 ? Int(0) : 1 + depth(n - 1); });
}

thread_local Int marker = 0;

TEST(StackRoom, AMillionLevelsOnAHostStack) {
  strata_test::onHostStack([] {
    EXPECT_EQ(depth(kMillion), kMillion);
    // A right fold whose step forces the rest.
    List<Int> xs = rangeFromTo(Int(1), kMillion);
    EXPECT_EQ(foldr([](Int x, const Lazy<Int>& r) { return x + *r; }, Int(0), xs), kMillion * (kMillion + 1) / 2);
    // A chain of deferred values, each forcing the one before.
    Lazy<Int> v = Lazy<Int>::ready(0);
    for (Int i = 0; i < kMillion; ++i) v = Lazy<Int>::delay([v] { return *v + 1; });
    EXPECT_EQ(*v, kMillion);
    // A chain of compositions calls each function inside the next.
    List<Endo<Int>> bumps = replicate(kMillion / 10, Endo<Int>(Function<Int(Int)>([](Int x) { return x + 1; })));
    EXPECT_EQ(mconcat(bumps).appEndo(0), kMillion / 10);
  });
}

// A tree whose children are a list of trees: dropping a chain of them frees
// each level's list inside the element destructor of the level above.
struct Rose {
  Int label;
  List<Rose> kids;
};

TEST(StackRoom, DroppingListsNestedAMillionDeep) {
  strata_test::onHostStack([] {
    Rose root{0, {}};
    for (Int i = 1; i <= kMillion; ++i) root = Rose{i, List<Rose>{std::move(root)}};
    Int depth = 0;
    for (const Rose* r = &root; !null(r->kids); r = &head(r->kids)) ++depth;
    EXPECT_EQ(depth, kMillion);
    root = Rose{-1, {}};
    EXPECT_EQ(root.label, -1);
  });
}

TEST(StackRoom, TheStepKeepsItsThread) {
  strata_test::onHostStack([] {
    pthread_t self = pthread_self();
    marker = 7;
    platform::detail::setMaskingLevel(MaskingState::MaskedInterruptible);
    Int seen = 0;
    bool sameThread = false;
    MaskingState level = MaskingState::Unmasked;
    std::function<Int(Int)> walk = [&](Int n) -> Int {
      return withStackRoom([&] {
        if (n == 0) {
          seen = marker;
          sameThread = pthread_equal(self, pthread_self()) != 0;
          level = platform::detail::maskingLevel();
          return Int(0);
        }
        return 1 + walk(n - 1);
      });
    };
    EXPECT_EQ(walk(kMillion / 4), kMillion / 4);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(sameThread);
    EXPECT_EQ(level, MaskingState::MaskedInterruptible);
    platform::detail::setMaskingLevel(MaskingState::Unmasked);
  });
}

TEST(StackRoom, ErrorsAndLoopsCrossSegments) {
  strata_test::onHostStack([] {
    std::function<Int(Int)> failing = [&](Int n) -> Int {
      return withStackRoom([&]() -> Int {
        if (n == 0) throw std::runtime_error("bottom");
        return 1 + failing(n - 1);
      });
    };
    try {
      failing(kMillion / 2);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "bottom");
    }
    // A value that forces itself deep inside a chain is a loop, found as it
    // is on a shallow stack.
    struct Cell {
      Lazy<Int> v;
    };
    auto self = std::make_shared<Cell>(Cell{Lazy<Int>::ready(0)});
    Lazy<Int> chain = Lazy<Int>::delay([self] { return *self->v; });
    for (Int i = 0; i < kMillion / 2; ++i) chain = Lazy<Int>::delay([chain] { return *chain + 1; });
    self->v = chain;
    EXPECT_THROW((void)*chain, ErrorCall);
    self->v = Lazy<Int>::ready(0);
  });
}

}  // namespace test_stack_room
}  // namespace strata
