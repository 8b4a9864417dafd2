// Ordered sets: Set<A>, an immutable finite set of elements ordered by `<`,
// on the B-tree of Data/Map/Internal.hpp: size in constant time, membership,
// insertion and deletion logarithmic, shared nodes between copies.
//
//   Set<Int> s = set::fromList(List<Int>{3, 1, 2, 1});   // fromList [1,2,3]
//   Set<Int> t = set::insert(Int(0), s);
//   for (Int x : t) ...                                 // ascending
//
// Namespace strata::set (the type is also strata::Set):
//   building     empty<A>(), singleton(x), fromList(xs), fromAscList(xs)
//                (ascending, repeats allowed), fromDistinctAscList(xs)
//                (strictly ascending, unchecked: O(n)); Set<A>{x, ...}
//   size         size(s) O(1), null(s)
//   queries      member(x, s), notMember, lookupMin, lookupMax, findMin,
//                findMax (raise on the empty set), elemAt(i, s),
//                lookupIndex(x, s), isSubsetOf(a, b)
//   updates      insert(x, s), delete_(x, s), deleteMin, deleteMax; the
//                one-pass test and insertion insertMember(x, s) and
//                alterF(f, x, s) (one search, below)
//   combining    union_(a, b), unions, difference(a, b), intersection(a, b)
//   splitting    split(x, s) -> (below, above), splitMember(x, s)
//   traversal    begin()/end() ascending; foldr(f(x, acc), z, s),
//                foldl(f(acc, x), z, s), forEach(f, s); no allocation
//   conversion   toList/toAscList/elems, toDescList (Lists)
//   mapping      map(f, s) (re-sorted), filter(p, s), partition(p, s)
//   checking     valid(s)
// Interfaces: ==, <=> (as the ascending lists), Show ("fromList [1,2,3]",
// a set of Char as "fromList \"abc\""), Foldable (tag TyCon<set::Set>;
// not a Functor, since mapping needs the order of the result).
#pragma once

#include "strata/Data/Map.hpp"

namespace strata::set {

struct KeySelf {
  template <class P>
  static const P& key(const P& p) noexcept {
    return p;
  }
};

template <class A>
class Set {
 public:
  using value_type = A;
  using key_type = A;
  using Tree = platform::detail::bt::Ref<A>;
  using iterator = platform::detail::bt::Iter<A>;
  using const_iterator = iterator;

  Set() noexcept = default;
  Set(std::initializer_list<A> xs)
      : root_(platform::detail::bt::fromVector(platform::detail::bt::sortLastWins<KeySelf>(std::vector<A>(xs)))) {}
  explicit Set(Tree t) noexcept : root_(std::move(t)) {}

  Int size() const noexcept { return platform::detail::bt::sizeOf(root_); }
  bool null() const noexcept { return !root_; }
  iterator begin() const { return iterator(root_); }
  iterator end() const { return iterator(); }
  const Tree& tree() const noexcept { return root_; }

  friend bool operator==(const Set& a, const Set& b)
    requires std::equality_comparable<A>
  {
    return platform::detail::bt::equal(a.root_, b.root_);
  }
  friend auto operator<=>(const Set& a, const Set& b)
    requires std::three_way_comparable<A>
  {
    return platform::detail::bt::compare(a.root_, b.root_);
  }

