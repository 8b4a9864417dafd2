// Duplicate removal: of the elements with equal keys, the one whose action
// comes first in the container's witherM stays (for lists, sequences and
// vectors the first in position), later ones are dropped, the kept ones in
// order. Lists are lazy and keep their set in the producer of the result,
// so endless lists work and a long list needs no C++ frame per element.
//
//   cullable::ordNub(List<Int>{3, 1, 3, 2, 1});                  // [3, 1, 2]
//   cullable::hashNubOn([](const P& p) { return p.first; }, ps);
#pragma once

#include "strata/Cullable.hpp"  // the interfaces this file implements

#include <bit>
#include <cstdint>
#include <set>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "strata/Data/Set.hpp"
#include "strata/Kiln/ListBuild.hpp"

namespace strata::cullable {

// The strict flag-and-value pair in which a set is tested and updated in
// one pass: the flag is fixed when the pair is built, the value deferred.
template <class A>
struct BoolPair {
  bool flag;
  Lazy<A> value;
  BoolPair(bool b, Lazy<A> v) : flag(b), value(std::move(v)) {}
};

namespace detail {
// A random salt drawn once per process: the slots of the hash-based walk
// depend on it, so input chosen against the table cannot aim at one slot.
// Salt 1 is odd (a multiplier).
std::uint64_t nubSalt(int which);

// The keys seen so far by a hash-based walk: open addressing with linear
// probing in a power-of-two table at most a quarter full. Beside each slot
// sits a byte: empty, or seven bits of the key's hash. A probe reads the
// bytes of sixteen slots from the key's own slot at once and compares the
// keys only where the seven bits agree, so a key displaced a few slots costs
// no extra branch. The scan runs through the slots in order, so a key lands
// on the first free slot from its own, as with one slot per probe. The slot
// is the high bits of the key's hash put through a salted mixer (the full
// product of the salted hash and an odd salt, folded, then a fixed
// multiply): the platform's integer hash is the identity, and a fixed
// multiplier alone let chosen keys share one slot (65,536 of them took
// quadratic time). add is one probe sequence that finds the key or the free
// slot it takes; a key costs no allocation of its own.
template <class K>
class FlatSeen {
 public:
  // Whether k was new (it is held from now on).
  [[gnu::always_inline]] bool add(const K& k) {
    if (used_ >= room_) grow();
    const std::uint64_t h = mixed(k);
    const auto tag = static_cast<std::uint8_t>(h & 0x7F);
    for (std::size_t i = static_cast<std::size_t>(h >> shift_);; i = (i + kGroup) & mask_) {
      const std::uint8_t* g = tags_.data() + i;
      for (std::uint32_t m = groupMatch(g, tag); m; m &= m - 1)
        if (keyIn(slots_[(i + static_cast<unsigned>(std::countr_zero(m))) & mask_]) == k) return false;
      if (const std::uint32_t e = groupMatch(g, kEmpty)) {
        place((i + static_cast<unsigned>(std::countr_zero(e))) & mask_, tag, k);
        return true;
      }
    }
  }
  // The sum over the keys held of their distance from their own slot: the
  // extra probes a lookup of every key makes.
  std::size_t displacement() const {
    std::size_t d = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (tags_[i] != kEmpty) d += (i - static_cast<std::size_t>(mixed(keyIn(slots_[i])) >> shift_)) & mask_;
    return d;
  }

 private:
  static constexpr std::size_t kGroup = 16;
  static constexpr std::uint8_t kEmpty = 0x80;
  // The tag bytes say which slots are held, so a plain key needs no flag of
  // its own and a cache line holds more slots.
  static constexpr bool kBare = std::is_trivially_copyable_v<K> && std::is_default_constructible_v<K>;
  using Cell = std::conditional_t<kBare, K, Maybe<K>>;
  static const K& keyIn(const Cell& c) {
    if constexpr (kBare) return c;
    else return *c;
  }

  // Bit j set where g[j] == b.
  static std::uint32_t groupMatch(const std::uint8_t* g, std::uint8_t b) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b)))));
#else
    std::uint32_t m = 0;
    for (std::size_t j = 0; j < kGroup; ++j) m |= std::uint32_t(g[j] == b) << j;
    return m;
