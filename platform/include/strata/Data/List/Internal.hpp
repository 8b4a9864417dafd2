// The platform list's representation. A List<T> is an immutable, shared
// sequence whose cells are built on demand and then kept: a deferred part
// runs once, the first time someone looks past it, so a list may be endless
// and its prefix taken. Nodes are reference counted. A cons cell holds one
// element; a packed segment holds many evaluated elements side by side in
// one buffer (a list made from a vector or a sized range, or from several
// vectors at once) and is freed only when no list holds any of its elements:
// a suffix that starts inside a segment keeps the whole segment alive. A
// position is a node and an index into it, so tail, uncons and drop never
// allocate inside a segment. Walking or dropping a list of any length never
// recurses, and a walk over a list nobody else holds frees what is behind it
// (a segment once the walk leaves it). Endless repetition (cycle, repeat) is
// a node of its own that restarts its base list, never a reference cycle.
// The producers (map, filter, ranges, ...) make producer cells: a cons cell
// whose element and tail one step makes when the cell is first examined,
// one block per element. A deferred node is claimed without an atomic
// read-modify-write when the handle forcing it is its only holder.
// Elements are plain values; a list whose elements are computed on demand is
// a List<Lazy<T>>. The operations on lists are in Data/List.hpp.
//
//   List<Int> xs = {1, 2, 3};
//   List<Int> ys = cons(0, xs);                        // 0, 1, 2, 3 sharing xs
//   List<Int64> big = List<Int64>::fromVectors(std::move(chunks));   // no copy
#pragma once

#include <atomic>
#include <bit>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Lazy.hpp"
#include "strata/NodePool.hpp"
#include "strata/PageBlocks.hpp"
#include "strata/SharedCount.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Range.hpp"

namespace strata {

template <class T>
class List;

namespace platform::detail {

// A producer cell (Gen) turns into a cons cell when it makes its element.
enum class ListKind : std::uint8_t { Cons, Packed, Thunk, Cycle, Gen };

struct ListNode {
  std::atomic<std::uint32_t> refs{1};
  std::atomic<ListKind> kind;
  std::atomic<std::uint8_t> state;  // of a deferred node (Thunk, Gen)
  std::uint8_t reach = 1;           // of a made cons cell: see ConsNode::ahead
  explicit ListNode(ListKind k, std::uint8_t s = kDone) noexcept : kind(k), state(s) {}
};

inline ListKind listKind(const ListNode* n) noexcept { return n->kind.load(std::memory_order_acquire); }

inline ListNode* listRetain(ListNode* n) noexcept {
  if (n) countRetain(n->refs);
  return n;
}
// True when the caller held the last reference.
inline bool listUnref(ListNode* n) noexcept { return countRelease(n->refs); }
inline bool listUnique(const ListNode* n) noexcept {
  return n->refs.load(std::memory_order_acquire) == 1;
}

template <class T>
struct GenStep;

// The cell without its look-ahead, to tell whether the look-ahead fits the
// padding of the cell's pool block.
template <class T>
struct ConsShape : ListNode {
  union {
    T head;
    void* step;
    std::exception_ptr error;
  };
  ListNode* tail;
  ~ConsShape() = delete;
};
template <class T>
inline constexpr bool listLooksAhead =
    sizeof(ConsShape<T>) % 16 == 8 && alignof(ConsShape<T>) <= 8 && sizeof(ConsShape<T>) + 8 <= poolMaxSize;
// Made cons cells ahead of a cell that cons chains to at most this many.
inline constexpr std::uint8_t kListReach = 8;
// The look-ahead as a base, empty where it does not fit.
template <bool>
struct ConsAhead {};
template <>
struct ConsAhead<true> {
  ListNode* ahead;
};

// A cons cell, or a producer cell (kind Gen): a cell whose element and rest
// a step makes when the cell is first examined; once it has, it is a cons
// cell like any other.
//
// Where the pool block has room, a made cons cell also holds `ahead`, the
// node `reach` tails on (1 <= reach <= kListReach), every cell before it
// from this one on a made cons cell: cons extends the stretch of its tail,
// so a walk over held cells loads the next stretch's start from its first
// cell and the loads of the cells in between no longer wait on each other's
// tails. Set before the cell is made (cons) or with its tail (a producer
// cell's step); a cell's tail never changes afterwards.
template <class T>
struct ConsNode : ListNode, ConsAhead<listLooksAhead<T>> {
  union {
    T head;
    GenStep<T>* step;          // a producer cell that has not run (owned)
    std::exception_ptr error;  // a producer cell whose step failed
  };
  ListNode* tail;  // owned; null is the end (or, inside a cycle, the restart)
  template <class U>
  ConsNode(U&& x, ListNode* t) : ListNode(ListKind::Cons), tail(t) {
    ::new (static_cast<void*>(&head)) T(std::forward<U>(x));
    if constexpr (listLooksAhead<T>) this->ahead = t;
  }
  explicit ConsNode(GenStep<T>* s) noexcept : ListNode(ListKind::Gen, kPending), step(s), tail(nullptr) {}
  ~ConsNode() {}
  // The cell's tail, set after it was made (before anyone sees it made).
  void link(ListNode* t) noexcept {
    tail = t;
    if constexpr (listLooksAhead<T>) {
      this->ahead = t;
      reach = 1;
    }
  }
  // In front of t, a made cons cell: the stretch of t, one longer.
  void extend(const ConsNode& t) noexcept {
    if constexpr (listLooksAhead<T>) {
      if (t.reach < kListReach) {
        this->ahead = t.ahead;
        reach = std::uint8_t(t.reach + 1);
      }
    }
  }
};
static_assert(sizeof(ConsNode<Int>) <= 32 && listLooksAhead<Int>);

// Cells and deferred lists are raw blocks, freed without their full type
// (a deferred list's computation is dropped through its DeferredRun first).
template <class T>
inline constexpr std::size_t listAlign = alignof(ConsNode<T>);
// Cons cells (and producer cells) come from the per-thread node pool: a
// list is made and dropped cell by cell, and a pool block is a pointer pop.
template <class T, class N, class... A>
N* listMake(A&&... a) {
  if constexpr (std::is_same_v<N, ConsNode<T>>) {
    static_assert(pool::classOf(sizeof(N)) == pool::classOf(sizeof(ConsShape<T>)), "the look-ahead fits the block");
    void* m = nodeAllocate<N>();
    try {
      return ::new (m) N(std::forward<A>(a)...);
    } catch (...) {
      nodeFree<N>(m);
      throw;
    }
  } else {
    return deferredMake<N, listAlign<T>>(std::forward<A>(a)...);
  }
}
// Frees a deferred list's block (not a cell's).
template <class T>
inline void listDeallocate(ListNode* n) noexcept {
  deferredDeallocate<listAlign<T>>(n);
}
// Frees a cons or producer cell's block.
template <class T>
inline void listFreeCell(ListNode* n) noexcept {
  nodeFree<ConsNode<T>>(n);
}

// A vector of Bool keeps no Bool objects to point at, so Bool lists stay
// cons cells: their segment type exists but is never built.
template <class T>
inline constexpr bool listPacks = !std::is_same_v<T, bool>;

template <class T>
void listReleaseSlow(ListNode* n) noexcept;

// Where a segment's elements live: an adopted vector (of the heap's blocks,
// or of page blocks: a decoder's parts), the segment's own block right
// behind the node (one allocation), a stretch of another segment's
// elements, which the slice keeps alive, or a run: an own block that cons
// fills from its end towards its start (see PackedNode::front).
enum class PackedStore : std::uint8_t { Vector, PagedVector, Inline, Slice, Run };

// Evaluated elements side by side (never empty, never changed), then tail.
//
// A run (store Run) is the block cons builds a list in: its slots
// [front, size) hold elements, the slots below front are free, and a list
// that starts at front may take the slot below it for the element put in
// front of it. A list held alone writes it; one that others hold claims it
// first (as Seq's chunks are claimed), so the first such cons owns the slot
// and the others make cells. Elements once written never change and no
// list sees a slot below its own position, so a run is as immutable as
// any segment to those who hold it.
template <class T>
struct PackedNode final : ListNode {
  using Vec = std::conditional_t<listPacks<T>, std::vector<T>, char>;
  using PagedVec = std::conditional_t<listPacks<T>, std::vector<T, PageAllocator<T>>, unsigned char>;
  struct RunTag {};
  const T* data;
  size_t size;
  ListNode* tail;  // as ConsNode::tail
  PackedStore store;
  std::atomic<std::uint32_t> front{0};  // Run: the lowest slot written
  union {
    Vec vec;          // Vector
    PagedVec pvec;    // PagedVector
    size_t cap;       // Inline, Run: elements the block has room for
    ListNode* owner;  // Slice: the segment holding the elements (owned)
  };
  PackedNode(Vec&& v, ListNode* t) noexcept : PackedNode(t, PackedStore::Vector) { adopt(vec, std::move(v)); }
  PackedNode(PagedVec&& v, ListNode* t) noexcept : PackedNode(t, PackedStore::PagedVector) { adopt(pvec, std::move(v)); }
  PackedNode(size_t room, ListNode* t) noexcept
      : ListNode(ListKind::Packed), data(inlineData()), size(0), tail(t), store(PackedStore::Inline), cap(room) {}
  PackedNode(ListNode* o, const T* d, size_t n, ListNode* t) noexcept
      : ListNode(ListKind::Packed), data(d), size(n), tail(t), store(PackedStore::Slice), owner(o) {}
  PackedNode(RunTag, size_t room, ListNode* t) noexcept
      : ListNode(ListKind::Packed),
        data(inlineData()),
        size(room),
        tail(t),
        store(PackedStore::Run),
        front(static_cast<std::uint32_t>(room)),
        cap(room) {}
  ~PackedNode() {}

