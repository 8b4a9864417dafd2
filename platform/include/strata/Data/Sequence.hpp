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

}  // namespace strata::seq
namespace strata::platform::detail::seq {
using namespace strata::seq;
namespace sq = strata::platform::detail::sq;

template <class A>
using View = sq::View<A>;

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
  View<A> r = seq::loadView(v);
  v = View<A>();
  return r;
}
// A sequence's parts, not held: what its iterators read.
template <class A>
struct Parts {
  View<A> front;
  Int msize = 0;
  // The middle's tree and where it starts in the middle, read once.
  const sq::Hdr* root = nullptr;
  int height = 0;
  Int tbegin = 0, tsize = 0;
  const sq::Mid<A>* mid = nullptr;
  View<A> back;

  Parts(const View<A>& f, const sq::Mid<A>* m, Int ms, const View<A>& b) noexcept
      : front(f), msize(ms), mid(m), back(b) {
    if (ms) {
      root = m->tree.root();
      height = m->tree.height();
      tbegin = m->fd.len << sq::kBits;
      tsize = m->tree.size();
    }
  }
  Int size() const noexcept { return front.len + msize + back.len; }
  // The elements from i on that lie together in memory: a pointer to the
  // one at i and their count n; 0 <= i < size.
  const A* runAt(Int i, Int& n) const noexcept {
    if (i < front.len) {
      n = front.len - i;
      return &front[i];
    }
    i -= front.len;
    if (static_cast<Word>(i - tbegin) < static_cast<Word>(tsize)) {
      Int off, len;
      const sq::Chunk<A>* c = sq::leafAt<A>(root, height, tsize, i - tbegin, off, len);
      n = len - off;
      return c->slot(static_cast<int>(off));
    }
    if (i < msize) return mid->runAt(i, n);
    i -= msize;
    n = back.len - i;
    return &back[i];
  }
};
}  // namespace strata::platform::detail::seq
namespace strata::seq {

template <class A>
class Seq {
  using Chunk = platform::detail::sq::Chunk<A>;
  using Tree = platform::detail::sq::Tree<A>;
  using View = platform::detail::seq::View<A>;
  using Mid = platform::detail::sq::Mid<A>;
  using Leaves = platform::detail::sq::Leaves<A>;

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

    iterator() noexcept : parts_(View(), nullptr, 0, View()) {}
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
    platform::detail::seq::Parts<A> parts_;
    Int pos_ = 0;
    const A* p_ = nullptr;
    const A* end_ = nullptr;
  };
  using const_iterator = iterator;

  Seq() noexcept = default;
  Seq(std::initializer_list<A> xs) : Seq(ofVector(std::vector<A>(xs))) {}
  // An ordered container's tree's payloads in order, copied.
  explicit Seq(const platform::detail::bt::Ref<A>& t) : Seq(ofVector(platform::detail::bt::toVector(t))) {}
  Seq(const Seq& o) noexcept
      : front_(platform::detail::seq::loadView(o.front_)), mid_(o.mid_), msize_(o.msize_), back_(platform::detail::seq::loadView(o.back_)) {
    platform::detail::sq::retain(front_.c);
    platform::detail::sq::retain(mid_);
    platform::detail::sq::retain(back_.c);
  }
  Seq(Seq&& o) noexcept
      : front_(platform::detail::seq::takeView(o.front_)),
        mid_(std::exchange(o.mid_, nullptr)),
        msize_(std::exchange(o.msize_, 0)),
        back_(platform::detail::seq::takeView(o.back_)) {}
  // The old value is released after the new one is taken, so that a
  // sequence moved into itself stays whole; o is left empty where the
  // compiler sees it, which drops the check of its release.
  Seq& operator=(Seq&& o) noexcept {
    View f = platform::detail::seq::takeView(o.front_);
    const Mid* m = std::exchange(o.mid_, nullptr);
    Int ms = std::exchange(o.msize_, 0);
    View b = platform::detail::seq::takeView(o.back_);
    release();
    front_ = f;
    mid_ = m;
    msize_ = ms;
    back_ = b;
    return *this;
  }
  Seq& operator=(const Seq& o) noexcept {
    Seq c(o);
    return *this = std::move(c);
  }
  [[gnu::always_inline]] ~Seq() { release(); }

