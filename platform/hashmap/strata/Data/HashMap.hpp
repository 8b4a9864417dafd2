// Hash maps: HashMap<K, V>, an immutable finite map from keys with a
// Hashable implementation and == to values, on the hash array mapped trie
// of Data/HashMap/Internal.hpp. Lookup, insertion and deletion hash the key
// once and descend at most 13 trie levels; copies share their nodes; union,
// intersection, mapping, filtering and traversal reuse the stored hashes
// and hash no key.
//
//   HashMap<String, Int> m = hashmap::fromList(List<std::pair<String, Int>>{{"a", 1}, {"b", 2}});
//   HashMap<String, Int> n = hashmap::insert("c", 3, m);        // m unchanged
//   Maybe<Int> v = hashmap::lookup("b", n);                     // Just 2
//   for (const auto& [k, x] : n) ...                            // the map's order
//
// The order of every walk, list and text form: entries by the hashes of
// their keys (Hashable's hash), read five bits at a time from the lowest;
// keys of equal hash in the order their group keeps, which is the order in
// which they were inserted, the first map's before the second's in a union.
// The order depends on the keys alone, never on the history, but for keys of
// equal hash.
//
// Values are computed when an operation builds its result (these are the
// value-forcing forms); a map whose values must wait until used holds
// Lazy<V>.
//
// Namespace strata::hashmap (the type is also strata::HashMap), the map
// last:
//   building     empty<K, V>(), singleton(k, v), fromList(xs) (a later key
//                wins), fromListWith(f, xs) (f(later, earlier)); the
//                constructor HashMap<K, V>{{k, v}, ...} is fromList
//   size         size(m) O(1), null(m)
//   queries      lookup(k, m) -> Maybe<V>, member(k, m), findWithDefault(d, k, m)
//   updates      insert(k, v, m), insertWith(f, k, v, m) (f(new, old)),
//                delete_(k, m), adjust(f, k, m), alter(f, k, m) with
//                f(Maybe<V>) -> Maybe<V>, alterF(f, k, m) in any functor
//   combining    union_(a, b) (a's value where both have the key),
//                unionWith(f, a, b), unionWithKey(f, a, b), intersection(a, b),
//                intersectionWith(f, a, b), intersectionWithKey(f, a, b): f
//                always gets a's value first
//   mapping      map(f, m), mapWithKey(f(k, v), m), mapMaybe(f, m),
//                mapMaybeWithKey(f(k, v), m), filter(p, m), filterWithKey(p(k, v), m),
//                traverseWithKey(f(k, v), m) (effects in the map's order)
//   folds        foldr(f(v, acc), z, m), foldl(f(acc, v), z, m),
//                foldrWithKey(f(k, v, acc)), foldlWithKey(f(acc, k, v)),
//                foldMapWithKey(f(k, v), m), forEachWithKey(f(k, v), m);
//                begin()/end() over the (key, value) pairs
//   conversion   toList(m), keys(m), elems(m) (Lists, the map's order)
//   checking     valid(m): the trie's layout and stored hashes hold
// insert, insertWith, delete_, adjust and alter take the map by value: a
// caller that gives its map up (std::move) lets the update change the
// nodes it alone holds in place instead of copying the path.
// Interfaces: == (the same keys with equal values), Show ("fromList
// [(k,v),...]" in the map's order), Functor, Foldable and Traversable over
// the values (tag TyCon<hashmap::HashMap, K>).
#pragma once

#include <initializer_list>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "strata/Data/Hashable/Class.hpp"
#include "strata/Data/HashMap/Internal.hpp"
#include "strata/Data/Map.hpp"

namespace strata::hashmap {

namespace detail::map {
namespace hamt = strata::hashmap::detail::hamt;
using strata::map::KeyFirst;

template <class K>
hamt::Hash hashOf(const K& k) {
  return static_cast<hamt::Hash>(hashable::Hashable<K>::hash(k));
}
}  // namespace detail::map

template <class K, class V>
class HashMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using Root = detail::hamt::Ref<value_type>;
  using iterator = detail::hamt::Iter<value_type>;
  using const_iterator = iterator;

