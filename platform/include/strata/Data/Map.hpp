// Ordered maps: Map<K, V>, an immutable finite map from keys ordered by `<`
// to values. A map is a B-tree of wide nodes with the size kept in every
// node, so size is constant time, lookup, insertion and deletion are
// logarithmic (an update copies one root-to-leaf path), union, difference
// and intersection are linear at worst and logarithmic when one side is
// small, and every copy shares its nodes.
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
//                difference(a, b), intersection(a, b), intersectionWith(f(x,
//                y)), intersectionWithKey(f(k, x, y)) (value types may
//                differ), mergeDeferred(onlyA(k, x), onlyB(k, y), both(k,
//                x, y), a, b) -> Map<K, Lazy<W>> (the general merge, every
//                value computed on first force), link(k, v, l, r)
//   splitting    split(k, m) -> (below, above), splitLookup(k, m)
//   traversal    begin()/end(): ascending (key, value) pairs; foldr(f, z, m)
//                with f(v, acc); foldl(f, z, m) with f(acc, v);
//                foldrWithKey(f(k, v, acc)), foldlWithKey(f(acc, k, v)),
//                forEachWithKey(f(k, v)); all in ascending key order, no
//                allocation
//   conversion   toList/toAscList/assocs, toDescList, keys, elems (Lists)
//   mapping      map(f, m), mapWithKey(f(k, v), m), filter(p, m),
//                filterWithKey(p(k, v), m), mapMaybe(f(v)), mapMaybeWithKey
//                (f(k, v) -> Maybe<W>), foldMapWithKey(f(k, v) -> monoid)
//   effects      traverseWithKey(f(k, v) -> G<W>, m) -> G<Map<K, W>>,
//                traverseMaybeWithKey(f(k, v) -> G<Maybe<W>>, m); ascending
//                key order; the ...At<G> forms name the applicative
//   checking     valid(m): order, sizes and balance hold
// Interfaces: ==, <=> (as the ascending lists of pairs), Show
// ("fromList [(k,v),...]"), Functor, Foldable and Traversable over the
// values (tag TyCon<map::Map, K>).
//
// The tree engine (strata::platform::detail::bt, Data/Map/Internal.hpp) is shared with
// Set, IntMap and IntSet.
#pragma once

#include <memory>

