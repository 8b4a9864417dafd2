// Finite sequences: Seq<A>, an immutable sequence with its length at hand
// and fast access anywhere: a wide tree of 32-element chunks
// (Data/Sequence/Internal.hpp) with a chunk at each end, so length is O(1),
// adding or removing at either end is amortised O(1) (a slot written in
// the end chunk; every 32nd step moves a chunk into or out of the tree),
// indexing costs one load per level of a tree of 1 + log64(n / 32) levels,
// update, insertion, deletion, splitting and concatenation are O(log n),
// and copies share their chunks.
//
//   Seq<Int> s = seq::fromList(List<Int>{1, 2, 3});
//   Seq<Int> t = seq::append(seq::snoc(s, 4), s);     // [1,2,3,4,1,2,3]
//   auto [a, b] = seq::splitAt(2, t);                 // O(log n)
//   for (Int x : t) ...                               // front to back
//
// Namespace strata::seq (the type is also strata::Seq):
//   building     empty<A>(), singleton(x), fromList(xs), fromVector(v),
//                replicate(n, x), fromFunction(n, f) (f(0) .. f(n-1));
//                Seq<A>{x, ...}
//   ends         cons(x, s) `<|`, snoc(s, x) `|>`, append(a, b) `><`,
//                viewl(s) -> Maybe (head, rest), viewr(s) -> Maybe (rest, last);
//                a sequence passed as an rvalue to cons/snoc is extended in
//                place where nothing else holds its end
//   size         length(s) O(1), null(s)
//   positions    index(s, i) (raises "index out of bounds"), lookup(i, s)
//                -> Maybe, update(i, x, s), adjust(f, i, s), insertAt(i, x, s),
//                deleteAt(i, s) (out-of-range positions change nothing,
//                insertAt clamps), take(i, s), drop(i, s), splitAt(i, s)
//   traversal    begin()/end() front to back; foldr(f(x, acc), z, s),
//                foldl(f(acc, x), z, s), foldlWithIndex(f(acc, i, x)),
//                foldrWithIndex(f(i, x, acc)), forEach(f, s); no allocation
//   mapping      mapWithIndex(f(i, x), s), filter(p, s), reverse(s),
//                foldMapWithIndex(f(i, x) -> monoid, s)
//   effects      traverseWithIndex(f(i, x) -> G<B>, s) -> G<Seq<B>>, in
//                position order; traverseWithIndexAt<G> names G
//   conversion   toList(s) (a List), toVector(s)
//   checking     valid(s): sizes, counts and depths hold
// Interfaces: ==, <=> (lexicographic), Show ("fromList [1,2,3]"), Functor,
// Foldable, Traversable (tag TyCon<seq::Seq>).
#pragma once

#include "strata/Data/Map.hpp"
#include "strata/Data/Sequence/Internal.hpp"

namespace strata::seq {

template <class A>
class Seq;

namespace detail_ {
namespace sq = strata::detail::sq;

// A run of elements in a chunk: slots [off, off + len) of c, held.
template <class A>
struct View {
  // Whole words, so that a view moved as a unit is read back without a
  // stall on narrower stores.
  const sq::Chunk<A>* c = nullptr;
  Int off = 0, len = 0;
  const A* data() const noexcept { return c->slot(off); }
  const A& operator[](Int i) const noexcept { return *c->slot(static_cast<int>(off + i)); }
};

// v's words read one register each. cons and snoc store an end view's
// words just before the sequence is copied or moved on; read back as one
// 16-byte load, they would wait on those 8-byte stores (a stall of about
// 15 cycles a step), so the words go through the integer registers.
template <class A>
inline View<A> loadView(const View<A>& v) noexcept {
  const sq::Chunk<A>* c = v.c;
  Int off = v.off, len = v.len;
  asm("" : "+r"(c), "+r"(off), "+r"(len));
  return View<A>{c, off, len};
}
template <class A>
inline View<A> takeView(View<A>& v) noexcept {
  View<A> r = detail_::loadView(v);
  v = View<A>();
  return r;
}
template <class A>
inline void swapViews(View<A>& a, View<A>& b) noexcept {
  View<A> x = detail_::takeView(a);
  a = detail_::takeView(b);
  b = x;
}

// A sequence's parts, not held: what its iterators read.
template <class A>
struct Parts {
  View<A> front;
  const sq::Hdr* root = nullptr;
  int height = 0;
  Int msize = 0;
  View<A> back;

