// Mutable boxed vectors on a state thread: MVector<S, A> is a slice (offset,
// length) of a shared slot array, so slicing is O(1) and slices write into
// their parent. Operations perform their effect at the call, inside the
// running ST or IO computation (S = RealWorld for IO: IOVector<A>).
//
//   auto mv = mutable_::replicate<RealWorld>(3, Int(0));
//   mutable_::write(mv, 1, Int(5));
//   Int x = mutable_::read(mv, 1);                 // 5
//   auto bigger = mutable_::grow(mv, 2);           // length 5, old elements first
//
// Ops (namespace strata::vector::mutable_): length, null, new_, unsafeNew,
// replicate, generate, read, write, modify, swap, unsafeRead, unsafeWrite,
// slice, unsafeSlice, take, drop, grow, unsafeGrow, set, copy, clone.
// Slots of an element type without a default value hold Maybe<A>; reading
// one never written raises "uninitialised element".
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Control/Monad/ST.hpp"
#include "strata/Data/Vector/Generic/Mutable/Base.hpp"

namespace strata::vector {

}  // namespace strata::vector
namespace strata::platform::detail::vector {
using namespace strata::vector;
[[noreturn]] void indexOutOfBounds(const char* fn, Int i, Int n);
[[noreturn]] void sliceOutOfBounds(const char* fn, Int i, Int m, Int n);
[[noreturn]] void negativeLength(const char* fn, Int n);
[[noreturn]] void emptyVector(const char* fn);
[[noreturn]] void uninitialisedElement();

template <class A>
inline constexpr bool plainSlot = std::is_default_constructible_v<A> && std::is_copy_assignable_v<A>;
// A slot: the element itself when it has a default value, else an optional
// one, so new storage never needs an element.
template <class A>
using Slot = std::conditional_t<plainSlot<A>, A, std::optional<A>>;
template <class A>
using Store = std::shared_ptr<Slot<A>[]>;

template <class A>
inline const A& slotGet(const Slot<A>& s) {
  if constexpr (plainSlot<A>) {
    return s;
  } else {
    if (!s) uninitialisedElement();
    return *s;
  }
}
template <class A, class X>
inline void slotPut(Slot<A>& s, X&& x) {
  if constexpr (plainSlot<A>)
    s = std::forward<X>(x);
  else
    s.emplace(std::forward<X>(x));
}
template <class A>
Store<A> allocate(Int n) {
  return std::make_shared<Slot<A>[]>(static_cast<std::size_t>(n));
}

// Walks slots as elements.
template <class A>
class SlotIter {
 public:
  using value_type = A;
  using difference_type = std::ptrdiff_t;
  using reference = const A&;
  using iterator_category = std::random_access_iterator_tag;
  SlotIter() noexcept = default;
  explicit SlotIter(const Slot<A>* p) noexcept : p_(p) {}
  const A& operator*() const { return slotGet<A>(*p_); }
  const A* operator->() const { return &slotGet<A>(*p_); }
  const A& operator[](difference_type k) const { return slotGet<A>(p_[k]); }
  SlotIter& operator++() noexcept { ++p_; return *this; }
  SlotIter operator++(int) noexcept { return SlotIter(p_++); }
  SlotIter& operator--() noexcept { --p_; return *this; }
  SlotIter operator--(int) noexcept { return SlotIter(p_--); }
  SlotIter& operator+=(difference_type k) noexcept { p_ += k; return *this; }
  SlotIter& operator-=(difference_type k) noexcept { p_ -= k; return *this; }
  friend SlotIter operator+(SlotIter i, difference_type k) noexcept { return i += k; }
  friend SlotIter operator+(difference_type k, SlotIter i) noexcept { return i += k; }
  friend SlotIter operator-(SlotIter i, difference_type k) noexcept { return i -= k; }
  friend difference_type operator-(SlotIter a, SlotIter b) noexcept { return a.p_ - b.p_; }
  friend bool operator==(SlotIter a, SlotIter b) noexcept { return a.p_ == b.p_; }
  friend auto operator<=>(SlotIter a, SlotIter b) noexcept { return a.p_ <=> b.p_; }

