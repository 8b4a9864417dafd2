// The B-tree engine of the ordered containers: immutable shared nodes of
// many entries each, their subtree sizes, key search, positional access,
// updates that copy one root-to-leaf path, joins and splits, set operations
// and in-order iteration. Map, Set, IntMap and IntSet are built on it.
//
// A node holds up to a few hundred bytes of entries (leafCap or innerCap of
// them, from the payload's size), an inner node one more child than
// entries; every node but the root is at least half full and all leaves lie
// at one depth, so a tree of n entries is about log(n) / log(innerCap / 2)
// levels deep (under 10 for any tree that fits in memory) and every walk,
// fold and update recurses at most that far. A search reads one node a
// level where a binary tree reads one entry.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Text/Show.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/NodePool.hpp"
#include "strata/SharedCount.hpp"

namespace strata::platform::detail::bt {

// ---------------------------------------------------------------------------
// Nodes: immutable once shared, held by reference count. P is the payload
// (a key-value pair or a key).

// The node sizes for payload P. A leaf takes up to the node pool's largest
// class (528 bytes: 31 pairs of numbers), an inner node up to 400 (14
// pairs and 15 children): a copy of an inner node, made at every level an
// update passes, costs more than a leaf's, made once. Every node of a
// small payload is a pool block; a payload too large for three entries in
// a node takes heap blocks of three.
template <class P>
struct Shape {
  static constexpr std::size_t budget = poolWideSize;
  static constexpr std::size_t innerBudget = 400;
  static constexpr std::size_t align = alignof(P) > 8 ? alignof(P) : 8;
  static constexpr std::size_t entriesAt = (32 + alignof(P) - 1) / alignof(P) * alignof(P);
  static constexpr int fit(std::size_t room, std::size_t each) {
    const std::size_t c = room / each;
    return c < 3 ? 3 : c > 120 ? 120 : static_cast<int>(c);
  }
  static constexpr int leafCap = fit(budget > entriesAt ? budget - entriesAt : 0, sizeof(P));
  // An inner node: entries, one more child than entries, and the bits of
  // the children it owns (Borrowed children below).
  static constexpr int innerCap = fit(innerBudget > entriesAt + 16 ? innerBudget - entriesAt - 16 : 0, sizeof(P) + 8);
  static constexpr int maxCap = leafCap > innerCap ? leafCap : innerCap;
  static constexpr int leafMin = leafCap / 2;
  static constexpr int innerMin = innerCap / 2;
  static constexpr std::size_t kidsAt = (entriesAt + std::size_t(innerCap) * sizeof(P) + 7) / 8 * 8;
  static constexpr std::size_t leafBytes = entriesAt + std::size_t(leafCap) * sizeof(P);
  static constexpr int ownedWords = (innerCap + 1 + 63) / 64;
  static constexpr std::size_t ownedAt = kidsAt + std::size_t(innerCap + 1) * sizeof(void*);
  static constexpr std::size_t innerBytes = ownedAt + std::size_t(ownedWords) * 8;
  // The deepest a tree of fewer than 2^63 entries can be: every node below
  // the root at least half full, the root with two children or more.
  static constexpr int deepest() {
    long double least = leafMin;  // entries in the smallest subtree of a height, below the root
    int h = 0;
    while (2 * least + 1 < 9.3e18L) {
      least = least * (innerMin + 1) + innerMin;
      ++h;
    }
    return h + 1;
  }
  static constexpr int maxHeight = deepest() + 1;
  static constexpr bool pooled(std::size_t bytes) { return align <= 16 && bytes <= poolWideSize; }
};

template <class P>
struct Node;
template <class P>
void releaseNode(Node<P>* n) noexcept;
template <class P>
void drop(Node<P>* n) noexcept;

template <class P>
class Ref {
 public:
  Ref() noexcept = default;
  explicit Ref(Node<P>* n) noexcept : n_(n) {}  // adopts the node's count
  [[gnu::always_inline]] Ref(const Ref& o) noexcept : n_(o.n_) {
    if (n_) countRetain(n_->refs);
  }
  [[gnu::always_inline]] Ref(Ref&& o) noexcept : n_(std::exchange(o.n_, nullptr)) {}
  [[gnu::always_inline]] Ref& operator=(Ref o) noexcept {
    std::swap(n_, o.n_);
    return *this;
  }
  [[gnu::always_inline]] ~Ref() {
    if (n_) drop(n_);
  }
  const Node<P>* get() const noexcept { return n_; }
  const Node<P>* operator->() const noexcept { return n_; }
  explicit operator bool() const noexcept { return n_ != nullptr; }

  // Hands the node over without touching the count, or takes one: the
  // engine's builders.
  static Node<P>* retain(const Node<P>* n) noexcept {
    countRetain(n->refs);
    return const_cast<Node<P>*>(n);
  }
  Node<P>* release() noexcept { return std::exchange(n_, nullptr); }
  Node<P>* mut() const noexcept { return n_; }

 private:
  Node<P>* n_ = nullptr;
};

// A node: its header, then its entries, then (an inner node) its children.
// Entries [0, n) are constructed; children [0, n] of an inner node are set
// and the slots behind them null, also while a node is being built.
template <class P>
struct Node {
  using S = Shape<P>;
  // 32 bits, as a shared pointer's: a node held by 2^32 owners would take
  // 32 GiB of them.
  mutable std::atomic<std::uint32_t> refs{1};
  std::uint8_t n = 0;       // entries here
  std::uint8_t height;      // 0: a leaf
  Int size = 0;             // entries in the subtree
  // An inner node's links (see Borrowed children below): the copy that
  // borrows this node's children, and the node this one borrows from.
  mutable Node* heir = nullptr;
  mutable Node* base = nullptr;
  explicit Node(std::uint32_t h) noexcept : height(static_cast<std::uint8_t>(h)) {}
  bool leaf() const noexcept { return height == 0; }
  int count() const noexcept { return static_cast<int>(n); }
  const P* entries() const noexcept {
    return reinterpret_cast<const P*>(reinterpret_cast<const char*>(this) + S::entriesAt);
  }
  P* slots() noexcept { return reinterpret_cast<P*>(reinterpret_cast<char*>(this) + S::entriesAt); }
  const P& entry(int i) const noexcept { return entries()[i]; }
  Node* const* kids() const noexcept {
    return reinterpret_cast<Node* const*>(reinterpret_cast<const char*>(this) + S::kidsAt);
  }
  Node** kidSlots() noexcept { return reinterpret_cast<Node**>(reinterpret_cast<char*>(this) + S::kidsAt); }
  // A borrower's bits: child j is its own (it holds a count on it) where
  // bit j is set; the others are its base's at the same position.
  std::uint64_t* owned() const noexcept {
    return reinterpret_cast<std::uint64_t*>(reinterpret_cast<char*>(const_cast<Node*>(this)) + S::ownedAt);
  }

