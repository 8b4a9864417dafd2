// The engine of Seq: a wide persistent tree of chunks. The elements lie in
// chunks of up to 32; the middle of a sequence is a tree of branches of up
// to 64 children with the running sizes of their children, every leaf at
// the same depth; the two ends are views into chunks of their own, so that
// adding at an end writes one slot. A chunk's free slots next to a view are
// claimed with one compare-and-swap, so two sequences that share a chunk
// never write the same slot; a sequence that cannot claim copies its view.
// Between each end and the tree lies a run of full leaves, kept in a chunk
// of leaves claimed the same way, so a full end chunk costs one slot and
// the tree takes 32 leaves at once; the tree and the two runs form one
// counted node (Mid), which a sequence copies when it changes a shared one.
//
// Positions are found from the top by a shift (the child a full tree would
// use) and a short forward scan over the running sizes, so indexing a
// sequence built at its ends costs one load per level: about
// 1 + log64(n / 32) levels. Walks recurse per level, never per element.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/NodePool.hpp"
#include "strata/SharedCount.hpp"

namespace strata::platform::detail::sq {

inline constexpr int kBits = 5;
inline constexpr int kCap = 1 << kBits;  // slots of a chunk
inline constexpr int kFanBits = 6;
inline constexpr int kFan = 1 << kFanBits;  // children of a branch
// A child of a branch at height h holds fewer than 2^shiftOf(h) elements.
constexpr int shiftOf(int h) noexcept { return kBits + kFanBits * (h - 1); }
// Two leaves that meet in a join are merged when one holds fewer than this
// and both fit one chunk, so repeated small concatenations do not leave a
// trail of tiny leaves.
inline constexpr Int kSmall = kCap / 2;

// Blocks for nodes: the pool's where they fit it, else the heap's plain
// form; the aligned form, which nodeAllocate takes above the pool, checks
// and rounds the alignment on every call.
template <class T>
void* allocateNode() {
  if constexpr (sizeof(T) > poolMaxSize && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    return ::operator new(sizeof(T));
  else
    return nodeAllocate<T>();
}
template <class T>
void freeNode(void* p) noexcept {
  if constexpr (sizeof(T) > poolMaxSize && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    ::operator delete(p);
  else
    nodeFree<T>(p);
}

struct Hdr {
  mutable std::atomic<std::uint32_t> refs{1};
};

inline void retain(const Hdr* p) noexcept {
  if (p) detail::countRetain(p->refs);
}
// Drops one count; true when it was the last.
inline bool lastRef(const Hdr* p) noexcept { return detail::countRelease(p->refs); }
inline bool unique(const Hdr* p) noexcept { return p->refs.load(std::memory_order_acquire) == 1; }

// Moves a chunk's bound of constructed slots from `from` to `to` unless a
// sharer moved it first. In a process of one thread no sharer can race for
// it, so a plain compare and store decide.
inline bool claimBound(std::atomic<std::int32_t>& bound, std::int32_t from, std::int32_t to) noexcept {
  if (__libc_single_threaded) {
    if (bound.load(std::memory_order_relaxed) != from) return false;
    bound.store(to, std::memory_order_relaxed);
    return true;
  }
  return bound.compare_exchange_strong(from, to, std::memory_order_acq_rel);
}

// Whether a free slot beside a view may be claimed and written in place:
// the element is moved in after the claim, and that move must not throw.
template <class A>
inline constexpr bool claimable = std::is_nothrow_move_constructible_v<A>;

template <class A>
struct Chunk : Hdr {
  // The constructed slots are [lo, hi).
  std::atomic<std::int32_t> lo, hi;
  alignas(A) unsigned char raw[sizeof(A) * kCap];

  explicit Chunk(int start) noexcept : lo(start), hi(start) {}
  ~Chunk() {
    // (The compilers keep the empty loop over laundered slots otherwise.)
    if constexpr (!std::is_trivially_destructible_v<A>) {
      int l = lo.load(std::memory_order_relaxed), h = hi.load(std::memory_order_relaxed);
      for (int i = l; i < h; ++i) slot(i)->~A();
    }
  }
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;
  A* slot(int i) noexcept { return std::launder(reinterpret_cast<A*>(raw) + i); }
  const A* slot(int i) const noexcept { return std::launder(reinterpret_cast<const A*>(raw) + i); }
  static void* operator new(std::size_t) { return sq::allocateNode<Chunk>(); }
  static void operator delete(void* p) noexcept { sq::freeNode<Chunk>(p); }
};

template <class A>
struct Branch : Hdr {
  std::int32_t count = 0;
  // When every child but the first and the last is full (2^shiftOf(h)
  // elements at height h), the first lacks skew elements of full: positions are then
  // found by a shift alone. -1 otherwise.
  Int skew = -1;
  Int cum[kFan];  // cum[k]: the elements of children 0..k
  const Hdr* kids[kFan];
  Int size() const noexcept { return count ? cum[count - 1] : 0; }
  Int sizeOf(int k) const noexcept { return cum[k] - (k ? cum[k - 1] : 0); }
  static void* operator new(std::size_t) { return sq::allocateNode<Branch>(); }
  static void operator delete(void* p) noexcept { sq::freeNode<Branch>(p); }
};

template <class A>
const Chunk<A>* asLeaf(const Hdr* p) noexcept {
  return static_cast<const Chunk<A>*>(p);
}
template <class A>
const Branch<A>* asBranch(const Hdr* p) noexcept {
  return static_cast<const Branch<A>*>(p);
}

template <class A>
[[gnu::noinline]] void dropLast(const Hdr* p, int h) noexcept;

// Releases one count of p, a node of height h (0: a chunk).
template <class A>
inline void drop(const Hdr* p, int h) noexcept {
  if (p && sq::lastRef(p)) sq::dropLast<A>(p, h);
}
template <class A>
void dropLast(const Hdr* p, int h) noexcept {
  if (h == 0) {
    delete const_cast<Chunk<A>*>(sq::asLeaf<A>(p));
    return;
  }
  auto* b = const_cast<Branch<A>*>(sq::asBranch<A>(p));
  for (int k = 0; k < b->count; ++k) sq::drop<A>(b->kids[k], h - 1);
  delete b;
}

// Sets b's skew from its children's sizes (b has height h).
template <class A>
Int skewOf(const Branch<A>* b, int h) noexcept {
  int shift = shiftOf(h);
  if (shift > 60) return -1;
  Int full = Int(1) << shift;
  for (int k = 1; k + 1 < b->count; ++k)
    if (b->sizeOf(k) != full) return -1;
  return b->count > 1 ? full - b->sizeOf(0) : 0;
}
template <class A>
void settle(Branch<A>* b, int h) noexcept {
  b->skew = sq::skewOf(b, h);
}

// A chunk being filled upward from slot start; it is freed with what it
// holds if a constructor throws.
template <class A>
class ChunkBuilder {
 public:
  explicit ChunkBuilder(int start) : c_(new Chunk<A>(start)), next_(start) {}
  ~ChunkBuilder() { delete c_; }
  ChunkBuilder(const ChunkBuilder&) = delete;
  ChunkBuilder& operator=(const ChunkBuilder&) = delete;
  template <class... X>
  void emplace(X&&... x) {
    ::new (static_cast<void*>(c_->slot(next_))) A(std::forward<X>(x)...);
    c_->hi.store(++next_, std::memory_order_relaxed);
  }
  Chunk<A>* done() noexcept { return std::exchange(c_, nullptr); }

 private:
  Chunk<A>* c_;
  int next_;
};

// Elements [from, from + n) of c copied into a new chunk at start.
template <class A>
Chunk<A>* copyChunk(const Chunk<A>* c, int from, int n, int start) {
  ChunkBuilder<A> b(start);
  for (int i = 0; i < n; ++i) b.emplace(*c->slot(from + i));
  return b.done();
}

// A run of a chunk's slots: [off, off + len) of c, held. Whole words, so
// that a view moved as a unit is read back without a stall on narrower
// stores.
template <class T>
struct View {
  const Chunk<T>* c = nullptr;
  Int off = 0, len = 0;
  const T& operator[](Int i) const noexcept { return *c->slot(static_cast<int>(off + i)); }
};

// Slots [from, from + n) of v, sharing its chunk.
template <class T>
View<T> subView(const View<T>& v, Int from, Int n) noexcept {
  if (n <= 0) return View<T>();
  sq::retain(v.c);
  return View<T>{v.c, v.off + from, n};
}

// v's offset and length moved by the given steps, each in a register of
// its own: paired in one 16-byte load and store, as the compilers would
// write them, the load waits on the 8-byte stores that copied the view
// just before (a stall of about 15 cycles a step).
template <class T>
[[gnu::always_inline]] inline void moveView(View<T>& v, Int dOff, Int dLen) noexcept {
  Int off = v.off, len = v.len;
  asm("" : "+r"(off), "+r"(len));
  v.off = off + dOff;
  v.len = len + dLen;
}

// Destroys what dead views left in c's slots [from, to).
template <class T>
[[gnu::noinline]] void clearSlots(Chunk<T>* c, int from, int to) noexcept {
  if constexpr (!std::is_trivially_destructible_v<T>)
    for (int i = from; i < to; ++i) c->slot(i)->~T();
}

// x written into the free slot below (above) v, claimed first: one who
// alone holds the chunk takes it, clearing what dead views left there;
// sharers decide with one compare-and-swap. False, x untouched, when the
// slot is not there or another sharer took it.
template <class T, class X>
[[gnu::always_inline]] inline bool extendBelow(View<T>& v, X&& x) noexcept {
  if (v.len == 0 || v.off == 0) return false;
  auto* c = const_cast<Chunk<T>*>(v.c);
  const auto off = static_cast<std::int32_t>(v.off);
  if (sq::unique(c)) {
    if (const int lo = c->lo.load(std::memory_order_relaxed); lo != off) [[unlikely]]
      sq::clearSlots(c, lo, off);
    c->lo.store(off - 1, std::memory_order_relaxed);
  } else if (!sq::claimBound(c->lo, off, off - 1)) {
    return false;
  }
  ::new (static_cast<void*>(c->slot(off - 1))) T(std::forward<X>(x));
  sq::moveView(v, -1, 1);
  return true;
}
template <class T, class X>
[[gnu::always_inline]] inline bool extendAbove(View<T>& v, X&& x) noexcept {
  const auto end = static_cast<std::int32_t>(v.off + v.len);
  if (v.len == 0 || end == kCap) return false;
  auto* c = const_cast<Chunk<T>*>(v.c);
  if (sq::unique(c)) {
    if (const int hi = c->hi.load(std::memory_order_relaxed); hi != end) [[unlikely]]
      sq::clearSlots(c, end, hi);
    c->hi.store(end + 1, std::memory_order_relaxed);
  } else if (!sq::claimBound(c->hi, end, end + 1)) {
    return false;
  }
  ::new (static_cast<void*>(c->slot(end))) T(std::forward<X>(x));
  sq::moveView(v, 0, 1);
  return true;
}

// x then v's run in a new chunk ending at the top slot (v's run then x in
// one starting at slot 0): an end that could not claim. v has room.
template <class T, class X>
View<T> grownBelow(const View<T>& v, X&& x) {
  const int n = static_cast<int>(v.len) + 1, start = kCap - n;
  ChunkBuilder<T> b(start);
  b.emplace(std::forward<X>(x));
  for (Int i = 0; i < v.len; ++i) b.emplace(v[i]);
  return View<T>{b.done(), start, n};
}
template <class T, class X>
View<T> grownAbove(const View<T>& v, X&& x) {
  ChunkBuilder<T> b(0);
  for (Int i = 0; i < v.len; ++i) b.emplace(v[i]);
  b.emplace(std::forward<X>(x));
  return View<T>{b.done(), 0, v.len + 1};
}

// One count of a full leaf, the slot type of a chunk of leaves.
template <class A>
class LeafRef {
 public:
  explicit LeafRef(const Chunk<A>* c) noexcept : c_(c) { sq::retain(c); }
  LeafRef(const LeafRef& o) noexcept : c_(o.c_) { sq::retain(c_); }
  LeafRef& operator=(const LeafRef&) = delete;
  ~LeafRef() { sq::drop<A>(c_, 0); }
  const Chunk<A>* get() const noexcept { return c_; }

 private:
  const Chunk<A>* c_;
};
// A run of full leaves.
template <class A>
using Leaves = View<LeafRef<A>>;

// The element at i of a run of full leaves.
template <class A>
const A& leavesAt(const Leaves<A>& d, Int i) noexcept {
  return *d[i >> kBits].get()->slot(static_cast<int>(i & (kCap - 1)));
}

// ---------------------------------------------------------------------------
// Trees: a root, its height (0: the root is a leaf) and its size. Leaves hold
// their elements in slots [0, size).

struct Piece {
  const Hdr* p;
  Int n;
};

// Pieces of one height, owned: dropped on unwinding unless taken.
template <class A, int N>
class Pieces {
 public:
  explicit Pieces(int h) noexcept : h_(h) {}
  ~Pieces() {
    for (int i = 0; i < n_; ++i) sq::drop<A>(items_[i].p, h_);
  }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;
  void push(Piece x) noexcept { items_[n_++] = x; }
  void pushShared(const Hdr* p, Int n) noexcept {
    sq::retain(p);
    items_[n_++] = Piece{p, n};
  }
  int size() const noexcept { return n_; }
  const Piece& operator[](int i) const noexcept { return items_[i]; }
  int height() const noexcept { return static_cast<int>(h_); }
  // Hands items [from, to) over; the rest stay owned.
  void release(int from, int to) noexcept {
    for (int i = from; i < to; ++i) items_[i].p = nullptr;
  }
  void clear() noexcept { n_ = 0; }

 private:
  int h_;
  int n_ = 0;
  Piece items_[std::size_t(N)];
};

// A branch over pieces [from, to) of ps, which it takes over.
template <class A, int N>
Piece makeBranch(Pieces<A, N>& ps, int from, int to) {
  auto* b = new Branch<A>();
  Int acc = 0;
  for (int i = from; i < to; ++i) {
    b->kids[b->count] = ps[i].p;
    acc += ps[i].n;
    b->cum[b->count++] = acc;
  }
  ps.release(from, to);
  sq::settle(b, ps.height() + 1);
  return Piece{b, acc};
}

template <class A>
class Tree {
 public:
  Tree() noexcept = default;
  // regular: every branch's children but the last are full and every leaf
  // holds 32, so a position's digits in base 32 are its path.
  Tree(const Hdr* root, int height, Int size, bool regular = false) noexcept
      : root_(root), h_(height | (regular ? kRegular : 0)), n_(size) {}
  Tree(const Tree& o) noexcept : root_(o.root_), h_(o.h_), n_(o.n_) { sq::retain(root_); }
  Tree(Tree&& o) noexcept
      : root_(std::exchange(o.root_, nullptr)), h_(std::exchange(o.h_, 0)), n_(std::exchange(o.n_, 0)) {}
  Tree& operator=(Tree o) noexcept {
    swap(o);
    return *this;
  }
  void swap(Tree& o) noexcept {
    std::swap(root_, o.root_);
    std::swap(h_, o.h_);
    std::swap(n_, o.n_);
  }
  ~Tree() { sq::drop<A>(root_, height()); }

  const Hdr* root() const noexcept { return root_; }
  int height() const noexcept { return static_cast<int>(h_); }
  Int size() const noexcept { return n_; }
  bool empty() const noexcept { return n_ == 0; }
  bool regular() const noexcept { return h_ & kRegular; }
  // The height with kRegular added for a regular tree: one word tells a
  // position's walk both.
  Int shape() const noexcept { return h_; }
  static constexpr Int kRegular = Int(1) << 32;
  // Whether a full leaf added at the end keeps the tree regular.
  bool takesLeafRegularly() const noexcept { return regular() && n_ % kCap == 0; }
  // Only when the tree's root is held by nobody else.
  Branch<A>* ownRoot() const noexcept { return const_cast<Branch<A>*>(sq::asBranch<A>(root_)); }
  void grow(Int n) noexcept { n_ += n; }
  void setRegular(bool r) noexcept { h_ = height() | (r ? kRegular : 0); }
  // The root handed over; the tree is left empty.
  const Hdr* release() noexcept {
    n_ = 0;
    h_ = height();
    return std::exchange(root_, nullptr);
  }

  // A root with one child gives way to the child.
  static Tree collapsed(const Hdr* root, int height, Int size) noexcept {
    if (!root) return Tree();
    while (height > 0 && sq::asBranch<A>(root)->count == 1) {
      const Hdr* kid = sq::asBranch<A>(root)->kids[0];
      sq::retain(kid);
      sq::drop<A>(root, height);
      root = kid;
      --height;
    }
    return Tree(root, height, size);
  }

 private:
  const Hdr* root_ = nullptr;
  Int h_ = 0;  // the height, and kRegular; a whole word, as View's fields
  Int n_ = 0;
};

// The child of b (height h) holding position i, and the position within it.
template <class A>
inline int childAt(const Branch<A>* b, int h, Int& i) noexcept {
  int shift = shiftOf(h);
  if (b->skew >= 0) {
    const Int j = i + b->skew;
    const int k = static_cast<int>(j >> shift);
    i = k ? j - (Int(k) << shift) : i;
    return k;
  }
  int k = shift < 63 ? static_cast<int>(i >> shift) : 0;
  while (b->cum[k] <= i) ++k;
  if (k) i -= b->cum[k - 1];
  return k;
}

// Position i of the tree of root p and shape (Tree::shape).
template <class A>
[[gnu::always_inline]] inline const A& atIn(const Hdr* p, Int shape, Int i) noexcept {
  // One load per level in a regular tree: the child comes from the
  // position's digits alone. A random probe is bound by the instructions
  // in flight, so a regular tree of two levels (2^11 to 2^17 elements) is
  // told by one compare and its levels are written out.
  auto down = [&p, i](int h) { p = sq::asBranch<A>(p)->kids[(i >> shiftOf(h)) & (kFan - 1)]; };
  if (shape != (Tree<A>::kRegular | 2)) [[unlikely]] {
    if (!(shape & Tree<A>::kRegular)) [[unlikely]] {
      for (int h = static_cast<int>(shape); h > 0; --h) {
        const Branch<A>* b = sq::asBranch<A>(p);
        p = b->kids[sq::childAt(b, h, i)];
      }
      return *sq::asLeaf<A>(p)->slot(static_cast<int>(i));
    }
    for (int h = static_cast<int>(shape); h > 0; --h) down(h);
    return *sq::asLeaf<A>(p)->slot(static_cast<int>(i & (kCap - 1)));
  }
  down(2);
  down(1);
  return *sq::asLeaf<A>(p)->slot(static_cast<int>(i & (kCap - 1)));
}

// The leaf holding position i: its chunk, the offset of i in it and the
// leaf's length.
template <class A>
inline const Chunk<A>* leafAt(const Hdr* p, int height, Int size, Int i, Int& off, Int& len) noexcept {
  len = size;
  for (int h = height; h > 0; --h) {
    const Branch<A>* b = sq::asBranch<A>(p);
    int k = sq::childAt(b, h, i);
    len = b->sizeOf(k);
    p = b->kids[k];
  }
  off = i;
  return sq::asLeaf<A>(p);
}

// ---- Joining ----------------------------------------------------------

inline constexpr int kSeam = 2 * kFan + 2;

// The pieces (at height max(hl, hr)) of l then r, pushed onto out: the
// taller side's spine is followed down to the other's height, the meeting
// leaves are merged when small, and the nodes along the way are rebuilt
// with the pieces from below, split in two when they overflow.
template <class A, int N>
void joinAt(Piece l, int hl, Piece r, int hr, Pieces<A, N>& out) {
  if (hl == 0 && hr == 0) {
    if ((l.n < kSmall || r.n < kSmall) && l.n + r.n <= kCap) {
      ChunkBuilder<A> c(0);
      const Chunk<A>* a = sq::asLeaf<A>(l.p);
      const Chunk<A>* b = sq::asLeaf<A>(r.p);
      for (int i = 0; i < l.n; ++i) c.emplace(*a->slot(i));
      for (int i = 0; i < r.n; ++i) c.emplace(*b->slot(i));
      out.push(Piece{c.done(), l.n + r.n});
    } else {
      out.pushShared(l.p, l.n);
      out.pushShared(r.p, r.n);
    }
    return;
  }
  int h = std::max(hl, hr);
  Pieces<A, kSeam> kids(h - 1);
  const Branch<A>* lb = hl == h ? sq::asBranch<A>(l.p) : nullptr;
  const Branch<A>* rb = hr == h ? sq::asBranch<A>(r.p) : nullptr;
  if (lb)
    for (int k = 0; k + 1 < lb->count; ++k) kids.pushShared(lb->kids[k], lb->sizeOf(k));
  Piece ls = lb ? Piece{lb->kids[lb->count - 1], lb->sizeOf(lb->count - 1)} : l;
  Piece rs = rb ? Piece{rb->kids[0], rb->sizeOf(0)} : r;
  sq::joinAt<A>(ls, lb ? hl - 1 : hl, rs, rb ? hr - 1 : hr, kids);
  if (rb)
    for (int k = 1; k < rb->count; ++k) kids.pushShared(rb->kids[k], rb->sizeOf(k));
  int n = kids.size();
  if (n <= kFan) {
    out.push(sq::makeBranch(kids, 0, n));
  } else {
    // Full nodes on the side the join grows away from keep a tree built at
    // its ends dense, which the positional shift relies on.
    int cut = hl >= hr ? kFan : n - kFan;
    out.push(sq::makeBranch(kids, 0, cut));
    out.push(sq::makeBranch(kids, cut, n));
  }
}

template <class A>
Tree<A> join(const Tree<A>& l, const Tree<A>& r) {
  if (r.empty()) return l;
  if (l.empty()) return r;
  // Full leaves (at most one branch of them) after a regular tree whose
  // leaves are full and at least as tall: the rebuilt edge nodes split with
  // their full part first, so the result is regular too.
  bool regular = l.takesLeafRegularly() && r.regular() && r.size() % kCap == 0 && r.height() <= 1 &&
                 l.height() >= r.height();
  Pieces<A, 2> out(std::max(l.height(), r.height()));
  sq::joinAt<A>(Piece{l.root(), l.size()}, l.height(), Piece{r.root(), r.size()}, r.height(), out);
  Int n = l.size() + r.size();
  if (out.size() == 1) {
    const Hdr* root = out[0].p;
    out.release(0, 1);
    Tree<A> t = Tree<A>::collapsed(root, out.height(), n);
    return regular ? Tree<A>(t.release(), t.height(), n, true) : t;
  }
  Piece b = sq::makeBranch(out, 0, 2);
  return Tree<A>(b.p, out.height() + 1, n, regular);
}

// A leaf of n elements (slots [0, n) of c) as a tree, sharing c.
template <class A>
Tree<A> leafTree(const Chunk<A>* c, Int n) noexcept {
  sq::retain(c);
  return Tree<A>(c, 0, n, n == kCap);
}

// A run of full leaves as a tree (one branch), sharing them.
template <class A>
Tree<A> leavesTree(const Leaves<A>& d) {
  if (d.len == 0) return Tree<A>();
  if (d.len == 1) return sq::leafTree(d[0].get(), kCap);
  auto* b = new Branch<A>();
  for (Int k = 0; k < d.len; ++k) {
    sq::retain(d[k].get());
    b->kids[k] = d[k].get();
    b->cum[k] = (k + 1) * kCap;
  }
  b->count = static_cast<std::int32_t>(d.len);
  sq::settle(b, 1);
  return Tree<A>(b, 1, d.len * kCap, true);
}

// What lies between two trees being joined, as one tree of at most two
// levels: a run of full leaves, two leaves (either may be null; they are
// merged when small, as a join does), another run.
template <class A>
Tree<A> seamTree(const Leaves<A>& l, Piece a, Piece b, const Leaves<A>& r) {
  Pieces<A, 2 * kCap + 2> ps(0);
  for (Int k = 0; k < l.len; ++k) ps.pushShared(l[k].get(), kCap);
  if (a.p && b.p) sq::joinAt<A>(a, 0, b, 0, ps);
  else if (a.p || b.p) ps.pushShared(a.p ? a.p : b.p, a.p ? a.n : b.n);
  for (Int k = 0; k < r.len; ++k) ps.pushShared(r[k].get(), kCap);
  const int n = ps.size();
  if (n == 0) return Tree<A>();
  Int size = 0;
  bool full = true;
  for (int k = 0; k < n; ++k) {
    size += ps[k].n;
    full = full && ps[k].n == kCap;
  }
  if (n == 1) {
    const Hdr* p = ps[0].p;
    ps.release(0, 1);
    return Tree<A>(p, 0, size, full);
  }
  if (n <= kFan) return Tree<A>(sq::makeBranch(ps, 0, n).p, 1, size, full);
  Pieces<A, 2> top(1);
  top.push(sq::makeBranch(ps, 0, kFan));
  top.push(sq::makeBranch(ps, kFan, n));
  return Tree<A>(sq::makeBranch(top, 0, 2).p, 2, size, full);
}

// A run of full leaves added at the back (or front) of a tree: into the
// bottom branch of that edge when they fit there, else as a new branch
// under the lowest node on the edge with room (through single-child
// branches). The edge nodes down to the one that takes them are written in
// place while this tree alone holds them, and copied from the first one
// that others hold too: the shape a join leaves, without its rebuild of
// every node on the way. False when no node on the edge has room (the
// caller joins, which grows the tree).
template <class A>
bool pushLeaves(Tree<A>& t, const Leaves<A>& d, bool atBack) {
  const int height = t.height();
  if (height == 0) return false;
  const Branch<A>* path[24];
  int depth = 0;
  for (const Hdr* p = t.root(); depth < height; ++depth) {
    path[depth] = sq::asBranch<A>(p);
    p = path[depth]->kids[atBack ? path[depth]->count - 1 : 0];
  }
  const int m = static_cast<int>(d.len);
  const Int n = m * kCap;
  const Branch<A>* bottom = path[depth - 1];
  // The node that takes the new children, and how many: the leaves
  // themselves, or one branch over them.
  int at = depth - 1, added = m;
  if (bottom->count + m > kFan) {
    added = 1;
    for (at = depth - 2; at >= 0 && path[at]->count == kFan; --at) {
    }
    if (at < 0) return false;
  }
  // Nodes from path[shared] down are held by others too, or below one that is.
  int shared = 0;
  while (shared <= at && sq::unique(path[shared])) ++shared;
  // The new nodes first, so that nothing changes if one throws: the branch
  // over the leaves and its single-child parents, then the copies.
  const int chain = added == 1 ? depth - 1 - at : 0, copies = at + 1 - shared;
  Branch<A>* made[48];
  int got = 0;
  try {
    for (; got < chain + copies; ++got) made[got] = new Branch<A>();
  } catch (...) {
    while (got > 0) delete made[--got];
    throw;
  }
  const Hdr* piece[kCap];
  Int pieceSize[kCap];
  for (int k = 0; k < m; ++k) {
    sq::retain(d[k].get());
    piece[k] = d[k].get();
    pieceSize[k] = kCap;
  }
  if (added == 1) {
    Branch<A>* over = made[0];
    for (int k = 0; k < m; ++k) {
      over->kids[k] = piece[k];
      over->cum[k] = (k + 1) * kCap;
    }
    over->count = m;
    sq::settle(over, 1);
    for (int k = 1; k < chain; ++k) {
      made[k]->kids[0] = made[k - 1];
      made[k]->cum[0] = n;
      made[k]->count = 1;
      sq::settle(made[k], k + 1);
    }
    piece[0] = made[chain - 1];
    pieceSize[0] = n;
  }
  const bool regular = atBack && t.takesLeafRegularly() && (added == m || bottom->count == kFan);
  // From the taking node up: each gets the new children or its edge child
  // anew (`below`), and the added size.
  const Hdr* below = nullptr;
  for (int q = at; q >= 0; --q) {
    const Branch<A>* o = path[q];
    const int edge = atBack ? o->count - 1 : 0;
    Branch<A>* b = const_cast<Branch<A>*>(o);
    if (q >= shared) {
      b = made[chain + q - shared];
      for (int k = 0; k < o->count; ++k) {
        b->kids[k] = o->kids[k];
        b->cum[k] = o->cum[k];
        if (q == at || k != edge) sq::retain(o->kids[k]);
      }
      b->count = o->count;
    } else if (q < at && q + 1 >= shared) {
      sq::drop<A>(b->kids[edge], height - q - 1);  // the copy below replaces it
    }
    if (q == at) {
      if (atBack) {
        Int acc = b->size();
        for (int k = 0; k < added; ++k) {
          acc += pieceSize[k];
          b->kids[b->count] = piece[k];
          b->cum[b->count++] = acc;
        }
      } else {
        for (int k = b->count; k-- > 0;) {
          b->kids[k + added] = b->kids[k];
          b->cum[k + added] = b->cum[k] + n;
        }
        Int acc = 0;
        for (int k = 0; k < added; ++k) {
          acc += pieceSize[k];
          b->kids[k] = piece[k];
          b->cum[k] = acc;
        }
        b->count += added;
      }
    } else {
      b->kids[edge] = below;
      if (atBack) b->cum[edge] += n;
      else
        for (int k = 0; k < b->count; ++k) b->cum[k] += n;
    }
    sq::settle(b, height - q);
    below = b;
  }
  if (shared == 0) {
    t = Tree<A>(below, height, t.size() + n, regular);
  } else {
    t.grow(n);
    t.setRegular(regular);
  }
  return true;
}

// ---- Splitting ----------------------------------------------------------

template <class A>
struct Cut {
  Tree<A> left, right;  // the leaves before and after the one cut
  const Chunk<A>* leaf = nullptr;  // held
  Int leafLen = 0, at = 0;         // the cut falls before slot at of the leaf
  Cut() = default;
  Cut(const Cut&) = delete;
  Cut& operator=(const Cut&) = delete;
  ~Cut() { sq::drop<A>(leaf, 0); }
};

// Splits the subtree p (height h) around position i: the pieces before and
// after the leaf holding i, each a node of height h or null.
template <class A>
void cutAt(const Hdr* p, int h, Int n, Int i, Piece& left, Piece& right, Cut<A>& c) {
  if (h == 0) {
    sq::retain(p);
    c.leaf = sq::asLeaf<A>(p);
    c.leafLen = n;
    c.at = i;
    left = right = Piece{nullptr, 0};
    return;
  }
  const Branch<A>* b = sq::asBranch<A>(p);
  int k = sq::childAt(b, h, i);
  Piece kl{nullptr, 0}, kr{nullptr, 0};
  sq::cutAt<A>(b->kids[k], h - 1, b->sizeOf(k), i, kl, kr, c);
  Pieces<A, kFan> ls(h - 1), rs(h - 1);
  for (int j = 0; j < k; ++j) ls.pushShared(b->kids[j], b->sizeOf(j));
  if (kl.p) ls.push(kl);
  if (kr.p) rs.push(kr);
  for (int j = k + 1; j < b->count; ++j) rs.pushShared(b->kids[j], b->sizeOf(j));
  left = ls.size() ? sq::makeBranch(ls, 0, ls.size()) : Piece{nullptr, 0};
  ls.clear();
  right = rs.size() ? sq::makeBranch(rs, 0, rs.size()) : Piece{nullptr, 0};
  rs.clear();
}

template <class A>
void cut(const Tree<A>& t, Int i, Cut<A>& c) {
  Piece l{nullptr, 0}, r{nullptr, 0};
  sq::cutAt<A>(t.root(), t.height(), t.size(), i, l, r, c);
  c.left = Tree<A>::collapsed(l.p, t.height(), l.n);
  c.right = Tree<A>::collapsed(r.p, t.height(), r.n);
}

// ---- Edges --------------------------------------------------------------

// The first (or last) leaf of t taken off: the leaf, held, its length, and
// the rest.
template <class A>
Piece popEdgeAt(const Hdr* p, int h, bool first, const Chunk<A>*& leaf, Int& leafLen) {
  const Branch<A>* b = sq::asBranch<A>(p);
  int k = first ? 0 : b->count - 1;
  Piece sub{nullptr, 0};
  if (h == 1) {
    sq::retain(b->kids[k]);
    leaf = sq::asLeaf<A>(b->kids[k]);
    leafLen = b->sizeOf(k);
  } else {
    sub = sq::popEdgeAt<A>(b->kids[k], h - 1, first, leaf, leafLen);
  }
  Pieces<A, kFan> ps(h - 1);
  if (!first)
    for (int j = 0; j < k; ++j) ps.pushShared(b->kids[j], b->sizeOf(j));
  if (sub.p) ps.push(sub);
  if (first)
    for (int j = 1; j < b->count; ++j) ps.pushShared(b->kids[j], b->sizeOf(j));
  if (!ps.size()) return Piece{nullptr, 0};
  Piece r = sq::makeBranch(ps, 0, ps.size());
  ps.clear();
  return r;
}
template <class A>
Tree<A> popEdge(const Tree<A>& t, bool first, const Chunk<A>*& leaf, Int& leafLen) {
  if (t.height() == 0) {
    sq::retain(t.root());
    leaf = sq::asLeaf<A>(t.root());
    leafLen = t.size();
    return Tree<A>();
  }
  Piece r = sq::popEdgeAt<A>(t.root(), t.height(), first, leaf, leafLen);
  return Tree<A>::collapsed(r.p, t.height(), t.size() - leafLen);
}

// ---- Rebuilding ---------------------------------------------------------

// The subtree p (height h, n elements) with the element at i replaced by
// f(old); the shape is kept.
template <class A, class F>
const Hdr* adjustAt(const Hdr* p, int h, Int n, Int i, F& f) {
  if (h == 0) {
    const Chunk<A>* c = sq::asLeaf<A>(p);
    ChunkBuilder<A> b(0);
    for (int j = 0; j < n; ++j) {
      if (j == i) b.emplace(std::invoke(f, *c->slot(j)));
      else b.emplace(*c->slot(j));
    }
    return b.done();
  }
  const Branch<A>* b = sq::asBranch<A>(p);
  Int j = i;
  int k = sq::childAt(b, h, j);
  const Hdr* kid = sq::adjustAt<A>(b->kids[k], h - 1, b->sizeOf(k), j, f);
  Branch<A>* nb;
  try {
    nb = new Branch<A>();
  } catch (...) {
    sq::drop<A>(kid, h - 1);
    throw;
  }
  nb->count = b->count;
  nb->skew = b->skew;
  for (int q = 0; q < b->count; ++q) {
    nb->cum[q] = b->cum[q];
    if (q == k) {
      nb->kids[q] = kid;
    } else {
      sq::retain(b->kids[q]);
      nb->kids[q] = b->kids[q];
    }
  }
  return nb;
}

// Owned nodes of one height being collected (for bottom-up builds).
template <class A>
class NodeList {
 public:
  explicit NodeList(int h) noexcept : h_(h) {}
  ~NodeList() {
    for (auto& x : v_) sq::drop<A>(x.p, h_);
  }
  NodeList(const NodeList&) = delete;
  NodeList& operator=(const NodeList&) = delete;
  void reserve(std::size_t n) { v_.reserve(n); }
  void push(Piece x) { v_.push_back(x); }  // the caller has reserved room
  std::size_t size() const noexcept { return v_.size(); }
  std::vector<Piece>& items() noexcept { return v_; }
  int height() const noexcept { return static_cast<int>(h_); }

 private:
  int h_;
  std::vector<Piece> v_;
};

// A tree over the leaves in ls (taken), 32 children to a branch.
template <class A>
Tree<A> buildUp(NodeList<A>& ls) {
  if (ls.size() == 0) return Tree<A>();
  std::vector<std::unique_ptr<NodeList<A>>> levels;
  NodeList<A>* cur = &ls;
  int h = 0;
  while (cur->size() > 1) {
    auto next = std::make_unique<NodeList<A>>(h + 1);
    auto& items = cur->items();
    next->reserve((items.size() + kFan - 1) / kFan);
    std::size_t i = 0;
    while (i < items.size()) {
      auto* nb = new Branch<A>();
      Int acc = 0;
      for (; i < items.size() && nb->count < kFan; ++i) {
        nb->kids[nb->count] = items[i].p;
        items[i].p = nullptr;
        acc += items[i].n;
        nb->cum[nb->count++] = acc;
      }
      sq::settle(nb, h + 1);
      next->push(Piece{nb, acc});
    }
    items.clear();
    levels.push_back(std::move(next));
    cur = levels.back().get();
    ++h;
  }
  Piece root = cur->items()[0];
  cur->items().clear();
  return Tree<A>(root.p, h, root.n, root.n % kCap == 0);
}

// The same shape with every element through f, in order.
template <class B, class A, class F>
const Hdr* mapNode(const Hdr* p, int h, Int n, F& f) {
  if (h == 0) {
    const Chunk<A>* c = sq::asLeaf<A>(p);
    ChunkBuilder<B> b(0);
    for (int j = 0; j < n; ++j) b.emplace(std::invoke(f, *c->slot(j)));
    return b.done();
  }
  const Branch<A>* b = sq::asBranch<A>(p);
  auto* nb = new Branch<B>();
  struct Guard {
    Branch<B>* b;
    int h;
    ~Guard() {
      if (b) sq::drop<B>(b, h);
    }
  } g{nb, h};
  for (int k = 0; k < b->count; ++k) {
    nb->kids[k] = sq::mapNode<B, A>(b->kids[k], h - 1, b->sizeOf(k), f);
    nb->cum[k] = b->cum[k];
    nb->count = k + 1;
  }
  nb->skew = b->skew;
  g.b = nullptr;
  return nb;
}

// f(run, n) for each leaf below p in order (in reverse order): the leaf's
// elements lie together, so a fold over a run keeps its accumulator in a
// register instead of writing it back per element.
template <class A, class F>
void walk(const Hdr* p, int h, Int n, F& f) {
  if (h == 0) {
    f(sq::asLeaf<A>(p)->slot(0), n);
    return;
  }
  const Branch<A>* b = sq::asBranch<A>(p);
  for (int k = 0; k < b->count; ++k) sq::walk<A>(b->kids[k], h - 1, b->sizeOf(k), f);
}
template <class A, class F>
void walkDesc(const Hdr* p, int h, Int n, F& f) {
  if (h == 0) {
    f(sq::asLeaf<A>(p)->slot(0), n);
    return;
  }
  const Branch<A>* b = sq::asBranch<A>(p);
  for (int k = b->count; k-- > 0;) sq::walkDesc<A>(b->kids[k], h - 1, b->sizeOf(k), f);
}

// Sizes, counts and depth hold below p.
template <class A>
bool validNode(const Hdr* p, int h, Int n) {
  if (!p || n < 1) return false;
  if (h == 0) {
    const Chunk<A>* c = sq::asLeaf<A>(p);
    return n <= kCap && c->lo.load() == 0 && n <= c->hi.load();
  }
  const Branch<A>* b = sq::asBranch<A>(p);
  if (b->count < 1 || b->count > kFan || b->size() != n) return false;
  if (b->skew != sq::skewOf(b, h)) return false;
  for (int k = 0; k < b->count; ++k) {
    // A child holds at most 2^shiftOf(h) elements: the shift's guess never
    // passes the child it looks for.
    Int cap = shiftOf(h) < 62 ? Int(1) << shiftOf(h) : Int(1) << 62;
    if (b->sizeOf(k) > cap || !sq::validNode<A>(b->kids[k], h - 1, b->sizeOf(k))) return false;
  }
  return true;
}

// A regular tree's shape: below p (height h, n elements) every child but the
// last is full (so every node in it is) and the last is regular in turn.
template <class A>
bool regularEdge(const Hdr* p, int h, Int n) {
  if (h == 0) return n == kCap;
  const Branch<A>* b = sq::asBranch<A>(p);
  if (sq::skewOf(b, h) != 0) return false;
  if (b->count > 1 && b->sizeOf(0) != (Int(1) << shiftOf(h))) return false;
  return sq::regularEdge<A>(b->kids[b->count - 1], h - 1, b->sizeOf(b->count - 1));
}

// ---- The middle ---------------------------------------------------------

// What lies between a sequence's end views: a run of full leaves, the tree,
// another run. Each run is a view into a chunk of leaves that grows away
// from the tree as an end view does, so sharers claim its slots.
template <class A>
struct Mid : Hdr {
  Tree<A> tree;
  Leaves<A> fd, bd;

  Mid() noexcept = default;
  Mid(const Mid& o) noexcept : Hdr(), tree(o.tree), fd(o.fd), bd(o.bd) {
    sq::retain(fd.c);
    sq::retain(bd.c);
  }
  Mid& operator=(const Mid&) = delete;
  ~Mid() {
    sq::drop<LeafRef<A>>(fd.c, 0);
    sq::drop<LeafRef<A>>(bd.c, 0);
  }
  Int size() const noexcept { return ((fd.len + bd.len) << kBits) + tree.size(); }

  // Position i of the middle when it lies in one of the runs (Seq::atOr
  // tests the tree first, with one compare).
  const A& inRuns(Int i) const noexcept {
    const Int j = i - (fd.len << kBits);
    return j < 0 ? sq::leavesAt(fd, i) : sq::leavesAt(bd, j - tree.size());
  }
  // A middle of nothing, read where a sequence has none: a search reads
  // the middle's fields whatever the position, so a caller's loop of
  // searches loads them once.
  static const Mid none;
  // The elements from i on that lie together: a pointer to the one at i
  // and their count n; i lies in one of the runs (the iterators find a
  // place in the tree themselves).
  [[gnu::noinline]] const A* runAt(Int i, Int& n) const noexcept {
    const Int fn = fd.len << kBits;
    const bool front = i < fn;
    if (!front) i -= fn + tree.size();
    n = kCap - (i & (kCap - 1));
    return &sq::leavesAt(front ? fd : bd, i);
  }
  // f(run, n) for each leaf in order (in reverse order).
  template <class F>
  void eachRun(F& f) const {
    for (Int k = 0; k < fd.len; ++k) f(fd[k].get()->slot(0), Int(kCap));
    if (!tree.empty()) sq::walk<A>(tree.root(), tree.height(), tree.size(), f);
    for (Int k = 0; k < bd.len; ++k) f(bd[k].get()->slot(0), Int(kCap));
  }
  template <class F>
  void eachRunDesc(F& f) const {
    for (Int k = bd.len; k-- > 0;) f(bd[k].get()->slot(0), Int(kCap));
    if (!tree.empty()) sq::walkDesc<A>(tree.root(), tree.height(), tree.size(), f);
    for (Int k = fd.len; k-- > 0;) f(fd[k].get()->slot(0), Int(kCap));
  }

  static void* operator new(std::size_t) { return nodeAllocate<Mid>(); }
  static void operator delete(void* p) noexcept { nodeFree<Mid>(p); }
};
template <class A>
constinit inline const Mid<A> Mid<A>::none{};

template <class A>
[[gnu::noinline]] void dropMidLast(const Mid<A>* m) noexcept {
  delete const_cast<Mid<A>*>(m);
}
template <class A>
inline void dropMid(const Mid<A>* m) noexcept {
  if (m && sq::lastRef(m)) sq::dropMidLast(m);
}

// A run of leaves with leaf k replaced by a copy through f at slot j.
template <class A, class F>
Leaves<A> adjustLeaves(const Leaves<A>& d, Int k, Int j, F& f) {
  Pieces<A, 1> fresh(0);
  fresh.push(Piece{sq::adjustAt<A>(d[k].get(), 0, kCap, j, f), kCap});
  ChunkBuilder<LeafRef<A>> b(static_cast<int>(d.off));
  for (Int q = 0; q < d.len; ++q) b.emplace(q == k ? sq::asLeaf<A>(fresh[0].p) : d[q].get());
  return Leaves<A>{b.done(), d.off, d.len};
}
// A run of leaves with every element through f, in order.
template <class B, class A, class F>
Leaves<B> mapLeaves(const Leaves<A>& d, F& f) {
  if (d.len == 0) return Leaves<B>();
  ChunkBuilder<LeafRef<B>> b(static_cast<int>(d.off));
  for (Int q = 0; q < d.len; ++q) {
    Pieces<B, 1> fresh(0);
    fresh.push(Piece{sq::mapNode<B, A>(d[q].get(), 0, kCap, f), kCap});
    b.emplace(sq::asLeaf<B>(fresh[0].p));
  }
  return Leaves<B>{b.done(), d.off, d.len};
}

// A run of leaves' bounds, and each leaf full.
template <class A>
bool validLeaves(const Leaves<A>& d) {
  if (d.len == 0) return d.c == nullptr;
  if (!d.c || d.off < 0 || d.off + d.len > kCap || d.c->lo.load() > d.off || d.off + d.len > d.c->hi.load())
    return false;
  for (Int k = 0; k < d.len; ++k)
    if (!sq::validNode<A>(d[k].get(), 0, kCap)) return false;
  return true;
}

}  // namespace strata::platform::detail::sq
