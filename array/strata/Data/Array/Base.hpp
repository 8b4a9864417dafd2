// Arrays over any index type. Immutable arrays implement IArray, mutable ones
// MArray; the generic operations below (array, at, accumArray, readArray,
// freeze, ...) turn indices into 0-based offsets once, with safeIndex, and
// then work through an implementation's unchecked offset operations.
// UArray/STUArray keep seventeen element types packed in one byte buffer
// (Bool one bit each); Array/STArray hold lazy elements.
//
//   auto a = listArray<UArray<Int, Int64>>({0, 9}, List<Int64>{1, 2, 3});
//   Int64 x = at(a, Int(2));                                  // 3
//   auto h = accumArray<UArray<Int, Int>>(std::plus<>{}, 0, {0, 3}, pairs);
//
// IArray<A> (immutable) slots: bounds, numElements, unsafeArray, unsafeAt,
// unsafeReplace, unsafeAccum, unsafeAccumArray; the last three have
// defaults (IArrayDefaults: a boxed mutable copy, updated, frozen).
// MArray<M> (mutable) slots: getBounds, getNumElements, newArray, newArray_,
// unsafeNewArray_, unsafeRead, unsafeWrite; MArrayDefaults gives newArray
// from unsafeNewArray_ and the other two from newArray (minimal complete
// definition: newArray or unsafeNewArray_). Guarantees: count == rangeSize
// of the bounds, offsets run 0..count-1, pairs apply in list order (the
// last one wins; accumulation passes the old element first).
#pragma once

#include <algorithm>
#include <concepts>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Lazy.hpp"
#include "strata/SharedRelease.hpp"
#include "strata/Data/List.hpp"
#include "strata/Foreign/Ptr.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Control/Monad/ST.hpp"
#include "strata/TyCon.hpp"

namespace strata::array {

using strata::Bounds;
using strata::Ix;

// ---- Errors (each with its one-entry call-stack record) ----------------

// "Negative range size".
[[noreturn]] void negativeRangeSize();
// "Error in array index; k not in range [0..n)".
[[noreturn]] void arrayIndexError(Int k, Int n);
// "MArray: undefined array element".
[[noreturn]] void undefinedArrayElement();
// "undefined array element": a cell of a boxed immutable array that nothing
// filled (no call-stack record: the boxed array's own error, not one of
// Data.Array.Base).
[[noreturn]] void undefinedBoxedElement();
// "Data.Array.Base.safe_scale: Overflow; scale: s, n: n".
[[noreturn]] void scaleOverflow(Int scale, Int n);

// ---- Checks ------------------------------------------------------------

// The element count of the bounds; raises "Negative range size" below 0.
template <IsIx I>
Int safeRangeSize(const Bounds<I>& b) {
  Int r = Ix<I>::rangeSize(b);
  if (r < 0) negativeRangeSize();
  return r;
}

// The offset of i; the index type's own error outside the bounds, the
// array-index error for an offset outside 0..n-1.
namespace detail {
// The failure of an index check: the index type's error outside the bounds,
// else the array-index error (or the capacity's, when the count passed).
template <IsIx I>
[[gnu::noinline, gnu::cold, noreturn]] void indexFailed(Bounds<I> b, Int n, I i, Int cap) {
  Int k = Ix<I>::index(b, i);
  if (k < 0 || k >= n) arrayIndexError(k, n);
  arrayIndexError(k, cap);
}
// For integer indices one test covers all: l <= i <= u, i - l below the
// count and below a further limit (a buffer's capacity).
template <MachineIntegral I>
inline Int integralOffset(const Bounds<I>& b, Int n, const I& i, Int cap) {
  Word lo = static_cast<Word>(static_cast<Word64>(b.first));
  Word k = static_cast<Word>(static_cast<Word64>(i)) - lo;
  Word ul = static_cast<Word>(static_cast<Word64>(b.second)) - lo;
  // Offsets below span are inside the bounds (a full 64-bit range stops one
  // short of 2^64, more than any count).
  Word span = b.first <= b.second ? (ul == ~Word(0) ? ul : ul + 1) : 0;
  Word lim = std::min({span, n < 0 ? Word(0) : static_cast<Word>(n), static_cast<Word>(cap)});
  if (k < lim) [[likely]]
    return static_cast<Int>(k);
  indexFailed(b, n, i, cap);
}
}  // namespace detail

template <IsIx I>
Int safeIndex(const Bounds<I>& b, Int n, const I& i) {
  if constexpr (MachineIntegral<I>) {
    return detail::integralOffset(b, n, i, std::numeric_limits<Int>::max());
  } else {
    Int k = Ix<I>::index(b, i);
    if (k < 0 || k >= n) [[unlikely]]
      arrayIndexError(k, n);
    return k;
  }
}

namespace detail {
// A cast to a wider element type keeps the count while the buffer holds
// fewer whole elements: the unboxed records give that capacity, and every
// walk stops and every checked index fails at it. Other arrays hold their
// whole count.
template <class X>
Int capacityOf(const X& x) noexcept {
  if constexpr (requires { x.capacity(); })
    return x.capacity();
  else
    return std::numeric_limits<Int>::max();
}
// The offsets a walk over x may visit: its count n, cut at its capacity.
template <class X>
Int reachOf(const X& x, Int n) noexcept {
  return std::min(n, capacityOf(x));
}
// safeIndex, and the offset also below cap (the array-index error with the
// capacity otherwise).
template <IsIx I>
Int offsetWithin(const Bounds<I>& b, Int n, const I& i, Int cap) {
  if constexpr (MachineIntegral<I>) {
    return integralOffset(b, n, i, cap);
  } else {
    Int k = safeIndex(b, n, i);
    if (k >= cap) [[unlikely]]
      arrayIndexError(k, cap);
    return k;
  }
}
}  // namespace detail

// The value of a boxed slot nothing has written: forcing it raises
// "MArray: undefined array element". One shared value per element type.
template <class E>
const Lazy<E>& arrEleBottom() {
  static const Lazy<E> bottom = lazy([]() -> E { undefinedArrayElement(); });
  return bottom;
}
// The value of a cell of a boxed immutable array built by unsafeArray that no
// pair named (a short listArray, an index array leaves out): forcing it
// raises "undefined array element". Not arrEleBottom, which is what the
// mutable arrays and the state-thread builders leave in unwritten slots.
template <class E>
const Lazy<E>& undefinedElement() {
  static const Lazy<E> bottom = lazy([]() -> E { undefinedBoxedElement(); });
  return bottom;
}

// ---- Byte counts -------------------------------------------------------

// scale * n, raising the overflow error when n is above (2^63-1) div scale.
Int safe_scale(Int scale, Int n);
inline Int scaleBy(Int w, Int n) {
  if (n > Int(0x7fffffffffffffffLL) / w) [[unlikely]]
    scaleOverflow(w, n);
  return n * w;
}
inline Int fLOAT_SCALE(Int n) { return scaleBy(4, n); }
inline Int dOUBLE_SCALE(Int n) { return scaleBy(8, n); }
inline Int wORD_SCALE(Int n) { return scaleBy(8, n); }
inline Int bOOL_SCALE(Int n) { return (n + 7) >> 3; }
inline Int bOOL_INDEX(Int i) { return i >> 6; }
inline Word bOOL_BIT(Int i) { return Word(1) << (static_cast<Word>(i) & 63u); }
inline Word bOOL_NOT_BIT(Int i) { return ~bOOL_BIT(i); }

// A byte buffer: a recorded byte count over storage in whole 64-bit words
// (or the alignment asked for), cleared when allocated so that no stale
// memory shows through. The address never moves.
class ByteBuffer {
 public:
  static std::shared_ptr<ByteBuffer> allocate(Int bytes, std::size_t align = alignof(Word64));
  ~ByteBuffer();
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  std::byte* data() const noexcept { return data_; }
  // The recorded byte count.
  Int size() const noexcept { return bytes_; }
  std::size_t storage() const noexcept { return storage_; }
  std::size_t alignment() const noexcept { return align_; }
  // A new buffer of the same recorded size holding the same bytes.
  std::shared_ptr<ByteBuffer> copy() const;