  HashMap() noexcept = default;
  // fromList: a later key wins.
  HashMap(std::initializer_list<value_type> xs);
  HashMap(Root r, Int n) noexcept : root_(std::move(r)), size_(n) {}

  Int size() const noexcept { return size_; }
  bool null() const noexcept { return size_ == 0; }
  iterator begin() const { return iterator(root_.get()); }
  iterator end() const { return iterator(); }
  // The trie itself, for walks that need its shape.
  const Root& root() const& noexcept { return root_; }
  // The trie taken out of a map that is given up (no count changes).
  Root root() && noexcept { return std::move(root_); }

  friend bool operator==(const HashMap& a, const HashMap& b)
    requires std::equality_comparable<K> && std::equality_comparable<V>
  {
    return a.size_ == b.size_ && detail::hamt::equal<detail::map::KeyFirst>(a.root_.get(), b.root_.get());
  }

 private:
  Root root_;
  Int size_ = 0;
};

namespace detail::map {
template <class R>
using PairOf = std::remove_cvref_t<std::ranges::range_value_t<R>>;
template <class R>
using MapOf = HashMap<typename PairOf<R>::first_type, typename PairOf<R>::second_type>;

template <class K, class V>
using Entry = hamt::Entry<std::pair<K, V>>;

struct Later {
  template <class P>
  P operator()(P&& incoming, const P&) const {
    return std::move(incoming);
  }
};

// m with the pair (k, v) of hash h; combine as for hamt::insertAt.
template <class K, class V, class C>
HashMap<K, V> insertHashed(hamt::Hash h, K k, V v, HashMap<K, V> m, C& combine) {
  const Int n = m.size();
  typename HashMap<K, V>::Root root = std::move(m).root();
  Entry<K, V> e{h, std::pair<K, V>(std::move(k), std::move(v))};
  Int added = 0;
  hamt::insertRoot<KeyFirst>(root, e, combine, added);
  return HashMap<K, V>(std::move(root), n + added);
}

template <class K, class V>
HashMap<K, V> eraseHashed(hamt::Hash h, const K& k, HashMap<K, V> m) {
  const Int n = m.size();
  typename HashMap<K, V>::Root root = std::move(m).root();
  const bool gone = hamt::eraseRoot<KeyFirst>(root, h, k);
  return HashMap<K, V>(std::move(root), gone ? n - 1 : n);
}

template <class M, class R, class C>
M build(const R& xs, C& combine) {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  typename M::Root root;
  Int n = 0;
  for (auto&& x : xs) {
    std::pair<K, V> p(x);
    Entry<K, V> e{hashOf(p.first), std::move(p)};
    hamt::insertRoot<KeyFirst>(root, e, combine, n);
  }
  return M(std::move(root), n);
}
}  // namespace detail::map

template <class K, class V>
HashMap<K, V>::HashMap(std::initializer_list<value_type> xs) {
  detail::map::Later later;
  *this = detail::map::build<HashMap>(xs, later);
}

template <class K, class V>
HashMap<K, V> empty() {
  return HashMap<K, V>();
}
template <class K, class V>
HashMap<K, V> singleton(K k, V v) {
  detail::map::Later later;
  return detail::map::insertHashed(detail::map::hashOf(k), std::move(k), std::move(v), HashMap<K, V>(), later);
}
// From any range of pairs (List, vector); of repeated keys the last wins.
template <std::ranges::input_range R>
detail::map::MapOf<R> fromList(const R& xs) {
  detail::map::Later later;
  return detail::map::build<detail::map::MapOf<R>>(xs, later);
}
// Repeated keys combined by f(later value, earlier value).
template <class F, std::ranges::input_range R>
detail::map::MapOf<R> fromListWith(F f, const R& xs) {
  using P = detail::map::PairOf<R>;
  auto combine = [&f](P&& n, const P& o) { return P(o.first, std::invoke(f, std::move(n.second), o.second)); };
  return detail::map::build<detail::map::MapOf<R>>(xs, combine);
}

template <class K, class V>
Int size(const HashMap<K, V>& m) noexcept {
  return m.size();
}
template <class K, class V>
bool null(const HashMap<K, V>& m) noexcept {
  return m.null();
}

