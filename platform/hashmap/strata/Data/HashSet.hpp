// Hash sets: HashSet<A>, an immutable finite set of values with a Hashable
// implementation and ==, on the trie of HashMap (Data/HashMap/Internal.hpp):
// membership, insertion and deletion hash the element once; copies share
// their nodes; union, intersection and filtering hash nothing.
//
//   HashSet<Int> s = hashset::fromList(List<Int>{3, 1, 3});   // 1 and 3
//   auto [was, t] = hashset::insertMember(2, s);              // false; t holds 1, 2, 3
//   bool b = hashset::member(3, t);
//
// The order of walks, lists and the text form is HashMap's: by the
// elements' hashes read five bits at a time from the lowest, equal hashes
// in insertion order.
//
// Namespace strata::hashset (the type is also strata::HashSet):
//   building     empty<A>(), singleton(x), fromList(xs); HashSet<A>{x, ...}
//   size         size(s) O(1), null(s)
//   queries      member(x, s)
//   updates      insert(x, s), delete_(x, s); the one-pass test and
//                insertion insertMember(x, s) -> (whether x was there, the
//                set holding x), and alterF(f, x, s) with f(Bool present)
//                giving an action whose result says whether x belongs
//   combining    union_(a, b), intersection(a, b) (a's element where both
//                hold an equal one)
//   filtering    filter(p, s)
//   folds        foldr(f(x, acc), z, s), foldl(f(acc, x), z, s),
//                forEach(f, s); begin()/end()
//   conversion   toList(s)
//   checking     valid(s)
// insert, insertMember and delete_ take the set by value: a caller that
// gives its set up (std::move) lets the nodes it alone holds change in place.
// Interfaces: ==, Show ("fromList [1,2,3]"), Foldable (tag
// TyCon<hashset::HashSet>).
#pragma once

#include "strata/Data/HashMap.hpp"
#include "strata/Data/Set.hpp"

namespace strata::hashset {

}  // namespace strata::hashset
namespace strata::hashmap::detail::set {
using namespace strata::hashset;
namespace hamt = strata::hashmap::detail::hamt;
using strata::set::KeySelf;
using strata::hashmap::detail::map::hashOf;
}  // namespace strata::hashmap::detail::set
namespace strata::hashset {

template <class A>
class HashSet {
 public:
  using value_type = A;
  using key_type = A;
  using Root = hashmap::detail::hamt::Ref<A>;
  using iterator = hashmap::detail::hamt::Iter<A>;
  using const_iterator = iterator;

  HashSet() noexcept = default;
  HashSet(std::initializer_list<A> xs);
  HashSet(Root r, Int n) noexcept : root_(std::move(r)), size_(n) {}

  Int size() const noexcept { return size_; }
  bool null() const noexcept { return size_ == 0; }
  iterator begin() const { return iterator(root_.get()); }
  iterator end() const { return iterator(); }
  const Root& root() const& noexcept { return root_; }
  // The trie taken out of a map that is given up (no count changes).
  Root root() && noexcept { return std::move(root_); }

  friend bool operator==(const HashSet& a, const HashSet& b)
    requires std::equality_comparable<A>
  {
    return a.size_ == b.size_ && hashmap::detail::hamt::equal<hashmap::detail::set::KeySelf>(a.root_.get(), b.root_.get());
  }

