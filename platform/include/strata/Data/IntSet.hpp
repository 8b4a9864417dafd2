// Integer sets: IntSet, an immutable set of Int ordered by signed value
// (negative elements first), with the operations and costs of Set<Int>
// (size O(1), membership, insertion and deletion O(log n)); a type of its
// own beside Set<Int>.
//
//   IntSet s = intset::fromList(List<Int>{3, -5, 3});   // fromList [-5,3]
//   for (Int x : s) ...                                 // -5, then 3
//
// Namespace strata::intset (the type is also strata::IntSet): empty(),
// singleton, fromList, fromAscList, fromDistinctAscList, size, null,
// member, notMember, lookupMin, lookupMax, findMin, findMax, insert,
// delete_, deleteMin, deleteMax, union_, unions, difference, intersection,
// isSubsetOf, split, splitMember, foldr(f(x, acc)), foldl(f(acc, x)),
// forEach, toList/toAscList/elems, toDescList, map, filter, partition,
// valid. begin()/end() ascend; s.asSet() is the same elements as a
// Set<Int> (shared, O(1)). Interfaces: ==, <=>, Show ("fromList [-5,3]").
#pragma once

#include "strata/Data/Set.hpp"

namespace strata::intset {

using Key = Int;

class IntSet {
 public:
  using value_type = Int;
  using key_type = Int;
  using Tree = platform::detail::bt::Ref<Int>;
  using iterator = platform::detail::bt::Iter<Int>;
  using const_iterator = iterator;

  IntSet() noexcept = default;
  IntSet(std::initializer_list<Int> xs) : s_(xs) {}
  explicit IntSet(set::Set<Int> s) noexcept : s_(std::move(s)) {}
  explicit IntSet(Tree t) noexcept : s_(std::move(t)) {}

  Int size() const noexcept { return s_.size(); }
  bool null() const noexcept { return s_.null(); }
  iterator begin() const { return s_.begin(); }
  iterator end() const { return s_.end(); }
  const Tree& tree() const noexcept { return s_.tree(); }
  const set::Set<Int>& asSet() const noexcept { return s_; }

  friend bool operator==(const IntSet& a, const IntSet& b) { return a.s_ == b.s_; }
  friend std::strong_ordering operator<=>(const IntSet& a, const IntSet& b) { return a.s_ <=> b.s_; }