 private:
  PackedNode(ListNode* t, PackedStore s) noexcept
      : ListNode(ListKind::Packed), data(nullptr), size(0), tail(t), store(s) {}
  template <class V>
  void adopt(V& slot, V&& v) noexcept {
    ::new (static_cast<void*>(&slot)) V(std::move(v));
    if constexpr (listPacks<T>) {
      data = slot.data();
      size = slot.size();
    }
  }

 public:

  static constexpr size_t kAlign = alignof(T) > alignof(ListNode*) ? alignof(T) : alignof(ListNode*);
  static constexpr size_t head() noexcept { return (sizeof(PackedNode) + alignof(T) - 1) / alignof(T) * alignof(T); }
  T* inlineData() noexcept { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + head()); }
  static size_t blockSize(size_t room) noexcept { return head() + room * sizeof(T); }
  // Large blocks are page mappings of power-of-two classes that the next
  // block of the class reuses: the heap gives a freed top back to the
  // system, and a list made and dropped again (a reverse, a copy) would
  // fault all its pages in each time.
  static constexpr bool kPaged = kAlign <= 4096;
  // The heap's plain form where its alignment serves: the aligned one
  // checks the alignment and goes through memalign.
  static void* allocate(size_t bytes) {
    if (kAlign <= 16 && bytes <= poolMaxSize) return poolAllocate(bytes);
    if (kPaged && bytes >= pageBlockMin) {
      size_t mapped;
      return pageBlockAllocate(bytes, mapped);
    }
    if constexpr (kAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes);
    else return ::operator new(bytes, std::align_val_t(kAlign));
  }
  static void deallocate(void* p, size_t bytes) noexcept {
    if (kAlign <= 16 && bytes <= poolMaxSize) poolFree(p, bytes);
    else if (kPaged && bytes >= pageBlockMin) pageBlockFree(p, std::bit_ceil(bytes));
    else if constexpr (kAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) ::operator delete(p);
    else ::operator delete(p, std::align_val_t(kAlign));
  }

  // A segment adopting v's buffer.
  static PackedNode* ofVector(Vec&& v, ListNode* t) {
    return ::new (allocate(sizeof(PackedNode))) PackedNode(std::move(v), t);
  }
  static PackedNode* ofVector(PagedVec&& v, ListNode* t) {
    return ::new (allocate(sizeof(PackedNode))) PackedNode(std::move(v), t);
  }
  // An empty segment with room for `room` elements in its own block; add
  // them with emplace, at least one before anyone sees the segment.
  static PackedNode* withRoom(size_t room, ListNode* t) {
    return ::new (allocate(blockSize(room))) PackedNode(room, t);
  }
  template <class... A>
  void emplace(A&&... a) {
    ::new (static_cast<void*>(inlineData() + size)) T(std::forward<A>(a)...);
    ++size;
  }
  // An empty run with room for `room` elements (none written: front is
  // room), then t.
  static PackedNode* runOf(size_t room, ListNode* t) {
    return ::new (allocate(blockSize(room))) PackedNode(RunTag{}, room, t);
  }
  // Writes x into the slot below i, where a list starting at slot i of this
  // run puts x in front of itself; false when it may not (the slot is
  // taken, or x cannot go in without a copy that may throw after the claim).
  // With alone the caller's list holds the run alone: elements that slots
  // from front up to i still hold are nobody's and go first.
  template <class U>
  bool putBelow(std::uint32_t i, bool alone, U&& x) noexcept(std::is_nothrow_constructible_v<T, U&&>) {
    T* slot = const_cast<T*>(data) + i - 1;
    if (alone) {
      if (const std::uint32_t f = front.load(std::memory_order_relaxed); f != i) [[unlikely]] {
        std::destroy_n(slot + 1 - (i - f), i - f);
        front.store(i, std::memory_order_relaxed);
      }
      ::new (static_cast<void*>(slot)) T(std::forward<U>(x));
      front.store(i - 1, std::memory_order_relaxed);
      return true;
    }
    if constexpr (std::is_nothrow_constructible_v<T, U&&>) {
      if (!claimSlot(i)) return false;
      ::new (static_cast<void*>(slot)) T(std::forward<U>(x));
      return true;
    } else {
      return false;
    }
  }
  // Moves front from i to i - 1 unless a sharer moved it first; in a
  // process of one thread no sharer can race for it.
  bool claimSlot(std::uint32_t i) noexcept {
    if (__libc_single_threaded) {
      if (front.load(std::memory_order_relaxed) != i) return false;
      front.store(i - 1, std::memory_order_relaxed);
      return true;
    }
    return front.compare_exchange_strong(i, i - 1, std::memory_order_acq_rel);
  }
  // The n elements at first copied into one block.
  template <class It>
  static PackedNode* copyOf(It first, size_t n, ListNode* t) {
    PackedNode* p = withRoom(n, t);
    if constexpr (std::contiguous_iterator<It> && std::is_trivially_copyable_v<T> &&
                  std::is_same_v<std::remove_cv_t<std::iter_value_t<It>>, T>) {
      if (n) std::memcpy(static_cast<void*>(p->inlineData()), std::to_address(first), n * sizeof(T));
      p->size = n;
      return p;
    }
    try {
      for (size_t i = 0; i < n; ++i, ++first) p->emplace(*first);
    } catch (...) {
      p->tail = nullptr;
      destroy(p);
      throw;
    }
    return p;
  }
  // The n elements at d of segment o (which the slice retains), then t.
  static PackedNode* sliceOf(ListNode* o, const T* d, size_t n, ListNode* t) {
    auto* src = static_cast<PackedNode*>(o);
    if (src->store == PackedStore::Slice) o = src->owner;
    listRetain(o);
    try {
      return ::new (allocate(sizeof(PackedNode))) PackedNode(o, d, n, t);
    } catch (...) {
      if (o) listReleaseSlow<T>(o);
      throw;
    }
  }
  // Frees the segment, not its tail.
  static void destroy(PackedNode* p) noexcept {
    switch (p->store) {
      case PackedStore::Vector:
        p->vec.~Vec();
        deallocate(p, sizeof(PackedNode));
        break;
      case PackedStore::PagedVector:
        p->pvec.~PagedVec();
        deallocate(p, sizeof(PackedNode));
        break;
      case PackedStore::Inline: {
        std::destroy_n(const_cast<T*>(p->data), p->size);
        deallocate(p, blockSize(p->cap));
        break;
      }
      case PackedStore::Slice: {
        ListNode* o = p->owner;
        deallocate(p, sizeof(PackedNode));
        listReleaseSlow<T>(o);
        break;
      }
      case PackedStore::Run: {
        const size_t f = p->front.load(std::memory_order_relaxed);
        std::destroy_n(const_cast<T*>(p->data) + f, p->size - f);
        deallocate(p, blockSize(p->cap));
        break;
      }
    }
  }
};

// Runs: a list built by cons onto a list given up (xs = cons(x,
// std::move(xs))) keeps its elements in runs rather than a cell each, so
// that walking it reads them side by side. The first cons onto a made cell
// held alone moves both elements into a run of kConsRunFirst; each cons onto
// the full start of a run held alone opens one twice as large, up to about
// 4 KiB. A list others hold gets no new run (a cons onto it that may not
// take the free slot below makes a cell), so a cons onto a shared list
// never costs more memory than a cell. Elements whose move may throw, and
// large ones, stay in cells.
template <class T>
inline constexpr bool listRuns = listPacks<T> && std::is_nothrow_move_constructible_v<T> && sizeof(T) <= 256;
inline constexpr size_t kConsRunFirst = 4;
template <class T>
inline constexpr size_t kConsRunMost = std::max<size_t>(16, (4096 - PackedNode<T>::head()) / sizeof(T));

// Writes elements after those of an inline segment, keeping the write
// position itself and storing the size when it goes (also when a copy
// fails): an emplace per element stores the size every time.
template <class T>
class SegmentFill {
 public:
  explicit SegmentFill(PackedNode<T>* p) noexcept
      : p_(p), start_(p->inlineData()), w_(start_ + p->size), end_(start_ + p->cap) {}
  SegmentFill(const SegmentFill&) = delete;
  SegmentFill& operator=(const SegmentFill&) = delete;
  ~SegmentFill() { p_->size = count(); }
  bool full() const noexcept { return w_ == end_; }
  size_t room() const noexcept { return size_t(end_ - w_); }
  size_t count() const noexcept { return size_t(w_ - start_); }
  template <class... A>
  void emplace(A&&... a) {
    ::new (static_cast<void*>(w_)) T(std::forward<A>(a)...);
    ++w_;
  }