  Int size() const noexcept { return front_.len + msize_ + back_.len; }
  Int length() const noexcept { return size(); }
  bool null() const noexcept { return size() == 0; }
  iterator begin() const { return iterator(*this, 0); }
  iterator end() const { return iterator(*this, size()); }
  platform::detail::seq::Parts<A> parts() const noexcept { return platform::detail::seq::Parts<A>(front_, mid_, msize_, back_); }

  // The element at i, 0 <= i < size.
  const A& at(Int i) const noexcept {
    struct Within {
      const A& found(const A& x) const noexcept { return x; }
      const A& operator()(Int) const noexcept { __builtin_unreachable(); }
    };
    return atOr(i, Within{});
  }
  // The element at i, or miss(i) where i is out of bounds (miss.found(x)
  // otherwise). The tree's test comes first and covers both of its bounds.
  template <class Miss>
  [[gnu::always_inline]] decltype(auto) atOr(Int i, Miss miss) const {
    // Every field the tree's test and walk need is read whatever i is (from
    // an empty middle where there is none), so that the compilers hoist
    // them out of a caller's loop: a random probe is bound by the
    // instructions in flight.
    const Mid* m = mid_ ? mid_ : &Mid::none;
    const platform::detail::sq::Hdr* root = m->tree.root();
    const Int shape = m->tree.shape(), tsize = m->tree.size();
    // (Unsigned: i may be any Int.)
    const Word t = static_cast<Word>(i) - static_cast<Word>(front_.len + (m->fd.len << platform::detail::sq::kBits));
    if (t < static_cast<Word>(tsize)) [[likely]]
      return miss.found(platform::detail::sq::atIn<A>(root, shape, static_cast<Int>(t)));
    if (static_cast<Word>(i) >= static_cast<Word>(size())) [[unlikely]]
      return miss(i);
    const Int j = i - front_.len;
    if (static_cast<Word>(j) < static_cast<Word>(msize_)) return miss.found(mid_->inRuns(j));
    return miss.found(j < 0 ? front_[i] : back_[j - msize_]);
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
    std::size_t n = v.size(), full = n / platform::detail::sq::kCap;
    platform::detail::sq::NodeList<A> leaves(0);
    leaves.reserve(full);
    std::size_t i = 0;
    for (std::size_t l = 0; l < full; ++l) {
      platform::detail::sq::ChunkBuilder<A> b(0);
      for (int k = 0; k < platform::detail::sq::kCap; ++k) b.emplace(std::move(v[i++]));
      leaves.push(platform::detail::sq::Piece{b.done(), platform::detail::sq::kCap});
    }
    Tree t = platform::detail::sq::buildUp(leaves);
    if (!t.empty()) s.setTree(std::move(t));
    if (i < n) {
      platform::detail::sq::ChunkBuilder<A> b(0);
      int m = static_cast<int>(n - i);
      for (; i < n; ++i) b.emplace(std::move(v[i]));
      s.back_ = View{b.done(), 0, m};
    }
    return s;
  }

  // x added at the front of this sequence, which becomes the result. The
  // slot beside the end view is written here; the rest goes through a
  // moved copy, so that the caller's sequence never has its address
  // taken and the compiler may keep its words in registers.
  void pushFront(A x) {
    if constexpr (platform::detail::sq::claimable<A>) {
      if (platform::detail::sq::extendBelow(front_, std::move(x))) [[likely]]
        return;
    }
    Seq s(std::move(*this));
    s.grow(std::move(x), true);
    *this = std::move(s);
  }
  void pushBack(A x) {
    if constexpr (platform::detail::sq::claimable<A>) {
      if (platform::detail::sq::extendAbove(back_, std::move(x))) [[likely]]
        return;
    }
    Seq s(std::move(*this));
    s.grow(std::move(x), false);
    *this = std::move(s);
  }

  static Seq appended(const Seq& a, const Seq& b) {
    using namespace platform::detail::sq;
    if (a.null()) return b;
    if (b.null()) return a;
    Seq s;
    s.front_ = subView(a.front_, 0, a.front_.len);
    s.back_ = subView(b.back_, 0, b.back_.len);
    // The outer runs of leaves stay runs; what lies between joins the
    // trees, gathered first into a tree of at most two levels, so that
    // only two joins descend the large trees.
    const Tree la = asLeaves(a.back_), lb = asLeaves(b.front_);
    Tree seam = seamTree(a.mid_ ? a.mid_->bd : Leaves(), Piece{la.root(), la.size()}, Piece{lb.root(), lb.size()},
                         b.mid_ ? b.mid_->fd : Leaves());
    Tree t = a.mid_ ? platform::detail::sq::join(a.mid_->tree, seam) : std::move(seam);
    if (b.mid_) t = platform::detail::sq::join(t, b.mid_->tree);
    Mid& m = s.ownMid();
    m.tree = std::move(t);
    if (a.mid_) m.fd = subView(a.mid_->fd, 0, a.mid_->fd.len);
    if (b.mid_) m.bd = subView(b.mid_->bd, 0, b.mid_->bd.len);
    s.msize_ = m.size();
    s.settleMid();
    return s;
  }

