// Stable names of shared values. makeStableName(p) names the object that the
// shared pointer p points to: two names are equal exactly when they were made
// from pointers to the same object under the same owner, however many copies
// of the pointer were taken. A name does not keep the object alive, but it
// keeps its identity: no object made later compares equal to it.
//
//   auto p = std::make_shared<const String>("x");
//   StableName<const String> a = runIO(makeStableName(p));
//   bool same = a == runIO(makeStableName(std::shared_ptr<const String>(p)));   // true
//   Int h = hashStableName(a);                                                  // equal names, equal indices
#pragma once

#include <cstdint>
#include <memory>

#include "strata/Basic.hpp"
#include "strata/System/IO.hpp"

namespace strata {

template <class A>
class StableName {
 public:
  explicit StableName(const std::shared_ptr<A>& p) noexcept : owner_(p), addr_(p.get()) {}

  // The object's index: its address, unique among the names alive at once.
  Int index() const noexcept { return static_cast<Int>(reinterpret_cast<std::intptr_t>(addr_)); }
  template <class B>
  bool sameAs(const StableName<B>& o) const noexcept {
    return addr_ == o.addr_ && !owner_.owner_before(o.owner_) && !o.owner_.owner_before(owner_);
  }
  friend bool operator==(const StableName& a, const StableName& b) noexcept { return a.sameAs(b); }

 private:
  // Held weakly: the owner's control block outlives the object, so while a
  // name exists no new owner can be mistaken for this one.
  std::weak_ptr<const void> owner_;
  const void* addr_;
  template <class B>
  friend class StableName;
};

template <class A>
IO<StableName<A>> makeStableName(std::shared_ptr<A> p) {
  return IO<StableName<A>>([p = std::move(p)] { return StableName<A>(p); });
}
template <class A>
Int hashStableName(const StableName<A>& n) noexcept {
  return n.index();
}
// Equality of names of values of different types.
template <class A, class B>
bool eqStableName(const StableName<A>& a, const StableName<B>& b) noexcept {
  return a.sameAs(b);
}

}  // namespace strata