  Int size() const noexcept { return front.len + msize + back.len; }
  // The elements from i on that lie together in memory: a pointer to the
  // one at i and their count n; 0 <= i < size.
  const A* runAt(Int i, Int& n) const noexcept {
    if (i < front.len) {
      n = front.len - i;
      return &front[i];
    }
    i -= front.len;
    if (i < msize) {
      Int off, len;
      const sq::Chunk<A>* c = sq::leafAt<A>(root, height, msize, i, off, len);
      n = len - off;
      return c->slot(static_cast<int>(off));
    }
    i -= msize;
    n = back.len - i;
    return &back[i];
  }
};
}  // namespace detail_

template <class A>
class Seq {
  using Chunk = detail::sq::Chunk<A>;
  using Tree = detail::sq::Tree<A>;
  using View = detail_::View<A>;

 public:
  using value_type = A;

  // Front to back. An iterator reads the chunks of the sequence it came
  // from, which must outlive it (as any container's iterators).
  class iterator {
   public:
    using value_type = A;
    using difference_type = std::ptrdiff_t;
    using reference = const A&;
    using pointer = const A*;
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::forward_iterator_tag;

    iterator() = default;
    iterator(const Seq& s, Int pos) : parts_(s.parts()), pos_(pos) { load(); }
    const A& operator*() const noexcept { return *p_; }
    const A* operator->() const noexcept { return p_; }
    iterator& operator++() noexcept {
      ++pos_;
      if (++p_ == end_) load();
      return *this;
    }
    iterator operator++(int) noexcept {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.pos_ == b.pos_; }

   private:
    // The run of elements that lie together from pos_ on.
    void load() noexcept {
      if (pos_ >= parts_.size()) {
        p_ = end_ = nullptr;
        return;
      }
      Int n;
      p_ = parts_.runAt(pos_, n);
      end_ = p_ + n;
    }
    detail_::Parts<A> parts_;
    Int pos_ = 0;
    const A* p_ = nullptr;
    const A* end_ = nullptr;
  };
  using const_iterator = iterator;

  Seq() noexcept = default;
  Seq(std::initializer_list<A> xs) : Seq(ofVector(std::vector<A>(xs))) {}
  // A weight-balanced tree's payloads in order (the form other containers
  // build), copied.
  explicit Seq(const detail::wb::Ref<A>& t) : Seq(ofVector(detail::wb::toVector(t))) {}
  Seq(const Seq& o) noexcept : front_(detail_::loadView(o.front_)), mid_(o.mid_), back_(detail_::loadView(o.back_)) {
    detail::sq::retain(front_.c);
    detail::sq::retain(back_.c);
  }
  Seq(Seq&& o) noexcept
      : front_(detail_::takeView(o.front_)), mid_(std::move(o.mid_)), back_(detail_::takeView(o.back_)) {}
  Seq& operator=(Seq&& o) noexcept {
    detail_::swapViews(front_, o.front_);
    mid_.swap(o.mid_);
    detail_::swapViews(back_, o.back_);
    return *this;
  }
  Seq& operator=(const Seq& o) noexcept {
    Seq c(o);
    return *this = std::move(c);
  }
  ~Seq() {
    detail::sq::drop<A>(front_.c, 0);
    detail::sq::drop<A>(back_.c, 0);
  }