  // (the first i, the rest); 0 < i < size.
  std::pair<Seq, Seq> splitInside(Int i) const {
    using namespace platform::detail::sq;
    Seq l, r;
    if (i <= front_.len) {
      l.front_ = subView(front_, 0, i);
      r.front_ = subView(front_, i, front_.len - i);
      r.shareMid(*this);
      r.back_ = subView(back_, 0, back_.len);
      return {std::move(l), std::move(r)};
    }
    Int j = i - front_.len;
    if (j <= msize_) {
      l.front_ = subView(front_, 0, front_.len);
      r.back_ = subView(back_, 0, back_.len);
      if (j == msize_) {
        l.shareMid(*this);
        return {std::move(l), std::move(r)};
      }
      const Mid& m = *mid_;
      Mid& lm = l.ownMid();
      Mid& rm = r.ownMid();
      const Int fn = m.fd.len << kBits, tn = m.tree.size();
      View leaf;  // the leaf cut, held, and the cut's place in it
      Int at;
      if (j < fn || j >= fn + tn) {
        const bool inFront = j < fn;
        const Leaves& d = inFront ? m.fd : m.bd;
        const Int dj = inFront ? j : j - fn - tn, k = dj >> kBits;
        at = dj & (kCap - 1);
        leaf = View{d[k].get(), 0, kCap};
        retain(leaf.c);
        (inFront ? lm.fd : lm.bd) = subView(d, 0, k);
        (inFront ? rm.fd : rm.bd) = subView(d, k + 1, d.len - k - 1);
        if (inFront) {
          rm.tree = m.tree;
          rm.bd = subView(m.bd, 0, m.bd.len);
        } else {
          lm.fd = subView(m.fd, 0, m.fd.len);
          lm.tree = m.tree;
        }
      } else {
        Cut<A> c;
        platform::detail::sq::cut(m.tree, j - fn, c);
        lm.fd = subView(m.fd, 0, m.fd.len);
        lm.tree = std::move(c.left);
        rm.tree = std::move(c.right);
        rm.bd = subView(m.bd, 0, m.bd.len);
        leaf = View{std::exchange(c.leaf, nullptr), 0, c.leafLen};
        at = c.at;
      }
      l.msize_ = lm.size();
      r.msize_ = rm.size();
      l.settleMid();
      r.settleMid();
      l.back_ = subView(leaf, 0, at);
      r.front_ = subView(leaf, at, leaf.len - at);
      drop<A>(leaf.c, 0);
      return {std::move(l), std::move(r)};
    }
    Int k = j - msize_;
    l.front_ = subView(front_, 0, front_.len);
    l.shareMid(*this);
    l.back_ = subView(back_, 0, k);
    r.back_ = subView(back_, k, back_.len - k);
    return {std::move(l), std::move(r)};
  }

  // The first element and the rest; not empty.
  std::pair<A, Seq> unconsed() const {
    Seq r(*this);
    if (r.front_.len == 0) {
      if (r.msize_ == 0) std::swap(r.front_, r.back_);
      else r.front_ = r.takeLeaf(true);
    }
    A x = r.front_[0];
    ++r.front_.off;
    if (--r.front_.len == 0) {
      platform::detail::sq::drop<A>(r.front_.c, 0);
      r.front_ = View();
    }
    return {std::move(x), std::move(r)};
  }
  std::pair<Seq, A> unsnoced() const {
    Seq r(*this);
    if (r.back_.len == 0) {
      if (r.msize_ == 0) std::swap(r.front_, r.back_);
      else r.back_ = r.takeLeaf(false);
    }
    A x = r.back_[r.back_.len - 1];
    if (--r.back_.len == 0) {
      platform::detail::sq::drop<A>(r.back_.c, 0);
      r.back_ = View();
    }
    return {std::move(r), std::move(x)};
  }