 private:
  PackedNode<T>* p_;
  T* start_;
  T* w_;
  T* end_;
};

// Endless repetition of the list at (base, index) (a cons cell or packed
// segment, owned): the list base ++ this. A position inside the repetition
// carries the node as its context, so the end of base leads back here
// without any cell pointing at the node. A knot (List::knot) is a
// repetition whose element holds the repetition itself without a count;
// `untie` clears that hold before the node lets go of its base.
struct CycleNode final : ListNode {
  ListNode* base;
  size_t index;
  void (*untie)(ListNode* base) noexcept = nullptr;
  CycleNode(ListNode* b, size_t i) noexcept : ListNode(ListKind::Cycle), base(b), index(i) {}
};

// A deferred list: once forced, (rnode, ridx, rctx) is the list it stands
// for. Built evaluated, it lets a cell's single tail pointer name a position
// inside a repetition or inside a packed segment.
template <class T>
struct ListThunk : ListNode {
  ListNode* rnode = nullptr;
  size_t ridx = 0;
  ListNode* rctx = nullptr;
  DeferredSlot slot;
  explicit ListThunk(const DeferredRun* ops) noexcept : ListNode(ListKind::Thunk, kPending), slot(ops) {}
  ListThunk(ListNode* n, size_t i, ListNode* c) noexcept
      : ListNode(ListKind::Thunk), rnode(n), ridx(i), rctx(c) {}
  ~ListThunk() {}
};
template <class T>
using ListIndirect = ListThunk<T>;

template <class T, class F>
struct ListThunkFn final : ListThunk<T> {
  union {
    F fn;
  };
  explicit ListThunkFn(F&& f) : ListThunk<T>(&kRun) { ::new (static_cast<void*>(&fn)) F(std::move(f)); }
  ~ListThunkFn() {}
  static void run(void* self);
  static void drop(void* self) noexcept { static_cast<ListThunkFn*>(self)->fn.~F(); }
  static constexpr DeferredRun kRun{&run, &drop};
};

// The step of a chain of producer cells, one block for the whole chain: the
// cell that runs it makes its element and, usually, the next cell, which
// takes the block over; the last cell frees it.
template <class T>
struct GenStep {
  virtual void run(ConsNode<T>* cell) = 0;
  virtual ~GenStep() = default;
};

template <class T>
struct GenKind {
  static void run(void* self) {
    auto* c = static_cast<ConsNode<T>*>(self);
    c->step->run(c);
  }
  static void fail(void* self, std::exception_ptr e) noexcept {
    auto* c = static_cast<ConsNode<T>*>(self);
    delete c->step;
    ::new (static_cast<void*>(&c->error)) std::exception_ptr(std::move(e));
  }
  [[noreturn]] static void rethrow(void* self) { std::rethrow_exception(static_cast<ConsNode<T>*>(self)->error); }
  static constexpr DeferredKind kind{&run, &fail, &rethrow};
};

// Runs a deferred node's computation once (a producer cell, or a deferred
// list). Shared unless the caller holds the only reference through a handle
// no other thread sees.
template <class T>
inline void listForceGen(ListNode* n, bool shared) {
  if (n->state.load(std::memory_order_acquire) != kDone) forceDeferred(n->state, n, GenKind<T>::kind, shared);
}
template <class T>
inline void listForceThunk(ListNode* n, bool shared) {
  if (n->state.load(std::memory_order_acquire) != kDone)
    forceDeferred(n->state, n, SlotKind<ListThunk<T>>::kind, shared);
}

// A walk over made cons cells that others hold (so none changes or goes
// while it lasts), from a first cell on: it takes the next stretch's start
// from the look-ahead at each stretch's first cell, so the only loads that
// wait on each other are one a stretch.
template <class T>
class MadeCells {
 public:
  explicit MadeCells(ConsNode<T>* c) noexcept { start(c); }
  ConsNode<T>* cell() const noexcept { return c_; }
  // The cells from this one on known to be made cons cells without a load
  // (this one among them): the rest of its stretch.
  unsigned known() const noexcept { return left_; }
  // On to the next cell, when known() > 1.
  void step() noexcept {
    --left_;
    c_ = static_cast<ConsNode<T>*>(c_->tail);
  }
  // Whether the next cell is a made cons cell.
  bool more() const noexcept { return left_ > 1 || (ahead_ && listKind(ahead_) == ListKind::Cons); }
  // On to the next cell, when more().
  void advance() noexcept {
    if (left_ > 1) step();
    else start(static_cast<ConsNode<T>*>(ahead_));
  }
  // On to the first cell of the next stretch, past the known() cells from
  // here, when that is a made cons cell; else false, staying. Reads only
  // the stretch's first cell.
  bool leap() noexcept {
    if (!ahead_ || listKind(ahead_) != ListKind::Cons) return false;
    start(static_cast<ConsNode<T>*>(ahead_));
    return true;
  }
  // On to the next cell when it is a made cons cell; else false, staying.
  bool next() noexcept {
    if (!more()) return false;
    advance();
    return true;
  }