 private:
  set::Set<Int> s_;
};

}  // namespace strata::intset
namespace strata::platform::detail::intset {
using namespace strata::intset;
template <class R>
std::vector<Int> ints(const R& xs) {
  std::vector<Int> v;
  for (auto&& x : xs) v.push_back(static_cast<Int>(x));
  return v;
}
}  // namespace strata::platform::detail::intset
namespace strata::intset {

inline IntSet empty() { return IntSet(); }
inline IntSet singleton(Int x) { return IntSet(set::singleton(x)); }
template <std::ranges::input_range R>
IntSet fromList(const R& xs) {
  return IntSet(set::fromList(platform::detail::intset::ints(xs)));
}
// Ascending in signed order, repeats allowed; O(n), not checked.
template <std::ranges::input_range R>
IntSet fromAscList(const R& xs) {
  return IntSet(set::fromAscList(platform::detail::intset::ints(xs)));
}
template <std::ranges::input_range R>
IntSet fromDistinctAscList(const R& xs) {
  return IntSet(set::fromDistinctAscList(platform::detail::intset::ints(xs)));
}

inline Int size(const IntSet& s) noexcept { return s.size(); }
inline bool null(const IntSet& s) noexcept { return s.null(); }
inline bool member(Int x, const IntSet& s) { return set::member(x, s.asSet()); }
inline bool notMember(Int x, const IntSet& s) { return !set::member(x, s.asSet()); }
inline Maybe<Int> lookupMin(const IntSet& s) { return set::lookupMin(s.asSet()); }
inline Maybe<Int> lookupMax(const IntSet& s) { return set::lookupMax(s.asSet()); }
// Raise "findMin: empty set has no minimal element" (Max alike).
inline Int findMin(const IntSet& s) {
  if (s.null()) error("findMin: empty set has no minimal element");
  return *s.begin();
}
inline Int findMax(const IntSet& s) {
  if (s.null()) error("findMax: empty set has no maximal element");
  return *set::lookupMax(s.asSet());
}

inline IntSet insert(Int x, const IntSet& s) { return IntSet(set::insert(x, s.asSet())); }
inline IntSet delete_(Int x, const IntSet& s) { return IntSet(set::delete_(x, s.asSet())); }
inline IntSet deleteMin(const IntSet& s) { return IntSet(set::deleteMin(s.asSet())); }
inline IntSet deleteMax(const IntSet& s) { return IntSet(set::deleteMax(s.asSet())); }
inline IntSet union_(const IntSet& a, const IntSet& b) { return IntSet(set::union_(a.asSet(), b.asSet())); }
template <std::ranges::input_range R>
IntSet unions(const R& ss) {
  IntSet acc;
  for (const IntSet& s : ss) acc = union_(acc, s);
  return acc;
}
inline IntSet difference(const IntSet& a, const IntSet& b) {
  return IntSet(set::difference(a.asSet(), b.asSet()));
}
inline IntSet intersection(const IntSet& a, const IntSet& b) {
  return IntSet(set::intersection(a.asSet(), b.asSet()));
}
inline bool isSubsetOf(const IntSet& a, const IntSet& b) { return set::isSubsetOf(a.asSet(), b.asSet()); }
inline std::pair<IntSet, IntSet> split(Int x, const IntSet& s) {
  auto [l, r] = set::split(x, s.asSet());
  return {IntSet(std::move(l)), IntSet(std::move(r))};
}
inline std::tuple<IntSet, bool, IntSet> splitMember(Int x, const IntSet& s) {
  auto [l, m, r] = set::splitMember(x, s.asSet());
  return {IntSet(std::move(l)), m, IntSet(std::move(r))};
}

template <class F, class B>
B foldr(F f, B z, const IntSet& s) {
  return set::foldr(std::move(f), std::move(z), s.asSet());
}
template <class F, class B>
B foldl(F f, B z, const IntSet& s) {
  return set::foldl(std::move(f), std::move(z), s.asSet());
}
template <class F>
void forEach(F&& f, const IntSet& s) {
  set::forEach(std::forward<F>(f), s.asSet());
}
inline List<Int> toAscList(const IntSet& s) { return set::toAscList(s.asSet()); }
inline List<Int> toList(const IntSet& s) { return set::toAscList(s.asSet()); }
inline List<Int> elems(const IntSet& s) { return set::toAscList(s.asSet()); }
inline List<Int> toDescList(const IntSet& s) { return set::toDescList(s.asSet()); }
template <class F>
IntSet map(F f, const IntSet& s) {
  return IntSet(set::map([&f](Int x) { return static_cast<Int>(std::invoke(f, x)); }, s.asSet()));
}
template <class F>
IntSet filter(F p, const IntSet& s) {
  return IntSet(set::filter(std::move(p), s.asSet()));
}
template <class F>
std::pair<IntSet, IntSet> partition(F p, const IntSet& s) {
  auto [a, b] = set::partition(std::move(p), s.asSet());
  return {IntSet(std::move(a)), IntSet(std::move(b))};
}
inline bool valid(const IntSet& s) { return set::valid(s.asSet()); }

}  // namespace strata::intset

namespace strata {

using intset::IntSet;

template <>
struct Show<intset::IntSet> : ShowDefaults<Show<intset::IntSet>, intset::IntSet> {
  static void showsPrec(Int d, const intset::IntSet& s, String& out) {
    Show<set::Set<Int>>::showsPrec(d, s.asSet(), out);
  }
};

}  // namespace strata