  // The element at i replaced by f(old); 0 <= i < size.
  template <class F>
  Seq adjusted(Int i, F& f) const {
    using namespace platform::detail::sq;
    Seq r(*this);
    auto redo = [&f](View& v, Int at) {
      ChunkBuilder<A> b(static_cast<int>(v.off));
      for (int k = 0; k < v.len; ++k) {
        if (k == at) b.emplace(std::invoke(f, v[k]));
        else b.emplace(v[k]);
      }
      platform::detail::sq::drop<A>(v.c, 0);
      v.c = b.done();
    };
    if (i < front_.len) {
      redo(r.front_, i);
      return r;
    }
    i -= front_.len;
    if (i < msize_) {
      Mid& m = r.ownMid();
      const Int fn = m.fd.len << kBits, tn = m.tree.size();
      if (i >= fn && i < fn + tn) {
        const Tree& t = m.tree;
        const Hdr* p = platform::detail::sq::adjustAt<A>(t.root(), t.height(), t.size(), i - fn, f);
        m.tree = Tree(p, t.height(), t.size(), t.regular());
        return r;
      }
      Leaves& d = i < fn ? m.fd : m.bd;
      const Int j = i < fn ? i : i - fn - tn;
      Leaves e = adjustLeaves(d, j >> kBits, j & (kCap - 1), f);
      drop<LeafRef<A>>(d.c, 0);
      d = e;
      return r;
    }
    redo(r.back_, i - msize_);
    return r;
  }

  template <class B, class F>
  Seq<B> mapped(F& f) const {
    using namespace platform::detail::sq;
    Seq<B> r;
    auto runOf = [&f](const View& v, int start) {
      ChunkBuilder<B> b(start);
      for (int k = 0; k < v.len; ++k) b.emplace(std::invoke(f, v[k]));
      return b.done();
    };
    if (front_.len) {
      const int start = kCap - static_cast<int>(front_.len);
      r.front_ = platform::detail::seq::View<B>{runOf(front_, start), start, front_.len};
    }
    if (msize_) {
      const Mid& m = *mid_;
      platform::detail::sq::Mid<B>& n = r.ownMid();
      n.fd = mapLeaves<B>(m.fd, f);
      if (!m.tree.empty())
        n.tree = platform::detail::sq::Tree<B>(mapNode<B, A>(m.tree.root(), m.tree.height(), m.tree.size(), f), m.tree.height(),
                         m.tree.size(), m.tree.regular());
      n.bd = mapLeaves<B>(m.bd, f);
      r.msize_ = msize_;
    }
    if (back_.len) r.back_ = platform::detail::seq::View<B>{runOf(back_, 0), 0, back_.len};
    return r;
  }

  // f(run, n) for each run of elements that lie together, in order (in
  // reverse order; each run is still given front to back).
  template <class F>
  void eachRun(F& f) const {
    if (front_.len) f(&front_[0], front_.len);
    if (msize_) mid_->eachRun(f);
    if (back_.len) f(&back_[0], back_.len);
  }
  template <class F>
  void eachRunDesc(F& f) const {
    if (back_.len) f(&back_[0], back_.len);
    if (msize_) mid_->eachRunDesc(f);
    if (front_.len) f(&front_[0], front_.len);
  }
  template <class F>
  void each(F& f) const {
    auto run = [&f](const A* p, Int n) {
      for (Int j = 0; j < n; ++j) f(p[j]);
    };
    eachRun(run);
  }

  bool validShape() const {
    using namespace platform::detail::sq;
    auto viewOk = [](const View& v) {
      if (v.len == 0) return v.c == nullptr;
      return v.c && v.off >= 0 && v.off + v.len <= kCap && v.c->lo.load() <= v.off && v.off + v.len <= v.c->hi.load();
    };
    if (!viewOk(front_) || !viewOk(back_)) return false;
    if (!mid_) return msize_ == 0;
    const Mid& m = *mid_;
    if (m.size() != msize_ || !validLeaves(m.fd) || !validLeaves(m.bd)) return false;
    const Tree& t = m.tree;
    if (t.empty()) return t.root() == nullptr;
    if (!validNode<A>(t.root(), t.height(), t.size())) return false;
    if (t.regular() && !regularEdge<A>(t.root(), t.height(), t.size())) return false;
    return true;
  }

 private:
  template <class B>
  friend class Seq;

  [[gnu::always_inline]] void release() noexcept {
    platform::detail::sq::drop<A>(front_.c, 0);
    platform::detail::sq::dropMid(mid_);
    platform::detail::sq::drop<A>(back_.c, 0);
  }

