// Running any carrier stack of the tests to one text: the value with every
// layer's state, output, failure or result list, so two actions compare by
// everything they do. Every stack starts from state 1, environment 10 and
// the empty output; a raised exception shows as "raised: <what>".
#pragma once

#include <gtest/gtest.h>

#include <exception>

#include "strata/Control/Monad/Cont/Class.hpp"
#include "strata/Control/Monad/Error/Class.hpp"
#include "strata/Control/Monad/RWS/Class.hpp"
#include "strata/Text/Show.hpp"

namespace strata::effectclasses::testing {

// Each Obs specialization peels one layer off a carrier stack: it runs that layer from the fixed
// start values and hands the resulting base action to Obs of the base. The recursion ends at
// Identity, Either, IO, a function or a pair, where show makes the text. Layers therefore nest in
// the text in the order they are stacked, and the lazy carriers are forced on the way so that they
// print like the strict ones.
inline constexpr Int s0 = 1;
inline constexpr Int r0 = 10;

// Left without a definition, so observing a stack with a layer that has no specialization fails to
// compile.
template <class T>
struct Obs;

template <>
struct Obs<TyIdentity> {
  template <class A>
  static String run(const Identity<A>& x) {
    return show(x.runIdentity);
  }
};
template <>
struct Obs<TyCon<Either, String>> {
  template <class A>
  static String run(const Either<String, A>& x) {
    return show(x);
  }
};
template <>
struct Obs<TyIO> {
  template <class A>
  static String run(const IO<A>& x) {
    // Both running the action and showing its value lie inside the try, so an exception from
    // either becomes text. One not derived from std::exception still leaves run.
    try {
      return show(runIO(x));
    } catch (const std::exception& e) {
      return String("raised: ") + e.what();
    }
  }
};

template <>
struct Obs<TyConFn<Int>> {
  template <class A>
  static String run(const Function<A(Int)>& x) {
    // Two functions compare equal here when they agree at r0 alone; other arguments are not tried.
    return show(x(r0));
  }
};
template <>
struct Obs<TyCon<std::pair, String>> {
  template <class A>
  static String run(const std::pair<String, A>& x) {
    return show(x);
  }
};

template <class S, class M>
struct Obs<TyCon<StateT, S, M>> {
  template <class A>
  static String run(const StateT<S, M, A>& x) {
    // Value and state are forced inside the base's fmap, giving a plain pair that show can print
    // as (value,state). A base that failed has no pair to force and keeps its failure.
    return Obs<M>::run(Functor<M>::fmap([](const LazyPair<A, S>& p) { return std::pair<A, S>(p.first.force(), p.second.force()); },
                                        runStateT(x, S(s0))));
  }
};
template <class S, class M>
struct Obs<TyCon<strict::StateT, S, M>> {
  template <class A>
  static String run(const strict::StateT<S, M, A>& x) {
    return Obs<M>::run(strict::runStateT(x, S(s0)));
  }
};
template <class R, class W, class S, class M>
struct Obs<TyCon<RWST, R, W, S, M>> {
  template <class A>
  static String run(const RWST<R, W, S, M, A>& x) {
    // The order is value, state, output, so value 110 with state 5 and output "a" prints as
    // (110,5,"a").
    return Obs<M>::run(Functor<M>::fmap(
        [](const LazyTriple<A, S, W>& t) {
          return std::tuple<A, S, W>(std::get<0>(t).force(), std::get<1>(t).force(), std::get<2>(t).force());
        },
        runRWST(x, R(r0), S(s0))));
  }
};
template <class R, class W, class S, class M>
struct Obs<TyCon<strict::RWST, R, W, S, M>> {
  template <class A>
  static String run(const strict::RWST<R, W, S, M, A>& x) {
    return Obs<M>::run(strict::runRWST(x, R(r0), S(s0)));
  }
};
template <class R, class M>
struct Obs<TyCon<ReaderT, R, M>> {
  template <class A>
  static String run(const ReaderT<R, M, A>& x) {
    return Obs<M>::run(runReaderT(x, R(r0)));
  }
};
template <class W, class M>
struct Obs<TyCon<WriterT, W, M>> {
  template <class A>
  static String run(const WriterT<W, M, A>& x) {
    return Obs<M>::run(
        Functor<M>::fmap([](const LazyPair<A, W>& p) { return std::pair<A, W>(p.first.force(), p.second.force()); }, x.runWriterT));
  }
};
template <class W, class M>
struct Obs<TyCon<strict::WriterT, W, M>> {
  template <class A>
  static String run(const strict::WriterT<W, M, A>& x) {
    return Obs<M>::run(x.runWriterT);
  }
};
template <class E, class M>
struct Obs<TyCon<ExceptT, E, M>> {
  template <class A>
  static String run(const ExceptT<E, M, A>& x) {
    // The failure becomes an ordinary value of the base. Over a state carrier the state is thus
    // still shown beside a Left, while a state carrier over this one shows the Left alone.
    return Obs<M>::run(x.runExceptT);
  }
};
template <class E, class M>
struct Obs<TyCon<ErrorT, E, M>> {
  template <class A>
  static String run(const ErrorT<E, M, A>& x) {
    return Obs<M>::run(x.runErrorT);
  }
};
template <class M>
struct Obs<TyCon<MaybeT, M>> {
  template <class A>
  static String run(const MaybeT<M, A>& x) {
    return Obs<M>::run(x.runMaybeT);
  }
};
template <class M>
struct Obs<TyCon<ListT, M>> {
  template <class A>
  static String run(const ListT<M, A>& x) {
    return Obs<M>::run(x.runListT);
  }
};
template <class M>
struct Obs<TyCon<IdentityT, M>> {
  template <class A>
  static String run(const IdentityT<M, A>& x) {
    return Obs<M>::run(x.runIdentityT);
  }
};
// The continuation shows the value the block ends with.
template <class M>
struct Obs<TyCon<ContT, String, M>> {
  // Matches only an answer type of String, because the final continuation has to return text. The
  // base then shows that text as a string of its own, which adds quotes: over Identity the value
  // 210 is observed as "210" with the quotes included.
  template <class A>
  static String run(const ContT<String, M, A>& x) {
    return Obs<M>::run(runContT(x, [](A a) { return Applicative<M>::template pure<String>(show(a)); }));
  }
};

template <class MA>
String observe(const MA& x) {
  return Obs<TagOf<MA>>::run(x);
}

// A table of carrier stacks: check<T>() once for each, traced by its type.
template <class... Ts, class Fn>
void over(std::tuple<Ts...>*, Fn check) {
  (
      [&] {
        // The lambda gives each row its own scope, so the trace ends with the row and a failure
        // names just the stack it came from.
        SCOPED_TRACE(typeid(Ts).name());
        check.template operator()<Ts>();
      }(),
      ...);
}
// The null pointer only carries the row types to over, which never reads it, so no carrier tag is
// constructed. The macro is variadic because the commas inside template arguments would otherwise
// split a row.
#define STRATA_ROWS(...) static_cast<std::tuple<__VA_ARGS__>*>(nullptr)

}  // namespace strata::effectclasses::testing
