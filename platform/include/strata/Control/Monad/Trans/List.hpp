// The list transformer: ListT<M, A> is an M action yielding a list of
// results. bind runs the continuation for each result in order, each one's
// inner action after the one before, and concatenates their lists; the
// empty list stops the steps after it.
//
//   ListT<TyIO, Int> m{pure<TyIO>(List<Int>{1, 2})};
//   IO<List<Int>> r = runListT(strata::bind(m, [](Int x) { return ListT<TyIO, Int>{pure<TyIO>(List<Int>{x, x * 10})}; }));
#pragma once

#include "strata/Control/Monad/Trans/Class.hpp"
#include "strata/Control/Monad/Trans/Composed.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/System/IO.hpp"

namespace strata {

template <class M, class A>
struct ListT {
  using value_type = A;
  App<M, List<A>> runListT;
};

template <class M, class A>
App<M, List<A>> runListT(const ListT<M, A>& m) {
  return m.runListT;
}
// The inner action changed by f (which may change the monad too).
template <class Fn, class M, class A>
auto mapListT(Fn f, const ListT<M, A>& m) {
  using NB = ResultOf<Fn&, const App<M, List<A>>&>;
  return ListT<TagOf<NB>, typename ArgOf<NB>::value_type>{std::invoke(f, m.runListT)};
}

template <>
struct MonadTrans<TyTrans<ListT>> {
  template <class MA>
  static ListT<TagOf<MA>, ArgOf<MA>> lift(const MA& m) {
    using A = ArgOf<MA>;
    return {Functor<TagOf<MA>>::fmap([](const A& a) { return List<A>{a}; }, m)};
  }
};

template <class M>
  requires IsFunctor<M>
struct Functor<TyCon<ListT, M>> : FunctorDefaults<Functor<TyCon<ListT, M>>, TyCon<ListT, M>> {
  template <class Fn, class A>
  static ListT<M, ResultOf<Fn&, const A&>> fmap(Fn&& f, const ListT<M, A>& m) {
    return {Functor<M>::fmap([f = std::decay_t<Fn>(std::forward<Fn>(f))](const List<A>& xs) { return list::map(f, xs); }, m.runListT)};
  }
};
template <class M>
  requires IsMonad<M>
struct Monad<TyCon<ListT, M>> : MonadDefaults<Monad<TyCon<ListT, M>>, TyCon<ListT, M>> {
  // The carrier f() makes, made when the inner action runs.
  template <class Fn>
  static std::invoke_result_t<Fn&> defer(Fn&& f) {
    return {::strata::platform::detail::deferRun<M>([f = std::decay_t<Fn>(std::forward<Fn>(f))] { return std::invoke(f).runListT; })};
  }
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const ListT<M, A>& m, Fn&& f) {
    using R = ResultOf<Fn&, const A&>;
    using B = ArgOf<R>;
    return R{Monad<M>::bind(m.runListT, [k = std::decay_t<Fn>(std::forward<Fn>(f))](const List<A>& xs) {
      auto each = Traversable<TyCon<List>>::template traverse<M>([k](const A& x) { return std::invoke(k, x).runListT; }, xs);
      return Functor<M>::fmap([](const List<List<B>>& bss) { return concat(bss); }, each);
    })};
  }
};
template <class M>
  requires IsMonad<M>
struct Applicative<TyCon<ListT, M>> : ApplicativeDefaults<Applicative<TyCon<ListT, M>>, TyCon<ListT, M>> {
  template <class A>
  static ListT<M, A> pure(A x) {
    return {Applicative<M>::template pure<List<A>>(List<A>{std::move(x)})};
  }
  // Every pair, the first operand's results outermost: b runs once for each
  // of a's results, as bind does (so ap agrees with bind).
  template <class Fn, class A, class B>
  static ListT<M, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const ListT<M, A>& a, const ListT<M, B>& b) {
    using T = TyCon<ListT, M>;
    return ::strata::platform::detail::liftA2ByBind<T, A, B>(std::forward<Fn>(f), a, b);
  }
};
template <class M>
  requires IsMonad<M>
struct MonadFail<TyCon<ListT, M>> {
  template <class A>
  static ListT<M, A> fail_(const String&) {
    return {Applicative<M>::template pure<List<A>>(List<A>())};
  }
};
// Both sides run; their results are joined in order.
template <class M>
  requires IsDeferrable<M>
