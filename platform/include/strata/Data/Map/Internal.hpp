// The weight-balanced tree engine of the ordered containers: immutable
// shared nodes with their sizes, balancing, positional access, key search,
// set operations and in-order iteration. Map, Set, IntMap, IntSet and Seq
// are built on it; its recursion is bounded by the tree height, which is
// logarithmic in the size (at most about 2.4 log2 n).
#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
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

namespace strata::detail::wb {

// ---------------------------------------------------------------------------
// Nodes: immutable once built, shared by reference count. P is the payload
// (a key-value pair, a key, or a sequence element).

template <class P>
struct Node;
template <class P>
void releaseTree(Node<P>* n) noexcept;

template <class P>
class Ref {
 public:
  Ref() noexcept = default;
  explicit Ref(Node<P>* n) noexcept : n_(n) {}  // adopts the new node's count
  // Inline at every use: a path copy takes and moves a count per level,
  // and as calls these were a third of its instructions.
  [[gnu::always_inline]] Ref(const Ref& o) noexcept : n_(o.n_) {
    if (n_) countRetain(n_->refs);
  }
  [[gnu::always_inline]] Ref(Ref&& o) noexcept : n_(std::exchange(o.n_, nullptr)) {}
  [[gnu::always_inline]] Ref& operator=(Ref o) noexcept {
    std::swap(n_, o.n_);
    return *this;
  }
  [[gnu::always_inline]] ~Ref() {
    if (n_ && lastOwner(n_)) releaseTree(n_);
  }
  const Node<P>* get() const noexcept { return n_; }
  const Node<P>* operator->() const noexcept { return n_; }
  explicit operator bool() const noexcept { return n_ != nullptr; }

  // Drops this owner's count (true when it was the last) or hands the node
  // over without touching the count: the engine's own builders and release.
  static bool lastOwner(Node<P>* n) noexcept { return countRelease(n->refs); }
  Node<P>* release() noexcept { return std::exchange(n_, nullptr); }
  void fill(Node<P>* n) noexcept { n_ = n; }  // an empty Ref takes n over
  Node<P>* mut() const noexcept { return n_; }

 private:
  Node<P>* n_ = nullptr;
};

template <class P>
Int sizeOf(const Ref<P>& t) noexcept {
  return t ? t->size : 0;
}

template <class P>
struct Node {
  template <class Q>
  Node(Q&& p, Ref<P> l, Ref<P> r) : Node(sizeOf(l) + sizeOf(r) + 1, std::forward<Q>(p), std::move(l), std::move(r)) {}
  template <class Q>
  Node(Int n, Q&& p, Ref<P>&& l, Ref<P>&& r)
      : size(n), left(std::move(l)), right(std::move(r)), payload(std::forward<Q>(p)) {}
  static void* operator new(std::size_t) { return nodeAllocate<Node>(); }
  static void operator delete(void* p) noexcept { nodeFree<Node>(p); }

