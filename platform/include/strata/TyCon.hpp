// Type constructors as types. Interfaces over one-parameter constructors
// (Functor, Foldable, Monad, ...) are keyed by a tag that stands for the
// constructor with all but its last argument fixed: TyCon<List> for List,
// TyCon<Either, E> for Either<E, ·>, TyCon<std::pair, A> for std::pair<A, ·>.
// App<F, A> applies a tag; TyConOf<T> recovers the tag and the argument from
// a value's type, which is how free functions dispatch without naming a tag.
//
//   using F = TyConOf<Either<String, Int>>::type;     // TyCon<Either, String>
//   static_assert(std::is_same_v<App<F, Bool>, Either<String, Bool>>);
//   using P = TyCon2Of<std::pair<Int, Bool>>::type;   // TyCon2<std::pair>
//
// The rule: a value type's last type argument is the one an interface over
// one-parameter constructors ranges over, its last two the ones a
// two-parameter interface (Bifunctor) ranges over. A type that breaks the
// rule (functions, whose tag is TyConFn<R>) specialises TyConOf itself.
// Maybe is an alias, so its tag is TyCon<std::optional> (TyMaybe).
#pragma once

#include <optional>
#include <type_traits>

namespace strata {

// The constructor T with its first arguments fixed; apply<A> is T<Fixed..., A>.
template <template <class...> class T, class... Fixed>
struct TyCon {
  template <class A>
  using apply = T<Fixed..., A>;
};

// Two-parameter form: apply<A, B> is T<Fixed..., A, B>.
template <template <class...> class T, class... Fixed>
struct TyCon2 {
  template <class A, class B>
  using apply = T<Fixed..., A, B>;
};

template <class F, class A>
using App = typename F::template apply<A>;
template <class F, class A, class B>
using App2 = typename F::template apply<A, B>;

template <class Sig>
class Function;

// Functions from R: App<TyConFn<R>, A> is Function<A(R)> (the reader functor).
template <class R>
struct TyConFn {
  template <class A>
  using apply = Function<A(R)>;
};

using TyMaybe = TyCon<std::optional>;

namespace platform::detail {
template <class...>
struct TypeList;

template <template <class...> class T, class Init, class... Rest>
struct SplitLast {};
template <template <class...> class T, class... I, class A>
struct SplitLast<T, TypeList<I...>, A> {
  using type = TyCon<T, I...>;
  using arg = A;
};
template <template <class...> class T, class... I, class X, class Y, class... R>
struct SplitLast<T, TypeList<I...>, X, Y, R...> : SplitLast<T, TypeList<I..., X>, Y, R...> {};

template <template <class...> class T, class Init, class... Rest>
struct SplitLast2 {};
template <template <class...> class T, class... I, class A, class B>
struct SplitLast2<T, TypeList<I...>, A, B> {
  using type = TyCon2<T, I...>;
  using arg1 = A;
  using arg2 = B;
};
template <template <class...> class T, class... I, class X, class Y, class Z, class... R>
struct SplitLast2<T, TypeList<I...>, X, Y, Z, R...>
    : SplitLast2<T, TypeList<I..., X>, Y, Z, R...> {};
}  // namespace platform::detail

// TyConOf<T>::type is the tag of T's constructor, ::arg its last argument, so
// that App<type, arg> is T again. Not defined for types that are not
// applications of a class template to types.
template <class T>
struct TyConOf {};
template <template <class...> class T, class... As>
  requires(sizeof...(As) > 0)
struct TyConOf<T<As...>> : platform::detail::SplitLast<T, platform::detail::TypeList<>, As...> {};
template <class A, class R>
struct TyConOf<Function<A(R)>> {
  using type = TyConFn<R>;
  using arg = A;
};

// TyCon2Of<T>::type is the two-parameter tag, ::arg1 and ::arg2 the last two
// arguments.
template <class T>
struct TyCon2Of {};
template <template <class...> class T, class... As>
  requires(sizeof...(As) > 1)
struct TyCon2Of<T<As...>> : platform::detail::SplitLast2<T, platform::detail::TypeList<>, As...> {};

template <class T>
using TagOf = typename TyConOf<std::remove_cvref_t<T>>::type;
template <class T>
using ArgOf = typename TyConOf<std::remove_cvref_t<T>>::arg;
template <class T>
using Tag2Of = typename TyCon2Of<std::remove_cvref_t<T>>::type;

// The value type of applying f to arguments of the given types.
template <class Fn, class... A>
using ResultOf = std::decay_t<std::invoke_result_t<Fn, A...>>;

// Detection of defaults that an implementation did not replace (minimal
// complete definitions, docs/interfaces.md). Each ...Defaults base declares,
// beside a default operation op, an overload `static KeepsDefault
// op(DefaultProbe)`. An implementation that declares its own op hides every
// base overload of that name, so the probe call `Impl::op(DefaultProbe{})`
// compiles exactly when op is still the default.
struct DefaultProbe {};
struct KeepsDefault {};

}  // namespace strata
