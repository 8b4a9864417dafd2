// The store comonad transformer: StoreT<S, W, A> holds an inner comonad of
// accessors (functions from positions S to values) and a current position.
// Both fields are deferred, so seek, seeks and peeks can build their result
// from a store that is never computed.
//
//   auto s = comonad::store(Function<Int(Int)>([](Int p) { return p * 10; }), Int(5));
//   comonad::extract(s);      // 50
//   comonad::peek(Int(7), s); // 70
#pragma once

#include "strata/Control/Comonad/Hoist/Class.hpp"
#include "strata/Control/Comonad/Trans/Class.hpp"
#include "strata/StackRoom.hpp"

namespace strata::comonad {

// The value in focus is never stored: extract takes the function at the inner comonad's focus and
// applies it to the position. Seek and seeks pass the accessors on and replace the position; fmap
// and extend rewrite the accessors and keep the position. Code added here should keep these two
// halves independent, because forcing one must not force the other.
template <class S, class W, class A>
struct StoreT {
  using value_type = A;
  using Accessors = App<W, Function<A(S)>>;
  Lazy<Accessors> accessors;
  Lazy<S> position;
  StoreT(Accessors wf, S s) : accessors(Lazy<Accessors>::ready(std::move(wf))), position(Lazy<S>::ready(std::move(s))) {}
  // Takes parts that may not be computed yet. A caller passing a delayed part decides when its
  // work runs, so the constructor must not dereference either argument.
  StoreT(Lazy<Accessors> wf, Lazy<S> s) : accessors(std::move(wf)), position(std::move(s)) {}
};

// ComonadTrans and ComonadHoist below are keyed by TyTrans<StoreT, S>, without W and A. This
// mapping leads generic code from a concrete store type to those instances.
template <class S, class W, class A>
struct TransOf<StoreT<S, W, A>> {
  using type = TyTrans<StoreT, S>;
};

template <class S, class A>
StoreT<S, TyIdentity, A> store(Function<A(S)> f, S s) {
  return {Identity<Function<A(S)>>(std::move(f)), std::move(s)};
}
// Forces both fields and returns them by value, so the pair does not depend on x staying alive.
template <class S, class A>
std::pair<Function<A(S)>, S> runStore(const StoreT<S, TyIdentity, A>& x) {
  return {x.accessors->runIdentity, *x.position};
}
template <class S, class W, class A>
std::pair<App<W, Function<A(S)>>, S> runStoreT(const StoreT<S, W, A>& x) {
  return {*x.accessors, *x.position};
}
// The reference points at the value inside the deferred position, which is forced here. Copy it if
// it has to outlive the store.
template <class S, class W, class A>
const S& pos(const StoreT<S, W, A>& x) {
  return *x.position;
}
// The old position is dropped without being forced. With accessors p * 10 at position 5, seek(7,
// x) extracts to 70.
template <class S, class W, class A>
StoreT<S, W, A> seek(S s, const StoreT<S, W, A>& x) {
  return {x.accessors, Lazy<S>::ready(std::move(s))};
}
// From a store that may never be computed: the position is known at once.
template <class S, class W, class A>
StoreT<S, W, A> seek(S s, const Lazy<StoreT<S, W, A>>& x) {
  using Acc = typename StoreT<S, W, A>::Accessors;
  // Writing x->accessors outside the delay would force x while the result is still being built.
  // The closure holds its own copy of the deferred store instead, and dereferences it only when
  // the accessors are read.
  return {Lazy<Acc>::delay([x] { return *x->accessors; }), Lazy<S>::ready(std::move(s))};
}
template <class Fn, class S, class W, class A>
StoreT<S, W, A> seeks(Fn f, const StoreT<S, W, A>& x) {
  // The closure outlives this call, so it takes a copy of the deferred position and not a
  // reference to x. f runs when the new position is first read.
  Lazy<S> p = x.position;
  return {x.accessors, Lazy<S>::delay([f, p] { return S(f(*p)); })};
}
template <class Fn, class S, class W, class A>
StoreT<S, W, A> seeks(Fn f, const Lazy<StoreT<S, W, A>>& x) {
  using Acc = typename StoreT<S, W, A>::Accessors;
  // The two delays are separate, so reading the accessors forces x but does not run f.
  return {Lazy<Acc>::delay([x] { return *x->accessors; }), Lazy<S>::delay([f, x] { return S(f(*x->position)); })};
}
template <class S, class W, class A>
  requires IsComonad<W>
A peek(const S& s, const StoreT<S, W, A>& x) {
  return Comonad<W>::extract(*x.accessors)(s);
}
// Reads at f(position) without moving the store: with accessors p * 10 at position 5 and f adding
// 2, the result is 70.
template <class Fn, class S, class W, class A>
  requires IsComonad<W>
A peeks(Fn&& f, const StoreT<S, W, A>& x) {
  return Comonad<W>::extract(*x.accessors)(std::invoke(f, *x.position));
}
// The values at every position the function gives, in its functor's shape.
template <class Fn, class S, class W, class A>
  requires IsComonad<W>
auto experiment(Fn&& f, const StoreT<S, W, A>& x) {
  // The focused function is taken out once and reused for each position. If f turns position 5
  // into the list 4, 6 and the accessor is p * 10, the result is the list 40, 60.
  Function<A(S)> g = Comonad<W>::extract(*x.accessors);
  auto fs = std::invoke(f, *x.position);
  return Functor<TagOf<decltype(fs)>>::fmap([g](const S& p) { return g(p); }, fs);
}

template <class S, class W>
  requires IsComonad<W>
struct Comonad<TyCon<StoreT, S, W>> : ComonadDefaults<Comonad<TyCon<StoreT, S, W>>, TyCon<StoreT, S, W>> {
  template <class A>
  static A extract(const StoreT<S, W, A>& x) { return Comonad<W>::extract(*x.accessors)(*x.position); }
  template <class A>
  static StoreT<S, W, StoreT<S, W, A>> duplicate(const StoreT<S, W, A>& x) {
    return extend([](const StoreT<S, W, A>& y) { return y; }, x);
  }
  // The caller's function runs inside the inner extend.
  template <class Fn, class A>
  static StoreT<S, W, ResultOf<Fn&, const StoreT<S, W, A>&>> extend(Fn&& h, const StoreT<S, W, A>& x) {
    using B = ResultOf<Fn&, const StoreT<S, W, A>&>;
    using Acc = App<W, Function<A(S)>>;
    // The new accessors are called after extend has returned, so they capture a decayed copy of h
    // and not the caller's object.
    auto hh = std::decay_t<Fn>(std::forward<Fn>(h));
    // At each inner focus the new accessor takes a position p, rebuilds a store from the inner
    // structure wf at p, and hands it to h. The outer position is carried over as it is. With
    // accessors p * 10 at position 5 and h adding pos to extract, the new accessor maps p to p + p
    // * 10, so the focus reads 55.
    return {Comonad<W>::extend(
                [hh](const Acc& wf) {
                  // A chain of extends calls one level into the next when
                  // read, so each read checks for stack room.
                  return Function<B(S)>(
                      [hh, wf](S p) { return withStackRoom([&] { return B(hh(StoreT<S, W, A>(wf, std::move(p)))); }); });
                },
                *x.accessors),
            *x.position};
  }
};

template <class S, class W>
  requires IsSemigroup<S>
struct ComonadApply<TyCon<StoreT, S, W>>
    : ComonadApplyDefaults<ComonadApply<TyCon<StoreT, S, W>>, TyCon<StoreT, S, W>> {
  template <class F, class A>
  static StoreT<S, W, ResultOf<const F&, const A&>> ap(const StoreT<S, W, F>& f, const StoreT<S, W, A>& a) {
    using B = ResultOf<const F&, const A&>;
    // The inner ap needs functions from accessor to accessor, so each g is first turned into one
    // that takes k and gives p -> g(p)(k(p)). Both sides are therefore read at the same p.
    auto pw = Functor<W>::fmap(
        [](const Function<F(S)>& g) {
          return Function<Function<B(S)>(Function<A(S)>)>(
              [g](const Function<A(S)>& k) { return Function<B(S)>([g, k](S p) { return g(p)(k(p)); }); });
        },
        *f.accessors);
    Lazy<S> m = f.position, n = a.position;
    // The positions combine with f's on the left, an order that matters when sappend does not
    // commute. Only this step is deferred; the accessors of both arguments are forced above.
    return {Lazy<App<W, Function<B(S)>>>::ready(ComonadApply<W>::ap(pw, *a.accessors)),
            Lazy<S>::delay([m, n] { return sappend(*m, *n); })};
  }
};

template <class S>
struct ComonadTrans<TyTrans<StoreT, S>> {
  template <class W, class A>
  static App<W, A> lower(const StoreT<S, W, A>& x) {
    // The position is read once and captured by value, then each inner accessor is applied to it.
    // The result keeps W's shape and loses the ability to move.
    S s = *x.position;
    return Functor<W>::fmap([s](const Function<A(S)>& g) { return g(s); }, *x.accessors);
  }
};
template <class S>
struct ComonadHoist<TyTrans<StoreT, S>> {
  // V appears only in the return type, so callers must name it. h has to turn a W of accessors
  // into a V of accessors with the same function type.
  template <class V, class H, class W, class A>
  static StoreT<S, V, A> cohoist(H&& h, const StoreT<S, W, A>& x) {
    return {std::invoke(h, *x.accessors), *x.position};
  }
};

}  // namespace strata::comonad