  mutable std::atomic<std::size_t> refs{1};
  Int size;
  Ref<P> left;
  Ref<P> right;
  P payload;
};

// Frees n and every node below it that n held last. A released path is a
// chain of nodes each holding the next one last, so the walk goes straight
// on to a node's one dead child and keeps the rest, where both children die,
// on a worklist threaded through the dead nodes' size fields instead of one
// stack frame per level.
template <class P>
void releaseTree(Node<P>* n) noexcept {
  auto linkOf = [](Node<P>* d) { return reinterpret_cast<Node<P>*>(static_cast<std::uintptr_t>(d->size)); };
  auto setLink = [](Node<P>* d, Node<P>* next) { d->size = static_cast<Int>(reinterpret_cast<std::uintptr_t>(next)); };
  Node<P>* work = nullptr;
  for (Node<P>* d = n;;) {
    Node<P>* l = d->left.release();
    Node<P>* r = d->right.release();
    delete d;
    d = l && Ref<P>::lastOwner(l) ? l : nullptr;
    if (r && Ref<P>::lastOwner(r)) {
      if (d) {
        setLink(r, work);
        work = r;
      } else {
        d = r;
      }
    }
    if (!d) {
      if (!work) return;
      d = work;
      work = linkOf(d);
    }
  }
}

// The balance condition: neither subtree more than delta times the other
// (after the +1 smoothing of tiny trees); ratio picks single or double
// rotations. (3, 2) is the pair for which insertion, deletion, link and
// merge are known to keep the condition.
inline constexpr Int delta = 3;
inline constexpr Int ratio = 2;

template <class P, class Q>
Ref<P> bin(Q&& p, Ref<P> l, Ref<P> r) {
  return Ref<P>(new Node<P>(std::forward<Q>(p), std::move(l), std::move(r)));
}
// The same, of n elements, sizes known to the caller.
template <class P, class Q>
Ref<P> binSized(Int n, Q&& p, Ref<P> l, Ref<P> r) {
  return Ref<P>(new Node<P>(n, std::forward<Q>(p), std::move(l), std::move(r)));
}
template <class P, class Q>
Ref<P> singleton(Q&& p) {
  return bin<P>(std::forward<Q>(p), Ref<P>(), Ref<P>());
}

// Rebuilds a node whose subtrees (of sl and sr elements) are at most one
// insertion or deletion (or one link step) out of balance. A path copy
// knows the sizes from the nodes it passed, so the kept subtree's own line
// is only asked for its count.
template <class P, class Q>
Ref<P> balanceSized(Q&& p, Ref<P> l, Int sl, Ref<P> r, Int sr) {
  if (sl + sr <= 1) return binSized<P>(sl + sr + 1, std::forward<Q>(p), std::move(l), std::move(r));
  if (sr > delta * sl) [[unlikely]] {
    const Node<P>* rn = r.get();
    if (sizeOf(rn->left) < ratio * sizeOf(rn->right))
      return bin<P>(rn->payload, bin<P>(std::forward<Q>(p), std::move(l), rn->left), rn->right);
    const Node<P>* rl = rn->left.get();
    return bin<P>(rl->payload, bin<P>(std::forward<Q>(p), std::move(l), rl->left),
                  bin<P>(rn->payload, rl->right, rn->right));
  }
  if (sl > delta * sr) [[unlikely]] {
    const Node<P>* ln = l.get();
    if (sizeOf(ln->right) < ratio * sizeOf(ln->left))
      return bin<P>(ln->payload, ln->left, bin<P>(std::forward<Q>(p), ln->right, std::move(r)));
    const Node<P>* lr = ln->right.get();
    return bin<P>(lr->payload, bin<P>(ln->payload, ln->left, lr->left),
                  bin<P>(std::forward<Q>(p), lr->right, std::move(r)));
  }
  return binSized<P>(sl + sr + 1, std::forward<Q>(p), std::move(l), std::move(r));
}
template <class P, class Q>
Ref<P> balance(Q&& p, Ref<P> l, Ref<P> r) {
  Int sl = sizeOf(l), sr = sizeOf(r);
  return balanceSized<P>(std::forward<Q>(p), std::move(l), sl, std::move(r), sr);
}

template <class P, class Q>
Ref<P> insertMin(Q&& p, Ref<P> t) {
  if (!t) return wb::singleton<P>(std::forward<Q>(p));
  return balance<P>(t->payload, insertMin<P>(std::forward<Q>(p), t->left), t->right);
}
template <class P, class Q>
Ref<P> insertMax(Q&& p, Ref<P> t) {
  if (!t) return wb::singleton<P>(std::forward<Q>(p));
  return balance<P>(t->payload, t->left, insertMax<P>(std::forward<Q>(p), t->right));
}

// Everything of l, then p, then everything of r, balanced: O(log n).
// The subtrees come by value so a builder can hand over trees it owns.
template <class P, class Q>
Ref<P> link(Q&& p, Ref<P> l, Ref<P> r) {
  if (!l) return insertMin<P>(std::forward<Q>(p), std::move(r));
  if (!r) return insertMax<P>(std::forward<Q>(p), std::move(l));
  if (delta * l->size < r->size)
    return balance<P>(r->payload, link<P>(std::forward<Q>(p), std::move(l), r->left), r->right);
  if (delta * r->size < l->size)
    return balance<P>(l->payload, l->left, link<P>(std::forward<Q>(p), l->right, std::move(r)));
  return bin<P>(std::forward<Q>(p), std::move(l), std::move(r));
}

// Whether a side of heavy elements beside one of light has to rotate, as
// balanceSized decides it, for a node changed by one element.
inline bool outOfBalance(Int heavy, Int light) noexcept { return heavy > std::max(delta * light, Int(1)); }

// A search path from the root: the nodes passed, each with the side taken
// in its low bit (nodes are 16-byte aligned). The larger subtree of a node
// holds at most three quarters of it, so a tree of n < 2^63 elements is at
// most log(n) / log(4/3) + 2 < 154 levels deep.
template <class P>
class Path {
 public:
  static constexpr int capacity = 160;
  Path() noexcept = default;
  Path(const Path& o) noexcept : depth_(o.depth_) { std::copy_n(o.steps_, depth_, steps_); }
  Path& operator=(const Path&) = delete;
  int depth() const noexcept { return depth_; }
  // Steps down from n to the side given (true: right), asking for the line
  // of the child kept on the other side: a copy of the path raises its
  // count, and the request overlaps the rest of the descent.
  const Node<P>* step(const Node<P>* n, bool right) noexcept {
    const Node<P>* kept = right ? n->left.get() : n->right.get();
    __builtin_prefetch(kept, 1, 3);
    steps_[depth_++] = reinterpret_cast<std::uintptr_t>(n) | std::uintptr_t(right);
    return right ? n->right.get() : n->left.get();
  }
  const Node<P>* node(int i) const noexcept {
    return reinterpret_cast<const Node<P>*>(steps_[i] & ~std::uintptr_t(1));
  }
  bool wentRight(int i) const noexcept { return steps_[i] & 1; }