 private:
  void start(ConsNode<T>* c) noexcept {
    c_ = c;
    if constexpr (listLooksAhead<T>) {
      left_ = c->reach;
      ahead_ = c->ahead;
    } else {
      ahead_ = c->tail;
    }
  }
  ConsNode<T>* c_;
  ListNode* ahead_;
  unsigned left_ = 1;
};

// The tail of a cons cell or packed segment.
template <class T>
inline ListNode* listTail(ListNode* n) noexcept {
  return listKind(n) == ListKind::Packed ? static_cast<PackedNode<T>*>(n)->tail : static_cast<ConsNode<T>*>(n)->tail;
}
// Frees a cons cell or packed segment held only by the caller, returning its
// tail (whose reference passes to the caller).
template <class T>
inline ListNode* listFreeHolder(ListNode* n) noexcept {
  if (listKind(n) == ListKind::Packed) {
    auto* p = static_cast<PackedNode<T>*>(n);
    ListNode* t = p->tail;
    PackedNode<T>::destroy(p);
    return t;
  }
  auto* c = static_cast<ConsNode<T>*>(n);
  ListNode* t = c->tail;
  c->head.~T();
  listFreeCell<T>(c);
  return t;
}

template <class T>
void listReleaseSlow(ListNode* n) noexcept;
template <class T>
inline void listRelease(ListNode* n) noexcept {
  if (n) listReleaseSlow<T>(n);
}

// A deferred node nobody holds whose computation never ran: dropping the
// computation releases what it holds, maybe more such nodes, so it runs on
// the release queue rather than nested.
template <class T>
void listDestroyPending(void* p) noexcept {
  auto* n = static_cast<ListNode*>(p);
  if (listKind(n) == ListKind::Gen) {
    delete static_cast<ConsNode<T>*>(n)->step;
    listFreeCell<T>(n);
  } else {
    auto* t = static_cast<ListThunk<T>*>(n);
    t->slot.ops->drop(t);
    listDeallocate<T>(n);
  }
}

// Frees n, whose last owner let go, and after it every node it held alone.
template <class T>
void listFreeUnowned(ListNode* n) noexcept;
template <class T>
void listFreeErased(void* n) noexcept {
  listFreeUnowned<T>(static_cast<ListNode*>(n));
}

template <class T>
void listReleaseSlow(ListNode* n) noexcept {
  if (!listUnref(n)) return;
  // An element's destructor may release a list of its own, nested as deep as
  // the value (a tree of lists): such releases queue behind this one.
  if constexpr (std::is_trivially_destructible_v<T>)
    listFreeUnowned<T>(n);
  else
    releaseLater(n, &listFreeErased<T>);
}

template <class T>
void listFreeUnowned(ListNode* n) noexcept {
  // Unlinks uniquely held nodes one by one: no recursion along the spine.
  for (bool last = true; last; last = n && listUnref(n)) {
    switch (listKind(n)) {
      case ListKind::Cons:
      case ListKind::Packed:
        n = listFreeHolder<T>(n);
        break;
      case ListKind::Thunk:
      case ListKind::Gen: {
        ListNode* next = nullptr;
        ListNode* ctx = nullptr;
        const bool gen = listKind(n) == ListKind::Gen;
        switch (n->state.load(std::memory_order_relaxed)) {
          case kDone:  // a producer cell that made no element stands for its tail
            if (gen) {
              next = static_cast<ConsNode<T>*>(n)->tail;
            } else {
              next = static_cast<ListThunk<T>*>(n)->rnode;
              ctx = static_cast<ListThunk<T>*>(n)->rctx;
            }
            break;
          case kFailed:
            if (gen) static_cast<ConsNode<T>*>(n)->error.~exception_ptr();
            else static_cast<ListThunk<T>*>(n)->slot.error.~exception_ptr();
            break;
          default:
            releaseLater(n, &listDestroyPending<T>);
            n = nullptr;
            continue;
        }
        if (gen) listFreeCell<T>(n);
        else listDeallocate<T>(n);
        listRelease<T>(ctx);
        n = next;
        break;
      }
      case ListKind::Cycle: {
        auto* c = static_cast<CycleNode*>(n);
        if (c->untie) c->untie(c->base);
        n = c->base;
        delete c;
        break;
      }
    }
  }
}

// An element reached from a list: its cons cell or packed segment, the index
// in it, its repetition context and the element itself; a null node (and
// elem) is the end. Borrowed: valid while the list it came from is held.
template <class T>
struct ListPos {
  ListNode* node;
  size_t idx;
  ListNode* ctx;
  const T* elem;
};

template <class T>
inline ListPos<T> listAt(ListNode* n, size_t i, ListNode* ctx) noexcept {
  if (listKind(n) != ListKind::Packed) return {n, 0, ctx, &static_cast<ConsNode<T>*>(n)->head};
  return {n, i, ctx, static_cast<PackedNode<T>*>(n)->data + i};
}

template <class T>
ListPos<T> listWhnf(ListNode* n, size_t i, ListNode* ctx) {
  for (;;) {
    if (!n) {
      if (!ctx) return {nullptr, 0, nullptr, nullptr};
      n = ctx;
      ctx = nullptr;
      i = 0;
    }
    switch (listKind(n)) {
      case ListKind::Cons:
      case ListKind::Packed:
        return listAt<T>(n, i, ctx);
      case ListKind::Gen:
        listForceGen<T>(n, true);
        if (listKind(n) == ListKind::Cons) return listAt<T>(n, 0, ctx);
        n = static_cast<ConsNode<T>*>(n)->tail;
        i = 0;
        break;
      case ListKind::Thunk: {
        auto* t = static_cast<ListThunk<T>*>(n);
        listForceThunk<T>(t, true);
        // A deferred list inside a repetition that turns out endless on its
        // own replaces the context; a finite one keeps it.
        if (t->rctx) ctx = t->rctx;
        n = t->rnode;
        i = t->ridx;
        break;
      }
      case ListKind::Cycle: {
        auto* c = static_cast<CycleNode*>(n);
        ctx = n;
        n = c->base;
        i = c->index;
        break;
      }
    }
  }
}

// listWhnf with its commonest cases inline: a made node, or the end.
template <class T>
inline ListPos<T> listWhnfAt(ListNode* n, size_t i, ListNode* ctx) {
  if (!n) {
    if (!ctx) return {nullptr, 0, nullptr, nullptr};
  } else if (const ListKind k = listKind(n); k == ListKind::Cons || k == ListKind::Packed) {
    return listAt<T>(n, i, ctx);
  }
  return listWhnf<T>(n, i, ctx);
}

// The element after p (which is not the end).
template <class T>
inline ListPos<T> listNext(const ListPos<T>& p) {
  if (listKind(p.node) == ListKind::Packed) {
    auto* s = static_cast<PackedNode<T>*>(p.node);
    if (p.idx + 1 < s->size) return {p.node, p.idx + 1, p.ctx, p.elem + 1};
    return listWhnf<T>(s->tail, 0, p.ctx);
  }
  return listWhnf<T>(static_cast<ConsNode<T>*>(p.node)->tail, 0, p.ctx);
}

// The made elements side by side from p on (one in a cons cell; none at
// the end), and the position after them: a walk by runs over a list the
// caller holds, borrowing its nodes as ListPos does, with no count taken or
// given back. The nodes a walk forces stay reachable from the held head.
template <class T>
inline std::span<const T> listRun(const ListPos<T>& p) noexcept {
  if (!p.elem) return {};
  if (listKind(p.node) != ListKind::Packed) return std::span<const T>(p.elem, 1);
  auto* s = static_cast<PackedNode<T>*>(p.node);
  return std::span<const T>(p.elem, s->size - p.idx);
}
template <class T>
inline ListPos<T> listAfterRun(const ListPos<T>& p) {
  return listWhnfAt<T>(listTail<T>(p.node), 0, p.ctx);
}

struct ListCore;
template <class T>
class ListCursor;
template <class T, class G>
struct GenStepOf;

}  // namespace platform::detail

template <class T>
class ListIterator;

template <class T>
class List {
  static_assert(!std::is_reference_v<T> && !std::is_const_v<T>);
  using Node = platform::detail::ListNode;
  using Cell = platform::detail::ConsNode<T>;
  using Packed = platform::detail::PackedNode<T>;
  using Pos = platform::detail::ListPos<T>;
  friend struct platform::detail::ListCore;
  template <class, class>
  friend struct platform::detail::ListThunkFn;
  template <class>
  friend class platform::detail::ListCursor;
  friend class ListIterator<T>;

  // Adopts one reference to each. Invariants: ctx_ is null when node_ is;
  // idx_ is 0 unless node_ is a packed segment, and then within it.
  List(Node* n, size_t i, Node* c) noexcept : node_(n), idx_(i), ctx_(c) {}
  List(Node* n, Node* c) noexcept : node_(n), ctx_(c) {}

 public:
  using value_type = T;
  using iterator = ListIterator<T>;
  using const_iterator = iterator;

