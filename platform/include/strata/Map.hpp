// Ordered maps: Map<K, V>, an immutable finite map from keys ordered by `<`
// to values. A map is a weight-balanced binary tree with the size kept in
// every node, so size is constant time, lookup, insertion and deletion are
// logarithmic, union, difference and intersection are linear at worst and
// logarithmic when one side is small, and every copy shares its nodes.
//
//   Map<Int, String> m = map::fromList(List<std::pair<Int, String>>{{2, "b"}, {1, "a"}});
//   Map<Int, String> n = map::insert(3, String("c"), m);     // m unchanged
//   for (const auto& [k, v] : n) ...                         // ascending keys
//   show(n);                                 // fromList [(1,"a"),(2,"b"),(3,"c")]
//
// Namespace strata::map (the type is also strata::Map). The operations take
// the map last, as the platform's do:
//   building     empty<K, V>(), singleton(k, v), fromList(xs) (a later key
//                wins), fromListWith(f, xs), fromAscList(xs) (ascending,
//                repeats allowed, the last kept), fromDistinctAscList(xs)
//                (strictly ascending, unchecked: O(n)); the constructor
//                Map<K, V>{{k, v}, ...} is fromList
//   size         size(m) O(1), null(m)
//   queries      lookup(k, m) -> Maybe<V>, member, notMember,
//                findWithDefault(d, k, m), lookupMin, lookupMax (Maybe of
//                the pair), findMin/findMax (raise on the empty map),
//                elemAt(i, m), lookupIndex(k, m)
//   updates      insert(k, v, m), insertWith(f, k, v, m) (f(new, old)),
//                delete_(k, m), adjust(f, k, m), alter(f, k, m),
//                deleteMin, deleteMax
//   combining    union_(a, b) (left-biased), unionWith(f, a, b), unions,
//                difference(a, b), intersection(a, b), intersectionWith
//   splitting    split(k, m) -> (below, above), splitLookup(k, m)
//   traversal    begin()/end(): ascending (key, value) pairs; foldr(f, z, m)
//                with f(v, acc); foldl(f, z, m) with f(acc, v);
//                foldrWithKey(f(k, v, acc)), foldlWithKey(f(acc, k, v)),
//                forEachWithKey(f(k, v)); all in ascending key order, no
//                allocation
//   conversion   toList/toAscList/assocs, toDescList, keys, elems (Lists)
//   mapping      map(f, m), mapWithKey(f(k, v), m), filter(p, m),
//                filterWithKey(p(k, v), m)
//   checking     valid(m): order, sizes and balance hold
// Interfaces: ==, <=> (as the ascending lists of pairs), Show
// ("fromList [(k,v),...]"), Functor, Foldable and Traversable over the
// values (tag TyCon<map::Map, K>).
//
// The tree core below (strata::detail::wb) is shared with Set, IntMap,
// IntSet and Seq; its recursion is bounded by the tree height, which is
// logarithmic in the size (at most about 2.4 log2 n).
#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Exception.hpp"
#include "strata/Foldable.hpp"
#include "strata/Functor.hpp"
#include "strata/List.hpp"
#include "strata/Maybe.hpp"
#include "strata/Show.hpp"
#include "strata/Traversable.hpp"