 private:
  const Slot<A>* p_ = nullptr;
};
}  // namespace strata::platform::detail::vector
namespace strata::vector {

template <class S, class A>
class MVector {
 public:
  using value_type = A;
  using Store = platform::detail::vector::Store<A>;

  MVector() noexcept = default;
  MVector(Store s, Int off, Int len) noexcept : store_(std::move(s)), off_(off), len_(len) {}

  Int size() const noexcept { return len_; }
  Int length() const noexcept { return len_; }
  bool null() const noexcept { return len_ == 0; }
  const Store& store() const noexcept { return store_; }
  Int offset() const noexcept { return off_; }
  platform::detail::vector::Slot<A>* slots() const noexcept { return store_.get() + off_; }

  // Unchecked element access.
  const A& at(Int i) const { return platform::detail::vector::slotGet<A>(slots()[i]); }
  template <class X>
  void put(Int i, X&& x) const {
    platform::detail::vector::slotPut<A>(slots()[i], std::forward<X>(x));
  }

 private:
  Store store_;
  Int off_ = 0;
  Int len_ = 0;
};

template <class A>
using IOVector = MVector<RealWorld, A>;
template <class S, class A>
using STVector = MVector<S, A>;

}  // namespace strata::vector

namespace strata::vector::generic {
template <class S, class A>
struct MVector<vector::MVector<S, A>> : MVectorDefaults<MVector<vector::MVector<S, A>>, vector::MVector<S, A>> {
  using MV = vector::MVector<S, A>;
  static Int basicLength(const MV& v) noexcept { return v.size(); }
  static MV basicUnsafeSlice(Int i, Int n, const MV& v) noexcept { return MV(v.store(), v.offset() + i, n); }
  static bool basicOverlaps(const MV& a, const MV& b) noexcept {
    return a.store() == b.store() && a.offset() < b.offset() + b.size() && b.offset() < a.offset() + a.size();
  }
  static MV basicUnsafeNew(Int n) { return MV(platform::detail::vector::allocate<A>(n), 0, n); }
  static A basicUnsafeRead(const MV& v, Int i) { return v.at(i); }
  static void basicUnsafeWrite(const MV& v, Int i, const A& x) { v.put(i, x); }
  static void basicSet(const MV& v, const A& x) {
    for (Int i = 0; i < v.size(); ++i) v.put(i, x);
  }
  static void basicUnsafeCopy(const MV& dst, const MV& src) {
    std::copy(src.slots(), src.slots() + src.size(), dst.slots());
  }
  static void basicUnsafeMove(const MV& dst, const MV& src) {
    if (dst.slots() <= src.slots())
      std::copy(src.slots(), src.slots() + src.size(), dst.slots());
    else
      std::copy_backward(src.slots(), src.slots() + src.size(), dst.slots() + src.size());
  }
};
}  // namespace strata::vector::generic

