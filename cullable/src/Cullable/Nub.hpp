// Duplicate removal: the first element of each key stays, later ones with
// an equal key are dropped, in order; the list forms are lazy and keep
// their state in the producer of the result, so endless lists work and a
// long list needs no C++ frame per element.
//
//   cullable::ordNub(List<Int>{3, 1, 3, 2, 1});                  // [3, 1, 2]
//   cullable::hashNubOn([](const P& p) { return p.first; }, ps);
#pragma once

#include <memory>
#include <set>
#include <unordered_set>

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
template <class K>
struct HashOf {
  std::size_t operator()(const K& k) const { return static_cast<std::size_t>(hashset::detail_::hashOf(k)); }
};

// Walks the input until an element with an unseen key, yields it.
template <class Set, class KeyFn, class T>
struct NubStep {
  [[no_unique_address]] KeyFn key;
  Set seen;
  strata::detail::ListCursor<T> xs;
  void operator()(strata::detail::ListOut<T>& out) {
    while (const T* x = xs.first()) {
      bool fresh = seen.insert(std::invoke(key, *x)).second;
      if (fresh) {
        T y = *x;
        xs.drop1();
        out.yield(std::move(y));
        return;
      }
      xs.drop1();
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
  return strata::detail::ListCore::generate<T, NubStep<Set, KeyFn, T>>(std::move(key), Set(), std::move(xs));
}

// Other containers: one membership test and insertion per element, in the
// container's own traversal order (mapMaybe visits it in that order).
template <class Set, class KeyFn, class FA>
FA nubOther(KeyFn key, const FA& xs) {
  auto seen = std::make_shared<Set>();
  using A = ArgOf<FA>;
  return Filterable<TagOf<FA>>::mapMaybe(
      [seen, key](const A& x) -> Maybe<A> {
        if (seen->insert(std::invoke(key, x)).second) return x;
        return Nothing;
      },
      xs);
}
template <template <class...> class SetT, class KeyFn, class FA>
FA nubBy(KeyFn key, const FA& xs) {
  using K = std::decay_t<ResultOf<KeyFn&, const ArgOf<FA>&>>;
  using Set = std::conditional_t<std::is_same_v<SetT<int>, std::set<int>>, std::set<K>,
                                 std::unordered_set<K, HashOf<K>>>;
  if constexpr (std::is_same_v<TagOf<FA>, TyCon<List>>) return nubList<Set>(std::move(key), xs);
  else return nubOther<Set>(std::move(key), xs);
}
}  // namespace detail

template <class KeyFn, class FA>
  requires IsCullable<TagOf<FA>>
FA ordNubOn(KeyFn key, const FA& xs) {
  return detail::nubBy<std::set>(std::move(key), xs);
}
template <class FA>
  requires IsCullable<TagOf<FA>>
FA ordNub(const FA& xs) {
  return detail::nubBy<std::set>(detail::SelfKey{}, xs);
}
template <class KeyFn, class FA>
  requires IsCullable<TagOf<FA>>
FA hashNubOn(KeyFn key, const FA& xs) {
  return detail::nubBy<std::unordered_set>(std::move(key), xs);
}
template <class FA>
  requires IsCullable<TagOf<FA>>
FA hashNub(const FA& xs) {
  return detail::nubBy<std::unordered_set>(detail::SelfKey{}, xs);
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