 private:
  ByteBuffer(std::byte* d, Int bytes, std::size_t storage, std::size_t align)
      : data_(d), bytes_(bytes), storage_(storage), align_(align) {}
  std::byte* data_;
  Int bytes_;
  std::size_t storage_;
  std::size_t align_;
};
using Buffer = std::shared_ptr<ByteBuffer>;

// ---- Unboxed element types ---------------------------------------------

template <class E>
struct Unboxed;  // the seventeen element types below, nothing else

namespace detail {
// A fixed-width element: w bytes at byte offset w*i, its bits unchanged.
template <class E, Int W>
struct FixedWidth {
  static_assert(sizeof(E) == W && std::is_trivially_copyable_v<E>);
  static constexpr Int width = W;  // bytes
  static constexpr Int limit = W == 1 ? Int(0x7fffffffffffffffLL) : Int(0x7fffffffffffffffLL) / W;
  static Int byteCount(Int n) {
    if constexpr (W == 1) {
      return n;
    } else {
      return scaleBy(W, n);
    }
  }
  static E zero() noexcept { return E{}; }
  static E load(const std::byte* p, Int i) noexcept {
    E e;
    std::memcpy(&e, p + i * W, W);
    return e;
  }
  static void store(std::byte* p, Int i, const E& x) noexcept { std::memcpy(p + i * W, &x, W); }
  // Offsets whose bytes lie inside a buffer of that many bytes.
  static Int capacity(Int bytes) noexcept { return bytes / W; }
};
}  // namespace detail

// clang-format off
template <> struct Unboxed<Int8> : detail::FixedWidth<Int8, 1> {};
template <> struct Unboxed<Word8> : detail::FixedWidth<Word8, 1> {};
template <> struct Unboxed<Int16> : detail::FixedWidth<Int16, 2> {};
template <> struct Unboxed<Word16> : detail::FixedWidth<Word16, 2> {};
template <> struct Unboxed<Char> : detail::FixedWidth<Char, 4> {};
template <> struct Unboxed<Float> : detail::FixedWidth<Float, 4> {};
template <> struct Unboxed<Int32> : detail::FixedWidth<Int32, 4> {};
template <> struct Unboxed<Word32> : detail::FixedWidth<Word32, 4> {};
template <> struct Unboxed<Int> : detail::FixedWidth<Int, 8> {};
template <> struct Unboxed<Word> : detail::FixedWidth<Word, 8> {};
template <> struct Unboxed<Int64> : detail::FixedWidth<Int64, 8> {};
template <> struct Unboxed<Word64> : detail::FixedWidth<Word64, 8> {};
template <> struct Unboxed<Double> : detail::FixedWidth<Double, 8> {};
template <class A> struct Unboxed<Ptr<A>> : detail::FixedWidth<Ptr<A>, 8> {};
template <class A> struct Unboxed<FunPtr<A>> : detail::FixedWidth<FunPtr<A>, 8> {};
template <class A> struct Unboxed<StablePtr<A>> : detail::FixedWidth<StablePtr<A>, 8> {};
// clang-format on

// Bool: element i is bit i mod 64 of 64-bit word i div 64.
template <>
struct Unboxed<Bool> {
  static constexpr Int width = 0;  // packed
  // Counts whose n + 7 would leave the Int range are refused, not wrapped.
  static Int byteCount(Int n) {
    if (n > std::numeric_limits<Int>::max() - 7) throw std::bad_alloc();
    return bOOL_SCALE(n);
  }
  static Bool zero() noexcept { return false; }
  static Bool load(const std::byte* p, Int i) noexcept {
    Word w;
    std::memcpy(&w, p + 8 * bOOL_INDEX(i), 8);
    return (w & bOOL_BIT(i)) != 0;
  }
  static void store(std::byte* p, Int i, Bool x) noexcept {
    Word w;
    std::memcpy(&w, p + 8 * bOOL_INDEX(i), 8);
    w = x ? (w | bOOL_BIT(i)) : (w & bOOL_NOT_BIT(i));
    std::memcpy(p + 8 * bOOL_INDEX(i), &w, 8);
  }
  static Int capacity(Int bytes) noexcept { return bytes * 8; }
};

template <class E>
concept IsUnboxed = requires { Unboxed<E>::width; };

// ---- Records -----------------------------------------------------------

// The unboxed immutable array: bounds, element count, byte buffer.
template <class I, class E>
class UArray {
 public:
  UArray(I l, I u, Int n, Buffer bytes)
      : lower(std::move(l)), upper(std::move(u)), count(n), payload(std::move(bytes)),
        data_(this->payload ? this->payload->data() : nullptr),
        capacity_(this->payload ? Unboxed<E>::capacity(this->payload->size()) : 0) {}
  I lower;
  I upper;
  Int count;
  Buffer payload;  // not written once the array exists
  const std::byte* data() const noexcept { return data_; }
  // The offsets whose bytes lie inside the buffer (below the count only when
  // the array was frozen from a cast).
  Int capacity() const noexcept { return capacity_; }

 private:
  const std::byte* data_;
  Int capacity_;
};

// The unboxed mutable array of state thread S; IOUArray is the RealWorld one.
// Its identity is its buffer.
template <class S, class I, class E>
class STUArray {
 public:
  STUArray(I l, I u, Int n, Buffer bytes)
      : lower(std::move(l)), upper(std::move(u)), count(n), payload(std::move(bytes)),
        data_(this->payload ? this->payload->data() : nullptr),
        capacity_(this->payload ? Unboxed<E>::capacity(this->payload->size()) : 0) {}
  I lower;
  I upper;
  Int count;
  Buffer payload;
  std::byte* data() const noexcept { return data_; }
  // The offsets whose bytes lie inside the buffer.
  Int capacity() const noexcept { return capacity_; }
  friend bool operator==(const STUArray& a, const STUArray& b) { return a.payload == b.payload; }