  Int size() const noexcept { return front_.len + mid_.size() + back_.len; }
  Int length() const noexcept { return size(); }
  bool null() const noexcept { return size() == 0; }
  iterator begin() const { return iterator(*this, 0); }
  iterator end() const { return iterator(*this, size()); }
  detail_::Parts<A> parts() const noexcept {
    return detail_::Parts<A>{front_, mid_.root(), mid_.height(), mid_.size(), back_};
  }

  // The element at i, 0 <= i < size.
  const A& at(Int i) const noexcept {
    if (i < front_.len) return front_[i];
    i -= front_.len;
    if (i < mid_.size()) return detail::sq::at(mid_, i);
    return back_[i - mid_.size()];
  }

  friend bool operator==(const Seq& a, const Seq& b)
    requires std::equality_comparable<A>
  {
    if (a.size() != b.size()) return false;
    auto j = b.begin();
    for (const A& x : a) {
      if (!(x == *j)) return false;
      ++j;
    }
    return true;
  }
  friend auto operator<=>(const Seq& a, const Seq& b)
    requires std::three_way_comparable<A>
  {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(),
                                                  std::compare_three_way());
  }

  // ---- the engine's entry points (the free functions below call these) ----

  static Seq ofVector(std::vector<A> v) {
    Seq s;
    std::size_t n = v.size(), full = n / detail::sq::kCap;
    detail::sq::NodeList<A> leaves(0);
    leaves.reserve(full);
    std::size_t i = 0;
    for (std::size_t l = 0; l < full; ++l) {
      detail::sq::ChunkBuilder<A> b(0);
      for (int k = 0; k < detail::sq::kCap; ++k) b.emplace(std::move(v[i++]));
      leaves.push(detail::sq::Piece{b.done(), detail::sq::kCap});
    }
    s.mid_ = detail::sq::buildUp(leaves);
    if (i < n) {
      detail::sq::ChunkBuilder<A> b(0);
      int m = static_cast<int>(n - i);
      for (; i < n; ++i) b.emplace(std::move(v[i]));
      s.back_ = View{b.done(), 0, m};
    }
    return s;
  }

  // x added at the front of this sequence, which becomes the result.
  void pushFront(A x) {
    using namespace detail::sq;
    Seq& s = *this;
    View& f = s.front_;
    if constexpr (claimable<A>) {
      if (f.len > 0 && f.off > 0 && claimDown(f, s.owned(f.c))) {
        ::new (static_cast<void*>(const_cast<Chunk*>(f.c)->slot(f.off - 1))) A(std::move(x));
        --f.off;
        ++f.len;
        return;
      }
    }
    if (f.len == kCap) {
      // A full end chunk joins the tree whole.
      if (!detail::sq::prependLeafInPlace(s.mid_, f.c, kCap) && !detail::sq::pushLeafShared(s.mid_, f.c, kCap, false))
        s.mid_ = detail::sq::join(detail::sq::leafTree(f.c, kCap), s.mid_);
      detail::sq::drop<A>(f.c, 0);
      f = View();
    }
    int n = f.len + 1, start = kCap - n;
    ChunkBuilder<A> b(start);
    b.emplace(std::move(x));
    for (int i = 0; i < f.len; ++i) b.emplace(f[i]);
    detail::sq::drop<A>(f.c, 0);
    f = View{b.done(), start, n};
  }

  void pushBack(A x) {
    using namespace detail::sq;
    Seq& s = *this;
    View& v = s.back_;
    if constexpr (claimable<A>) {
      if (v.len > 0 && v.off + v.len < kCap && claimUp(v, s.owned(v.c))) {
        ::new (static_cast<void*>(const_cast<Chunk*>(v.c)->slot(v.off + v.len))) A(std::move(x));
        ++v.len;
        return;
      }
    }
    if (v.len == kCap) {
      if (!detail::sq::appendLeafInPlace(s.mid_, v.c, kCap) && !detail::sq::pushLeafShared(s.mid_, v.c, kCap, true))
        s.mid_ = detail::sq::join(s.mid_, detail::sq::leafTree(v.c, kCap));
      detail::sq::drop<A>(v.c, 0);
      v = View();
    }
    ChunkBuilder<A> b(0);
    for (int i = 0; i < v.len; ++i) b.emplace(v[i]);
    b.emplace(std::move(x));
    int n = v.len + 1;
    detail::sq::drop<A>(v.c, 0);
    v = View{b.done(), 0, n};
  }

