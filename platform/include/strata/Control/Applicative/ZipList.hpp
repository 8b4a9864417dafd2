// ZipList<A> is a List<A> whose applicative combines element by element:
// liftA2(f, xs, ys) is zipWith(f, xs, ys), as long as the shorter list, and
// pure(x) is the endless repetition of x. Mapping, folds and traversals are
// the list's; choice keeps the left list and continues with the right one's
// elements past its end.
//
//   ZipList<Int> a(List<Int>{1, 2, 3}), b(List<Int>{10, 20});
//   liftA2(std::plus<>{}, a, b).getZipList;        // [11, 22]
//   alt(b, a).getZipList;                          // [10, 20, 3]
#pragma once

#include "strata/Control/Monad.hpp"
#include "strata/Data/Traversable.hpp"

namespace strata {

template <class A>
struct ZipList {
  List<A> getZipList;
  explicit ZipList(List<A> xs) : getZipList(std::move(xs)) {}
  friend bool operator==(const ZipList&, const ZipList&) = default;
};

using TyZipList = TyCon<ZipList>;

template <>
struct Functor<TyZipList> : FunctorDefaults<Functor<TyZipList>, TyZipList> {
  template <class Fn, class A>
  static ZipList<ResultOf<Fn&, const A&>> fmap(Fn&& f, const ZipList<A>& xs) {
    return ZipList<ResultOf<Fn&, const A&>>(list::map(std::forward<Fn>(f), xs.getZipList));
  }
};
template <>
struct Applicative<TyZipList> : ApplicativeDefaults<Applicative<TyZipList>, TyZipList> {
  template <class A>
  static ZipList<A> pure(A x) {
    return ZipList<A>(repeat(std::move(x)));
  }
  template <class Fn, class A, class B>
  static ZipList<ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ZipList<A>& a, const ZipList<B>& b) {
    return ZipList<ResultOf<Fn&, const A&, const B&>>(
        zipWith(std::decay_t<Fn>(std::forward<Fn>(f)), a.getZipList, b.getZipList));
  }
};
template <>
struct Defer<TyZipList> : platform::detail::DeferInner<TyCon<List>> {};
template <>
struct Alternative<TyZipList> : AlternativeDefaults<Alternative<TyZipList>, TyZipList> {
  template <class A>
  static ZipList<A> empty() {
    return ZipList<A>(List<A>());
  }
  // The right list is dropped by a's length only once a has run out.
  template <class A>
  static ZipList<A> alt(const ZipList<A>& a, const ZipList<A>& b) {
    List<A> xs = a.getZipList, ys = b.getZipList;
    return ZipList<A>(append(xs, List<A>::lazy([xs, ys] { return drop(strata::length(xs), ys); })));
  }
};
template <>
struct Foldable<TyZipList> : FoldableDefaults<Foldable<TyZipList>, TyZipList> {
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const ZipList<A>& xs) {
    return Foldable<TyCon<List>>::foldMap(std::forward<Fn>(f), xs.getZipList);
  }
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const ZipList<A>& xs) {
    return Foldable<TyCon<List>>::foldr(std::forward<Fn>(f), std::move(z), xs.getZipList);
  }
  template <class Fn, class B, class A>
  static B foldlStrict(Fn&& f, B z, const ZipList<A>& xs) {
    return Foldable<TyCon<List>>::foldlStrict(std::forward<Fn>(f), std::move(z), xs.getZipList);
  }
  template <class A>
  static List<A> toList(const ZipList<A>& xs) {
    return xs.getZipList;
  }
  template <class A>
  static Int length(const ZipList<A>& xs) {
    return strata::length(xs.getZipList);
  }
  template <class A>
  static Bool null(const ZipList<A>& xs) {
    return xs.getZipList.null();
  }
};
template <>
struct Traversable<TyZipList> : TraversableDefaults<Traversable<TyZipList>, TyZipList> {
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const ZipList<A>& xs) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([](const List<B>& ys) { return ZipList<B>(ys); },
                            Traversable<TyCon<List>>::template traverse<G>(std::forward<Fn>(f), xs.getZipList));
  }
};

}  // namespace strata