  // The middle, held by this sequence alone: made when there is none,
  // copied when others hold it too.
  Mid& ownMid() {
    if (!mid_) {
      mid_ = new Mid();
    } else if (!platform::detail::sq::unique(mid_)) {
      const Mid* m = new Mid(*mid_);
      platform::detail::sq::dropMid(mid_);
      mid_ = m;
    }
    return const_cast<Mid&>(*mid_);
  }
  void shareMid(const Seq& o) noexcept {
    platform::detail::sq::retain(o.mid_);
    platform::detail::sq::dropMid(mid_);
    mid_ = o.mid_;
    msize_ = o.msize_;
  }
  // An empty middle given up.
  void settleMid() noexcept {
    if (msize_ == 0) platform::detail::sq::dropMid(std::exchange(mid_, nullptr));
  }
  void setTree(Tree t) {
    Mid& m = ownMid();
    m.tree = std::move(t);
    msize_ = m.size();
  }

  // x added in a new end chunk, the full one going to the middle.
  [[gnu::noinline]] void grow(A x, bool atFront) {
    View& v = atFront ? front_ : back_;
    if (v.len == platform::detail::sq::kCap) {
      pushLeaf(v.c, atFront);
      platform::detail::sq::drop<A>(v.c, 0);
      v = View();
    }
    View g = atFront ? platform::detail::sq::grownBelow(v, std::move(x)) : platform::detail::sq::grownAbove(v, std::move(x));
    platform::detail::sq::drop<A>(v.c, 0);
    v = g;
  }

  // A full end chunk c (shared) added to the run of leaves on its side; a
  // full run goes into the tree whole.
  void pushLeaf(const Chunk* c, bool atFront) {
    using namespace platform::detail::sq;
    Mid& m = ownMid();
    Leaves& d = atFront ? m.fd : m.bd;
    if (!(atFront ? extendBelow(d, c) : extendAbove(d, c))) {
      if (d.len == kCap) {
        if (!pushLeaves(m.tree, d, !atFront))
          m.tree = atFront ? platform::detail::sq::join(leavesTree(d), m.tree) : platform::detail::sq::join(m.tree, leavesTree(d));
        drop<LeafRef<A>>(d.c, 0);
        d = Leaves();
      }
      Leaves e = atFront ? grownBelow(d, c) : grownAbove(d, c);
      drop<LeafRef<A>>(d.c, 0);
      d = e;
    }
    msize_ += kCap;
  }

  // The middle's first (or last) leaf taken off, as a view; the middle is
  // not empty.
  View takeLeaf(bool first) {
    using namespace platform::detail::sq;
    Mid& m = ownMid();
    View leaf;
    Leaves& near = first ? m.fd : m.bd;
    if (near.len == 0 && !m.tree.empty()) {
      m.tree = platform::detail::sq::popEdge(m.tree, first, leaf.c, leaf.len);
    } else {
      Leaves& d = near.len ? near : (first ? m.bd : m.fd);
      const Int k = first ? 0 : d.len - 1;
      leaf = View{d[k].get(), 0, kCap};
      retain(leaf.c);
      Leaves rest = subView(d, first ? 1 : 0, d.len - 1);
      drop<LeafRef<A>>(d.c, 0);
      d = rest;
    }
    msize_ -= leaf.len;
    settleMid();
    return leaf;
  }

  // A view's elements as a leaf: its chunk when they start at slot 0,
  // otherwise a copy.
  static Tree asLeaves(const View& v) {
    using namespace platform::detail::sq;
    if (v.len == 0) return Tree();
    if (v.off == 0) return platform::detail::sq::leafTree(v.c, v.len);
    Chunk* c = platform::detail::sq::copyChunk(v.c, static_cast<int>(v.off), static_cast<int>(v.len), 0);
    return Tree(c, 0, v.len);
  }