  static Seq appended(const Seq& a, const Seq& b) {
    using namespace detail::sq;
    if (a.null()) return b;
    if (b.null()) return a;
    Seq s;
    s.front_ = a.front_;
    detail::sq::retain(s.front_.c);
    s.back_ = b.back_;
    detail::sq::retain(s.back_.c);
    Tree t = a.mid_;
    t = detail::sq::join(t, asLeaves(a.back_));
    t = detail::sq::join(t, asLeaves(b.front_));
    s.mid_ = detail::sq::join(t, b.mid_);
    return s;
  }

  // (the first i, the rest); 0 < i < size.
  std::pair<Seq, Seq> splitInside(Int i) const {
    using namespace detail::sq;
    Seq l, r;
    if (i <= front_.len) {
      l.front_ = sub(front_, 0, i);
      r.front_ = sub(front_, i, front_.len - i);
      r.mid_ = mid_;
      r.back_ = sub(back_, 0, back_.len);
      return {std::move(l), std::move(r)};
    }
    Int j = i - front_.len;
    if (j <= mid_.size()) {
      l.front_ = sub(front_, 0, front_.len);
      r.back_ = sub(back_, 0, back_.len);
      if (j == mid_.size()) {
        l.mid_ = mid_;
        return {std::move(l), std::move(r)};
      }
      Cut<A> c;
      detail::sq::cut(mid_, j, c);
      l.mid_ = std::move(c.left);
      r.mid_ = std::move(c.right);
      View leaf{c.leaf, 0, static_cast<int>(c.leafLen)};
      l.back_ = sub(leaf, 0, c.at);
      r.front_ = sub(leaf, c.at, c.leafLen - c.at);
      return {std::move(l), std::move(r)};
    }
    Int k = j - mid_.size();
    l.front_ = sub(front_, 0, front_.len);
    l.mid_ = mid_;
    l.back_ = sub(back_, 0, k);
    r.back_ = sub(back_, k, back_.len - k);
    return {std::move(l), std::move(r)};
  }

  // The first element and the rest; not empty.
  std::pair<A, Seq> unconsed() const {
    using namespace detail::sq;
    Seq r(*this);
    if (r.front_.len == 0) {
      if (r.mid_.empty()) {
        std::swap(r.front_, r.back_);
      } else {
        const Chunk* leaf = nullptr;
        Int n = 0;
        r.mid_ = detail::sq::popEdge(mid_, true, leaf, n);
        detail::sq::drop<A>(r.front_.c, 0);
        r.front_ = View{leaf, 0, static_cast<int>(n)};
      }
    }
    A x = r.front_[0];
    ++r.front_.off;
    if (--r.front_.len == 0) {
      detail::sq::drop<A>(r.front_.c, 0);
      r.front_ = View();
    }
    return {std::move(x), std::move(r)};
  }
  std::pair<Seq, A> unsnoced() const {
    using namespace detail::sq;
    Seq r(*this);
    if (r.back_.len == 0) {
      if (r.mid_.empty()) {
        std::swap(r.front_, r.back_);
      } else {
        const Chunk* leaf = nullptr;
        Int n = 0;
        r.mid_ = detail::sq::popEdge(mid_, false, leaf, n);
        detail::sq::drop<A>(r.back_.c, 0);
        r.back_ = View{leaf, 0, static_cast<int>(n)};
      }
    }
    A x = r.back_[r.back_.len - 1];
    if (--r.back_.len == 0) {
      detail::sq::drop<A>(r.back_.c, 0);
      r.back_ = View();
    }
    return {std::move(r), std::move(x)};
  }

