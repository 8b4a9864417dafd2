// Finite sequences: Seq<A>, an immutable sequence with its length at hand
// and logarithmic access anywhere: a weight-balanced tree ordered by
// position (the tree engine of Data/Map/Internal.hpp), so length is O(1), indexing,
// update, insertion and deletion at any position, splitting and
// concatenation are O(log n), adding at either end O(log n), and copies
// share their nodes.
//
//   Seq<Int> s = seq::fromList(List<Int>{1, 2, 3});
//   Seq<Int> t = seq::append(seq::snoc(s, 4), s);     // [1,2,3,4,1,2,3]
//   auto [a, b] = seq::splitAt(2, t);                 // O(log n)
//   for (Int x : t) ...                               // front to back
//
// Namespace strata::seq (the type is also strata::Seq):
//   building     empty<A>(), singleton(x), fromList(xs), replicate(n, x),
//                fromFunction(n, f) (f(0) .. f(n-1)); Seq<A>{x, ...}
//   ends         cons(x, s) `<|`, snoc(s, x) `|>`, append(a, b) `><`,
//                viewl(s) -> Maybe (head, rest), viewr(s) -> Maybe (rest, last)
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
//   conversion   toList(s) (a List)
//   checking     valid(s): sizes and balance hold
// Interfaces: ==, <=> (lexicographic), Show ("fromList [1,2,3]"), Functor,
// Foldable, Traversable (tag TyCon<seq::Seq>).
#pragma once

#include "strata/Data/Map.hpp"

namespace strata::seq {

template <class A>
class Seq {
 public:
  using value_type = A;
  using Tree = detail::wb::Ref<A>;
  using iterator = detail::wb::Iter<A>;
  using const_iterator = iterator;

  Seq() noexcept = default;
  Seq(std::initializer_list<A> xs) : root_(detail::wb::fromVector(std::vector<A>(xs))) {}
  explicit Seq(Tree t) noexcept : root_(std::move(t)) {}

  Int size() const noexcept { return detail::wb::sizeOf(root_); }
  Int length() const noexcept { return detail::wb::sizeOf(root_); }
  bool null() const noexcept { return !root_; }
  iterator begin() const { return iterator(root_); }
  iterator end() const { return iterator(); }
  const Tree& tree() const noexcept { return root_; }

  friend bool operator==(const Seq& a, const Seq& b)
    requires std::equality_comparable<A>
  {
    return detail::wb::equal(a.root_, b.root_);
  }
  friend auto operator<=>(const Seq& a, const Seq& b)
    requires std::three_way_comparable<A>
  {
    return detail::wb::compare(a.root_, b.root_);
  }

