// Generators for the law checks of the functor wrappers (Backwards,
// Reverse, Lift, Constant, ZipList, WrappedMonad, WrappedArrow, Alt, Ap),
// the one-value wrappers (Sum, Product, Min, Max, First, Last, Dual, Down,
// Solo), the optional monoid First, Arg, Complex and Tree, with the
// observations their laws compare.
#pragma once

#include "test_iface_laws.hpp"

#include "strata/Control/Applicative/Lift.hpp"
#include "strata/Control/Applicative/Wrapped.hpp"
#include "strata/Control/Applicative/ZipList.hpp"
#include "strata/Data/Complex.hpp"
#include "strata/Data/Functor/Constant.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Tree.hpp"

namespace strata::iface_laws {

// Over lists, so that a changed order of combination or of elements shows.
inline Backwards<TyCon<List>, Int> genBackwards(Rng& r) { return Backwards<TyCon<List>, Int>(genList(r)); }
inline Reverse<TyCon<List>, Int> genReverse(Rng& r) { return Reverse<TyCon<List>, Int>(genList(r)); }
inline Lift<TyCon<List>, Int> genLift(Rng& r) {
  if (r() % 3 == 0) return Pure(smallInt(r));
  return Other(genList(r));
}
inline Constant<String, Int> genConstant(Rng& r) { return Constant<String, Int>(String(r() % 3, 'k')); }
inline ZipList<Int> genZipList(Rng& r) { return ZipList<Int>(genList(r)); }
inline WrappedMonad<TyCon<List>, Int> genWrappedMonad(Rng& r) { return WrappedMonad<TyCon<List>, Int>(genList(r)); }
inline WrappedArrow<TyFunction, Int, Int> genWrappedArrow(Rng& r) {
  return WrappedArrow<TyFunction, Int, Int>(genFn(r));
}
inline Alt<TyMaybe, Int> genAlt(Rng& r) { return Alt<TyMaybe, Int>(genMaybe(r)); }
inline Ap<TyCon<List>, Int> genAp(Rng& r) { return Ap<TyCon<List>, Int>(genList(r)); }

inline Sum<Int> genSumW(Rng& r) { return Sum<Int>(smallInt(r)); }
inline Product<Int> genProductW(Rng& r) { return Product<Int>(smallInt(r)); }
inline Min<Int> genMin(Rng& r) { return Min<Int>(smallInt(r)); }
inline Max<Int> genMax(Rng& r) { return Max<Int>(smallInt(r)); }
inline First<Int> genFirst(Rng& r) { return First<Int>(smallInt(r)); }
inline Last<Int> genLast(Rng& r) { return Last<Int>(smallInt(r)); }
inline Dual<Int> genDual(Rng& r) { return Dual<Int>(smallInt(r)); }
inline Down<Int> genDown(Rng& r) { return Down<Int>(smallInt(r)); }
inline monoid::First<Int> genMonoidFirst(Rng& r) { return monoid::First<Int>(genMaybe(r)); }
inline std::tuple<Int> genSolo(Rng& r) { return std::tuple<Int>(smallInt(r)); }
inline Arg<String, Int> genArg(Rng& r) { return Arg<String, Int>(String(r() % 3, 'a'), smallInt(r)); }
inline Complex<Int> genComplex(Rng& r) {
  Int re = smallInt(r);
  return Complex<Int>(re, smallInt(r));
}
// Up to three levels, up to three children a node.
inline tree::Tree<Int> genTreeAt(Rng& r, int depth) {
  Int x = smallInt(r);
  std::vector<tree::Tree<Int>> kids(depth > 0 ? r() % 4 : 0, tree::Tree<Int>(0));
  for (auto& k : kids) k = genTreeAt(r, depth - 1);
  return tree::Tree<Int>(x, List<tree::Tree<Int>>(kids));
}
inline tree::Tree<Int> genTree(Rng& r) { return genTreeAt(r, 2); }

// Observations for the types whose == says too little or cannot finish.
struct SameW : Same {
  using Same::operator();
  // pure gives an endless ZipList: compare a prefix longer than any finite one made here.
  template <class A>
  bool operator()(const ZipList<A>& a, const ZipList<A>& b) const {
    return take(40, a.getZipList) == take(40, b.getZipList);
  }
  template <class A>
  bool operator()(const WrappedArrow<TyFunction, Int, A>& a, const WrappedArrow<TyFunction, Int, A>& b) const {
    return Same::operator()(a.unwrapArrow, b.unwrapArrow);
  }
  // Arg's == looks at the key alone.
  template <class E, class A>
  bool operator()(const Arg<E, A>& a, const Arg<E, A>& b) const {
    return a.arg == b.arg && a.val == b.val;
  }
};

}  // namespace strata::iface_laws
