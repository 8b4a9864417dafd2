// Alt for the monad transformer carriers. The carriers that are functions,
// and those over an inner type that defers, can stand for a value built when
// used, so their repetition runs through the carrier's own sequencing; the
// choice either passes to the inner type's alt or runs the second
// alternative only after the first has failed. Included by
// Data/Functor/Plus.hpp.
//
//   auto pop = StateT<List<Int>, TyMaybe, Int>{...};      // fails on []
//   sg::many(pop);                                        // every element, then []
#pragma once

#include "strata/Data/Functor/Alt.hpp"
#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/RWS/CPS.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/CPS.hpp"
#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Kiln/Records.hpp"

#include <stdexcept>
#include <vector>

namespace strata::semigroupoids {

// --- Repetition as a loop -----------------------------------------------------------

namespace detail {
// Inner types whose run has failed or succeeded once it is computed, and
// whose alt keeps a success or gives the right operand after a failure.
template <class A>
const A* successOf(const Maybe<A>& r) {
  return r.has_value() ? &*r : nullptr;
}
template <class E, class A>
const A* successOf(const Either<E, A>& r) {
  return r.isLeft() ? nullptr : &r.right();
}
template <class M>
concept FailsAtOnce = requires(const App<M, Int>& r) {
  { detail::successOf(r) } -> std::same_as<const Int*>;
};
// The loop stands for the default only under the carrier's own sequencing.
template <class M, class Ap, class F>
concept RepeatsInPlace = FailsAtOnce<M> && std::is_same_v<Ap, Applicative<F>>;
// Over Identity no run fails: the strict carriers' repetition never ends
// (it raises the divergence error at once rather than recurse until the
// stack is gone), the lazy ones' is an endless list made cell by cell.
template <class M, class Ap, class F>
concept NeverFails = std::is_same_v<M, TyIdentity> && std::is_same_v<Ap, Applicative<F>>;
template <class R>
R diverges(bool some) {
  alternativeDiverges(some ? "some" : "many");
}

// some (atLeastOne) or many of a carrier that is a function, over an inner
// type that fails at once: the defaults' s = cons <$> v <*> m and
// m = s <!> pure [] unrolled. run(st) runs v from the loop state st;
// take(out, st) keeps a run's result and moves st on; finish(xs, st) is the
// pure [] reached from st, with the results xs. A failed run ends the loop
// (with its failure for a first run of some); each success is one pass, so a
// million runs need neither a C++ frame nor a carrier value per run.
template <class M, class Elem, class St, class Run, class Take, class Finish>
auto repeatRuns(bool atLeastOne, St st, const Run& run, const Take& take, const Finish& finish) {
  std::vector<Elem> acc;
  using Res = decltype(finish(std::move(acc), st));
  for (;;) {
    auto r = run(st);
    const auto* out = successOf(r);
    if (out == nullptr) {
      if (atLeastOne && acc.empty())
        return Functor<M>::fmap([](const auto&) -> Res { throw std::logic_error("repeatRuns: a failure has no value"); }, r);
      return Applicative<M>::template pure<Res>(finish(std::move(acc), st));
    }
    acc.push_back(take(*out, st));
  }
}
template <class A>
std::vector<A> forcedAll(const std::vector<Lazy<A>>& xs) {
  std::vector<A> ys;
  ys.reserve(xs.size());
  for (const auto& x : xs) ys.push_back(x.force());
  return ys;
}
template <class A>
List<A> forcedList(const std::vector<Lazy<A>>& xs) {
  return List<A>(forcedAll(xs));
}
template <class W>
W concatOutputs(std::vector<W>&& ws) {
  return Monoid<W>::mconcat(List<W>(std::move(ws)));
}
}  // namespace detail

// --- Choice passed to the inner type -----------------------------------------------

namespace detail {
// alt of carriers that are functions: both run with the same arguments,
// the inner alt decides.
// some and many go through Self::repeat(atLeastOne, v), which runs a loop
// where it can and the defaults otherwise.
template <class Self, class F, template <class...> class C, class... Fixed>
struct AltCall : AltDefaults<Self, F> {
  template <class A>
  static C<Fixed..., A> alt(const C<Fixed..., A>& a, const C<Fixed..., A>& b) {
    return C<Fixed..., A>{[a, b](const auto&... xs) {
      auto x = strata::kiln::onlyField(a)(xs...);
      using M = TagOf<decltype(x)>;
      return Alt<M>::alt(x, strata::kiln::onlyField(b)(xs...));
    }};
  }
  template <class Ap, class A>
  static C<Fixed..., List<A>> some(const C<Fixed..., A>& v) {
    return Self::template repeat<Ap>(true, v);
  }
  template <class Ap, class A>
  static C<Fixed..., List<A>> many(const C<Fixed..., A>& v) {
    return Self::template repeat<Ap>(false, v);
  }
  template <class Ap, class A>
  static C<Fixed..., List<A>> defaults(bool one, const C<Fixed..., A>& v) {
    using D = AltDefaults<Self, F>;
    return one ? D::template some<Ap>(v) : D::template many<Ap>(v);
  }
};
}  // namespace detail

template <class M>
  requires IsAlt<M>
struct Alt<TyCon<IdentityT, M>> : detail::AltInner<Alt<TyCon<IdentityT, M>>, TyCon<IdentityT, M>, IdentityT, M> {
  // The same representation as M: M's repetition serves.
  template <class Ap, class A>
  static IdentityT<M, List<A>> some(const IdentityT<M, A>& v) {
    return {Alt<M>::template some<Applicative<M>>(v.runIdentityT)};
  }
  template <class Ap, class A>
  static IdentityT<M, List<A>> many(const IdentityT<M, A>& v) {
    return {Alt<M>::template many<Applicative<M>>(v.runIdentityT)};
  }
};
template <class W, class M>
  requires IsAlt<M>
struct Alt<TyCon<WriterT, W, M>> : detail::AltInner<Alt<TyCon<WriterT, W, M>>, TyCon<WriterT, W, M>, WriterT, W, M> {
  template <class A>
    requires kiln::HasStops<Alt<M>, App<M, LazyPair<A, W>>>
  static bool stops(const WriterT<W, M, A>& v) {
    return Alt<M>::stops(v.runWriterT);
  }
};
template <class W, class M>
  requires IsAlt<M>
struct Alt<TyCon<strict::WriterT, W, M>>
    : detail::AltInner<Alt<TyCon<strict::WriterT, W, M>>, TyCon<strict::WriterT, W, M>, strict::WriterT, W, M> {
  template <class A>
    requires kiln::HasStops<Alt<M>, App<M, std::pair<A, W>>>
  static bool stops(const strict::WriterT<W, M, A>& v) {
    return Alt<M>::stops(v.runWriterT);
  }
};
// Every run sees the same environment, so the first decides: a failure
// gives pure [], a success would repeat for ever.
template <class R, class M>
  requires IsAlt<M>
struct Alt<TyCon<ReaderT, R, M>> : detail::AltCall<Alt<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>, ReaderT, R, M> {
  using Base = detail::AltCall<Alt<TyCon<ReaderT, R, M>>, TyCon<ReaderT, R, M>, ReaderT, R, M>;
  template <class Ap, class A>
  static ReaderT<R, M, List<A>> repeat(bool one, const ReaderT<R, M, A>& v) {
    if constexpr (detail::RepeatsInPlace<M, Ap, TyCon<ReaderT, R, M>>) {
      return {[v, one](R r) {
        return detail::repeatRuns<M, A>(
            one, std::move(r), v.runReaderT,
            [one](const A&, const R&) -> A { alternativeDiverges(one ? "some" : "many"); },
            [](std::vector<A>&&, const R&) { return List<A>(); });
      }};
    } else if constexpr (detail::NeverFails<M, Ap, TyCon<ReaderT, R, M>>) {
      return {[one](const R&) { return detail::diverges<Identity<List<A>>>(one); }};
    } else {
      return Base::template defaults<Ap>(one, v);
    }
  }
};
template <class S, class M>
  requires IsAlt<M>
struct Alt<TyCon<StateT, S, M>> : detail::AltCall<Alt<TyCon<StateT, S, M>>, TyCon<StateT, S, M>, StateT, S, M> {
  using Base = detail::AltCall<Alt<TyCon<StateT, S, M>>, TyCon<StateT, S, M>, StateT, S, M>;
  // The states pass from run to run unforced; the results are forced when
  // the list is.
  template <class Ap, class A>
  static StateT<S, M, List<A>> repeat(bool one, const StateT<S, M, A>& v) {
    if constexpr (detail::RepeatsInPlace<M, Ap, TyCon<StateT, S, M>>) {
      return {[v, one](Lazy<S> s) {
        return detail::repeatRuns<M, Lazy<A>>(
            one, std::move(s), v.runStateT,
            [](const LazyPair<A, S>& o, Lazy<S>& t) {
              t = o.second;
              return o.first;
            },
            [](std::vector<Lazy<A>>&& xs, const Lazy<S>& t) {
              return LazyPair<List<A>, S>(lazy([xs = std::move(xs)] { return detail::forcedList(xs); }), t);
            });
      }};
    } else if constexpr (detail::NeverFails<M, Ap, TyCon<StateT, S, M>>) {
      return {[v, one](Lazy<S> s) {
        auto step = [v](const Lazy<S>& t) {
          LazyPair<A, S> p = v.runStateT(t).runIdentity;
          return Maybe<std::pair<A, Lazy<S>>>(std::pair<A, Lazy<S>>(p.first.force(), p.second));
        };
        return Identity<LazyPair<List<A>, S>>(LazyPair<List<A>, S>(
            Lazy<List<A>>::ready(unfoldr(step, std::move(s))), lazy([one] { return detail::diverges<S>(one); })));
      }};
    } else {
      return Base::template defaults<Ap>(one, v);
    }
  }
};
template <class S, class M>
  requires IsAlt<M>
struct Alt<TyCon<strict::StateT, S, M>>
    : detail::AltCall<Alt<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>, strict::StateT, S, M> {
  using Base = detail::AltCall<Alt<TyCon<strict::StateT, S, M>>, TyCon<strict::StateT, S, M>, strict::StateT, S, M>;
  template <class Ap, class A>
  static strict::StateT<S, M, List<A>> repeat(bool one, const strict::StateT<S, M, A>& v) {
    if constexpr (detail::RepeatsInPlace<M, Ap, TyCon<strict::StateT, S, M>>) {
      return {[v, one](S s) {
        return detail::repeatRuns<M, A>(
            one, std::move(s), v.runStateT,
            [](const std::pair<A, S>& o, S& t) {
              t = o.second;
              return o.first;
            },
            [](std::vector<A>&& xs, const S& t) { return std::pair<List<A>, S>(List<A>(std::move(xs)), t); });
      }};
    } else if constexpr (detail::NeverFails<M, Ap, TyCon<strict::StateT, S, M>>) {
      return {[one](const S&) { return detail::diverges<Identity<std::pair<List<A>, S>>>(one); }};
    } else {
      return Base::template defaults<Ap>(one, v);
    }
  }
};
template <class W, class M>
  requires IsAlt<M>
struct Alt<TyCon<cps::WriterT, W, M>>
    : detail::AltCall<Alt<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>, cps::WriterT, W, M> {
  using Base = detail::AltCall<Alt<TyCon<cps::WriterT, W, M>>, TyCon<cps::WriterT, W, M>, cps::WriterT, W, M>;
  template <class Ap, class A>
  static cps::WriterT<W, M, List<A>> repeat(bool one, const cps::WriterT<W, M, A>& v) {
    if constexpr (detail::RepeatsInPlace<M, Ap, TyCon<cps::WriterT, W, M>>) {
      return {[v, one](W w) {
        return detail::repeatRuns<M, A>(
            one, std::move(w), v.unWriterT,
            [](const std::pair<A, W>& o, W& u) {
              u = o.second;
              return o.first;
            },
            [](std::vector<A>&& xs, const W& u) { return std::pair<List<A>, W>(List<A>(std::move(xs)), u); });
      }};
    } else if constexpr (detail::NeverFails<M, Ap, TyCon<cps::WriterT, W, M>>) {
      return {[one](const W&) { return detail::diverges<Identity<std::pair<List<A>, W>>>(one); }};
    } else {
      return Base::template defaults<Ap>(one, v);
    }
  }
};
// The outputs of the runs are joined once, in order, when the loop ends
// (lazily for the lazy carrier).
template <class R, class W, class S, class M>
  requires IsAlt<M>
struct Alt<TyCon<RWST, R, W, S, M>>
    : detail::AltCall<Alt<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>, RWST, R, W, S, M> {
  using Base = detail::AltCall<Alt<TyCon<RWST, R, W, S, M>>, TyCon<RWST, R, W, S, M>, RWST, R, W, S, M>;
  template <class Ap, class A>
  static RWST<R, W, S, M, List<A>> repeat(bool one, const RWST<R, W, S, M, A>& v) {
    if constexpr (detail::RepeatsInPlace<M, Ap, TyCon<RWST, R, W, S, M>>) {
      using St = std::pair<Lazy<S>, std::vector<Lazy<W>>>;
      return {[v, one](R r, Lazy<S> s) {
        return detail::repeatRuns<M, Lazy<A>>(
            one, St(std::move(s), {}), [&v, &r](const St& t) { return v.runRWST(r, t.first); },  // used in the loop only
            [](const LazyTriple<A, S, W>& o, St& t) {
              t.first = std::get<1>(o);
              t.second.push_back(std::get<2>(o));
              return std::get<0>(o);
            },
            [](std::vector<Lazy<A>>&& xs, const St& t) {
              auto ws = t.second;
              return LazyTriple<List<A>, S, W>(lazy([xs = std::move(xs)] { return detail::forcedList(xs); }), t.first,
                                               lazy([ws = std::move(ws)] { return detail::concatOutputs(detail::forcedAll(ws)); }));
            });
      }};
    } else if constexpr (detail::NeverFails<M, Ap, TyCon<RWST, R, W, S, M>>) {
      return {[v, one](R r, Lazy<S> s) {
        auto step = [v, r](const Lazy<S>& t) {
          LazyTriple<A, S, W> o = v.runRWST(r, t).runIdentity;
          return Maybe<std::pair<A, Lazy<S>>>(std::pair<A, Lazy<S>>(std::get<0>(o).force(), std::get<1>(o)));
        };
        return Identity<LazyTriple<List<A>, S, W>>(LazyTriple<List<A>, S, W>(
            Lazy<List<A>>::ready(unfoldr(step, std::move(s))), lazy([one] { return detail::diverges<S>(one); }),
            lazy([one] { return detail::diverges<W>(one); })));
      }};
    } else {
      return Base::template defaults<Ap>(one, v);
    }
  }
};
template <class R, class W, class S, class M>
  requires IsAlt<M>
struct Alt<TyCon<strict::RWST, R, W, S, M>>
    : detail::AltCall<Alt<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>, strict::RWST, R, W, S, M> {
  using Base = detail::AltCall<Alt<TyCon<strict::RWST, R, W, S, M>>, TyCon<strict::RWST, R, W, S, M>, strict::RWST, R, W, S, M>;
  template <class Ap, class A>
  static strict::RWST<R, W, S, M, List<A>> repeat(bool one, const strict::RWST<R, W, S, M, A>& v) {
    if constexpr (detail::RepeatsInPlace<M, Ap, TyCon<strict::RWST, R, W, S, M>>) {
      using St = std::pair<S, std::vector<W>>;
      return {[v, one](R r, S s) {
        return detail::repeatRuns<M, A>(
            one, St(std::move(s), {}), [&v, &r](const St& t) { return v.runRWST(r, t.first); },  // used in the loop only
            [](const std::tuple<A, S, W>& o, St& t) {
              t.first = std::get<1>(o);
              t.second.push_back(std::get<2>(o));
              return std::get<0>(o);
            },
            [](std::vector<A>&& xs, const St& t) {
              auto ws = t.second;
              return std::tuple<List<A>, S, W>(List<A>(std::move(xs)), t.first, detail::concatOutputs(std::move(ws)));
            });
      }};
    } else if constexpr (detail::NeverFails<M, Ap, TyCon<strict::RWST, R, W, S, M>>) {
      return {[one](const R&, const S&) { return detail::diverges<Identity<std::tuple<List<A>, S, W>>>(one); }};
    } else {
      return Base::template defaults<Ap>(one, v);
    }
  }
};
template <class R, class W, class S, class M>
  requires IsAlt<M>
struct Alt<TyCon<cps::RWST, R, W, S, M>>
    : detail::AltCall<Alt<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>, cps::RWST, R, W, S, M> {
  using Base = detail::AltCall<Alt<TyCon<cps::RWST, R, W, S, M>>, TyCon<cps::RWST, R, W, S, M>, cps::RWST, R, W, S, M>;
  template <class Ap, class A>
  static cps::RWST<R, W, S, M, List<A>> repeat(bool one, const cps::RWST<R, W, S, M, A>& v) {
    if constexpr (detail::RepeatsInPlace<M, Ap, TyCon<cps::RWST, R, W, S, M>>) {
      using St = std::pair<S, W>;
      return {[v, one](R r, S s, W w) {
        return detail::repeatRuns<M, A>(
            one, St(std::move(s), std::move(w)), [&v, &r](const St& t) { return v.unRWST(r, t.first, t.second); },  // used in the loop only
            [](const std::tuple<A, S, W>& o, St& t) {
              t = St(std::get<1>(o), std::get<2>(o));
              return std::get<0>(o);
            },
            [](std::vector<A>&& xs, const St& t) { return std::tuple<List<A>, S, W>(List<A>(std::move(xs)), t.first, t.second); });
      }};
    } else if constexpr (detail::NeverFails<M, Ap, TyCon<cps::RWST, R, W, S, M>>) {
      return {[one](const R&, const S&, const W&) { return detail::diverges<Identity<std::tuple<List<A>, S, W>>>(one); }};
    } else {
      return Base::template defaults<Ap>(one, v);
    }
  }
};

// Both lists' effects run; m's results come first.
template <class M>
  requires IsApply<M>
struct Alt<TyCon<ListT, M>> : AltDefaults<Alt<TyCon<ListT, M>>, TyCon<ListT, M>> {
  template <class A>
  static ListT<M, A> alt(const ListT<M, A>& a, const ListT<M, A>& b) {
    auto appendTo = Functor<M>::fmap([](const List<A>& xs) { return Function<List<A>(List<A>)>([xs](const List<A>& ys) { return append(xs, ys); }); },
                                     a.runListT);
    return {Apply<M>::apply(appendTo, b.runListT)};
  }
};

// --- Choice after failure ------------------------------------------------------------

namespace detail {
using ::strata::kiln::stopsOnFailure;
}  // namespace detail

template <class M>
  requires IsFunctor<M> && IsMonad<M>
struct Alt<TyCon<MaybeT, M>> : AltDefaults<Alt<TyCon<MaybeT, M>>, TyCon<MaybeT, M>> {
  using Base = AltDefaults<Alt<TyCon<MaybeT, M>>, TyCon<MaybeT, M>>;
  template <class A>
  static MaybeT<M, A> alt(const MaybeT<M, A>& a, const MaybeT<M, A>& b) {
    return {Monad<M>::bind(a.runMaybeT, [b](const Maybe<A>& r) {
      if (r.has_value()) return Applicative<M>::template pure<Maybe<A>>(r);
      return b.runMaybeT;
    })};
  }
  // n is built only once m has failed (over IO: as the chain runs).
  template <class A>
  static MaybeT<M, A> altLazy(const MaybeT<M, A>& a, const Lazy<MaybeT<M, A>>& b) {
    return {Monad<M>::bind(a.runMaybeT, [b](const Maybe<A>& r) {
      if (r.has_value()) return Applicative<M>::template pure<Maybe<A>>(r);
      return b.force().runMaybeT;
    })};
  }
  template <class Ap, class A>
  static MaybeT<M, List<A>> some(const MaybeT<M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Base::template some<Ap>(v);
    } else {
      return {kiln::stopsOnFailure<M, Maybe<List<A>>>(
          v.runMaybeT, [](const Maybe<A>& r) { return r.has_value() ? Maybe<Maybe<List<A>>>() : Maybe<Maybe<List<A>>>(Maybe<List<A>>()); },
          "some")};
    }
  }
  template <class Ap, class A>
  static MaybeT<M, List<A>> many(const MaybeT<M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Base::template many<Ap>(v);
    } else {
      return {kiln::stopsOnFailure<M, Maybe<List<A>>>(
          v.runMaybeT, [](const Maybe<A>& r) { return r.has_value() ? Maybe<Maybe<List<A>>>() : Maybe<Maybe<List<A>>>(Maybe<List<A>>(List<A>())); },
          "many")};
    }
  }
};

