// List operations: producing lists on demand (map, filter, zip, ranges,
// iterate, unfoldr, cycle, ...), taking parts of them (take, drop, splitAt,
// span, ...) and consuming them (folds, length, elem, lookup, ...). Every
// producer is deferred; every consumer walks only as far as it needs and
// never recurses. The representation is in Data/List/Internal.hpp.
//
//   List<Int> evens = filter([](Int x) { return x % 2 == 0; }, rangeFrom(Int(0)));
//   for (Int e : take(3, evens)) ...                   // 0, 2, 4
#pragma once

#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "strata/Data/List/Internal.hpp"
#include "strata/Invoke.hpp"

namespace strata {

// ---------------------------------------------------------------------------
// Producing lists. Everything that returns a list is deferred: nothing of the
// arguments is examined until the result is.

// The producers below are chains of producer cells (ListOut in
// Data/List/Internal.hpp): one step (the function and cursors on the inputs)
// serves the whole chain, each cell running it once to make its element and
// the next cell. The cursors free the input cells nobody else holds as they
// pass them.
namespace platform::detail {

template <class F, class T, class U>
struct MapStep {
  STRATA_NO_UNIQUE_ADDRESS F f;
  ListCursor<T> xs;
  void operator()(ListOut<U>& out) {
    const T* x = xs.first();
    if (!x) return;
    U y = strata::invoke(f, *x);
    xs.drop1();
    out.yield(std::move(y));
  }
};

template <class P, class T>
struct FilterStep {
  STRATA_NO_UNIQUE_ADDRESS P p;
  ListCursor<T> xs;
  void operator()(ListOut<T>& out) {
    while (const T* x = xs.first()) {
      const bool keep = strata::invoke(p, *x);
      if (keep) out.element(*x);
      xs.drop1();
      if (keep) return out.then();
    }
  }
};

template <class T>
struct TakeStep {
  Int n;  // at least 1
  ListCursor<T> xs;
  void operator()(ListOut<T>& out) {
    const T* x = xs.first();
    if (!x) return;
    out.element(*x);
    if (n == 1) return out.last();  // the rest is never examined
    xs.drop1();
    --n;
    out.then();
  }
};

template <class P, class T>
struct TakeWhileStep {
  STRATA_NO_UNIQUE_ADDRESS P p;
  ListCursor<T> xs;
  void operator()(ListOut<T>& out) {
    const T* x = xs.first();
    if (!x || !strata::invoke(p, *x)) return;
    out.element(*x);
    xs.drop1();
    out.then();
  }
};

template <class F, class A, class B, class C>
struct ZipWithStep {
  STRATA_NO_UNIQUE_ADDRESS F f;
  ListCursor<A> xs;
  ListCursor<B> ys;
  void operator()(ListOut<C>& out) {
    const A* a = xs.first();
    if (!a) return;
    const B* b = ys.first();
    if (!b) return;
    C z = strata::invoke(f, *a, *b);
    xs.drop1();
    ys.drop1();
    out.yield(std::move(z));
  }
};

template <class F, class A, class B, class C, class D>
struct ZipWith3Step {
  STRATA_NO_UNIQUE_ADDRESS F f;
  ListCursor<A> xs;
  ListCursor<B> ys;
  ListCursor<C> zs;
  void operator()(ListOut<D>& out) {
    const A* a = xs.first();
    if (!a) return;
    const B* b = ys.first();
    if (!b) return;
    const C* c = zs.first();
    if (!c) return;
    D d = strata::invoke(f, *a, *b, *c);
    xs.drop1();
    ys.drop1();
    zs.drop1();
    out.yield(std::move(d));
  }
};

// Steps that only copy made elements may copy those already made after
// the one asked for, so that a run of them costs one block: a few at first,
// more while they keep coming, never forcing anything.
inline constexpr size_t kRunFirst = 8, kRunRoom = 256;
// A segment with room for `room` elements that fill(to) copies in (at
// least one); the room doubles for the next run when this one fills.
template <class T, class Fill>
PackedNode<T>* copiedRun(size_t& room, Fill fill) {
  auto* run = PackedNode<T>::withRoom(room, nullptr);
  try {
    SegmentFill<T> to(run);
    fill(to);
  } catch (...) {
    PackedNode<T>::destroy(run);
    throw;
  }
  if (run->size == room && room < kRunRoom) room *= 2;
  return run;
}

template <class T>
struct AppendStep {
  ListCursor<T> xs;
  List<T> ys;
  size_t room = kRunFirst;
  void operator()(ListOut<T>& out) {
    const T* x = xs.first();
    if (!x) return out.become(std::move(ys));
    out.element(*x);
    xs.drop1();
    std::span<const T> r = xs.ready();
    if (!listPacks<T> || r.empty()) return out.then();
    ListNode* n = xs.node();
    PackedNode<T>* run;
    if (listKind(n) == ListKind::Packed) {
      // The rest of a segment is shared, not copied.
      run = PackedNode<T>::sliceOf(n, r.data(), r.size(), nullptr);
      xs.dropN(r.size());
    } else {
      run = copiedRun<T>(room, [&](SegmentFill<T>& to) {
        while (!to.full() && !r.empty()) {
          if (ConsNode<T>* c = xs.aheadCell()) {
            // Cells others hold: followed here, the cursor told once.
            MadeCells<T> cells(c);
            const size_t before = to.count();
            for (;;) {
              for (size_t left = std::min(size_t(cells.known()), to.room());;) {
                to.emplace(cells.cell()->head);
                if (--left == 0) break;
                cells.step();
              }
              if (to.full() || !cells.next()) break;
            }
            xs.passed(to.count() - before, cells.cell()->tail);
            r = xs.ready();
            continue;
          }
          const size_t m = std::min(r.size(), to.room());
          for (size_t i = 0; i < m; ++i) to.emplace(r[i]);
          xs.dropN(m);
          r = xs.ready();
        }
      });
    }
    out.thenRun(run);
  }
};

// zip: pairs of made elements are copied a run at a time.
template <class A, class B>
struct ZipStep {
  using P = std::pair<A, B>;
  ListCursor<A> xs;
  ListCursor<B> ys;
  size_t room = kRunFirst;
  void operator()(ListOut<P>& out) {
    const A* a = xs.first();
    if (!a) return;
    const B* b = ys.first();
    if (!b) return;
    out.element(*a, *b);
    xs.drop1();
    ys.drop1();
    std::span<const A> ra = xs.ready();
    std::span<const B> rb = ys.ready();
    if (ra.empty() || rb.empty()) return out.then();
    out.thenRun(copiedRun<P>(room, [&](SegmentFill<P>& to) {
      while (!to.full() && !ra.empty() && !rb.empty()) {
        ConsNode<A>* ca = xs.aheadCell();
        ConsNode<B>* cb = ys.aheadCell();
        if (ca && cb) {
          // Cells others hold on both sides: followed in step here.
          MadeCells<A> as(ca);
          MadeCells<B> bs(cb);
          const size_t before = to.count();
          for (;;) {
            for (size_t n = std::min(std::min(size_t(as.known()), size_t(bs.known())), to.room());;) {
              to.emplace(as.cell()->head, bs.cell()->head);
              if (--n == 0) break;
              as.step();
              bs.step();
            }
            if (to.full() || !as.more() || !bs.more()) break;
            as.advance();
            bs.advance();
          }
          const size_t k = to.count() - before;
          xs.passed(k, as.cell()->tail);
          ys.passed(k, bs.cell()->tail);
          ra = xs.ready();
          rb = ys.ready();
          continue;
        }
        const size_t m = std::min(std::min(ra.size(), rb.size()), to.room());
        for (size_t i = 0; i < m; ++i) to.emplace(ra[i], rb[i]);
        xs.dropN(m);
        ys.dropN(m);
        ra = xs.ready();
        rb = ys.ready();
      }
    }));
  }
};

// The elements of the lists f gives the elements of xs, one after the other.
template <class F, class T, class U>
struct ConcatMapStep {
  STRATA_NO_UNIQUE_ADDRESS F f;
  ListCursor<T> xs;
  ListCursor<U> inner;
  void operator()(ListOut<U>& out) {
    for (;;) {
      if (const U* y = inner.first()) {
        out.element(*y);
        inner.drop1();
        return out.then();
      }
      const T* x = xs.first();
      if (!x) return;
      List<U> next = strata::invoke(f, *x);
      xs.drop1();
      inner = std::move(next);
    }
  }
};

template <class F, class T>
struct IterateStep {
  STRATA_NO_UNIQUE_ADDRESS F f;
  T x;  // the element before this cell's
  void operator()(ListOut<T>& out) {
    x = strata::invoke(f, std::as_const(x));
    out.element(std::as_const(x));
    out.then();
  }
};

template <class F, class S, class T>
struct UnfoldrStep {
  STRATA_NO_UNIQUE_ADDRESS F f;
  S seed;
  void operator()(ListOut<T>& out) {
    auto r = strata::invoke(f, std::as_const(seed));
    if (!r) return;
    out.element(std::move(r->first));
    seed = std::move(r->second);
    out.then();
  }
};

template <class F, class T, class U>
struct MapMaybeStep {
  STRATA_NO_UNIQUE_ADDRESS F f;
  ListCursor<T> xs;
  void operator()(ListOut<U>& out) {
    while (const T* x = xs.first()) {
      auto m = strata::invoke(f, *x);
      xs.drop1();
      if (m) return out.yield(std::move(*m));
    }
  }
};

// x, x + step, ... with `left` more after x; arithmetic modulo 2^64, which
// is exact here since every value made lies in the type's range.
template <class I>
struct RangeStep {
  Word64 x, step, left;
  void operator()(ListOut<I>& out) {
    out.element(static_cast<I>(x));
    if (left == 0) return out.last();
    x += step;
    --left;
    out.then();
  }
};

}  // namespace platform::detail

namespace list {

// `map`: f applied to each element, when its cell is produced.
template <class F, class T, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
List<U> map(F f, List<T> xs) {
  return platform::detail::ListCore::generate<U, platform::detail::MapStep<F, T, U>>(std::move(f), std::move(xs));
}

}  // namespace list

template <class P, class T>
List<T> filter(P p, List<T> xs) {
  return platform::detail::ListCore::generate<T, platform::detail::FilterStep<P, T>>(std::move(p), std::move(xs));
}

template <class T>
List<T> take(Int n, List<T> xs) {
  if (n <= 0) return {};
  return platform::detail::ListCore::generate<T, platform::detail::TakeStep<T>>(n, std::move(xs));
}

template <class T>
List<T> drop(Int n, List<T> xs) {
  if (n <= 0) return xs;
  return List<T>::lazy([n, xs = std::move(xs)]() mutable -> List<T> {
    auto it = platform::detail::walk(std::move(xs));
    for (Int i = 0; i < n && it != ListIterator<T>();) {
      size_t k = std::min(it.run().size(), size_t(n - i));
      it.skip(k);
      i += Int(k);
    }
    return std::move(it).rest();
  });
}

template <class T>
std::pair<List<T>, List<T>> splitAt(Int n, List<T> xs) {
  return {take(n, xs), drop(n, xs)};
}

template <class P, class T>
List<T> takeWhile(P p, List<T> xs) {
  return platform::detail::ListCore::generate<T, platform::detail::TakeWhileStep<P, T>>(std::move(p), std::move(xs));
}

template <class P, class T>
List<T> dropWhile(P p, List<T> xs) {
  return List<T>::lazy([p = std::move(p), xs = std::move(xs)]() mutable -> List<T> {
    auto it = platform::detail::walk(std::move(xs));
    while (it != ListIterator<T>() && strata::invoke(p, *it)) ++it;
    return std::move(it).rest();
  });
}

// (takeWhile p xs, dropWhile p xs).
template <class P, class T>
std::pair<List<T>, List<T>> span(P p, List<T> xs) {
  return {takeWhile(p, xs), dropWhile(p, xs)};
}
// `break`: span of the negated predicate.
template <class P, class T>
std::pair<List<T>, List<T>> break_(P p, List<T> xs) {
  auto np = [p = std::move(p)](const T& x) { return !strata::invoke(p, x); };
  return {takeWhile(np, xs), dropWhile(np, xs)};
}

template <class F, class A, class B,
          class C = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>>
List<C> zipWith(F f, List<A> xs, List<B> ys) {
  return platform::detail::ListCore::generate<C, platform::detail::ZipWithStep<F, A, B, C>>(std::move(f), std::move(xs),
                                                                        std::move(ys));
}
template <class A, class B>
List<std::pair<A, B>> zip(List<A> xs, List<B> ys) {
  return platform::detail::ListCore::generate<std::pair<A, B>, platform::detail::ZipStep<A, B>>(std::move(xs), std::move(ys));
}
template <class F, class A, class B, class C,
          class D = std::decay_t<std::invoke_result_t<F&, const A&, const B&, const C&>>>
List<D> zipWith3(F f, List<A> xs, List<B> ys, List<C> zs) {
  return platform::detail::ListCore::generate<D, platform::detail::ZipWith3Step<F, A, B, C, D>>(
      std::move(f), std::move(xs), std::move(ys), std::move(zs));
}
template <class A, class B, class C>
List<std::tuple<A, B, C>> zip3(List<A> xs, List<B> ys, List<C> zs) {
  return zipWith3([](const A& a, const B& b, const C& c) { return std::tuple<A, B, C>(a, b, c); },
                  std::move(xs), std::move(ys), std::move(zs));
}
template <class A, class B>
std::pair<List<A>, List<B>> unzip(List<std::pair<A, B>> xs) {
  return {list::map([](const std::pair<A, B>& p) { return p.first; }, xs),
          list::map([](const std::pair<A, B>& p) { return p.second; }, xs)};
}

// `++`: the cells of xs, then ys itself (shared, never examined before the
// cells of xs are used up).
template <class T>
List<T> append(List<T> xs, List<T> ys) {
  return platform::detail::ListCore::generate<T, platform::detail::AppendStep<T>>(std::move(xs), std::move(ys));
}

template <class F, class T,
          class U = typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type>
List<U> concatMap(F f, List<T> xs) {
  return platform::detail::ListCore::generate<U, platform::detail::ConcatMapStep<F, T, U>>(std::move(f), std::move(xs), List<U>());
}

template <class T>
List<T> concat(List<List<T>> xss) {
  return concatMap([](const List<T>& xs) -> const List<T>& { return xs; }, std::move(xss));
}

namespace platform::detail {
// f on each element of a cell and g on each run of elements side by side
// of xs, in order: a walk that frees behind itself what only it holds, and
// follows cells others hold in a loop of its own.
template <class T, class F, class G>
void forEachRun(List<T> xs, F&& f, G&& g) {
  for (auto it = detail::walk(std::move(xs)); it != ListIterator<T>();) {
    ListCore::passHeldCells<T>(it, f);
    if (it == ListIterator<T>()) break;
    std::span<const T> r = it.run();
    g(r);
    it.skip(r.size());
  }
}
// f on each element of xs, in order.
template <class T, class F>
void forEachElement(List<T> xs, F&& f) {
  detail::forEachRun(std::move(xs), f, [&f](std::span<const T> r) {
    for (const T& x : r) f(x);
  });
}
}  // namespace platform::detail

// The whole input is walked before the first element is known, so the
// result is made as segments: parts whose blocks double from kReverseFirst
// bytes up to kReverseLast, each filled from its end as the walk meets its
// elements and put in front of the parts before it, so every element is
// written once.
inline constexpr size_t kReverseFirst = 256, kReverseLast = size_t(32) << 20;
namespace platform::detail {
// The parts made so far, the newest first. The walk keeps the newest part's
// write position itself (a register, where a member would be stored and
// read back for every element) and hands it over at each new part.
template <class T>
class ReversedParts {
 public:
  ReversedParts() = default;
  ReversedParts(const ReversedParts&) = delete;
  ReversedParts& operator=(const ReversedParts&) = delete;
  ~ReversedParts() { detail::listRelease<T>(first_); }
  // A new part in front, the newest one holding the elements from w on;
  // returns the new part's end and start.
  [[gnu::noinline]] std::pair<T*, T*> grow(T* w) {
    seal(w);
    bytes_ = first_ ? std::min(bytes_ * 2, kReverseLast) : kReverseFirst;
    const size_t head = PackedNode<T>::head();
    const size_t room = bytes_ > head + sizeof(T) ? (bytes_ - head) / sizeof(T) : 1;
    auto* p = PackedNode<T>::withRoom(room, first_);
    first_ = p;
    T* lo = p->inlineData();
    p->data = lo + room;
    return {lo + room, lo};
  }
  // The newest part holds the elements from w on.
  void seal(T* w) noexcept {
    if (!first_) return;
    first_->size = size_t(first_->inlineData() + first_->cap - w);
    first_->data = w;
  }
  List<T> take(T* w) noexcept {
    seal(w);
    return ListCore::ofNode<T>(std::exchange(first_, nullptr));
  }