  // The tree with t in place of the subtree of old elements the path ends
  // at; t holds one element more, as many, or one fewer. The sizes come
  // from the path's nodes, and the change is the same at every level, so
  // only a side that grew can have become too heavy, or one that shrank
  // too light.
  Ref<P> rebuild(Ref<P> t, Int old) const {
    const Int change = sizeOf(t) - old;
    Node<P>* u = t.release();
    if (change > 0) return climb(u, old, std::integral_constant<Int, 1>());
    if (change < 0) return climb(u, old, std::integral_constant<Int, -1>());
    return climb(u, old, std::integral_constant<Int, 0>());
  }

 private:
  // u, the subtree built so far, is owned by a Ref across each step that
  // can throw (the block's allocation, the payload's copy, a rotation).
  template <class Change>
  Ref<P> climb(Node<P>* u, Int old, Change change) const {
    for (int i = depth_; i-- > 0;) {
      const Node<P>* n = node(i);
      const bool right = wentRight(i);
      const Int kept = n->size - old - 1, now = old + change;
      old = n->size;
      const Int heavy = change > 0 ? now : kept, light = change > 0 ? kept : now;
      Ref<P> built(u);
      if (change != 0 && outOfBalance(heavy, light)) [[unlikely]] {
        u = (right ? balanceSized<P>(n->payload, n->left, kept, std::move(built), now)
                   : balanceSized<P>(n->payload, std::move(built), now, n->right, kept))
                .release();
      } else {
        u = right ? new Node<P>(old + change, n->payload, Ref<P>(n->left), std::move(built))
                  : new Node<P>(old + change, n->payload, std::move(built), Ref<P>(n->right));
      }
    }
    return Ref<P>(u);
  }

