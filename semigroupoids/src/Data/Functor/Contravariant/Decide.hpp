// Consumers that route each input to one of two consumers: decide(h, x, y)
// hands a Left content to x and a Right content to y. Needs neither a unit
// consumer nor one of the empty type.
//
//   namespace sg = strata::semigroupoids;
//   auto p = sg::decided(Predicate<Int>(isEven), Predicate<String>(nonEmpty));   // on Either<Int, String>
//
// Interface Decide<F> (requires Contravariant<F>, its record `contravariant`):
//   decide(h, x, y)   no default; h has one declared parameter type.
// Law: decide is associative up to regrouping the choice.
// Implemented for Comparison, Equivalence, Predicate, Proxy (their choose),
// Op (only the chosen consumer runs), WrappedDivisible, the generic forms
// U1, V1, Rec1, M1, :*:, :.:, Alt, Backwards, Reverse, IdentityT,
// functor::Product, Compose (outer Apply) and the reader, state, writer and
// RWS carriers; MaybeT and ListT route through the inner type's divise, so
// an input that carries no value still reaches both consumers.
#pragma once

#include "Data/Functor/Contravariant/Divise.hpp"

namespace strata::semigroupoids {

// Builds a consumer from two others by running h on the input and passing the Left or Right
// content on. The free functions find the record through a type tag, and the record does the work.
// Plain wrappers unwrap, call the inner record and wrap again, so nested types resolve one layer
// at a time. State, writer and RWS carriers hand the inner record a function that routes the value
// together with its state or output. MaybeT and ListT split the input for divise instead.
template <class F>
struct Decide;  // no primary: no implementation

namespace detail {
// Gives the concept below a function with one declared parameter type, from which the input type
// Int can be read.
inline Either<Int, Int> probeChoice(Int x) { return Left(x); }
}  // namespace detail

// Checks the record's contravariant member and one sample call on consumers of Int. The call must
// return exactly App<F, Int>, so a decide that yields some other type does not count.
template <class F>
concept IsDecide = IsContravariant<F> && requires(const App<F, Int>& x) {
  typename Decide<F>::contravariant;
  { Decide<F>::decide(detail::probeChoice, x, x) } -> std::same_as<App<F, Int>>;
};

template <class Fn, class FB, class FC>
  requires IsDecide<TagOf<FB>>
auto decide(Fn&& h, const FB& x, const FC& y) {
  // The tag is read from x alone, so y has to be a consumer of the same family.
  return Decide<TagOf<FB>>::decide(std::forward<Fn>(h), x, y);
}
template <class F, class Fn, class FB, class FC>
auto decideAt(Fn&& h, const FB& x, const FC& y) {
  // For callers that name F themselves, where the argument type does not lead to the wanted tag.
  return Decide<F>::decide(std::forward<Fn>(h), x, y);
}
template <class FB, class FC>
auto decided(const FB& x, const FC& y) {
  using E = Either<ArgOf<FB>, ArgOf<FC>>;
  // The identity serves as h because the input already is the choice. Its parameter is written as
  // E and not auto, since the result's input type is read from that declaration.
  return decide([](E e) { return e; }, x, y);
}
template <class Gen, class Fn, class FB, class FC>
auto gdecide(Fn&& h, const FB& x, const FC& y) {
  auto rx = Gen::from1(x);
  // Both consumers are turned into their generic form, decided there under the tag of that form,
  // and turned back. y's form must share rx's tag.
  return Gen::to1(Decide<TagOf<decltype(rx)>>::decide(std::forward<Fn>(h), rx, Gen::from1(y)));
}
template <class Gen, class FB, class FC>
auto gdecided(const FB& x, const FC& y) {
  using E = Either<ArgOf<FB>, ArgOf<FC>>;
  // Gen cannot be deduced from the arguments, so it is passed on explicitly.
  return gdecide<Gen>([](E e) { return e; }, x, y);
}

namespace detail {
template <class F>
struct DecideByChoose {
  using contravariant = Contravariant<F>;
  template <class Fn, class FB, class FC>
  static auto decide(Fn&& h, const FB& x, const FC& y) {
    // The path starts at the global scope because the alias contravariant declared in this struct
    // would otherwise hide the namespace of that name.
    return ::strata::contravariant::Decidable<F>::choose(std::forward<Fn>(h), x, y);
  }
};
}  // namespace detail

template <>
struct Decide<TyCon<Comparison>> : detail::DecideByChoose<TyCon<Comparison>> {};
template <>
struct Decide<TyCon<Equivalence>> : detail::DecideByChoose<TyCon<Equivalence>> {};
template <>
struct Decide<TyCon<Predicate>> : detail::DecideByChoose<TyCon<Predicate>> {};
template <>
struct Decide<TyProxy> : detail::DecideByChoose<TyProxy> {};
// Only the chosen consumer runs; nothing is asked of r.
template <class R>
struct Decide<TyCon<Op, R>> {
  using contravariant = Contravariant<TyCon<Op, R>>;
  template <class Fn, class B, class C>
  static Op<R, InputOf<Fn>> decide(Fn&& h, const Op<R, B>& x, const Op<R, C>& y) {
    using A = InputOf<Fn>;
    // h, x and y are copied into the function, so the result stays usable after the arguments are
    // gone.
    return Op<R, A>(Function<R(A)>([h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](A a) {
      // h runs once per input and its answer is kept, so the test and the content come from the
      // same call.
      auto e = std::invoke(h, a);
      return e.isLeft() ? x.getOp(e.left()) : y.getOp(e.right());
    }));
  }
};
// Asks for Decidable on F, not Decide, because the work is done by choose. An F without a Decide
// record of its own can still be used this way.
template <class F>
  requires contravariant::IsDecidable<F>
struct Decide<TyCon<WrappedDivisible, F>> {
  using contravariant = Contravariant<TyCon<WrappedDivisible, F>>;
  template <class Fn, class B, class C>
  static WrappedDivisible<F, InputOf<Fn>> decide(Fn&& h, const WrappedDivisible<F, B>& x, const WrappedDivisible<F, C>& y) {
    return WrappedDivisible<F, InputOf<Fn>>(
        ::strata::contravariant::Decidable<F>::choose(std::forward<Fn>(h), x.unwrapDivisible, y.unwrapDivisible));
  }
};

template <>
struct Decide<generics::TyU1> {
  using contravariant = Contravariant<generics::TyU1>;
  // There is nothing to consume, so h and both arguments are ignored.
  template <class Fn>
  static generics::U1 decide(Fn&&, generics::U1, generics::U1) {
    return {};
  }
};
template <>
struct Decide<generics::TyV1> {
  using contravariant = Contravariant<generics::TyV1>;
  template <class Fn>
  static generics::V1 decide(Fn&&, const generics::V1& x, const generics::V1&) {
    // V1 has no values, so this body can never really be reached with one. Returning x satisfies
    // the type without making a value up.
    return x;
  }
};

namespace detail {
// Serves wrappers with a single field: onlyField opens x and y, M decides on the contents, and the
// braces rebuild the wrapper at the new input type. Tag names the wrapper and M the type inside
// it, and the two must belong together.
template <class Tag, class M>
struct DelegateDecide {
  using contravariant = Contravariant<Tag>;
  template <class Fn, class WB, class WC>
  static App<Tag, InputOf<Fn>> decide(Fn&& h, const WB& x, const WC& y) {
    return App<Tag, InputOf<Fn>>{Decide<M>::decide(std::forward<Fn>(h), strata::detail::onlyField(x), strata::detail::onlyField(y))};
  }
};
}  // namespace detail
template <class F>
  requires IsDecide<F>
struct Decide<TyCon<Alt, F>> : detail::DelegateDecide<TyCon<Alt, F>, F> {};
// x and y are passed on in their given order. The wrapper does not swap them, so Left still goes
// to x.
template <class F>
  requires IsDecide<F>
struct Decide<TyCon<Backwards, F>> : detail::DelegateDecide<TyCon<Backwards, F>, F> {};
template <class F>
  requires IsDecide<F>
struct Decide<TyCon<Reverse, F>> : detail::DelegateDecide<TyCon<Reverse, F>, F> {};
template <class F>
  requires IsDecide<F>
struct Decide<TyCon<IdentityT, F>> : detail::DelegateDecide<TyCon<IdentityT, F>, F> {};
template <class F>
  requires IsDecide<F>
struct Decide<generics::TyRec1<F>> : detail::DelegateDecide<generics::TyRec1<F>, F> {};
template <class K, class Meta, class X>
  requires IsDecide<X>
struct Decide<generics::TyM1<K, Meta, X>> {
  using contravariant = Contravariant<generics::TyM1<K, Meta, X>>;
  template <class Fn, class WB, class WC>
  static auto decide(Fn&& h, const WB& x, const WC& y) {
    // The inner result is kept in a variable because its type is needed to name the M1 that holds
    // it.
    auto inner = Decide<X>::decide(std::forward<Fn>(h), x.unM1, y.unM1);
    return generics::M1<K, Meta, decltype(inner)>{inner};
  }
};

// Each component decided with the same h: the generic form never chooses
// between constructors.
template <class F, class G>
  requires IsDecide<F> && IsDecide<G>
struct Decide<TyCon<functor::Product, F, G>> {
  using contravariant = Contravariant<TyCon<functor::Product, F, G>>;
  template <class Fn, class B, class C>
  static functor::Product<F, G, InputOf<Fn>> decide(Fn&& h, const functor::Product<F, G, B>& x,
                                                    const functor::Product<F, G, C>& y) {
    // h is passed as an lvalue both times and not forwarded, since a move into the first call
    // would leave the second with an emptied function. Each call routes the input for its own
    // component.
    return {Decide<F>::decide(h, x.fst, y.fst), Decide<G>::decide(h, x.snd, y.snd)};
  }
};
template <class X, class Y>
  requires IsDecide<X> && IsDecide<Y>
struct Decide<generics::TyProduct<X, Y>> {
  using contravariant = Contravariant<generics::TyProduct<X, Y>>;
  template <class Fn, class PB, class PC>
  static auto decide(Fn&& h, const PB& x, const PC& y) {
    // Here too h is used twice and so is not forwarded. The result type is put together from the
    // types of l and r.
    auto l = Decide<X>::decide(h, x.first, y.first);
    auto r = Decide<Y>::decide(h, x.second, y.second);
    return generics::Product<decltype(l), decltype(r)>{l, r};
  }
};
// The outer F needs only Apply, because the choice is made in the inner G. The outer layers of x
// and y are combined whatever h later answers.
template <class F, class G>
  requires IsApply<F> && IsDecide<G>
struct Decide<TyCon<Compose, F, G>> {
  using contravariant = Contravariant<TyCon<Compose, F, G>>;
  template <class Fn, class B, class C>
  static Compose<F, G, InputOf<Fn>> decide(Fn&& h, const Compose<F, G, B>& x, const Compose<F, G, C>& y) {
    // h is stored by value in the lambda, and each inner pair that F brings together is decided
    // with it.
    return Compose<F, G, InputOf<Fn>>(detail::liftInnerF2<F>(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](const App<G, B>& b, const App<G, C>& c) { return Decide<G>::decide(h, b, c); },
        x.getCompose, y.getCompose));
  }
};
template <class F, class I>
  requires IsApply<F> && IsDecide<I>