namespace detail {
// ErrorT and ExceptT differ only in what survives two failures.
template <class Self, class F, template <class...> class C, class E, class M>
struct AltEither : AltDefaults<Self, F> {
  using Base = AltDefaults<Self, F>;
  template <class A>
  static C<E, M, A> alt(const C<E, M, A>& a, const C<E, M, A>& b) {
    return {Monad<M>::bind(strata::kiln::onlyField(a), [b](const Either<E, A>& r) {
      if (!r.isLeft()) return Applicative<M>::template pure<Either<E, A>>(r);
      return Self::second(r.left(), strata::kiln::onlyField(b));
    })};
  }
  template <class A>
  static C<E, M, A> altLazy(const C<E, M, A>& a, const Lazy<C<E, M, A>>& b) {
    return {Monad<M>::bind(strata::kiln::onlyField(a), [b](const Either<E, A>& r) {
      if (!r.isLeft()) return Applicative<M>::template pure<Either<E, A>>(r);
      return Self::second(r.left(), strata::kiln::onlyField(b.force()));
    })};
  }
  template <class Ap, class A>
  static C<E, M, List<A>> some(const C<E, M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Base::template some<Ap>(v);
    } else {
      using R = Either<E, List<A>>;
      return {stopsOnFailure<M, R>(
          strata::kiln::onlyField(v), [](const Either<E, A>& r) { return r.isLeft() ? Maybe<R>(R(Left(r.left()))) : Maybe<R>(); }, "some")};
    }
  }
  template <class Ap, class A>
  static C<E, M, List<A>> many(const C<E, M, A>& v) {
    if constexpr (IsDeferrable<M>) {
      return Base::template many<Ap>(v);
    } else {
      using R = Either<E, List<A>>;
      return {stopsOnFailure<M, R>(
          strata::kiln::onlyField(v), [](const Either<E, A>& r) { return r.isLeft() ? Maybe<R>(R(Right(List<A>()))) : Maybe<R>(); }, "many")};
    }
  }
};
}  // namespace detail