  // The element at i replaced by f(old); 0 <= i < size.
  template <class F>
  Seq adjusted(Int i, F& f) const {
    using namespace detail::sq;
    Seq r(*this);
    auto redo = [&f](View& v, Int at) {
      ChunkBuilder<A> b(v.off);
      for (int k = 0; k < v.len; ++k) {
        if (k == at) b.emplace(std::invoke(f, v[k]));
        else b.emplace(v[k]);
      }
      detail::sq::drop<A>(v.c, 0);
      v.c = b.done();
    };
    if (i < front_.len) {
      redo(r.front_, i);
      return r;
    }
    i -= front_.len;
    if (i < mid_.size()) {
      const detail::sq::Hdr* p = detail::sq::adjustAt<A>(mid_.root(), mid_.height(), mid_.size(), i, f);
      r.mid_ = Tree(p, mid_.height(), mid_.size(), mid_.regular());
      return r;
    }
    redo(r.back_, i - mid_.size());
    return r;
  }

  template <class B, class F>
  Seq<B> mapped(F& f) const {
    using namespace detail::sq;
    Seq<B> r;
    auto runOf = [&f](const View& v, int start) {
      ChunkBuilder<B> b(start);
      for (int k = 0; k < v.len; ++k) b.emplace(std::invoke(f, v[k]));
      return b.done();
    };
    if (front_.len) r.front_ = detail_::View<B>{runOf(front_, kCap - front_.len), kCap - front_.len, front_.len};
    if (!mid_.empty())
      r.mid_ = detail::sq::Tree<B>(detail::sq::mapNode<B, A>(mid_.root(), mid_.height(), mid_.size(), f), mid_.height(),
                                   mid_.size(), mid_.regular());
    if (back_.len) r.back_ = detail_::View<B>{runOf(back_, 0), 0, back_.len};
    return r;
  }

  template <class F>
  void each(F& f) const {
    for (int k = 0; k < front_.len; ++k) f(front_[k]);
    if (!mid_.empty()) detail::sq::walk<A>(mid_.root(), mid_.height(), mid_.size(), f);
    for (int k = 0; k < back_.len; ++k) f(back_[k]);
  }
  template <class F>
  void eachDesc(F& f) const {
    for (int k = back_.len; k-- > 0;) f(back_[k]);
    if (!mid_.empty()) detail::sq::walkDesc<A>(mid_.root(), mid_.height(), mid_.size(), f);
    for (int k = front_.len; k-- > 0;) f(front_[k]);
  }

  bool validShape() const {
    auto viewOk = [](const View& v) {
      if (v.len == 0) return v.c == nullptr;
      return v.c && v.off >= 0 && v.off + v.len <= detail::sq::kCap && v.c->lo.load() <= v.off &&
             v.off + v.len <= v.c->hi.load();
    };
    if (!viewOk(front_) || !viewOk(back_)) return false;
    if (mid_.empty()) return mid_.root() == nullptr;
    if (!detail::sq::validNode<A>(mid_.root(), mid_.height(), mid_.size())) return false;
    if (mid_.regular() && !detail::sq::regularEdge<A>(mid_.root(), mid_.height(), mid_.size())) return false;
    return true;
  }

 private:
  template <class B>
  friend class Seq;

  // Whether this sequence alone holds c (so no one can claim beside it).
  bool owned(const Chunk* c) const noexcept { return detail::sq::unique(c); }