  List() noexcept = default;
  List(std::initializer_list<T> xs) {
    if (xs.size() > 1) packCopy(xs.begin(), xs.size());
    else assign(xs.begin(), xs.end());
  }
  explicit List(const std::vector<T>& xs) {
    if (xs.size() > 1) packCopy(xs.begin(), xs.size());
    else assign(xs.begin(), xs.end());
  }
  // Adopts the buffer of xs: one packed segment, no element copied.
  explicit List(std::vector<T>&& xs) { pack(std::move(xs)); }
  // The elements of a finite range, in order (one packed segment in one
  // block when the range knows its size).
  template <InputRange R>
    requires std::constructible_from<T, RangeReference<R>> && (!std::same_as<std::remove_cvref_t<R>, List>)
  static List fromRange(R&& r) {
    List out;
    if constexpr (SizedRange<R>) {
      if (std::ranges::size(r) > 1) {
        out.packCopy(std::ranges::begin(r), size_t(std::ranges::size(r)));
        return out;
      }
    }
    out.assign(std::ranges::begin(r), std::ranges::end(r));
    return out;
  }
  // The parts one after the other, each non-empty part one packed segment
  // adopting its buffer.
  static List fromVectors(std::vector<std::vector<T>>&& parts) { return fromParts(std::move(parts)); }
  // The same of vectors of page blocks (a decoder's parts).
  static List fromPagedVectors(std::vector<std::vector<T, platform::detail::PageAllocator<T>>>&& parts) {
    return fromParts(std::move(parts));
  }

 private:
  template <class Alloc>
  static List fromParts(std::vector<std::vector<T, Alloc>>&& parts) {
    List out;
    if constexpr (!platform::detail::listPacks<T>) {
      std::vector<T> all;
      for (auto& v : parts) all.insert(all.end(), v.begin(), v.end());
      out.assign(all.begin(), all.end());
    } else {
      Node** slot = &out.node_;
      for (auto& v : parts) {
        if (v.empty()) continue;
        auto* p = Packed::ofVector(std::move(v), nullptr);
        *slot = p;
        slot = &p->tail;
      }
    }
    return out;
  }

 public:
  List(const List& o) noexcept
      : node_(platform::detail::listRetain(o.node_)), idx_(o.idx_), ctx_(platform::detail::listRetain(o.ctx_)) {}
  List(List&& o) noexcept
      : node_(std::exchange(o.node_, nullptr)), idx_(std::exchange(o.idx_, 0)), ctx_(std::exchange(o.ctx_, nullptr)) {}
  List& operator=(const List& o) noexcept {
    List(o).swap(*this);
    return *this;
  }
  List& operator=(List&& o) noexcept {
    List(std::move(o)).swap(*this);
    return *this;
  }
  ~List() {
    if (node_) {
      platform::detail::listRelease<T>(ctx_);
      platform::detail::listReleaseSlow<T>(node_);
    }
  }
  void swap(List& o) noexcept {
    std::swap(node_, o.node_);
    std::swap(idx_, o.idx_);
    std::swap(ctx_, o.ctx_);
  }

  // The list fn() returns, computed when the list is first examined (once,
  // whichever thread asks first; an exception is raised again every time).
  template <class F>
    requires std::invocable<std::decay_t<F>&> &&
             std::convertible_to<std::invoke_result_t<std::decay_t<F>&>, List>
  static List lazy(F&& fn) {
    return List(new platform::detail::ListThunkFn<T, std::decay_t<F>>(std::forward<F>(fn)), nullptr);
  }

  // The endless list every element of which is x, whose field Self is this
  // very list: a value that holds its own repetition (a tree each child of
  // which is the tree itself) in one cell and one repetition node, however
  // far it is walked. The field holds the list without a count, so both go
  // when the last handle from outside does; copies of the field count as
  // outside handles.
  template <auto Self>
    requires std::is_same_v<decltype(Self), List T::*>
  static List knot(T x) {
    Cell* cell = platform::detail::listMake<T, Cell>(std::move(x), nullptr);
    platform::detail::CycleNode* cy;
    try {
      cy = new platform::detail::CycleNode(cell, 0);
    } catch (...) {
      platform::detail::listRelease<T>(cell);
      throw;
    }
    List& self = cell->head.*Self;
    List().swap(self);  // what x's field held goes now
    self.node_ = cy;
    cy->untie = &untieKnot<Self>;
    return List(cy, nullptr);
  }

  // Whether the first cell (or the end) is already made, so that null(),
  // head() and tail() run no deferred computation: a consumer may walk a
  // made prefix at once and defer only the rest.
  bool made() const noexcept {
    if (!node_) return !ctx_;
    const platform::detail::ListKind k = platform::detail::listKind(node_);
    return k == platform::detail::ListKind::Cons || k == platform::detail::ListKind::Packed;
  }

  // These force the first cell only. References into a list (head(),
  // *iterator) stay valid while some list holding that element lives.
  bool null() const { return pos().elem == nullptr; }
  // Raises "Prelude.head: empty list" on the empty list.
  const T& head() const {
    Pos p = pos();
    if (!p.elem) error("Prelude.head: empty list");
    return *p.elem;
  }
  // Raises "Prelude.tail: empty list" on the empty list.
  List tail() const {
    Pos p = pos();
    if (!p.elem) error("Prelude.tail: empty list");
    return rest(p);
  }
  Maybe<std::pair<T, List>> uncons() const {
    Pos p = pos();
    if (!p.elem) return Nothing;
    return std::pair<T, List>(*p.elem, rest(p));
  }

  iterator begin() const& { return iterator(List(*this)); }
  // Walking a list given up by its holder frees the cells behind the walk.
  iterator begin() && { return iterator(std::move(*this)); }
  iterator end() const noexcept { return iterator(); }

  // Forces the whole list.
  std::vector<T> toVector() const {
    std::vector<T> out;
    for (iterator it = begin(); it != end();) {
      it.passHeldCells([&out](const T& x) { out.push_back(x); });
      if (it == end()) break;
      std::span<const T> r = it.run();
      out.insert(out.end(), r.begin(), r.end());
      it.skip(r.size());
    }
    return out;
  }
  explicit operator std::vector<T>() const { return toVector(); }

  // Element by element, stopping at the first difference (so an endless
  // list compares with a finite one).
  friend bool operator==(const List& a, const List& b)
    requires std::equality_comparable<T>
  {
    Pos p = a.pos(), q = b.pos();
    for (;;) {
      if (!p.elem || !q.elem) return !p.elem && !q.elem;
      if (!(*p.elem == *q.elem)) return false;
      p = next(p);
      q = next(q);
    }
  }
  friend auto operator<=>(const List& a, const List& b)
    requires std::three_way_comparable<T>
  {
    using R = std::compare_three_way_result_t<T>;
    Pos p = a.pos(), q = b.pos();
    for (;;) {
      if (!p.elem || !q.elem) {
        if (p.elem) return R(std::strong_ordering::greater);
        return R(q.elem ? std::strong_ordering::less : std::strong_ordering::equal);
      }
      if (auto c = *p.elem <=> *q.elem; c != 0) return R(c);
      p = next(p);
      q = next(q);
    }
  }

 private:
  template <class It, class S>
  void assign(It first, S last) {
    Cell* end = nullptr;
    try {
      for (; first != last; ++first) {
        auto* c = platform::detail::listMake<T, Cell>(*first, nullptr);
        if (end) end->link(c);
        else node_ = c;
        end = c;
      }
    } catch (...) {
      platform::detail::listRelease<T>(std::exchange(node_, nullptr));
      throw;
    }
  }
  template <class It>
  void packCopy(It first, size_t n) {
    if constexpr (!platform::detail::listPacks<T>) assign(std::counted_iterator(first, std::ptrdiff_t(n)), std::default_sentinel);
    else node_ = Packed::copyOf(first, n, nullptr);
  }
  void pack(std::vector<T>&& v) {
    if constexpr (!platform::detail::listPacks<T>) assign(v.begin(), v.end());
    else if (!v.empty()) node_ = Packed::ofVector(std::move(v), nullptr);
  }

  template <auto Self>
  static void untieKnot(Node* base) noexcept {
    List& self = static_cast<Cell*>(base)->head.*Self;
    self.node_ = nullptr;
  }