struct Decide<generics::TyComp1<F, I>> {
  using contravariant = Contravariant<generics::TyComp1<F, I>>;
  template <class Fn, class CB, class CC>
  static auto decide(Fn&& h, const CB& x, const CC& y) {
    using IB = ArgOf<decltype(x.unComp1)>;
    using IC = ArgOf<decltype(y.unComp1)>;
    // IB and IC are the inner consumer types read off the two fields, which gives the lambda the
    // declared parameters that the lifting works with.
    auto r = detail::liftInnerF2<F>(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](const IB& b, const IC& c) { return Decide<I>::decide(h, b, c); },
        x.unComp1, y.unComp1);
    return generics::Comp1<decltype(r)>{r};
  }
};

// --- Transformer carriers ---------------------------------------------------------------

namespace detail {
// The pair routed by h on its first part; the rest goes with the chosen side.
template <class B, class C, class Fn, class A, class S>
Either<std::pair<B, S>, std::pair<C, S>> routeStrict(const Fn& h, const std::pair<A, S>& p) {
  // Only the value decides. With h sending 5 to Left(5), the pair (5, s) becomes Left((5, s)), so
  // the chosen consumer also receives s.
  auto e = std::invoke(h, p.first);
  using E = Either<std::pair<B, S>, std::pair<C, S>>;
  // Both branches are spelled as E, since a bare Left and a bare Right would give the conditional
  // two different types.
  return e.isLeft() ? E(Left(std::pair<B, S>(e.left(), p.second))) : E(Right(std::pair<C, S>(e.right(), p.second)));
}
template <class B, class C, class Fn, class A, class S, class W>
Either<LazyTriple<B, S, W>, LazyTriple<C, S, W>> routeLazy3(const Fn& h, const LazyTriple<A, S, W>& t) {
  // The value has to be forced here, because the side cannot be known without it. The other two
  // parts are passed on as they are, still unforced.
  auto e = std::invoke(h, std::get<0>(t).force());
  using E = Either<LazyTriple<B, S, W>, LazyTriple<C, S, W>>;
  // The content is already computed, so it goes back into the triple as a ready lazy value.
  return e.isLeft() ? E(Left(LazyTriple<B, S, W>(Lazy<B>::ready(e.left()), std::get<1>(t), std::get<2>(t))))
                    : E(Right(LazyTriple<C, S, W>(Lazy<C>::ready(e.right()), std::get<1>(t), std::get<2>(t))));
}
// The strict twin of the lazy version above: the parts are plain values, and state and output are
// copied to the chosen side.
template <class B, class C, class Fn, class A, class S, class W>
Either<std::tuple<B, S, W>, std::tuple<C, S, W>> routeStrict3(const Fn& h, const std::tuple<A, S, W>& t) {
  auto e = std::invoke(h, std::get<0>(t));
  using E = Either<std::tuple<B, S, W>, std::tuple<C, S, W>>;
  return e.isLeft() ? E(Left(std::tuple<B, S, W>(e.left(), std::get<1>(t), std::get<2>(t))))
                    : E(Right(std::tuple<C, S, W>(e.right(), std::get<1>(t), std::get<2>(t))));
}
}  // namespace detail