  View front_;
  const Mid* mid_ = nullptr;  // null (or empty) when msize_ is 0
  Int msize_ = 0;             // the elements of the middle
  View back_;
};

}  // namespace strata::seq
namespace strata::platform::detail::seq {
using namespace strata::seq;
template <class R>
using SeqOf = Seq<std::remove_cvref_t<std::ranges::range_value_t<R>>>;
[[noreturn]] inline void indexOutOfBounds(Int i) {
  error("index out of bounds in call to: Data.Sequence.index " + std::to_string(i));
}
}  // namespace strata::platform::detail::seq
namespace strata::seq {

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
platform::detail::seq::SeqOf<R> fromList(const R& xs) {
  using S = platform::detail::seq::SeqOf<R>;
  return S::ofVector(platform::detail::bt::collect<typename S::value_type>(xs));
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
  struct Miss {
    const A& found(const A& x) const noexcept { return x; }
    [[noreturn]] const A& operator()(Int i) const { platform::detail::seq::indexOutOfBounds(i); }
  };
  return s.atOr(i, Miss{});
}
// `!?` with the arguments of lookup.
template <class A>
Maybe<A> lookup(Int i, const Seq<A>& s) {
  struct Miss {
    Maybe<A> found(const A& x) const { return x; }
    Maybe<A> operator()(Int) const { return Nothing; }
  };
  return s.atOr(i, Miss{});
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

// The folds take the sequence a run at a time, the accumulator a local
// of the run's loop.
template <class F, class B, class A>
B foldr(F f, B z, const Seq<A>& s) {
  auto step = [&](const A* p, Int n) {
    B acc = std::move(z);
    for (Int j = n; j-- > 0;) acc = std::invoke(f, p[j], std::move(acc));
    z = std::move(acc);
  };
  s.eachRunDesc(step);
  return z;
}
template <class F, class B, class A>
B foldl(F f, B z, const Seq<A>& s) {
  auto step = [&](const A* p, Int n) {
    B acc = std::move(z);
    for (Int j = 0; j < n; ++j) acc = std::invoke(f, std::move(acc), p[j]);
    z = std::move(acc);
  };
  s.eachRun(step);
  return z;
}
template <class F, class B, class A>
B foldlWithIndex(F f, B z, const Seq<A>& s) {
  Int i = 0;
  auto step = [&](const A* p, Int n) {
    B acc = std::move(z);
    for (Int j = 0; j < n; ++j) acc = std::invoke(f, std::move(acc), i + j, p[j]);
    z = std::move(acc);
    i += n;
  };
  s.eachRun(step);
  return z;
}
template <class F, class B, class A>
B foldrWithIndex(F f, B z, const Seq<A>& s) {
  Int i = s.size();
  auto step = [&](const A* p, Int n) {
    B acc = std::move(z);
    i -= n;
    for (Int j = n; j-- > 0;) acc = std::invoke(f, i + j, p[j], std::move(acc));
    z = std::move(acc);
  };
  s.eachRunDesc(step);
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
  auto push = [&v](const A* p, Int n) { v.insert(v.end(), p, p + n); };
  s.eachRun(push);
  return v;
}
// f(i, x) -> G<B> in the applicative G, effects in position order.
// traverseWithIndex finds G from f's result type.
template <class G, class F, class A>
auto traverseWithIndexAt(F&& f, const Seq<A>& s) {
  using B = ArgOf<ResultOf<F&, Int, const A&>>;
  // The effects are combined over a B-tree of the elements, so their
  // nesting is logarithmic.
  return Functor<G>::fmap([](const platform::detail::bt::Ref<B>& t) { return Seq<B>(t); },
                          platform::detail::bt::traverseTree<G, B>(platform::detail::bt::fromVector(toVector(s)), 0, f));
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
  auto push = [&v](const A* p, Int n) {
    for (Int j = n; j-- > 0;) v.push_back(p[j]);
  };
  s.eachRunDesc(push);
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
struct Show<seq::Seq<A>> : platform::detail::FromListShow<seq::Seq<A>> {};

template <>
struct Functor<TyCon<seq::Seq>> : FunctorDefaults<Functor<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  template <class Fn, class A>
  static seq::Seq<ResultOf<Fn&, const A&>> fmap(Fn&& f, const seq::Seq<A>& s) {
    return s.template mapped<ResultOf<Fn&, const A&>>(f);
  }
};

namespace platform::detail {
struct SeqElements {
  template <class C>
  static auto elems(const C& c) {
    return strata::seq::toList(c);
  }
  template <class F, class B, class C>
  static B foldr(F f, B z, const C& c) {
    return strata::seq::foldr(f, std::move(z), c);
  }
  template <class F, class B, class C>
  static B foldl(F f, B z, const C& c) {
    return strata::seq::foldl(f, std::move(z), c);
  }
};
}  // namespace platform::detail

template <>
struct Foldable<TyCon<seq::Seq>> : platform::detail::OrderedFoldable<TyCon<seq::Seq>, platform::detail::SeqElements> {};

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
