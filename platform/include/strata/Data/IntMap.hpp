// Integer-keyed maps: IntMap<V>, an immutable map from Int keys to values,
// ordered by the signed value of the key (negative keys first). It has the
// operations and costs of Map<Int, V> (a B-tree: size O(1),
// lookup, insertion and deletion O(log n)) and is a type of its own, so that
// its text form, encodings and hashes can be told apart from a Map's while
// agreeing with them where the platform says they agree.
//
//   IntMap<String> m = intmap::fromList(List<std::pair<Int, String>>{{3, "c"}, {-5, "x"}});
//   for (const auto& [k, v] : m) ...            // -5, then 3
//   Maybe<String> s = intmap::lookup(3, m);
//
// Namespace strata::intmap (the type is also strata::IntMap); the same
// operations as strata::map with Int keys: empty<V>(), singleton,
// fromList, fromListWith, fromAscList, fromDistinctAscList, size, null,
// lookup, member, notMember, findWithDefault, lookupMin, lookupMax, findMin,
// findMax, insert, insertWith, delete_, adjust, alter, deleteMin, deleteMax,
// union_, unionWith, unions, difference, intersection, intersectionWith,
// intersectionWithKey, mergeDeferred, link, split, splitLookup, foldr,
// foldl, foldrWithKey, foldlWithKey, foldMapWithKey, forEachWithKey,
// toList/toAscList/assocs, toDescList, keys, elems, map, mapWithKey,
// mapMaybe, mapMaybeWithKey, filter, filterWithKey, traverseWithKey,
// traverseMaybeWithKey (and their ...At<G> forms), valid. begin()/end() walk the
// (key, value) pairs in ascending signed order. m.asMap() is the same
// entries as a Map<Int, V> (shared, O(1)); IntMap<V>(map) the reverse.
// Interfaces: ==, <=>, Show ("fromList [(k,v),...]"), Functor, Foldable,
// Traversable over the values (tag TyCon<intmap::IntMap>).
#pragma once

#include "strata/Data/Map.hpp"

namespace strata::intmap {

using Key = Int;

// The only state is one Map<Int, V>. The functions below unwrap it with asMap(), call their
// namesake in strata::map and wrap the result again, so ordering, balancing and sharing are left
// to that map. Being a distinct class is what lets Show, Functor, Foldable and Traversable be
// specialised for it separately at the end of the header.
template <class V>
class IntMap {
 public:
  using key_type = Int;
  using mapped_type = V;
  using value_type = std::pair<Int, V>;
  using Tree = platform::detail::bt::Ref<value_type>;
  using iterator = platform::detail::bt::Iter<value_type>;
  using const_iterator = iterator;

  IntMap() noexcept = default;
  // Not explicit, so a braced list of pairs converts by itself; a Map or a bare tree needs the
  // type spelled out.
  IntMap(std::initializer_list<value_type> xs) : m_(xs) {}
  explicit IntMap(map::Map<Int, V> m) noexcept : m_(std::move(m)) {}
  // Adopts the tree as it is. Nothing here checks that its keys ascend in signed order, which
  // lookups rely on; valid() can test the result.
  explicit IntMap(Tree t) noexcept : m_(std::move(t)) {}

  Int size() const noexcept { return m_.size(); }
  bool null() const noexcept { return m_.null(); }
  iterator begin() const { return m_.begin(); }
  iterator end() const { return m_.end(); }
  const Tree& tree() const noexcept { return m_.tree(); }
  // The reference points into this object, so it must not outlive it; copy the Map to keep it
  // longer than a temporary IntMap.
  const map::Map<Int, V>& asMap() const noexcept { return m_; }

  // The constraint removes the operator when V has no ==, so a map of functions can still be built
  // and used, only not compared.
  friend bool operator==(const IntMap& a, const IntMap& b)
    requires std::equality_comparable<V>
  {
    return a.m_ == b.m_;
  }
  // The auto return type passes on whichever ordering category the Map comparison yields.
  friend auto operator<=>(const IntMap& a, const IntMap& b)
    requires std::three_way_comparable<V>
  {
    return a.m_ <=> b.m_;
  }