 private:
  Root root_;
  Int size_ = 0;
};

}  // namespace strata::hashset
namespace strata::hashmap::detail::set {
using namespace strata::hashset;
template <class R>
using SetOf = HashSet<std::remove_cvref_t<std::ranges::range_value_t<R>>>;

// s with x of hash h; whether x was there already. Where x is present the
// set is returned as it is.
template <class A>
std::pair<Bool, HashSet<A>> insertHashed(hamt::Hash h, A x, HashSet<A> s) {
  const Int n = s.size();
  typename HashSet<A>::Root root = std::move(s).root();
  hamt::Entry<A> e{h, std::move(x)};
  hamt::KeepExisting keep;
  Int added = 0;
  hamt::insertRoot<KeySelf>(root, e, keep, added);
  return {added == 0, HashSet<A>(std::move(root), n + added)};
}

template <class A>
HashSet<A> eraseHashed(hamt::Hash h, const A& x, HashSet<A> s) {
  const Int n = s.size();
  typename HashSet<A>::Root root = std::move(s).root();
  const bool gone = hamt::eraseRoot<KeySelf>(root, h, x);
  return HashSet<A>(std::move(root), gone ? n - 1 : n);
}

template <class S, class R>
S build(const R& xs) {
  using A = typename S::value_type;
  typename S::Root root;
  hamt::KeepExisting keep;
  Int n = 0;
  for (auto&& x : xs) {
    A a(x);
    hamt::Entry<A> e{hashOf(a), std::move(a)};
    hamt::insertRoot<KeySelf>(root, e, keep, n);
  }
  return S(std::move(root), n);
}
}  // namespace strata::hashmap::detail::set
namespace strata::hashset {

template <class A>
HashSet<A>::HashSet(std::initializer_list<A> xs) : HashSet(hashmap::detail::set::build<HashSet>(xs)) {}

template <class A>
HashSet<A> empty() {
  return HashSet<A>();
}
template <class A>
HashSet<A> singleton(A x) {
  const auto h = hashmap::detail::set::hashOf(x);
  return hashmap::detail::set::insertHashed(h, std::move(x), HashSet<A>()).second;
}
// Of equal elements the first is kept.
template <std::ranges::input_range R>
hashmap::detail::set::SetOf<R> fromList(const R& xs) {
  return hashmap::detail::set::build<hashmap::detail::set::SetOf<R>>(xs);
}

template <class A>
Int size(const HashSet<A>& s) noexcept {
  return s.size();
}
template <class A>
bool null(const HashSet<A>& s) noexcept {
  return s.null();
}
template <class A>
[[gnu::always_inline]] inline bool member(const std::type_identity_t<A>& x, const HashSet<A>& s) {
  return hashmap::detail::hamt::find<hashmap::detail::set::KeySelf>(s.root().get(), hashmap::detail::set::hashOf(x), x) != nullptr;
}

// Where an equal element is present the set is returned as it is.
template <class A>
HashSet<A> insert(std::type_identity_t<A> x, HashSet<A> s) {
  const auto h = hashmap::detail::set::hashOf(x);
  return hashmap::detail::set::insertHashed(h, std::move(x), std::move(s)).second;
}
// (whether x was there, the set holding x): one hash, one descent.
template <class A>
std::pair<Bool, HashSet<A>> insertMember(std::type_identity_t<A> x, HashSet<A> s) {
  const auto h = hashmap::detail::set::hashOf(x);
  return hashmap::detail::set::insertHashed(h, std::move(x), std::move(s));
}
// `delete`.
template <class A>
HashSet<A> delete_(const std::type_identity_t<A>& x, HashSet<A> s) {
  return hashmap::detail::set::eraseHashed(hashmap::detail::set::hashOf(x), x, std::move(s));
}
// The membership of x altered in a functor: f(whether x is there) gives an
// action whose result says whether it should be; the result is that action
// mapped to the set. x is hashed once, here.
template <class F, class A>
auto alterF(F f, const std::type_identity_t<A>& x, const HashSet<A>& s) {
  using GR = ResultOf<F&, Bool>;
  const auto h = hashmap::detail::set::hashOf(x);
  const bool present = hashmap::detail::hamt::find<hashmap::detail::set::KeySelf>(s.root().get(), h, x) != nullptr;
  return Functor<TagOf<GR>>::fmap(
      [s, y = A(x), h, present](Bool wanted) -> HashSet<A> {
        if (wanted == present) return s;
        if (wanted) return hashmap::detail::set::insertHashed(h, y, s).second;
        return hashmap::detail::set::eraseHashed(h, y, s);
      },
      std::invoke(f, present));
}

// `union`: a's element where both hold an equal one.
template <class A>
HashSet<A> union_(const HashSet<A>& a, const HashSet<A>& b) {
  if (a.null()) return b;
  if (b.null()) return a;
  auto left = [](const A& x, const A&) -> const A& { return x; };
  hashmap::detail::hamt::Union<hashmap::detail::set::KeySelf, A, decltype(left)> u{left};
  auto out = u.nodes(a.root().get(), b.root().get(), 0);
  return HashSet<A>(std::move(out.node), a.size() + b.size() - u.common);
}
template <class A>
HashSet<A> intersection(const HashSet<A>& a, const HashSet<A>& b) {
  if (a.null() || b.null()) return HashSet<A>();
  auto left = [](const A& x, const A&) -> const A& { return x; };
  hashmap::detail::hamt::Intersection<hashmap::detail::set::KeySelf, A, A, A, decltype(left)> i{left};
  auto out = i.nodes(a.root().get(), b.root().get(), 0);
  return HashSet<A>(std::move(out.node), i.count);
}
// The elements p accepts; a set p keeps whole is returned as it is.
template <class F, class A>
HashSet<A> filter(F p, const HashSet<A>& s) {
  if (s.null()) return s;
  hashmap::detail::hamt::Filter<A, F> fl{p};
  bool same = false;
  auto out = fl.node(s.root().get(), 0, same);
  if (same) return s;
  return HashSet<A>(std::move(out.node), fl.count);
}

template <class F, class B, class A>
B foldr(F f, B z, const HashSet<A>& s) {
  auto step = [&](const A& x) { z = std::invoke(f, x, std::move(z)); };
  hashmap::detail::hamt::forEachReverse(s.root().get(), step);
  return z;
}
template <class F, class B, class A>
B foldl(F f, B z, const HashSet<A>& s) {
  auto step = [&](const A& x) { z = std::invoke(f, std::move(z), x); };
  hashmap::detail::hamt::forEach(s.root().get(), step);
  return z;
}
template <class F, class A>
void forEach(F&& f, const HashSet<A>& s) {
  hashmap::detail::hamt::forEach(s.root().get(), f);
}

template <class A>
List<A> toList(const HashSet<A>& s) {
  return List<A>(std::vector<A>(s.begin(), s.end()));
}

template <class A>
bool valid(const HashSet<A>& s) {
  return hashmap::detail::hamt::valid<hashmap::detail::set::KeySelf>(s.root().get(), s.size(), [](const A& x) { return hashmap::detail::set::hashOf(x); });
}

}  // namespace strata::hashset

// The tear-down and comparison of the set the suite uses most, compiled once
// in libstrata-hashmap.
namespace strata::hashmap::detail::hamt {
using namespace strata::kiln;
extern template void destroy(Node<Int>*) noexcept;
extern template bool equal<strata::set::KeySelf>(const Node<Int>*, const Node<Int>*);
}  // namespace strata::hashmap::detail::hamt

namespace strata {

using hashset::HashSet;

template <IsShow A>
struct Show<hashset::HashSet<A>> : kiln::FromListShow<hashset::HashSet<A>> {};

namespace hashmap::detail {
struct HashSetElements {
  template <class C>
  static auto elems(const C& c) {
    return hashset::toList(c);
  }
  template <class F, class B, class C>
  static B foldr(F f, B z, const C& c) {
    return hashset::foldr(f, std::move(z), c);
  }
  template <class F, class B, class C>
  static B foldl(F f, B z, const C& c) {
    return hashset::foldl(f, std::move(z), c);
  }
};
}  // namespace hashmap::detail

template <>
struct Foldable<TyCon<hashset::HashSet>> : kiln::OrderedFoldable<TyCon<hashset::HashSet>, hashmap::detail::HashSetElements> {};

}  // namespace strata