#endif
  }
  std::uint64_t mixed(const K& k) const {
    __extension__ typedef unsigned __int128 Wide;
    const Wide p = static_cast<Wide>(static_cast<std::uint64_t>(hashable::Hashable<K>::hash(k)) ^ salt0_) * salt1_;
    return (static_cast<std::uint64_t>(p) ^ static_cast<std::uint64_t>(p >> 64)) * 0x9E3779B97F4A7C15ull;
  }
  // The tag bytes carry a copy of the first group's behind the last slot, so
  // a group read near the end wraps without a second load.
  void place(std::size_t i, std::uint8_t tag, const K& k) {
    tags_[i] = tag;
    if (i < kGroup) tags_[slots_.size() + i] = tag;
    if constexpr (kBare) slots_[i] = k;
    else slots_[i].emplace(k);
    ++used_;
  }
  [[gnu::noinline]] void grow() {
    std::vector<Cell> old(slots_.empty() ? 16 : 2 * slots_.size());
    old.swap(slots_);
    std::vector<std::uint8_t> oldTags = std::move(tags_);
    tags_.assign(slots_.size() + kGroup, kEmpty);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots_.size()));
    mask_ = slots_.size() - 1;
    room_ = slots_.size() / 4;
    used_ = 0;
    for (std::size_t i = 0; i < old.size(); ++i)
      if (oldTags[i] != kEmpty) add(keyIn(old[i]));
  }
  std::vector<Cell> slots_;
  std::vector<std::uint8_t> tags_;
  std::size_t used_ = 0, room_ = 0, mask_ = 0;  // room_: the keys held before the table grows
  unsigned shift_ = 64;
  std::uint64_t salt0_ = nubSalt(0), salt1_ = nubSalt(1);
};
template <class K>
[[gnu::always_inline]] inline bool addNew(FlatSeen<K>& s, const K& k) {
  return s.add(k);
}
template <class K>
bool addNew(std::set<K>& s, K k) {
  return s.insert(std::move(k)).second;
}

// Walks the input until an element with an unseen key, yields it. The walk
// is the list's own iterator, which runs through a packed segment by
// pointer and frees the cells it alone holds as it leaves them; it steps
// past a yielded element only when the next one is asked for.
template <class Set, class KeyFn, class T>
struct NubStep {
  STRATA_NO_UNIQUE_ADDRESS KeyFn key;
  Set seen;
  List<T> start;
  Maybe<typename List<T>::iterator> at;
  void operator()(strata::kiln::ListOut<T>& out) {
    if (!at) at.emplace(std::move(start).begin());
    else ++*at;
    for (auto& it = *at; it != typename List<T>::iterator(); ++it) {
      if (addNew(seen, std::invoke(key, *it))) return out.yield(T(*it));
    }
  }
};
struct SelfKey {
  template <class A>
  const A& operator()(const A& x) const {
    return x;
  }
};
template <class Set, class KeyFn, class T>
List<T> nubList(KeyFn key, List<T> xs) {
  return strata::kiln::ListCore::generate<T, NubStep<Set, KeyFn, T>>(std::move(key), Set(), std::move(xs), Nothing);
}