 private:
  map::Map<Int, V> m_;
};

}  // namespace strata::intmap
namespace strata::platform::detail::intmap {
using namespace strata::intmap;
// Reads second_type from the range's element type once references and const are stripped, so
// elements must be std::pair or offer the same member; a range of std::tuple does not compile.
template <class R>
using ValueOf = typename std::remove_cvref_t<std::ranges::range_value_t<R>>::second_type;
// The pairs of a range with their keys converted to Int.
template <class R>
std::vector<std::pair<Int, ValueOf<R>>> pairs(const R& xs) {
  std::vector<std::pair<Int, ValueOf<R>>> v;
  // The cast admits keys of other integer types but can change their order. An unsigned 64-bit key
  // of 2^64 - 1 becomes -1, so input ascending as 1, 2^64 - 1 arrives as 1, -1. Values are copied
  // and the source range is left alone.
  for (auto&& x : xs) v.emplace_back(static_cast<Int>(x.first), x.second);
  return v;
}
}  // namespace strata::platform::detail::intmap
namespace strata::intmap {

// V appears in no parameter and cannot be deduced, so callers write empty<V>().
template <class V>
IntMap<V> empty() {
  return IntMap<V>();
}
template <class V>
IntMap<V> singleton(Int k, V v) {
  return IntMap<V>(map::singleton(k, std::move(v)));
}
// The range is taken by const reference and must be iterable as const; some views, such as
// std::views::filter, are not and have to be copied into a container first.
template <std::ranges::input_range R>
IntMap<platform::detail::intmap::ValueOf<R>> fromList(const R& xs) {
  return IntMap<platform::detail::intmap::ValueOf<R>>(map::fromList(platform::detail::intmap::pairs(xs)));
}
template <class F, std::ranges::input_range R>
IntMap<platform::detail::intmap::ValueOf<R>> fromListWith(F f, const R& xs) {
  return IntMap<platform::detail::intmap::ValueOf<R>>(map::fromListWith(std::move(f), platform::detail::intmap::pairs(xs)));
}
// Unlike fromList, this expects keys that already ascend, judged after conversion to Int: -5, 3 is
// in order, 3, -5 is not.
template <std::ranges::input_range R>
IntMap<platform::detail::intmap::ValueOf<R>> fromAscList(const R& xs) {
  return IntMap<platform::detail::intmap::ValueOf<R>>(map::fromAscList(platform::detail::intmap::pairs(xs)));
}
// Keys strictly ascending in signed order, not checked; O(n).
template <std::ranges::input_range R>
IntMap<platform::detail::intmap::ValueOf<R>> fromDistinctAscList(const R& xs) {
  return IntMap<platform::detail::intmap::ValueOf<R>>(map::fromDistinctAscList(platform::detail::intmap::pairs(xs)));
}

template <class V>
Int size(const IntMap<V>& m) noexcept {
  return m.size();
}
template <class V>
bool null(const IntMap<V>& m) noexcept {
  return m.null();
}
template <class V>
Maybe<V> lookup(Int k, const IntMap<V>& m) {
  return map::lookup(k, m.asMap());
}
template <class V>
bool member(Int k, const IntMap<V>& m) {
  return map::member(k, m.asMap());
}
template <class V>
bool notMember(Int k, const IntMap<V>& m) {
  return !map::member(k, m.asMap());
}
// The caller builds d even when the key is found, and the result is returned by value, so a V is
// copied out either way.
template <class V>
V findWithDefault(const V& d, Int k, const IntMap<V>& m) {
  return map::findWithDefault(d, k, m.asMap());
}
template <class V>
Maybe<std::pair<Int, V>> lookupMin(const IntMap<V>& m) {
  return map::lookupMin(m.asMap());
}
template <class V>
Maybe<std::pair<Int, V>> lookupMax(const IntMap<V>& m) {
  return map::lookupMax(m.asMap());
}
// Raise "findMin: empty map has no minimal element" (Max alike).
template <class V>
std::pair<Int, V> findMin(const IntMap<V>& m) {
  // Must come before the dereference, since in an empty map begin() equals end() and there is no
  // pair to read.
  if (m.null()) error("findMin: empty map has no minimal element");
  // Iteration ascends by signed key, so the first pair holds the minimum: for keys 3 and -5 it is
  // the one at -5.
  return *m.begin();
}
template <class V>
std::pair<Int, V> findMax(const IntMap<V>& m) {
  if (m.null()) error("findMax: empty map has no maximal element");
  // Dereferencing the Maybe is allowed only because the check above has ruled out the empty map.
  return *map::lookupMax(m.asMap());
}

template <class V>
IntMap<V> insert(Int k, V v, const IntMap<V>& m) {
  return IntMap<V>(map::insert(k, std::move(v), m.asMap()));
}
template <class F, class V>
IntMap<V> insertWith(F f, Int k, V v, const IntMap<V>& m) {
  return IntMap<V>(map::insertWith(std::move(f), k, std::move(v), m.asMap()));
}
template <class V>
IntMap<V> delete_(Int k, const IntMap<V>& m) {
  return IntMap<V>(map::delete_(k, m.asMap()));
}
template <class F, class V>
IntMap<V> adjust(F f, Int k, const IntMap<V>& m) {
  return IntMap<V>(map::adjust(std::move(f), k, m.asMap()));
}
template <class F, class V>
IntMap<V> alter(F f, Int k, const IntMap<V>& m) {
  return IntMap<V>(map::alter(std::move(f), k, m.asMap()));
}
template <class V>
IntMap<V> deleteMin(const IntMap<V>& m) {
  return IntMap<V>(map::deleteMin(m.asMap()));
}
template <class V>
IntMap<V> deleteMax(const IntMap<V>& m) {
  return IntMap<V>(map::deleteMax(m.asMap()));
}

template <class V>
IntMap<V> union_(const IntMap<V>& a, const IntMap<V>& b) {
  return IntMap<V>(map::union_(a.asMap(), b.asMap()));
}
template <class F, class V>
IntMap<V> unionWith(F f, const IntMap<V>& a, const IntMap<V>& b) {
  return IntMap<V>(map::unionWith(std::move(f), a.asMap(), b.asMap()));
}
// Folds from the left, starting from an empty map: for a, b, c it computes
// union_(union_(union_(empty, a), b), c). Earlier maps are therefore always the left argument,
// which matters wherever keys collide. An empty range gives an empty map.
template <std::ranges::input_range R>
std::remove_cvref_t<std::ranges::range_value_t<R>> unions(const R& ms) {
  std::remove_cvref_t<std::ranges::range_value_t<R>> acc;
  for (const auto& m : ms) acc = union_(acc, m);
  return acc;
}
// The two value types may differ because b contributes only its keys; the values kept come from a.
template <class V, class W>
IntMap<V> difference(const IntMap<V>& a, const IntMap<W>& b) {
  return IntMap<V>(map::difference(a.asMap(), b.asMap()));
}
template <class V>
IntMap<V> intersection(const IntMap<V>& a, const IntMap<V>& b) {
  return IntMap<V>(map::intersection(a.asMap(), b.asMap()));
}
template <class F, class V, class U, class W = ResultOf<F&, const V&, const U&>>
IntMap<W> intersectionWith(F f, const IntMap<V>& a, const IntMap<U>& b) {
  return IntMap<W>(map::intersectionWith(std::move(f), a.asMap(), b.asMap()));
}
template <class F, class V, class U, class W = ResultOf<F&, const Int&, const V&, const U&>>
IntMap<W> intersectionWithKey(F f, const IntMap<V>& a, const IntMap<U>& b) {
  return IntMap<W>(map::intersectionWithKey(std::move(f), a.asMap(), b.asMap()));
}
// W is worked out from onlyA alone, called with a key and a value of a. The results of onlyB and
// both have to fit that same Lazy<W>, or the wrapping does not compile.
template <class FA, class FB, class FAB, class V, class U, class W = ResultOf<FA&, const Int&, const V&>>
IntMap<Lazy<W>> mergeDeferred(FA onlyA, FB onlyB, FAB both, const IntMap<V>& a, const IntMap<U>& b) {
  return IntMap<Lazy<W>>(map::mergeDeferred(std::move(onlyA), std::move(onlyB), std::move(both), a.asMap(), b.asMap()));
}
// For the result to stay ordered, k must lie above all keys of l and below all keys of r, as with
// l {-5}, k 0, r {3}. This wrapper does not test it.
template <class V>
IntMap<V> link(Int k, V v, const IntMap<V>& l, const IntMap<V>& r) {
  return IntMap<V>(map::link(k, std::move(v), l.asMap(), r.asMap()));
}
template <class V>
std::pair<IntMap<V>, IntMap<V>> split(Int k, const IntMap<V>& m) {
  auto [l, r] = map::split(k, m.asMap());
  // l and r name parts of a local pair and would be copied if returned plainly; the moves hand
  // their trees over instead.
  return {IntMap<V>(std::move(l)), IntMap<V>(std::move(r))};
}
// The middle component is the value stored at k, or nothing when k is absent; the outer two hold
// the smaller and the larger keys.
template <class V>
std::tuple<IntMap<V>, Maybe<V>, IntMap<V>> splitLookup(Int k, const IntMap<V>& m) {
  auto [l, v, r] = map::splitLookup(k, m.asMap());
  return {IntMap<V>(std::move(l)), std::move(v), IntMap<V>(std::move(r))};
}

// B is deduced from z alone, not from what f returns. A literal 0 makes the accumulator an int, so
// pass Int(0) when summing Int values.
template <class F, class B, class V>
B foldr(F f, B z, const IntMap<V>& m) {
  return map::foldr(std::move(f), std::move(z), m.asMap());
}
template <class F, class B, class V>
B foldl(F f, B z, const IntMap<V>& m) {
  return map::foldl(std::move(f), std::move(z), m.asMap());
}
template <class F, class B, class V>
B foldrWithKey(F f, B z, const IntMap<V>& m) {
  return map::foldrWithKey(std::move(f), std::move(z), m.asMap());
}
template <class F, class B, class V>
B foldlWithKey(F f, B z, const IntMap<V>& m) {
  return map::foldlWithKey(std::move(f), std::move(z), m.asMap());
}
template <class F, class V>
void forEachWithKey(F&& f, const IntMap<V>& m) {
  map::forEachWithKey(std::forward<F>(f), m.asMap());
}
template <class V>
List<std::pair<Int, V>> toAscList(const IntMap<V>& m) {
  return map::toAscList(m.asMap());
}
template <class V>
List<std::pair<Int, V>> toList(const IntMap<V>& m) {
  return map::toAscList(m.asMap());
}
template <class V>
List<std::pair<Int, V>> assocs(const IntMap<V>& m) {
  return map::toAscList(m.asMap());
}
template <class V>
List<std::pair<Int, V>> toDescList(const IntMap<V>& m) {
  return map::toDescList(m.asMap());
}
template <class V>
List<Int> keys(const IntMap<V>& m) {
  return map::keys(m.asMap());
}
// Values come in the order of their keys, not sorted among themselves.
template <class V>
List<V> elems(const IntMap<V>& m) {
  return map::elems(m.asMap());
}
template <class F, class V, class W = ResultOf<F&, const V&>>
IntMap<W> map(F f, const IntMap<V>& m) {
  // Lookup of a name before :: ignores functions, so map:: still means the namespace strata::map
  // although this function is called map too.
  return IntMap<W>(map::map(std::move(f), m.asMap()));
}
template <class F, class V, class W = ResultOf<F&, const Int&, const V&>>
IntMap<W> mapWithKey(F f, const IntMap<V>& m) {
  return IntMap<W>(map::mapWithKey(std::move(f), m.asMap()));
}
template <class F, class V>
IntMap<V> filter(F p, const IntMap<V>& m) {
  return IntMap<V>(map::filter(std::move(p), m.asMap()));
}
template <class F, class V>
IntMap<V> filterWithKey(F p, const IntMap<V>& m) {
  return IntMap<V>(map::filterWithKey(std::move(p), m.asMap()));
}
// f returns a Maybe, and ArgOf strips it to give W; entries for which f gives nothing are dropped.
template <class F, class V, class W = ArgOf<ResultOf<F&, const Int&, const V&>>>
IntMap<W> mapMaybeWithKey(F f, const IntMap<V>& m) {
  return IntMap<W>(map::mapMaybeWithKey(std::move(f), m.asMap()));
}
template <class F, class V, class W = ArgOf<ResultOf<F&, const V&>>>
IntMap<W> mapMaybe(F f, const IntMap<V>& m) {
  return IntMap<W>(map::mapMaybe(std::move(f), m.asMap()));
}
template <class F, class V>
auto foldMapWithKey(F f, const IntMap<V>& m) {
  return map::foldMapWithKey(std::move(f), m.asMap());
}
// G is the tag of the effect and is named by the caller. If f returns Maybe<String>, W is String
// and the result is a Maybe<IntMap<String>>.
template <class G, class F, class V>
auto traverseWithKeyAt(F&& f, const IntMap<V>& m) {
  using W = ArgOf<ResultOf<F&, const Int&, const V&>>;
  // The traversal leaves a Map inside the effect, where it cannot be wrapped directly, so fmap
  // does the conversion within G. Copying r shares its tree rather than its entries.
  return Functor<G>::fmap([](const map::Map<Int, W>& r) { return IntMap<W>(r); },
                          map::traverseWithKeyAt<G>(std::forward<F>(f), m.asMap()));
}
template <class F, class V>
auto traverseWithKey(F&& f, const IntMap<V>& m) {
  // Reads G off the result type of f, so callers need not name it.
  return traverseWithKeyAt<TagOf<ResultOf<F&, const Int&, const V&>>>(std::forward<F>(f), m);
}
// Here f returns an effect around a Maybe, hence two ArgOf steps: the inner one strips G, the
// outer one strips the Maybe.
template <class G, class F, class V>
auto traverseMaybeWithKeyAt(F&& f, const IntMap<V>& m) {
  using W = ArgOf<ArgOf<ResultOf<F&, const Int&, const V&>>>;
  return Functor<G>::fmap([](const map::Map<Int, W>& r) { return IntMap<W>(r); },
                          map::traverseMaybeWithKeyAt<G>(std::forward<F>(f), m.asMap()));
}
template <class F, class V>
auto traverseMaybeWithKey(F&& f, const IntMap<V>& m) {
  return traverseMaybeWithKeyAt<TagOf<ResultOf<F&, const Int&, const V&>>>(std::forward<F>(f), m);
}
// Useful after the routes that trust their input: fromDistinctAscList, link and the constructor
// from a Tree.
template <class V>
bool valid(const IntMap<V>& m) {
  return map::valid(m.asMap());
}

}  // namespace strata::intmap

