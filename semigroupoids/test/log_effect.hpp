// The effect shared by the non-empty traversal tests: a writer of marks whose
// <.> and .> log left before right and whose liftF2 refuses to run, so every
// traversal that reaches it must combine through fmap and <.> alone.
#pragma once

#include "strata/Data/Functor/Bind/Class.hpp"

#include <stdexcept>
#include <vector>

namespace strata {
namespace sg = semigroupoids;

template <class A>
struct Log {
  List<Int> marks;
  A value;
};
template <>
struct Functor<TyCon<Log>> : FunctorDefaults<Functor<TyCon<Log>>, TyCon<Log>> {
  template <class Fn, class A>
  static Log<ResultOf<Fn&, const A&>> fmap(Fn&& f, const Log<A>& x) {
    return {x.marks, std::invoke(f, x.value)};
  }
};
template <>
struct sg::Apply<TyCon<Log>> : sg::ApplyDefaults<sg::Apply<TyCon<Log>>, TyCon<Log>> {
  template <class G, class A>
  static Log<ResultOf<const G&, const A&>> apply(const Log<G>& f, const Log<A>& x) {
    return {append(f.marks, x.marks), std::invoke(f.value, x.value)};
  }
  template <class A, class B>
  static Log<B> applyRight(const Log<A>& a, const Log<B>& b) {
    return {append(a.marks, b.marks), b.value};
  }
  template <class Fn, class A, class B>
  static Log<ResultOf<Fn&, const A&, const B&>> liftF2(Fn&&, const Log<A>&, const Log<B>&) {
    throw std::logic_error("liftF2 used");
  }
};

namespace logtest {

// The tree the traversal tests walk: 1 [2 [4], 3].
inline tree::Tree<Int> sampleTree() {
  using tree::Tree;
  return Tree<Int>(1, List<Tree<Int>>{Tree<Int>(2, List<Tree<Int>>{Tree<Int>(4)}), Tree<Int>(3)});
}

using Ints = std::vector<Int>;
inline Ints marksOf(const List<Int>& l) { return l.toVector(); }

// The element function of the order tests: marks x, gives 10 x.
inline Log<Int> mark(Int x) { return {List<Int>{x}, x * 10}; }
inline Log<Int> mark100(Int x) { return {List<Int>{x + 100}, x}; }
// Apply morphism Log -> writer pair, for naturality.
using Writer = TyCon<std::pair, List<Int>>;
template <class A>
std::pair<List<Int>, A> toWriter(const Log<A>& l) {
  return {l.marks, l.value};
}

}  // namespace logtest
}  // namespace strata