  Pos pos() const { return platform::detail::listWhnfAt<T>(node_, idx_, ctx_); }
  static Pos next(const Pos& p) { return platform::detail::listNext<T>(p); }
  // An owning list at a borrowed position: its tail when `here` is false.
  static List rest(const Pos& p, bool here = false) {
    if (here) return List(platform::detail::listRetain(p.node), p.idx, platform::detail::listRetain(p.ctx));
    if (platform::detail::listKind(p.node) == platform::detail::ListKind::Packed && p.idx + 1 < static_cast<Packed*>(p.node)->size)
      return List(platform::detail::listRetain(p.node), p.idx + 1, platform::detail::listRetain(p.ctx));
    Node* n = platform::detail::listTail<T>(p.node);
    if (!n) return p.ctx ? List(platform::detail::listRetain(p.ctx), nullptr) : List();
    return List(platform::detail::listRetain(n), platform::detail::listRetain(p.ctx));
  }

  // Brings this handle to its first element (or the end), dropping the
  // deferred and repetition nodes it passes. Only for a handle no other
  // thread sees (an iterator's, a producer's): a node it alone holds is
  // forced without claiming it against other threads.
  void normalize() {
    for (;;) {
      if (!node_) {
        if (!ctx_) return;
        node_ = std::exchange(ctx_, nullptr);
        idx_ = 0;
      }
      switch (platform::detail::listKind(node_)) {
        case platform::detail::ListKind::Cons:
        case platform::detail::ListKind::Packed:
          return;
        case platform::detail::ListKind::Gen: {
          platform::detail::listForceGen<T>(node_, !platform::detail::listUnique(node_));
          if (platform::detail::listKind(node_) == platform::detail::ListKind::Cons) return;
          // A cell that made no element stands for its tail.
          auto* g = static_cast<Cell*>(node_);
          Node* n = g->tail;
          if (platform::detail::listUnique(g)) {
            platform::detail::listFreeCell<T>(g);
          } else {
            platform::detail::listRetain(n);
            platform::detail::listRelease<T>(g);
          }
          node_ = n;
          idx_ = 0;
          break;
        }
        case platform::detail::ListKind::Thunk: {
          auto* t = static_cast<platform::detail::ListThunk<T>*>(node_);
          platform::detail::listForceThunk<T>(t, !platform::detail::listUnique(t));
          Node* n = t->rnode;
          size_t i = t->ridx;
          Node* c = t->rctx;
          if (platform::detail::listUnique(t)) {
            platform::detail::listDeallocate<T>(t);
          } else {
            platform::detail::listRetain(n);
            platform::detail::listRetain(c);
            platform::detail::listRelease<T>(t);
          }
          node_ = n;
          idx_ = i;
          if (c) platform::detail::listRelease<T>(std::exchange(ctx_, c));
          break;
        }
        case platform::detail::ListKind::Cycle: {
          auto* cy = static_cast<platform::detail::CycleNode*>(node_);
          Node* b = platform::detail::listRetain(cy->base);
          idx_ = cy->index;
          platform::detail::listRelease<T>(std::exchange(ctx_, node_));
          node_ = b;
          break;
        }
      }
    }
  }
  // From a normalized non-empty handle to the node after its first node,
  // nothing of it examined.
  void stepNode() noexcept {
    Node* n;
    if (platform::detail::listUnique(node_)) {
      n = platform::detail::listFreeHolder<T>(node_);
    } else {
      n = platform::detail::listRetain(platform::detail::listTail<T>(node_));
      platform::detail::listRelease<T>(node_);
    }
    node_ = n;
    idx_ = 0;
    if (!node_ && ctx_) node_ = std::exchange(ctx_, nullptr);
  }
  // From a normalized non-empty handle to the node after its first node,
  // normalized.
  void leaveNode() {
    stepNode();
    normalize();
  }
  // The first element of a normalized handle; null at the end.
  const T* first() const noexcept {
    if (!node_) return nullptr;
    if (platform::detail::listKind(node_) == platform::detail::ListKind::Packed) return static_cast<Packed*>(node_)->data + idx_;
    return &static_cast<Cell*>(node_)->head;
  }
  // From a normalized non-empty handle to its tail, nothing of it examined.
  void dropFirst() noexcept {
    if (platform::detail::listKind(node_) == platform::detail::ListKind::Packed && idx_ + 1 < static_cast<Packed*>(node_)->size)
      ++idx_;
    else
      stepNode();
  }

  Node* node_ = nullptr;
  size_t idx_ = 0;
  Node* ctx_ = nullptr;
};

template <class T, class F>
void platform::detail::ListThunkFn<T, F>::run(void* self) {
  auto* t = static_cast<ListThunkFn*>(self);
  List<T> r = t->fn();
  t->rnode = std::exchange(r.node_, nullptr);
  t->ridx = std::exchange(r.idx_, 0);
  t->rctx = std::exchange(r.ctx_, nullptr);
  t->fn.~F();
}

namespace platform::detail {
// Internal access for the list operations below.
struct ListCore {
  template <class T>
  static ListPos<T> pos(const List<T>& xs) {
    return xs.pos();
  }
  template <class T>
  static ListPos<T> next(ListPos<T> p) {
    return List<T>::next(p);
  }
  template <class T>
  static List<T> rest(ListPos<T> p, bool here = false) {
    return List<T>::rest(p, here);
  }
  // The list as one owned node, for a single tail pointer to hold.
  template <class T>
  static ListNode* asNode(List<T>&& xs) {
    ListNode* n = std::exchange(xs.node_, nullptr);
    size_t i = std::exchange(xs.idx_, 0);
    ListNode* c = std::exchange(xs.ctx_, nullptr);
    if (!c && !i) return n;
    try {
      return listMake<T, ListIndirect<T>>(n, i, c);
    } catch (...) {
      listRelease<T>(c);
      listRelease<T>(n);
      throw;
    }
  }
  template <class T, class U>
  static List<T> cons(U&& x, List<T> xs) {
    if constexpr (listRuns<T>) {
      if (xs.node_ && !xs.ctx_) {
        if (const ListKind k = listKind(xs.node_); k == ListKind::Packed) {
          auto* p = static_cast<PackedNode<T>*>(xs.node_);
          if (p->store == PackedStore::Run) {
            const bool alone = listUnique(p);
            if (xs.idx_ > 0) {
              if (p->putBelow(static_cast<std::uint32_t>(xs.idx_), alone, std::forward<U>(x))) {
                --xs.idx_;
                return xs;
              }
            } else if (alone) {
              return runInFront<T>(std::min(p->cap * 2, kConsRunMost<T>), std::forward<U>(x), std::move(xs));
            }
          }
        } else if (k == ListKind::Cons && listUnique(xs.node_)) {
          return runOfCell<T>(std::forward<U>(x), std::move(xs));
        }
      }
    }
    ListNode* tail = asNode(std::move(xs));
    try {
      auto* c = listMake<T, ConsNode<T>>(std::forward<U>(x), tail);
      if (tail && listKind(tail) == ListKind::Cons) c->extend(*static_cast<ConsNode<T>*>(tail));
      return List<T>(c, nullptr);
    } catch (...) {
      listRelease<T>(tail);
      throw;
    }
  }
  // x in a new run of `room` slots in front of xs, a run's full start.
  template <class T, class U>
  static List<T> runInFront(size_t room, U&& x, List<T>&& xs) {
    auto* r = PackedNode<T>::runOf(room, nullptr);
    try {
      r->putBelow(static_cast<std::uint32_t>(room), true, std::forward<U>(x));
    } catch (...) {
      PackedNode<T>::destroy(r);
      throw;
    }
    r->tail = std::exchange(xs.node_, nullptr);
    return List<T>(r, room - 1, nullptr);
  }
  // x and the element of xs, a made cons cell held alone, in a new run in
  // front of the cell's tail; the cell goes.
  template <class T, class U>
  static List<T> runOfCell(U&& x, List<T>&& xs) {
    auto* c = static_cast<ConsNode<T>*>(xs.node_);
    auto* r = PackedNode<T>::runOf(kConsRunFirst, nullptr);
    T* slots = const_cast<T*>(r->data);
    try {
      ::new (static_cast<void*>(slots + kConsRunFirst - 2)) T(std::forward<U>(x));
    } catch (...) {
      PackedNode<T>::destroy(r);
      throw;
    }
    ::new (static_cast<void*>(slots + kConsRunFirst - 1)) T(std::move(c->head));
    r->front.store(kConsRunFirst - 2, std::memory_order_relaxed);
    c->head.~T();
    r->tail = c->tail;
    listFreeCell<T>(c);
    xs.node_ = nullptr;
    return List<T>(r, kConsRunFirst - 2, nullptr);
  }
  template <class T>
  static bool atLast(const typename List<T>::iterator& it) {
    return it.elem_ + 1 == it.end_ && listWhnf<T>(listTail<T>(it.cur_), 0, it.ctx_).elem == nullptr;
  }
  template <class T, class F>
  static void passHeldCells(typename List<T>::iterator& it, F&& f) {
    it.passHeldCells(f);
  }
  template <class T>
  static size_t countHeldCells(typename List<T>::iterator& it) {
    return it.countHeldCells();
  }
  // The list of the nodes n starts (owned).
  template <class T>
  static List<T> ofNode(ListNode* n) noexcept {
    return List<T>(n, nullptr);
  }
  template <class T>
  static List<T> cycleOf(ListPos<T> p) {
    return List<T>(new CycleNode(listRetain(p.node), p.idx), nullptr);
  }