  const Node* kid(int i) const noexcept { return kids()[i]; }
  int minCount() const noexcept { return leaf() ? S::leafMin : S::innerMin; }
  int capacity() const noexcept { return leaf() ? S::leafCap : S::innerCap; }
};
static_assert(sizeof(Node<Int>) == 32);

template <class P>
Int sizeOf(const Ref<P>& t) noexcept {
  return t ? t->size : 0;
}
template <class P>
int heightOf(const Ref<P>& t) noexcept {
  return t ? static_cast<int>(t->height) : -1;
}

// A fresh node of the given height, its count 1, no entries.
template <class P>
Node<P>* allocNode(std::uint32_t height) {
  using S = Shape<P>;
  void* m;
  if (height == 0) {
    if constexpr (S::pooled(S::leafBytes)) m = poolAllocateOf<S::leafBytes>();
    else m = ::operator new(S::leafBytes, std::align_val_t(S::align));
  } else {
    if constexpr (S::pooled(S::innerBytes)) m = poolAllocateOf<S::innerBytes>();
    else m = ::operator new(S::innerBytes, std::align_val_t(S::align));
  }
  Node<P>* x = ::new (m) Node<P>(height);
  if (height) {
    // Word by word: a library call or a string store costs more than
    // these few stores.
    std::uint64_t* w = reinterpret_cast<std::uint64_t*>(x->kidSlots());
#pragma GCC unroll 16
    for (std::size_t j = 0; j < (S::innerBytes - S::kidsAt) / 8; ++j) w[j] = 0;
  }
  return x;
}
template <class P>
void freeNode(Node<P>* x) noexcept {
  using S = Shape<P>;
  const bool leaf = x->leaf();
  x->~Node();
  if (leaf) {
    if constexpr (S::pooled(S::leafBytes)) poolRelease(x, S::leafBytes);
    else ::operator delete(static_cast<void*>(x), std::align_val_t(S::align));
  } else {
    if constexpr (S::pooled(S::innerBytes)) poolRelease(x, S::innerBytes);
    else ::operator delete(static_cast<void*>(x), std::align_val_t(S::align));
  }
}

// Borrowed children. An update copies the inner nodes of one path, and the
// copy of a node keeps all its children but one. Rather than raise the
// count of each child it keeps (a line of memory for each, and the same
// again when the old path is released), the copy may hold one count on
// its source and borrow the children they share: the source names the copy
// its heir, the copy names the source its base, and a borrower's bits
// name the children it owns, those it put in place of its base's.
// When the heir is the source's last holder, the source is absorbed: the
// heir takes the shared children over as they are, the source releases
// those the heir replaced, and the heir borrows from the source's own
// base, if any; the bits say which is which without a look at a child. So `m = insert(k, v, m)` copies a path and frees the old one
// without touching a single kept child. Links are made and absorbed only
// while the process has one thread; a source that already has an heir,
// and every copy once a thread has started, counts its children as before.

template <class P>
void absorb(Node<P>* b) noexcept;

// Drops one count of x: its release when it was the last, its absorption
// into its heir when the heir is all that holds it.
template <class P>
[[gnu::always_inline]] inline void drop(Node<P>* x) noexcept {
  if (__libc_single_threaded) {
    const auto c = x->refs.load(std::memory_order_relaxed);
    if (c == 1) {
      releaseNode(x);
      return;
    }
    x->refs.store(c - 1, std::memory_order_relaxed);
    if (c == 2 && x->heir) absorb(x);
    return;
  }
  if (countRelease(x->refs)) releaseNode(x);
}

// Frees x and every node below it that x held last; the recursion is as
// deep as the tree.
template <class P>
void releaseNode(Node<P>* x) noexcept {
  if constexpr (!std::is_trivially_destructible_v<P>) std::destroy_n(x->slots(), x->n);
  if (!x->leaf()) {
    Node<P>** k = x->kidSlots();
    if (Node<P>* b = x->base) {
      const std::uint64_t* own = x->owned();
      for (int w = 0; w < Shape<P>::ownedWords; ++w)
        for (std::uint64_t bits = own[w]; bits; bits &= bits - 1) {
          const int j = 64 * w + std::countr_zero(bits);
          if (k[j]) drop(k[j]);
        }
      if (b->heir == x) b->heir = nullptr;
      drop(b);
    } else {
      // A copy being made may have an open slot; none lies past n.
      for (int j = 0, n = x->count(); j <= n; ++j)
        if (k[j]) drop(k[j]);
    }
  }
  freeNode(x);
}

template <class P>
void absorb(Node<P>* b) noexcept {
  Node<P>* y = std::exchange(b->heir, nullptr);
  Node<P>* c = b->base;
  Node<P>* const* bk = b->kids();
  std::uint64_t* yo = y->owned();
  const std::uint64_t* bo = b->owned();
  // b's own children that y replaced go; without a base b owned them all.
  for (int w = 0; w < Shape<P>::ownedWords; ++w) {
    for (std::uint64_t bits = c ? yo[w] & bo[w] : yo[w]; bits; bits &= bits - 1)
      drop(bk[64 * w + std::countr_zero(bits)]);
    yo[w] |= bo[w];
  }
  y->base = c;
  if (c) c->heir = y;
  if constexpr (!std::is_trivially_destructible_v<P>) std::destroy_n(b->slots(), b->n);
  freeNode(b);
}

// A payload whose copies are its bytes (a pair of numbers is one, though
// its assignment makes it no trivially copyable type): copied by memcpy
// into fresh slots.
template <class P>
inline constexpr bool plainBytes = std::is_trivially_copy_constructible_v<P> && std::is_trivially_destructible_v<P>;

template <class P, class... A>
void push(Node<P>* y, A&&... a) {
  ::new (static_cast<void*>(y->slots() + y->n)) P(std::forward<A>(a)...);
  ++y->n;
}
// Copies of x's entries [a, b) behind y's.
template <class P>
void pushEntries(Node<P>* y, const Node<P>* x, int a, int b) {
  if constexpr (plainBytes<P>) {
    if (b > a) std::memcpy(static_cast<void*>(y->slots() + y->n), x->entries() + a, std::size_t(b - a) * sizeof(P));
    y->n = static_cast<std::uint8_t>(y->n + (b > a ? b - a : 0));
  } else {
    for (int i = a; i < b; ++i) push(y, x->entry(i));
  }
}

// A payload of plain words is copied a whole node at a time, a fixed
// number of words, the slots past the count with them: a few vector
// moves where a library call would cost more.
template <class P>
inline constexpr bool wordCopied = plainBytes<P> && sizeof(P) % 8 == 0 && alignof(P) <= 8;
typedef std::uint64_t Word __attribute__((may_alias));
template <std::size_t Bytes>
[[gnu::always_inline]] inline void copyWords(void* to, const void* from) noexcept {
  static_assert(Bytes % 8 == 0);
  Word* t = static_cast<Word*>(to);
  const Word* f = static_cast<const Word*>(from);
#pragma GCC unroll 64
  for (std::size_t j = 0; j < Bytes / 8; ++j) t[j] = f[j];
}

// y, fresh, given x's entries and, an inner node, x's children as they
// are (no counts taken: see shareKids).
template <class P>
[[gnu::always_inline]] inline void copyAll(Node<P>* y, const Node<P>* x) {
  using S = Shape<P>;
  if constexpr (wordCopied<P>) {
    if (x->leaf()) copyWords<S::leafBytes - S::entriesAt>(y->slots(), x->entries());
    else copyWords<S::ownedAt - S::entriesAt>(y->slots(), x->entries());
    y->n = x->n;
  } else {
    pushEntries(y, x, 0, x->count());
    if (!x->leaf()) std::memcpy(static_cast<void*>(y->kidSlots()), x->kids(), std::size_t(x->count() + 1) * sizeof(void*));
  }
}

// Makes y, a copy of inner node x with x's children in place (copyAll),
// x's heir where it may be; otherwise y takes a count on each child.
// Where skip >= 0, y's child skip is left open (null) for the caller's.
template <class P>
[[gnu::always_inline]] inline void shareKids(Node<P>* y, const Node<P>* x, int skip) noexcept {
  Node<P>** out = y->kidSlots();
  if (skip >= 0) out[skip] = nullptr;
  if (__libc_single_threaded && !x->heir) {
    Node<P>* src = const_cast<Node<P>*>(x);
    src->heir = y;
    y->base = src;
    if (skip >= 0) y->owned()[skip / 64] |= std::uint64_t(1) << (skip % 64);
    countRetain(src->refs);
    return;
  }
  for (int j = 0, n = x->count(); j <= n; ++j)
    if (j != skip) Ref<P>::retain(out[j]);
}

template <class P, class Q>
Ref<P> singleton(Q&& p) {
  Ref<P> t(allocNode<P>(0));
  push(t.mut(), std::forward<Q>(p));
  t.mut()->size = 1;
  return t;
}

// ---------------------------------------------------------------------------
// Building a node from pieces of others: the entries and children to hold
// as pointers, so that one builder serves splits, merges, joins and moves
// between siblings. A built node takes its own count on every child.

template <class P>
struct Run {
  static constexpr int room = 2 * Shape<P>::maxCap + 3;
  const P* e[std::size_t(room)];
  const Node<P>* k[std::size_t(room)];
  int ne = 0, nk = 0;
  void entry(const P* p) noexcept { e[ne++] = p; }
  void kid(const Node<P>* x) noexcept { k[nk++] = x; }
  void entries(const Node<P>* x, int a, int b) noexcept {
    for (int i = a; i < b; ++i) e[ne++] = &x->entry(i);
  }
  void kids(const Node<P>* x, int a, int b) noexcept {
    for (int i = a; i < b; ++i) k[nk++] = x->kid(i);
  }
  // All of x: its entries and (inner) children.
  void all(const Node<P>* x) noexcept {
    entries(x, 0, x->count());
    if (!x->leaf()) kids(x, 0, x->count() + 1);
  }
};

// The node of entries [a, b) and (inner) children [a, b] of r.
template <class P>
Ref<P> build(const Run<P>& r, std::uint32_t height, int a, int b) {
  Ref<P> t(allocNode<P>(height));
  Node<P>* y = t.mut();
  for (int i = a; i < b; ++i) push(y, *r.e[i]);
  Int size = b - a;
  if (height) {
    Node<P>** k = y->kidSlots();
    for (int i = a; i <= b; ++i) {
      k[i - a] = Ref<P>::retain(r.k[i]);
      size += r.k[i]->size;
    }
  }
  y->size = size;
  return t;
}

// A node that grew past its capacity comes back as two halves and the
// entry between them.
template <class P>
struct Grown {
  Ref<P> left;
  std::optional<P> median;
  Ref<P> right;
  bool split() const noexcept { return median.has_value(); }
};

// The run as one node, or split in the middle where it holds more than a
// node's capacity (at most twice that plus one).
template <class P>
Grown<P> buildSplit(const Run<P>& r, std::uint32_t height) {
  const int cap = height ? Shape<P>::innerCap : Shape<P>::leafCap;
  Grown<P> g;
  if (r.ne <= cap) {
    g.left = build(r, height, 0, r.ne);
    return g;
  }
  const int a = (r.ne - 1) / 2;
  g.left = build(r, height, 0, a);
  g.median.emplace(*r.e[a]);
  g.right = build(r, height, a + 1, r.ne);
  return g;
}

// The root over a grown node (a new level where it split).
template <class P>
Ref<P> rootOf(Grown<P>&& g) {
  if (!g.split()) return std::move(g.left);
  const std::uint32_t h = g.left->height + 1;
  Ref<P> t(allocNode<P>(h));
  Node<P>* y = t.mut();
  push(y, std::move(*g.median));
  y->size = g.left->size + 1 + g.right->size;
  y->kidSlots()[0] = g.left.release();
  y->kidSlots()[1] = g.right.release();
  return t;
}

// A copy of inner node x with child i replaced by k (taken over) and
// entry i, where rep is given, replaced by *rep; of size newSize.
template <class P>
Ref<P> withKid(const Node<P>* x, int i, Ref<P> k, Int newSize, const P* rep = nullptr) {
  Ref<P> t(allocNode<P>(x->height));
  Node<P>* y = t.mut();
  const int n = x->count();
  if (rep) {
    pushEntries(y, x, 0, i);
    push(y, *rep);
    pushEntries(y, x, i + 1, n);
    std::memcpy(static_cast<void*>(y->kidSlots()), x->kids(), std::size_t(n + 1) * sizeof(void*));
  } else {
    copyAll(y, x);
  }
  if (k.get() == x->kid(i)) {
    shareKids(y, x, -1);  // the same child: borrowed like the rest
  } else {
    shareKids(y, x, i);
    y->kidSlots()[i] = k.release();
  }
  y->size = newSize;
  return t;
}

// A copy of x with entry i replaced by p; the sizes unchanged.
template <class P, class Q>
Ref<P> withEntry(const Node<P>* x, int i, Q&& p) {
  Ref<P> t(allocNode<P>(x->height));
  Node<P>* y = t.mut();
  const int n = x->count();
  if constexpr (wordCopied<P>) {
    const P q(std::forward<Q>(p));  // first: the children copied are not counted yet
    copyAll(y, x);
    ::new (static_cast<void*>(y->slots() + i)) P(q);
  } else {
    pushEntries(y, x, 0, i);
    push(y, std::forward<Q>(p));
    pushEntries(y, x, i + 1, n);
    if (!x->leaf()) std::memcpy(static_cast<void*>(y->kidSlots()), x->kids(), std::size_t(n + 1) * sizeof(void*));
  }
  if (!x->leaf()) shareKids(y, x, -1);
  y->size = x->size;
  return t;
}

// Leaf x with p placed at i: one leaf, or two and the entry between.
template <class P, class Q>
Grown<P> leafWith(const Node<P>* x, int i, Q&& p) {
  const int n = x->count();
  Grown<P> g;
  if (n < Shape<P>::leafCap) {
    g.left = Ref<P>(allocNode<P>(0));
    Node<P>* y = g.left.mut();
    if constexpr (wordCopied<P>) {
      const P q(std::forward<Q>(p));
      copyAll(y, x);
      std::memcpy(static_cast<void*>(y->slots() + i + 1), x->entries() + i, std::size_t(n - i) * sizeof(P));
      ::new (static_cast<void*>(y->slots() + i)) P(q);
      y->n = static_cast<std::uint8_t>(n + 1);
    } else {
      pushEntries(y, x, 0, i);
      push(y, std::forward<Q>(p));
      pushEntries(y, x, i, n);
    }
    y->size = n + 1;
    return g;
  }
  const P q(std::forward<Q>(p));
  Run<P> r;
  r.entries(x, 0, i);
  r.entry(&q);
  r.entries(x, i, n);
  return buildSplit(r, 0);
}

// Inner node x with child i replaced by g's halves and g's median placed
// at i: one node of newSize entries, or two and the entry between.
template <class P>
Grown<P> innerWith(const Node<P>* x, int i, Grown<P>&& g, Int newSize) {
  const int n = x->count();
  Grown<P> out;
  if (n < Shape<P>::innerCap) {
    out.left = Ref<P>(allocNode<P>(x->height));
    Node<P>* y = out.left.mut();
    pushEntries(y, x, 0, i);
    push(y, std::move(*g.median));
    pushEntries(y, x, i, n);
    Node<P>** k = y->kidSlots();
    for (int j = 0; j < i; ++j) k[j] = Ref<P>::retain(x->kid(j));
    for (int j = i + 1; j <= n; ++j) k[j + 1] = Ref<P>::retain(x->kid(j));
    k[i] = g.left.release();
    k[i + 1] = g.right.release();
    y->size = newSize;
    return out;
  }
  Run<P> r;
  r.entries(x, 0, i);
  r.entry(&*g.median);
  r.entries(x, i, n);
  r.kids(x, 0, i);
  r.kid(g.left.get());
  r.kid(g.right.get());
  r.kids(x, i + 1, n + 1);
  return buildSplit(r, x->height);
}

// ---------------------------------------------------------------------------
// Paths: the inner nodes a search passed, each with the child it took, and
// where it stopped.

template <class P>
struct Path {
  static constexpr int capacity = Shape<P>::maxHeight;
  const Node<P>* node[std::size_t(capacity)];
  int idx[std::size_t(capacity)];
  int depth = 0;
  const Node<P>* last = nullptr;  // the node the search stopped in
  int pos = 0;                    // the entry found, or where it belongs (a leaf)
  bool found = false;

