// Run-time identities: thread numbers, unique values, stable names of shared
// values, and the address-sized integers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "strata/Control/Concurrent.hpp"
#include "strata/Data/Unique.hpp"
#include "strata/Foreign/Ptr.hpp"
#include "strata/System/Mem/StableName.hpp"

using namespace strata;

namespace test_identities {

TEST(Identities, ThreadIdsAreOnePerThread) {
  const ThreadId me = runIO(myThreadId());
  EXPECT_EQ(runIO(myThreadId()), me);
  EXPECT_GE(fromThreadId(me), 1u);
  std::vector<Word64> numbers(8);
  std::vector<std::thread> ts;
  for (size_t i = 0; i < numbers.size(); ++i)
    ts.emplace_back([&numbers, i] {
      ThreadId t = runIO(myThreadId());
      numbers[i] = runIO(myThreadId()) == t ? fromThreadId(t) : 0;
    });
  for (auto& t : ts) t.join();
  std::set<Word64> distinct(numbers.begin(), numbers.end());
  distinct.insert(fromThreadId(me));
  EXPECT_EQ(distinct.size(), numbers.size() + 1);
  EXPECT_EQ(distinct.count(0), 0u);
}

TEST(Identities, UniquesNeverRepeat) {
  // Running one action twice makes two values; later ones order after.
  IO<Unique> make = newUnique();
  const Unique a = runIO(make), b = runIO(make);
  EXPECT_NE(a, b);
  EXPECT_LT(a, b);
  EXPECT_LT(hashUnique(a), hashUnique(b));
  // From many threads at once: all distinct.
  std::vector<std::vector<Int>> got(4);
  std::vector<std::thread> ts;
  for (auto& g : got)
    ts.emplace_back([&g] {
      for (int i = 0; i < 1000; ++i) g.push_back(hashUnique(runIO(newUnique())));
    });
  for (auto& t : ts) t.join();
  std::vector<Int> all;
  for (const auto& g : got) {
    EXPECT_TRUE(std::is_sorted(g.begin(), g.end()));
    all.insert(all.end(), g.begin(), g.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(Identities, StableNamesFollowTheObject) {
  auto p = std::make_shared<Int>(7);
  const StableName<Int> n = runIO(makeStableName(p));
  std::shared_ptr<Int> copy = p;
  EXPECT_EQ(runIO(makeStableName(copy)), n);
  EXPECT_EQ(hashStableName(runIO(makeStableName(copy))), hashStableName(n));
  // An equal value elsewhere is another object.
  EXPECT_FALSE(runIO(makeStableName(std::make_shared<Int>(7))) == n);
  // Across types: the same object under the same owner.
  std::shared_ptr<const void> erased = p;
  EXPECT_TRUE(eqStableName(runIO(makeStableName(erased)), n));
  // A part of the object, under the same owner, is not the object.
  struct Pair {
    Int a, b;
  };
  auto q = std::make_shared<Pair>(Pair{1, 2});
  std::shared_ptr<Int> second(q, &q->b);
  EXPECT_FALSE(eqStableName(runIO(makeStableName(second)), runIO(makeStableName(q))));
  // The same address under another owner is another name.
  std::shared_ptr<Int> foreign(std::shared_ptr<Int>(), p.get());
  EXPECT_FALSE(runIO(makeStableName(foreign)) == n);
  // A name does not keep the value alive, and stays equal to itself.
  std::weak_ptr<Int> watch = p;
  StableName<Int> kept = n;
  p.reset();
  copy.reset();
  erased.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(kept, n);
  EXPECT_FALSE(runIO(makeStableName(std::make_shared<Int>(7))) == kept);
}

TEST(Identities, AddressSizedIntegers) {
  int x = 0;
  Ptr<int> p{&x};
  EXPECT_EQ(intPtrToPtr<int>(ptrToIntPtr(p)), p);
  EXPECT_EQ(wordPtrToPtr<int>(ptrToWordPtr(p)), p);
  EXPECT_EQ(ptrToWordPtr(p).value, reinterpret_cast<std::uintptr_t>(&x));
  EXPECT_EQ(ptrToIntPtr(nullPtr<int>), IntPtr(0));
  EXPECT_LT(IntPtr(-1), IntPtr(0));  // signed order
  EXPECT_LT(WordPtr(0), WordPtr(~std::uintptr_t(0)));
  static_assert(sizeof(IntPtr) == sizeof(void*) && sizeof(WordPtr) == sizeof(void*));
}

}  // namespace test_identities
