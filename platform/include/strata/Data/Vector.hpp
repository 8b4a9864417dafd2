// Boxed immutable vectors. A Vector<A> is a view (offset, length) of a shared
// slot array: copies, slices, take and drop are O(1) and share the array;
// indexing is O(1). Builders write each element once into storage allocated
// from the known length: map allocates the input's length, filter and
// mapMaybe allocate the input's length and keep the filled prefix as a view.
//
//   Vector<Int> v = vector::fromList(List<Int>{1, 2, 3, 4});
//   Vector<Int> w = vector::filter([](Int x) { return x % 2 == 0; }, vector::drop(1, v));  // [2,4]
//   Int x = vector::index(w, 1);                                     // 4
//   auto r = vector::create([](RealWorld) { return vector::mutable_::replicate<RealWorld>(2, Int(7)); });
//
// Namespace strata::vector (the type is also strata::Vector):
//   building    empty<A>(), singleton, replicate, generate, fromList (room
//               grows 0, 1, 2, 4, ...), fromListN, Vector<A>{x, ...}, create
//   reading     length, null, index `!` (raises out of range), indexMaybe
//               `!?`, unsafeIndex, indexM<M>, unsafeIndexM<M>, head, last,
//               toList; begin()/end() walk the elements
//   views       slice(i, n, v), unsafeSlice, take, drop, splitAt, init, tail
//   mapping     map, imap(f(i, x)), ifoldr(f(i, x, acc)), ifoldl(f(acc, i, x))
//   filtering   filter, ifilter, mapMaybe, imapMaybe, mapMaybeM (the monad's
//               bind per element, in position order)
//   streams     stream(v) (a bundle), unstream(b)
//   mutable     freeze, thaw (copies), unsafeFreeze, unsafeThaw (share)
// Interfaces: ==, <=> (lexicographic), Show ("[1,2,3]"), Functor, Foldable,
// Traversable (tag TyCon<vector::Vector>), the generic vector interface.
// Elements are plain values; where one must stay unevaluated, the element
// type is Lazy<T>.
#pragma once

#include <algorithm>
#include <compare>
#include <initializer_list>
#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Data/Vector/Generic.hpp"
#include "strata/Data/Vector/Mutable.hpp"
#include "strata/Text/Show.hpp"

namespace strata::vector {

template <class A>
class Vector {
 public:
  using value_type = A;
  using Store = platform::detail::vector::Store<A>;
  using iterator = platform::detail::vector::SlotIter<A>;
  using const_iterator = iterator;

  Vector() noexcept = default;
  Vector(std::initializer_list<A> xs) : Vector(xs.begin(), Int(xs.size())) {}
  explicit Vector(const std::vector<A>& xs) : Vector(xs.begin(), Int(xs.size())) {}
  // A view of n slots of s from off.
  Vector(Store s, Int off, Int n) noexcept : store_(std::move(s)), off_(off), len_(n) {}

  Int size() const noexcept { return len_; }
  Int length() const noexcept { return len_; }
  bool null() const noexcept { return len_ == 0; }
  // Unchecked.
  const A& operator[](Int i) const { return platform::detail::vector::slotGet<A>(store_.get()[off_ + i]); }
  iterator begin() const noexcept { return iterator(first()); }
  iterator end() const noexcept { return iterator(first() + len_); }
  const Store& store() const noexcept { return store_; }
  Int offset() const noexcept { return off_; }