namespace strata::vector::mutable_ {

template <class S, class A>
Int length(const MVector<S, A>& v) noexcept {
  return v.size();
}
template <class S, class A>
bool null(const MVector<S, A>& v) noexcept {
  return v.null();
}

// n new slots; raises on a negative n.
template <class S, class A>
MVector<S, A> new_(Int n) {
  if (n < 0) platform::detail::vector::negativeLength("new", n);
  return generic::MVector<MVector<S, A>>::basicUnsafeNew(n);
}
template <class S, class A>
MVector<S, A> unsafeNew(Int n) {
  return generic::MVector<MVector<S, A>>::basicUnsafeNew(n);
}
// n copies of x; empty for n <= 0.
template <class S, class A>
MVector<S, std::decay_t<A>> replicate(Int n, A&& x) {
  using MV = MVector<S, std::decay_t<A>>;
  MV v = generic::MVector<MV>::basicUnsafeNew(std::max<Int>(n, 0));
  generic::MVector<MV>::basicSet(v, x);
  return v;
}
template <class S, class F>
auto generate(Int n, F&& f) {
  using A = ResultOf<F&, Int>;
  MVector<S, A> v = generic::MVector<MVector<S, A>>::basicUnsafeNew(std::max<Int>(n, 0));
  for (Int i = 0; i < v.size(); ++i) v.put(i, std::invoke(f, i));
  return v;
}

template <class S, class A>
A read(const MVector<S, A>& v, Int i) {
  if (i < 0 || i >= v.size()) platform::detail::vector::indexOutOfBounds("read", i, v.size());
  return v.at(i);
}
template <class S, class A>
A unsafeRead(const MVector<S, A>& v, Int i) {
  return v.at(i);
}
template <class S, class A, class X>
void write(const MVector<S, A>& v, Int i, X&& x) {
  if (i < 0 || i >= v.size()) platform::detail::vector::indexOutOfBounds("write", i, v.size());
  v.put(i, std::forward<X>(x));
}
template <class S, class A, class X>
void unsafeWrite(const MVector<S, A>& v, Int i, X&& x) {
  v.put(i, std::forward<X>(x));
}
template <class S, class A, class F>
void modify(const MVector<S, A>& v, F&& f, Int i) {
  if (i < 0 || i >= v.size()) platform::detail::vector::indexOutOfBounds("modify", i, v.size());
  v.put(i, std::invoke(f, v.at(i)));
}
template <class S, class A>
void swap(const MVector<S, A>& v, Int i, Int j) {
  if (i < 0 || i >= v.size()) platform::detail::vector::indexOutOfBounds("swap", i, v.size());
  if (j < 0 || j >= v.size()) platform::detail::vector::indexOutOfBounds("swap", j, v.size());
  std::swap(v.slots()[i], v.slots()[j]);
}

// The n elements from i, sharing v's slots; raises outside v.
template <class S, class A>
MVector<S, A> slice(Int i, Int n, const MVector<S, A>& v) {
  if (i < 0 || n < 0 || i > v.size() - n) platform::detail::vector::sliceOutOfBounds("slice", i, n, v.size());
  return MVector<S, A>(v.store(), v.offset() + i, n);
}
template <class S, class A>
MVector<S, A> unsafeSlice(Int i, Int n, const MVector<S, A>& v) noexcept {
  return MVector<S, A>(v.store(), v.offset() + i, n);
}
template <class S, class A>
MVector<S, A> take(Int n, const MVector<S, A>& v) noexcept {
  return unsafeSlice(0, std::clamp<Int>(n, 0, v.size()), v);
}
template <class S, class A>
MVector<S, A> drop(Int n, const MVector<S, A>& v) noexcept {
  Int k = std::clamp<Int>(n, 0, v.size());
  return unsafeSlice(k, v.size() - k, v);
}

// A new vector of by more slots, v's elements first; v is unchanged.
template <class S, class A>
MVector<S, A> grow(const MVector<S, A>& v, Int by) {
  if (by < 0) platform::detail::vector::negativeLength("grow", by);
  return generic::MVector<MVector<S, A>>::basicUnsafeGrow(v, by);
}
template <class S, class A>
MVector<S, A> unsafeGrow(const MVector<S, A>& v, Int by) {
  return generic::MVector<MVector<S, A>>::basicUnsafeGrow(v, by);
}

template <class S, class A>
void set(const MVector<S, A>& v, const A& x) {
  generic::MVector<MVector<S, A>>::basicSet(v, x);
}
// Copies src into dst; raises unless the lengths agree and they do not overlap.
template <class S, class A>
void copy(const MVector<S, A>& dst, const MVector<S, A>& src) {
  using I = generic::MVector<MVector<S, A>>;
  if (dst.size() != src.size()) platform::detail::vector::sliceOutOfBounds("copy", 0, src.size(), dst.size());
  if (I::basicOverlaps(dst, src)) error("Data.Vector.Mutable.copy: overlapping vectors");
  I::basicUnsafeCopy(dst, src);
}
// As copy, overlapping allowed.
template <class S, class A>
void move(const MVector<S, A>& dst, const MVector<S, A>& src) {
  if (dst.size() != src.size()) platform::detail::vector::sliceOutOfBounds("move", 0, src.size(), dst.size());
  generic::MVector<MVector<S, A>>::basicUnsafeMove(dst, src);
}
template <class S, class A>
MVector<S, A> clone(const MVector<S, A>& v) {
  using I = generic::MVector<MVector<S, A>>;
  MVector<S, A> r = I::basicUnsafeNew(v.size());
  I::basicUnsafeCopy(r, v);
  return r;
}

}  // namespace strata::vector::mutable_
