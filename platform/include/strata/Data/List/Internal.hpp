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
// Elements are plain values; a list whose elements are computed on demand is
// a List<Lazy<T>>. The operations on lists are in Data/List.hpp.
//
//   List<Int> xs = {1, 2, 3};
//   List<Int> ys = cons(0, xs);                        // 0, 1, 2, 3 sharing xs
//   List<Int64> big = List<Int64>::fromVectors(std::move(chunks));   // no copy
#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Lazy.hpp"
#include "strata/Data/Maybe.hpp"

namespace strata {

template <class T>
class List;

namespace detail {

enum class ListKind : std::uint8_t { Cons, Packed, Thunk, Cycle };

struct ListNode {
  std::atomic<std::uint32_t> refs{1};
  const ListKind kind;
  explicit ListNode(ListKind k) noexcept : kind(k) {}
};

inline ListNode* listRetain(ListNode* n) noexcept {
  if (n) n->refs.fetch_add(1, std::memory_order_relaxed);
  return n;
}
// True when the caller held the last reference. A count of one seen by a
// holder cannot rise (adding a reference needs one), so no write is needed.
inline bool listUnref(ListNode* n) noexcept {
  if (n->refs.load(std::memory_order_acquire) == 1) return true;
  return n->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}
inline bool listUnique(const ListNode* n) noexcept {
  return n->refs.load(std::memory_order_acquire) == 1;
}

template <class T>
struct ConsNode final : ListNode {
  T head;
  ListNode* tail;  // owned; null is the end (or, inside a cycle, the restart)
  template <class U>
  ConsNode(U&& x, ListNode* t) : ListNode(ListKind::Cons), head(std::forward<U>(x)), tail(t) {}
};

// A vector of Bool keeps no Bool objects to point at, so Bool lists stay
// cons cells: their segment type exists but is never built.
template <class T>
struct PackedElems {
  using type = std::vector<T>;
};
template <>
struct PackedElems<bool> {
  struct type {
    const bool* data() const noexcept { return nullptr; }
    size_t size() const noexcept { return 0; }
  };
};
template <class T>
inline constexpr bool listPacks = !std::is_same_v<T, bool>;

// Evaluated elements in one buffer (never empty, never changed), then tail.
template <class T>
struct PackedNode final : ListNode {
  typename PackedElems<T>::type elems;
  ListNode* tail;  // as ConsNode::tail
  PackedNode(std::vector<T>&& v, ListNode* t) noexcept
      : ListNode(ListKind::Packed), elems(std::move(v)), tail(t) {}
};

// Endless repetition of the list at (base, index) (a cons cell or packed
// segment, owned): the list base ++ this. A position inside the repetition
// carries the node as its context, so the end of base leads back here
// without any cell pointing at the node.
struct CycleNode final : ListNode {
  ListNode* base;
  size_t index;
  CycleNode(ListNode* b, size_t i) noexcept : ListNode(ListKind::Cycle), base(b), index(i) {}
};

// A deferred list: once forced, (rnode, ridx, rctx) is the list it stands for.
template <class T>
struct ListThunk : ListNode, Deferred {
  ListNode* rnode = nullptr;
  size_t ridx = 0;
  ListNode* rctx = nullptr;
  ListThunk() noexcept : ListNode(ListKind::Thunk) {}
  ListThunk(ListNode* n, size_t i, ListNode* c) noexcept
      : ListNode(ListKind::Thunk), Deferred(Evaluated{}), rnode(n), ridx(i), rctx(c) {}
};

// An evaluated stand-in: lets a cell's single tail pointer name a position
// inside a repetition or inside a packed segment.
template <class T>
struct ListIndirect final : ListThunk<T> {
  using ListThunk<T>::ListThunk;
  void compute() override { __builtin_unreachable(); }
};

template <class T, class F>
struct ListThunkFn final : ListThunk<T> {
  union {
    F fn;
  };
  bool live = true;
  explicit ListThunkFn(F f) : fn(std::move(f)) {}
  ~ListThunkFn() override { drop(); }
  void drop() noexcept {
    if (live) {
      live = false;
      fn.~F();
    }
  }
  void compute() override;
};

// The tail of a cons cell or packed segment.
template <class T>
inline ListNode* listTail(ListNode* n) noexcept {
  return n->kind == ListKind::Cons ? static_cast<ConsNode<T>*>(n)->tail : static_cast<PackedNode<T>*>(n)->tail;
}
// Frees a cons cell or packed segment held only by the caller, returning its
// tail (whose reference passes to the caller).
template <class T>
inline ListNode* listFreeHolder(ListNode* n) noexcept {
  if (n->kind == ListKind::Cons) {
    auto* c = static_cast<ConsNode<T>*>(n);
    ListNode* t = c->tail;
    delete c;
    return t;
  }
  auto* p = static_cast<PackedNode<T>*>(n);
  ListNode* t = p->tail;
  delete p;
  return t;
}

template <class T>
void listReleaseSlow(ListNode* n) noexcept;
template <class T>
inline void listRelease(ListNode* n) noexcept {
  if (n) listReleaseSlow<T>(n);
}

template <class T>
void listReleaseSlow(ListNode* n) noexcept {
  // Unlinks uniquely held nodes one by one: no recursion along the spine.
  while (n && listUnref(n)) {
    switch (n->kind) {
      case ListKind::Cons:
      case ListKind::Packed:
        n = listFreeHolder<T>(n);
        break;
      case ListKind::Thunk: {
        auto* t = static_cast<ListThunk<T>*>(n);
        n = t->rnode;
        ListNode* c = t->rctx;
        delete t;
        listRelease<T>(c);
        break;
      }
      case ListKind::Cycle: {
        auto* c = static_cast<CycleNode*>(n);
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
  if (n->kind == ListKind::Cons) return {n, 0, ctx, &static_cast<ConsNode<T>*>(n)->head};
  return {n, i, ctx, static_cast<PackedNode<T>*>(n)->elems.data() + i};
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
    switch (n->kind) {
      case ListKind::Cons:
      case ListKind::Packed:
        return listAt<T>(n, i, ctx);
      case ListKind::Thunk: {
        auto* t = static_cast<ListThunk<T>*>(n);
        t->force();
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

// The element after p (which is not the end).
template <class T>
inline ListPos<T> listNext(const ListPos<T>& p) {
  if (p.node->kind == ListKind::Packed) {
    auto* s = static_cast<PackedNode<T>*>(p.node);
    if (p.idx + 1 < s->elems.size()) return {p.node, p.idx + 1, p.ctx, p.elem + 1};
    return listWhnf<T>(s->tail, 0, p.ctx);
  }
  return listWhnf<T>(static_cast<ConsNode<T>*>(p.node)->tail, 0, p.ctx);
}

struct ListCore;

}  // namespace detail

template <class T>
class List {
  static_assert(!std::is_reference_v<T> && !std::is_const_v<T>);
  using Node = detail::ListNode;
  using Cell = detail::ConsNode<T>;
  using Packed = detail::PackedNode<T>;
  using Pos = detail::ListPos<T>;
  friend struct detail::ListCore;
  template <class, class>
  friend struct detail::ListThunkFn;

  // Adopts one reference to each. Invariants: ctx_ is null when node_ is;
  // idx_ is 0 unless node_ is a packed segment, and then within it.
  List(Node* n, size_t i, Node* c) noexcept : node_(n), idx_(i), ctx_(c) {}
  List(Node* n, Node* c) noexcept : node_(n), ctx_(c) {}

 public:
  using value_type = T;
  class iterator;
  using const_iterator = iterator;

  List() noexcept = default;
  List(std::initializer_list<T> xs) {
    if (xs.size() > 1) pack(std::vector<T>(xs));
    else assign(xs.begin(), xs.end());
  }
  explicit List(const std::vector<T>& xs) {
    if (xs.size() > 1) pack(std::vector<T>(xs));
    else assign(xs.begin(), xs.end());
  }
  // Adopts the buffer of xs: one packed segment, no element copied.
  explicit List(std::vector<T>&& xs) { pack(std::move(xs)); }
  // The elements of a finite range, in order (one packed segment when the
  // range knows its size).
  template <std::ranges::input_range R>
    requires std::constructible_from<T, std::ranges::range_reference_t<R>> &&
             (!std::same_as<std::remove_cvref_t<R>, List>)
  static List fromRange(R&& r) {
    List out;
    if constexpr (std::ranges::sized_range<R>) {
      if (std::ranges::size(r) > 1) {
        std::vector<T> v;
        v.reserve(size_t(std::ranges::size(r)));
        for (auto&& x : r) v.emplace_back(std::forward<decltype(x)>(x));
        out.pack(std::move(v));
        return out;
      }
    }
    out.assign(std::ranges::begin(r), std::ranges::end(r));
    return out;
  }
  // The parts one after the other, each non-empty part one packed segment
  // adopting its buffer.
  static List fromVectors(std::vector<std::vector<T>>&& parts) {
    List out;
    if constexpr (!detail::listPacks<T>) {
      std::vector<T> all;
      for (std::vector<T>& v : parts) all.insert(all.end(), v.begin(), v.end());
      out.assign(all.begin(), all.end());
    } else {
      Node** slot = &out.node_;
      for (std::vector<T>& v : parts) {
        if (v.empty()) continue;
        auto* p = new Packed(std::move(v), nullptr);
        *slot = p;
        slot = &p->tail;
      }
    }
    return out;
  }

  List(const List& o) noexcept
      : node_(detail::listRetain(o.node_)), idx_(o.idx_), ctx_(detail::listRetain(o.ctx_)) {}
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
      detail::listRelease<T>(ctx_);
      detail::listReleaseSlow<T>(node_);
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
    return List(new detail::ListThunkFn<T, std::decay_t<F>>(std::forward<F>(fn)), nullptr);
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

  class iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using pointer = const T*;

    iterator() noexcept = default;
    const T& operator*() const noexcept { return *elem_; }
    const T* operator->() const noexcept { return elem_; }
    iterator& operator++() {
      if (elem_ + 1 != end_) ++elem_;
      else leave();
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept {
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
    List rest() const& { return elem_ ? List::rest(pos(), true) : List(); }
    List rest() && {
      if (own_.node_ == cur_) {
        if (cur_) own_.idx_ = index();
        return std::move(own_);
      }
      return rest();
    }

   private:
    friend class List;
    friend struct detail::ListCore;
    explicit iterator(List l) : own_(std::move(l)) {
      own_.normalize();
      set(own_.node_, own_.idx_, own_.ctx_);
    }
    size_t index() const noexcept {
      return cur_->kind == detail::ListKind::Packed ? size_t(elem_ - static_cast<Packed*>(cur_)->elems.data()) : 0;
    }
    Pos pos() const noexcept { return Pos{cur_, index(), ctx_, elem_}; }
    void set(Node* n, size_t i, Node* c) noexcept {
      cur_ = n;
      ctx_ = c;
      if (!n) {
        elem_ = end_ = nullptr;
      } else if (n->kind == detail::ListKind::Cons) {
        elem_ = &static_cast<Cell*>(n)->head;
        end_ = elem_ + 1;
      } else {
        const auto& v = static_cast<Packed*>(n)->elems;
        elem_ = v.data() + i;
        end_ = v.data() + v.size();
      }
    }
    // Steps past the last element of the current node. While the walk is
    // the only holder of its anchor it frees each node as it leaves it;
    // otherwise it walks without touching counts, the anchor keeping
    // everything ahead alive, and moves the anchor up as soon as the others
    // let go of it.
    void leave() {
      if (own_.node_ != cur_ && detail::listUnique(own_.node_)) own_ = List::rest(pos(), true);
      if (own_.node_ == cur_ && !own_.ctx_ && detail::listUnique(cur_)) {
        own_.leaveNode();
        set(own_.node_, own_.idx_, own_.ctx_);
        return;
      }
      Pos p = detail::listWhnf<T>(detail::listTail<T>(cur_), 0, ctx_);
      set(p.node, p.idx, p.ctx);
    }
    List own_;
    Node* cur_ = nullptr;
    Node* ctx_ = nullptr;
    const T* elem_ = nullptr;
    const T* end_ = nullptr;
  };

 private:
  template <class It, class S>
  void assign(It first, S last) {
    Node** slot = &node_;
    try {
      for (; first != last; ++first) {
        auto* c = new Cell(*first, nullptr);
        *slot = c;
        slot = &c->tail;
      }
    } catch (...) {
      detail::listRelease<T>(std::exchange(node_, nullptr));
      throw;
    }
  }
  void pack(std::vector<T>&& v) {
    if constexpr (!detail::listPacks<T>) assign(v.begin(), v.end());
    else if (!v.empty()) node_ = new Packed(std::move(v), nullptr);
  }

  Pos pos() const { return detail::listWhnf<T>(node_, idx_, ctx_); }
  static Pos next(const Pos& p) { return detail::listNext<T>(p); }
  // An owning list at a borrowed position: its tail when `here` is false.
  static List rest(const Pos& p, bool here = false) {
    if (here) return List(detail::listRetain(p.node), p.idx, detail::listRetain(p.ctx));
    if (p.node->kind == detail::ListKind::Packed && p.idx + 1 < static_cast<Packed*>(p.node)->elems.size())
      return List(detail::listRetain(p.node), p.idx + 1, detail::listRetain(p.ctx));
    Node* n = detail::listTail<T>(p.node);
    if (!n) return p.ctx ? List(detail::listRetain(p.ctx), nullptr) : List();
    return List(detail::listRetain(n), detail::listRetain(p.ctx));
  }

  // Brings this handle to its first element (or the end), dropping the
  // deferred and repetition nodes it passes.
  void normalize() {
    for (;;) {
      if (!node_) {
        if (!ctx_) return;
        node_ = std::exchange(ctx_, nullptr);
        idx_ = 0;
      }
      switch (node_->kind) {
        case detail::ListKind::Cons:
        case detail::ListKind::Packed:
          return;
        case detail::ListKind::Thunk: {
          auto* t = static_cast<detail::ListThunk<T>*>(node_);
          t->force();
          Node* n = t->rnode;
          size_t i = t->ridx;
          Node* c = t->rctx;
          if (detail::listUnique(t)) {
            t->rnode = t->rctx = nullptr;
            delete t;
          } else {
            detail::listRetain(n);
            detail::listRetain(c);
            detail::listRelease<T>(t);
          }
          node_ = n;
          idx_ = i;
          if (c) detail::listRelease<T>(std::exchange(ctx_, c));
          break;
        }
        case detail::ListKind::Cycle: {
          auto* cy = static_cast<detail::CycleNode*>(node_);
          Node* b = detail::listRetain(cy->base);
          idx_ = cy->index;
          detail::listRelease<T>(std::exchange(ctx_, node_));
          node_ = b;
          break;
        }
      }
    }
  }
  // From a normalized non-empty handle to the node after its first node,
  // normalized.
  void leaveNode() {
    Node* n;
    if (detail::listUnique(node_)) {
      n = detail::listFreeHolder<T>(node_);
    } else {
      n = detail::listRetain(detail::listTail<T>(node_));
      detail::listRelease<T>(node_);
    }
    node_ = n;
    idx_ = 0;
    if (!node_ && ctx_) node_ = std::exchange(ctx_, nullptr);
    normalize();
  }

  Node* node_ = nullptr;
  size_t idx_ = 0;
  Node* ctx_ = nullptr;
};

template <class T, class F>
void detail::ListThunkFn<T, F>::compute() {
  struct Drop {
    ListThunkFn* t;
    ~Drop() { t->drop(); }
  } d{this};
  List<T> r = std::invoke(fn);
  this->rnode = std::exchange(r.node_, nullptr);
  this->ridx = std::exchange(r.idx_, 0);
  this->rctx = std::exchange(r.ctx_, nullptr);
}

namespace detail {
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
  template <class T, class U>
  static List<T> cons(U&& x, List<T> xs) {
    ListNode* tail = std::exchange(xs.node_, nullptr);
    size_t i = std::exchange(xs.idx_, 0);
    ListNode* c = std::exchange(xs.ctx_, nullptr);
    try {
      if (c || i) tail = new ListIndirect<T>(tail, i, c);
    } catch (...) {
      listRelease<T>(c);
      listRelease<T>(tail);
      throw;
    }
    try {
      return List<T>(new ConsNode<T>(std::forward<U>(x), tail), nullptr);
    } catch (...) {
      listRelease<T>(tail);
      throw;
    }
  }
  template <class T>
  static bool atLast(const typename List<T>::iterator& it) {
    return it.elem_ + 1 == it.end_ && listWhnf<T>(listTail<T>(it.cur_), 0, it.ctx_).elem == nullptr;
  }
  template <class T>
  static List<T> cycleOf(ListPos<T> p) {
    return List<T>(new CycleNode(listRetain(p.node), p.idx), nullptr);
  }
};
}  // namespace detail

template <class T>
using ListIterator = typename List<T>::iterator;
static_assert(std::ranges::forward_range<List<Int>>);
static_assert(std::ranges::common_range<List<Int>>);
static_assert(std::forward_iterator<List<Int>::iterator>);

// ---------------------------------------------------------------------------
// Construction and taking apart.

// The list constructor `:`: x in front of xs, sharing xs.
template <class T, class U>
  requires std::constructible_from<T, U&&>
List<T> cons(U&& x, List<T> xs) {
  return detail::ListCore::cons<T>(std::forward<U>(x), std::move(xs));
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

namespace detail {
// Walks a list the caller hands over; cells only the walk holds are freed.
template <class T>
ListIterator<T> walk(List<T> xs) {
  return std::move(xs).begin();
}
}  // namespace detail

}  // namespace strata