template <class R, class M>
  requires IsDecide<M>
struct Decide<TyCon<ReaderT, R, M>> {
  using contravariant = Contravariant<TyCon<ReaderT, R, M>>;
  template <class Fn, class B, class C>
  static ReaderT<R, M, InputOf<Fn>> decide(Fn&& h, const ReaderT<R, M, B>& x, const ReaderT<R, M, C>& y) {
    // Both readers are run with the same environment e, and M then decides between the two
    // consumers they return. h is copied at each run, so the reader can be run more than once.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](R e) { return Decide<M>::decide(h, x.runReaderT(e), y.runReaderT(e)); }};
  }
};
template <class S, class M>
  requires IsDecide<M>
struct Decide<TyCon<StateT, S, M>> {
  using contravariant = Contravariant<TyCon<StateT, S, M>>;
  template <class Fn, class B, class C>
  static StateT<S, M, InputOf<Fn>> decide(Fn&& h, const StateT<S, M, B>& x, const StateT<S, M, C>& y) {
    using A = InputOf<Fn>;
    // Both carriers start from the same st. M consumes pairs of value and state, so h is wrapped
    // to look at the value and keep the state beside it.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](Lazy<S> st) {
      // The lambda names its parameter type so that M's decide can read its input, the pair of A
      // and S, from it.
      return Decide<M>::decide([h](LazyPair<A, S> p) { return ::strata::contravariant::detail::routeLazy<B, C>(h, p); },
                               x.runStateT(st), y.runStateT(st));
    }};
  }
};
template <class S, class M>
  requires IsDecide<M>