namespace strata {

template <class S, class W>
  requires IsFunctor<W>
struct Functor<TyCon<comonad::StoreT, S, W>>
    : FunctorDefaults<Functor<TyCon<comonad::StoreT, S, W>>, TyCon<comonad::StoreT, S, W>> {
  template <class Fn, class A>
  static comonad::StoreT<S, W, ResultOf<Fn&, const A&>> fmap(Fn&& f, const comonad::StoreT<S, W, A>& x) {
    using B = ResultOf<Fn&, const A&>;
    auto h = std::decay_t<Fn>(std::forward<Fn>(f));
    // f is composed after each accessor and runs when a position is read, so mapping by itself
    // calls neither f nor the accessors.
    return {Functor<W>::fmap([h](const Function<A(S)>& g) { return Function<B(S)>([h, g](S p) { return B(h(g(p))); }); },
                             *x.accessors),
            *x.position};
  }
};

template <class S, class W>
  requires IsMonoid<S> && IsApplicative<W>
struct Applicative<TyCon<comonad::StoreT, S, W>>
    : ApplicativeDefaults<Applicative<TyCon<comonad::StoreT, S, W>>, TyCon<comonad::StoreT, S, W>> {
  template <class A>
  static comonad::StoreT<S, W, A> pure(A x) {
    using Acc = App<W, Function<A(S)>>;
    // The accessor ignores its position, so any seek still reads x. The position starts at mempty,
    // which leaves the other operand's position unchanged when liftA2 appends the two.
    return {Lazy<Acc>::delay([x] { return Applicative<W>::template pure<Function<A(S)>>([x](const S&) { return x; }); }),
            Lazy<S>::delay([] { return mempty<S>(); })};
  }
  template <class Fn, class A, class B>
  static comonad::StoreT<S, W, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const comonad::StoreT<S, W, A>& a,
                                                                         const comonad::StoreT<S, W, B>& b) {
    using C = ResultOf<Fn&, const A&, const B&>;
    auto h = std::decay_t<Fn>(std::forward<Fn>(f));
    auto acc = Applicative<W>::liftA2(
        [h](const Function<A(S)>& g, const Function<B(S)>& k) {
          // Neither argument is read at its own old position: both see the combined one. With
          // string positions "a" and "b", the focus evaluates h(g("ab"), k("ab")).
          return Function<C(S)>([h, g, k](S p) { return C(h(g(p), k(p))); });
        },
        *a.accessors, *b.accessors);
    Lazy<S> m = a.position, n = b.position;
    return {Lazy<App<W, Function<C(S)>>>::ready(std::move(acc)), Lazy<S>::delay([m, n] { return mappend(*m, *n); })};
  }
};

}  // namespace strata
