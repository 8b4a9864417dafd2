// Shared nodes with one reference-count type. std::make_shared gives every
// class it makes a control block of its own, four virtual functions compiled
// in each unit that makes one; a combinator library with hundreds of node
// classes pays for hundreds of them. makeShared<T> puts every object under
// one control-block class, built once in libplatform.so, and leaves T only
// its own constructor and destructor. The count and the object share one
// allocation, as with std::make_shared.
//
//   std::shared_ptr<const LeafNode> l = makeShared<LeafNode>(42);
//   std::shared_ptr<const Node> n = makeSharedAs<const Node, LeafNode>(42);
//   struct Cont : SharedSelf { ... sharedSelf(this) ... };  // shared_from_this
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace strata {

namespace platform::detail {
// The place of an object behind room for its count, 16-byte aligned.
void* sharedAllocate(std::size_t size);
void sharedFree(void* obj) noexcept;
// The owner of obj (placed by sharedAllocate): destroy(obj) runs when the
// last owner goes, the memory goes with the last weak reference.
std::shared_ptr<const void> sharedAdopt(void* obj, void (*destroy)(void*) noexcept) noexcept;
// The same from the thread's node pool (NodePool.hpp) while the count and
// the object fit a pool block, for nodes made and dropped at every step of
// a loop; size is the object's, given to both.
void* sharedAllocatePooled(std::size_t size);
void sharedFreePooled(void* obj, std::size_t size) noexcept;
std::shared_ptr<const void> sharedAdoptPooled(void* obj, std::size_t size, void (*destroy)(void*) noexcept) noexcept;
template <class T>
void sharedDestroy(void* p) noexcept {
  static_cast<T*>(p)->~T();
}
}  // namespace platform::detail

// A base that lets a node made by makeShared hand out owners of itself, as
// std::enable_shared_from_this does for std::make_shared. Copies do not take
// the original's owner.
class SharedSelf {
 public:
  SharedSelf() = default;
  SharedSelf(const SharedSelf&) noexcept {}
  SharedSelf& operator=(const SharedSelf&) noexcept { return *this; }

  // An owner of self; raises std::bad_weak_ptr when the node was not made
  // by makeShared or is being destroyed.
  template <class T>
  std::shared_ptr<const T> sharedSelf(const T* self) const {
    std::shared_ptr<const void> o = weakSelf_.lock();
    if (!o) throw std::bad_weak_ptr();
    return std::shared_ptr<const T>(std::move(o), self);
  }

 protected:
  ~SharedSelf() = default;

 private:
  template <class B, class T, class... Args>
    requires std::is_convertible_v<T*, B*>
  friend std::shared_ptr<B> makeSharedAs(Args&&... args);
  mutable std::weak_ptr<const void> weakSelf_;
};

// makeShared<T>(args...) held as an owner of its base B. Each owner type
// is a class of its own (about a megabyte of g++'s memory per class); a
// node that is only ever seen through its base makes no owner of its own
// type this way.
template <class B, class T, class... Args>
  requires std::is_convertible_v<T*, B*>
std::shared_ptr<B> makeSharedAs(Args&&... args) {
  using U = std::remove_const_t<T>;
  if constexpr (alignof(U) > 16) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  } else {
    void* place = platform::detail::sharedAllocate(sizeof(U));
    U* p;
    try {
      p = ::new (place) U(std::forward<Args>(args)...);
    } catch (...) {
      platform::detail::sharedFree(place);
      throw;
    }
    std::shared_ptr<const void> owner = platform::detail::sharedAdopt(place, &platform::detail::sharedDestroy<U>);
    if constexpr (std::is_base_of_v<SharedSelf, U>) static_cast<const SharedSelf*>(p)->weakSelf_ = owner;
    return std::shared_ptr<B>(std::move(owner), static_cast<B*>(p));
  }
}

// makeSharedAs with the count and the object in a block of the thread's
// node pool: for nodes that loops make and drop by the million (IO's steps).
template <class B, class T, class... Args>
  requires std::is_convertible_v<T*, B*>
std::shared_ptr<B> makeSharedPooledAs(Args&&... args) {
  using U = std::remove_const_t<T>;
  if constexpr (alignof(U) > 16 || std::is_base_of_v<SharedSelf, U>) {
    return strata::makeSharedAs<B, T>(std::forward<Args>(args)...);
  } else {
    void* place = platform::detail::sharedAllocatePooled(sizeof(U));
    U* p;
    try {
      p = ::new (place) U(std::forward<Args>(args)...);
    } catch (...) {
      platform::detail::sharedFreePooled(place, sizeof(U));
      throw;
    }
    return std::shared_ptr<B>(platform::detail::sharedAdoptPooled(place, sizeof(U), &platform::detail::sharedDestroy<U>),
                              static_cast<B*>(p));
  }
}

template <class T, class... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
  return strata::makeSharedAs<T, T>(std::forward<Args>(args)...);
}

}  // namespace strata