 private:
  std::byte* data_;
  Int capacity_;
};

// The boxed immutable array: slots hold lazy elements. Arrays nested in each
// other's cells a million deep are dropped by one loop, not one frame per
// level: the slots go through releaseShared.
template <class I, class E>
class Array {
 public:
  Array(I l, I u, Int n, std::shared_ptr<const std::vector<Lazy<E>>> cells)
      : lower(std::move(l)), upper(std::move(u)), count(n), slots(std::move(cells)) {}
  Array(const Array&) = default;
  Array(Array&&) noexcept = default;
  Array& operator=(Array o) {
    std::swap(lower, o.lower);
    std::swap(upper, o.upper);
    std::swap(count, o.count);
    std::swap(slots, o.slots);
    return *this;
  }
  ~Array() { releaseShared(std::move(slots)); }
  I lower;
  I upper;
  Int count;
  std::shared_ptr<const std::vector<Lazy<E>>> slots;
};

// The boxed mutable array; IOArray is the RealWorld one.
template <class S, class I, class E>
class STArray {
 public:
  STArray(I l, I u, Int n, std::shared_ptr<std::vector<Lazy<E>>> cells)
      : lower(std::move(l)), upper(std::move(u)), count(n), slots(std::move(cells)) {}
  STArray(const STArray&) = default;
  STArray(STArray&&) noexcept = default;
  STArray& operator=(STArray o) {
    std::swap(lower, o.lower);
    std::swap(upper, o.upper);
    std::swap(count, o.count);
    std::swap(slots, o.slots);
    return *this;
  }
  ~STArray() { releaseShared(std::move(slots)); }
  I lower;
  I upper;
  Int count;
  std::shared_ptr<std::vector<Lazy<E>>> slots;
  friend bool operator==(const STArray& a, const STArray& b) { return a.slots == b.slots; }
};

template <class I, class E>
using IOArray = STArray<RealWorld, I, E>;

// ---- Interfaces --------------------------------------------------------

template <class A>
struct IArray;  // no primary
template <class M>
struct MArray;  // no primary

template <class A>
using IndexOf = typename IArray<A>::Index;
template <class A>
using ElemOf = typename IArray<A>::Elem;
template <class M>
using MIndexOf = typename MArray<M>::Index;
template <class M>
using MElemOf = typename MArray<M>::Elem;

// An array type with an IArray, or an MArray, implementation, as generic
// code finds one: the interface's operations, probed.
template <class A>
concept IsIArray = requires(const A& a, const Bounds<typename IArray<A>::Index>& b) {
  { IArray<A>::bounds(a) } -> std::same_as<Bounds<typename IArray<A>::Index>>;
  { IArray<A>::numElements(a) } -> std::same_as<Int>;
  IArray<A>::unsafeAt(a, Int(0));
  { IArray<A>::unsafeArray(b, std::vector<std::pair<Int, typename IArray<A>::Elem>>()) } -> std::same_as<A>;
};
template <class M>
concept IsMArray = requires(const M& m, const Bounds<typename MArray<M>::Index>& b, const typename MArray<M>::Elem& x) {
  { MArray<M>::getBounds(m) } -> std::same_as<Bounds<typename MArray<M>::Index>>;
  { MArray<M>::getNumElements(m) } -> std::same_as<Int>;
  { MArray<M>::newArray(b, x) } -> std::same_as<M>;
  { MArray<M>::newArray_(b) } -> std::same_as<M>;
  { MArray<M>::unsafeNewArray_(b) } -> std::same_as<M>;
  MArray<M>::unsafeRead(m, Int(0));
  MArray<M>::unsafeWrite(m, Int(0), x);
};

namespace detail {
template <class T>
inline constexpr bool isLazyV = false;
template <class T>
inline constexpr bool isLazyV<Lazy<T>> = true;
template <class T>
concept IsLazy = isLazyV<T>;
// The value an element stands for: a boxed array's elements are lazy values.
template <class T>
struct ValueOf {
  using type = T;
};
template <class T>
struct ValueOf<Lazy<T>> {
  using type = T;
};
template <class T>
using ValueOfT = typename ValueOf<std::decay_t<T>>::type;
// An element as the target array holds it: boxed targets hold lazy values.
template <class T, class X>
T asElem(X&& x) {
  if constexpr (IsLazy<T> && !IsLazy<std::decay_t<X>>)
    return T::ready(std::forward<X>(x));
  else
    return T(std::forward<X>(x));
}

// Pairs (offset, element) for offsets 0.. of a list of elements, ending after
// n pairs or with the list; no cell of the list beyond the n-th is looked at.
template <class R>
class CountedPairs {
  using It = decltype(std::begin(std::declval<R&>()));
  using End = decltype(std::end(std::declval<R&>()));

 public:
  CountedPairs(R& r, Int n) : r_(r), n_(n) {}
  struct sentinel {};
  struct iterator {
    It it;
    End end;
    Int k, n;
    auto operator*() const { return std::pair<Int, std::decay_t<decltype(*it)>>{k, *it}; }
    iterator& operator++() {
      if (++k < n) ++it;
      return *this;
    }
    bool operator==(sentinel) const { return k >= n || it == end; }
  };
  iterator begin() { return iterator{std::begin(r_), std::end(r_), 0, n_}; }
  sentinel end() { return {}; }

 private:
  R& r_;
  Int n_;
};

// Pairs (index, x) of a range turned into (offset, x) as they are walked;
// the count comes from countOf on the first offset and is shared after.
template <class R, class I, class CountOf>
class OffsetPairs {
  using It = decltype(std::begin(std::declval<R&>()));
  using End = decltype(std::end(std::declval<R&>()));

 public:
  OffsetPairs(R& r, const Bounds<I>& b, CountOf c, Int cap)
      : r_(r), b_(b), countOf_(std::move(c)), cap_(cap) {}
  struct sentinel {};
  struct iterator {
    OffsetPairs* self;
    It it;
    End end;
    auto operator*() const {
      const auto& p = *it;
      if (self->n_ < 0) self->n_ = self->countOf_();
      return std::pair<Int, std::decay_t<decltype(p.second)>>{
          offsetWithin(self->b_, self->n_, p.first, self->cap_), p.second};
    }
    iterator& operator++() {
      ++it;
      return *this;
    }
    bool operator==(sentinel) const { return it == end; }
  };
  iterator begin() { return iterator{this, std::begin(r_), std::end(r_)}; }
  sentinel end() { return {}; }