struct Defer<TyCon<ListT, M>> : platform::detail::DeferInner<M> {};
template <class M>
  requires IsMonad<M>
struct Alternative<TyCon<ListT, M>> : AlternativeDefaults<Alternative<TyCon<ListT, M>>, TyCon<ListT, M>> {
  using Defaults = AlternativeDefaults<Alternative<TyCon<ListT, M>>, TyCon<ListT, M>>;
  template <class A>
  static ListT<M, A> empty() {
    return {Applicative<M>::template pure<List<A>>(List<A>())};
  }
  template <class A>
  static ListT<M, A> alt(const ListT<M, A>& a, const ListT<M, A>& b) {
    return {Applicative<M>::liftA2([](const List<A>& xs, const List<A>& ys) { return append(xs, ys); }, a.runListT, b.runListT)};
  }
  // Over an inner type that cannot defer, the first run decides: no result
  // stops the repetition.
  template <class A>
  static ListT<M, List<A>> some(const ListT<M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Defaults::some(v);
    } else {
      using R = List<List<A>>;
      return {platform::detail::stopsOnFailure<M, R>(
          v.runListT, [](const List<A>& r) { return r.null() ? Maybe<R>(R()) : Maybe<R>(); }, "some")};
    }
  }
  template <class A>
  static ListT<M, List<A>> many(const ListT<M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Defaults::many(v);
    } else {
      using R = List<List<A>>;
      return {platform::detail::stopsOnFailure<M, R>(
          v.runListT, [](const List<A>& r) { return r.null() ? Maybe<R>(R{List<A>()}) : Maybe<R>(); }, "many")};
    }
  }
};
template <class M>
  requires IsMonad<M>
struct MonadPlus<TyCon<ListT, M>> : MonadPlusDefaults<MonadPlus<TyCon<ListT, M>>, TyCon<ListT, M>> {};
template <class M>
  requires IsMonadIO<M>
struct MonadIO<TyCon<ListT, M>> {
  template <class A>
  static ListT<M, A> liftIO(const IO<A>& m) {
    return MonadTrans<TyTrans<ListT>>::lift(MonadIO<M>::liftIO(m));
  }
};

// The inner catch of m's inner action: results produced before the failure
// are lost, the handler's list replaces them.
template <class Catch, class M, class A, class Fn>
ListT<M, A> liftCatch(Catch catchInner, const ListT<M, A>& m, Fn h) {
  return {std::invoke(catchInner, m.runListT, [h](const auto& e) { return std::invoke(h, e).runListT; })};
}
// An escape makes the block's result the one-element list of its value.
template <class CC>
struct LiftedCallCC<TyTrans<ListT>, CC> {
  using N = typename CC::monad;
  using monad = TyCon<ListT, N>;
  CC cc;
  template <class A, class Fn>
  ListT<N, A> call(Fn f) const {
    return {cc.template call<List<A>>([f](const auto& j) {
      auto k = platform::detail::liftEscape(j, []<class B>(const auto& j2, const A& a) { return ListT<N, B>{j2.template to<List<B>>(List<A>{a})}; });
      return std::invoke(f, k).runListT;
    })};
  }
};

// Folds, traversals and comparisons through the inner structure.
template <class M>
  requires IsFoldable<M>
struct Foldable<TyCon<ListT, M>> : platform::detail::ComposedFoldable<TyCon<ListT, M>, M, TyCon<List>> {};
template <class M>
  requires IsTraversable<M>
struct Traversable<TyCon<ListT, M>> : platform::detail::ComposedTraversable<TyCon<ListT, M>, M, TyCon<List>> {};
template <class M>
  requires IsEq1<M>
struct Eq1<TyCon<ListT, M>> : platform::detail::ComposedEq1<M, TyCon<List>> {};
template <class M>
  requires IsOrd1<M>
struct Ord1<TyCon<ListT, M>> : platform::detail::ComposedOrd1<M, TyCon<List>> {};
template <class M>
  requires IsShow1<M>
struct Show1<TyCon<ListT, M>> : platform::detail::ComposedShow1<Show1<TyCon<ListT, M>>, TyCon<ListT, M>, M, TyCon<List>> {
  static constexpr const char* name = "ListT";
};
template <class M>
  requires IsContravariant<M>
struct Contravariant<TyCon<ListT, M>> : platform::detail::ComposedContravariant<TyCon<ListT, M>, M, TyCon<List>> {};

}  // namespace strata