 private:
  PackedNode<T>* first_ = nullptr;
  size_t bytes_ = 0;  // the newest part's block
};
}  // namespace platform::detail

template <class T>
List<T> reverse(List<T> xs) {
  return List<T>::lazy([xs = std::move(xs)]() mutable -> List<T> {
    if constexpr (!platform::detail::listPacks<T>) {
      List<T> out;
      for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>(); ++it) out = cons(*it, std::move(out));
      return out;
    } else {
      platform::detail::ReversedParts<T> parts;
      T* w = nullptr;   // the newest part's first element
      T* lo = nullptr;  // its room's start
      auto put = [&](const T& x) {
        if (w == lo) [[unlikely]]
          std::tie(w, lo) = parts.grow(w);
        ::new (static_cast<void*>(w - 1)) T(x);
        --w;
      };
      // A segment's elements go a block at a time, reversed as they are
      // copied.
      auto putAll = [&](std::span<const T> r) {
        while (!r.empty()) {
          if (w == lo) std::tie(w, lo) = parts.grow(w);
          const size_t m = std::min(r.size(), size_t(w - lo));
          std::uninitialized_copy(std::make_reverse_iterator(r.begin() + std::ptrdiff_t(m)),
                                  std::make_reverse_iterator(r.begin()), w - m);
          w -= m;
          r = r.subspan(m);
        }
      };
      try {
        platform::detail::forEachRun(std::move(xs), put, putAll);
      } catch (...) {
        parts.seal(w);  // a copy or the walk failed: the elements made so far go
        throw;
      }
      return parts.take(w);
    }
  });
}