 private:
  Tree root_;
};

}  // namespace strata::set
namespace strata::platform::detail::set {
using namespace strata::set;
template <class R>
using SetOf = Set<std::remove_cvref_t<std::ranges::range_value_t<R>>>;
}  // namespace strata::platform::detail::set
namespace strata::set {

template <class A>
Set<A> empty() {
  return Set<A>();
}
template <class A>
Set<A> singleton(A x) {
  return Set<A>(platform::detail::bt::singleton<A>(std::move(x)));
}
template <std::ranges::input_range R>
platform::detail::set::SetOf<R> fromList(const R& xs) {
  using S = platform::detail::set::SetOf<R>;
  using A = typename S::value_type;
  return S(platform::detail::bt::fromVector(platform::detail::bt::sortLastWins<KeySelf>(platform::detail::bt::collect<A>(xs))));
}
// Ascending, repeats allowed (the last of a run kept); O(n).
template <std::ranges::input_range R>
platform::detail::set::SetOf<R> fromAscList(const R& xs) {
  using S = platform::detail::set::SetOf<R>;
  using A = typename S::value_type;
  std::vector<A> v;
  for (auto&& x : xs) {
    A a(x);
    if (!v.empty() && !(v.back() < a)) {
      v.back() = std::move(a);
    } else {
      v.push_back(std::move(a));
    }
  }
  return S(platform::detail::bt::fromVector(std::move(v)));
}
// Strictly ascending, not checked; O(n).
template <std::ranges::input_range R>
platform::detail::set::SetOf<R> fromDistinctAscList(const R& xs) {
  using S = platform::detail::set::SetOf<R>;
  using A = typename S::value_type;
  return S(platform::detail::bt::fromVector(platform::detail::bt::collect<A>(xs)));
}

template <class A>
Int size(const Set<A>& s) noexcept {
  return s.size();
}
template <class A>
bool null(const Set<A>& s) noexcept {
  return s.null();
}
template <class A>
bool member(const A& x, const Set<A>& s) {
  return platform::detail::bt::find<KeySelf>(s.tree(), x) != nullptr;
}
template <class A>
bool notMember(const A& x, const Set<A>& s) {
  return !member(x, s);
}
template <class A>
Maybe<A> lookupMin(const Set<A>& s) {
  if (s.null()) return Nothing;
  return *s.begin();
}
template <class A>
Maybe<A> lookupMax(const Set<A>& s) {
  if (s.null()) return Nothing;
  return platform::detail::bt::at(s.tree(), s.size() - 1);
}
// Raise "Set.findMin: empty set has no minimal element" (Max alike).
template <class A>
A findMin(const Set<A>& s) {
  if (s.null()) error("Set.findMin: empty set has no minimal element");
  return *s.begin();
}
template <class A>
A findMax(const Set<A>& s) {
  if (s.null()) error("Set.findMax: empty set has no maximal element");
  return platform::detail::bt::at(s.tree(), s.size() - 1);
}
// Raises "Set.elemAt: index out of range" outside 0 .. size - 1.
template <class A>
A elemAt(Int i, const Set<A>& s) {
  if (i < 0 || i >= s.size()) error("Set.elemAt: index out of range");
  return platform::detail::bt::at(s.tree(), i);
}
template <class A>
Maybe<Int> lookupIndex(const A& x, const Set<A>& s) {
  Int i = platform::detail::bt::indexOf<KeySelf>(s.tree(), x);
  if (i < 0) return Nothing;
  return i;
}

template <class A>
Set<A> insert(A x, const Set<A>& s) {
  return Set<A>(platform::detail::bt::insert<KeySelf>(s.tree(), x));
}
template <class A>
Set<A> delete_(const A& x, const Set<A>& s) {
  return Set<A>(platform::detail::bt::erase<KeySelf>(s.tree(), x));
}
template <class A>
Set<A> deleteMin(const Set<A>& s) {
  if (s.null()) return s;
  return Set<A>(platform::detail::bt::deleteAt(s.tree(), 0));
}
template <class A>
Set<A> deleteMax(const Set<A>& s) {
  if (s.null()) return s;
  return Set<A>(platform::detail::bt::deleteAt(s.tree(), s.size() - 1));
}

// `union`: a's element where both hold an equal one.
template <class A>
Set<A> union_(const Set<A>& a, const Set<A>& b) {
  auto left = [](const A& x, const A&) -> const A& { return x; };
  return Set<A>(platform::detail::bt::unionWith<KeySelf>(a.tree(), b.tree(), left));
}
template <std::ranges::input_range R>
std::remove_cvref_t<std::ranges::range_value_t<R>> unions(const R& ss) {
  std::remove_cvref_t<std::ranges::range_value_t<R>> acc;
  for (const auto& s : ss) acc = union_(acc, s);
  return acc;
}
template <class A>
Set<A> difference(const Set<A>& a, const Set<A>& b) {
  return Set<A>(platform::detail::bt::difference<KeySelf>(a.tree(), b.tree()));
}
template <class A>
Set<A> intersection(const Set<A>& a, const Set<A>& b) {
  auto left = [](const A& x, const A&) -> const A& { return x; };
  return Set<A>(platform::detail::bt::intersectionWith<KeySelf>(a.tree(), b.tree(), left));
}
template <class A>
bool isSubsetOf(const Set<A>& a, const Set<A>& b) {
  if (a.size() > b.size()) return false;
  for (const A& x : a)
    if (!member(x, b)) return false;
  return true;
}

template <class A>
std::pair<Set<A>, Set<A>> split(const A& x, const Set<A>& s) {
  auto [l, m, r] = platform::detail::bt::split<KeySelf>(s.tree(), x);
  return {Set<A>(std::move(l)), Set<A>(std::move(r))};
}
// (below, whether x is present, above).
template <class A>
std::tuple<Set<A>, bool, Set<A>> splitMember(const A& x, const Set<A>& s) {
  auto [l, m, r] = platform::detail::bt::split<KeySelf>(s.tree(), x);
  return {Set<A>(std::move(l)), m.has_value(), Set<A>(std::move(r))};
}

template <class F, class B, class A>
B foldr(F f, B z, const Set<A>& s) {
  auto step = [&](const A& x) { z = std::invoke(f, x, std::move(z)); };
  platform::detail::bt::forEachDesc(s.tree(), step);
  return z;
}
template <class F, class B, class A>
B foldl(F f, B z, const Set<A>& s) {
  auto step = [&](const A& x) { z = std::invoke(f, std::move(z), x); };
  platform::detail::bt::forEach(s.tree(), step);
  return z;
}
template <class F, class A>
void forEach(F&& f, const Set<A>& s) {
  platform::detail::bt::forEach(s.tree(), f);
}

template <class A>
List<A> toAscList(const Set<A>& s) {
  return platform::detail::bt::toList(s.tree());
}
template <class A>
List<A> toList(const Set<A>& s) {
  return toAscList(s);
}
template <class A>
List<A> elems(const Set<A>& s) {
  return toAscList(s);
}
template <class A>
List<A> toDescList(const Set<A>& s) {
  return List<A>(platform::detail::bt::toVector(s.tree(), true));
}

// The images, ordered and deduplicated again: O(n log n).
template <class F, class A, class B = ResultOf<F&, const A&>>
Set<B> map(F f, const Set<A>& s) {
  std::vector<B> v;
  v.reserve(static_cast<std::size_t>(s.size()));
  for (const A& x : s) v.push_back(std::invoke(f, x));
  return Set<B>(platform::detail::bt::fromVector(platform::detail::bt::sortLastWins<KeySelf>(std::move(v))));
}
template <class F, class A>
Set<A> filter(F p, const Set<A>& s) {
  auto g = [&p](const A& x) -> bool { return std::invoke(p, x); };
  return Set<A>(platform::detail::bt::filter(s.tree(), g));
}
// (the elements p accepts, the others).
template <class F, class A>
std::pair<Set<A>, Set<A>> partition(F p, const Set<A>& s) {
  auto yes = [&p](const A& x) -> bool { return std::invoke(p, x); };
  auto no = [&p](const A& x) -> bool { return !std::invoke(p, x); };
  return {Set<A>(platform::detail::bt::filter(s.tree(), yes)), Set<A>(platform::detail::bt::filter(s.tree(), no))};
}

template <class A>
bool valid(const Set<A>& s) {
  return platform::detail::bt::valid<KeySelf>(s.tree());
}

}  // namespace strata::set