  Path() noexcept {}
  Path(const Path& o) noexcept : depth(o.depth), last(o.last), pos(o.pos), found(o.found) {
    std::copy_n(o.node, depth, node);
    std::copy_n(o.idx, depth, idx);
  }
  Path& operator=(const Path&) = delete;
  void push(const Node<P>* x, int i) noexcept {
    node[depth] = x;
    idx[depth] = i;
    ++depth;
  }
};

// Keys are compared with `<` only. Arithmetic keys are counted without a
// branch (the number of keys below k is its position); others bisect.
template <class KeyOf, class P, class K>
[[gnu::always_inline]] inline int lowerBound(const Node<P>* x, const K& k) {
  const P* e = x->entries();
  const int n = x->count();
  using Key = std::remove_cvref_t<decltype(KeyOf::key(*e))>;
  if constexpr (std::is_arithmetic_v<Key> && std::is_same_v<Key, std::remove_cvref_t<K>>) {
    int i = 0;
    for (int j = 0; j < n; ++j) i += KeyOf::key(e[j]) < k;
    return i;
  } else {
    int lo = 0, hi = n;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (KeyOf::key(e[mid]) < k) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }
}

// Asks for the lines of x's children array, which the search reads one
// word of and a copy of the path reads whole: the requests overlap the
// rest of the descent.
template <class P>
inline void askForKids(const Node<P>* x) noexcept {
  Node<P>* const* k = x->kids();
  __builtin_prefetch(k);
  __builtin_prefetch(k + x->count());
}

template <class KeyOf, class P, class K>
const P* find(const Ref<P>& t, const K& k) {
  const Node<P>* x = t.get();
  while (x) {
    const int i = lowerBound<KeyOf>(x, k);
    if (i < x->count() && !(k < KeyOf::key(x->entry(i)))) return &x->entry(i);
    if (x->leaf()) return nullptr;
    x = x->kid(i);
  }
  return nullptr;
}

// The search for k from the root, into path (empty for an empty tree).
// forUpdate asks for the lines a copy of the path touches.
template <class KeyOf, class P, class K>
void search(const Ref<P>& t, const K& k, Path<P>& path, bool forUpdate = false) {
  const Node<P>* x = t.get();
  while (x) {
    const int i = lowerBound<KeyOf>(x, k);
    if (i < x->count() && !(k < KeyOf::key(x->entry(i)))) {
      path.last = x;
      path.pos = i;
      path.found = true;
      return;
    }
    if (x->leaf()) {
      path.last = x;
      path.pos = i;
      return;
    }
    if (forUpdate) askForKids(x);
    path.push(x, i);
    x = x->kid(i);
  }
}

// The path to position i (0 <= i < size).
template <class P>
void searchAt(const Ref<P>& t, Int i, Path<P>& path) {
  const Node<P>* x = t.get();
  for (;;) {
    if (x->leaf()) {
      path.last = x;
      path.pos = static_cast<int>(i);
      path.found = true;
      return;
    }
    int j = 0;
    for (;; ++j) {
      const Int s = x->kid(j)->size;
      if (i < s) break;
      if (i == s) {
        path.last = x;
        path.pos = j;
        path.found = true;
        return;
      }
      i -= s + 1;
    }
    path.push(x, j);
    x = x->kid(j);
  }
}

// The path to the first (or last) entry.
template <class P>
void searchEnd(const Ref<P>& t, bool last, Path<P>& path) {
  const Node<P>* x = t.get();
  while (!x->leaf()) {
    const int j = last ? x->count() : 0;
    path.push(x, j);
    x = x->kid(j);
  }
  path.last = x;
  path.pos = last ? x->count() - 1 : 0;
  path.found = true;
}

// The tree with g in place of the path's bottom node (path.last's subtree,
// or the child the deepest level took), every level above copied; each
// subtree on the way holds delta entries more than before.
template <class P>
Ref<P> climb(const Path<P>& path, Grown<P> g, Int delta) {
  for (int d = path.depth; d-- > 0;) {
    const Node<P>* x = path.node[d];
    const int i = path.idx[d];
    if (g.split()) g = innerWith(x, i, std::move(g), x->size + delta);
    else g.left = withKid(x, i, std::move(g.left), x->size + delta);
  }
  return rootOf(std::move(g));
}

// p placed where the search for its key stopped (the key absent).
template <class P, class Q>
Ref<P> insertAt(const Ref<P>& t, const Path<P>& path, Q&& p) {
  if (!t) return bt::singleton<P>(std::forward<Q>(p));
  return climb(path, leafWith(path.last, path.pos, std::forward<Q>(p)), 1);
}
// The entry the search found replaced by p.
template <class P, class Q>
Ref<P> replaceAt(const Path<P>& path, Q&& p) {
  Grown<P> g;
  g.left = withEntry(path.last, path.pos, std::forward<Q>(p));
  return climb(path, std::move(g), 0);
}

// Child i of x, y, fallen below its minimum after a deletion: x's copy
// (of newSize entries, entry i replaced by *rep where rep is given) with y
// merged with a neighbour, or with entries moved over from it.
template <class P>
Ref<P> withMended(const Node<P>* x, int i, Ref<P> y, Int newSize, const P* rep) {
  Run<P> xs;  // x as it would be: y in place, rep in place
  xs.all(x);
  xs.k[i] = y.get();
  if (rep) xs.e[i] = rep;
  const int sib = i > 0 ? i - 1 : i + 1, sep = i > 0 ? i - 1 : i;
  const Node<P>* s = x->kid(sib);
  const Node<P>* lo = sib < i ? s : y.get();
  const Node<P>* hi = sib < i ? y.get() : s;
  Run<P> both;
  both.all(lo);
  both.entry(xs.e[sep]);
  both.all(hi);
  const std::uint32_t h = y->height;
  Run<P> out;
  Ref<P> t;
  if (s->count() > s->minCount()) {
    // Spread both over two nodes, so each is at least half full.
    const int a = (both.ne - 1) / 2;
    Ref<P> l = build(both, h, 0, a), r = build(both, h, a + 1, both.ne);
    for (int j = 0; j < xs.ne; ++j) out.entry(j == sep ? both.e[a] : xs.e[j]);
    for (int j = 0; j < xs.nk; ++j) out.kid(j == sep ? l.get() : j == sep + 1 ? r.get() : xs.k[j]);
    t = build(out, x->height, 0, out.ne);
  } else {
    Ref<P> m = build(both, h, 0, both.ne);
    for (int j = 0; j < xs.ne; ++j)
      if (j != sep) out.entry(xs.e[j]);
    for (int j = 0; j < xs.nk; ++j)
      if (j != sep + 1) out.kid(j == sep ? m.get() : xs.k[j]);
    t = build(out, x->height, 0, out.ne);
  }
  t.mut()->size = newSize;
  return t;
}

// Surgery on a copy not yet shared (an update's own): the children it
// owns, and changes in place.
template <class P>
bool ownsKid(const Node<P>* m, int j) noexcept {
  return !m->base || (m->owned()[j / 64] >> (j % 64) & 1);
}
// m takes a count on each child it borrows and lets its base go, so its
// children may move.
template <class P>
void ownAll(Node<P>* m) noexcept {
  Node<P>* b = m->base;
  if (!b) return;
  Node<P>* const* k = m->kids();
  for (int j = 0, n = m->count(); j <= n; ++j)
    if (!ownsKid(m, j)) Ref<P>::retain(k[j]);
  for (int w = 0; w < Shape<P>::ownedWords; ++w) m->owned()[w] = 0;
  if (b->heir == m) b->heir = nullptr;
  m->base = nullptr;
  drop(b);
}
// Child j of m becomes t (taken over); the one it replaces is dropped
// where m owned it.
template <class P>
void setKid(Node<P>* m, int j, Node<P>* t) noexcept {
  Node<P>*& k = m->kidSlots()[j];
  if (ownsKid(m, j)) {
    if (k) drop(k);
  } else {
    m->owned()[j / 64] |= std::uint64_t(1) << (j % 64);
  }
  k = t;
}
template <class P>
void setEntry(Node<P>* m, int j, P&& p) noexcept {
  P* e = m->slots() + j;
  std::destroy_at(e);
  ::new (static_cast<void*>(e)) P(std::move(p));
}

// Child i of m, a copy of the update's own, fallen below its minimum:
// merged with a neighbour, or given entries from it, m changed in place.
template <class P>
void mendIn(Node<P>* m, int i) {
  const Node<P>* c = m->kid(i);
  const int sib = i > 0 ? i - 1 : i + 1, sep = i > 0 ? i - 1 : i;
  const Node<P>* s = m->kid(sib);
  Run<P> both;
  both.all(sib < i ? s : c);
  both.entry(&m->entry(sep));
  both.all(sib < i ? c : s);
  const std::uint32_t h = c->height;
  if (s->count() > s->minCount()) {
    // Spread both over two nodes, so each is at least half full.
    const int a = (both.ne - 1) / 2;
    Ref<P> l = build(both, h, 0, a), r = build(both, h, a + 1, both.ne);
    P median(*both.e[a]);
    setEntry(m, sep, std::move(median));
    setKid(m, sep, l.release());
    setKid(m, sep + 1, r.release());
    return;
  }
  Ref<P> merged = build(both, h, 0, both.ne);
  ownAll(m);
  Node<P>** k = m->kidSlots();
  const int n = m->count();
  drop(k[sep]);
  drop(k[sep + 1]);
  k[sep] = merged.release();
  for (int j = sep + 1; j < n; ++j) k[j] = k[j + 1];
  k[n] = nullptr;
  P* e = m->slots();
  std::destroy_at(e + sep);
  for (int j = sep; j + 1 < n; ++j) {
    ::new (static_cast<void*>(e + j)) P(std::move(e[j + 1]));
    std::destroy_at(e + j + 1);
  }
  m->n = static_cast<std::uint8_t>(n - 1);
}

// The tree with y (one entry fewer) in place of the path's bottom node;
// at level repAt the entry taken is replaced by *rep.
template <class P>
Ref<P> climbShrink(const Path<P>& path, Ref<P> y, int repAt, const P* rep) {
  for (int d = path.depth; d-- > 0;) {
    const Node<P>* x = path.node[d];
    const int i = path.idx[d];
    const P* r = d == repAt ? rep : nullptr;
    if (y->count() >= y->minCount()) y = withKid(x, i, std::move(y), x->size - 1, r);
    else y = withMended(x, i, std::move(y), x->size - 1, r);
  }
  if (y->count() == 0) {
    if (y->leaf()) return Ref<P>();
    return Ref<P>(Ref<P>::retain(y->kid(0)));
  }
  return y;
}

// Leaf x without entry i.
template <class P>
Ref<P> leafWithout(const Node<P>* x, int i) {
  Ref<P> t(allocNode<P>(0));
  Node<P>* y = t.mut();
  if constexpr (wordCopied<P>) {
    copyAll(y, x);
    std::memcpy(static_cast<void*>(y->slots() + i), x->entries() + i + 1, std::size_t(x->count() - 1 - i) * sizeof(P));
    y->n = static_cast<std::uint8_t>(x->count() - 1);
  } else {
    pushEntries(y, x, 0, i);
    pushEntries(y, x, i + 1, x->count());
  }
  y->size = x->size - 1;
  return t;
}

// Without the entry the search found. An entry of an inner node gives way
// to the one before it, taken from the end of its left subtree.
template <class P>
Ref<P> eraseAt(const Path<P>& found) {
  if (found.last->leaf()) return climbShrink<P>(found, leafWithout(found.last, found.pos), -1, nullptr);
  Path<P> path(found);
  const int repAt = path.depth;
  path.push(found.last, found.pos);
  const Node<P>* x = found.last->kid(found.pos);
  while (!x->leaf()) {
    path.push(x, x->count());
    x = x->kid(x->count());
  }
  const int last = x->count() - 1;
  return climbShrink(path, leafWithout(x, last), repAt, &x->entry(last));
}

// The copy of one path made on the way down: each inner node's copy is
// made as soon as the child to take is known, with that child's slot left
// open (null) for the copy below it, while the child's lines are asked for:
// the copying overlaps the wait for the next level. A leaf that splits is
// then fitted in from the bottom up, each copy that has to grow rebuilt
// from itself and replaced; one that falls below its minimum is mended by
// the copies above, which are the update's own and change in place.
template <class P>
class DownCopy {
 public:
  // A copy of inner node x of newSize entries, child i open, in place.
  Node<P>* open(const Node<P>* x, int i, Int newSize) {
    Ref<P> t(allocNode<P>(x->height));
    Node<P>* y = t.mut();
    copyAll(y, x);
    shareKids(y, x, i);
    y->size = newSize;
    place(std::move(t));
    slot_ = &y->kidSlots()[i];
    idx_[depth_] = i;
    made_[depth_++] = y;
    return y;
  }
  // The bottom of the copy given as two halves and the entry between.
  Ref<P> grow(Grown<P> g) {
    for (int d = depth_; d-- > 0 && g.split();) {
      Node<P>* m = made_[d];
      g = innerWith(m, idx_[d], std::move(g), m->size);
      unplace(d);
    }
    if (depth_ == 0 || !made_[0]) return rootOf(std::move(g));
    return finish(std::move(g.left));
  }
  // The bottom of the copy given fallen below its minimum. The copies
  // above are the update's own, mended in place.
  Ref<P> mend(Ref<P> y) {
    if constexpr (std::is_nothrow_move_constructible_v<P>) {
      place(std::move(y));
      for (int d = depth_; d-- > 0;) {
        const Node<P>* c = made_[d]->kid(idx_[d]);
        if (c->count() >= c->minCount()) break;
        mendIn(made_[d], idx_[d]);
      }
      Ref<P> t = std::move(root_);
      if (t->count() == 0) return t->leaf() ? Ref<P>() : Ref<P>(Ref<P>::retain(t->kid(0)));
      return t;
    }
    for (int d = depth_; d-- > 0 && y->count() < y->minCount();) {
      Node<P>* m = made_[d];
      y = withMended<P>(m, idx_[d], std::move(y), m->size, nullptr);
      unplace(d);
    }
    if (depth_ == 0 || !made_[0]) {
      if (y->count() == 0) return y->leaf() ? Ref<P>() : Ref<P>(Ref<P>::retain(y->kid(0)));
      return y;
    }
    return finish(std::move(y));
  }
  // The bottom of the copy, and the result.
  Ref<P> finish(Ref<P> t) {
    place(std::move(t));
    return std::move(root_);
  }
  void resize(Int delta) noexcept {
    for (int d = 0; d < depth_; ++d) made_[d]->size += delta;
  }