// x, f x, f (f x), ...; each application when its cell is produced.
template <class F, class T>
List<T> iterate(F f, T x) {
  T first = x;
  return cons(std::move(first), platform::detail::ListCore::generate<T, platform::detail::IterateStep<F, T>>(std::move(f), std::move(x)));
}

// x, x, x, ...: one cell and a repetition node.
template <class T>
List<T> repeat(T x) {
  List<T> one = List<T>{std::move(x)};
  return platform::detail::ListCore::cycleOf(platform::detail::ListCore::pos(one));
}

template <class T>
List<T> replicate(Int n, T x) {
  if (n <= 0) return {};
  return take(n, repeat(std::move(x)));
}

// xs, xs, xs, ...: the cells of xs reused on every round. Raises
// "Prelude.cycle: empty list" when examined if xs is empty.
template <class T>
List<T> cycle(List<T> xs) {
  return List<T>::lazy([xs = std::move(xs)]() -> List<T> {
    auto p = platform::detail::ListCore::pos(xs);
    if (!p.elem) error("Prelude.cycle: empty list");
    if (p.ctx) return xs;  // already endless
    return platform::detail::ListCore::cycleOf(p);
  });
}

// The elements f builds from a seed: f(s) is Nothing at the end, or
// Just(pair(element, next seed)).
template <class F, class S,
          class T = typename std::decay_t<std::invoke_result_t<F&, const S&>>::value_type::first_type>