  friend bool operator==(const Vector& a, const Vector& b)
    requires std::equality_comparable<A>
  {
    return a.len_ == b.len_ && std::equal(a.begin(), a.end(), b.begin());
  }
  friend auto operator<=>(const Vector& a, const Vector& b)
    requires std::three_way_comparable<A>
  {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  template <class P>
  Vector(P xs, Int n) : store_(platform::detail::vector::allocate<A>(n)), len_(n) {
    for (Int i = 0; i < n; ++i) platform::detail::vector::slotPut<A>(store_.get()[i], xs[i]);
  }
  const platform::detail::vector::Slot<A>* first() const noexcept { return store_ ? store_.get() + off_ : nullptr; }
  Store store_;
  Int off_ = 0;
  Int len_ = 0;
};

template <class A>
Vector(std::initializer_list<A>) -> Vector<A>;

}  // namespace strata::vector

namespace strata::vector::generic {
template <class A>
struct Vector<vector::Vector<A>> : VectorDefaults<Vector<vector::Vector<A>>, vector::Vector<A>> {
  using V = vector::Vector<A>;
  template <class S>
  using Mutable = vector::MVector<S, A>;
  static Int basicLength(const V& v) noexcept { return v.size(); }
  static V basicUnsafeSlice(Int i, Int n, const V& v) noexcept { return V(v.store(), v.offset() + i, n); }
  template <class M>
  static App<M, A> basicUnsafeIndexM(const V& v, Int i) {
    return Applicative<M>::pure(v[i]);
  }
  template <class S>
  static V basicUnsafeFreeze(const vector::MVector<S, A>& m) noexcept {
    return V(m.store(), m.offset(), m.size());
  }
  template <class S>
  static vector::MVector<S, A> basicUnsafeThaw(const V& v) noexcept {
    return vector::MVector<S, A>(v.store(), v.offset(), v.size());
  }
  template <class S>
  static void basicUnsafeCopy(const vector::MVector<S, A>& dst, const V& src) {
    if (src.null()) return;
    const auto* from = src.store().get() + src.offset();
    std::copy(from, from + src.size(), dst.slots());
  }
};
}  // namespace strata::vector::generic

namespace strata::vector {

}  // namespace strata::vector
namespace strata::platform::detail::vector {
using namespace strata::vector;
// Storage of the input's length; f(i, x, emit) emits what position i keeps,
// at the next free slot. The result views the filled prefix.
template <class B, class A, class F>
Vector<B> keepInto(const Vector<A>& v, F&& f) {
  Int n = v.size();
  Store<B> st = allocate<B>(n);
  Slot<B>* out = st.get();
  Int k = 0;
  auto emit = [&out, &k](auto&& b) { slotPut<B>(out[k++], std::forward<decltype(b)>(b)); };
  for (Int i = 0; i < n; ++i) f(i, v[i], emit);
  return Vector<B>(std::move(st), 0, k);
}
}  // namespace strata::platform::detail::vector
namespace strata::vector {

template <class A>
Vector<A> empty() {
  return Vector<A>();
}
template <class A>
Vector<std::decay_t<A>> singleton(A&& x) {
  return Vector<std::decay_t<A>>{std::forward<A>(x)};
}
// n copies of x; empty for n <= 0.
template <class A>
Vector<std::decay_t<A>> replicate(Int n, const A& x) {
  using E = std::decay_t<A>;
  n = std::max<Int>(n, 0);
  platform::detail::vector::Store<E> st = platform::detail::vector::allocate<E>(n);
  for (Int i = 0; i < n; ++i) platform::detail::vector::slotPut<E>(st.get()[i], x);
  return Vector<E>(std::move(st), 0, n);
}
// f(0) .. f(n - 1).
template <class F>
auto generate(Int n, F&& f) {
  using E = ResultOf<F&, Int>;
  n = std::max<Int>(n, 0);
  platform::detail::vector::Store<E> st = platform::detail::vector::allocate<E>(n);
  for (Int i = 0; i < n; ++i) platform::detail::vector::slotPut<E>(st.get()[i], std::invoke(f, i));
  return Vector<E>(std::move(st), 0, n);
}
template <class A>
Vector<A> fromList(const List<A>& xs) {
  return generic::fromList<Vector<A>>(xs);
}
template <class A>
Vector<A> fromListN(Int n, const List<A>& xs) {
  return generic::fromListN<Vector<A>>(n, xs);
}
template <class A>
List<A> toList(const Vector<A>& v) {
  return List<A>(std::vector<A>(v.begin(), v.end()));
}

template <class A>
Int length(const Vector<A>& v) noexcept {
  return v.size();
}
template <class A>
bool null(const Vector<A>& v) noexcept {
  return v.null();
}
// `!`: raises outside 0 .. length - 1.
template <class A>
const A& index(const Vector<A>& v, Int i) {
  if (i < 0 || i >= v.size()) platform::detail::vector::indexOutOfBounds("index", i, v.size());
  return v[i];
}
// `!?`
template <class A>
Maybe<A> indexMaybe(const Vector<A>& v, Int i) {
  if (i < 0 || i >= v.size()) return Nothing;
  return v[i];
}
template <class A>
const A& unsafeIndex(const Vector<A>& v, Int i) {
  return v[i];
}
template <class M, class A>
App<M, A> indexM(const Vector<A>& v, Int i) {
  if (i < 0 || i >= v.size()) platform::detail::vector::indexOutOfBounds("indexM", i, v.size());
  return Applicative<M>::pure(v[i]);
}
template <class M, class A>
App<M, A> unsafeIndexM(const Vector<A>& v, Int i) {
  return Applicative<M>::pure(v[i]);
}
template <class A>
const A& head(const Vector<A>& v) {
  if (v.null()) platform::detail::vector::emptyVector("head");
  return v[0];
}
template <class A>
const A& last(const Vector<A>& v) {
  if (v.null()) platform::detail::vector::emptyVector("last");
  return v[v.size() - 1];
}

// The n elements from i, sharing v's storage; raises outside v.
template <class A>
Vector<A> slice(Int i, Int n, const Vector<A>& v) {
  if (i < 0 || n < 0 || i > v.size() - n) platform::detail::vector::sliceOutOfBounds("slice", i, n, v.size());
  return Vector<A>(v.store(), v.offset() + i, n);
}
template <class A>
Vector<A> unsafeSlice(Int i, Int n, const Vector<A>& v) noexcept {
  return Vector<A>(v.store(), v.offset() + i, n);
}
template <class A>
Vector<A> take(Int n, const Vector<A>& v) noexcept {
  return unsafeSlice(0, std::clamp<Int>(n, 0, v.size()), v);
}
template <class A>
Vector<A> drop(Int n, const Vector<A>& v) noexcept {
  Int k = std::clamp<Int>(n, 0, v.size());
  return unsafeSlice(k, v.size() - k, v);
}
template <class A>
std::pair<Vector<A>, Vector<A>> splitAt(Int n, const Vector<A>& v) noexcept {
  return {take(n, v), drop(n, v)};
}
template <class A>
Vector<A> init(const Vector<A>& v) {
  if (v.null()) platform::detail::vector::emptyVector("init");
  return unsafeSlice(0, v.size() - 1, v);
}
template <class A>
Vector<A> tail(const Vector<A>& v) {
  if (v.null()) platform::detail::vector::emptyVector("tail");
  return unsafeSlice(1, v.size() - 1, v);
}

template <class F, class A>
auto map(F&& f, const Vector<A>& v) {
  return generate(v.size(), [&f, &v](Int i) { return std::invoke(f, v[i]); });
}
// f(i, x), i counted from the view's first element.
template <class F, class A>
auto imap(F&& f, const Vector<A>& v) {
  return generate(v.size(), [&f, &v](Int i) { return std::invoke(f, i, v[i]); });
}
// f(i, x, acc) from the last element back to the first.
template <class F, class B, class A>
B ifoldr(F&& f, B z, const Vector<A>& v) {
  for (Int i = v.size(); i-- > 0;) z = std::invoke(f, i, v[i], std::move(z));
  return z;
}
// f(acc, i, x) from the first element.
template <class F, class B, class A>
B ifoldl(F&& f, B z, const Vector<A>& v) {
  for (Int i = 0; i < v.size(); ++i) z = std::invoke(f, std::move(z), i, v[i]);
  return z;
}

template <class P, class A>
Vector<A> filter(P&& p, const Vector<A>& v) {
  return platform::detail::vector::keepInto<A>(v, [&p](Int, const A& x, auto& emit) {
    if (std::invoke(p, x)) emit(x);
  });
}
// p(i, x); positions count every element, kept or not.
template <class P, class A>
Vector<A> ifilter(P&& p, const Vector<A>& v) {
  return platform::detail::vector::keepInto<A>(v, [&p](Int i, const A& x, auto& emit) {
    if (std::invoke(p, i, x)) emit(x);
  });
}
template <class F, class A>
auto mapMaybe(F&& f, const Vector<A>& v) {
  using B = typename ResultOf<F&, const A&>::value_type;
  return platform::detail::vector::keepInto<B>(v, [&f](Int, const A& x, auto& emit) {
    if (Maybe<B> b = std::invoke(f, x)) emit(std::move(*b));
  });
}
template <class F, class A>
auto imapMaybe(F&& f, const Vector<A>& v) {
  using B = typename ResultOf<F&, Int, const A&>::value_type;
  return platform::detail::vector::keepInto<B>(v, [&f](Int i, const A& x, auto& emit) {
    if (Maybe<B> b = std::invoke(f, i, x)) emit(std::move(*b));
  });
}

// In the monad of f's result: each element's action is bound before the
// next one starts (no applicative combination); the kept values are
// collected as a list and written into storage of v's length.
template <class F, class A>
auto mapMaybeM(F&& f, const Vector<A>& v) {
  using MB = ResultOf<F&, const A&>;
  using M = TagOf<MB>;
  using B = typename ArgOf<MB>::value_type;
  Int n = v.size();
  auto kept = monadic::mapMaybeM(std::forward<F>(f), monadic::generate<M>(n, [v](Int i) { return v[i]; }));
  return Monad<M>::bind(monadic::toList(kept),
                        [n](const List<B>& xs) { return Applicative<M>::pure(fromListN(n, xs)); });
}

template <class A>
auto stream(const Vector<A>& v) {
  return generic::stream(v);
}
template <class A>
Vector<A> unstream(const Bundle<TyIdentity, TyCon<Vector>, A>& b) {
  return generic::unstream<Vector<A>>(b);
}

template <class S, class A>
Vector<A> freeze(const MVector<S, A>& m) {
  platform::detail::vector::Store<A> st = platform::detail::vector::allocate<A>(m.size());
  if (m.size() > 0) std::copy(m.slots(), m.slots() + m.size(), st.get());
  return Vector<A>(std::move(st), 0, m.size());
}
template <class S, class A>
Vector<A> unsafeFreeze(const MVector<S, A>& m) noexcept {
  return Vector<A>(m.store(), m.offset(), m.size());
}
template <class S, class A>
MVector<S, A> thaw(const Vector<A>& v) {
  auto m = generic::MVector<MVector<S, A>>::basicUnsafeNew(v.size());
  generic::Vector<Vector<A>>::basicUnsafeCopy(m, v);
  return m;
}
// Shares v's storage: writes show through every vector that shares it.
template <class S, class A>
MVector<S, A> unsafeThaw(const Vector<A>& v) noexcept {
  return MVector<S, A>(v.store(), v.offset(), v.size());
}
// Runs f on the IO thread and freezes the mutable vector it returns.
template <class F>
  requires std::invocable<F&, RealWorld>
auto create(F&& f) {
  return unsafeFreeze(std::invoke(f, RealWorld{}));
}

}  // namespace strata::vector

namespace strata {

using vector::Vector;

template <IsShow A>
struct Show<vector::Vector<A>> : ShowDefaults<Show<vector::Vector<A>>, vector::Vector<A>> {
  static void showsPrec(Int, const vector::Vector<A>& v, String& out) { strata::showList(v, out); }
};

template <>
struct Functor<TyCon<vector::Vector>> : FunctorDefaults<Functor<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const vector::Vector<A>& v) {
    return vector::map(std::forward<Fn>(f), v);
  }
};

namespace platform::detail {
struct VectorElements {
  template <class V>
  static auto elems(const V& v) {
    return strata::vector::toList(v);
  }
  template <class F, class B, class V>
  static B foldr(F f, B z, const V& v) {
    for (Int i = v.size(); i-- > 0;) z = std::invoke(f, v[i], std::move(z));
    return z;
  }
  template <class F, class B, class V>
  static B foldl(F f, B z, const V& v) {
    for (const auto& x : v) z = std::invoke(f, std::move(z), x);
    return z;
  }
};
}  // namespace platform::detail

template <>
struct Foldable<TyCon<vector::Vector>> : platform::detail::OrderedFoldable<TyCon<vector::Vector>, platform::detail::VectorElements> {};

// Effects in position order, through a list; the result has v's length.
template <>
struct Traversable<TyCon<vector::Vector>>
    : TraversableDefaults<Traversable<TyCon<vector::Vector>>, TyCon<vector::Vector>> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const vector::Vector<A>& v) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([n = v.size()](const List<B>& bs) { return vector::fromListN(n, bs); },
                            Traversable<TyCon<List>>::template traverse<G>(f, vector::toList(v)));
  }
};

}  // namespace strata