  int depth_ = 0;
  std::uintptr_t steps_[capacity];
};

// Two subtrees of one node joined (they are balanced against each other):
// the larger side's outermost element becomes the root, and that side is
// rebuilt along the spine to it.
template <class P>
Ref<P> glue(Ref<P> l, Ref<P> r) {
  if (!l) return r;
  if (!r) return l;
  Path<P> path;
  const Int sl = l->size, sr = r->size;
  if (sl > sr) {
    const Node<P>* m = l.get();
    while (m->right) m = path.step(m, true);
    Ref<P> rest = path.rebuild(m->left, m->size);
    return balanceSized<P>(m->payload, std::move(rest), sl - 1, std::move(r), sr);
  }
  const Node<P>* m = r.get();
  while (m->left) m = path.step(m, false);
  Ref<P> rest = path.rebuild(m->right, m->size);
  return balanceSized<P>(m->payload, std::move(l), sl, std::move(rest), sr - 1);
}

// Everything of l, then everything of r, balanced: O(log n).
template <class P>
Ref<P> merge(Ref<P> l, Ref<P> r) {
  if (!l) return r;
  if (!r) return l;
  if (delta * l->size < r->size) return balance<P>(r->payload, merge(std::move(l), r->left), r->right);
  if (delta * r->size < l->size) return balance<P>(l->payload, l->left, merge(l->right, std::move(r)));
  return glue(std::move(l), std::move(r));
}

// ---------------------------------------------------------------------------
// Positions (0-based, in order).

// The payload at i; 0 <= i < size.
template <class P>
const P& at(const Ref<P>& t, Int i) {
  const Node<P>* n = t.get();
  for (;;) {
    Int sl = sizeOf(n->left);
    if (i < sl) {
      n = n->left.get();
    } else if (i == sl) {
      return n->payload;
    } else {
      i -= sl + 1;
      n = n->right.get();
    }
  }
}

// (the first i, the rest); 0 <= i <= size.
template <class P>
std::pair<Ref<P>, Ref<P>> splitAt(const Ref<P>& t, Int i) {
  if (!t) return {};
  Int sl = sizeOf(t->left);
  if (i < sl) {
    auto [a, b] = splitAt(t->left, i);
    return {std::move(a), link<P>(t->payload, b, t->right)};
  }
  if (i == sl) return {t->left, insertMin<P>(t->payload, t->right)};
  auto [a, b] = splitAt(t->right, i - sl - 1);
  return {link<P>(t->payload, t->left, a), std::move(b)};
}

// p placed before the element at i; 0 <= i <= size.
template <class P, class Q>
Ref<P> insertAt(const Ref<P>& t, Int i, Q&& p) {
  if (!t) return wb::singleton<P>(std::forward<Q>(p));
  Int sl = sizeOf(t->left);
  if (i <= sl) return balance<P>(t->payload, insertAt(t->left, i, std::forward<Q>(p)), t->right);
  return balance<P>(t->payload, t->left, insertAt(t->right, i - sl - 1, std::forward<Q>(p)));
}

// 0 <= i < size.
template <class P>
Ref<P> deleteAt(const Ref<P>& t, Int i) {
  Int sl = sizeOf(t->left);
  if (i < sl) return balance<P>(t->payload, deleteAt(t->left, i), t->right);
  if (i == sl) return glue(t->left, t->right);
  return balance<P>(t->payload, t->left, deleteAt(t->right, i - sl - 1));
}

// The payload at i replaced by f(old); the shape is kept. 0 <= i < size.
template <class P, class F>
Ref<P> adjustAt(const Ref<P>& t, Int i, F& f) {
  Int sl = sizeOf(t->left);
  if (i < sl) return bin<P>(t->payload, adjustAt(t->left, i, f), t->right);
  if (i == sl) return bin<P>(P(std::invoke(f, t->payload)), t->left, t->right);
  return bin<P>(t->payload, t->left, adjustAt(t->right, i - sl - 1, f));
}

// A node made after its left subtree and before its right one, so a tree
// built in order lies in memory in order and in-order walks run through
// ascending addresses. right(), called once the node exists, gives the
// right subtree.
template <class P, class Q, class R>
Ref<P> binInOrder(Q&& p, Ref<P> l, R&& right) {
  Ref<P> t = bin<P>(std::forward<Q>(p), std::move(l), Ref<P>());
  Node<P>* n = t.mut();
  n->right = std::forward<R>(right)();
  n->size += sizeOf(n->right);
  return t;
}

// A perfectly balanced tree of v[lo, hi) in order, taking the payloads.
template <class P>
Ref<P> buildRange(std::vector<P>& v, std::size_t lo, std::size_t hi) {
  if (lo >= hi) return Ref<P>();
  std::size_t mid = lo + (hi - lo) / 2;
  Ref<P> l = buildRange(v, lo, mid);
  return binInOrder<P>(std::move(v[mid]), std::move(l), [&] { return buildRange(v, mid + 1, hi); });
}
template <class P>
Ref<P> fromVector(std::vector<P> v) {
  return buildRange(v, 0, v.size());
}

// The same shape with every payload through f.
template <class R, class P, class F>
Ref<R> mapTree(const Ref<P>& t, F& f) {
  if (!t) return Ref<R>();
  Ref<R> l = mapTree<R>(t->left, f);
  R x = std::invoke(f, t->payload);
  return binInOrder<R>(std::move(x), std::move(l), [&] { return mapTree<R>(t->right, f); });
}

// The mirror image (the order reversed, the balance kept).
template <class P>
Ref<P> mirror(const Ref<P>& t) {
  if (!t) return t;
  return bin<P>(t->payload, mirror(t->right), mirror(t->left));
}

template <class P, class F>
void forEach(const Ref<P>& t, F& f) {
  const Node<P>* n = t.get();
  while (n) {  // the right spine as a loop, the left subtrees by recursion
    forEach(n->left, f);
    std::invoke(f, n->payload);
    n = n->right.get();
  }
}
template <class P, class F>
void forEachDesc(const Ref<P>& t, F& f) {
  const Node<P>* n = t.get();
  while (n) {
    forEachDesc(n->right, f);
    std::invoke(f, n->payload);
    n = n->left.get();
  }
}

// Keeps the payloads p(x) accepts, in order.
template <class P, class F>
Ref<P> filter(const Ref<P>& t, F& p) {
  if (!t) return t;
  Ref<P> l = filter(t->left, p);
  bool keep = std::invoke(p, t->payload);
  Ref<P> r = filter(t->right, p);
  if (keep) {
    if (l.get() == t->left.get() && r.get() == t->right.get()) return t;
    return link<P>(t->payload, std::move(l), std::move(r));
  }
  return merge(std::move(l), std::move(r));
}

// f(x) -> Maybe<R>: the Just results in order, balanced; f runs in order.
template <class R, class P, class F>
Ref<R> mapMaybeTree(const Ref<P>& t, F& f) {
  if (!t) return Ref<R>();
  Ref<R> l = mapMaybeTree<R>(t->left, f);
  Maybe<R> x = std::invoke(f, t->payload);
  Ref<R> r = mapMaybeTree<R>(t->right, f);
  if (x) return link<R>(std::move(*x), std::move(l), std::move(r));
  return merge(std::move(l), std::move(r));
}

// Through the applicative G: f(i, x) -> G<R> for the payload x at position
// i (counted from base), effects in order, the shape kept. The effects of
// a node are left subtree, payload, right subtree, each made before the
// next is asked for.
template <class G, class R, class P, class F>
App<G, Ref<R>> traverseTree(const Ref<P>& t, Int base, F& f) {
  using A = Applicative<G>;
  if (!t) return A::template pure<Ref<R>>(Ref<R>());
  Int sl = sizeOf(t->left);
  App<G, Ref<R>> l = traverseTree<G, R>(t->left, base, f);
  App<G, R> x = std::invoke(f, base + sl, t->payload);
  App<G, Ref<R>> r = traverseTree<G, R>(t->right, base + sl + 1, f);
  auto xr = A::liftA2([](const R& y, const Ref<R>& rr) { return std::pair<R, Ref<R>>(y, rr); }, x, r);
  return A::liftA2([](const Ref<R>& ll, const std::pair<R, Ref<R>>& p) { return bin<R>(p.first, ll, p.second); },
                   l, xr);
}

// Through G, keeping the payloads whose f(x) -> G<Maybe<R>> gives Just:
// effects in order, one per payload, the kept ones rebalanced as they join.
template <class G, class R, class P, class F>
App<G, Ref<R>> traverseMaybeTree(const Ref<P>& t, F& f) {
  using A = Applicative<G>;
  if (!t) return A::template pure<Ref<R>>(Ref<R>());
  App<G, Ref<R>> l = traverseMaybeTree<G, R>(t->left, f);
  App<G, Maybe<R>> x = std::invoke(f, t->payload);
  App<G, Ref<R>> r = traverseMaybeTree<G, R>(t->right, f);
  auto xr = A::liftA2([](const Maybe<R>& y, const Ref<R>& rr) { return std::pair<Maybe<R>, Ref<R>>(y, rr); }, x, r);
  return A::liftA2(
      [](const Ref<R>& ll, const std::pair<Maybe<R>, Ref<R>>& p) {
        if (p.first) return link<R>(*p.first, ll, p.second);
        return merge(ll, p.second);
      },
      l, xr);
}

template <class P>
std::vector<P> toVector(const Ref<P>& t) {
  std::vector<P> v;
  v.reserve(static_cast<std::size_t>(sizeOf(t)));
  auto push = [&v](const P& x) { v.push_back(x); };
  forEach(t, push);
  return v;
}

// In-order iteration with an explicit stack of the pending ancestors.
template <class P>
class Iter {
 public:
  using value_type = P;
  using difference_type = std::ptrdiff_t;
  using reference = const P&;
  using pointer = const P*;
  using iterator_concept = std::forward_iterator_tag;
  using iterator_category = std::forward_iterator_tag;