// The queries are inlined into their callers, the search with them, so that
// a caller's independent lookups overlap their misses.
template <class K, class V>
[[gnu::always_inline]] inline Maybe<V> lookup(const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  if (const auto* p = detail::hamt::find<detail::map::KeyFirst>(m.root().get(), detail::map::hashOf(k), k)) return p->second;
  return Nothing;
}
template <class K, class V>
[[gnu::always_inline]] inline bool member(const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return detail::hamt::find<detail::map::KeyFirst>(m.root().get(), detail::map::hashOf(k), k) != nullptr;
}
template <class K, class V>
[[gnu::always_inline]] inline V findWithDefault(const std::type_identity_t<V>& d, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  if (const auto* p = detail::hamt::find<detail::map::KeyFirst>(m.root().get(), detail::map::hashOf(k), k)) return p->second;
  return d;
}

// Replaces the value (and the key) where k is present.
template <class K, class V>
HashMap<K, V> insert(std::type_identity_t<K> k, std::type_identity_t<V> v, HashMap<K, V> m) {
  detail::map::Later later;
  const auto h = detail::map::hashOf(k);
  return detail::map::insertHashed(h, std::move(k), std::move(v), std::move(m), later);
}
// Where k is present the value becomes f(v, old); the old key stays.
template <class F, class K, class V>
HashMap<K, V> insertWith(F f, std::type_identity_t<K> k, std::type_identity_t<V> v, HashMap<K, V> m) {
  using P = std::pair<K, V>;
  auto combine = [&f](P&& n, const P& o) { return P(o.first, std::invoke(f, std::move(n.second), o.second)); };
  const auto h = detail::map::hashOf(k);
  return detail::map::insertHashed(h, std::move(k), std::move(v), std::move(m), combine);
}
// `delete`.
template <class K, class V>
HashMap<K, V> delete_(const std::type_identity_t<K>& k, HashMap<K, V> m) {
  return detail::map::eraseHashed(detail::map::hashOf(k), k, std::move(m));
}
// A map given up by its caller, with nodes it alone holds all the way to k,
// has its value replaced where it is: one search, no copy.
template <class F, class K, class V>
HashMap<K, V> adjust(F f, const std::type_identity_t<K>& k, HashMap<K, V> m) {
  const auto h = detail::map::hashOf(k);
  bool shared = false;
  auto* e = detail::hamt::findForUpdate<detail::map::KeyFirst>(m.root(), h, k, shared);
  if (!e) return m;
  if (!shared) {
    V v(std::invoke(f, std::as_const(e->payload.second)));
    e->payload.second = std::move(v);
    return m;
  }
  K key = e->payload.first;
  V v(std::invoke(f, std::as_const(e->payload.second)));
  detail::map::Later later;
  return detail::map::insertHashed(h, std::move(key), std::move(v), std::move(m), later);
}
// f(Maybe old value) -> Maybe new value: Nothing deletes, Just inserts. As
// for adjust, a value of a map given up is replaced where it is.
template <class F, class K, class V>
HashMap<K, V> alter(F f, const std::type_identity_t<K>& k, HashMap<K, V> m) {
  const auto h = detail::map::hashOf(k);
  bool shared = false;
  auto* e = detail::hamt::findForUpdate<detail::map::KeyFirst>(m.root(), h, k, shared);
  const std::pair<K, V>* p = e ? &e->payload : nullptr;
  Maybe<V> r = std::invoke(f, p ? Maybe<V>(p->second) : Maybe<V>());
  if (r) {
    if (e && !shared) {
      e->payload.first = k;  // as an insertion would, the given key replaces the stored one
      e->payload.second = std::move(*r);
      return m;
    }
    detail::map::Later later;
    return detail::map::insertHashed(h, K(k), std::move(*r), std::move(m), later);
  }
  return p ? detail::map::eraseHashed(h, k, std::move(m)) : m;
}
// The alteration in a functor: f(Maybe old value) gives an action whose
// result is the Maybe new value; the result is that action mapped to the
// altered map. k is hashed once, here.
template <class F, class K, class V>
auto alterF(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  using GR = ResultOf<F&, Maybe<V>>;
  const auto h = detail::map::hashOf(k);
  const auto* p = detail::hamt::find<detail::map::KeyFirst>(m.root().get(), h, k);
  const bool present = p != nullptr;
  GR r = std::invoke(f, present ? Maybe<V>(p->second) : Maybe<V>());
  return Functor<TagOf<GR>>::fmap(
      [m, key = K(k), h, present](const Maybe<V>& nv) -> HashMap<K, V> {
        if (nv) {
          detail::map::Later later;
          return detail::map::insertHashed(h, key, *nv, m, later);
        }
        return present ? detail::map::eraseHashed(h, key, m) : m;
      },
      r);
}