List<T> unfoldr(F f, S seed) {
  return platform::detail::ListCore::generate<T, platform::detail::UnfoldrStep<F, S, T>>(std::move(f), std::move(seed));
}

// Integer ranges. rangeFromThenTo(a, b, e) steps by b - a: upwards while
// not above e (endless repetition of a for a zero step when a <= e),
// downwards while not below e. The open forms run to the type's bounds.
template <std::integral I>
List<I> rangeFromThenTo(I a, I b, I e) {
  __extension__ typedef __int128 W;
  const W step = W(b) - W(a);
  if (step == 0) return W(a) <= W(e) ? repeat(a) : List<I>();
  if (step > 0 ? W(a) > W(e) : W(a) < W(e)) return {};
  const W left = (W(e) - W(a)) / step;
  return platform::detail::ListCore::generate<I, platform::detail::RangeStep<I>>(static_cast<Word64>(a), static_cast<Word64>(step),
                                                             static_cast<Word64>(left));
}
template <std::integral I>
List<I> rangeFromTo(I a, I e) {
  if (a == std::numeric_limits<I>::max()) return a <= e ? List<I>{a} : List<I>();
  return rangeFromThenTo(a, I(a + 1), e);
}
template <std::integral I>
List<I> rangeFrom(I a) {
  return rangeFromTo(a, std::numeric_limits<I>::max());
}
template <std::integral I>
List<I> rangeFromThen(I a, I b) {
  return rangeFromThenTo(a, b, b >= a ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min());
}