  // Claims the slot below a front view (above a back view): a sole owner
  // takes it, clearing what dead views left there; otherwise one
  // compare-and-swap decides between the sharers.
  static bool claimDown(View& v, bool sole) noexcept {
    auto* c = const_cast<Chunk*>(v.c);
    if (sole) {
      int lo = c->lo.load(std::memory_order_relaxed);
      for (; lo < v.off; ++lo) c->slot(lo)->~A();
      c->lo.store(v.off - 1, std::memory_order_relaxed);
      return true;
    }
    return detail::sq::claimBound(c->lo, static_cast<std::int32_t>(v.off), static_cast<std::int32_t>(v.off - 1));
  }
  static bool claimUp(View& v, bool sole) noexcept {
    auto* c = const_cast<Chunk*>(v.c);
    int end = v.off + v.len;
    if (sole) {
      int hi = c->hi.load(std::memory_order_relaxed);
      for (; hi > end; --hi) c->slot(hi - 1)->~A();
      c->hi.store(end + 1, std::memory_order_relaxed);
      return true;
    }
    return detail::sq::claimBound(c->hi, end, end + 1);
  }

  // Elements [from, from + n) of v as a view sharing its chunk.
  static View sub(const View& v, Int from, Int n) noexcept {
    if (n <= 0) return View();
    detail::sq::retain(v.c);
    return View{v.c, v.off + static_cast<int>(from), static_cast<int>(n)};
  }
  // A view's elements as a leaf: its chunk when they start at slot 0,
  // otherwise a copy.
  static Tree asLeaves(const View& v) {
    using namespace detail::sq;
    if (v.len == 0) return Tree();
    if (v.off == 0) return detail::sq::leafTree(v.c, v.len);
    Chunk* c = detail::sq::copyChunk(v.c, v.off, v.len, 0);
    return Tree(c, 0, v.len);
  }

  View front_;
  Tree mid_;
  View back_;
};

namespace detail_ {
template <class R>
using SeqOf = Seq<std::remove_cvref_t<std::ranges::range_value_t<R>>>;
[[noreturn]] inline void indexOutOfBounds(Int i) {
  error("index out of bounds in call to: Data.Sequence.index " + std::to_string(i));
}
}  // namespace detail_

template <class A>
Seq<A> empty() {
  return Seq<A>();
}
template <class A>
Seq<A> singleton(A x) {
  Seq<A> s;
  s.pushBack(std::move(x));
  return s;
}
// The elements in a vector, taken; O(n).
template <class A>
Seq<A> fromVector(std::vector<A> v) {
  return Seq<A>::ofVector(std::move(v));
}
template <std::ranges::input_range R>
detail_::SeqOf<R> fromList(const R& xs) {
  using S = detail_::SeqOf<R>;
  return S::ofVector(detail::wb::collect<typename S::value_type>(xs));
}
template <class A>
Seq<A> replicate(Int n, const A& x) {
  return Seq<A>::ofVector(std::vector<A>(static_cast<std::size_t>(n > 0 ? n : 0), x));
}
// f(0), ..., f(n - 1); raises "Data.Sequence.fromFunction called with
// negative len" for n < 0.
template <class F, class A = ResultOf<F&, Int>>
Seq<A> fromFunction(Int n, F f) {
  if (n < 0) error("Data.Sequence.fromFunction called with negative len");
  std::vector<A> v;
  v.reserve(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) v.push_back(std::invoke(f, i));
  return Seq<A>::ofVector(std::move(v));
}

template <class A>
Int length(const Seq<A>& s) noexcept {
  return s.size();
}
template <class A>
bool null(const Seq<A>& s) noexcept {
  return s.null();
}

// `<|`. A shared sequence is copied straight into the result, one handed
// over is extended where it lies: each step moves the 80-byte value once.
template <class A>
Seq<A> cons(A x, const Seq<A>& s) {
  Seq<A> r(s);
  r.pushFront(std::move(x));
  return r;
}
template <class A>
Seq<A> cons(A x, Seq<A>&& s) {
  s.pushFront(std::move(x));
  return std::move(s);
}
// `|>`.
template <class A>
Seq<A> snoc(const Seq<A>& s, A x) {
  Seq<A> r(s);
  r.pushBack(std::move(x));
  return r;
}
template <class A>
Seq<A> snoc(Seq<A>&& s, A x) {
  s.pushBack(std::move(x));
  return std::move(s);
}
// `><`.
template <class A>
Seq<A> append(const Seq<A>& a, const Seq<A>& b) {
  return Seq<A>::appended(a, b);
}
template <class A>
Maybe<std::pair<A, Seq<A>>> viewl(const Seq<A>& s) {
  if (s.null()) return Nothing;
  return s.unconsed();
}
template <class A>
Maybe<std::pair<Seq<A>, A>> viewr(const Seq<A>& s) {
  if (s.null()) return Nothing;
  return s.unsnoced();
}