  // The list of producer cells running step G built from args.
  template <class T, class G, class... A>
  static List<T> generate(A&&... args) {
    auto* step = new GenStepOf<T, G>(std::forward<A>(args)...);
    try {
      return List<T>(listMake<T, ConsNode<T>>(static_cast<GenStep<T>*>(step)), nullptr);
    } catch (...) {
      delete step;
      throw;
    }
  }
};

// A producer's hold on one of its inputs, which no other thread sees. While
// it alone holds the input it walks as an unheld iterator does: forcing
// cells without claiming them, freeing the cells it leaves. While others
// hold the input too it keeps one reference, to a cell it has passed (the
// anchor), and walks ahead of it without touching reference counts; it
// moves the anchor up when the others let go, and every kReanchor elements,
// so that a pending producer keeps few cells alive that nobody else holds.
template <class T>
class ListCursor {
 public:
  ListCursor(List<T> xs) noexcept : own_(std::move(xs)) {}

  // The element at the position, forcing what it must; null at the end.
  // Valid until the next drop1.
  const T* first() {
    if (ahead_ == 0) {
      own_.normalize();
      return own_.first();
    }
    ListPos<T> p = listWhnf<T>(node_, idx_, ctx_);
    node_ = p.node;
    idx_ = p.idx;
    ctx_ = p.ctx;
    return p.elem;
  }
  // Past the element first() found, examining nothing.
  void drop1() noexcept { dropN(1); }
  // The elements from the position on that are already made, side by side
  // in its node; none when its node is still to be made. Forces nothing.
  std::span<const T> ready() const noexcept {
    ListNode* n = ahead_ == 0 ? own_.node_ : node_;
    if (!n) return {};
    switch (listKind(n)) {
      case ListKind::Cons:
        return std::span<const T>(&static_cast<ConsNode<T>*>(n)->head, 1);
      case ListKind::Packed: {
        auto* p = static_cast<PackedNode<T>*>(n);
        const size_t i = ahead_ == 0 ? own_.idx_ : idx_;
        return std::span<const T>(p->data + i, p->size - i);
      }
      default:
        return {};
    }
  }
  // The node ready()'s elements are in (borrowed).
  ListNode* node() const noexcept { return ahead_ == 0 ? own_.node_ : node_; }
  // The made cons cell at the position while the cursor walks ahead of its
  // anchor (others hold the cells), else null. A loop may read such cells
  // and follow their tails itself, then report how far with passed().
  ConsNode<T>* aheadCell() const noexcept {
    if (ahead_ == 0 || !node_ || listKind(node_) != ListKind::Cons) return nullptr;
    return static_cast<ConsNode<T>*>(node_);
  }
  // Past k cells followed from aheadCell(); n is the last one's tail.
  void passed(size_t k, ListNode* n) noexcept {
    node_ = n;
    idx_ = 0;
    ahead_ = k >= kReanchor - ahead_ ? kReanchor : ahead_ + std::uint32_t(k);
    if (ahead_ >= kReanchor || listUnique(own_.node_)) reanchor();
  }
  // Past k elements of ready() (1 <= k <= its size), examining nothing.
  void dropN(size_t k) noexcept {
    if (ahead_ == 0) {
      if (listUnique(own_.node_)) {
        own_.idx_ += k - 1;
        return own_.dropFirst();
      }
      node_ = own_.node_;
      idx_ = own_.idx_;
      ctx_ = own_.ctx_;
    }
    idx_ += k - 1;
    if (listKind(node_) == ListKind::Packed && idx_ + 1 < static_cast<PackedNode<T>*>(node_)->size) {
      ++idx_;
    } else {
      node_ = listTail<T>(node_);
      idx_ = 0;
    }
    ahead_ = k >= kReanchor ? kReanchor : ahead_ + std::uint32_t(k);
    if (ahead_ >= kReanchor || listUnique(own_.node_)) reanchor();
  }

 private:
  static constexpr std::uint32_t kReanchor = 64;
  void reanchor() noexcept {
    if (node_) own_ = List<T>(listRetain(node_), idx_, listRetain(ctx_));
    else own_ = List<T>(listRetain(ctx_), 0, nullptr);
    ahead_ = 0;
  }

  List<T> own_;
  // The position when ahead of the anchor (borrowed: own_ keeps it alive).
  ListNode* node_ = nullptr;
  size_t idx_ = 0;
  ListNode* ctx_ = nullptr;
  std::uint32_t ahead_ = 0;  // elements between own_ and the position
};

// What one step of a producer cell makes: its element (element, or yield
// for element then then), then the rest (then: the next cell, running the
// same step; thenRun: a segment, then the next cell; thenList; last), or, with no element, a list the cell stands
// for (become). A step that makes nothing ends the list. then() hands the
// step on to the next cell, which another thread may run at once, so the
// step changes nothing after it.
template <class T>
class ListOut {
 public:
  ListOut(ConsNode<T>* c, GenStep<T>* s) noexcept : cell_(c), step_(s) {}
  ListOut(const ListOut&) = delete;
  ListOut& operator=(const ListOut&) = delete;
  ~ListOut() {
    if (done_) return;
    // The step failed, or its thread was cancelled: the cell keeps its step.
    if (built_) cell_->head.~T();
    cell_->step = step_;
  }

  template <class... A>
  void element(A&&... a) {
    ::new (static_cast<void*>(&cell_->head)) T(std::forward<A>(a)...);
    built_ = true;
  }
  void then() {
    finish(listMake<T, ConsNode<T>>(step_));
    handed_ = true;
  }
  void thenList(List<T> rest) { finish(ListCore::asNode(std::move(rest))); }
  void last() { finish(nullptr); }
  template <class U>
  void yield(U&& x) {
    element(std::forward<U>(x));
    then();
  }
  void become(List<T> rest) {
    cell_->tail = ListCore::asNode(std::move(rest));
    done_ = true;
  }
  // After the element, the elements of run (a segment not yet linked, never
  // empty), then the next cell: many elements made in one step, for steps
  // whose elements cost nothing to make early (copies of made elements).
  void thenRun(PackedNode<T>* run) {
    try {
      run->tail = listMake<T, ConsNode<T>>(step_);
    } catch (...) {
      PackedNode<T>::destroy(run);
      throw;
    }
    finish(run);
    handed_ = true;
  }
  bool handedOn() const noexcept { return handed_; }