#include "strata/Data/Map/Internal.hpp"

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
  using Tree = platform::detail::bt::Ref<value_type>;
  using iterator = platform::detail::bt::Iter<value_type>;
  using const_iterator = iterator;

  Map() noexcept = default;
  // fromList: a later key wins.
  Map(std::initializer_list<value_type> xs)
      : root_(platform::detail::bt::fromVector(platform::detail::bt::sortLastWins<KeyFirst>(std::vector<value_type>(xs)))) {}
  explicit Map(Tree t) noexcept : root_(std::move(t)) {}

  Int size() const noexcept { return platform::detail::bt::sizeOf(root_); }
  bool null() const noexcept { return !root_; }
  iterator begin() const { return iterator(root_); }
  iterator end() const { return iterator(); }
  // The tree itself, for walks that need its nodes.
  const Tree& tree() const noexcept { return root_; }

  friend bool operator==(const Map& a, const Map& b)
    requires std::equality_comparable<K> && std::equality_comparable<V>
  {
    return platform::detail::bt::equal(a.root_, b.root_);
  }
  friend auto operator<=>(const Map& a, const Map& b)
    requires std::three_way_comparable<K> && std::three_way_comparable<V>
  {
    return platform::detail::bt::compare(a.root_, b.root_);
  }

 private:
  Tree root_;
};

}  // namespace strata::map
namespace strata::platform::detail::map {
using namespace strata::map;
template <class R>
using PairOf = std::remove_cvref_t<std::ranges::range_value_t<R>>;
template <class R>
using MapOf = Map<typename PairOf<R>::first_type, typename PairOf<R>::second_type>;
}  // namespace strata::platform::detail::map
namespace strata::map {

template <class K, class V>
Map<K, V> empty() {
  return Map<K, V>();
}
template <class K, class V>
Map<K, V> singleton(K k, V v) {
  using P = std::pair<K, V>;
  return Map<K, V>(platform::detail::bt::singleton<P>(P(std::move(k), std::move(v))));
}
// From any range of pairs (List, vector); of repeated keys the last wins.
template <std::ranges::input_range R>
platform::detail::map::MapOf<R> fromList(const R& xs) {
  using M = platform::detail::map::MapOf<R>;
  using P = typename M::value_type;
  return M(platform::detail::bt::fromVector(platform::detail::bt::sortLastWins<KeyFirst>(platform::detail::bt::collect<P>(xs))));
}
// Repeated keys combined by f(later value, earlier value).
template <class F, std::ranges::input_range R>
platform::detail::map::MapOf<R> fromListWith(F f, const R& xs) {
  using M = platform::detail::map::MapOf<R>;
  using P = typename M::value_type;
  auto combine = [&f](const P& n, const P& o) { return P(n.first, std::invoke(f, n.second, o.second)); };
  typename M::Tree t;
  for (auto&& x : xs) t = platform::detail::bt::insertWith<KeyFirst>(t, P(x), combine);
  return M(std::move(t));
}
// Keys ascending, repeats allowed (the last of each run kept); O(n).
template <std::ranges::input_range R>
platform::detail::map::MapOf<R> fromAscList(const R& xs) {
  using M = platform::detail::map::MapOf<R>;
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
  return M(platform::detail::bt::fromVector(std::move(v)));
}
// Keys strictly ascending, not checked; O(n). Other input gives a map that
// valid() rejects (and whose lookups may miss), never undefined behaviour.
template <std::ranges::input_range R>
platform::detail::map::MapOf<R> fromDistinctAscList(const R& xs) {
  using M = platform::detail::map::MapOf<R>;
  using P = typename M::value_type;
  return M(platform::detail::bt::fromVector(platform::detail::bt::collect<P>(xs)));
}
// The same, taking the pairs of a vector that is given up.
template <class K, class V>
  requires(!std::is_const_v<K>)
Map<K, V> fromDistinctAscList(std::vector<std::pair<K, V>>&& xs) {
  return Map<K, V>(platform::detail::bt::fromVector(std::move(xs)));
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
  if (const auto* p = platform::detail::bt::find<KeyFirst>(m.tree(), k)) return p->second;
  return Nothing;
}
template <class K, class V>
bool member(const K& k, const Map<K, V>& m) {
  return platform::detail::bt::find<KeyFirst>(m.tree(), k) != nullptr;
}
template <class K, class V>
bool notMember(const K& k, const Map<K, V>& m) {
  return !member(k, m);
}
template <class K, class V>
V findWithDefault(const V& d, const K& k, const Map<K, V>& m) {
  if (const auto* p = platform::detail::bt::find<KeyFirst>(m.tree(), k)) return p->second;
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
  return platform::detail::bt::at(m.tree(), m.size() - 1);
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
  return platform::detail::bt::at(m.tree(), m.size() - 1);
}
// The pair at position i of the ascending order; raises
// "Map.elemAt: index out of range" outside 0 .. size - 1.
template <class K, class V>
std::pair<K, V> elemAt(Int i, const Map<K, V>& m) {
  if (i < 0 || i >= m.size()) error("Map.elemAt: index out of range");
  return platform::detail::bt::at(m.tree(), i);
}
template <class K, class V>
Maybe<Int> lookupIndex(const K& k, const Map<K, V>& m) {
  Int i = platform::detail::bt::indexOf<KeyFirst>(m.tree(), k);
  if (i < 0) return Nothing;
  return i;
}

// Replaces the value (and the key) where k is present.
template <class K, class V>
Map<K, V> insert(K k, V v, const Map<K, V>& m) {
  return Map<K, V>(platform::detail::bt::insert<KeyFirst>(m.tree(), std::pair<K, V>(std::move(k), std::move(v))));
}
// Where k is present the value becomes f(v, old).
template <class F, class K, class V>
Map<K, V> insertWith(F f, K k, V v, const Map<K, V>& m) {
  using P = std::pair<K, V>;
  auto combine = [&f](const P& n, const P& o) { return P(o.first, std::invoke(f, n.second, o.second)); };
  return Map<K, V>(platform::detail::bt::insertWith<KeyFirst>(m.tree(), P(std::move(k), std::move(v)), combine));
}
// `delete`.
template <class K, class V>
Map<K, V> delete_(const K& k, const Map<K, V>& m) {
  return Map<K, V>(platform::detail::bt::erase<KeyFirst>(m.tree(), k));
}
// One search; the map itself where k is absent.
template <class F, class K, class V>
Map<K, V> adjust(F f, const K& k, const Map<K, V>& m) {
  using P = std::pair<K, V>;
  platform::detail::bt::Path<P> path;
  platform::detail::bt::search<KeyFirst>(m.tree(), k, path, true);
  if (!path.found) return m;
  const P& p = path.last->entry(path.pos);
  return Map<K, V>(platform::detail::bt::replaceAt(path, P(p.first, std::invoke(f, p.second))));
}
// f(Maybe old value) -> Maybe new value: Nothing deletes, Just inserts (the
// key given replacing the stored one, as insert does); one search.
template <class F, class K, class V>
Map<K, V> alter(F f, const K& k, const Map<K, V>& m) {
  using P = std::pair<K, V>;
  platform::detail::bt::Path<P> path;
  platform::detail::bt::search<KeyFirst>(m.tree(), k, path, true);
  Maybe<V> r = std::invoke(f, path.found ? Maybe<V>(path.last->entry(path.pos).second) : Maybe<V>());
  if (!r) return path.found ? Map<K, V>(platform::detail::bt::eraseAt(path)) : m;
  if (path.found) return Map<K, V>(platform::detail::bt::replaceAt(path, P(k, std::move(*r))));
  return Map<K, V>(platform::detail::bt::insertAt(m.tree(), path, P(k, std::move(*r))));
}
template <class K, class V>
Map<K, V> deleteMin(const Map<K, V>& m) {
  if (m.null()) return m;
  return Map<K, V>(platform::detail::bt::deleteAt(m.tree(), 0));
}
template <class K, class V>
Map<K, V> deleteMax(const Map<K, V>& m) {
  if (m.null()) return m;
  return Map<K, V>(platform::detail::bt::deleteAt(m.tree(), m.size() - 1));
}

// `union`: the keys of both; a's value where both have the key.
template <class K, class V>
Map<K, V> union_(const Map<K, V>& a, const Map<K, V>& b) {
  using P = std::pair<K, V>;
  auto left = [](const P& x, const P&) -> const P& { return x; };
  return Map<K, V>(platform::detail::bt::unionWith<KeyFirst>(a.tree(), b.tree(), left));
}
template <class F, class K, class V>
Map<K, V> unionWith(F f, const Map<K, V>& a, const Map<K, V>& b) {
  using P = std::pair<K, V>;
  auto combine = [&f](const P& x, const P& y) { return P(x.first, std::invoke(f, x.second, y.second)); };
  return Map<K, V>(platform::detail::bt::unionWith<KeyFirst>(a.tree(), b.tree(), combine));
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
  return Map<K, V>(platform::detail::bt::difference<KeyFirst>(a.tree(), b.tree()));
}
template <class K, class V>
Map<K, V> intersection(const Map<K, V>& a, const Map<K, V>& b) {
  using P = std::pair<K, V>;
  auto left = [](const P& x, const P&) -> const P& { return x; };
  return Map<K, V>(platform::detail::bt::intersectionWith<KeyFirst>(a.tree(), b.tree(), left));
}
// The keys of both, each with f(a's value, b's value); a's key is kept.
template <class F, class K, class V, class U, class W = ResultOf<F&, const V&, const U&>>
Map<K, W> intersectionWith(F f, const Map<K, V>& a, const Map<K, U>& b) {
  using R = std::pair<K, W>;
  auto combine = [&f](const std::pair<K, V>& x, const std::pair<K, U>& y) {
    return R(x.first, std::invoke(f, x.second, y.second));
  };
  return Map<K, W>(platform::detail::bt::intersectionMap<KeyFirst, R>(a.tree(), b.tree(), combine));
}
// The same with f(key, a's value, b's value), in ascending key order.
template <class F, class K, class V, class U, class W = ResultOf<F&, const K&, const V&, const U&>>
Map<K, W> intersectionWithKey(F f, const Map<K, V>& a, const Map<K, U>& b) {
  using R = std::pair<K, W>;
  auto combine = [&f](const std::pair<K, V>& x, const std::pair<K, U>& y) {
    return R(x.first, std::invoke(f, x.first, x.second, y.second));
  };
  return Map<K, W>(platform::detail::bt::intersectionMap<KeyFirst, R>(a.tree(), b.tree(), combine));
}

// The general merge, deferring every value: each key of a or b, its value
// computed when first forced, at most once: onlyA(k, x) for a key of a
// alone, onlyB(k, y) for a key of b alone, both(k, x, y) for a key of both
// (a's key kept). Building the map calls none of them and forces no input
// value. b is split once at each key of a that is reached; a subtree held
// by one side only is mapped whole, with no key comparison.
template <class FA, class FB, class FAB, class K, class V, class U, class W = ResultOf<FA&, const K&, const V&>>
  requires std::same_as<W, ResultOf<FB&, const K&, const U&>> &&
           std::same_as<W, ResultOf<FAB&, const K&, const V&, const U&>>
Map<K, Lazy<W>> mergeDeferred(FA onlyA, FB onlyB, FAB both, const Map<K, V>& a, const Map<K, U>& b) {
  using R = std::pair<K, Lazy<W>>;
  // Shared by every deferred value, which may outlive this call.
  auto fa = std::make_shared<const FA>(std::move(onlyA));
  auto fb = std::make_shared<const FB>(std::move(onlyB));
  auto fab = std::make_shared<const FAB>(std::move(both));
  auto left = [&fa](const std::pair<K, V>& x) {
    return R(x.first, Lazy<W>::delay([fa, x] { return std::invoke(*fa, x.first, x.second); }));
  };
  auto right = [&fb](const std::pair<K, U>& y) {
    return R(y.first, Lazy<W>::delay([fb, y] { return std::invoke(*fb, y.first, y.second); }));
  };
  auto inBoth = [&fab](const std::pair<K, V>& x, const std::pair<K, U>& y) {
    return R(x.first, Lazy<W>::delay([fab, x, v = y.second] { return std::invoke(*fab, x.first, x.second, v); }));
  };
  return Map<K, Lazy<W>>(platform::detail::bt::mergeMap<KeyFirst, R>(a.tree(), b.tree(), left, right, inBoth));
}

// The join: every key of l (all below k), then (k, v), then every key of r
// (all above k); O(log n). Keys out of order are not checked.
template <class K, class V>
Map<K, V> link(K k, V v, const Map<K, V>& l, const Map<K, V>& r) {
  return Map<K, V>(platform::detail::bt::link<std::pair<K, V>>(std::pair<K, V>(std::move(k), std::move(v)), l.tree(), r.tree()));
}

// (keys below k, keys above k).
template <class K, class V>
std::pair<Map<K, V>, Map<K, V>> split(const K& k, const Map<K, V>& m) {
  auto [l, v, r] = platform::detail::bt::split<KeyFirst>(m.tree(), k);
  return {Map<K, V>(std::move(l)), Map<K, V>(std::move(r))};
}
// (keys below k, the value at k, keys above k).
template <class K, class V>
std::tuple<Map<K, V>, Maybe<V>, Map<K, V>> splitLookup(const K& k, const Map<K, V>& m) {
  auto [l, p, r] = platform::detail::bt::split<KeyFirst>(m.tree(), k);
  Maybe<V> v;
  if (p) v = std::move(p->second);
  return {Map<K, V>(std::move(l)), std::move(v), Map<K, V>(std::move(r))};
}

// Folds in ascending key order; the strict forms of the platform's folds.
template <class F, class B, class K, class V>
B foldr(F f, B z, const Map<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, p.second, std::move(z)); };
  platform::detail::bt::forEachDesc(m.tree(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldl(F f, B z, const Map<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, std::move(z), p.second); };
  platform::detail::bt::forEach(m.tree(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldrWithKey(F f, B z, const Map<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, p.first, p.second, std::move(z)); };
  platform::detail::bt::forEachDesc(m.tree(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldlWithKey(F f, B z, const Map<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, std::move(z), p.first, p.second); };
  platform::detail::bt::forEach(m.tree(), step);
  return z;
}
// f(k, v) for each entry in ascending key order.
template <class F, class K, class V>
void forEachWithKey(F&& f, const Map<K, V>& m) {
  auto step = [&f](const std::pair<K, V>& p) { std::invoke(f, p.first, p.second); };
  platform::detail::bt::forEach(m.tree(), step);
}

template <class K, class V>
List<std::pair<K, V>> toAscList(const Map<K, V>& m) {
  return platform::detail::bt::toList(m.tree());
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
  platform::detail::bt::forEachDesc(m.tree(), push);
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
  return Map<K, W>(platform::detail::bt::mapTree<std::pair<K, W>>(m.tree(), g));
}
template <class F, class K, class V, class W = ResultOf<F&, const K&, const V&>>
Map<K, W> mapWithKey(F f, const Map<K, V>& m) {
  auto g = [&f](const std::pair<K, V>& p) { return std::pair<K, W>(p.first, std::invoke(f, p.first, p.second)); };
  return Map<K, W>(platform::detail::bt::mapTree<std::pair<K, W>>(m.tree(), g));
}
template <class F, class K, class V>
Map<K, V> filter(F p, const Map<K, V>& m) {
  auto g = [&p](const std::pair<K, V>& x) -> bool { return std::invoke(p, x.second); };
  return Map<K, V>(platform::detail::bt::filter(m.tree(), g));
}
template <class F, class K, class V>
Map<K, V> filterWithKey(F p, const Map<K, V>& m) {
  auto g = [&p](const std::pair<K, V>& x) -> bool { return std::invoke(p, x.first, x.second); };
  return Map<K, V>(platform::detail::bt::filter(m.tree(), g));
}

// f(v) or f(k, v) -> Maybe<W>: the entries given Just, in one pass, f
// called in ascending key order.
template <class F, class K, class V, class W = ArgOf<ResultOf<F&, const K&, const V&>>>
Map<K, W> mapMaybeWithKey(F f, const Map<K, V>& m) {
  using R = std::pair<K, W>;
  auto g = [&f](const std::pair<K, V>& p) -> Maybe<R> {
    Maybe<W> w = std::invoke(f, p.first, p.second);
    if (!w) return Nothing;
    return R(p.first, std::move(*w));
  };
  return Map<K, W>(platform::detail::bt::mapMaybeTree<R>(m.tree(), g));
}
template <class F, class K, class V, class W = ArgOf<ResultOf<F&, const V&>>>
Map<K, W> mapMaybe(F f, const Map<K, V>& m) {
  return mapMaybeWithKey([&f](const K&, const V& v) { return std::invoke(f, v); }, m);
}

// f(k, v) combined by the monoid of its result, in ascending key order.
template <class F, class K, class V, class M = ResultOf<F&, const K&, const V&>>
M foldMapWithKey(F f, const Map<K, V>& m) {
  M acc = Monoid<M>::mempty();
  auto step = [&](const std::pair<K, V>& p) { acc = Monoid<M>::mappend(acc, std::invoke(f, p.first, p.second)); };
  platform::detail::bt::forEach(m.tree(), step);
  return acc;
}

// f(k, v) -> G<W> in the applicative G, effects in ascending key order;
// the result keeps the keys and the shape. traverseWithKey finds G from
// f's result type.
template <class G, class F, class K, class V>
auto traverseWithKeyAt(F&& f, const Map<K, V>& m) {
  using W = ArgOf<ResultOf<F&, const K&, const V&>>;
  using R = std::pair<K, W>;
  auto g = [&f](Int, const std::pair<K, V>& p) {
    return Functor<G>::fmap([k = p.first](const W& w) { return R(k, w); }, std::invoke(f, p.first, p.second));
  };
  return Functor<G>::fmap([](const platform::detail::bt::Ref<R>& t) { return Map<K, W>(t); },
                          platform::detail::bt::traverseTree<G, R>(m.tree(), 0, g));
}
template <class F, class K, class V>
auto traverseWithKey(F&& f, const Map<K, V>& m) {
  return traverseWithKeyAt<TagOf<ResultOf<F&, const K&, const V&>>>(std::forward<F>(f), m);
}

// f(k, v) -> G<Maybe<W>>: one effect per entry in ascending key order; a
// Just keeps the key with the new value, a Nothing drops it, the result
// assembled as the effects combine.
template <class G, class F, class K, class V>
auto traverseMaybeWithKeyAt(F&& f, const Map<K, V>& m) {
  using W = ArgOf<ArgOf<ResultOf<F&, const K&, const V&>>>;
  using R = std::pair<K, W>;
  auto g = [&f](const std::pair<K, V>& p) {
    return Functor<G>::fmap(
        [k = p.first](const Maybe<W>& w) -> Maybe<R> {
          if (!w) return Nothing;
          return R(k, *w);
        },
        std::invoke(f, p.first, p.second));
  };
  return Functor<G>::fmap([](const platform::detail::bt::Ref<R>& t) { return Map<K, W>(t); },
                          platform::detail::bt::traverseMaybeTree<G, R>(m.tree(), g));
}
template <class F, class K, class V>
auto traverseMaybeWithKey(F&& f, const Map<K, V>& m) {
  return traverseMaybeWithKeyAt<TagOf<ResultOf<F&, const K&, const V&>>>(std::forward<F>(f), m);
}

template <class K, class V>
bool valid(const Map<K, V>& m) {
  return platform::detail::bt::valid<KeyFirst>(m.tree());
}

}  // namespace strata::map

namespace strata {

using map::Map;

namespace platform::detail {
// The text form of a container walked in its own order: "fromList [x,...]",
// in parentheses above precedence 10.
template <class T>
struct FromListShow : ShowDefaults<Show<T>, T> {
  static void showsPrec(Int d, const T& c, String& out) {
    if (d > 10) out.push_back('(');
    out += "fromList ";
    strata::showList(c, out);
    if (d > 10) out.push_back(')');
  }
};
}  // namespace platform::detail

template <IsShow K, IsShow V>
struct Show<map::Map<K, V>> : platform::detail::FromListShow<map::Map<K, V>> {};

// Over the values, keys fixed.
template <class K>
struct Functor<TyCon<map::Map, K>> : FunctorDefaults<Functor<TyCon<map::Map, K>>, TyCon<map::Map, K>> {
  template <class Fn, class V>
  static map::Map<K, ResultOf<Fn&, const V&>> fmap(Fn&& f, const map::Map<K, V>& m) {
    return map::map(std::ref(f), m);
  }
};

namespace platform::detail {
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
    return strata::map::elems(m);
  }
  template <class F, class B, class M>
  static B foldr(F f, B z, const M& m) {
    return strata::map::foldr(f, std::move(z), m);
  }
  template <class F, class B, class M>
  static B foldl(F f, B z, const M& m) {
    return strata::map::foldl(f, std::move(z), m);
  }
};
}  // namespace platform::detail

template <class K>
struct Foldable<TyCon<map::Map, K>> : platform::detail::OrderedFoldable<TyCon<map::Map, K>, platform::detail::MapValues> {};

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
          return map::Map<K, B>(platform::detail::bt::fromVector(std::move(v)));
        },
        vs);
  }
};

}  // namespace strata

// Declared for the containers of other libraries that show and fold as maps
// do (hashmap).
namespace strata::kiln {
using strata::platform::detail::FromListShow;
using strata::platform::detail::OrderedFoldable;
}  // namespace strata::kiln