// All but the last element. Raises "Prelude.init: empty list" when examined.
template <class T>
List<T> init(List<T> xs) {
  return List<T>::lazy([xs = std::move(xs)]() -> List<T> {
    auto p = platform::detail::ListCore::pos(xs);
    if (!p.elem) error("Prelude.init: empty list");
    struct Go {
      static List<T> from(platform::detail::ListPos<T> p) {
        // p is a cell; the result drops the list's final cell.
        return List<T>::lazy([r = platform::detail::ListCore::rest(p), x = *p.elem]() -> List<T> {
          auto q = platform::detail::ListCore::pos(r);
          if (!q.elem) return {};
          return cons(x, from(q));
        });
      }
    };
    return Go::from(p);
  });
}

template <class T>
List<T> intersperse(T sep, List<T> xs) {
  return List<T>::lazy([sep = std::move(sep), xs = std::move(xs)]() -> List<T> {
    auto p = platform::detail::ListCore::pos(xs);
    if (!p.elem) return {};
    List<T> rest = platform::detail::ListCore::rest(p);
    return cons(*p.elem, concatMap([sep](const T& x) { return List<T>{sep, x}; }, rest));
  });
}

template <class T>
List<T> intercalate(List<T> sep, List<List<T>> xss) {
  return concat(intersperse(std::move(sep), std::move(xss)));
}

