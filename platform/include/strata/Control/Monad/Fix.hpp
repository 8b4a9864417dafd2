// Fixed points of actions: mfix(f) runs f on the action's own result, which
// f may hold or pass on but not look at while it runs (Identity raises
// "<<loop>>" when it does).
//
//   auto r = MonadFix<TyIdentity>::mfix<Int>([](Lazy<Int>) { return Identity<Int>(3); });
//
// Interface MonadFix<M> (requires Monad<M>), no default:
//   mfix<A>(f)   f : Lazy<A> -> App<M, A>
// Law: mfix(x -> pure(h(x))) == pure(fix h) for an h that does not look at x.
#pragma once

#include <memory>
#include <optional>

#include "strata/Control/Monad.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Lazy.hpp"

namespace strata {

template <class M>
struct MonadFix;  // no primary: no implementation

template <class M>
concept IsMonadFix = IsMonad<M> && requires { typename MonadFix<M>::isMonadFix; };

template <>
struct MonadFix<TyIdentity> {
  using isMonadFix = void;
  template <class A, class F>
  static Identity<A> mfix(F f) {
    auto cell = std::make_shared<std::optional<A>>();
    Lazy<A> self = lazy([cell]() -> A {
      if (!*cell) throw ErrorCall("<<loop>>");
      return **cell;
    });
    A r = std::invoke(f, self).runIdentity;
    *cell = r;
    return Identity<A>(std::move(r));
  }
};

}  // namespace strata