namespace strata::detail::wb {

// ---------------------------------------------------------------------------
// Nodes: immutable once built, shared by reference count. P is the payload
// (a key-value pair, a key, or a sequence element).

template <class P>
struct Node;

template <class P>
class Ref {
 public:
  Ref() noexcept = default;
  explicit Ref(Node<P>* n) noexcept : n_(n) {}  // adopts the new node's count
  Ref(const Ref& o) noexcept : n_(o.n_) {
    if (n_) n_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  Ref(Ref&& o) noexcept : n_(std::exchange(o.n_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(n_, o.n_);
    return *this;
  }
  ~Ref() {
    if (n_ && n_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete n_;
  }
  const Node<P>* get() const noexcept { return n_; }
  const Node<P>* operator->() const noexcept { return n_; }
  explicit operator bool() const noexcept { return n_ != nullptr; }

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
  Node(Q&& p, Ref<P> l, Ref<P> r)
      : size(sizeOf(l) + sizeOf(r) + 1), left(std::move(l)), right(std::move(r)), payload(std::forward<Q>(p)) {}
  mutable std::atomic<std::size_t> refs{1};
  Int size;
  Ref<P> left;
  Ref<P> right;
  P payload;
};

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
template <class P, class Q>
Ref<P> singleton(Q&& p) {
  return bin<P>(std::forward<Q>(p), Ref<P>(), Ref<P>());
}

// Rebuilds a node whose subtrees are at most one insertion or deletion
// (or one link step) out of balance.
template <class P, class Q>
Ref<P> balance(Q&& p, Ref<P> l, Ref<P> r) {
  Int sl = sizeOf(l), sr = sizeOf(r);
  if (sl + sr <= 1) return bin<P>(std::forward<Q>(p), std::move(l), std::move(r));
  if (sr > delta * sl) {
    const Node<P>* rn = r.get();
    if (sizeOf(rn->left) < ratio * sizeOf(rn->right))
      return bin<P>(rn->payload, bin<P>(std::forward<Q>(p), std::move(l), rn->left), rn->right);
    const Node<P>* rl = rn->left.get();
    return bin<P>(rl->payload, bin<P>(std::forward<Q>(p), std::move(l), rl->left),
                  bin<P>(rn->payload, rl->right, rn->right));
  }
  if (sl > delta * sr) {
    const Node<P>* ln = l.get();
    if (sizeOf(ln->right) < ratio * sizeOf(ln->left))
      return bin<P>(ln->payload, ln->left, bin<P>(std::forward<Q>(p), ln->right, std::move(r)));
    const Node<P>* lr = ln->right.get();
    return bin<P>(lr->payload, bin<P>(ln->payload, ln->left, lr->left),
                  bin<P>(std::forward<Q>(p), lr->right, std::move(r)));
  }
  return bin<P>(std::forward<Q>(p), std::move(l), std::move(r));
}

template <class P, class Q>
Ref<P> insertMin(Q&& p, const Ref<P>& t) {
  if (!t) return singleton<P>(std::forward<Q>(p));
  return balance<P>(t->payload, insertMin<P>(std::forward<Q>(p), t->left), t->right);
}
template <class P, class Q>
Ref<P> insertMax(Q&& p, const Ref<P>& t) {
  if (!t) return singleton<P>(std::forward<Q>(p));
  return balance<P>(t->payload, t->left, insertMax<P>(std::forward<Q>(p), t->right));
}

// Everything of l, then p, then everything of r, balanced: O(log n).
template <class P, class Q>
Ref<P> link(Q&& p, const Ref<P>& l, const Ref<P>& r) {
  if (!l) return insertMin<P>(std::forward<Q>(p), r);
  if (!r) return insertMax<P>(std::forward<Q>(p), l);
  if (delta * l->size < r->size) return balance<P>(r->payload, link<P>(std::forward<Q>(p), l, r->left), r->right);
  if (delta * r->size < l->size) return balance<P>(l->payload, l->left, link<P>(std::forward<Q>(p), l->right, r));
  return bin<P>(std::forward<Q>(p), l, r);
}

template <class P>
std::pair<P, Ref<P>> deleteFindMin(const Ref<P>& t) {
  if (!t->left) return {t->payload, t->right};
  auto [m, l] = deleteFindMin(t->left);
  return {std::move(m), balance<P>(t->payload, std::move(l), t->right)};
}
template <class P>
std::pair<P, Ref<P>> deleteFindMax(const Ref<P>& t) {
  if (!t->right) return {t->payload, t->left};
  auto [m, r] = deleteFindMax(t->right);
  return {std::move(m), balance<P>(t->payload, t->left, std::move(r))};
}

// Two subtrees of one node joined (they are balanced against each other).
template <class P>
Ref<P> glue(const Ref<P>& l, const Ref<P>& r) {
  if (!l) return r;
  if (!r) return l;
  if (l->size > r->size) {
    auto [m, l2] = deleteFindMax(l);
    return balance<P>(std::move(m), std::move(l2), r);
  }
  auto [m, r2] = deleteFindMin(r);
  return balance<P>(std::move(m), l, std::move(r2));
}

// Everything of l, then everything of r, balanced: O(log n).
template <class P>
Ref<P> merge(const Ref<P>& l, const Ref<P>& r) {
  if (!l) return r;
  if (!r) return l;
  if (delta * l->size < r->size) return balance<P>(r->payload, merge(l, r->left), r->right);
  if (delta * r->size < l->size) return balance<P>(l->payload, l->left, merge(l->right, r));
  return glue(l, r);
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
  if (!t) return singleton<P>(std::forward<Q>(p));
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

// A perfectly balanced tree of v[lo, hi) in order, taking the payloads.
template <class P>
Ref<P> buildRange(std::vector<P>& v, std::size_t lo, std::size_t hi) {
  if (lo >= hi) return Ref<P>();
  std::size_t mid = lo + (hi - lo) / 2;
  Ref<P> l = buildRange(v, lo, mid);
  Ref<P> r = buildRange(v, mid + 1, hi);
  return bin<P>(std::move(v[mid]), std::move(l), std::move(r));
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
  Ref<R> r = mapTree<R>(t->right, f);
  return bin<R>(std::move(x), std::move(l), std::move(r));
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
    return link<P>(t->payload, l, r);
  }
  return merge(l, r);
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
  const P& operator*() const { return stack_.back()->payload; }
  const P* operator->() const { return &stack_.back()->payload; }
  Iter& operator++() {
    const Node<P>* n = stack_.back();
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
  std::vector<const Node<P>*> stack_;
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

// p inserted; where its key is present the payload becomes combine(p, old).
template <class KeyOf, class P, class C>
Ref<P> insertWith(const Ref<P>& t, const P& p, C& combine) {
  if (!t) return singleton<P>(p);
  const auto& k = KeyOf::key(p);
  const auto& nk = KeyOf::key(t->payload);
  if (k < nk) return balance<P>(t->payload, insertWith<KeyOf>(t->left, p, combine), t->right);
  if (nk < k) return balance<P>(t->payload, t->left, insertWith<KeyOf>(t->right, p, combine));
  return bin<P>(P(std::invoke(combine, p, t->payload)), t->left, t->right);
}
template <class KeyOf, class P>
Ref<P> insert(const Ref<P>& t, const P& p) {
  auto replace = [](const P& n, const P&) -> const P& { return n; };
  return insertWith<KeyOf>(t, p, replace);
}

template <class KeyOf, class P, class K>
Ref<P> eraseFound(const Ref<P>& t, const K& k) {
  const auto& nk = KeyOf::key(t->payload);
  if (k < nk) return balance<P>(t->payload, eraseFound<KeyOf>(t->left, k), t->right);
  if (nk < k) return balance<P>(t->payload, t->left, eraseFound<KeyOf>(t->right, k));
  return glue(t->left, t->right);
}
// Without k; the same tree when k is absent.
template <class KeyOf, class P, class K>
Ref<P> erase(const Ref<P>& t, const K& k) {
  if (!find<KeyOf>(t, k)) return t;
  return eraseFound<KeyOf>(t, k);
}

// The payload under k replaced by f(old); the shape is kept.
template <class KeyOf, class P, class K, class F>
Ref<P> adjustFound(const Ref<P>& t, const K& k, F& f) {
  const auto& nk = KeyOf::key(t->payload);
  if (k < nk) return bin<P>(t->payload, adjustFound<KeyOf>(t->left, k, f), t->right);
  if (nk < k) return bin<P>(t->payload, t->left, adjustFound<KeyOf>(t->right, k, f));
  return bin<P>(P(std::invoke(f, t->payload)), t->left, t->right);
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
  if (m) return link<P>(P(std::invoke(combine, a->payload, *m)), ul, ur);
  return link<P>(a->payload, ul, ur);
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
  if (m) return link<P>(P(std::invoke(combine, a->payload, *m)), il, ir);
  return merge(il, ir);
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

namespace strata::map {

struct KeyFirst {
  template <class P>
  static const auto& key(const P& p) noexcept {
    return p.first;
  }
};

template <class K, class V>
class Map {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using Tree = detail::wb::Ref<value_type>;
  using iterator = detail::wb::Iter<value_type>;
  using const_iterator = iterator;

  Map() noexcept = default;
  // fromList: a later key wins.
  Map(std::initializer_list<value_type> xs)
      : root_(detail::wb::fromVector(detail::wb::sortLastWins<KeyFirst>(std::vector<value_type>(xs)))) {}
  explicit Map(Tree t) noexcept : root_(std::move(t)) {}

  Int size() const noexcept { return detail::wb::sizeOf(root_); }
  bool null() const noexcept { return !root_; }
  iterator begin() const { return iterator(root_); }
  iterator end() const { return iterator(); }
  // The balanced tree itself, for walks that need its shape.
  const Tree& tree() const noexcept { return root_; }

  friend bool operator==(const Map& a, const Map& b)
    requires std::equality_comparable<K> && std::equality_comparable<V>
  {
    return detail::wb::equal(a.root_, b.root_);
  }
  friend auto operator<=>(const Map& a, const Map& b)
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
  {
    return detail::wb::compare(a.root_, b.root_);
  }

 private:
  Tree root_;
};

namespace detail_ {
template <class R>
using PairOf = std::remove_cvref_t<std::ranges::range_value_t<R>>;
template <class R>
using MapOf = Map<typename PairOf<R>::first_type, typename PairOf<R>::second_type>;
}  // namespace detail_

template <class K, class V>
Map<K, V> empty() {
  return Map<K, V>();
}
template <class K, class V>
Map<K, V> singleton(K k, V v) {
  using P = std::pair<K, V>;
  return Map<K, V>(detail::wb::singleton<P>(P(std::move(k), std::move(v))));
}
// From any range of pairs (List, vector); of repeated keys the last wins.
template <std::ranges::input_range R>
detail_::MapOf<R> fromList(const R& xs) {
  using M = detail_::MapOf<R>;
  using P = typename M::value_type;
  return M(detail::wb::fromVector(detail::wb::sortLastWins<KeyFirst>(detail::wb::collect<P>(xs))));
}
// Repeated keys combined by f(later value, earlier value).
template <class F, std::ranges::input_range R>
detail_::MapOf<R> fromListWith(F f, const R& xs) {
  using M = detail_::MapOf<R>;
  using P = typename M::value_type;
  auto combine = [&f](const P& n, const P& o) { return P(n.first, std::invoke(f, n.second, o.second)); };
  typename M::Tree t;
  for (auto&& x : xs) t = detail::wb::insertWith<KeyFirst>(t, P(x), combine);
  return M(std::move(t));
}
// Keys ascending, repeats allowed (the last of each run kept); O(n).
template <std::ranges::input_range R>
detail_::MapOf<R> fromAscList(const R& xs) {
  using M = detail_::MapOf<R>;
  using P = typename M::value_type;
  std::vector<P> v;
  for (auto&& x : xs) {
    P p(x);
    if (!v.empty() && !(v.back().first < p.first)) {
      v.back() = std::move(p);
    } else {
      v.push_back(std::move(p));
    }
  }
  return M(detail::wb::fromVector(std::move(v)));
}
// Keys strictly ascending, not checked; O(n). Other input gives a map that
// valid() rejects (and whose lookups may miss), never undefined behaviour.
template <std::ranges::input_range R>
detail_::MapOf<R> fromDistinctAscList(const R& xs) {
  using M = detail_::MapOf<R>;
  using P = typename M::value_type;
  return M(detail::wb::fromVector(detail::wb::collect<P>(xs)));
}

template <class K, class V>
Int size(const Map<K, V>& m) noexcept {
  return m.size();
}
template <class K, class V>
bool null(const Map<K, V>& m) noexcept {
  return m.null();
}

template <class K, class V>
Maybe<V> lookup(const K& k, const Map<K, V>& m) {
  if (const auto* p = detail::wb::find<KeyFirst>(m.tree(), k)) return p->second;
  return Nothing;
}
template <class K, class V>
bool member(const K& k, const Map<K, V>& m) {
  return detail::wb::find<KeyFirst>(m.tree(), k) != nullptr;
}
template <class K, class V>
bool notMember(const K& k, const Map<K, V>& m) {
  return !member(k, m);
}
template <class K, class V>
V findWithDefault(const V& d, const K& k, const Map<K, V>& m) {
  if (const auto* p = detail::wb::find<KeyFirst>(m.tree(), k)) return p->second;
  return d;
}
template <class K, class V>
Maybe<std::pair<K, V>> lookupMin(const Map<K, V>& m) {
  if (m.null()) return Nothing;
  return *m.begin();
}
template <class K, class V>
Maybe<std::pair<K, V>> lookupMax(const Map<K, V>& m) {
  if (m.null()) return Nothing;
  return detail::wb::at(m.tree(), m.size() - 1);
}
// Raise "Map.findMin: empty map has no minimal element" (Max alike).
template <class K, class V>
std::pair<K, V> findMin(const Map<K, V>& m) {
  if (m.null()) error("Map.findMin: empty map has no minimal element");
  return *m.begin();
}
template <class K, class V>
std::pair<K, V> findMax(const Map<K, V>& m) {
  if (m.null()) error("Map.findMax: empty map has no maximal element");
  return detail::wb::at(m.tree(), m.size() - 1);
}
// The pair at position i of the ascending order; raises
// "Map.elemAt: index out of range" outside 0 .. size - 1.
template <class K, class V>
std::pair<K, V> elemAt(Int i, const Map<K, V>& m) {
  if (i < 0 || i >= m.size()) error("Map.elemAt: index out of range");
  return detail::wb::at(m.tree(), i);
}
template <class K, class V>
Maybe<Int> lookupIndex(const K& k, const Map<K, V>& m) {
  Int i = detail::wb::indexOf<KeyFirst>(m.tree(), k);
  if (i < 0) return Nothing;
  return i;
}

// Replaces the value (and the key) where k is present.
template <class K, class V>
Map<K, V> insert(K k, V v, const Map<K, V>& m) {
  return Map<K, V>(detail::wb::insert<KeyFirst>(m.tree(), std::pair<K, V>(std::move(k), std::move(v))));
}
// Where k is present the value becomes f(v, old).
template <class F, class K, class V>
Map<K, V> insertWith(F f, K k, V v, const Map<K, V>& m) {
  using P = std::pair<K, V>;
  auto combine = [&f](const P& n, const P& o) { return P(o.first, std::invoke(f, n.second, o.second)); };
  return Map<K, V>(detail::wb::insertWith<KeyFirst>(m.tree(), P(std::move(k), std::move(v)), combine));
}
// `delete`.
template <class K, class V>
Map<K, V> delete_(const K& k, const Map<K, V>& m) {
  return Map<K, V>(detail::wb::erase<KeyFirst>(m.tree(), k));
}
template <class F, class K, class V>
Map<K, V> adjust(F f, const K& k, const Map<K, V>& m) {
  using P = std::pair<K, V>;
  if (!detail::wb::find<KeyFirst>(m.tree(), k)) return m;
  auto g = [&f](const P& p) { return P(p.first, std::invoke(f, p.second)); };
  return Map<K, V>(detail::wb::adjustFound<KeyFirst>(m.tree(), k, g));
}
// f(Maybe old value) -> Maybe new value: Nothing deletes, Just inserts.
template <class F, class K, class V>
Map<K, V> alter(F f, const K& k, const Map<K, V>& m) {
  const auto* p = detail::wb::find<KeyFirst>(m.tree(), k);
  Maybe<V> r = std::invoke(f, p ? Maybe<V>(p->second) : Maybe<V>());
  if (!r) return p ? delete_(k, m) : m;
  return insert(k, std::move(*r), m);
}
template <class K, class V>
Map<K, V> deleteMin(const Map<K, V>& m) {
  if (m.null()) return m;
  return Map<K, V>(detail::wb::deleteAt(m.tree(), 0));
}
template <class K, class V>
Map<K, V> deleteMax(const Map<K, V>& m) {
  if (m.null()) return m;
  return Map<K, V>(detail::wb::deleteAt(m.tree(), m.size() - 1));
}

// `union`: the keys of both; a's value where both have the key.
template <class K, class V>
Map<K, V> union_(const Map<K, V>& a, const Map<K, V>& b) {
  using P = std::pair<K, V>;
  auto left = [](const P& x, const P&) -> const P& { return x; };
  return Map<K, V>(detail::wb::unionWith<KeyFirst>(a.tree(), b.tree(), left));
}
template <class F, class K, class V>
Map<K, V> unionWith(F f, const Map<K, V>& a, const Map<K, V>& b) {
  using P = std::pair<K, V>;
  auto combine = [&f](const P& x, const P& y) { return P(x.first, std::invoke(f, x.second, y.second)); };
  return Map<K, V>(detail::wb::unionWith<KeyFirst>(a.tree(), b.tree(), combine));
}
// Left-biased union of every map of a range, in order.
template <std::ranges::input_range R>
std::remove_cvref_t<std::ranges::range_value_t<R>> unions(const R& ms) {
  std::remove_cvref_t<std::ranges::range_value_t<R>> acc;
  for (const auto& m : ms) acc = union_(acc, m);
  return acc;
}
template <class K, class V, class W>
Map<K, V> difference(const Map<K, V>& a, const Map<K, W>& b) {
  return Map<K, V>(detail::wb::difference<KeyFirst>(a.tree(), b.tree()));
}
template <class K, class V>
Map<K, V> intersection(const Map<K, V>& a, const Map<K, V>& b) {
  using P = std::pair<K, V>;
  auto left = [](const P& x, const P&) -> const P& { return x; };
  return Map<K, V>(detail::wb::intersectionWith<KeyFirst>(a.tree(), b.tree(), left));
}
template <class F, class K, class V>
Map<K, V> intersectionWith(F f, const Map<K, V>& a, const Map<K, V>& b) {
  using P = std::pair<K, V>;
  auto combine = [&f](const P& x, const P& y) { return P(x.first, std::invoke(f, x.second, y.second)); };
  return Map<K, V>(detail::wb::intersectionWith<KeyFirst>(a.tree(), b.tree(), combine));
}

// (keys below k, keys above k).
template <class K, class V>
std::pair<Map<K, V>, Map<K, V>> split(const K& k, const Map<K, V>& m) {
  auto [l, v, r] = detail::wb::split<KeyFirst>(m.tree(), k);
  return {Map<K, V>(std::move(l)), Map<K, V>(std::move(r))};
}
// (keys below k, the value at k, keys above k).
template <class K, class V>
std::tuple<Map<K, V>, Maybe<V>, Map<K, V>> splitLookup(const K& k, const Map<K, V>& m) {
  auto [l, p, r] = detail::wb::split<KeyFirst>(m.tree(), k);
  Maybe<V> v;
  if (p) v = std::move(p->second);
  return {Map<K, V>(std::move(l)), std::move(v), Map<K, V>(std::move(r))};
}

// Folds in ascending key order; the strict forms of the platform's folds.
template <class F, class B, class K, class V>
B foldr(F f, B z, const Map<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, p.second, std::move(z)); };
  detail::wb::forEachDesc(m.tree(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldl(F f, B z, const Map<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, std::move(z), p.second); };
  detail::wb::forEach(m.tree(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldrWithKey(F f, B z, const Map<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, p.first, p.second, std::move(z)); };
  detail::wb::forEachDesc(m.tree(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldlWithKey(F f, B z, const Map<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, std::move(z), p.first, p.second); };
  detail::wb::forEach(m.tree(), step);
  return z;
}
// f(k, v) for each entry in ascending key order.
template <class F, class K, class V>
void forEachWithKey(F&& f, const Map<K, V>& m) {
  auto step = [&f](const std::pair<K, V>& p) { std::invoke(f, p.first, p.second); };
  detail::wb::forEach(m.tree(), step);
}

template <class K, class V>
List<std::pair<K, V>> toAscList(const Map<K, V>& m) {
  return detail::wb::toList(m.tree());
}
template <class K, class V>
List<std::pair<K, V>> toList(const Map<K, V>& m) {
  return toAscList(m);
}
template <class K, class V>
List<std::pair<K, V>> assocs(const Map<K, V>& m) {
  return toAscList(m);
}
template <class K, class V>
List<std::pair<K, V>> toDescList(const Map<K, V>& m) {
  std::vector<std::pair<K, V>> v;
  v.reserve(static_cast<std::size_t>(m.size()));
  auto push = [&v](const std::pair<K, V>& p) { v.push_back(p); };
  detail::wb::forEachDesc(m.tree(), push);
  return List<std::pair<K, V>>(std::move(v));
}
template <class K, class V>
List<K> keys(const Map<K, V>& m) {
  std::vector<K> v;
  v.reserve(static_cast<std::size_t>(m.size()));
  for (const auto& p : m) v.push_back(p.first);
  return List<K>(std::move(v));
}
template <class K, class V>
List<V> elems(const Map<K, V>& m) {
  std::vector<V> v;
  v.reserve(static_cast<std::size_t>(m.size()));
  for (const auto& p : m) v.push_back(p.second);
  return List<V>(std::move(v));
}

// The values through f; the keys and the shape kept.
template <class F, class K, class V, class W = ResultOf<F&, const V&>>
Map<K, W> map(F f, const Map<K, V>& m) {
  auto g = [&f](const std::pair<K, V>& p) { return std::pair<K, W>(p.first, std::invoke(f, p.second)); };
  return Map<K, W>(detail::wb::mapTree<std::pair<K, W>>(m.tree(), g));
}
template <class F, class K, class V, class W = ResultOf<F&, const K&, const V&>>
Map<K, W> mapWithKey(F f, const Map<K, V>& m) {
  auto g = [&f](const std::pair<K, V>& p) { return std::pair<K, W>(p.first, std::invoke(f, p.first, p.second)); };
  return Map<K, W>(detail::wb::mapTree<std::pair<K, W>>(m.tree(), g));
}
template <class F, class K, class V>
Map<K, V> filter(F p, const Map<K, V>& m) {
  auto g = [&p](const std::pair<K, V>& x) -> bool { return std::invoke(p, x.second); };
  return Map<K, V>(detail::wb::filter(m.tree(), g));
}
template <class F, class K, class V>
Map<K, V> filterWithKey(F p, const Map<K, V>& m) {
  auto g = [&p](const std::pair<K, V>& x) -> bool { return std::invoke(p, x.first, x.second); };
  return Map<K, V>(detail::wb::filter(m.tree(), g));
}

template <class K, class V>
bool valid(const Map<K, V>& m) {
  return detail::wb::valid<KeyFirst>(m.tree());
}

}  // namespace strata::map

namespace strata {

using map::Map;

template <IsShow K, IsShow V>
struct Show<map::Map<K, V>> : ShowDefaults<Show<map::Map<K, V>>, map::Map<K, V>> {
  static void showsPrec(Int d, const map::Map<K, V>& m, String& out) {
    if (d > 10) out.push_back('(');
    out += "fromList ";
    strata::showList(m, out);
    if (d > 10) out.push_back(')');
  }
};

// Over the values, keys fixed.
template <class K>
struct Functor<TyCon<map::Map, K>> : FunctorDefaults<Functor<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  template <class Fn, class V>
  static map::Map<K, ResultOf<Fn&, const V&>> fmap(Fn&& f, const map::Map<K, V>& m) {
    return map::map(std::ref(f), m);
  }
};

namespace detail {
// The Foldable of a container folded in its own order. Ops gives one
// container's element list (elems) and its strict folds (foldr, foldl);
// the rest follows from them.
template <class Tag, class Ops>
struct OrderedFoldable : FoldableDefaults<Foldable<Tag>, Tag> {
  template <class Fn, class C>
  static auto foldMap(Fn&& f, const C& c) {
    using A = ArgOf<C>;
    using M = ResultOf<Fn&, const A&>;
    return Ops::foldl([&f](M acc, const A& x) { return Monoid<M>::mappend(acc, std::invoke(f, x)); },
                      Monoid<M>::mempty(), c);
  }
  template <class Fn, class B, class C>
  static B foldr(Fn&& f, B z, const C& c) {
    return strata::foldr(std::forward<Fn>(f), std::move(z), Ops::elems(c));
  }
  template <class Fn, class B, class C>
  static B foldrStrict(Fn&& f, B z, const C& c) {
    return Ops::foldr(std::ref(f), std::move(z), c);
  }
  template <class Fn, class B, class C>
  static B foldlStrict(Fn&& f, B z, const C& c) {
    return Ops::foldl(std::ref(f), std::move(z), c);
  }
  template <class Fn, class B, class C>
  static B foldl(Fn&& f, B z, const C& c) {
    return Ops::foldl(std::ref(f), std::move(z), c);
  }
  template <class C>
  static auto toList(const C& c) {
    return Ops::elems(c);
  }
  template <class C>
  static Int length(const C& c) {
    return c.size();
  }
  template <class C>
  static Bool null(const C& c) {
    return c.null();
  }
};

// The values of a map, in ascending key order.
struct MapValues {
  template <class M>
  static auto elems(const M& m) {
    return map::elems(m);
  }
  template <class F, class B, class M>
  static B foldr(F f, B z, const M& m) {
    return map::foldr(f, std::move(z), m);
  }
  template <class F, class B, class M>
  static B foldl(F f, B z, const M& m) {
    return map::foldl(f, std::move(z), m);
  }
};
}  // namespace detail

template <class K>
struct Foldable<TyCon<map::Map, K>> : detail::OrderedFoldable<TyCon<map::Map, K>, detail::MapValues> {};

// Effects in ascending key order; the keys are kept.
template <class K>
struct Traversable<TyCon<map::Map, K>>
    : TraversableDefaults<Traversable<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  template <class G, class Fn, class V>
  static auto traverse(Fn&& f, const map::Map<K, V>& m) {
    using B = ArgOf<ResultOf<Fn&, const V&>>;
    auto vs = Traversable<TyCon<List>>::template traverse<G>(f, map::elems(m));
    return Functor<G>::fmap(
        [ks = map::keys(m)](const List<B>& bs) {
          std::vector<std::pair<K, B>> v;
          auto b = bs.begin();
          for (const K& k : ks) v.emplace_back(k, *b++);
          return map::Map<K, B>(detail::wb::fromVector(std::move(v)));
        },
        vs);
  }
};

}  // namespace strata
