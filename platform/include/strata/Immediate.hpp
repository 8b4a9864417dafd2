// Effects whose value, or its absence, can be read as soon as they are made:
// the strict monads Maybe, Either and Identity (and WrappedMonad over them).
// value(e) points at the value, or is null when e holds none; then liftA2
// and bind never look at their other operand. A walk that chains one bind
// or liftA2 per element can then be a loop that stops at the first effect
// without a value, instead of a chain of nested calls.
//
//   if constexpr (detail::Immediate<M>::known)
//     if (const B* b = detail::Immediate<M>::value(r)) acc = *b; else return r;
#pragma once

#include "strata/Basic.hpp"
#include "strata/Control/Applicative/Wrapped.hpp"
#include "strata/Data/Functor/Identity.hpp"

namespace strata::platform::detail {

template <class G>
struct Immediate {
  static constexpr bool known = false;
};
template <>
struct Immediate<TyMaybe> {
  static constexpr bool known = true;
  template <class B>
  static const B* value(const Maybe<B>& m) {
    return m ? &*m : nullptr;
  }
};
template <class E>
struct Immediate<TyCon<Either, E>> {
  static constexpr bool known = true;
  template <class B>
  static const B* value(const Either<E, B>& m) {
    return m.isRight() ? &m.right() : nullptr;
  }
};
template <>
struct Immediate<::strata::TyIdentity> {
  static constexpr bool known = true;
  template <class B>
  static const B* value(const ::strata::Identity<B>& m) {
    return &m.runIdentity;
  }
};
template <class M>
struct Immediate<TyCon<WrappedMonad, M>> {
  static constexpr bool known = Immediate<M>::known;
  template <class B>
  static const B* value(const WrappedMonad<M, B>& m) {
    return Immediate<M>::value(m.unwrapMonad);
  }
};

}  // namespace strata::platform::detail

// Declared for the libraries that loop over such effects (cullable, keywalk,
// preludeshim, reducible): see strata/Kiln/Records.hpp.
namespace strata::kiln {
using strata::platform::detail::Immediate;
}  // namespace strata::kiln