 private:
  R& r_;
  Bounds<I> b_;
  CountOf countOf_;
  Int cap_;
  Int n_ = -1;
};

// For a new array (cap left out) or an existing one's copy (its capacity).
template <class I, class R, class C>
OffsetPairs<R, I, C> offsetPairs(R& r, const Bounds<I>& b, C c, Int cap = std::numeric_limits<Int>::max()) {
  return OffsetPairs<R, I, C>(r, b, std::move(c), cap);
}
}  // namespace detail

namespace detail {
template <class I>
concept KeepsNewArray = requires {
  { I::newArray(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsUnsafeNewArray = requires {
  { I::unsafeNewArray_(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
}  // namespace detail

// The defaults of MArray's constructors, through Self: newArray is
// unsafeNewArray_ with the element written at every offset in order (the
// count from safeRangeSize, after the allocation); newArray_ and
// unsafeNewArray_ are newArray with arrEleBottom. Minimal complete
// definition: newArray or unsafeNewArray_. An implementation that stores
// its elements as lazy values takes the undefined element unevaluated
// through its optional newArrayLazy(b, lazy); one that stores plain values
// evaluates it (raising the undefined-element error) as soon as a cell is
// to hold it.
template <class Self, class M>
struct MArrayDefaults {
  static KeepsDefault newArray(DefaultProbe);
  static KeepsDefault unsafeNewArray_(DefaultProbe);
  static constexpr bool complete = !(detail::KeepsNewArray<Self> && detail::KeepsUnsafeNewArray<Self>);

  template <class I, class X>
  static M newArray(const Bounds<I>& b, const X& x) {
    static_assert(complete, "MArray: an implementation must define newArray or unsafeNewArray_");
    M m = Self::unsafeNewArray_(b);
    Int n = safeRangeSize(b);
    for (Int k = 0; k < n; ++k) Self::unsafeWrite(m, k, x);
    return m;
  }
  template <class I>
  static M newArray_(const Bounds<I>& b) {
    return withBottom(b);
  }
  template <class I>
  static M unsafeNewArray_(const Bounds<I>& b) {
    static_assert(complete, "MArray: an implementation must define newArray or unsafeNewArray_");
    return withBottom(b);
  }

 private:
  template <class I>
  static M withBottom(const Bounds<I>& b) {
    using E = typename Self::Elem;
    if constexpr (requires { Self::newArrayLazy(b, arrEleBottom<E>()); }) {
      return Self::newArrayLazy(b, arrEleBottom<E>());
    } else if constexpr (detail::KeepsNewArray<Self>) {
      // The default newArray: the undefined element is evaluated by the
      // first write, so an empty range never evaluates it.
      M m = Self::unsafeNewArray_(b);
      if (safeRangeSize(b) > 0) arrEleBottom<E>().force();
      return m;
    } else {
      return Self::newArray(b, arrEleBottom<E>().force());
    }
  }
};

// IArray of UArray: every element stored as it arrives, cells no pair names
// hold the zero value.
template <class I, class E>
  requires IsUnboxed<E>
struct IArray<UArray<I, E>> {
  using A = UArray<I, E>;
  using Index = I;
  using Elem = E;
  template <class E2>
  using Rebind = UArray<I, E2>;
  using U = Unboxed<E>;

  static Bounds<I> bounds(const A& a) { return {a.lower, a.upper}; }
  static Int numElements(const A& a) noexcept { return a.count; }
  static E unsafeAt(const A& a, Int k) noexcept { return U::load(a.data(), k); }

  // A cleared buffer for n elements after the overflow and negative tests.
  static Buffer fresh(Int n) {
    Int bytes = U::byteCount(n);
    if (n < 0) negativeRangeSize();
    return ByteBuffer::allocate(bytes);
  }

  template <class R>
  static A unsafeArray(const Bounds<I>& b, R&& ies) {
    Int n = Ix<I>::rangeSize(b);
    Buffer buf = fresh(n);
    std::byte* p = buf->data();
    for (auto&& kv : ies) U::store(p, kv.first, static_cast<E>(kv.second));
    return A(b.first, b.second, n, std::move(buf));
  }
  template <class R>
  static A unsafeReplace(const A& a, R&& ies) {
    Buffer buf = a.payload->copy();
    std::byte* p = buf->data();
    for (auto&& kv : ies) U::store(p, kv.first, static_cast<E>(kv.second));
    return A(a.lower, a.upper, a.count, std::move(buf));
  }
  template <class F, class R>
  static A unsafeAccum(F f, const A& a, R&& ies) {
    Buffer buf = a.payload->copy();
    std::byte* p = buf->data();
    for (auto&& kv : ies) {
      Int k = kv.first;
      U::store(p, k, static_cast<E>(f(U::load(p, k), kv.second)));
    }
    return A(a.lower, a.upper, a.count, std::move(buf));
  }
  template <class F, class R>
  static A unsafeAccumArray(F f, const E& z, const Bounds<I>& b, R&& ies) {
    Int n = Ix<I>::rangeSize(b);
    Buffer buf = fresh(n);
    std::byte* p = buf->data();
    if constexpr (std::is_same_v<E, Bool>) {
      std::memset(p, z ? 0xFF : 0x00, static_cast<std::size_t>(buf->size()));
    } else {
      for (Int k = 0; k < n; ++k) U::store(p, k, z);
    }
    for (auto&& kv : ies) {
      Int k = kv.first;
      U::store(p, k, static_cast<E>(f(U::load(p, k), kv.second)));
    }
    return A(b.first, b.second, n, std::move(buf));
  }
};

// IArray of the boxed Array: elements stay unevaluated; cells no pair names
// hold undefinedElement and fail only when forced.
template <class I, class E>
struct IArray<Array<I, E>> {
  using A = Array<I, E>;
  using Index = I;
  using Elem = Lazy<E>;
  template <class E2>
  using Rebind = Array<I, typename E2::value_type>;
  using Slots = std::vector<Lazy<E>>;

  static Bounds<I> bounds(const A& a) { return {a.lower, a.upper}; }
  static Int numElements(const A& a) noexcept { return a.count; }
  static const Lazy<E>& unsafeAt(const A& a, Int k) noexcept { return (*a.slots)[static_cast<std::size_t>(k)]; }

  template <class R>
  static A unsafeArray(const Bounds<I>& b, R&& ies) {
    Int n = safeRangeSize(b);
    auto s = std::make_shared<Slots>(static_cast<std::size_t>(n), undefinedElement<E>());
    for (auto&& kv : ies) (*s)[static_cast<std::size_t>(kv.first)] = kv.second;
    return A(b.first, b.second, n, std::move(s));
  }
  template <class R>
  static A unsafeReplace(const A& a, R&& ies) {
    auto s = std::make_shared<Slots>(*a.slots);
    for (auto&& kv : ies) (*s)[static_cast<std::size_t>(kv.first)] = kv.second;
    return A(a.lower, a.upper, a.count, std::move(s));
  }
  // Each combination is forced before the next pair is taken.
  template <class F, class R>
  static A unsafeAccum(F f, const A& a, R&& ies) {
    auto s = std::make_shared<Slots>(*a.slots);
    for (auto&& kv : ies) {
      auto& slot = (*s)[static_cast<std::size_t>(kv.first)];
      slot = Lazy<E>::ready(f(slot.force(), kv.second));
    }
    return A(a.lower, a.upper, a.count, std::move(s));
  }
  template <class F, class R, class Z>
  static A unsafeAccumArray(F f, const Z& z, const Bounds<I>& b, R&& ies) {
    Int n = safeRangeSize(b);
    Lazy<E> z0 = toLazy(z);
    auto s = std::make_shared<Slots>(static_cast<std::size_t>(n), z0);
    for (auto&& kv : ies) {
      auto& slot = (*s)[static_cast<std::size_t>(kv.first)];
      slot = Lazy<E>::ready(f(slot.force(), kv.second));
    }
    return A(b.first, b.second, n, std::move(s));
  }
  static Lazy<E> toLazy(const Lazy<E>& x) { return x; }
  static Lazy<E> toLazy(const E& x) { return Lazy<E>::ready(x); }
};

// MArray of STUArray (and so of IOUArray).
template <class S, class I, class E>
  requires IsUnboxed<E>
struct MArray<STUArray<S, I, E>> {
  using M = STUArray<S, I, E>;
  using Index = I;
  using Elem = E;
  using U = Unboxed<E>;

  static Bounds<I> getBounds(const M& m) { return {m.lower, m.upper}; }
  static Int getNumElements(const M& m) noexcept { return m.count; }
  static M newArray(const Bounds<I>& b, const E& x) {
    Int n = Ix<I>::rangeSize(b);
    Int bytes = U::byteCount(n);
    if (n < 0) negativeRangeSize();
    Buffer buf = ByteBuffer::allocate(bytes);
    if constexpr (std::is_same_v<E, Bool>) {
      std::memset(buf->data(), x ? 0xFF : 0x00, static_cast<std::size_t>(bytes));
    } else {
      for (Int k = 0; k < n; ++k) U::store(buf->data(), k, x);
    }
    return M(b.first, b.second, n, std::move(buf));
  }
  // Every element the zero value: the cleared buffer already holds it.
  static M newArray_(const Bounds<I>& b) {
    Int n = Ix<I>::rangeSize(b);
    Int bytes = U::byteCount(n);
    if (n < 0) negativeRangeSize();
    return M(b.first, b.second, n, ByteBuffer::allocate(bytes));
  }
  static M unsafeNewArray_(const Bounds<I>& b) { return newArray_(b); }
  static E unsafeRead(const M& m, Int k) noexcept { return U::load(m.data(), k); }
  static void unsafeWrite(const M& m, Int k, const E& x) noexcept { U::store(m.data(), k, x); }
};

// MArray of the boxed STArray (and so of IOArray): newArray_ and
// unsafeNewArray_ are the defaults, newArray with arrEleBottom.
template <class S, class I, class E>
struct MArray<STArray<S, I, E>> : MArrayDefaults<MArray<STArray<S, I, E>>, STArray<S, I, E>> {
  using M = STArray<S, I, E>;
  using Index = I;
  using Elem = E;
  using Slots = std::vector<Lazy<E>>;

  static Bounds<I> getBounds(const M& m) { return {m.lower, m.upper}; }
  static Int getNumElements(const M& m) noexcept { return m.count; }
  static M newArray(const Bounds<I>& b, const E& x) { return newArrayLazy(b, Lazy<E>::ready(x)); }
  // Every slot holding x as it is, evaluated or not.
  static M newArrayLazy(const Bounds<I>& b, const Lazy<E>& x) {
    Int n = safeRangeSize(b);
    return M(b.first, b.second, n, std::make_shared<Slots>(static_cast<std::size_t>(n), x));
  }
  // Forces the slot: an unwritten one raises the undefined-element error.
  static E unsafeRead(const M& m, Int k) { return (*m.slots)[static_cast<std::size_t>(k)].force(); }
  static const Lazy<E>& unsafeReadLazy(const M& m, Int k) { return (*m.slots)[static_cast<std::size_t>(k)]; }
  static void unsafeWrite(const M& m, Int k, const E& x) {
    (*m.slots)[static_cast<std::size_t>(k)] = Lazy<E>::ready(x);
  }
  // Stores the element as it is, evaluated or not.
  static void unsafeWriteLazy(const M& m, Int k, const Lazy<E>& x) { (*m.slots)[static_cast<std::size_t>(k)] = x; }
};

// ---- Immutable operations ----------------------------------------------

template <class A>
Bounds<IndexOf<A>> bounds(const A& a) {
  return IArray<A>::bounds(a);
}
template <class A>
Int numElements(const A& a) {
  return IArray<A>::numElements(a);
}
template <class A>
decltype(auto) unsafeAt(const A& a, Int k) {
  return IArray<A>::unsafeAt(a, k);
}

// The element at index i (the `!` operation).
template <class A>
decltype(auto) at(const A& a, const IndexOf<A>& i) {
  return IArray<A>::unsafeAt(
      a, detail::offsetWithin(IArray<A>::bounds(a), IArray<A>::numElements(a), i, detail::capacityOf(a)));
}

// The forced element of a boxed array at index i.
template <class I, class E>
const E& force(const Array<I, E>& a, const I& i) {
  return at(a, i).force();
}

// An array from (index, element) pairs; the later pair for an index wins.
template <class A, class R>
A array(const Bounds<IndexOf<A>>& b, R&& ies) {
  auto ps = detail::offsetPairs(ies, b, [&b] { return safeRangeSize(b); });
  return IArray<A>::unsafeArray(b, ps);
}
template <class A>
A array(const Bounds<IndexOf<A>>& b, std::initializer_list<std::pair<IndexOf<A>, ElemOf<A>>> ies) {
  return array<A>(b, std::vector<std::pair<IndexOf<A>, ElemOf<A>>>(ies));
}

// An array from the elements of a list in offset order, cut at the range
// size; an empty range never looks at the list.
template <class A, class R>
A listArray(const Bounds<IndexOf<A>>& b, R&& es) {
  Int n = Ix<IndexOf<A>>::rangeSize(b);
  if (n < 0) negativeRangeSize();
  if (n == 0) return IArray<A>::unsafeArray(b, std::vector<std::pair<Int, ElemOf<A>>>{});
  detail::CountedPairs<std::remove_reference_t<R>> ps(es, n);
  return IArray<A>::unsafeArray(b, ps);
}
template <class A>
A listArray(const Bounds<IndexOf<A>>& b, std::initializer_list<ElemOf<A>> es) {
  return listArray<A>(b, std::vector<ElemOf<A>>(es));
}

template <class A>
List<IndexOf<A>> indices(const A& a) {
  return Ix<IndexOf<A>>::range(IArray<A>::bounds(a));
}

// The elements in offset order, each read when its cell is first needed.
template <class A>
List<std::decay_t<ElemOf<A>>> elems(const A& a) {
  Int n = detail::reachOf(a, IArray<A>::numElements(a));
  if (n <= 0) return {};
  return list::map([a](Int k) { return std::decay_t<ElemOf<A>>(IArray<A>::unsafeAt(a, k)); },
                   rangeFromTo(Int(0), n - 1));
}

// The (index, element) pairs in index order.
template <class A>
List<std::pair<IndexOf<A>, std::decay_t<ElemOf<A>>>> regroups(const A& a) {
  auto b = IArray<A>::bounds(a);
  Int n = IArray<A>::numElements(a);
  Int reach = detail::reachOf(a, n);
  auto is = Ix<IndexOf<A>>::range(b);
  if (reach < n) is = strata::take(reach, std::move(is));
  return list::map(
      [a, b, n](const IndexOf<A>& i) {
        return std::pair<IndexOf<A>, std::decay_t<ElemOf<A>>>{i, IArray<A>::unsafeAt(a, safeIndex(b, n, i))};
      },
      std::move(is));
}

// A copy of a with the listed elements replaced (the `//` operation).
template <class A, class R>
A update(const A& a, R&& ies) {
  auto b = IArray<A>::bounds(a);
  Int n = IArray<A>::numElements(a);
  auto ps = detail::offsetPairs(ies, b, [n] { return n; }, detail::capacityOf(a));
  return IArray<A>::unsafeReplace(a, ps);
}
template <class A>
A update(const A& a, std::initializer_list<std::pair<IndexOf<A>, ElemOf<A>>> ies) {
  return update(a, std::vector<std::pair<IndexOf<A>, ElemOf<A>>>(ies));
}

template <class A, class F, class R>
A accum(F f, const A& a, R&& ivs) {
  auto b = IArray<A>::bounds(a);
  Int n = IArray<A>::numElements(a);
  auto ps = detail::offsetPairs(ivs, b, [n] { return n; }, detail::capacityOf(a));
  return IArray<A>::unsafeAccum(std::move(f), a, ps);
}

// An array of z everywhere, each listed value combined in with f(old, v).
template <class A, class F, class Z, class R>
A accumArray(F f, const Z& z, const Bounds<IndexOf<A>>& b, R&& ivs) {
  auto ps = detail::offsetPairs(ivs, b, [&b] { return safeRangeSize(b); });
  return IArray<A>::unsafeAccumArray(std::move(f), z, b, ps);
}

// f over every element, into an array of the same kind (B's element type).
template <class B, class A, class F>
B amap(F f, const A& a) {
  auto b = IArray<A>::bounds(a);
  Int n = detail::reachOf(a, IArray<A>::numElements(a));
  struct Gen {
    const A& a;
    F& f;
    Int n;
    struct sentinel {};
    struct iterator {
      const Gen* g;
      Int k;
      auto operator*() const { return std::pair<Int, ElemOf<B>>{k, ElemOf<B>(g->f(IArray<A>::unsafeAt(g->a, k)))}; }
      iterator& operator++() {
        ++k;
        return *this;
      }
      bool operator==(sentinel) const { return k >= g->n; }
    };
    iterator begin() const { return {this, 0}; }
    sentinel end() const { return {}; }
  } gen{a, f, n};
  return IArray<B>::unsafeArray(b, gen);
}

// An array over b whose element at i is the source's element at g(i).
template <class B, class A, class G>
B ixmap(const Bounds<IndexOf<B>>& b, G g, const A& src) {
  auto sb = IArray<A>::bounds(src);
  Int sn = IArray<A>::numElements(src);
  Int scap = detail::capacityOf(src);
  Int n = safeRangeSize(b);
  std::vector<std::pair<Int, ElemOf<B>>> ps;
  ps.reserve(static_cast<std::size_t>(n));
  for (const auto& i : Ix<IndexOf<B>>::range(b)) {
    Int k = safeIndex(b, n, i);
    if constexpr (std::is_same_v<ElemOf<B>, ElemOf<A>> && !IsUnboxed<ElemOf<B>>) {
      // Boxed: a bad source index fails only that element.
      auto j = g(i);
      ps.emplace_back(k, ElemOf<B>(lazy([src, sb, sn, j] {
                        return IArray<A>::unsafeAt(src, safeIndex(sb, sn, j)).force();
                      })));
    } else {
      Int at = detail::offsetWithin(sb, sn, g(i), scap);
      ps.emplace_back(k, detail::asElem<ElemOf<B>>(IArray<A>::unsafeAt(src, at)));
    }
  }
  return IArray<B>::unsafeArray(b, ps);
}

// ---- Mutable operations ------------------------------------------------

template <class M>
Bounds<MIndexOf<M>> getBounds(const M& m) {
  return MArray<M>::getBounds(m);
}
template <class M>
Int getNumElements(const M& m) {
  return MArray<M>::getNumElements(m);
}
template <class M>
M newArray(const Bounds<MIndexOf<M>>& b, const MElemOf<M>& x) {
  return MArray<M>::newArray(b, x);
}
template <class M>
M newArray_(const Bounds<MIndexOf<M>>& b) {
  return MArray<M>::newArray_(b);
}
template <class M>
M unsafeNewArray_(const Bounds<MIndexOf<M>>& b) {
  return MArray<M>::unsafeNewArray_(b);
}
template <class M>
MElemOf<M> unsafeRead(const M& m, Int k) {
  return MArray<M>::unsafeRead(m, k);
}
template <class M>
void unsafeWrite(const M& m, Int k, const MElemOf<M>& x) {
  MArray<M>::unsafeWrite(m, k, x);
}

namespace detail {
template <class M>
Int checkedOffset(const M& m, const MIndexOf<M>& i) {
  return offsetWithin(MArray<M>::getBounds(m), MArray<M>::getNumElements(m), i, capacityOf(m));
}
}  // namespace detail

template <class M>
MElemOf<M> readArray(const M& m, const MIndexOf<M>& i) {
  return MArray<M>::unsafeRead(m, detail::checkedOffset(m, i));
}
template <class M>
void writeArray(const M& m, const MIndexOf<M>& i, const MElemOf<M>& x) {
  MArray<M>::unsafeWrite(m, detail::checkedOffset(m, i), x);
}

// A new array filled from a list in offset order; a shorter list leaves the
// rest at the implementation's default.
template <class M, class R>
M newListArray(const Bounds<MIndexOf<M>>& b, R&& es) {
  M m = MArray<M>::newArray_(b);
  Int n = MArray<M>::getNumElements(m);
  if (n > 0) {
    detail::CountedPairs<std::remove_reference_t<R>> ps(es, n);
    for (auto&& kv : ps) MArray<M>::unsafeWrite(m, kv.first, kv.second);
  }
  return m;
}
template <class M>
M newListArray(const Bounds<MIndexOf<M>>& b, std::initializer_list<MElemOf<M>> es) {
  return newListArray<M>(b, std::vector<MElemOf<M>>(es));
}

// The elements as they are now, in offset order.
template <class M>
List<MElemOf<M>> getElems(const M& m) {
  Int n = detail::reachOf(m, MArray<M>::getNumElements(m));
  std::vector<MElemOf<M>> v;
  v.reserve(static_cast<std::size_t>(std::max<Int>(n, 0)));
  for (Int k = 0; k < n; ++k) v.push_back(MArray<M>::unsafeRead(m, k));
  return List<MElemOf<M>>(std::move(v));
}

// The (index, element) pairs as they are now, in index order.
template <class M>
List<std::pair<MIndexOf<M>, MElemOf<M>>> getRegroups(const M& m) {
  auto b = MArray<M>::getBounds(m);
  Int n = MArray<M>::getNumElements(m);
  Int left = detail::reachOf(m, n);
  std::vector<std::pair<MIndexOf<M>, MElemOf<M>>> v;
  for (const auto& i : Ix<MIndexOf<M>>::range(b)) {
    if (left-- <= 0) break;
    v.emplace_back(i, MArray<M>::unsafeRead(m, safeIndex(b, n, i)));
  }
  return List<std::pair<MIndexOf<M>, MElemOf<M>>>(std::move(v));
}

// A new array of f applied to every element.
template <class M2, class M, class F>
M2 mapArray(F f, const M& m) {
  auto b = MArray<M>::getBounds(m);
  Int n = detail::reachOf(m, MArray<M>::getNumElements(m));
  M2 r = MArray<M2>::unsafeNewArray_(b);
  for (Int k = 0; k < n; ++k) MArray<M2>::unsafeWrite(r, k, f(MArray<M>::unsafeRead(m, k)));
  return r;
}

// A new array over b whose element at i is m's element at g(i).
template <class M2, class M, class G>
M2 mapIndices(const Bounds<MIndexOf<M2>>& b, G g, const M& m) {
  M2 r = MArray<M2>::unsafeNewArray_(b);
  Int n = MArray<M2>::getNumElements(r);
  for (const auto& i : Ix<MIndexOf<M2>>::range(b)) MArray<M2>::unsafeWrite(r, safeIndex(b, n, i), readArray(m, g(i)));
  return r;
}

// ---- Freezing and thawing ----------------------------------------------

// Element-by-element copies between any two array types.
template <class A, class M>
A freeze(const M& m) {
  auto b = MArray<M>::getBounds(m);
  Int n = detail::reachOf(m, MArray<M>::getNumElements(m));
  std::vector<std::pair<Int, ElemOf<A>>> ps;
  ps.reserve(static_cast<std::size_t>(std::max<Int>(n, 0)));
  for (Int k = 0; k < n; ++k) {
    if constexpr (requires { MArray<M>::unsafeReadLazy(m, k); } && detail::IsLazy<ElemOf<A>>)
      ps.emplace_back(k, MArray<M>::unsafeReadLazy(m, k));  // unwritten slots stay unforced
    else
      ps.emplace_back(k, detail::asElem<ElemOf<A>>(MArray<M>::unsafeRead(m, k)));
  }
  return IArray<A>::unsafeArray(b, ps);
}
template <class M, class A>
M thaw(const A& a) {
  M m = MArray<M>::unsafeNewArray_(IArray<A>::bounds(a));
  Int n = detail::reachOf(a, IArray<A>::numElements(a));
  // A boxed target takes each element unevaluated, so one that fails fails
  // only where the new array's cell is used; a target of raw values reads
  // it at the write.
  for (Int k = 0; k < n; ++k) {
    if constexpr (requires { MArray<M>::unsafeWriteLazy(m, k, IArray<A>::unsafeAt(a, k)); })
      MArray<M>::unsafeWriteLazy(m, k, IArray<A>::unsafeAt(a, k));
    else if constexpr (requires { IArray<A>::unsafeAt(a, k).force(); })
      MArray<M>::unsafeWrite(m, k, IArray<A>::unsafeAt(a, k).force());
    else
      MArray<M>::unsafeWrite(m, k, MElemOf<M>(IArray<A>::unsafeAt(a, k)));  // the element type may change
  }
  return m;
}
// The generic unsafe forms copy as well.
template <class A, class M>
A unsafeFreeze(const M& m) {
  return freeze<A>(m);
}
template <class M, class A>
M unsafeThaw(const A& a) {
  return thaw<M>(a);
}

// Whole-buffer copies and shares of the unboxed records.
template <class S, class I, class E>
UArray<I, E> freezeSTUArray(const STUArray<S, I, E>& m) {
  return UArray<I, E>(m.lower, m.upper, m.count, m.payload->copy());
}
template <class S, class I, class E>
STUArray<S, I, E> thawSTUArray(const UArray<I, E>& a) {
  return STUArray<S, I, E>(a.lower, a.upper, a.count, a.payload->copy());
}
template <class S, class I, class E>
UArray<I, E> unsafeFreezeSTUArray(const STUArray<S, I, E>& m) {
  return UArray<I, E>(m.lower, m.upper, m.count, m.payload);
}
template <class S, class I, class E>
STUArray<S, I, E> unsafeThawSTUArray(const UArray<I, E>& a) {
  return STUArray<S, I, E>(a.lower, a.upper, a.count, a.payload);
}
// The same buffer read as another element type; bounds and count stay, and
// the checked operations keep to the buffer's byte size.
template <class E2, class S, class I, class E>
STUArray<S, I, E2> castSTUArray(const STUArray<S, I, E>& m) {
  return STUArray<S, I, E2>(m.lower, m.upper, m.count, m.payload);
}

// Block copies between buffers; the count must fit both.
std::byte* memcpy_freeze(ByteBuffer& dst, const ByteBuffer& src, Word64 count);
std::byte* memcpy_thaw(ByteBuffer& dst, const ByteBuffer& src, Word64 count);

template <class S, class I, class E>
Array<I, E> freezeSTArray(const STArray<S, I, E>& m) {
  return Array<I, E>(m.lower, m.upper, m.count, std::make_shared<const std::vector<Lazy<E>>>(*m.slots));
}
template <class S, class I, class E>
Array<I, E> unsafeFreezeSTArray(const STArray<S, I, E>& m) {
  return Array<I, E>(m.lower, m.upper, m.count, m.slots);
}
template <class S, class I, class E>
STArray<S, I, E> thawSTArray(const Array<I, E>& a) {
  return STArray<S, I, E>(a.lower, a.upper, a.count, std::make_shared<std::vector<Lazy<E>>>(*a.slots));
}
template <class S, class I, class E>
STArray<S, I, E> unsafeThawSTArray(const Array<I, E>& a) {
  // The slots become writable again: the caller stops using a.
  return STArray<S, I, E>(a.lower, a.upper, a.count, std::const_pointer_cast<std::vector<Lazy<E>>>(a.slots));
}
template <class I, class E>
Array<I, E> freezeIOArray(const IOArray<I, E>& m) {
  return freezeSTArray(m);
}
template <class I, class E>
Array<I, E> unsafeFreezeIOArray(const IOArray<I, E>& m) {
  return unsafeFreezeSTArray(m);
}
template <class I, class E>
IOArray<I, E> thawIOArray(const Array<I, E>& a) {
  return thawSTArray<RealWorld>(a);
}
template <class I, class E>
IOArray<I, E> unsafeThawIOArray(const Array<I, E>& a) {
  return unsafeThawSTArray<RealWorld>(a);
}

// ---- Running state threads into immutable arrays -------------------------

// Runs f on a fresh thread and gives the array it returns, frozen in place.
template <class F>
auto runSTUArray(F&& f) {
  return unsafeFreezeSTUArray(std::forward<F>(f)(RealWorld{}));
}
template <class F>
auto runSTArray(F&& f) {
  return unsafeFreezeSTArray(std::forward<F>(f)(RealWorld{}));
}

// ---- Builders of unboxed arrays over private buffers ---------------------

// A new STUArray over a buffer of elemsToBytes(rangeSize b) bytes; no test
// for a negative count beyond the allocator's.
template <class S, class E, class I, class F>
STUArray<S, I, E> unsafeNewArraySTUArray_(const Bounds<I>& b, F elemsToBytes) {
  Int n = Ix<I>::rangeSize(b);
  return STUArray<S, I, E>(b.first, b.second, n, ByteBuffer::allocate(elemsToBytes(n)));
}
// fill everywhere, then each pair written in list order, frozen in place.
template <class E, class I, class R>
UArray<I, E> unsafeArrayUArray(const Bounds<I>& b, R&& ies, const E& fill) {
  auto m = MArray<STUArray<RealWorld, I, E>>::newArray(b, fill);
  for (auto&& kv : ies) MArray<STUArray<RealWorld, I, E>>::unsafeWrite(m, kv.first, static_cast<E>(kv.second));
  return unsafeFreezeSTUArray(m);
}
template <class E, class I, class F, class R>
UArray<I, E> unsafeAccumArrayUArray(F f, const E& z, const Bounds<I>& b, R&& ivs) {
  return IArray<UArray<I, E>>::unsafeAccumArray(std::move(f), z, b, std::forward<R>(ivs));
}
template <class E, class I, class R>
UArray<I, E> unsafeReplaceUArray(const UArray<I, E>& src, R&& ies) {
  return IArray<UArray<I, E>>::unsafeReplace(src, std::forward<R>(ies));
}
template <class E, class I, class F, class R>
UArray<I, E> unsafeAccumUArray(F f, const UArray<I, E>& src, R&& ivs) {
  return IArray<UArray<I, E>>::unsafeAccum(std::move(f), src, std::forward<R>(ivs));
}
// A new mutable array filled from the list in offset order, not frozen;
// zeros past a short list, nothing looked at past the count.
template <class E, class S = RealWorld, class I, class R>
STUArray<S, I, E> listUArrayST(const Bounds<I>& b, R&& xs) {
  auto m = MArray<STUArray<S, I, E>>::newArray_(b);
  Int n = Ix<I>::rangeSize(b);
  if (n < 0) negativeRangeSize();
  if (n > 0) {
    detail::CountedPairs<std::remove_reference_t<R>> ps(xs, n);
    for (auto&& kv : ps) MArray<STUArray<S, I, E>>::unsafeWrite(m, kv.first, static_cast<E>(kv.second));
  }
  return m;
}

// ---- Boxed state-thread builders and the IArray defaults -----------------

namespace detail {
template <class S, class I, class E>
using BoxedST = MArray<STArray<S, I, E>>;

// A new STArray over a's bounds holding a's elements as they are (a boxed
// element is shared unevaluated; a plain one is the value itself), every
// other slot arrEleBottom. The count is the bounds' (safeRangeSize); only
// offsets a holds are copied.
template <class S, class A, class E = ValueOfT<ElemOf<A>>>
STArray<S, IndexOf<A>, E> copyToSTArray(const A& a) {
  auto b = IArray<A>::bounds(a);
  auto m = BoxedST<S, IndexOf<A>, E>::newArrayLazy(b, arrEleBottom<E>());
  Int have = std::min(m.count, reachOf(a, IArray<A>::numElements(a)));
  for (Int k = 0; k < have; ++k) BoxedST<S, IndexOf<A>, E>::unsafeWriteLazy(m, k, asElem<Lazy<E>>(IArray<A>::unsafeAt(a, k)));
  return m;
}

// Each slot named by a pair becomes f(old, x), unevaluated: the old value
// and x are kept, and f is shared by every combination.
template <class M, class F, class R>
void accumLazily(const M& m, F f, R& ivs) {
  using E = typename MArray<M>::Elem;
  auto fn = std::make_shared<const F>(std::move(f));
  for (auto&& kv : ivs) {
    Lazy<E> old = MArray<M>::unsafeReadLazy(m, kv.first);
    MArray<M>::unsafeWriteLazy(m, kv.first, lazy([fn, old, x = std::decay_t<decltype(kv.second)>(kv.second)]() -> E {
                                 return E((*fn)(old.force(), x));
                               }));
  }
}
}  // namespace detail

// A new STArray over b filled from the list in offset order, each element
// as it is: arrEleBottom past a short list, nothing looked at past the
// count, and an empty range never looks at the list.
template <class E, class S = RealWorld, class I, class R>
STArray<S, I, E> listArrayST(const Bounds<I>& b, R&& es) {
  using M = detail::BoxedST<S, I, E>;
  auto m = M::newArrayLazy(b, arrEleBottom<E>());
  if (m.count > 0) {
    detail::CountedPairs<std::remove_reference_t<R>> ps(es, m.count);
    for (auto&& kv : ps) M::unsafeWriteLazy(m, kv.first, detail::asElem<Lazy<E>>(kv.second));
  }
  return m;
}

// z in every slot, then each (offset, x) combined in as f(old, x), left
// unevaluated: a combination that fails fails only where its slot is used.
template <class S = RealWorld, class F, class Z, class I, class R, class E = detail::ValueOfT<Z>>
STArray<S, I, E> unsafeAccumArrayST(F f, const Z& z, const Bounds<I>& b, R&& ivs) {
  auto m = detail::BoxedST<S, I, E>::newArrayLazy(b, detail::asElem<Lazy<E>>(z));
  detail::accumLazily(m, std::move(f), ivs);
  return m;
}

// A copy of a's elements (not evaluated) with the listed slots replaced.
template <class S = RealWorld, class A, class R>
auto unsafeReplaceST(const A& a, R&& ies) {
  using E = detail::ValueOfT<ElemOf<A>>;
  auto m = detail::copyToSTArray<S>(a);
  for (auto&& kv : ies) detail::BoxedST<S, IndexOf<A>, E>::unsafeWriteLazy(m, kv.first, detail::asElem<Lazy<E>>(kv.second));
  return m;
}

// A copy of a's elements with each listed slot combined in as f(old, x),
// unevaluated.
template <class S = RealWorld, class F, class A, class R>
auto unsafeAccumST(F f, const A& a, R&& ivs) {
  auto m = detail::copyToSTArray<S>(a);
  detail::accumLazily(m, std::move(f), ivs);
  return m;
}

// The defaults of IArray's slots 5 to 7, through the state-thread builders
// above and the generic freeze into A: a copy in a boxed mutable array,
// updated, then read out into a new array of A's kind. Elements are taken
// from the source unevaluated and combinations stay unevaluated, so a boxed
// A fails only where a bad element is used. An implementation gives
// bounds, numElements, unsafeArray and unsafeAt, and inherits these.
template <class Self, class A>
struct IArrayDefaults {
  template <class R>
  static A unsafeReplace(const A& a, R&& ies) {
    return array::freeze<A>(array::unsafeReplaceST(a, ies));
  }
  template <class F, class R>
  static A unsafeAccum(F f, const A& a, R&& ivs) {
    return array::freeze<A>(array::unsafeAccumST(std::move(f), a, ivs));
  }
  template <class F, class Z, class B, class R>
  static A unsafeAccumArray(F f, const Z& z, const B& b, R&& ivs) {
    using E = detail::ValueOfT<typename Self::Elem>;
    return array::freeze<A>(array::unsafeAccumArrayST<RealWorld>(std::move(f), detail::asElem<Lazy<E>>(z), b, ivs));
  }
};

// ---- Comparison and text form of unboxed arrays --------------------------

// Equal counts, then (for non-empty arrays) equal bounds and elements; an
// array frozen from a cast has only the elements its buffer holds.
template <class I, class E>
  requires IsUnboxed<E>
Bool eqUArray(const UArray<I, E>& a, const UArray<I, E>& b) {
  if (a.count == 0 || b.count == 0) return a.count == b.count;
  if (a.count != b.count) return false;
  if (!(a.lower == b.lower) || !(a.upper == b.upper)) return false;
  Int n = detail::reachOf(a, a.count);
  if (n != detail::reachOf(b, b.count)) return false;
  for (Int k = 0; k < n; ++k)
    if (!(Unboxed<E>::load(a.data(), k) == Unboxed<E>::load(b.data(), k))) return false;
  return true;
}

// The lexicographic order of the (index, element) lists.
template <class I, class E>
  requires IsUnboxed<E>
Ordering cmpUArray(const UArray<I, E>& a, const UArray<I, E>& b) {
  auto la = regroups(a), lb = regroups(b);
  auto ia = la.begin(), ib = lb.begin();
  for (;; ++ia, ++ib) {
    bool ea = ia == la.end(), eb = ib == lb.end();
    if (ea || eb) return ea && eb ? Ordering::EQ : (ea ? Ordering::LT : Ordering::GT);
    const auto& [xi, xe] = *ia;
    const auto& [yi, ye] = *ib;
    if (xi < yi) return Ordering::LT;
    if (yi < xi) return Ordering::GT;
    if (xe < ye) return Ordering::LT;
    if (ye < xe) return Ordering::GT;
  }
}

// The same order for Int indices, without building pair lists.
template <class E>
  requires IsUnboxed<E>
Ordering cmpIntUArray(const UArray<Int, E>& a, const UArray<Int, E>& b) {
  // The pair lists hold the elements inside each buffer.
  Int na = detail::reachOf(a, a.count), nb = detail::reachOf(b, b.count);
  if (na <= 0) return nb <= 0 ? Ordering::EQ : Ordering::LT;
  if (nb <= 0) return Ordering::GT;
  if (a.lower != b.lower) return a.lower < b.lower ? Ordering::LT : Ordering::GT;
  Int m = std::min(na, nb);
  for (Int k = 0; k < m; ++k) {
    E x = Unboxed<E>::load(a.data(), k), y = Unboxed<E>::load(b.data(), k);
    if (x < y) return Ordering::LT;
    if (y < x) return Ordering::GT;
  }
  return na == nb ? Ordering::EQ : (na < nb ? Ordering::LT : Ordering::GT);
}

template <class I, class E>
  requires IsUnboxed<E>
bool operator==(const UArray<I, E>& a, const UArray<I, E>& b) {
  return eqUArray(a, b);
}
template <class I, class E>
  requires IsUnboxed<E>
std::strong_ordering operator<=>(const UArray<I, E>& a, const UArray<I, E>& b) {
  Ordering o = cmpUArray(a, b);
  return o == Ordering::LT ? std::strong_ordering::less
         : o == Ordering::GT ? std::strong_ordering::greater
                             : std::strong_ordering::equal;
}
// The ordering's max and min (found by argument lookup): of two equal
// arrays max gives the second and min the first, where std::max would give
// the first.
template <class I, class E>
  requires IsUnboxed<E>
const UArray<I, E>& max(const UArray<I, E>& a, const UArray<I, E>& b) {
  return cmpUArray(a, b) == Ordering::GT ? a : b;
}
template <class I, class E>
  requires IsUnboxed<E>
const UArray<I, E>& min(const UArray<I, E>& a, const UArray<I, E>& b) {
  return cmpUArray(a, b) == Ordering::GT ? b : a;
}

// "array (l,u) [(i,e),...]", in parentheses above precedence 10.
template <class A>
  requires IsShow<IndexOf<A>> && IsShow<std::decay_t<ElemOf<A>>>
void showsIArray(Int d, const A& a, String& out) {
  using I = IndexOf<A>;
  using E = std::decay_t<ElemOf<A>>;
  if (d > 10) out.push_back('(');
  auto b = IArray<A>::bounds(a);
  out += "array (";
  Show<I>::showsPrec(0, b.first, out);
  out.push_back(',');
  Show<I>::showsPrec(0, b.second, out);
  out += ") [";
  bool first = true;
  for (const auto& [i, e] : regroups(a)) {
    if (!first) out.push_back(',');
    first = false;
    out.push_back('(');
    Show<I>::showsPrec(0, i, out);
    out.push_back(',');
    Show<E>::showsPrec(0, e, out);
    out.push_back(')');
  }
  out.push_back(']');
  if (d > 10) out.push_back(')');
}

namespace detail {
template <class A>
using ReadElemOf = ValueOfT<ElemOf<A>>;
}  // namespace detail

// The reader of showsIArray's text: "array", the bounds and the pair list
// (both as arguments, at precedence 11), at precedence 10 inside optional
// parentheses. The array is built with `array` once the text has been read,
// so an index outside the bounds raises the index error there.
template <class A>
  requires IsRead<IndexOf<A>> && IsRead<detail::ReadElemOf<A>>
ReadPrec<A> readIArray() {
  using I = IndexOf<A>;
  using E = detail::ReadElemOf<A>;
  using Pairs = std::vector<std::pair<I, E>>;
  auto bs = readprec::step(Read<Bounds<I>>::readPrec());
  auto ps = readprec::step(Read<Pairs>::readPrec());
  auto body = readprec::liftA2(
      [](const Bounds<I>& b, Pairs&& ies) {
        if constexpr (detail::IsLazy<std::decay_t<ElemOf<A>>>) {
          std::vector<std::pair<I, ElemOf<A>>> held;
          held.reserve(ies.size());
          for (auto& [i, e] : ies) held.emplace_back(std::move(i), detail::asElem<ElemOf<A>>(std::move(e)));
          return array<A>(b, held);
        } else {
          return array<A>(b, ies);
        }
      },
      std::move(bs), std::move(ps));
  return parens(readprec::prec(appPrec, readprec::then(expectP(lex::Lexeme::Ident("array")), std::move(body))));
}

}  // namespace strata::array

namespace strata {
template <class I, class E>
  requires array::IsUnboxed<E> && IsRead<I> && IsRead<E>
struct Read<array::UArray<I, E>> : ReadDefaults<Read<array::UArray<I, E>>, array::UArray<I, E>> {
  static ReadPrec<array::UArray<I, E>> readPrec() { return array::readIArray<array::UArray<I, E>>(); }
};
template <class I, class E>
  requires IsRead<I> && IsRead<E>
struct Read<array::Array<I, E>> : ReadDefaults<Read<array::Array<I, E>>, array::Array<I, E>> {
  static ReadPrec<array::Array<I, E>> readPrec() { return array::readIArray<array::Array<I, E>>(); }
};

template <class I, class E>
  requires array::IsUnboxed<E> && IsShow<I> && IsShow<E>
struct Show<array::UArray<I, E>> : ShowDefaults<Show<array::UArray<I, E>>, array::UArray<I, E>> {
  static void showsPrec(Int d, const array::UArray<I, E>& a, String& out) { array::showsIArray(d, a, out); }
};
template <class I, class E>
  requires IsShow<I> && IsShow<E>
struct Show<array::Array<I, E>> : ShowDefaults<Show<array::Array<I, E>>, array::Array<I, E>> {
  static void showsPrec(Int d, const array::Array<I, E>& a, String& out) { array::showsIArray(d, a, out); }
};
}  // namespace strata
