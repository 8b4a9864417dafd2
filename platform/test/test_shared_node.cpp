// makeShared: one allocation, the object's own destructor at the last owner,
// weak references past it, and owners of itself through SharedSelf.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "strata/SharedNode.hpp"

namespace test_shared_node {

struct Base {
  virtual ~Base() = default;
  virtual int value() const = 0;
};

// Counts its destructions.
struct Counted final : Base {
  Counted(int v, int* d) : v_(v), destroyed_(d) {}
  ~Counted() override { ++*destroyed_; }
  int value() const override { return v_; }
  int v_;
  int* destroyed_;
};

struct Plain {
  std::string text;
  int* destroyed;
  ~Plain() { ++*destroyed; }
};

struct Selfish : strata::SharedSelf {
  int v = 7;
};

struct Throws {
  Throws() { throw std::runtime_error("no"); }
};

TEST(SharedNode, LastOwnerDestroysTheObjectAsItsOwnType) {
  int destroyed = 0;
  {
    std::shared_ptr<const Base> a = strata::makeShared<Counted>(5, &destroyed);
    std::shared_ptr<const Base> b = a;
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(b->value(), 5);
    a.reset();
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);

  // A type without a virtual destructor, held as void: still its destructor.
  {
    std::shared_ptr<const void> v = strata::makeShared<const Plain>(Plain{std::string(100, 'x'), &destroyed});
    EXPECT_EQ(destroyed, 2);  // the first object and the moved-from temporary
  }
  EXPECT_EQ(destroyed, 3);
}

TEST(SharedNode, WeakReferencesOutliveTheObject) {
  int destroyed = 0;
  std::weak_ptr<const Base> w;
  {
    auto p = strata::makeShared<Counted>(1, &destroyed);
    w = p;
    EXPECT_FALSE(w.expired());
    EXPECT_EQ(w.lock()->value(), 1);
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(w.expired());
  EXPECT_EQ(w.lock(), nullptr);
}

TEST(SharedNode, ObjectsAreAlignedForAnyFundamentalType) {
  for (int i = 0; i < 8; ++i) {
    auto p = strata::makeShared<long double>(1.5L);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.get()) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(*p, 1.5L);
  }
}

TEST(SharedNode, SelfOwnersShareTheCount) {
  auto p = strata::makeShared<Selfish>();
  std::shared_ptr<const Selfish> q = p->sharedSelf(p.get());
  EXPECT_EQ(q.get(), p.get());
  EXPECT_EQ(p.use_count(), 2);
  // A copy is a new object: it has no owner of its own.
  Selfish copy = *p;
  EXPECT_THROW(copy.sharedSelf(&copy), std::bad_weak_ptr);
}

// Base is the second base here, so its pointer is not the object's.
struct Padding {
  long pad[3] = {1, 2, 3};
};
struct SelfCounted final : Padding, Base, strata::SharedSelf {
  SelfCounted(int v, int* d) : v_(v), destroyed_(d) {}
  ~SelfCounted() override { ++*destroyed_; }
  int value() const override { return v_ + int(pad[2]); }
  int v_;
  int* destroyed_;
};

TEST(SharedNode, MadeAsItsBaseTheNodeKeepsItsTypeAndItsSelfOwner) {
  int destroyed = 0;
  {
    std::shared_ptr<const Base> b = strata::makeSharedAs<const Base, SelfCounted>(4, &destroyed);
    EXPECT_EQ(b->value(), 7);
    const auto* node = dynamic_cast<const SelfCounted*>(b.get());
    ASSERT_NE(node, nullptr);
    std::shared_ptr<const SelfCounted> self = node->sharedSelf(node);
    EXPECT_EQ(b.use_count(), 2);
    b.reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(self->v_, 4);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(SharedNode, AThrowingConstructorLeavesNothingBehind) {
  EXPECT_THROW(strata::makeShared<Throws>(), std::runtime_error);  // ASan reports a leak otherwise
}

}  // namespace test_shared_node