  Iter() = default;
  explicit Iter(const Ref<P>& t) { descend(t.get()); }
  // At position i (0 <= i <= size; size is the end), in O(log n).
  Iter(const Ref<P>& t, Int i) {
    const Node<P>* n = t.get();
    while (n) {
      Int sl = sizeOf(n->left);
      if (i < sl) {
        stack_.push_back(n);
        n = n->left.get();
      } else if (i == sl) {
        stack_.push_back(n);
        return;
      } else {
        i -= sl + 1;
        n = n->right.get();
      }
    }
  }
  const P& operator*() const { return top()->payload; }
  const P* operator->() const { return &top()->payload; }
  Iter& operator++() {
    const Node<P>* n = top();
    stack_.pop_back();
    descend(n->right.get());
    return *this;
  }
  Iter operator++(int) {
    Iter old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const Iter& a, const Iter& b) {
    if (a.stack_.empty() || b.stack_.empty()) return a.stack_.empty() == b.stack_.empty();
    return a.stack_.back() == b.stack_.back();
  }

 private:
  void descend(const Node<P>* n) {
    for (; n; n = n->left.get()) stack_.push_back(n);
  }
  const Node<P>* top() const { return static_cast<const Node<P>*>(stack_.back()); }
  // Untyped, so that every payload type shares one vector class.
  std::vector<const void*> stack_;
};

// ---------------------------------------------------------------------------
// Keys. KeyOf::key(p) is the key of a payload; keys are ordered by `<`.

template <class KeyOf, class P, class K>
const P* find(const Ref<P>& t, const K& k) {
  const Node<P>* n = t.get();
  while (n) {
    const auto& nk = KeyOf::key(n->payload);
    if (k < nk) {
      n = n->left.get();
    } else if (nk < k) {
      n = n->right.get();
    } else {
      return &n->payload;
    }
  }
  return nullptr;
}

// The position of k, or -1.
template <class KeyOf, class P, class K>
Int indexOf(const Ref<P>& t, const K& k) {
  const Node<P>* n = t.get();
  Int base = 0;
  while (n) {
    const auto& nk = KeyOf::key(n->payload);
    if (k < nk) {
      n = n->left.get();
    } else if (nk < k) {
      base += sizeOf(n->left) + 1;
      n = n->right.get();
    } else {
      return base + sizeOf(n->left);
    }
  }
  return -1;
}

// The node holding k, or null, with the path to it (or to where k would be)
// in path.
template <class KeyOf, class P, class K>
const Node<P>* search(const Ref<P>& t, const K& k, Path<P>& path) {
  const Node<P>* n = t.get();
  while (n) {
    const auto& nk = KeyOf::key(n->payload);
    if (k < nk) {
      n = path.step(n, false);
    } else if (nk < k) {
      n = path.step(n, true);
    } else {
      break;
    }
  }
  return n;
}

// p inserted; where its key is present the payload becomes combine(p, old).
// The copy is made on the way down, the key taken to be new: each level's
// allocation, count and stores then overlap the wait for the next level's
// line, where made after the search they would follow one another. From
// the highest level that has to rotate (a rotation must see what is built
// under it) the copy is made on the way up, as the other updates make it;
// a key found on the way gives back the size each node made took.
template <class KeyOf, class P, class C>
Ref<P> insertWith(const Ref<P>& t, const P& p, C& combine) {
  const auto& k = KeyOf::key(p);
  Ref<P> root;                       // the copy made on the way down
  Ref<P>* slot = &root;              // its open child slot
  Ref<P>* above = nullptr;           // the slot holding the last node made
  Node<P>* made[Path<P>::capacity];  // the nodes made
  int count = 0;
  const Node<P>* last = nullptr;     // the node the last one made copies
  bool lastRight = false;
  bool downward = true;
  Path<P> path;                      // the levels copied on the way up
  const Node<P>* n = t.get();
  while (n) {
    const auto& nk = KeyOf::key(n->payload);
    const bool right = !(k < nk);
    if (right && !(nk < k)) break;
    if (downward && last) {
      // The copy of last grows on n's side.
      const Int now = n->size + 1, kept = last->size - n->size - 1;
      if (outOfBalance(now, kept)) [[unlikely]] {
        downward = false;
        *above = Ref<P>();
        slot = above;
        --count;
        path.step(last, lastRight);
      }
    }
    if (downward) {
      Node<P>* m = right ? new Node<P>(n->size + 1, n->payload, Ref<P>(n->left), Ref<P>())
                         : new Node<P>(n->size + 1, n->payload, Ref<P>(), Ref<P>(n->right));
      slot->fill(m);
      above = slot;
      slot = right ? &m->right : &m->left;
      made[count++] = m;
      last = n;
      lastRight = right;
      n = right ? n->right.get() : n->left.get();
    } else {
      n = path.step(n, right);
    }
  }
  if (!n) {
    *slot = path.rebuild(wb::singleton<P>(p), 0);
    return root;
  }
  *slot = path.rebuild(binSized<P>(n->size, P(std::invoke(combine, p, n->payload)), n->left, n->right), n->size);
  for (int i = 0; i < count; ++i) --made[i]->size;
  return root;
}
template <class KeyOf, class P>
Ref<P> insert(const Ref<P>& t, const P& p) {
  auto replace = [](const P& n, const P&) -> const P& { return n; };
  return insertWith<KeyOf>(t, p, replace);
}

// Without k; the same tree when k is absent.
template <class KeyOf, class P, class K>
Ref<P> erase(const Ref<P>& t, const K& k) {
  Path<P> path;
  const Node<P>* n = search<KeyOf>(t, k, path);
  if (!n) return t;
  return path.rebuild(glue(n->left, n->right), n->size);
}

// The payload under k, which is present, replaced by f(old); the shape is
// kept.
template <class KeyOf, class P, class K, class F>
Ref<P> adjustFound(const Ref<P>& t, const K& k, F& f) {
  Path<P> path;
  const Node<P>* n = search<KeyOf>(t, k, path);
  return path.rebuild(binSized<P>(n->size, P(std::invoke(f, n->payload)), n->left, n->right), n->size);
}

// (keys below k, the payload at k, keys above k).
template <class KeyOf, class P, class K>
std::tuple<Ref<P>, Maybe<P>, Ref<P>> split(const Ref<P>& t, const K& k) {
  if (!t) return {};
  const auto& nk = KeyOf::key(t->payload);
  if (k < nk) {
    auto [a, m, b] = split<KeyOf>(t->left, k);
    return {std::move(a), std::move(m), link<P>(t->payload, b, t->right)};
  }
  if (nk < k) {
    auto [a, m, b] = split<KeyOf>(t->right, k);
    return {link<P>(t->payload, t->left, a), std::move(m), std::move(b)};
  }
  return {t->left, Maybe<P>(t->payload), t->right};
}

// Both key sets; where a key is in both the payload is combine(a's, b's).
template <class KeyOf, class P, class C>
Ref<P> unionWith(const Ref<P>& a, const Ref<P>& b, C& combine) {
  if (!a) return b;
  if (!b) return a;
  auto [l, m, r] = split<KeyOf>(b, KeyOf::key(a->payload));
  Ref<P> ul = unionWith<KeyOf>(a->left, l, combine);
  Ref<P> ur = unionWith<KeyOf>(a->right, r, combine);
  if (m) return link<P>(P(std::invoke(combine, a->payload, *m)), std::move(ul), std::move(ur));
  return link<P>(a->payload, std::move(ul), std::move(ur));
}

// The keys of a that b lacks.
template <class KeyOf, class P, class Q>
Ref<P> difference(const Ref<P>& a, const Ref<Q>& b) {
  if (!a || !b) return a;
  auto [l, m, r] = split<KeyOf>(a, KeyOf::key(b->payload));
  return merge(difference<KeyOf>(l, b->left), difference<KeyOf>(r, b->right));
}

// The keys in both; the payload combine(a's, b's).
template <class KeyOf, class P, class C>
Ref<P> intersectionWith(const Ref<P>& a, const Ref<P>& b, C& combine) {
  if (!a || !b) return Ref<P>();
  auto [l, m, r] = split<KeyOf>(b, KeyOf::key(a->payload));
  Ref<P> il = intersectionWith<KeyOf>(a->left, l, combine);
  Ref<P> ir = intersectionWith<KeyOf>(a->right, r, combine);
  if (m) return link<P>(P(std::invoke(combine, a->payload, *m)), std::move(il), std::move(ir));
  return merge(std::move(il), std::move(ir));
}

// The keys in both, a's key kept, the payload combine(a's, b's) of any
// type R; combine runs in ascending key order.
template <class KeyOf, class R, class P, class Q, class C>
Ref<R> intersectionMap(const Ref<P>& a, const Ref<Q>& b, C& combine) {
  if (!a || !b) return Ref<R>();
  auto [l, m, r] = split<KeyOf>(b, KeyOf::key(a->payload));
  Ref<R> il = intersectionMap<KeyOf, R>(a->left, l, combine);
  Maybe<R> x;
  if (m) x.emplace(std::invoke(combine, a->payload, *m));
  Ref<R> ir = intersectionMap<KeyOf, R>(a->right, r, combine);
  if (x) return link<R>(std::move(*x), std::move(il), std::move(ir));
  return merge(std::move(il), std::move(ir));
}

// Every key of a or b: onlyA(x) for a payload of a alone, onlyB(y) of b
// alone, both(x, y) where both hold the key (a's key kept). A subtree held
// by one side only goes through its function whole, with no key comparison.
template <class KeyOf, class R, class P, class Q, class FA, class FB, class FAB>
Ref<R> mergeMap(const Ref<P>& a, const Ref<Q>& b, FA& onlyA, FB& onlyB, FAB& both) {
  if (!b) return mapTree<R>(a, onlyA);
  if (!a) return mapTree<R>(b, onlyB);
  auto [l, m, r] = split<KeyOf>(b, KeyOf::key(a->payload));
  Ref<R> ml = mergeMap<KeyOf, R>(a->left, l, onlyA, onlyB, both);
  R x = m ? R(std::invoke(both, a->payload, *m)) : R(std::invoke(onlyA, a->payload));
  Ref<R> mr = mergeMap<KeyOf, R>(a->right, r, onlyA, onlyB, both);
  return link<R>(std::move(x), std::move(ml), std::move(mr));
}

// Sizes, balance and strictly ascending keys.
template <class KeyOf, class P>
bool valid(const Ref<P>& t) {
  struct Check {
    static bool shape(const Node<P>* n) {
      if (!n) return true;
      Int sl = n->left ? n->left->size : 0, sr = n->right ? n->right->size : 0;
      if (n->size != sl + sr + 1) return false;
      if (sl + sr > 1 && (sl > delta * sr || sr > delta * sl)) return false;
      return shape(n->left.get()) && shape(n->right.get());
    }
  };
  if (!Check::shape(t.get())) return false;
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
  for (std::size_t i = 1; i < v.size() && sorted; ++i)
    sorted = KeyOf::key(v[i - 1]) < KeyOf::key(v[i]);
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
  return std::lexicographical_compare_three_way(Iter<P>(a), Iter<P>(), Iter<P>(b), Iter<P>(),
                                                std::compare_three_way());
}

// The payloads as a List, built up front (the tree is finite).
template <class P>
List<P> toList(const Ref<P>& t) {
  return List<P>(toVector(t));
}

}  // namespace strata::detail::wb