// z, f z x1, f (f z x1) x2, ...
template <class F, class B, class T>
List<B> scanl(F f, B z, List<T> xs) {
  return List<B>::lazy([f = std::move(f), z = std::move(z), xs = std::move(xs)]() mutable -> List<B> {
    auto p = platform::detail::ListCore::pos(xs);
    if (!p.elem) return List<B>{std::move(z)};
    B next = strata::invoke(f, std::as_const(z), *p.elem);
    return cons(std::move(z), scanl(std::move(f), std::move(next), platform::detail::ListCore::rest(p)));
  });
}

template <class P, class T>
std::pair<List<T>, List<T>> partition(P p, List<T> xs) {
  return {filter(p, xs), filter([p](const T& x) { return !strata::invoke(p, x); }, xs)};
}

namespace platform::detail {
// A stable sort of v by less: insertion sort within runs of 16, then
// bottom-up merges through one buffer, the left element first among equals.
// Written here so that every unit of lists does not pay for <algorithm>.
template <class T, class Less>
void stableSort(std::vector<T>& v, Less less) {
  constexpr size_t kRun = 16;
  const size_t n = v.size();
  if (n < 2) return;
  for (size_t lo = 0; lo < n; lo += kRun) {
    const size_t hi = std::min(lo + kRun, n);
    for (size_t i = lo + 1; i < hi; ++i) {
      if (!less(v[i], v[i - 1])) continue;
      T x = std::move(v[i]);
      size_t j = i;
      do {
        v[j] = std::move(v[j - 1]);
        --j;
      } while (j > lo && less(x, v[j - 1]));
      v[j] = std::move(x);
    }
  }
  std::vector<T> left;
  for (size_t w = kRun; w < n; w *= 2) {
    for (size_t lo = 0; lo + w < n; lo += 2 * w) {
      const size_t mid = lo + w, hi = std::min(lo + 2 * w, n);
      if (!less(v[mid], v[mid - 1])) continue;  // the two runs are in order already
      left.clear();
      for (size_t i = lo; i < mid; ++i) left.push_back(std::move(v[i]));
      size_t a = 0, b = mid, out = lo;
      while (a < left.size() && b < hi) v[out++] = less(v[b], left[a]) ? std::move(v[b++]) : std::move(left[a++]);
      while (a < left.size()) v[out++] = std::move(left[a++]);
    }
  }
}
}  // namespace platform::detail

// The elements in the order of cmp (returning Ordering), equal ones kept in
// their order. Forces the whole list when examined.
template <class F, class T>
List<T> sortBy(F cmp, List<T> xs) {
  return List<T>::lazy([cmp = std::move(cmp), xs = std::move(xs)]() -> List<T> {
    std::vector<T> v = xs.toVector();
    platform::detail::stableSort(v, [&](const T& a, const T& b) { return strata::invoke(cmp, a, b) == LT; });
    return List<T>(std::move(v));
  });
}
template <class T>
List<T> sort(List<T> xs) {
  return sortBy([](const T& a, const T& b) { return compare(a, b); }, std::move(xs));
}

// Each element once, the first occurrence kept.
template <class T>
List<T> nub(List<T> xs) {
  struct Go {
    static List<T> from(List<T> xs, std::vector<T> seen) {
      return List<T>::lazy([xs = std::move(xs), seen = std::move(seen)]() mutable -> List<T> {
        for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>(); ++it) {
          bool dup = false;
          for (const T& y : seen)
            if (y == *it) {
              dup = true;
              break;
            }
          if (dup) continue;
          const T& x = *it;
          seen.push_back(x);
          return cons(x, from(std::move(it).rest().tail(), std::move(seen)));
        }
        return {};
      });
    }
  };
  return Go::from(std::move(xs), {});
}

// The elements f maps to Just, unwrapped.
template <class F, class T,
          class U = typename std::decay_t<std::invoke_result_t<F&, const T&>>::value_type>
List<U> mapMaybe(F f, List<T> xs) {
  return platform::detail::ListCore::generate<U, platform::detail::MapMaybeStep<F, T, U>>(std::move(f), std::move(xs));
}
template <class T>
List<T> catMaybes(List<Maybe<T>> xs) {
  return mapMaybe([](const Maybe<T>& m) { return m; }, std::move(xs));
}

// xs, tail xs, ..., []: every suffix, sharing the cells of xs.
template <class T>
List<List<T>> tails(List<T> xs) {
  return List<List<T>>::lazy([xs = std::move(xs)]() -> List<List<T>> {
    auto p = platform::detail::ListCore::pos(xs);
    if (!p.elem) return List<List<T>>{List<T>()};
    return cons(xs, tails(platform::detail::ListCore::rest(p)));
  });
}

