// What another library writes its interface records with: the platform's
// helpers for one-member wrappers, records that delegate to a wrapped
// functor, and choice records' repetitions, declared here in strata::kiln
// for the libraries whose types implement the same interfaces (comonad,
// contravariant, cullable, distributive, keywalk, preludeshim, reducible,
// semigroupoids). The platform's own records use the same definitions.
//
//   onlyField(w)                the one member of a one-member value (a wrapper
//                               such as Sum, Alt<F, A> holding its App<F, A>)
//   OneValue<W>                 whether W is such a one-value wrapper
//   DelegateFunctor<Self, W, F>, DelegateFoldable<...>, DelegateApplicative<...>,
//   DelegateAlternative<...>    a wrapper's record that forwards to F's record
//   ListMonoid<M>               whether M is a list under concatenation, whose
//                               folds are made as they are read
//   repeatDefaults<Rec, F, Ap>(one, v, many)
//                               some (one) or many of v by the defaults, whose
//                               rest re-enters Rec's many; HasStops<Rec, FA> is
//                               a choice record's optional stops(v); ConsFn<A>
//                               the cons its repetitions apply
//   Immediate<M>                effects whose value can be read as soon as made
//                               (strata/Immediate.hpp)
//
//   template <class A> struct Functor<TyCon<MyWrap>> : ... {
//     static auto fmap(Fn&& f, const MyWrap<A>& w) { return MyWrap(f(kiln::onlyField(w))); }
//   };
#pragma once

#include "strata/Control/Applicative.hpp"
#include "strata/Data/Foldable.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Immediate.hpp"

namespace strata::kiln {
using platform::detail::onlyField;
using platform::detail::OneValue;
using platform::detail::DelegateFunctor;
using platform::detail::DelegateFoldable;
using platform::detail::DelegateApplicative;
using platform::detail::DelegateAlternative;
using platform::detail::ConsFn;
using platform::detail::HasStops;
using platform::detail::ListMonoid;
using platform::detail::repeatDefaults;
}  // namespace strata::kiln