 private:
  Tree root_;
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
  return Seq<A>(detail::wb::singleton<A>(std::move(x)));
}
template <std::ranges::input_range R>
detail_::SeqOf<R> fromList(const R& xs) {
  using S = detail_::SeqOf<R>;
  return S(detail::wb::fromVector(detail::wb::collect<typename S::value_type>(xs)));
}
// The elements in a vector, taken; O(n).
template <class A>
Seq<A> fromVector(std::vector<A> v) {
  return Seq<A>(detail::wb::fromVector(std::move(v)));
}
template <class A>
Seq<A> replicate(Int n, const A& x) {
  return Seq<A>(detail::wb::fromVector(std::vector<A>(static_cast<std::size_t>(n > 0 ? n : 0), x)));
}
// f(0), ..., f(n - 1); raises "Data.Sequence.fromFunction called with
// negative len" for n < 0.
template <class F, class A = ResultOf<F&, Int>>
Seq<A> fromFunction(Int n, F f) {
  if (n < 0) error("Data.Sequence.fromFunction called with negative len");
  std::vector<A> v;
  v.reserve(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) v.push_back(std::invoke(f, i));
  return Seq<A>(detail::wb::fromVector(std::move(v)));
}

template <class A>
Int length(const Seq<A>& s) noexcept {
  return s.size();
}
template <class A>
bool null(const Seq<A>& s) noexcept {
  return s.null();
}

// `<|`.
template <class A>
Seq<A> cons(A x, const Seq<A>& s) {
  return Seq<A>(detail::wb::insertMin<A>(std::move(x), s.tree()));
}
// `|>`.
template <class A>
Seq<A> snoc(const Seq<A>& s, A x) {
  return Seq<A>(detail::wb::insertMax<A>(std::move(x), s.tree()));
}
// `><`.
template <class A>
Seq<A> append(const Seq<A>& a, const Seq<A>& b) {
  return Seq<A>(detail::wb::merge(a.tree(), b.tree()));
}
template <class A>
Maybe<std::pair<A, Seq<A>>> viewl(const Seq<A>& s) {
  if (s.null()) return Nothing;
  return std::pair<A, Seq<A>>(detail::wb::at(s.tree(), 0), Seq<A>(detail::wb::deleteAt(s.tree(), 0)));
}
template <class A>
Maybe<std::pair<Seq<A>, A>> viewr(const Seq<A>& s) {
  if (s.null()) return Nothing;
  Int n = s.size() - 1;
  return std::pair<Seq<A>, A>(Seq<A>(detail::wb::deleteAt(s.tree(), n)), detail::wb::at(s.tree(), n));
}

template <class A>
const A& index(const Seq<A>& s, Int i) {
  if (i < 0 || i >= s.size()) detail_::indexOutOfBounds(i);
  return detail::wb::at(s.tree(), i);
}
// `!?` with the arguments of lookup.
template <class A>
Maybe<A> lookup(Int i, const Seq<A>& s) {
  if (i < 0 || i >= s.size()) return Nothing;
  return detail::wb::at(s.tree(), i);
}
template <class A>
Seq<A> update(Int i, A x, const Seq<A>& s) {
  if (i < 0 || i >= s.size()) return s;
  auto put = [&x](const A&) -> const A& { return x; };
  return Seq<A>(detail::wb::adjustAt(s.tree(), i, put));
}
template <class F, class A>
Seq<A> adjust(F f, Int i, const Seq<A>& s) {
  if (i < 0 || i >= s.size()) return s;
  return Seq<A>(detail::wb::adjustAt(s.tree(), i, f));
}
// Before position i; i below 0 is the front, beyond the length the back.
template <class A>
Seq<A> insertAt(Int i, A x, const Seq<A>& s) {
  Int j = std::clamp<Int>(i, 0, s.size());
  return Seq<A>(detail::wb::insertAt(s.tree(), j, std::move(x)));
}
template <class A>
Seq<A> deleteAt(Int i, const Seq<A>& s) {
  if (i < 0 || i >= s.size()) return s;
  return Seq<A>(detail::wb::deleteAt(s.tree(), i));
}
// (the first i, the rest), i clamped to 0 .. length.
template <class A>
std::pair<Seq<A>, Seq<A>> splitAt(Int i, const Seq<A>& s) {
  Int j = std::clamp<Int>(i, 0, s.size());
  if (j == 0) return {Seq<A>(), s};
  if (j == s.size()) return {s, Seq<A>()};
  auto [a, b] = detail::wb::splitAt(s.tree(), j);
  return {Seq<A>(std::move(a)), Seq<A>(std::move(b))};
}
template <class A>
Seq<A> take(Int i, const Seq<A>& s) {
  return splitAt(i, s).first;
}
template <class A>
Seq<A> drop(Int i, const Seq<A>& s) {
  return splitAt(i, s).second;
}

template <class F, class B, class A>
B foldr(F f, B z, const Seq<A>& s) {
  auto step = [&](const A& x) { z = std::invoke(f, x, std::move(z)); };
  detail::wb::forEachDesc(s.tree(), step);
  return z;
}
template <class F, class B, class A>
B foldl(F f, B z, const Seq<A>& s) {
  auto step = [&](const A& x) { z = std::invoke(f, std::move(z), x); };
  detail::wb::forEach(s.tree(), step);
  return z;
}
template <class F, class B, class A>
B foldlWithIndex(F f, B z, const Seq<A>& s) {
  Int i = 0;
  auto step = [&](const A& x) { z = std::invoke(f, std::move(z), i++, x); };
  detail::wb::forEach(s.tree(), step);
  return z;
}
template <class F, class B, class A>
B foldrWithIndex(F f, B z, const Seq<A>& s) {
  Int i = s.size();
  auto step = [&](const A& x) { z = std::invoke(f, --i, x, std::move(z)); };
  detail::wb::forEachDesc(s.tree(), step);
  return z;
}
template <class F, class A>
void forEach(F&& f, const Seq<A>& s) {
  detail::wb::forEach(s.tree(), f);
}

template <class F, class A, class B = ResultOf<F&, Int, const A&>>
Seq<B> mapWithIndex(F f, const Seq<A>& s) {
  Int i = 0;
  auto g = [&](const A& x) { return std::invoke(f, i++, x); };
  return Seq<B>(detail::wb::mapTree<B>(s.tree(), g));
}
// f(i, x) combined by the monoid of its result, in position order.
template <class F, class A, class M = ResultOf<F&, Int, const A&>>
M foldMapWithIndex(F f, const Seq<A>& s) {
  return foldlWithIndex([&f](M acc, Int i, const A& x) { return Monoid<M>::mappend(acc, std::invoke(f, i, x)); },
                        Monoid<M>::mempty(), s);
}
// f(i, x) -> G<B> in the applicative G, effects in position order; the
// shape is kept. traverseWithIndex finds G from f's result type.
template <class G, class F, class A>
auto traverseWithIndexAt(F&& f, const Seq<A>& s) {
  using B = ArgOf<ResultOf<F&, Int, const A&>>;
  return Functor<G>::fmap([](const detail::wb::Ref<B>& t) { return Seq<B>(t); },
                          detail::wb::traverseTree<G, B>(s.tree(), 0, f));
}
template <class F, class A>
auto traverseWithIndex(F&& f, const Seq<A>& s) {
  return traverseWithIndexAt<TagOf<ResultOf<F&, Int, const A&>>>(std::forward<F>(f), s);
}
template <class F, class A>
Seq<A> filter(F p, const Seq<A>& s) {
  auto g = [&p](const A& x) -> bool { return std::invoke(p, x); };
  return Seq<A>(detail::wb::filter(s.tree(), g));
}
template <class A>
Seq<A> reverse(const Seq<A>& s) {
  return Seq<A>(detail::wb::mirror(s.tree()));
}
template <class A>
List<A> toList(const Seq<A>& s) {
  return detail::wb::toList(s.tree());
}
template <class A>
bool valid(const Seq<A>& s) {
  // Positions need no order: only the sizes and the balance are checked.
  struct Check {
    static bool shape(const detail::wb::Node<A>* n) {
      if (!n) return true;
      Int sl = detail::wb::sizeOf(n->left), sr = detail::wb::sizeOf(n->right);
      if (n->size != sl + sr + 1) return false;
      if (sl + sr > 1 && (sl > detail::wb::delta * sr || sr > detail::wb::delta * sl)) return false;
      return shape(n->left.get()) && shape(n->right.get());
    }
  };
  return Check::shape(s.tree().get());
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
    return seq::Seq<ResultOf<Fn&, const A&>>(detail::wb::mapTree<ResultOf<Fn&, const A&>>(s.tree(), f));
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