template <class A>
const A& index(const Seq<A>& s, Int i) {
  if (i < 0 || i >= s.size()) detail_::indexOutOfBounds(i);
  return s.at(i);
}
// `!?` with the arguments of lookup.
template <class A>
Maybe<A> lookup(Int i, const Seq<A>& s) {
  if (i < 0 || i >= s.size()) return Nothing;
  return s.at(i);
}
template <class A>
Seq<A> update(Int i, A x, const Seq<A>& s) {
  if (i < 0 || i >= s.size()) return s;
  auto put = [&x](const A&) -> const A& { return x; };
  return s.adjusted(i, put);
}
template <class F, class A>
Seq<A> adjust(F f, Int i, const Seq<A>& s) {
  if (i < 0 || i >= s.size()) return s;
  return s.adjusted(i, f);
}
// (the first i, the rest), i clamped to 0 .. length.
template <class A>
std::pair<Seq<A>, Seq<A>> splitAt(Int i, const Seq<A>& s) {
  if (i <= 0) return {Seq<A>(), s};
  if (i >= s.size()) return {s, Seq<A>()};
  return s.splitInside(i);
}
template <class A>
Seq<A> take(Int i, const Seq<A>& s) {
  return splitAt(i, s).first;
}
template <class A>
Seq<A> drop(Int i, const Seq<A>& s) {
  return splitAt(i, s).second;
}
// Before position i; i below 0 is the front, beyond the length the back.
template <class A>
Seq<A> insertAt(Int i, A x, const Seq<A>& s) {
  if (i <= 0) return cons(std::move(x), s);
  if (i >= s.size()) return snoc(s, std::move(x));
  auto [a, b] = s.splitInside(i);
  return append(snoc(std::move(a), std::move(x)), b);
}
template <class A>
Seq<A> deleteAt(Int i, const Seq<A>& s) {
  if (i < 0 || i >= s.size()) return s;
  if (i == 0) return s.unconsed().second;
  if (i == s.size() - 1) return s.unsnoced().first;
  auto [a, b] = s.splitInside(i);
  return append(a, b.unconsed().second);
}

template <class F, class B, class A>
B foldr(F f, B z, const Seq<A>& s) {
  auto step = [&](const A& x) { z = std::invoke(f, x, std::move(z)); };
  s.eachDesc(step);
  return z;
}
template <class F, class B, class A>
B foldl(F f, B z, const Seq<A>& s) {
  auto step = [&](const A& x) { z = std::invoke(f, std::move(z), x); };
  s.each(step);
  return z;
}
template <class F, class B, class A>
B foldlWithIndex(F f, B z, const Seq<A>& s) {
  Int i = 0;
  auto step = [&](const A& x) { z = std::invoke(f, std::move(z), i++, x); };
  s.each(step);
  return z;
}
template <class F, class B, class A>
B foldrWithIndex(F f, B z, const Seq<A>& s) {
  Int i = s.size();
  auto step = [&](const A& x) { z = std::invoke(f, --i, x, std::move(z)); };
  s.eachDesc(step);
  return z;
}
template <class F, class A>
void forEach(F&& f, const Seq<A>& s) {
  auto step = [&f](const A& x) { std::invoke(f, x); };
  s.each(step);
}

