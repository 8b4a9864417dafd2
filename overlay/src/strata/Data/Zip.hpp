// Zippy: a container whose combinations work position by position. Two
// wrapped containers combine by zipping with the elements' <>, the neutral
// value is repeat of the elements' mempty, and applying wrapped functions to
// wrapped values zips with function application (Semigroup, Monoid, Functor,
// Apply, Applicative; ==, ordering and the record text form pass through;
// its type representation names the container's constructor).
//
//   using Z = strata::overlay::Zippy<TyCon<List>, Sum<Int>>;
//   Z s = sappend(Z(xs), Z(ys));                 // element-wise sums, to the shorter length
//   auto p = pure<TyCon<Zippy, TyCon<List>>>(Int(1));   // an endless list of 1
#pragma once

#include <compare>
#include <utility>

#include "strata/Data/Functor/Bind/Class.hpp"
#include "strata/Data/Overlay/Internal.hpp"
#include "strata/Control/Applicative.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata::overlay {

// Exactly the wrapped container: wrapping and unwrapping examine nothing.
template <class F, class A>
struct Zippy {
  App<F, A> getZippy;
  explicit Zippy(App<F, A> x) : getZippy(std::move(x)) {}
  friend bool operator==(const Zippy& a, const Zippy& b)
    requires std::equality_comparable<App<F, A>>
  {
    return a.getZippy == b.getZippy;
  }
  friend auto operator<=>(const Zippy& a, const Zippy& b)
    requires std::three_way_comparable<App<F, A>>
  {
    return a.getZippy <=> b.getZippy;
  }
};

template <class F, class A>
const App<F, A>& getZippy(const Zippy<F, A>& z) {
  return z.getZippy;
}

// The run-time records of the type (forall k. (k -> Type) -> k -> Type) and
// of its constructor, promoted, both of module Data.Zip.
const typeable::TyCon& zippyTyCon();
const typeable::TyCon& zippyConTyCon();

namespace detail {
struct ApplyFn {
  template <class G, class X>
  auto operator()(const G& g, const X& x) const {
    return std::invoke(g, x);
  }
};
}  // namespace detail

}  // namespace strata::overlay