struct Decide<TyCon<strict::StateT, S, M>> {
  using contravariant = Contravariant<TyCon<strict::StateT, S, M>>;
  template <class Fn, class B, class C>
  static strict::StateT<S, M, InputOf<Fn>> decide(Fn&& h, const strict::StateT<S, M, B>& x, const strict::StateT<S, M, C>& y) {
    using A = InputOf<Fn>;
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](S st) {
      // As in the lazy StateT, but the pair is an ordinary std::pair, split by routeStrict.
      return Decide<M>::decide([h](std::pair<A, S> p) { return detail::routeStrict<B, C>(h, p); }, x.runStateT(st), y.runStateT(st));
    }};
  }
};
template <class W, class M>
  requires IsDecide<M>
struct Decide<TyCon<WriterT, W, M>> {
  using contravariant = Contravariant<TyCon<WriterT, W, M>>;
  template <class Fn, class B, class C>
  static WriterT<W, M, InputOf<Fn>> decide(Fn&& h, const WriterT<W, M, B>& x, const WriterT<W, M, C>& y) {
    using A = InputOf<Fn>;
    // A writer carries no function to wait for, so M decides at once and h is copied a single time
    // into the routing lambda.
    return {Decide<M>::decide(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](LazyPair<A, W> p) { return ::strata::contravariant::detail::routeLazy<B, C>(h, p); },
        x.runWriterT, y.runWriterT)};
  }
};
template <class W, class M>
  requires IsDecide<M>
struct Decide<TyCon<strict::WriterT, W, M>> {
  using contravariant = Contravariant<TyCon<strict::WriterT, W, M>>;
  template <class Fn, class B, class C>
  static strict::WriterT<W, M, InputOf<Fn>> decide(Fn&& h, const strict::WriterT<W, M, B>& x, const strict::WriterT<W, M, C>& y) {
    using A = InputOf<Fn>;
    // The output W takes the place that the state has in StateT, so the same pair helper serves
    // here.
    return {Decide<M>::decide([h = std::decay_t<Fn>(std::forward<Fn>(h))](std::pair<A, W> p) { return detail::routeStrict<B, C>(h, p); },
                              x.runWriterT, y.runWriterT)};
  }
};
template <class R, class W, class S, class M>
  requires IsDecide<M>