template <class F, class A, class B = ResultOf<F&, Int, const A&>>
Seq<B> mapWithIndex(F f, const Seq<A>& s) {
  Int i = 0;
  auto g = [&](const A& x) { return std::invoke(f, i++, x); };
  return s.template mapped<B>(g);
}
// f(i, x) combined by the monoid of its result, in position order.
template <class F, class A, class M = ResultOf<F&, Int, const A&>>
M foldMapWithIndex(F f, const Seq<A>& s) {
  return foldlWithIndex([&f](M acc, Int i, const A& x) { return Monoid<M>::mappend(acc, std::invoke(f, i, x)); },
                        Monoid<M>::mempty(), s);
}
template <class A>
std::vector<A> toVector(const Seq<A>& s) {
  std::vector<A> v;
  v.reserve(static_cast<std::size_t>(s.size()));
  auto push = [&v](const A& x) { v.push_back(x); };
  s.each(push);
  return v;
}
// f(i, x) -> G<B> in the applicative G, effects in position order.
// traverseWithIndex finds G from f's result type.
template <class G, class F, class A>
auto traverseWithIndexAt(F&& f, const Seq<A>& s) {
  using B = ArgOf<ResultOf<F&, Int, const A&>>;
  // The effects are combined over a balanced tree of the elements, so their
  // nesting is logarithmic.
  return Functor<G>::fmap([](const detail::wb::Ref<B>& t) { return Seq<B>(t); },
                          detail::wb::traverseTree<G, B>(detail::wb::fromVector(toVector(s)), 0, f));
}
template <class F, class A>
auto traverseWithIndex(F&& f, const Seq<A>& s) {
  return traverseWithIndexAt<TagOf<ResultOf<F&, Int, const A&>>>(std::forward<F>(f), s);
}
template <class F, class A>
Seq<A> filter(F p, const Seq<A>& s) {
  std::vector<A> v;
  auto keep = [&](const A& x) {
    if (std::invoke(p, x)) v.push_back(x);
  };
  s.each(keep);
  return Seq<A>::ofVector(std::move(v));
}
template <class A>
Seq<A> reverse(const Seq<A>& s) {
  std::vector<A> v;
  v.reserve(static_cast<std::size_t>(s.size()));
  auto push = [&v](const A& x) { v.push_back(x); };
  s.eachDesc(push);
  return Seq<A>::ofVector(std::move(v));
}
template <class A>
List<A> toList(const Seq<A>& s) {
  return List<A>(toVector(s));
}
template <class A>
bool valid(const Seq<A>& s) {
  return s.validShape();
}

}  // namespace strata::seq

namespace strata {

using seq::Seq;

template <IsShow A>
struct Show<seq::Seq<A>> : detail::FromListShow<seq::Seq<A>> {};

template <>
struct Functor<TyCon<seq::Seq>> : FunctorDefaults<Functor<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class Fn, class A>
  static seq::Seq<ResultOf<Fn&, const A&>> fmap(Fn&& f, const seq::Seq<A>& s) {
    return s.template mapped<ResultOf<Fn&, const A&>>(f);
  }
};

namespace detail {
struct SeqElements {
  template <class C>
  static auto elems(const C& c) {
    return seq::toList(c);
  }
  template <class F, class B, class C>
  static B foldr(F f, B z, const C& c) {
    return seq::foldr(f, std::move(z), c);
  }
  template <class F, class B, class C>
  static B foldl(F f, B z, const C& c) {
    return seq::foldl(f, std::move(z), c);
  }
};
}  // namespace detail

template <>
struct Foldable<TyCon<seq::Seq>> : detail::OrderedFoldable<TyCon<seq::Seq>, detail::SeqElements> {};

// Effects front to back; the result is rebuilt balanced.
template <>
struct Traversable<TyCon<seq::Seq>> : TraversableDefaults<Traversable<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const seq::Seq<A>& s) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([](const List<B>& bs) { return seq::fromList(bs); },
                            Traversable<TyCon<List>>::template traverse<G>(f, seq::toList(s)));
  }
};

}  // namespace strata