 private:
  void place(Ref<P> t) noexcept {
    if (slot_) *slot_ = t.release();
    else root_ = std::move(t);
  }
  // Drops copy d, whose place the caller fills: the copy above reopens
  // its slot for it.
  void unplace(int d) noexcept {
    if (d == 0) {
      root_ = Ref<P>();
      made_[0] = nullptr;
      slot_ = nullptr;
    } else {
      Node<P>*& s = made_[d - 1]->kidSlots()[idx_[d - 1]];
      Ref<P> gone(std::exchange(s, nullptr));
      slot_ = &s;
    }
  }
  Ref<P> root_;
  Node<P>** slot_ = nullptr;
  Node<P>* made_[Shape<P>::maxHeight];
  int idx_[Shape<P>::maxHeight];
  int depth_ = 0;
};

// Asks for every line of x, which a search reads most of and a copy all.
template <class P>
[[gnu::always_inline]] inline void askForNode(const Node<P>* x) noexcept {
  constexpr std::size_t bytes = Shape<P>::innerBytes > Shape<P>::leafBytes ? Shape<P>::innerBytes : Shape<P>::leafBytes;
  const char* c = reinterpret_cast<const char*>(x);
  for (std::size_t o = 0; o < bytes; o += 64) __builtin_prefetch(c + o);
  __builtin_prefetch(c + bytes - 1);
}

// p inserted; where its key is present the payload becomes combine(p, old)
// (combine null: p itself).
template <class KeyOf, class P, class Q, class C>
Ref<P> insertDown(const Ref<P>& t, Q&& p, C* combine) {
  if (!t) return bt::singleton<P>(std::forward<Q>(p));
  const auto& k = KeyOf::key(p);
  DownCopy<P> copy;
  const Node<P>* x = t.get();
  for (;;) {
    const int i = lowerBound<KeyOf>(x, k);
    if (i < x->count() && !(k < KeyOf::key(x->entry(i)))) {
      copy.resize(-1);
      if (combine) return copy.finish(withEntry(x, i, P(std::invoke(*combine, std::as_const(p), x->entry(i)))));
      return copy.finish(withEntry(x, i, std::forward<Q>(p)));
    }
    if (x->leaf()) return copy.grow(leafWith(x, i, std::forward<Q>(p)));
    const Node<P>* c = x->kid(i);
    askForNode(c);
    copy.open(x, i, x->size + 1);
    x = c;
  }
}
template <class KeyOf, class P, class Q, class C>
Ref<P> insertWith(const Ref<P>& t, Q&& p, C& combine) {
  return insertDown<KeyOf>(t, std::forward<Q>(p), &combine);
}
template <class KeyOf, class P, class Q>
Ref<P> insert(const Ref<P>& t, Q&& p) {
  using None = P (*)(const P&, const P&);
  return insertDown<KeyOf>(t, std::forward<Q>(p), static_cast<None*>(nullptr));
}

// Without k; the same tree when k is absent. An entry of an inner node
// gives way to the one before it, the last of its left subtree.
template <class KeyOf, class P, class K>
Ref<P> erase(const Ref<P>& t, const K& k) {
  if (!t) return t;
  DownCopy<P> copy;
  const Node<P>* x = t.get();
  Node<P>* rep = nullptr;  // the copy whose entry repAt gives way
  int repAt = 0;
  for (;;) {
    int i;
    if (rep) {
      i = x->leaf() ? x->count() - 1 : x->count();
    } else {
      i = lowerBound<KeyOf>(x, k);
      const bool hit = i < x->count() && !(k < KeyOf::key(x->entry(i)));
      if (x->leaf() && !hit) return t;
      if (hit && !x->leaf()) {
        const Node<P>* c = x->kid(i);
        askForNode(c);
        rep = copy.open(x, i, x->size - 1);
        repAt = i;
        x = c;
        continue;
      }
    }
    if (x->leaf()) {
      Ref<P> y = leafWithout(x, i);
      if (rep) {
          P& e = rep->slots()[repAt];
          if constexpr (std::is_copy_assignable_v<P>) {
            e = x->entry(i);
          } else {
            P q(x->entry(i));
            std::destroy_at(&e);
            ::new (static_cast<void*>(&e)) P(std::move(q));
          }
      }
      return copy.mend(std::move(y));
    }
    const Node<P>* c = x->kid(i);
    askForNode(c);
    copy.open(x, i, x->size - 1);
    x = c;
  }
}

// The payload under k, which is present, replaced by f(old).
template <class KeyOf, class P, class K, class F>
Ref<P> adjustFound(const Ref<P>& t, const K& k, F& f) {
  Path<P> path;
  search<KeyOf>(t, k, path, true);
  return replaceAt(path, P(std::invoke(f, path.last->entry(path.pos))));
}

// 0 <= i < size.
template <class P>
Ref<P> deleteAt(const Ref<P>& t, Int i) {
  Path<P> path;
  searchAt(t, i, path);
  return eraseAt(path);
}

// ---------------------------------------------------------------------------
// Positions (0-based, in order).

template <class P>
const P& at(const Ref<P>& t, Int i) {
  Path<P> path;
  searchAt(t, i, path);
  return path.last->entry(path.pos);
}

// The position of k, or -1.
template <class KeyOf, class P, class K>
Int indexOf(const Ref<P>& t, const K& k) {
  const Node<P>* x = t.get();
  Int base = 0;
  while (x) {
    const int i = lowerBound<KeyOf>(x, k);
    const bool hit = i < x->count() && !(k < KeyOf::key(x->entry(i)));
    if (x->leaf()) return hit ? base + i : -1;
    for (int j = 0; j < i; ++j) base += x->kid(j)->size + 1;
    if (hit) return base + x->kid(i)->size;
    x = x->kid(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Joins and splits.

// The tree of the first or last entries of x: entries [a, b) and, for an
// inner node, children [a, b]: a root that may hold fewer than its minimum.
template <class P>
Ref<P> slice(const Node<P>* x, int a, int b) {
  if (a == 0 && b == x->count()) return Ref<P>(Ref<P>::retain(x));
  if (x->leaf()) {
    if (a == b) return Ref<P>();
  } else if (a == b) {
    return Ref<P>(Ref<P>::retain(x->kid(a)));
  }
  Run<P> r;
  r.entries(x, a, b);
  if (!x->leaf()) r.kids(x, a, b + 1);
  return build(r, x->height, 0, r.ne);
}

// l and r of one height, e between them.
template <class P>
Ref<P> joinLevel(const Ref<P>& l, const P& e, const Ref<P>& r) {
  const std::uint32_t h = l->height;
  Run<P> both;
  both.all(l.get());
  both.entry(&e);
  both.all(r.get());
  if (l->count() >= l->minCount() && r->count() >= r->minCount()) {
    Run<P> top;
    top.entry(&e);
    top.kid(l.get());
    top.kid(r.get());
    return build(top, h + 1, 0, 1);
  }
  return rootOf(buildSplit(both, h));
}

// Everything of l, then e, then everything of r (all of l below e, all of
// r above it): O(the difference of the heights + 1).
template <class P>
Ref<P> join(const Ref<P>& l, const P& e, const Ref<P>& r) {
  if (!l && !r) return bt::singleton<P>(e);
  const int hl = heightOf(l), hr = heightOf(r);
  if (hl == hr) return joinLevel(l, e, r);
  const bool intoLeft = hl > hr;  // e and r go at the end of l, or e and l at the start of r
  const Ref<P>& big = intoLeft ? l : r;
  const Ref<P>& small = intoLeft ? r : l;
  const int hs = intoLeft ? hr : hl;
  Path<P> path;
  const Node<P>* x = big.get();
  while (static_cast<int>(x->height) > hs + 1) {
    const int j = intoLeft ? x->count() : 0;
    path.push(x, j);
    x = x->kid(j);
  }
  const int n = x->count();
  const Int delta = 1 + sizeOf(small);
  Grown<P> g;
  if (!small) {
    // x is a leaf: e goes at its end or start.
    g = leafWith(x, intoLeft ? n : 0, e);
  } else {
    const int j = intoLeft ? n : 0;  // x's child beside small
    const Node<P>* s = x->kid(j);
    Run<P> both;  // s, e and small in order
    if (intoLeft) {
      both.all(s);
      both.entry(&e);
      both.all(small.get());
    } else {
      both.all(small.get());
      both.entry(&e);
      both.all(s);
    }
    if (small->count() >= small->minCount()) {
      Grown<P> two;
      two.left = intoLeft ? Ref<P>(Ref<P>::retain(s)) : small;
      two.median.emplace(e);
      two.right = intoLeft ? small : Ref<P>(Ref<P>::retain(s));
      g = innerWith(x, j, std::move(two), x->size + delta);
    } else {
      Grown<P> parts = buildSplit(both, static_cast<std::uint32_t>(hs));
      if (parts.split()) g = innerWith(x, j, std::move(parts), x->size + delta);
      else g.left = withKid(x, j, std::move(parts.left), x->size + delta);
    }
  }
  return climb(path, std::move(g), delta);
}

// The last entry of t and t without it (t not empty).
template <class P>
std::pair<Ref<P>, P> splitLast(const Ref<P>& t) {
  Path<P> path;
  searchEnd(t, true, path);
  P last = path.last->entry(path.pos);
  return {eraseAt(path), std::move(last)};
}

// Everything of l, then everything of r.
template <class P>
Ref<P> merge(const Ref<P>& l, const Ref<P>& r) {
  if (!l) return r;
  if (!r) return l;
  auto [init, last] = splitLast(l);
  return join(init, last, r);
}
// link keeps its name for the callers of the balanced join.
template <class P>
Ref<P> link(const P& e, const Ref<P>& l, const Ref<P>& r) {
  return join(l, e, r);
}

// (keys below k, the payload at k, keys above k).
template <class KeyOf, class P, class K>
std::tuple<Ref<P>, Maybe<P>, Ref<P>> split(const Ref<P>& t, const K& k) {
  if (!t) return {};
  const Node<P>* x = t.get();
  const int n = x->count();
  const int i = lowerBound<KeyOf>(x, k);
  const bool hit = i < n && !(k < KeyOf::key(x->entry(i)));
  if (x->leaf() || hit) {
    Maybe<P> m;
    if (hit) m.emplace(x->entry(i));
    return {slice(x, 0, i), std::move(m), slice(x, hit ? i + 1 : i, n)};
  }
  auto [l, m, r] = split<KeyOf>(Ref<P>(Ref<P>::retain(x->kid(i))), k);
  Ref<P> below = i == 0 ? std::move(l) : join(slice(x, 0, i - 1), x->entry(i - 1), l);
  Ref<P> above = i == n ? std::move(r) : join(r, x->entry(i), slice(x, i + 1, n));
  return {std::move(below), std::move(m), std::move(above)};
}

// ---------------------------------------------------------------------------
// Building and walking.

// The most entries a subtree of height h holds (saturated).
template <class P>
constexpr Int maxEntries(int h) {
  Int m = Shape<P>::leafCap;
  for (int i = 0; i < h; ++i) {
    if (m > (Int(1) << 56)) return Int(1) << 62;
    m = m * (Shape<P>::innerCap + 1) + Shape<P>::innerCap;
  }
  return m;
}

// A subtree of height h of the next n payloads next() gives, in order,
// each node as full as the rest allows (at least half). Nodes are made in
// the order of a walk, so a walk reads ascending addresses.
template <class P, class Next>
Ref<P> buildSized(Next& next, Int n, int h) {
  Ref<P> t(allocNode<P>(static_cast<std::uint32_t>(h)));
  Node<P>* y = t.mut();
  if (h == 0) {
    for (Int i = 0; i < n; ++i) push(y, next());
    y->size = n;
    return t;
  }
  const Int sub = maxEntries<P>(h - 1);
  Int kids = (n + 1 + sub) / (sub + 1);
  if (kids < 2) kids = 2;
  const Int inKids = n - (kids - 1), q = inKids / kids, extra = inKids % kids;
  Node<P>** k = y->kidSlots();
  for (Int j = 0; j < kids; ++j) {
    k[j] = buildSized<P>(next, q + (j < extra ? 1 : 0), h - 1).release();
    if (j + 1 < kids) push(y, next());
  }
  y->size = n;
  return t;
}
template <class P, class Next>
Ref<P> buildFrom(Next& next, Int n) {
  if (n <= 0) return Ref<P>();
  int h = 0;
  while (maxEntries<P>(h) < n) ++h;
  return buildSized<P>(next, n, h);
}
// The tree of v's payloads in order, taken.
template <class P>
Ref<P> fromVector(std::vector<P> v) {
  if constexpr (std::is_same_v<P, bool>) {
    // std::vector<bool> packs its bits: no element has an address.
    std::size_t i = 0;
    auto next = [&v, &i]() -> bool { return v[i++]; };
    return buildFrom<P>(next, static_cast<Int>(v.size()));
  } else {
    P* p = v.data();
    auto next = [&p]() -> P&& { return std::move(*p++); };
    return buildFrom<P>(next, static_cast<Int>(v.size()));
  }
}

template <class P, class F>
void forEach(const Node<P>* x, F& f) {
  const int n = x->count();
  if (x->leaf()) {
    for (int i = 0; i < n; ++i) std::invoke(f, x->entry(i));
    return;
  }
  for (int i = 0; i < n; ++i) {
    forEach(x->kid(i), f);
    std::invoke(f, x->entry(i));
  }
  forEach(x->kid(n), f);
}
template <class P, class F>
void forEach(const Ref<P>& t, F& f) {
  if (t) forEach(t.get(), f);
}
template <class P, class F>
void forEachDesc(const Node<P>* x, F& f) {
  const int n = x->count();
  if (x->leaf()) {
    for (int i = n; i-- > 0;) std::invoke(f, x->entry(i));
    return;
  }
  forEachDesc(x->kid(n), f);
  for (int i = n; i-- > 0;) {
    std::invoke(f, x->entry(i));
    forEachDesc(x->kid(i), f);
  }
}
template <class P, class F>
void forEachDesc(const Ref<P>& t, F& f) {
  if (t) forEachDesc(t.get(), f);
}

// In-order iteration: the entry at hand and the end of its run (a leaf's
// entries, or one entry of an inner node), and the inner nodes above it
// with the child taken in each. Stepping within a leaf is one compare.
template <class P>
class Iter {
 public:
  using value_type = P;
  using difference_type = std::ptrdiff_t;
  using reference = const P&;
  using pointer = const P*;
  using iterator_concept = std::forward_iterator_tag;
  using iterator_category = std::forward_iterator_tag;

  Iter() noexcept {}
  explicit Iter(const Ref<P>& t) noexcept {
    if (t) descend(t.get());
  }
  // At position i (0 <= i <= size; size is the end), in O(log n).
  Iter(const Ref<P>& t, Int i) noexcept {
    const Node<P>* x = t.get();
    if (!x || i >= x->size) return;
    while (!x->leaf()) {
      int j = 0;
      for (;; ++j) {
        const Int s = x->kid(j)->size;
        if (i < s) break;
        if (i == s) {
          up_[depth_++] = Level{x, j};
          cur_ = &x->entry(j);
          stop_ = cur_ + 1;
          inner_ = true;
          return;
        }
        i -= s + 1;
      }
      up_[depth_++] = Level{x, j};
      x = x->kid(j);
    }
    cur_ = x->entries() + i;
    stop_ = x->entries() + x->count();
  }
  Iter(const Iter& o) noexcept : cur_(o.cur_), stop_(o.stop_), depth_(o.depth_), inner_(o.inner_) {
    std::copy_n(o.up_, depth_, up_);
  }
  Iter& operator=(const Iter& o) noexcept {
    cur_ = o.cur_;
    stop_ = o.stop_;
    depth_ = o.depth_;
    inner_ = o.inner_;
    std::copy_n(o.up_, depth_, up_);
    return *this;
  }
  const P& operator*() const noexcept { return *cur_; }
  const P* operator->() const noexcept { return cur_; }
  Iter& operator++() noexcept {
    if (++cur_ == stop_) next();
    return *this;
  }
  Iter operator++(int) noexcept {
    Iter old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const Iter& a, const Iter& b) noexcept { return a.cur_ == b.cur_; }

 private:
  struct Level {
    const Node<P>* x;
    int i;  // the child taken, or the entry at hand when it is the top and inner_
  };
  void descend(const Node<P>* x) noexcept {
    while (!x->leaf()) {
      up_[depth_++] = Level{x, 0};
      x = x->kid(0);
    }
    cur_ = x->entries();
    stop_ = cur_ + x->count();
  }
  void next() noexcept {
    if (inner_) {  // past an inner node's entry: the child after it
      inner_ = false;
      Level& l = up_[depth_ - 1];
      descend(l.x->kid(++l.i));
      return;
    }
    while (depth_ > 0) {  // past a leaf: the first ancestor with an entry left
      const Level& l = up_[depth_ - 1];
      if (l.i < l.x->count()) {
        cur_ = &l.x->entry(l.i);
        stop_ = cur_ + 1;
        inner_ = true;
        return;
      }
      --depth_;
    }
    cur_ = stop_ = nullptr;
  }
  const P* cur_ = nullptr;
  const P* stop_ = nullptr;
  int depth_ = 0;
  bool inner_ = false;
  Level up_[Shape<P>::maxHeight];
};

// The payloads through f in order (f called in ascending order), as a new
// tree of the same size.
template <class R, class P, class F>
Ref<R> mapTree(const Ref<P>& t, F& f) {
  Iter<P> it(t);
  auto next = [&]() -> R {
    R r = std::invoke(f, *it);
    ++it;
    return r;
  };
  return buildFrom<R>(next, sizeOf(t));
}

template <class P>
std::vector<P> toVector(const Ref<P>& t, bool descending = false) {
  std::vector<P> v;
  v.reserve(static_cast<std::size_t>(sizeOf(t)));
  auto push = [&v](const P& x) { v.push_back(x); };
  if (descending) forEachDesc(t, push);
  else forEach(t, push);
  return v;
}

// Keeps the payloads p(x) accepts, in order; the same tree if it keeps all.
template <class P, class F>
Ref<P> filter(const Ref<P>& t, F& p) {
  std::vector<P> kept;
  auto step = [&](const P& x) {
    if (std::invoke(p, x)) kept.push_back(x);
  };
  forEach(t, step);
  if (static_cast<Int>(kept.size()) == sizeOf(t)) return t;
  return fromVector(std::move(kept));
}

// f(x) -> Maybe<R>: the Just results in order; f runs in order.
template <class R, class P, class F>
Ref<R> mapMaybeTree(const Ref<P>& t, F& f) {
  std::vector<R> kept;
  auto step = [&](const P& x) {
    Maybe<R> y = std::invoke(f, x);
    if (y) kept.push_back(std::move(*y));
  };
  forEach(t, step);
  return fromVector(std::move(kept));
}

// The tree of a reversed list of payloads.
template <class R>
Ref<R> ofReversed(const List<R>& xs) {
  std::vector<R> v(xs.begin(), xs.end());
  std::reverse(v.begin(), v.end());
  return fromVector(std::move(v));
}

// Through the applicative G: f(i, x) -> G<R> for the payload x at position
// i (counted from base), called and combined in order. The effects nest as
// the nodes do: a node's entries and children combine in a row, the rows
// of the levels below inside, so the nesting is the tree's height times a
// node's width.
template <class G, class R, class P, class F>
App<G, Ref<R>> traverseNode(const Node<P>* x, Int base, F& f) {
  using A = Applicative<G>;
  const int n = x->count();
  if (x->leaf()) {
    App<G, List<R>> acc = Functor<G>::fmap([](const R& y) { return List<R>{y}; }, std::invoke(f, base, x->entry(0)));
    for (int i = 1; i < n; ++i)
      acc = A::liftA2([](const List<R>& ys, const R& y) { return strata::cons(y, ys); }, acc,
                      std::invoke(f, base + i, x->entry(i)));
    return Functor<G>::fmap([](const List<R>& ys) { return ofReversed(ys); }, acc);
  }
  App<G, Ref<R>> acc = traverseNode<G, R>(x->kid(0), base, f);
  base += x->kid(0)->size;
  for (int i = 0; i < n; ++i) {
    auto withEntry = A::liftA2([](const Ref<R>& l, const R& e) { return std::pair<Ref<R>, R>(l, e); }, acc,
                               std::invoke(f, base, x->entry(i)));
    acc = A::liftA2([](const std::pair<Ref<R>, R>& le, const Ref<R>& r) { return join(le.first, le.second, r); },
                    withEntry, traverseNode<G, R>(x->kid(i + 1), base + 1, f));
    base += 1 + x->kid(i + 1)->size;
  }
  return acc;
}
template <class G, class R, class P, class F>
App<G, Ref<R>> traverseTree(const Ref<P>& t, Int base, F& f) {
  if (!t) return Applicative<G>::template pure<Ref<R>>(Ref<R>());
  return traverseNode<G, R>(t.get(), base, f);
}

// Through G, keeping the payloads whose f(x) -> G<Maybe<R>> gives Just:
// effects in order, one per payload, the kept ones joined as they combine.
template <class G, class R, class P, class F>
App<G, Ref<R>> traverseMaybeNode(const Node<P>* x, F& f) {
  using A = Applicative<G>;
  const int n = x->count();
  if (x->leaf()) {
    App<G, List<R>> acc = A::template pure<List<R>>(List<R>());
    for (int i = 0; i < n; ++i)
      acc = A::liftA2(
          [](const List<R>& ys, const Maybe<R>& y) { return y ? strata::cons(*y, ys) : ys; }, acc,
          std::invoke(f, x->entry(i)));
    return Functor<G>::fmap([](const List<R>& ys) { return ofReversed(ys); }, acc);
  }
  App<G, Ref<R>> acc = traverseMaybeNode<G, R>(x->kid(0), f);
  for (int i = 0; i < n; ++i) {
    auto withEntry = A::liftA2([](const Ref<R>& l, const Maybe<R>& e) { return std::pair<Ref<R>, Maybe<R>>(l, e); },
                               acc, std::invoke(f, x->entry(i)));
    acc = A::liftA2(
        [](const std::pair<Ref<R>, Maybe<R>>& le, const Ref<R>& r) {
          return le.second ? join(le.first, *le.second, r) : merge(le.first, r);
        },
        withEntry, traverseMaybeNode<G, R>(x->kid(i + 1), f));
  }
  return acc;
}
template <class G, class R, class P, class F>
App<G, Ref<R>> traverseMaybeTree(const Ref<P>& t, F& f) {
  if (!t) return Applicative<G>::template pure<Ref<R>>(Ref<R>());
  return traverseMaybeNode<G, R>(t.get(), f);
}

// ---------------------------------------------------------------------------
// Set operations: a's root entries split b, the pieces combine with a's
// children, and the results join again around the entries. A subtree that
// meets nothing on the other side is kept (or mapped) whole.

template <class P>
const P& firstOf(const Node<P>* x) noexcept {
  while (!x->leaf()) x = x->kid(0);
  return x->entry(0);
}
template <class P>
const P& lastOf(const Node<P>* x) noexcept {
  while (!x->leaf()) x = x->kid(x->count());
  return x->entry(x->count() - 1);
}

// b cut at each entry of x: pieces[0..n] and the payloads b holds at x's
// keys. A key outside what is left of b cuts it with one comparison, so
// disjoint ranges cost a few comparisons a level.
template <class KeyOf, class P, class Q>
void cutAt(const Node<P>* x, const Ref<Q>& b, Ref<Q>* pieces, Maybe<Q>* at) {
  Ref<Q> rest = b;
  const int n = x->count();
  for (int i = 0; i < n; ++i) {
    if (!rest) break;
    const auto& k = KeyOf::key(x->entry(i));
    if (k < KeyOf::key(firstOf(rest.get()))) continue;  // piece i empty
    if (KeyOf::key(lastOf(rest.get())) < k) {
      pieces[i] = std::move(rest);
      rest = Ref<Q>();
      break;
    }
    auto [l, m, r] = split<KeyOf>(rest, k);
    pieces[i] = std::move(l);
    at[i] = std::move(m);
    rest = std::move(r);
  }
  pieces[n] = std::move(rest);
}

// The pieces of a tree of Q cut at the entries of one node of P.
template <class Q, class P>
struct Cut {
  Ref<Q> pieces[Shape<P>::maxCap + 1];
  Maybe<Q> at[Shape<P>::maxCap];
};

// Both key sets; where a key is in both the payload is combine(a's, b's).
template <class KeyOf, class P, class C>
Ref<P> unionWith(const Ref<P>& a, const Ref<P>& b, C& combine) {
  if (!a) return b;
  if (!b) return a;
  const Node<P>* x = a.get();
  const int n = x->count();
  auto cut = std::make_unique<Cut<P, P>>();
  cutAt<KeyOf>(x, b, cut->pieces, cut->at);
  auto part = [&](int i) -> Ref<P> {
    if (x->leaf()) return cut->pieces[i];
    return unionWith<KeyOf>(Ref<P>(Ref<P>::retain(x->kid(i))), cut->pieces[i], combine);
  };
  Ref<P> acc = part(0);
  for (int i = 0; i < n; ++i) {
    Ref<P> next = part(i + 1);
    if (cut->at[i]) acc = join(acc, P(std::invoke(combine, x->entry(i), *cut->at[i])), next);
    else acc = join(acc, x->entry(i), next);
  }
  return acc;
}

// The keys of a that b lacks.
template <class KeyOf, class P, class Q>
Ref<P> difference(const Ref<P>& a, const Ref<Q>& b) {
  if (!a || !b) return a;
  const Node<Q>* y = b.get();
  const int n = y->count();
  auto cut = std::make_unique<Cut<P, Q>>();
  cutAt<KeyOf>(y, a, cut->pieces, cut->at);
  auto part = [&](int i) -> Ref<P> {
    if (y->leaf()) return cut->pieces[i];
    return difference<KeyOf>(cut->pieces[i], Ref<Q>(Ref<Q>::retain(y->kid(i))));
  };
  Ref<P> acc = part(0);
  for (int i = 0; i < n; ++i) acc = merge(acc, part(i + 1));
  return acc;
}

// The keys in both, a's key kept, the payload combine(a's, b's) of any
// type R; combine runs in ascending key order.
template <class KeyOf, class R, class P, class Q, class C>
Ref<R> intersectionMap(const Ref<P>& a, const Ref<Q>& b, C& combine) {
  if (!a || !b) return Ref<R>();
  const Node<P>* x = a.get();
  const int n = x->count();
  auto cut = std::make_unique<Cut<Q, P>>();
  cutAt<KeyOf>(x, b, cut->pieces, cut->at);
  auto part = [&](int i) -> Ref<R> {
    if (x->leaf()) return Ref<R>();
    return intersectionMap<KeyOf, R>(Ref<P>(Ref<P>::retain(x->kid(i))), cut->pieces[i], combine);
  };
  Ref<R> acc = part(0);
  for (int i = 0; i < n; ++i) {
    Maybe<R> e;
    if (cut->at[i]) e.emplace(std::invoke(combine, x->entry(i), *cut->at[i]));
    Ref<R> next = part(i + 1);
    acc = e ? join(acc, *e, next) : merge(acc, next);
  }
  return acc;
}
template <class KeyOf, class P, class C>
Ref<P> intersectionWith(const Ref<P>& a, const Ref<P>& b, C& combine) {
  return intersectionMap<KeyOf, P>(a, b, combine);
}

// Every key of a or b: onlyA(x) for a payload of a alone, onlyB(y) of b
// alone, both(x, y) where both hold the key (a's key kept). A subtree held
// by one side only goes through its function whole, with no key comparison.
template <class KeyOf, class R, class P, class Q, class FA, class FB, class FAB>
Ref<R> mergeMap(const Ref<P>& a, const Ref<Q>& b, FA& onlyA, FB& onlyB, FAB& both) {
  if (!b) return mapTree<R>(a, onlyA);
  if (!a) return mapTree<R>(b, onlyB);
  const Node<P>* x = a.get();
  const int n = x->count();
  auto cut = std::make_unique<Cut<Q, P>>();
  cutAt<KeyOf>(x, b, cut->pieces, cut->at);
  auto part = [&](int i) -> Ref<R> {
    if (x->leaf()) return mapTree<R>(cut->pieces[i], onlyB);
    return mergeMap<KeyOf, R>(Ref<P>(Ref<P>::retain(x->kid(i))), cut->pieces[i], onlyA, onlyB, both);
  };
  Ref<R> acc = part(0);
  for (int i = 0; i < n; ++i) {
    R e = cut->at[i] ? R(std::invoke(both, x->entry(i), *cut->at[i])) : R(std::invoke(onlyA, x->entry(i)));
    acc = join(acc, e, part(i + 1));
  }
  return acc;
}

// ---------------------------------------------------------------------------
// Checks and comparisons.

// Sizes, fill, one depth for every leaf and strictly ascending keys.
template <class KeyOf, class P>
bool valid(const Ref<P>& t) {
  struct Check {
    static bool shape(const Node<P>* x, bool root) {
      const int n = x->count();
      if (n > x->capacity() || (root ? n < 1 : n < x->minCount())) return false;
      Int size = n;
      if (!x->leaf()) {
        for (int j = 0; j <= n; ++j) {
          const Node<P>* k = x->kid(j);
          if (!k || k->height + 1 != x->height || !shape(k, false)) return false;
          size += k->size;
        }
        for (int j = n + 1; j <= Shape<P>::innerCap; ++j)
          if (x->kid(j)) return false;
        if (const Node<P>* b = x->base; b && (b->heir != x || b->count() != n)) return false;
      }
      return x->size == size;
    }
  };
  if (t && !Check::shape(t.get(), true)) return false;
  const P* prev = nullptr;
  bool ok = true;
  auto step = [&](const P& x) {
    if (prev && !(KeyOf::key(*prev) < KeyOf::key(x))) ok = false;
    prev = &x;
  };
  forEach(t, step);
  return ok;
}

// Stable sort by key, then of each run of equal keys the last.
template <class KeyOf, class P>
std::vector<P> sortLastWins(std::vector<P> v) {
  bool sorted = true;
  for (std::size_t i = 1; i < v.size() && sorted; ++i) sorted = KeyOf::key(v[i - 1]) < KeyOf::key(v[i]);
  if (sorted) return v;
  std::stable_sort(v.begin(), v.end(), [](const P& a, const P& b) { return KeyOf::key(a) < KeyOf::key(b); });
  std::vector<P> out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i + 1 < v.size() && !(KeyOf::key(v[i]) < KeyOf::key(v[i + 1]))) continue;
    out.push_back(std::move(v[i]));
  }
  return out;
}

// The elements of a range, copied.
template <class P, class R>
std::vector<P> collect(const R& xs) {
  std::vector<P> v;
  if constexpr (std::ranges::sized_range<const R>) v.reserve(static_cast<std::size_t>(std::ranges::size(xs)));
  for (auto&& x : xs) v.push_back(P(x));
  return v;
}

template <class P>
bool equal(const Ref<P>& a, const Ref<P>& b) {
  if (sizeOf(a) != sizeOf(b)) return false;
  if (a.get() == b.get()) return true;
  Iter<P> i(a), j(b), e;
  for (; i != e; ++i, ++j)
    if (!(*i == *j)) return false;
  return true;
}
template <class P>
auto compare(const Ref<P>& a, const Ref<P>& b) {
  return std::lexicographical_compare_three_way(Iter<P>(a), Iter<P>(), Iter<P>(b), Iter<P>(), std::compare_three_way());
}

// The payloads as a List, built up front (the tree is finite).
template <class P>
List<P> toList(const Ref<P>& t) {
  return List<P>(toVector(t));
}

}  // namespace strata::platform::detail::bt

// Declared for the libraries that build or walk maps node by node (binary's
// decoder, keywalk's indexed folds, overlay's merges).
namespace strata::kiln::bt {
using strata::platform::detail::bt::Node;
using strata::platform::detail::bt::Ref;
using strata::platform::detail::bt::Iter;
using strata::platform::detail::bt::fromVector;
using strata::platform::detail::bt::sortLastWins;
using strata::platform::detail::bt::sizeOf;
using strata::platform::detail::bt::mergeMap;
}  // namespace strata::kiln::bt