namespace detail::map {
template <class K, class V, class C>
HashMap<K, V> unionBy(C& combine, const HashMap<K, V>& a, const HashMap<K, V>& b) {
  if (a.null()) return b;
  if (b.null()) return a;
  hamt::Union<KeyFirst, std::pair<K, V>, C> u{combine};
  auto out = u.nodes(a.root().get(), b.root().get(), 0);
  return HashMap<K, V>(std::move(out.node), a.size() + b.size() - u.common);
}
}  // namespace detail::map

// `union`: the keys of both; a's entry where both have the key.
template <class K, class V>
HashMap<K, V> union_(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  auto left = [](const std::pair<K, V>& x, const std::pair<K, V>&) -> const std::pair<K, V>& { return x; };
  return detail::map::unionBy(left, a, b);
}
// f(k, a's value, b's value) for a key of both, a's key kept.
template <class F, class K, class V>
HashMap<K, V> unionWithKey(F f, const HashMap<K, V>& a, const HashMap<K, V>& b) {
  using P = std::pair<K, V>;
  auto combine = [&f](const P& x, const P& y) { return P(x.first, std::invoke(f, x.first, x.second, y.second)); };
  return detail::map::unionBy(combine, a, b);
}
template <class F, class K, class V>
HashMap<K, V> unionWith(F f, const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return unionWithKey([&f](const K&, const V& x, const V& y) { return std::invoke(f, x, y); }, a, b);
}

// The keys of both, each with f(k, a's value, b's value).
template <class F, class K, class V, class W, class X = ResultOf<F&, const K&, const V&, const W&>>
HashMap<K, X> intersectionWithKey(F f, const HashMap<K, V>& a, const HashMap<K, W>& b) {
  using PA = std::pair<K, V>;
  using PB = std::pair<K, W>;
  using PR = std::pair<K, X>;
  if (a.null() || b.null()) return HashMap<K, X>();
  auto combine = [&f](const PA& x, const PB& y) { return PR(x.first, std::invoke(f, x.first, x.second, y.second)); };
  detail::hamt::Intersection<detail::map::KeyFirst, PA, PB, PR, decltype(combine)> i{combine};
  auto out = i.nodes(a.root().get(), b.root().get(), 0);
  return HashMap<K, X>(std::move(out.node), i.count);
}
template <class F, class K, class V, class W, class X = ResultOf<F&, const V&, const W&>>
HashMap<K, X> intersectionWith(F f, const HashMap<K, V>& a, const HashMap<K, W>& b) {
  return intersectionWithKey([&f](const K&, const V& x, const W& y) -> X { return std::invoke(f, x, y); }, a, b);
}
// The keys of both with a's values.
template <class K, class V, class W>
HashMap<K, V> intersection(const HashMap<K, V>& a, const HashMap<K, W>& b) {
  return intersectionWithKey([](const K&, const V& x, const W&) -> V { return x; }, a, b);
}

