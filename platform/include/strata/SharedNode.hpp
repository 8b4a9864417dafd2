// Shared nodes with one reference-count type. std::make_shared gives every
// class it makes a control block of its own, four virtual functions compiled
// in each unit that makes one; a combinator library with hundreds of node
// classes pays for hundreds of them. makeShared<T> puts every object under
// one control-block class, built once in libplatform.so, and leaves T only
// its own constructor and destructor. The count and the object share one
// allocation, as with std::make_shared.
//
//   std::shared_ptr<const Node> n = makeShared<LeafNode>(42);
//   struct Cont : SharedSelf { ... sharedSelf(this) ... };  // shared_from_this
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace strata {

namespace detail {
// The place of an object behind room for its count, 16-byte aligned.
void* sharedAllocate(std::size_t size);
void sharedFree(void* obj) noexcept;
// The owner of obj (placed by sharedAllocate): destroy(obj) runs when the
// last owner goes, the memory goes with the last weak reference.
std::shared_ptr<const void> sharedAdopt(void* obj, void (*destroy)(void*) noexcept) noexcept;
template <class T>
void sharedDestroy(void* p) noexcept {
  static_cast<T*>(p)->~T();
}
}  // namespace detail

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
  template <class T, class... Args>
  friend std::shared_ptr<T> makeShared(Args&&... args);
  mutable std::weak_ptr<const void> weakSelf_;
};

template <class T, class... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
  using U = std::remove_const_t<T>;
  if constexpr (alignof(U) > 16) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  } else {
    void* place = detail::sharedAllocate(sizeof(U));
    U* p;
    try {
      p = ::new (place) U(std::forward<Args>(args)...);
    } catch (...) {
      detail::sharedFree(place);
      throw;
    }
    std::shared_ptr<const void> owner = detail::sharedAdopt(place, &detail::sharedDestroy<U>);
    if constexpr (std::is_base_of_v<SharedSelf, U>) static_cast<const SharedSelf*>(p)->weakSelf_ = owner;
    return std::shared_ptr<T>(std::move(owner), p);
  }
}

}  // namespace strata