struct Decide<TyCon<RWST, R, W, S, M>> {
  using contravariant = Contravariant<TyCon<RWST, R, W, S, M>>;
  template <class Fn, class B, class C>
  static RWST<R, W, S, M, InputOf<Fn>> decide(Fn&& h, const RWST<R, W, S, M, B>& x, const RWST<R, W, S, M, C>& y) {
    using A = InputOf<Fn>;
    // Environment and start state go to both sides alike. Neither run sees the state left by the
    // other.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](R e, Lazy<S> st) {
      // The triple is ordered value, state, output, while the type's parameters list W before S.
      // Swapping the two would still compile when they are the same type.
      return Decide<M>::decide([h](LazyTriple<A, S, W> t) { return detail::routeLazy3<B, C>(h, t); }, x.runRWST(e, st),
                               y.runRWST(e, st));
    }};
  }
};
template <class R, class W, class S, class M>
  requires IsDecide<M>
struct Decide<TyCon<strict::RWST, R, W, S, M>> {
  using contravariant = Contravariant<TyCon<strict::RWST, R, W, S, M>>;
  template <class Fn, class B, class C>
  static strict::RWST<R, W, S, M, InputOf<Fn>> decide(Fn&& h, const strict::RWST<R, W, S, M, B>& x,
                                                      const strict::RWST<R, W, S, M, C>& y) {
    using A = InputOf<Fn>;
    // Same flow as the lazy RWST, with st already a plain value and a std::tuple routed by
    // routeStrict3.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(h)), x, y](R e, S st) {
      return Decide<M>::decide([h](std::tuple<A, S, W> t) { return detail::routeStrict3<B, C>(h, t); }, x.runRWST(e, st),
                               y.runRWST(e, st));
    }};
  }
};

// Both sides through M's divise: the side not chosen receives Nothing (or a
// shorter list), and h is applied at most once per value.
template <class M>
  requires IsDivise<M>
struct Decide<TyCon<MaybeT, M>> {
  using contravariant = Contravariant<TyCon<MaybeT, M>>;
  // Needs M's divise and not its decide: the input may be empty, and then there is no value for h
  // to choose by.
  template <class Fn, class B, class C>
  static MaybeT<M, InputOf<Fn>> decide(Fn&& h, const MaybeT<M, B>& x, const MaybeT<M, C>& y) {
    using A = InputOf<Fn>;
    using P = std::pair<Maybe<B>, Maybe<C>>;
    // The function turns one optional input into a pair of optional inputs, and divise feeds the
    // first to x and the second to y.
    return {Divise<M>::divise(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](Maybe<A> o) {
          // An empty input gives two empty parts, so h is never called without a value.
          if (!o) return P();
          auto e = std::invoke(h, *o);
          // If h answers Left(b), x receives Just(b) and y receives Nothing. A Right answer is the
          // mirror image.
          return e.isLeft() ? P(Maybe<B>(e.left()), Maybe<C>()) : P(Maybe<B>(), Maybe<C>(e.right()));
        },
        x.runMaybeT, y.runMaybeT)};
  }
};
template <class M>
  requires IsDivise<M>
struct Decide<TyCon<ListT, M>> {
  using contravariant = Contravariant<TyCon<ListT, M>>;
  // One list can hold elements for both sides, so it is split in two and both consumers run. An
  // empty list gives two empty ones.
  template <class Fn, class B, class C>
  static ListT<M, InputOf<Fn>> decide(Fn&& h, const ListT<M, B>& x, const ListT<M, C>& y) {
    using A = InputOf<Fn>;
    using E = Either<B, C>;
    return {Divise<M>::divise(
        [h = std::decay_t<Fn>(std::forward<Fn>(h))](List<A> l) {
          // Elements are tagged first and split afterwards, so both halves read the same answers
          // of h.
          List<E> t = list::map([h](const A& a) { return E(std::invoke(h, a)); }, l);
          // Each half keeps the order of the input. With h sending odd numbers left, [1, 2, 3]
          // becomes [1, 3] for x and [2] for y.
          return std::pair<List<B>, List<C>>(strata::lefts(t), strata::rights(t));
        },
        x.runListT, y.runListT)};
  }
};

}  // namespace strata::semigroupoids