// The values through f(k, v); the keys and the layout kept.
template <class F, class K, class V, class W = ResultOf<F&, const K&, const V&>>
HashMap<K, W> mapWithKey(F f, const HashMap<K, V>& m) {
  if (m.null()) return HashMap<K, W>();
  auto g = [&f](const std::pair<K, V>& p) { return std::pair<K, W>(p.first, std::invoke(f, p.first, p.second)); };
  return HashMap<K, W>(detail::hamt::mapNode<std::pair<K, W>>(m.root().get(), g), m.size());
}
template <class F, class K, class V, class W = ResultOf<F&, const V&>>
HashMap<K, W> map(F f, const HashMap<K, V>& m) {
  return mapWithKey([&f](const K&, const V& v) -> W { return std::invoke(f, v); }, m);
}
// The entries for which f(k, v) gives Just w, with value w.
template <class F, class K, class V, class W = ArgOf<ResultOf<F&, const K&, const V&>>>
HashMap<K, W> mapMaybeWithKey(F f, const HashMap<K, V>& m) {
  using PR = std::pair<K, W>;
  if (m.null()) return HashMap<K, W>();
  auto g = [&f](const std::pair<K, V>& p) -> std::optional<PR> {
    auto r = std::invoke(f, p.first, p.second);
    if (!r) return std::nullopt;
    return PR(p.first, std::move(*r));
  };
  detail::hamt::MapMaybe<std::pair<K, V>, PR, decltype(g)> mm{g};
  auto out = mm.node(m.root().get(), 0);
  return HashMap<K, W>(std::move(out.node), mm.count);
}
template <class F, class K, class V, class W = ArgOf<ResultOf<F&, const V&>>>
HashMap<K, W> mapMaybe(F f, const HashMap<K, V>& m) {
  return mapMaybeWithKey([&f](const K&, const V& v) -> Maybe<W> { return std::invoke(f, v); }, m);
}
// The entries p(k, v) accepts; a map p keeps whole is returned as it is.
template <class F, class K, class V>
HashMap<K, V> filterWithKey(F p, const HashMap<K, V>& m) {
  if (m.null()) return m;
  auto g = [&p](const std::pair<K, V>& x) -> bool { return std::invoke(p, x.first, x.second); };
  detail::hamt::Filter<std::pair<K, V>, decltype(g)> fl{g};
  bool same = false;
  auto out = fl.node(m.root().get(), 0, same);
  if (same) return m;
  return HashMap<K, V>(std::move(out.node), fl.count);
}
template <class F, class K, class V>
HashMap<K, V> filter(F p, const HashMap<K, V>& m) {
  return filterWithKey([&p](const K&, const V& v) -> bool { return std::invoke(p, v); }, m);
}

// f(k, v) for each entry in the map's order.
template <class F, class K, class V>
void forEachWithKey(F&& f, const HashMap<K, V>& m) {
  auto step = [&f](const std::pair<K, V>& p) { std::invoke(f, p.first, p.second); };
  detail::hamt::forEach(m.root().get(), step);
}
// Folds in the map's order; the strict forms of the platform's folds.
template <class F, class B, class K, class V>
B foldrWithKey(F f, B z, const HashMap<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, p.first, p.second, std::move(z)); };
  detail::hamt::forEachReverse(m.root().get(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldlWithKey(F f, B z, const HashMap<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, std::move(z), p.first, p.second); };
  detail::hamt::forEach(m.root().get(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldr(F f, B z, const HashMap<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, p.second, std::move(z)); };
  detail::hamt::forEachReverse(m.root().get(), step);
  return z;
}
template <class F, class B, class K, class V>
B foldl(F f, B z, const HashMap<K, V>& m) {
  auto step = [&](const std::pair<K, V>& p) { z = std::invoke(f, std::move(z), p.second); };
  detail::hamt::forEach(m.root().get(), step);
  return z;
}
// The monoid's mappend of f(k, v) over the entries, in the map's order.
template <class F, class K, class V, class M = ResultOf<F&, const K&, const V&>>
M foldMapWithKey(F f, const HashMap<K, V>& m) {
  M acc = Monoid<M>::mempty();
  auto step = [&](const std::pair<K, V>& p) { acc = Monoid<M>::mappend(acc, std::invoke(f, p.first, p.second)); };
  detail::hamt::forEach(m.root().get(), step);
  return acc;
}

template <class K, class V>
List<std::pair<K, V>> toList(const HashMap<K, V>& m) {
  return List<std::pair<K, V>>(std::vector<std::pair<K, V>>(m.begin(), m.end()));
}
template <class K, class V>
List<K> keys(const HashMap<K, V>& m) {
  std::vector<K> v;
  v.reserve(static_cast<std::size_t>(m.size()));
  for (const auto& p : m) v.push_back(p.first);
  return List<K>(std::move(v));
}
template <class K, class V>
List<V> elems(const HashMap<K, V>& m) {
  std::vector<V> v;
  v.reserve(static_cast<std::size_t>(m.size()));
  for (const auto& p : m) v.push_back(p.second);
  return List<V>(std::move(v));
}

// The effects of f(k, v) in the map's order; the result keeps the keys and
// the layout. G is the applicative of f's results.
template <class G, class F, class K, class V>
auto traverseWithKeyAt(F&& f, const HashMap<K, V>& m) {
  using GW = ResultOf<F&, const K&, const V&>;
  using W = ArgOf<GW>;
  std::vector<GW> effects;
  effects.reserve(static_cast<std::size_t>(m.size()));
  for (const auto& p : m) effects.push_back(std::invoke(f, p.first, p.second));
  auto ws = Traversable<TyCon<List>>::template sequenceA<G>(List<GW>(std::move(effects)));
  return Functor<G>::fmap(
      [m](const List<W>& results) {
        if (m.null()) return HashMap<K, W>();
        auto it = results.begin();
        auto g = [&it](const std::pair<K, V>& p) { return std::pair<K, W>(p.first, *it++); };
        return HashMap<K, W>(detail::hamt::mapNode<std::pair<K, W>>(m.root().get(), g), m.size());
      },
      ws);
}
template <class F, class K, class V>
auto traverseWithKey(F&& f, const HashMap<K, V>& m) {
  using G = TagOf<ResultOf<F&, const K&, const V&>>;
  return traverseWithKeyAt<G>(std::forward<F>(f), m);
}

template <class K, class V>
bool valid(const HashMap<K, V>& m) {
  return detail::hamt::valid<detail::map::KeyFirst>(m.root().get(), m.size(), [](const K& k) { return detail::map::hashOf(k); });
}

}  // namespace strata::hashmap