// Runs of adjacent elements that eq relates to the run's first element.
template <class F, class T>
List<List<T>> groupBy(F eq, List<T> xs) {
  return List<List<T>>::lazy([eq = std::move(eq), xs = std::move(xs)]() mutable -> List<List<T>> {
    auto p = platform::detail::ListCore::pos(xs);
    if (!p.elem) return {};
    const T& x = *p.elem;
    auto same = [&eq, &x](const T& y) { return strata::invoke(eq, x, y); };
    List<T> rest = platform::detail::ListCore::rest(p);
    std::vector<T> run{x};
    auto it = platform::detail::walk(rest);
    for (; it != ListIterator<T>() && same(*it); ++it) run.push_back(*it);
    return cons(List<T>(std::move(run)), groupBy(std::move(eq), std::move(it).rest()));
  });
}
template <class T>
List<List<T>> group(List<T> xs) {
  return groupBy([](const T& a, const T& b) { return a == b; }, std::move(xs));
}

// sortBy on the key f gives each element (f computed once per element).
template <class F, class T>
List<T> sortOn(F f, List<T> xs) {
  return List<T>::lazy([f = std::move(f), xs = std::move(xs)]() -> List<T> {
    using K = std::decay_t<std::invoke_result_t<const F&, const T&>>;
    std::vector<std::pair<K, T>> v;
    for (const T& x : xs) v.emplace_back(strata::invoke(f, x), x);
    platform::detail::stableSort(v, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(v.size());
    for (auto& kv : v) out.push_back(std::move(kv.second));
    return List<T>(std::move(out));
  });
}

// The rest of ys after the prefix xs, or Nothing.
template <class T>
Maybe<List<T>> stripPrefix(List<T> xs, List<T> ys) {
  auto p = platform::detail::ListCore::pos(xs);
  auto q = platform::detail::ListCore::pos(ys);
  for (; p.elem; p = platform::detail::ListCore::next(p), q = platform::detail::ListCore::next(q))
    if (!q.elem || !(*p.elem == *q.elem)) return Nothing;
  return q.elem ? platform::detail::ListCore::rest(q, true) : List<T>();
}
template <class T>
bool isPrefixOf(List<T> xs, List<T> ys) {
  return stripPrefix(std::move(xs), std::move(ys)).has_value();
}
template <class T>
bool isSuffixOf(List<T> xs, List<T> ys) {
  std::vector<T> a = xs.toVector(), b = ys.toVector();
  return a.size() <= b.size() && std::equal(a.rbegin(), a.rend(), b.rbegin());
}
// Stops at the first match, so a finite needle in an endless list is found.
template <class T>
bool isInfixOf(List<T> xs, List<T> ys) {
  for (;;) {
    if (isPrefixOf(xs, ys)) return true;
    if (ys.null()) return false;
    ys = ys.tail();
  }
}

// ---------------------------------------------------------------------------
// Consuming lists. These walk as far as they need and return plain values.

template <class T>
Int length(List<T> xs) {
  Int n = 0;
  for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>();) {
    n += Int(platform::detail::ListCore::countHeldCells<T>(it));
    if (it == ListIterator<T>()) break;
    size_t k = it.run().size();
    n += Int(k);
    it.skip(k);
  }
  return n;
}

// `!!`: the element at n (from 0). Raises "Prelude.!!: negative index" or
// "Prelude.!!: index too large".
template <class T>
T index(List<T> xs, Int n) {
  if (n < 0) error("Prelude.!!: negative index");
  for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>();) {
    size_t k = it.run().size();
    if (size_t(n) < k) return it.run()[size_t(n)];
    n -= Int(k);
    it.skip(k);
  }
  error("Prelude.!!: index too large");
}

template <class T>
bool elem(const T& x, List<T> xs) {
  for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>();) {
    std::span<const T> r = it.run();
    for (const T& y : r)
      if (y == x) return true;
    it.skip(r.size());
  }
  return false;
}
template <class T>
bool notElem(const T& x, List<T> xs) {
  return !elem(x, std::move(xs));
}

template <class P, class T>
bool all(P p, List<T> xs) {
  for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>(); ++it)
    if (!strata::invoke(p, *it)) return false;
  return true;
}
template <class P, class T>
bool any(P p, List<T> xs) {
  for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>(); ++it)
    if (strata::invoke(p, *it)) return true;
  return false;
}
// `and`, `or` over a list of Bool, stopping at the deciding element.
inline bool and_(List<Bool> xs) {
  return all([](Bool b) { return b; }, std::move(xs));
}
inline bool or_(List<Bool> xs) {
  return any([](Bool b) { return b; }, std::move(xs));
}