namespace strata::map {
// The set of the keys, sharing nothing but built in O(n).
template <class K, class V>
set::Set<K> keysSet(const Map<K, V>& m) {
  std::vector<K> v;
  v.reserve(static_cast<std::size_t>(m.size()));
  for (const auto& p : m) v.push_back(p.first);
  return set::Set<K>(platform::detail::bt::fromVector(std::move(v)));
}
}  // namespace strata::map

namespace strata {

using set::Set;

template <IsShow A>
struct Show<set::Set<A>> : platform::detail::FromListShow<set::Set<A>> {};

namespace platform::detail {
struct SetElements {
  template <class C>
  static auto elems(const C& c) {
    return strata::set::toAscList(c);
  }
  template <class F, class B, class C>
  static B foldr(F f, B z, const C& c) {
    return strata::set::foldr(f, std::move(z), c);
  }
  template <class F, class B, class C>
  static B foldl(F f, B z, const C& c) {
    return strata::set::foldl(f, std::move(z), c);
  }
};
}  // namespace platform::detail

template <>
struct Foldable<TyCon<set::Set>> : platform::detail::OrderedFoldable<TyCon<set::Set>, platform::detail::SetElements> {};

}  // namespace strata

// The one-pass membership test and insertion: one search from the root,
// and a change, if any, rebuilt along the path that search recorded.
//   insertMember(x, s) -> (whether x was there, the set holding x); a
//                present element leaves the set as it is
//   alterF(f, x, s)  f(whether x is there) gives an action whose result says
//                whether x belongs; the result is that action mapped to the set
namespace strata::set {

}  // namespace strata::set
namespace strata::platform::detail::set {
using namespace strata::set;
template <class A>
detail::bt::Path<A> search(const A& x, const Set<A>& s) {
  detail::bt::Path<A> path;
  detail::bt::search<KeySelf>(s.tree(), x, path, true);
  return path;
}
}  // namespace strata::platform::detail::set
namespace strata::set {

template <class A>
std::pair<Bool, Set<A>> insertMember(A x, const Set<A>& s) {
  auto path = platform::detail::set::search(x, s);
  if (path.found) return {true, s};
  return {false, Set<A>(platform::detail::bt::insertAt(s.tree(), path, std::move(x)))};
}
template <class F, class A>
auto alterF(F f, const A& x, const Set<A>& s) {
  using GR = ResultOf<F&, Bool>;
  auto path = platform::detail::set::search(x, s);
  const bool present = path.found;
  return Functor<TagOf<GR>>::fmap(
      [s, y = x, path = std::move(path)](Bool wanted) -> Set<A> {
        if (wanted == path.found) return s;
        if (wanted) return Set<A>(platform::detail::bt::insertAt(s.tree(), path, y));
        return Set<A>(platform::detail::bt::eraseAt(path));
      },
      std::invoke(f, present));
}

}  // namespace strata::set