// The tear-down and comparison of the map the suite uses most, compiled once
// in libstrata-hashmap.
namespace strata::hashmap::detail::hamt {
using namespace strata::kiln;
extern template void destroy(Node<std::pair<Int, Int>>*) noexcept;
extern template bool equal<strata::map::KeyFirst>(const Node<std::pair<Int, Int>>*, const Node<std::pair<Int, Int>>*);
}  // namespace strata::hashmap::detail::hamt

namespace strata {

using hashmap::HashMap;

template <IsShow K, IsShow V>
struct Show<hashmap::HashMap<K, V>> : kiln::FromListShow<hashmap::HashMap<K, V>> {};

// Over the values, keys fixed.
template <class K>
struct Functor<TyCon<hashmap::HashMap, K>>
    : FunctorDefaults<Functor<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  template <class Fn, class V>
  static hashmap::HashMap<K, ResultOf<Fn&, const V&>> fmap(Fn&& f, const hashmap::HashMap<K, V>& m) {
    return hashmap::map(std::ref(f), m);
  }
};

namespace hashmap::detail {
// The values of a hash map, in its order.
struct HashMapValues {
  template <class M>
  static auto elems(const M& m) {
    return hashmap::elems(m);
  }
  template <class F, class B, class M>
  static B foldr(F f, B z, const M& m) {
    return hashmap::foldr(f, std::move(z), m);
  }
  template <class F, class B, class M>
  static B foldl(F f, B z, const M& m) {
    return hashmap::foldl(f, std::move(z), m);
  }
};
}  // namespace hashmap::detail

template <class K>
struct Foldable<TyCon<hashmap::HashMap, K>>
    : kiln::OrderedFoldable<TyCon<hashmap::HashMap, K>, hashmap::detail::HashMapValues> {};

// Effects in the map's order; the keys are kept.
template <class K>
struct Traversable<TyCon<hashmap::HashMap, K>>
    : TraversableDefaults<Traversable<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>> {
  template <class G, class Fn, class V>
  static auto traverse(Fn&& f, const hashmap::HashMap<K, V>& m) {
    return hashmap::traverseWithKeyAt<G>([&f](const K&, const V& v) { return std::invoke(f, v); }, m);
  }
};

}  // namespace strata