template <class P, class T>
Maybe<T> find(P p, List<T> xs) {
  for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>(); ++it)
    if (strata::invoke(p, *it)) return *it;
  return Nothing;
}

template <class P, class T>
Maybe<Int> findIndex(P p, List<T> xs) {
  Int i = 0;
  for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<T>(); ++it, ++i)
    if (strata::invoke(p, *it)) return i;
  return Nothing;
}
template <class T>
Maybe<Int> elemIndex(const T& x, List<T> xs) {
  return findIndex([&x](const T& y) { return y == x; }, std::move(xs));
}

template <class K, class V>
Maybe<V> lookup(const K& key, List<std::pair<K, V>> xs) {
  for (auto it = platform::detail::walk(std::move(xs)); it != ListIterator<std::pair<K, V>>(); ++it)
    if (it->first == key) return it->second;
  return Nothing;
}

// Left folds run in constant stack; the accumulator is a plain value, so
// foldl and foldlStrict (`foldl'`) agree.
template <class F, class B, class T>
B foldlStrict(F f, B z, List<T> xs) {
  platform::detail::forEachElement(std::move(xs), [&](const T& x) { z = strata::invoke(f, std::move(z), x); });
  return z;
}
template <class F, class B, class T>
B foldl(F f, B z, List<T> xs) {
  return foldlStrict(std::move(f), std::move(z), std::move(xs));
}
// Raises "Prelude.foldl1: empty list".
template <class F, class T>
T foldl1(F f, List<T> xs) {
  auto it = platform::detail::walk(std::move(xs));
  if (it == ListIterator<T>()) error("Prelude.foldl1: empty list");
  T z = *it;
  for (++it; it != ListIterator<T>(); ++it) z = strata::invoke(f, std::move(z), *it);
  return z;
}

// The right fold: f(x, rest) gets the fold of the remaining elements as a
// Lazy, computed only if f forces it, so f may stop early on an endless
// list. Each forced step nests one call, so for a full fold of a long list
// use foldrStrict.
template <class F, class B, class T>
B foldr(F f, B z, List<T> xs) {
  auto p = platform::detail::ListCore::pos(xs);
  if (!p.elem) return z;
  Lazy<B> rest = Lazy<B>::delay([f, z, r = platform::detail::ListCore::rest(p)]() -> B {
    return foldr(f, z, r);
  });
  return strata::invoke(f, *p.elem, std::as_const(rest));
}
// `foldr'`: the right fold of a finite list with a plain accumulator,
// f(x, acc), in constant stack.
template <class F, class B, class T>
B foldrStrict(F f, B z, List<T> xs) {
  std::vector<T> v = xs.toVector();
  for (auto i = v.rbegin(); i != v.rend(); ++i) z = strata::invoke(f, std::as_const(*i), std::move(z));
  return z;
}
// Raises "Prelude.foldr1: empty list".
template <class F, class T>
T foldr1(F f, List<T> xs) {
  std::vector<T> v = xs.toVector();
  if (v.empty()) error("Prelude.foldr1: empty list");
  T z = v.back();
  for (auto i = v.rbegin() + 1; i != v.rend(); ++i) z = strata::invoke(f, std::as_const(*i), std::move(z));
  return z;
}

template <class T>
T sum(List<T> xs) {
  T s = T(0);
  platform::detail::forEachElement(std::move(xs), [&s](const T& x) { s = s + x; });
  return s;
}
template <class T>
T product(List<T> xs) {
  T s = T(1);
  platform::detail::forEachElement(std::move(xs), [&s](const T& x) { s = s * x; });
  return s;
}
// Raise "Prelude.maximum: empty list" / "Prelude.minimum: empty list".
template <class T>
T maximum(List<T> xs) {
  auto it = platform::detail::walk(std::move(xs));
  if (it == ListIterator<T>()) error("Prelude.maximum: empty list");
  T m = *it;
  for (++it; it != ListIterator<T>(); ++it)
    if (m <= *it) m = *it;
  return m;
}
template <class T>
T minimum(List<T> xs) {
  auto it = platform::detail::walk(std::move(xs));
  if (it == ListIterator<T>()) error("Prelude.minimum: empty list");
  T m = *it;
  for (++it; it != ListIterator<T>(); ++it)
    if (*it < m) m = *it;
  return m;
}

// Raises "Prelude.last: empty list".
template <class T>
T last(List<T> xs) {
  auto it = platform::detail::walk(std::move(xs));
  if (it == ListIterator<T>()) error("Prelude.last: empty list");
  while (!platform::detail::ListCore::atLast<T>(it)) ++it;
  return *it;
}

}  // namespace strata