namespace strata {

using intmap::IntMap;

template <IsShow V>
struct Show<intmap::IntMap<V>> : ShowDefaults<Show<intmap::IntMap<V>>, intmap::IntMap<V>> {
  // Passes d through unchanged, so the text, including any parentheses that precedence calls for,
  // is the same as that of the equal Map.
  static void showsPrec(Int d, const intmap::IntMap<V>& m, String& out) { Show<map::Map<Int, V>>::showsPrec(d, m.asMap(), out); }
};

template <>
struct Functor<TyCon<intmap::IntMap>> : FunctorDefaults<Functor<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  template <class Fn, class V>
  static intmap::IntMap<ResultOf<Fn&, const V&>> fmap(Fn&& f, const intmap::IntMap<V>& m) {
    // std::ref passes the caller's function object without copying it, so state it gathers stays
    // visible to the caller. The reference may dangle once fmap returns, so map::map must have
    // finished with f by then.
    return intmap::IntMap<ResultOf<Fn&, const V&>>(map::map(std::ref(f), m.asMap()));
  }
};

namespace platform::detail {
// Adapter that gives OrderedFoldable its access to the values. M is left generic and needs only an
// asMap() member; keys are not passed to f.
struct IntMapValues {
  template <class M>
  static auto elems(const M& m) {
    return strata::map::elems(m.asMap());
  }
  template <class F, class B, class M>
  static B foldr(F f, B z, const M& m) {
    return strata::map::foldr(f, std::move(z), m.asMap());
  }
  template <class F, class B, class M>
  static B foldl(F f, B z, const M& m) {
    return strata::map::foldl(f, std::move(z), m.asMap());
  }
};
}  // namespace platform::detail

template <>
struct Foldable<TyCon<intmap::IntMap>> : platform::detail::OrderedFoldable<TyCon<intmap::IntMap>, platform::detail::IntMapValues> {};

template <>
struct Traversable<TyCon<intmap::IntMap>>
    : TraversableDefaults<Traversable<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>> {
  // G cannot be deduced and must be given explicitly. The work is done by the Map instance with
  // its key type fixed to Int, and fmap then rewraps the Map inside the effect, as in
  // traverseWithKeyAt.
  template <class G, class Fn, class V>
  static auto traverse(Fn&& f, const intmap::IntMap<V>& m) {
    using B = ArgOf<ResultOf<Fn&, const V&>>;
    return Functor<G>::fmap([](const map::Map<Int, B>& r) { return intmap::IntMap<B>(r); },
                            Traversable<TyCon<map::Map, Int>>::template traverse<G>(f, m.asMap()));
  }
};

}  // namespace strata