namespace strata {

template <class F>
  requires IsFunctor<F>
struct Functor<TyCon<overlay::Zippy, F>> : FunctorDefaults<Functor<TyCon<overlay::Zippy, F>>, TyCon<overlay::Zippy, F>> {
  template <class Fn, class A>
  static overlay::Zippy<F, ResultOf<Fn&, const A&>> fmap(Fn&& f, const overlay::Zippy<F, A>& z) {
    return overlay::Zippy<F, ResultOf<Fn&, const A&>>(Functor<F>::fmap(std::forward<Fn>(f), z.getZippy));
  }
  template <class B, class A>
  static overlay::Zippy<F, B> mapConst(const B& b, const overlay::Zippy<F, A>& z) {
    return overlay::Zippy<F, B>(Functor<F>::mapConst(b, z.getZippy));
  }
};

template <class F, class A>
  requires overlay::IsZip<F> && IsSemigroup<A>
struct Semigroup<overlay::Zippy<F, A>> : SemigroupDefaults<Semigroup<overlay::Zippy<F, A>>, overlay::Zippy<F, A>> {
  static overlay::Zippy<F, A> sappend(const overlay::Zippy<F, A>& x, const overlay::Zippy<F, A>& y) {
    return overlay::Zippy<F, A>(
        overlay::Zip<F>::zipWith([](const A& a, const A& b) { return Semigroup<A>::sappend(a, b); }, x.getZippy, y.getZippy));
  }
};

template <class F, class A>
  requires overlay::IsRepeat<F> && IsMonoid<A>
struct Monoid<overlay::Zippy<F, A>> : MonoidDefaults<Monoid<overlay::Zippy<F, A>>, overlay::Zippy<F, A>> {
  static overlay::Zippy<F, A> mempty() { return overlay::Zippy<F, A>(overlay::Repeat<F>::repeat(Monoid<A>::mempty())); }
  static overlay::Zippy<F, A> mappend(const overlay::Zippy<F, A>& x, const overlay::Zippy<F, A>& y) {
    return overlay::Zippy<F, A>(
        overlay::Zip<F>::zipWith([](const A& a, const A& b) { return Monoid<A>::mappend(a, b); }, x.getZippy, y.getZippy));
  }
};

template <class F>
  requires overlay::IsRepeat<F>
struct Applicative<TyCon<overlay::Zippy, F>> : ApplicativeDefaults<Applicative<TyCon<overlay::Zippy, F>>, TyCon<overlay::Zippy, F>> {
  template <class A>
  static overlay::Zippy<F, A> pure(A x) {
    return overlay::Zippy<F, A>(overlay::Repeat<F>::repeat(std::move(x)));
  }
  template <class FF, class A>
  static auto ap(const overlay::Zippy<F, FF>& fs, const overlay::Zippy<F, A>& xs) {
    auto out = overlay::Zip<F>::zipWith(overlay::detail::ApplyFn{}, fs.getZippy, xs.getZippy);
    return overlay::Zippy<F, ArgOf<decltype(out)>>(std::move(out));
  }
  template <class Fn, class A, class B>
  static auto liftA2(Fn&& f, const overlay::Zippy<F, A>& x, const overlay::Zippy<F, B>& y) {
    auto out = overlay::Zip<F>::zipWith(std::forward<Fn>(f), x.getZippy, y.getZippy);
    return overlay::Zippy<F, ArgOf<decltype(out)>>(std::move(out));
  }
  template <class A, class B>
  static overlay::Zippy<F, A> seqLeft(const overlay::Zippy<F, A>& a, const overlay::Zippy<F, B>& b) {
    return overlay::Zippy<F, A>(overlay::Zip<F>::zipWith([](const A& x, const B&) { return x; }, a.getZippy, b.getZippy));
  }
};

template <class F, class A>
  requires IsShow<App<F, A>>
struct Show<overlay::Zippy<F, A>> : ShowDefaults<Show<overlay::Zippy<F, A>>, overlay::Zippy<F, A>> {
  static void showsPrec(Int d, const overlay::Zippy<F, A>& z, String& out) {
    if (d >= 11) out.push_back('(');
    out += "Zippy {getZippy = ";
    Show<App<F, A>>::showsPrec(0, z.getZippy, out);
    out.push_back('}');
    if (d >= 11) out.push_back(')');
  }
};

template <class F, class A>
  requires IsRead<App<F, A>>
struct Read<overlay::Zippy<F, A>> : ReadDefaults<Read<overlay::Zippy<F, A>>, overlay::Zippy<F, A>> {
  static ReadPrec<overlay::Zippy<F, A>> readPrec() {
    using Z = overlay::Zippy<F, A>;
    return readData<Z>({readRecordCon<Z, App<F, A>>("Zippy", {"getZippy"}, [](App<F, A> x) { return Z(std::move(x)); })});
  }
};

// Zippy at the kind of ordinary types, applied to the container's
// constructor and the element type ("Zippy [] Int").
template <class F, class A>
  requires requires { typeArgRep<F>(); } && IsTypeable<A>
struct Typeable<overlay::Zippy<F, A>> {
  static TypeRep typeRep() {
    static const TypeRep r =
        mkTrApp(mkTrApp(mkTrCon(overlay::zippyTyCon(), {TypeRep()}), typeArgRep<F>()), strata::typeRep<A>());
    return r;
  }
};

}  // namespace strata

namespace strata::semigroupoids {

template <class F>
  requires overlay::IsZip<F>
struct Apply<TyCon<overlay::Zippy, F>> : ApplyDefaults<Apply<TyCon<overlay::Zippy, F>>, TyCon<overlay::Zippy, F>> {
  template <class FF, class A>
  static auto apply(const overlay::Zippy<F, FF>& fs, const overlay::Zippy<F, A>& xs) {
    auto out = overlay::Zip<F>::zipWith(overlay::detail::ApplyFn{}, fs.getZippy, xs.getZippy);
    return overlay::Zippy<F, ArgOf<decltype(out)>>(std::move(out));
  }
};

}  // namespace strata::semigroupoids