// Each element's action tests and inserts its key in the set the earlier
// actions left, in one pass; the traversal orders the actions, so the
// element kept for a key is the first in that order. Run in the lazy state
// action type from the empty set; the final set is never examined.
template <class Set, class Trav, class KeyFn, class S, class InsertMember>
S nubOf(const Trav& w, KeyFn key, const S& s, InsertMember insertMember) {
  using St = TyCon<StateT, Set, TyIdentity>;
  auto step = [key = std::move(key), insertMember](const auto& a) {
    using A = std::decay_t<decltype(a)>;
    return state<Set>([key, insertMember, a](const Set& seen) {
      auto [was, next] = insertMember(std::invoke(key, a), seen);
      return std::pair<Maybe<A>, Set>(was ? Maybe<A>() : Maybe<A>(a), was ? seen : std::move(next));
    });
  };
  return evalState(w.template apply<St>(step, s), Set());
}
// A container's own wither run once at Peat records its elements in the
// order of its actions; a loop then tests each key in a set of its own and
// the record builds the container from the kept ones. The same elements
// stay as through its witherM in a state action type (for a monad the two
// agree), in two passes with no frame per element.
template <class Seen, class KeyFn, class FA>
FA nubByRecord(KeyFn& key, const FA& xs) {
  using A = ArgOf<FA>;
  auto run = Cullable<TagOf<FA>>::template wither<TyCon<Peat, A, A>>([](const A& a) { return Peat<A, A, Maybe<A>>::visit(a); }, xs);
  Seen seen;
  std::vector<Maybe<A>> kept;
  kept.reserve(run.size());
  for (const A& a : run.visited()) kept.push_back(addNew(seen, std::invoke(key, a)) ? Maybe<A>(a) : Maybe<A>());
  return run.replay(kept.data());
}
struct OrdInsert {
  template <class K>
  auto operator()(const K& k, const set::Set<K>& t) const {
    return set::insertMember(k, t);
  }
};
struct HashInsert {
  template <class K>
  auto operator()(const K& k, const hashset::HashSet<K>& t) const {
    return hashset::insertMember(k, t);
  }
};
// Lists keep their set in the producer of the result list and vectors in a
// strict pass: the same elements kept, in the same order, and as lazily, as
// witherM in the lazy state action type gives, without a C++ frame per
// element; ordered maps keep theirs in a walk in key order. Every other
// container is recorded through its wither, whose order (reversed under
// Reverse, the left part of a product first) decides what stays.
template <class FA>
struct IsOrderedMap : std::false_type {};
template <class K, class V>
struct IsOrderedMap<map::Map<K, V>> : std::true_type {
  using key = K;
};

template <bool Hashed, class KeyFn, class FA>
FA nubBy(KeyFn key, const FA& xs) {
  using K = std::decay_t<ResultOf<KeyFn&, const ArgOf<FA>&>>;
  using A = ArgOf<FA>;
  using Seen = std::conditional_t<Hashed, FlatSeen<K>, std::set<K>>;
  if constexpr (std::is_same_v<TagOf<FA>, TyCon<List>>) {
    return nubList<Seen>(std::move(key), xs);
  } else if constexpr (std::is_same_v<TagOf<FA>, TyCon<vector::Vector>>) {
    Seen seen;
    // Used at once: the vector is filled before this returns.
    return vector::mapMaybe([&seen, &key](const A& x) -> Maybe<A> {
      if (addNew(seen, std::invoke(key, x))) return x;
      return Nothing;
    }, xs);
  } else if constexpr (IsOrderedMap<FA>::value) {
    // Its actions run in ascending key order, which its iteration follows.
    Seen seen;
    std::vector<std::pair<typename IsOrderedMap<FA>::key, A>> kept;
    for (const auto& kv : xs)
      if (addNew(seen, std::invoke(key, kv.second))) kept.push_back(kv);
    return map::fromDistinctAscList(std::move(kept));
  } else {
    return nubByRecord<Seen>(key, xs);
  }
}
}  // namespace detail

template <class KeyFn, class FA>
  requires IsCullable<TagOf<FA>>
FA ordNubOn(KeyFn key, const FA& xs) {
  return detail::nubBy<false>(std::move(key), xs);
}
template <class FA>
  requires IsCullable<TagOf<FA>>
FA ordNub(const FA& xs) {
  return detail::nubBy<false>(detail::SelfKey{}, xs);
}
template <class KeyFn, class FA>
  requires IsCullable<TagOf<FA>>
FA hashNubOn(KeyFn key, const FA& xs) {
  return detail::nubBy<true>(std::move(key), xs);
}
template <class FA>
  requires IsCullable<TagOf<FA>>
FA hashNub(const FA& xs) {
  return detail::nubBy<true>(detail::SelfKey{}, xs);
}

}  // namespace strata::cullable

namespace strata {
template <>
struct Functor<TyCon<cullable::BoolPair>> : FunctorDefaults<Functor<TyCon<cullable::BoolPair>>, TyCon<cullable::BoolPair>> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const cullable::BoolPair<A>& p) {
    using B = ResultOf<Fn&, const A&>;
    return cullable::BoolPair<B>(p.flag, Lazy<B>::delay([f = std::decay_t<Fn>(std::forward<Fn>(f)), v = p.value]() -> B {
                                   return std::invoke(f, *v);
                                 }));
  }
};
}  // namespace strata