 private:
  void finish(ListNode* tail) noexcept {
    cell_->link(tail);
    done_ = true;
    cell_->kind.store(ListKind::Cons, std::memory_order_release);
  }
  ConsNode<T>* cell_;
  GenStep<T>* step_;
  bool built_ = false, done_ = false, handed_ = false;
};

template <class T, class G>
struct GenStepOf final : GenStep<T> {
  G step;
  template <class... A>
  explicit GenStepOf(A&&... a) : step{std::forward<A>(a)...} {}
  void run(ConsNode<T>* cell) override {
    bool handed;
    {
      ListOut<T> out(cell, this);
      step(out);
      handed = out.handedOn();
    }
    if (!handed) delete this;
  }
};
}  // namespace platform::detail

// A walk over a list, outside List so that comparing two walks looks only
// at this class's own operators: List's comparisons, constrained on the
// element's, would otherwise be candidates, and asking whether the element
// compares has g++ define its defaulted == on the spot (hundreds of MB for a
// sum of hundreds of alternatives).
template <class T>
class ListIterator {
  using L = List<T>;
  using Node = platform::detail::ListNode;
  using Cell = platform::detail::ConsNode<T>;
  using Packed = platform::detail::PackedNode<T>;
  using Pos = platform::detail::ListPos<T>;

 public:
  using iterator_concept = std::forward_iterator_tag;
  using iterator_category = std::forward_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using reference = const T&;
  using pointer = const T*;

  ListIterator() noexcept = default;
  const T& operator*() const noexcept { return *elem_; }
  const T* operator->() const noexcept { return elem_; }
  ListIterator& operator++() {
    if (elem_ + 1 != end_) ++elem_;
    else leave();
    return *this;
  }
  ListIterator operator++(int) {
    ListIterator old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const ListIterator& a, const ListIterator& b) noexcept {
    return a.elem_ == b.elem_ && a.ctx_ == b.ctx_;
  }
  // The current element and those after it in the same node, side by
  // side: one element in a cons cell, none at the end.
  std::span<const T> run() const noexcept { return std::span<const T>(elem_, size_t(end_ - elem_)); }
  // Moves k <= run().size() elements on; the whole run steps to the next node.
  void skip(size_t k) {
    if (k == 0) return;
    elem_ += k - 1;
    ++*this;
  }
  // The list from this position on.
  L rest() const& { return elem_ ? L::rest(pos(), true) : L(); }
  L rest() && {
    if (own_.node_ == cur_) {
      if (cur_) own_.idx_ = index();
      return std::move(own_);
    }
    return rest();
  }

 private:
  friend class List<T>;
  friend struct platform::detail::ListCore;
  explicit ListIterator(L l) : own_(std::move(l)) {
    own_.normalize();
    set(own_.node_, own_.idx_, own_.ctx_);
  }
  size_t index() const noexcept {
    return platform::detail::listKind(cur_) == platform::detail::ListKind::Packed ? size_t(elem_ - static_cast<Packed*>(cur_)->data) : 0;
  }
  Pos pos() const noexcept { return Pos{cur_, index(), ctx_, elem_}; }
  void set(Node* n, size_t i, Node* c) noexcept {
    cur_ = n;
    ctx_ = c;
    if (!n) {
      elem_ = end_ = nullptr;
    } else if (platform::detail::listKind(n) != platform::detail::ListKind::Packed) {
      elem_ = &static_cast<Cell*>(n)->head;
      end_ = elem_ + 1;
    } else {
      const auto* v = static_cast<Packed*>(n);
      elem_ = v->data + i;
      end_ = v->data + v->size;
    }
  }
  // Steps past the last element of the current node. While the walk is
  // the only holder of its anchor it frees each node as it leaves it;
  // otherwise it walks without touching counts, the anchor keeping
  // everything ahead alive, and moves the anchor up as soon as the others
  // let go of it.
  void leave() {
    if (own_.node_ != cur_ && platform::detail::listUnique(own_.node_)) own_ = L::rest(pos(), true);
    if (own_.node_ == cur_ && !own_.ctx_ && platform::detail::listUnique(cur_)) {
      own_.leaveNode();
      set(own_.node_, own_.idx_, own_.ctx_);
      return;
    }
    Node* t = platform::detail::listTail<T>(cur_);
    // The next node of a walk over cells is most often a made cell: taken
    // without the general step's call.
    if (t && platform::detail::listKind(t) == platform::detail::ListKind::Cons) {
      cur_ = t;
      elem_ = &static_cast<Cell*>(t)->head;
      end_ = elem_ + 1;
      return;
    }
    Pos p = platform::detail::listWhnf<T>(t, 0, ctx_);
    set(p.node, p.idx, p.ctx);
  }
  // f on the element of each made cell from here on that the walk would
  // pass without freeing (others hold it), then the walk moves after the
  // last: a pointer chase with no step of the general walk between. Stops
  // at anything else, and as soon as the others let go.
  template <class F>
  void passHeldCells(F&& f) {
    if (!elem_ || platform::detail::listKind(cur_) != platform::detail::ListKind::Cons) return;
    if (own_.node_ == cur_ && !own_.ctx_ && platform::detail::listUnique(cur_)) return;
    // Whether the others let go is asked once a stretch: nothing between
    // the cells of a stretch reads memory others may write.
    platform::detail::MadeCells<T> cells(static_cast<Cell*>(cur_));
    for (;;) {
      f(std::as_const(cells.cell()->head));
      if (cells.known() > 1) {
        cells.step();
        continue;
      }
      if (platform::detail::listUnique(own_.node_) || !cells.more()) break;
      cells.advance();
    }
    passTo(cells.cell());
  }
  // passHeldCells counting the cells, not reading them: a stretch whose
  // successor is a made cons cell is counted whole from its first cell, so
  // only the last stretch is walked cell by cell.
  size_t countHeldCells() {
    if (!elem_ || platform::detail::listKind(cur_) != platform::detail::ListKind::Cons) return 0;
    if (own_.node_ == cur_ && !own_.ctx_ && platform::detail::listUnique(cur_)) return 0;
    platform::detail::MadeCells<T> cells(static_cast<Cell*>(cur_));
    size_t n = 0;
    for (;;) {
      const size_t k = cells.known();
      if (platform::detail::listUnique(own_.node_) || !cells.leap()) break;
      n += k;
    }
    for (++n; cells.known() > 1; ++n) cells.step();
    passTo(cells.cell());
    return n;
  }
  // Past c, a made cons cell ahead of the walk's position.
  void passTo(Cell* c) {
    cur_ = c;
    elem_ = &c->head;
    end_ = elem_ + 1;
    leave();
  }
  L own_;
  Node* cur_ = nullptr;
  Node* ctx_ = nullptr;
  const T* elem_ = nullptr;
  const T* end_ = nullptr;
};
static_assert(InputRange<List<Int>> && std::same_as<RangeIterator<List<Int>>, decltype(List<Int>().end())>);
static_assert(std::forward_iterator<List<Int>::iterator>);

// ---------------------------------------------------------------------------
// Construction and taking apart.

// The list constructor `:`: x in front of xs, sharing xs.
template <class T, class U>
  requires std::constructible_from<T, U&&>
List<T> cons(U&& x, List<T> xs) {
  return platform::detail::ListCore::cons<T>(std::forward<U>(x), std::move(xs));
}
// x in front of the list fn() returns, computed when the tail is examined.
template <class T, class F>
List<std::decay_t<T>> consLazy(T&& x, F&& fn) {
  return cons(std::forward<T>(x), List<std::decay_t<T>>::lazy(std::forward<F>(fn)));
}

// The empty list `[]`, converting to any List.
struct Nil {
  template <class T>
  operator List<T>() const noexcept {
    return List<T>();
  }
};
inline constexpr Nil nil{};

template <class T>
List<T> singleton(T x) {
  return List<T>{std::move(x)};
}

template <class T>
bool null(const List<T>& xs) {
  return xs.null();
}
template <class T>
const T& head(const List<T>& xs) {
  return xs.head();
}
template <class T>
List<T> tail(const List<T>& xs) {
  return xs.tail();
}
template <class T>
Maybe<std::pair<T, List<T>>> uncons(const List<T>& xs) {
  return xs.uncons();
}

namespace platform::detail {
// Walks a list the caller hands over; cells only the walk holds are freed.
template <class T>
ListIterator<T> walk(List<T> xs) {
  return std::move(xs).begin();
}
}  // namespace platform::detail

}  // namespace strata