// The first error is dropped; the second alternative's outcome stands.
template <class E, class M>
  requires IsFunctor<M> && IsMonad<M>
struct Alt<TyCon<ErrorT, E, M>> : detail::AltEither<Alt<TyCon<ErrorT, E, M>>, TyCon<ErrorT, E, M>, ErrorT, E, M> {
  template <class A>
  static App<M, Either<E, A>> second(const E&, const App<M, Either<E, A>>& n) {
    return n;
  }
};
// Two errors combine, the first on the left.
template <class E, class M>
  requires IsFunctor<M> && IsMonad<M> && IsSemigroup<E>
struct Alt<TyCon<ExceptT, E, M>> : detail::AltEither<Alt<TyCon<ExceptT, E, M>>, TyCon<ExceptT, E, M>, ExceptT, E, M> {
  template <class A>
  static App<M, Either<E, A>> second(const E& e1, const App<M, Either<E, A>>& n) {
    return Monad<M>::bind(n, [e1](const Either<E, A>& r) {
      if (!r.isLeft()) return Applicative<M>::template pure<Either<E, A>>(r);
      return Applicative<M>::template pure<Either<E, A>>(Either<E, A>(Left(Semigroup<E>::sappend(e1, r.left()))));
    });
  }
};

}  // namespace strata::semigroupoids
