// Apply (applicative combination without pure), Bind (monadic sequencing
// without return) and Biapply (Apply for two-parameter types), keyed by
// constructor tags like Functor and Bifunctor, with their defaults.
//
//   namespace sg = strata::semigroupoids;
//   auto m = sg::liftF2(std::plus<>{}, mapA, mapB);   // keys of both, values added
//   auto j = sg::join(Maybe<Maybe<Int>>(Maybe<Int>(3)));  // Just 3
#pragma once

#include "strata/Control/Comonad.hpp"
#include "strata/Data/Functor/Extend.hpp"
#include "strata/Data/Tagged.hpp"
#include "strata/Control/Applicative.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/Bifunctor.hpp"
#include "strata/Data/Functor.hpp"
#include "strata/Function.hpp"
#include "strata/SharedFn.hpp"
#include "strata/Control/Applicative/Backwards.hpp"
#include "strata/Control/Applicative/Lift.hpp"
#include "strata/Control/Applicative/Wrapped.hpp"
#include "strata/Control/Applicative/ZipList.hpp"
#include "strata/Data/Complex.hpp"
#include "strata/Data/Tree.hpp"
#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Functor/Constant.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/HashMap.hpp"
#include "strata/Data/IntMap.hpp"
#include "strata/Data/Map.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/Sequence.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Data/Bifunctor/Biff.hpp"
#include "strata/Data/Bifunctor/Clown.hpp"
#include "strata/Data/Bifunctor/Flip.hpp"
#include "strata/Data/Bifunctor/Join.hpp"
#include "strata/Data/Bifunctor/Joker.hpp"
#include "strata/Data/Bifunctor/Product.hpp"
#include "strata/Data/Bifunctor/Tannen.hpp"
#include "strata/Data/Bifunctor/Wrapped.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Kiln/Generics/Forms.hpp"
#include "strata/Kiln/Syntax.hpp"
#include "strata/Lazy.hpp"
#include "strata/System/IO.hpp"
#include "strata/TyCon.hpp"

#include <vector>

#include <functional>
#include <utility>

namespace strata::semigroupoids {

// Gives type constructors three ways to combine without a unit: joining two structures, sequencing
// on a computed value, and joining two-parameter structures. Each is a record specialised on a
// constructor tag, whose inherited defaults derive the operations it leaves out by calling back
// through Self. The free functions read the tag from an operand's type and hand over to its
// record. Records either borrow the platform's own instances or are built from the records of
// their parts. MaybeApply adds a pure case to a structure, which is enough for a platform
// Applicative and so for traversing containers that may be empty.
template <class F>
struct Apply;  // no primary: no implementation
// Left undefined for the same reason: for a tag with no record, Bind<F> is an incomplete type,
// which the concepts below turn into a plain false and a direct call into a compile error.
template <class F>
struct Bind;
// Keyed by two-parameter tags (TyCon2), so one type can have both an Apply record for its last
// parameter and a Biapply record for its last two, as std::pair does.
template <class P>
struct Biapply;

namespace detail {
template <class I>
concept KeepsApply = requires {
  { I::apply(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// When this and KeepsApply both hold, neither operation was given and the two defaults would call
// each other without end.
template <class I>
concept KeepsLiftF2 = requires {
  { I::liftF2(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// The probe call has one argument and a real bind has two, so a record's own bind does not match
// it and the answer is false without its body being looked at.
template <class I>
concept KeepsBind = requires {
  { I::bind(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// A join takes one argument, as the probe call does. A record's join with a deduced return type
// must therefore refuse DefaultProbe by a constraint, or this test would instantiate its body and
// stop with a hard error; DelegateBind::join shows the pattern.
template <class I>
concept KeepsJoin = requires {
  { I::join(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// Function application as an object: liftF2 with it is apply, since each pair (g, x) becomes g(x).
struct ApplyTo {
  // decltype(auto) passes the result on exactly as g gives it, a reference staying a reference.
  template <class G, class X>
  decltype(auto) operator()(const G& g, const X& x) const {
    return std::invoke(g, x);
  }
};
// The continuation that turns bind into join: each element is itself a structure and is handed
// back as the next one.
struct Ident {
  // Returns a copy, not a reference, so that the result type is the structure itself and the
  // result does not depend on the element's lifetime.
  template <class T>
  T operator()(const T& x) const {
    return x;
  }
};
// A two-argument function for IsApply to offer to liftF2. It stands in a requires expression,
// where calls are typed but not run, so the 0 is not seen.
struct ProbeFn2 {
  Int operator()(Int, Int) const { return 0; }
};

// An operand the operation may leave unread comes either as a value or as a
// Lazy of it; operand() forces the Lazy only where the value is needed.
template <class T>
struct OperandOf {
  using type = T;
  // The reference is to the operand itself and is good for as long as the operand is.
  static const T& get(const T& x) { return x; }
};
// More specialised than the primary, so a Lazy operand is always read through force(); type names
// the value inside, which is what tags and element types are taken from.
template <class T>
struct OperandOf<Lazy<T>> {
  using type = T;
  // This is the one place in the helper where a deferred operand is computed. Code that can finish
  // without the operand must return before it calls operand().
  static const T& get(const Lazy<T>& x) { return x.force(); }
};
// Records use this in their template defaults to find an operand's element type, as in
// ArgOf<Operand<XB>>, so that the signature is the same whether a Maybe<Int> or a Lazy<Maybe<Int>>
// comes in.
template <class T>
using Operand = typename OperandOf<T>::type;
// The argument type selects the OperandOf case, so a record can write one body for both kinds of
// operand.
template <class T>
const Operand<T>& operand(const T& x) {
  return OperandOf<T>::get(x);
}

// g curried on its first argument, as a one-argument Function of B.
template <class A, class B, class G>
auto curryFirst(G g) {
  // Both lambdas hold copies of g and of x, so the resulting functions may outlive the call, as
  // they must when a structure defers its work. With g subtracting and x = 7, the result maps y =
  // 2 to 5.
  return [g](const A& x) {
    using R = ResultOf<const G&, const A&, const B&>;
    // The inner function is given the named type Function<R(B)> so that ArgOf and ResultOf of the
    // structure holding it see an ordinary function type.
    return Function<R(B)>([g, x](const B& y) { return std::invoke(g, x, y); });
  };
}
}  // namespace detail

// apply and liftF2 are defined through each other, and so are bind and join:
// an implementation gives at least one of each pair.
template <class Self, class F>
struct ApplyDefaults {
  using functorRecord = Functor<F>;
  // The probes are declared and not defined: only their return type is used, by the Keeps
  // concepts. They must stay in the same class as the defaults of the same name so that one
  // declaration in Self hides both.
  static KeepsDefault apply(DefaultProbe);
  static KeepsDefault liftF2(DefaultProbe);
  // Read inside the member templates below, whose bodies are instantiated on use, when Self is
  // complete. Reading it while Self is still being defined would fix the concepts' answer too
  // early.
  static constexpr bool complete = !(detail::KeepsApply<Self> && detail::KeepsLiftF2<Self>);

  // The functions are the first operand, so liftF2 combines their effects ahead of the values'. A
  // record with its own liftF2 gets apply from here at no cost beyond ApplyTo.
  template <class FF, class FA>
  static auto apply(const FF& ff, const FA& fa) {
    // Without this check a record with neither operation would fail with a long chain of
    // instantiations in place of one message.
    static_assert(complete, "Apply: an implementation must define apply or liftF2");
    return Self::liftF2(detail::ApplyTo{}, ff, fa);
  }
  // Goes the long way round: g is mapped over a to give a structure of waiting functions, which
  // Self's apply then meets with b. For a holding 2, b holding 3 and g adding, the map gives y ->
  // 2 + y and apply gives 5.
  template <class Fn, class FA, class FB>
  static auto liftF2(Fn&& g, const FA& a, const FB& b) {
    static_assert(complete, "Apply: an implementation must define apply or liftF2");
    // g is stored by value in the curried function, hence the decay: a reference to the caller's g
    // could dangle once the structure is returned. ArgOf names the argument types, since the
    // curried Function needs B before any b is read.
    return Self::apply(Functor<F>::fmap(detail::curryFirst<ArgOf<FA>, ArgOf<FB>>(std::decay_t<Fn>(std::forward<Fn>(g))), a), b);
  }
  // Takes the values of b but still combines both structures, so a's effects, length or failure
  // count. The declared return type FB requires liftF2's result to convert back to the operand's
  // own type.
  template <class FA, class FB>
  static FB applyRight(const FA& a, const FB& b) {
    return Self::liftF2([](const ArgOf<FA>&, const ArgOf<FB>& y) { return y; }, a, b);
  }
  // The mirror of applyRight: the values are a's, and b still takes part in the combination. A
  // record overrides the two when it can drop an operand altogether or leave one unread.
  template <class FA, class FB>
  static FA applyLeft(const FA& a, const FB& b) {
    return Self::liftF2([](const ArgOf<FA>& x, const ArgOf<FB>&) { return x; }, a, b);
  }
};

// The Keeps test stands before the trial call because a conjunction stops at the first false part.
// For a record with neither operation the trial call would instantiate the default's body and trip
// its static_assert, a hard error instead of false. For a tag with no record the Keeps tests are
// false, so the first part passes and the trial call then fails softly.
template <class F>
concept IsApply = IsFunctor<F> && !(detail::KeepsApply<Apply<F>> && detail::KeepsLiftF2<Apply<F>>) &&
                  requires(const App<F, Int>& x, detail::ProbeFn2 g) {
                    { Apply<F>::liftF2(g, x, x) } -> std::convertible_to<App<F, Int>>;
                  };

// bind and join derive from each other here as apply and liftF2 do above; applyRecord points to
// the Apply record of the same tag.
template <class Self, class F>
struct BindDefaults {
  using applyRecord = Apply<F>;
  // Declared for their type alone, like the probes of ApplyDefaults.
  static KeepsDefault bind(DefaultProbe);
  static KeepsDefault join(DefaultProbe);
  // Needs the same late reading as ApplyDefaults::complete.
  static constexpr bool complete = !(detail::KeepsBind<Self> && detail::KeepsJoin<Self>);

  // Maps k over m, which makes a structure of structures, and flattens it with Self's join. A
  // record that defines join alone relies on Functor<F>::fmap for this.
  template <class FA, class Fn>
  static auto bind(const FA& m, Fn&& k) {
    static_assert(complete, "Bind: an implementation must define bind or join");
    return Self::join(Functor<F>::fmap(std::forward<Fn>(k), m));
  }
  // Binding with the identity: each inner structure is its own continuation result. ArgOf<FFA> is
  // the type of the inner structure and so of the flattened one.
  template <class FFA>
  static ArgOf<FFA> join(const FFA& mm) {
    static_assert(complete, "Bind: an implementation must define bind or join");
    return Self::bind(mm, detail::Ident{});
  }
};

// Requires Apply as well, so code constrained by IsBind may use both records. As in IsApply, the
// Keeps part comes first to keep an incomplete record from becoming a hard error. The continuation
// offered is a plain function pointer, so bind must accept one.
template <class F>
concept IsBind = IsApply<F> && !(detail::KeepsBind<Bind<F>> && detail::KeepsJoin<Bind<F>>) &&
                 requires(const App<F, Int>& x, App<F, Int> (*k)(const Int&)) {
                   { Bind<F>::bind(x, k) } -> std::convertible_to<App<F, Int>>;
                 };

// biapply has no default; the other two map both sides and go through it.
template <class Self, class P>
struct BiapplyDefaults {
  using bifunctorRecord = Bifunctor<P>;
  // Replaces each value in a by the identity on b's type for that side, then lets Self::biapply
  // meet the result with b. The values come out as b's, while anything else a carries still
  // combines: tuples with leading semigroup components join those here.
  template <class PA, class PB>
  static PB biapplyRight(const PA& a, const PB& b) {
    using U = typename TyCon2Of<PB>::arg1;
    using V = typename TyCon2Of<PB>::arg2;
    // The lambdas ignore their argument but must return Function types with U and V spelled out,
    // because biapply works out its result types from them.
    auto fa = Bifunctor<P>::bimap([](const auto&) { return Function<U(U)>([](U u) { return u; }); },
                                  [](const auto&) { return Function<V(V)>([](V v) { return v; }); }, a);
    // The result has to be a PB again. For a phantom side this holds only if biapply takes the
    // offered Function<V(V)> into account; see PhantomAfter.
    return Self::biapply(fa, b);
  }
  // Each value x of a becomes a function that ignores b's value and returns x, so applying to b
  // gives a's values back in the shape the two combine to.
  template <class PA, class PB>
  static PA biapplyLeft(const PA& a, const PB& b) {
    using U = typename TyCon2Of<PB>::arg1;
    using V = typename TyCon2Of<PB>::arg2;
    using A = typename TyCon2Of<PA>::arg1;
    using B = typename TyCon2Of<PA>::arg2;
    // The functions take U and V, b's types, but return A and B, a's. If b is a pair of Int and
    // String and a of Bool and Char, they are Bool(Int) and Char(String).
    auto fa = Bifunctor<P>::bimap([](const A& x) { return Function<A(U)>([x](const U&) { return x; }); },
                                  [](const B& y) { return Function<B(V)>([y](const V&) { return y; }); }, a);
    // biapply has no default, so a record without one fails here, at the first use, and not where
    // the record is defined.
    return Self::biapply(fa, b);
  }
};

// A bifunctor with a Biapply record: a structure of a function on each side
// applies to a structure of arguments.
template <class P>
concept IsBiapply = IsBifunctor<P> && requires(const App2<P, Function<Int(Int)>, Function<Int(Int)>>& fs, const App2<P, Int, Int>& xs) {
  // Names a member first, so a tag without a record fails on an incomplete type. The trial call
  // that follows uses Function<Int(Int)> on both sides; the same type on each side means a wrapper
  // that swaps its sides passes too.
  typename Biapply<P>::bifunctorRecord;
  { Biapply<P>::biapply(fs, xs) } -> std::convertible_to<App2<P, Int, Int>>;
};

// --- Free operations -----------------------------------------------------------

// Each dispatches on the type of the operand it reads first; a Lazy operand
// (one the operation may leave unread) dispatches on the value it holds.

template <class FF, class FA>
auto apply(const FF& ff, const FA& fa) {
  // The tag comes from the argument structure, not from the functions. Call it qualified when the
  // operands are standard types: for a std::tuple, argument lookup finds std::apply as well.
  return Apply<TagOf<detail::Operand<FA>>>::apply(ff, fa);
}
template <class FA, class FB>
auto applyRight(const FA& a, const FB& b) {
  // The tag is a's although the values are b's, so b may be a Lazy wherever the record's
  // applyRight accepts one.
  return Apply<TagOf<detail::Operand<FA>>>::applyRight(a, b);
}
template <class FA, class FB>
auto applyLeft(const FA& a, const FB& b) {
  // Dispatches on a, whose type is also the result's in the default.
  return Apply<TagOf<detail::Operand<FA>>>::applyLeft(a, b);
}
template <class Fn, class FA, class FB>
auto liftF2(Fn&& g, const FA& a, const FB& b) {
  // g is forwarded, and the record decides whether to keep a copy.
  return Apply<TagOf<detail::Operand<FA>>>::liftF2(std::forward<Fn>(g), a, b);
}
// The caller names F, and nothing is read from the operand types. This serves operands whose own
// tag is not the one to combine under.
template <class F, class Fn, class FA, class FB>
auto liftF2At(Fn&& g, const FA& a, const FB& b) {
  return Apply<F>::liftF2(std::forward<Fn>(g), a, b);
}
template <class FA, class Fn>
auto bind(const FA& m, Fn&& k) {
  // Call it qualified when the operands are standard types: for a std::pair, argument lookup also
  // finds std::bind, which accepts any arguments.
  return Bind<TagOf<detail::Operand<FA>>>::bind(m, std::forward<Fn>(k));
}
template <class FFA>
auto join(const FFA& mm) {
  // The tag is the outer structure's; the inner one must have the same tag for the flattening to
  // make sense.
  return Bind<TagOf<detail::Operand<FFA>>>::join(mm);
}
template <class PF, class PA>
auto biapply(const PF& pf, const PA& pa) {
  // As with apply, the tag is read from the arguments and not from the functions.
  return Biapply<Tag2Of<detail::Operand<PA>>>::biapply(pf, pa);
}
template <class PA, class PB>
auto biapplyRight(const PA& a, const PB& b) {
  // Unlike applyRight, the tag is read from b: several records never look at a here, and b is the
  // operand whose type is returned.
  return Biapply<Tag2Of<detail::Operand<PB>>>::biapplyRight(a, b);
}
template <class PA, class PB>
auto biapplyLeft(const PA& a, const PB& b) {
  // The mirror case: a is kept, so a gives the tag.
  return Biapply<Tag2Of<detail::Operand<PA>>>::biapplyLeft(a, b);
}

// xs `returning` g: the map with its arguments the other way round.
template <class FA, class Fn>
auto returning(const FA& xs, Fn&& g) {
  // Reads well when the structure is short and the function long; the result is the platform's
  // fmap and nothing of Apply is needed.
  return Functor<TagOf<FA>>::fmap(std::forward<Fn>(g), xs);
}
// <.> from >>-: the function structure's effects first.
template <class FF, class FA>
auto apDefault(const FF& fs, const FA& xs) {
  using F = TagOf<FA>;
  // Runs over the functions and maps each over the whole of xs. For lists, functions (+1), (*2)
  // and values 10, 20 give 11, 21, 20, 40. xs is captured by value because a bind that defers its
  // continuation may call it after this function has returned. A type whose Bind is written by
  // hand can build its apply from this.
  return Bind<F>::bind(fs, [xs](const ArgOf<FF>& g) { return Functor<F>::fmap(g, xs); });
}

// --- Delegation to the platform ---------------------------------------------------

namespace detail {
// Apply through the type's own Applicative; liftF2 is the platform's liftA2.
template <class Self, class F>
struct ApplyViaApplicative : ApplyDefaults<Self, F> {
  // All four operations are passed on, not just one, so that the platform instance's own shortcuts
  // for each are used and the defaults above are bypassed.
  template <class FF, class FA>
  static auto apply(const FF& ff, const FA& fa) {
    return Applicative<F>::ap(ff, fa);
  }
  // The order of effects and the treatment of empty or failed operands are whatever the instance's
  // liftA2 does; a record that needs to leave an operand unread redefines the operation, as Maybe
  // does below.
  template <class Fn, class FA, class FB>
  static auto liftF2(Fn&& g, const FA& a, const FB& b) {
    return Applicative<F>::liftA2(std::forward<Fn>(g), a, b);
  }
  // seqRight gives back b's type, which matches the FB that the default promises.
  template <class FA, class FB>
  static FB applyRight(const FA& a, const FB& b) {
    return Applicative<F>::seqRight(a, b);
  }
  // seqLeft runs or combines both operands and keeps a's values; Identity replaces this below,
  // having nothing in b to combine.
  template <class FA, class FB>
  static FA applyLeft(const FA& a, const FB& b) {
    return Applicative<F>::seqLeft(a, b);
  }
};
// Defines both bind and join, so neither default is used and the two cannot fall into calling each
// other.
template <class Self, class F>
struct BindViaMonad : BindDefaults<Self, F> {
  template <class FA, class Fn>
  static auto bind(const FA& m, Fn&& k) {
    return Monad<F>::bind(m, std::forward<Fn>(k));
  }
  // Goes through the monad's bind with Ident, so it asks no separate join of the platform.
  template <class FFA>
  static ArgOf<FFA> join(const FFA& mm) {
    return Monad<F>::bind(mm, Ident{});
  }
};
}  // namespace detail

// --- Base types ----------------------------------------------------------------

// Types whose own applicative and monad already are the combination wanted.
template <>
struct Apply<TyMaybe> : detail::ApplyViaApplicative<Apply<TyMaybe>, TyMaybe> {
  // A Nothing first operand decides the result before the second is read;
  // the second may come as a Lazy, then it is forced only when needed.
  template <class Fn, class A, class XB, class B = ArgOf<detail::Operand<XB>>>
  static Maybe<ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const Maybe<A>& a, const XB& xb) {
    // This return must stay ahead of operand(xb): with a Nothing here, a deferred second operand
    // is left uncomputed, even one that would not end.
    if (!a.has_value()) return Nothing;
    // Forced at most here and used by reference from now on. With g adding, 2 and 3 give 5; a
    // Nothing from either side gives Nothing and g is not called.
    const Maybe<B>& b = detail::operand(xb);
    if (!b.has_value()) return Nothing;
    return std::invoke(g, a.value(), b.value());
  }
};
// The Apply above redefines liftF2 alone, while sequencing needs no such change: k is a function
// and so is already deferred.
template <>
struct Bind<TyMaybe> : detail::BindViaMonad<Bind<TyMaybe>, TyMaybe> {};
// A Left first operand is the result and the second is not read (pass it as
// a Lazy to leave it uncomputed); a Left second operand is returned as it is.
template <class E>
struct Apply<TyCon<Either, E>> : ApplyDefaults<Apply<TyCon<Either, E>>, TyCon<Either, E>> {
  // A is a defaulted template parameter computed from XA, which lets the return type be written
  // out although xa may be a Lazy.
  template <class G, class XA, class A = ArgOf<detail::Operand<XA>>>
  static Either<E, ResultOf<const G&, const A&>> apply(const Either<E, G>& fs, const XA& xa) {
    // The Left is rebuilt and not returned as it stands because the result's right-hand type
    // differs from that of fs.
    if (fs.isLeft()) return Left(fs.left());
    const Either<E, A>& xs = detail::operand(xa);
    // Reached only with functions present, so if both operands are Left the first error is the one
    // reported.
    if (xs.isLeft()) return Left(xs.left());
    return Right(std::invoke(fs.right(), xs.right()));
  }
  // Defined beside apply, though either would do, so that no curried Function is built for each
  // call.
  template <class Fn, class A, class XB, class B = ArgOf<detail::Operand<XB>>>
  static Either<E, ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const Either<E, A>& a, const XB& xb) {
    // The test comes before the operand is forced, as in apply. Left "e1" with Left "e2" gives
    // Left "e1", and g is called only when both are Right.
    if (a.isLeft()) return Left(a.left());
    const Either<E, B>& b = detail::operand(xb);
    if (b.isLeft()) return Left(b.left());
    return Right(std::invoke(g, a.right(), b.right()));
  }
  // A success in a contributes nothing but permission to go on.
  template <class A, class XB, class B = ArgOf<detail::Operand<XB>>>
  static Either<E, B> applyRight(const Either<E, A>& a, const XB& b) {
    if (a.isLeft()) return Left(a.left());
    // Returned whole, so a Left in b becomes the result without a test of its own. This is the
    // first point at which b is forced.
    return detail::operand(b);
  }
  // b must still be looked at when a is Right, because an error in b replaces a's value.
  template <class A, class XB, class B = ArgOf<detail::Operand<XB>>>
  static Either<E, A> applyLeft(const Either<E, A>& a, const XB& xb) {
    // The result type is a's own, so here the Left can be returned without rebuilding it.
    if (a.isLeft()) return a;
    const Either<E, B>& b = detail::operand(xb);
    // Rebuilt from b's error, since b has the type Either<E, B> and the result is an Either<E, A>.
    if (b.isLeft()) return Left(b.left());
    return a;
  }
};
// Sequencing stops at the first Left in the platform's monad already; E is fixed along the chain
// and the right-hand type may change at each step.
template <class E>
struct Bind<TyCon<Either, E>> : detail::BindViaMonad<Bind<TyCon<Either, E>>, TyCon<Either, E>> {};
// Combines every function with every value, the first list outermost, as the list applicative
// does.
template <>
struct Apply<TyCon<List>> : detail::ApplyViaApplicative<Apply<TyCon<List>>, TyCon<List>> {};
template <>
struct Bind<TyCon<List>> : detail::BindViaMonad<Bind<TyCon<List>>, TyCon<List>> {
  // Each inner list is reached only when the result is read that far.
  template <class A>
  static List<A> join(const List<List<A>>& xss) {
    // Replaces the inherited join by the platform's concat; bind still comes from BindViaMonad.
    // Changing this to a loop that collects into a vector would read all inner lists at once and
    // would not end on an endless outer list.
    return concat(xss);
  }
};
// The result cannot be empty, both operands having at least one element, so no unit is called for.
template <>
struct Apply<TyCon<NonEmpty>> : detail::ApplyViaApplicative<Apply<TyCon<NonEmpty>>, TyCon<NonEmpty>> {};
template <>
struct Bind<TyCon<NonEmpty>> : detail::BindViaMonad<Bind<TyCon<NonEmpty>>, TyCon<NonEmpty>> {};
// One value on each side, so apply and liftF2 come down to one call on the values held.
template <>
struct Apply<TyIdentity> : detail::ApplyViaApplicative<Apply<TyIdentity>, TyIdentity> {
  // The second operand is never read: it may be an unforced Lazy.
  template <class A, class XB>
  static Identity<A> applyLeft(const Identity<A>& a, const XB&) {
    // Overrides seqLeft because that takes a real Identity as its second operand; here XB may be
    // anything, a Lazy included.
    return a;
  }
};
template <>
struct Bind<TyIdentity> : detail::BindViaMonad<Bind<TyIdentity>, TyIdentity> {};
// Proxy's operations never read their operands: a Lazy operand stays unforced.
template <>
struct Apply<TyProxy> : ApplyDefaults<Apply<TyProxy>, TyProxy> {
  // A and B are worked out only to name the result type. g is not called, which is why its
  // parameter has no name.
  template <class Fn, class XA, class XB, class A = ArgOf<detail::Operand<XA>>, class B = ArgOf<detail::Operand<XB>>>
  static Proxy<ResultOf<Fn&, const A&, const B&>> liftF2(Fn&&, const XA&, const XB&) {
    return {};
  }
  // Defined as well as liftF2 because the default apply would look up element types in its own
  // way; here Operand strips a Lazy from either side first.
  template <class XF, class XA, class G = ArgOf<detail::Operand<XF>>, class A = ArgOf<detail::Operand<XA>>>
  static Proxy<ResultOf<const G&, const A&>> apply(const XF&, const XA&) {
    return {};
  }
  // Returns a fresh Proxy of b's type. As a Proxy holds nothing, that equals b, and b need not be
  // forced to obtain it.
  template <class XA, class XB>
  static detail::Operand<XB> applyRight(const XA&, const XB&) {
    return {};
  }
  template <class XA, class XB>
  static detail::Operand<XA> applyLeft(const XA&, const XB&) {
    return {};
  }
};
template <>
struct Bind<TyProxy> : BindDefaults<Bind<TyProxy>, TyProxy> {
  // The result type is the one k would return, built empty; k itself is not run, so effects it
  // might have do not happen.
  template <class XM, class Fn, class A = ArgOf<detail::Operand<XM>>>
  static ResultOf<Fn&, const A&> bind(const XM&, Fn&&) {
    return {};
  }
  // ArgOf of the outer Proxy is the inner Proxy type, made here from nothing.
  template <class XM>
  static ArgOf<detail::Operand<XM>> join(const XM&) {
    return {};
  }
};
// Both functions are given the same argument of type R and their results meet: with f(r) = r + 1,
// h(r) = r * 2 and liftF2 adding, r = 3 gives 4 + 6 = 10.
template <class R>
struct Apply<TyConFn<R>> : detail::ApplyViaApplicative<Apply<TyConFn<R>>, TyConFn<R>> {};
// The continuation's function receives the same R as the first one did.
template <class R>
struct Bind<TyConFn<R>> : detail::BindViaMonad<Bind<TyConFn<R>>, TyConFn<R>> {};

// Tree, like the records around it, takes its order of children from the platform's instance, so
// Apply and Applicative cannot disagree.
template <>
struct Apply<TyCon<tree::Tree>> : detail::ApplyViaApplicative<Apply<TyCon<tree::Tree>>, TyCon<tree::Tree>> {};
template <>
struct Bind<TyCon<tree::Tree>> : detail::BindViaMonad<Bind<TyCon<tree::Tree>>, TyCon<tree::Tree>> {};
// Both parts of a complex number are strict; join keeps the diagonal.
template <>
struct Apply<TyCon<Complex>> : detail::ApplyViaApplicative<Apply<TyCon<Complex>>, TyCon<Complex>> {};
template <>
struct Bind<TyCon<Complex>> : detail::BindViaMonad<Bind<TyCon<Complex>>, TyCon<Complex>> {};
// Element i with element i, as long as the shorter list; no Bind.
template <>
struct Apply<TyZipList> : detail::ApplyViaApplicative<Apply<TyZipList>, TyZipList> {};
// Asks for a Monad because that is what WrappedMonad makes its applicative from; M needs no Apply
// record of its own.
template <class M>
  requires IsMonad<M>
struct Apply<TyCon<WrappedMonad, M>>
    : detail::ApplyViaApplicative<Apply<TyCon<WrappedMonad, M>>, TyCon<WrappedMonad, M>> {};
template <class M>
  requires IsMonad<M>
struct Bind<TyCon<WrappedMonad, M>> : detail::BindViaMonad<Bind<TyCon<WrappedMonad, M>>, TyCon<WrappedMonad, M>> {};
// Given for Apply and not for Bind: choosing the next arrow from a computed value asks more than
// IsArrow promises.
template <class K, class B>
  requires IsArrow<K>
struct Apply<TyCon<WrappedArrow, K, B>>
    : detail::ApplyViaApplicative<Apply<TyCon<WrappedArrow, K, B>>, TyCon<WrappedArrow, K, B>> {};

// The tag S exists in the type alone and is the same on both operands; the payloads combine as
// plain values.
template <class S>
struct Apply<TyCon<tagged::Tagged, S>>
    : detail::ApplyViaApplicative<Apply<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>> {};
template <class S>
struct Bind<TyCon<tagged::Tagged, S>>
    : detail::BindViaMonad<Bind<TyCon<tagged::Tagged, S>>, TyCon<tagged::Tagged, S>> {};

// One-value wrappers (Sum, Product, Min, Max, First, Last, Dual, Down, ...).
template <template <class...> class W>
  requires strata::kiln::OneValue<W>
struct Apply<TyCon<W>> : detail::ApplyViaApplicative<Apply<TyCon<W>>, TyCon<W>> {};
// The OneValue constraint keeps this from claiming each tag of the form TyCon<W>. Full
// specialisations such as the one for List are chosen ahead of it in any case.
template <template <class...> class W>
  requires strata::kiln::OneValue<W>
struct Bind<TyCon<W>> : detail::BindViaMonad<Bind<TyCon<W>>, TyCon<W>> {};

// Pairs over a semigroup: no unit is needed for the first component.
template <class X>
  requires IsSemigroup<X>
struct Apply<TyCon<std::pair, X>> : ApplyDefaults<Apply<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  // With strings that join and g adding, ("a", 1) and ("b", 2) give ("ab", 3). The first operand's
  // component goes on the left, which matters as a semigroup need not commute.
  template <class Fn, class A, class B>
  static std::pair<X, ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const std::pair<X, A>& a,
                                                                const std::pair<X, B>& b) {
    return {Semigroup<X>::sappend(a.first, b.first), std::invoke(g, a.second, b.second)};
  }
};
template <class X>
  requires IsSemigroup<X>
struct Bind<TyCon<std::pair, X>> : BindDefaults<Bind<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  // k sees the second component alone; what it returns must be a pair over the same X.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const std::pair<X, A>& m, Fn&& k) {
    // k runs once and its result is kept, since both of its halves are needed below.
    auto r = std::invoke(k, m.second);
    // Component m.first comes first, so a chain of binds joins its outputs in the order the steps
    // ran. r is a local, so its value can be moved out.
    return {Semigroup<X>::sappend(m.first, r.first), std::move(r.second)};
  }
  // The same combination with no function call: outer component, then inner, then the innermost
  // value.
  template <class A>
  static std::pair<X, A> join(const std::pair<X, std::pair<X, A>>& m) {
    return {Semigroup<X>::sappend(m.first, m.second.first), m.second.second};
  }
};

// Constants over a semigroup: the function is never called.
namespace detail {
// Shared by Const and Constant, whose one field has a different name in each; onlyField reads it
// whatever it is called. C's sappend does all the work and the element types change in the type
// alone.
template <class Self, template <class...> class K, class C>
struct ConstApply : ApplyDefaults<Self, TyCon<K, C>> {
  // g serves to compute the result type and is not run, so there need be no A or B to give it.
  template <class Fn, class A, class B>
  static K<C, ResultOf<Fn&, const A&, const B&>> liftF2(Fn&&, const K<C, A>& a, const K<C, B>& b) {
    return K<C, ResultOf<Fn&, const A&, const B&>>(Semigroup<C>::sappend(strata::kiln::onlyField(a), strata::kiln::onlyField(b)));
  }
  // Written out so that apply does not pass through liftF2 with ApplyTo; the outcome is the same
  // joining of constants.
  template <class G, class A>
  static K<C, ResultOf<const G&, const A&>> apply(const K<C, G>& a, const K<C, A>& b) {
    return K<C, ResultOf<const G&, const A&>>(Semigroup<C>::sappend(strata::kiln::onlyField(a), strata::kiln::onlyField(b)));
  }
  // Dropping a's values does not drop its constant: "a" and "b" give "ab" here and in applyLeft,
  // and the two differ in the phantom type of the result.
  template <class A, class B>
  static K<C, B> applyRight(const K<C, A>& a, const K<C, B>& b) {
    return K<C, B>(Semigroup<C>::sappend(strata::kiln::onlyField(a), strata::kiln::onlyField(b)));
  }
  // The constants keep their order, a's on the left, although a is also the operand whose type is
  // kept.
  template <class A, class B>
  static K<C, A> applyLeft(const K<C, A>& a, const K<C, B>& b) {
    return K<C, A>(Semigroup<C>::sappend(strata::kiln::onlyField(a), strata::kiln::onlyField(b)));
  }
};
}  // namespace detail
// A semigroup is enough, where an applicative for Const would need a monoid to supply pure.
template <class C>
  requires IsSemigroup<C>
struct Apply<TyCon<Const, C>> : detail::ConstApply<Apply<TyCon<Const, C>>, Const, C> {};
template <class C>
  requires IsSemigroup<C>
struct Apply<TyCon<Constant, C>> : detail::ConstApply<Apply<TyCon<Constant, C>>, Constant, C> {};

// --- Containers keyed by position or key ------------------------------------------

// Every combination, the first sequence outermost.
template <>
struct Apply<TyCon<seq::Seq>> : ApplyDefaults<Apply<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  // g is called size(a) * size(b) times. With a = 1, 2, b = 10, 20 and g adding, the result is 11,
  // 21, 12, 22; if either is empty, so is the result.
  template <class Fn, class A, class B>
  static seq::Seq<ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const seq::Seq<A>& a, const seq::Seq<B>& b) {
    std::vector<ResultOf<Fn&, const A&, const B&>> out;
    // The final length is known beforehand, so the vector does not grow while it is filled.
    out.reserve(static_cast<std::size_t>(a.size() * b.size()));
    for (const A& x : a)
      for (const B& y : b) out.push_back(std::invoke(g, x, y));
    // One conversion at the end builds the sequence from the whole vector instead of appending to
    // it element by element.
    return seq::fromVector(std::move(out));
  }
};
template <>
struct Bind<TyCon<seq::Seq>> : BindDefaults<Bind<TyCon<seq::Seq>>, TyCon<seq::Seq>> {
  // Calls k once per element, from the front, and splices the results in that order. An empty
  // result simply adds nothing.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const seq::Seq<A>& m, Fn&& k) {
    using SB = ResultOf<Fn&, const A&>;
    // The element type is read from k's result type, which must therefore be a sequence with a
    // value_type.
    std::vector<typename SB::value_type> out;
    // The sequence k returns is a temporary; the inner range-for keeps it alive until its elements
    // have been copied.
    for (const A& x : m)
      for (const auto& y : std::invoke(k, x)) out.push_back(y);
    return seq::fromVector(std::move(out));
  }
};

// Maps combine by key: the keys of a result are among the first map's keys.
namespace detail {
// Ops names the map module to use, so one body serves ordered, integer and hashed maps. All four
// operations are one intersection each, with no map of functions in between.
template <class Self, class F, class Ops>
struct KeyedApply : ApplyDefaults<Self, F> {
  // From the maps {1: a, 2: b} and {2: c, 3: d} comes {2: g(b, c)}. Keys 1 and 3 are lost, and
  // this is why these maps have no pure: no finite map would keep all the keys of another.
  template <class Fn, class MA, class MB>
  static auto liftF2(Fn&& g, const MA& a, const MB& b) {
    return Ops::intersectionWith(std::forward<Fn>(g), a, b);
  }
  // A function meets the value stored under the same key; functions without a value, and values
  // without a function, are dropped.
  template <class MF, class MA>
  static auto apply(const MF& fs, const MA& xs) {
    return Ops::intersectionWith(ApplyTo{}, fs, xs);
  }
  // Not simply b: entries whose key is missing from a go. {1: x} and {1: y, 2: z} give {1: y}.
  template <class MA, class MB>
  static MB applyRight(const MA& a, const MB& b) {
    return Ops::intersectionWith([](const ArgOf<MA>&, const ArgOf<MB>& y) { return y; }, a, b);
  }
  // Keeps a's values, restricted to the keys b has too.
  template <class MA, class MB>
  static MA applyLeft(const MA& a, const MB& b) {
    return Ops::intersectionWith([](const ArgOf<MA>& x, const ArgOf<MB>&) { return x; }, a, b);
  }
};
// An entry stays when k's map for it holds the same key.
template <class Self, class F, class Ops>
struct KeyedBind : BindDefaults<Self, F> {
  // For each entry (key, x) the whole map k(x) is made and one value taken from it. With m = {1:
  // 10, 2: 20} and k(x) = {1: x + 1}, key 1 finds 11, key 2 finds nothing and is dropped, and the
  // result is {1: 11}.
  template <class MA, class Fn>
  static ResultOf<Fn&, const ArgOf<MA>&> bind(const MA& m, Fn&& k) {
    // k is moved or copied into the lambda, where it is const, so it has to be callable as a const
    // object.
    return Ops::mapMaybeWithKey(
        [k = std::forward<Fn>(k)](const auto& key, const ArgOf<MA>& x) { return Ops::lookup(key, std::invoke(k, x)); }, m);
  }
  // Keeps the diagonal: from {1: {1: a, 2: b}, 2: {1: c}} only key 1 is present in its own inner
  // map, giving {1: a}.
  template <class MMA>
  static ArgOf<MMA> join(const MMA& mm) {
    return Ops::mapMaybeWithKey([](const auto& key, const ArgOf<MMA>& inner) { return Ops::lookup(key, inner); }, mm);
  }
};
struct MapOps {
  // Maps of comparable sizes merge in one ascending walk, then one balanced
  // build; a much smaller side goes through the tree's own logarithmic
  // intersection.
  template <class Fn, class K, class V, class U>
  static auto intersectionWith(Fn&& g, const map::Map<K, V>& a, const map::Map<K, U>& b) {
    using W = ResultOf<Fn&, const V&, const U&>;
    // Sizes are taken once; they choose the method and bound the result.
    const Int na = map::size(a), nb = map::size(b);
    // With 100 and 10 entries, 100 > 80 goes to the tree's own intersection; with 80 and 10, 80 >
    // 80 is false and the walk below is used. One empty side goes to the tree's method, and two
    // empty sides fall through to a loop that ends at once. Both methods must give the same map,
    // so a change to one needs the other checked.
    if (na > 8 * nb || nb > 8 * na) return map::intersectionWith(std::forward<Fn>(g), a, b);
    // Each iterator must deliver its keys in ascending order; the walk depends on it to skip a key
    // for good.
    auto i = a.begin(), ie = a.end();
    auto j = b.begin(), je = b.end();
    std::vector<std::pair<K, W>> out;
    // No more keys can be shared than the smaller map has.
    out.reserve(static_cast<std::size_t>(na < nb ? na : nb));
    // Stops as soon as either map runs out, since what is left in the other has no partner.
    while (i != ie && j != je) {
      const auto& x = *i;
      const auto& y = *j;
      // Compares with < alone and takes "neither is less" as equal. For keys 1, 3, 5 and 3, 4, 5:
      // 1 is skipped, 3 matches, 4 is skipped, 5 matches.
      if (x.first < y.first) {
        ++i;
      } else if (y.first < x.first) {
        ++j;
      } else {
        // The value from a is g's first argument, matching the order of the operands in the other
        // branch.
        out.emplace_back(x.first, std::invoke(g, x.second, y.second));
        // Both sides advance after a match, so a key is put out once.
        ++i;
        ++j;
      }
    }
    // The builder trusts its input to be strictly ascending and does not sort. The walk provides
    // that, because each key put out is larger than the one before.
    return map::fromDistinctAscList(std::move(out));
  }
  // A template taking whatever comes: a namespace's function template cannot itself be passed as a
  // type argument, while a struct with static members can, which is how KeyedApply receives it.
  template <class... X>
  static auto mapMaybeWithKey(X&&... x) { return map::mapMaybeWithKey(std::forward<X>(x)...); }
  template <class... X>
  static auto lookup(X&&... x) { return map::lookup(std::forward<X>(x)...); }
};
// Plain forwarding to the platform's integer map, which brings its own intersection; the size test
// of MapOps has no counterpart here.
struct IntMapOps {
  template <class... X>
  static auto intersectionWith(X&&... x) { return intmap::intersectionWith(std::forward<X>(x)...); }
  template <class... X>
  static auto mapMaybeWithKey(X&&... x) { return intmap::mapMaybeWithKey(std::forward<X>(x)...); }
  template <class... X>
  static auto lookup(X&&... x) { return intmap::lookup(std::forward<X>(x)...); }
};
// Hashed maps have no key order to walk along, so the merge of MapOps could not be used for them.
struct HashMapOps {
  template <class... X>
  static auto intersectionWith(X&&... x) { return hashmap::intersectionWith(std::forward<X>(x)...); }
  template <class... X>
  static auto mapMaybeWithKey(X&&... x) { return hashmap::mapMaybeWithKey(std::forward<X>(x)...); }
  template <class K, class M>
  static auto lookup(const K& k, const M& m) { return hashmap::lookup(k, m); }
};
}  // namespace detail

// K's ordering is needed only once an operation is used, when MapOps is instantiated for it.
template <class K>
struct Apply<TyCon<map::Map, K>> : detail::KeyedApply<Apply<TyCon<map::Map, K>>, TyCon<map::Map, K>, detail::MapOps> {};
template <class K>
struct Bind<TyCon<map::Map, K>> : detail::KeyedBind<Bind<TyCon<map::Map, K>>, TyCon<map::Map, K>, detail::MapOps> {};
template <>
struct Apply<TyCon<intmap::IntMap>>
    : detail::KeyedApply<Apply<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>, detail::IntMapOps> {};
template <>
struct Bind<TyCon<intmap::IntMap>>
    : detail::KeyedBind<Bind<TyCon<intmap::IntMap>>, TyCon<intmap::IntMap>, detail::IntMapOps> {};
// A hash map's result is a set of entries with no promised order; which entries it has follows the
// same rule as for the ordered maps.
template <class K>
struct Apply<TyCon<hashmap::HashMap, K>>
    : detail::KeyedApply<Apply<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>, detail::HashMapOps> {};
template <class K>
struct Bind<TyCon<hashmap::HashMap, K>>
    : detail::KeyedBind<Bind<TyCon<hashmap::HashMap, K>>, TyCon<hashmap::HashMap, K>, detail::HashMapOps> {};

// --- Functor combinators -----------------------------------------------------------

// Each combinator gives <.> alone, built from its components' maps and <.>;
// liftF2, .> and <. are the defaults (the combinator's map, then its <.>),
// so no component's liftF2, .> or <. is ever used.
namespace detail {
// x |-> the function that applies its argument to x.
template <class H, class X>
auto flipApplyTo() {
  // Turns a value into something waiting for its function: x = 5 becomes h -> h(5). Backwards
  // needs this to put the values in the place where functions are expected.
  return [](const X& x) {
    using R = ResultOf<const H&, const X&>;
    // x is copied into the Function, as F may keep it until its effects run.
    return Function<R(H)>([x](const H& h) { return std::invoke(h, x); });
  };
}
}  // namespace detail

// The second operand's structure goes on the left of F's <.>, so F runs its
// effects first; the values meet in the usual order.
template <class F>
  requires IsApply<F>
struct Apply<TyCon<Backwards, F>> : ApplyDefaults<Apply<TyCon<Backwards, F>>, TyCon<Backwards, F>> {
  // For lists with functions f, g and values 1, 2 the result is f(1), g(1), f(2), g(2), where the
  // plain list order would be f(1), f(2), g(1), g(2).
  template <class G, class A>
  static Backwards<F, ResultOf<const G&, const A&>> apply(const Backwards<F, G>& fs, const Backwards<F, A>& xs) {
    // Mapping over xs first makes it the operand of functions, and swapping the operands without
    // that step would not type-check.
    return Backwards<F, ResultOf<const G&, const A&>>(
        Apply<F>::apply(Functor<F>::fmap(detail::flipApplyTo<G, A>(), xs.forwards), fs.forwards));
  }
};
// Reverse changes the order of folding only: F's <.> as it is.
template <class F>
  requires IsApply<F>
struct Apply<TyCon<Reverse, F>> : ApplyDefaults<Apply<TyCon<Reverse, F>>, TyCon<Reverse, F>> {
  // Nothing is turned round here: the elements combine in F's order and a later fold reads them
  // backwards.
  template <class G, class A>
  static Reverse<F, ResultOf<const G&, const A&>> apply(const Reverse<F, G>& fs, const Reverse<F, A>& xs) {
    return Reverse<F, ResultOf<const G&, const A&>>(Apply<F>::apply(fs.getReverse, xs.getReverse));
  }
};
// The pure case takes part without effects of F.
template <class F>
  requires IsApply<F>
struct Apply<TyCon<Lift, F>> : ApplyDefaults<Apply<TyCon<Lift, F>>, TyCon<Lift, F>> {
  template <class G, class A>
  static Lift<F, ResultOf<const G&, const A&>> apply(const Lift<F, G>& fs, const Lift<F, A>& xs) {
    using R = ResultOf<const G&, const A&>;
    // With two pure sides the result stays pure and F is not touched.
    if (fs.isPure() && xs.isPure()) return Pure<R>(std::invoke(fs.pure(), xs.pure()));
    // With one effectful side F's map is enough, so its structure is kept as it is. The function
    // is copied into the lambda because F may run the map after fs is gone.
    if (fs.isPure()) return Other<App<F, R>>(Functor<F>::fmap([h = fs.pure()](const A& x) { return std::invoke(h, x); }, xs.other()));
    // The effects come from the functions' side, and each of them is applied to the one pure
    // value.
    if (xs.isPure()) return Other<App<F, R>>(Functor<F>::fmap([x = xs.pure()](const G& h) { return std::invoke(h, x); }, fs.other()));
    // The one case with two structures to combine, and so the one that uses F's <.>.
    return Other<App<F, R>>(Apply<F>::apply(fs.other(), xs.other()));
  }
};
template <class F, class G>
  requires IsApply<F> && IsApply<G>
struct Apply<TyCon<functor::Product, F, G>>
    : ApplyDefaults<Apply<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class H, class A>
  static functor::Product<F, G, ResultOf<const H&, const A&>> apply(const functor::Product<F, G, H>& fs,
                                                                    const functor::Product<F, G, A>& xs) {
    // The two sides do not see each other: a failure in fst leaves snd as it would have been.
    return {Apply<F>::apply(fs.fst, xs.fst), Apply<G>::apply(fs.snd, xs.snd)};
  }
};
template <class F, class G>
  requires IsBind<F> && IsBind<G>
struct Bind<TyCon<functor::Product, F, G>>
    : BindDefaults<Bind<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  // The result type is k's, so k must return a Product over the same F and G.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const functor::Product<F, G, A>& m, Fn&& k) {
    // Either side's bind may keep its continuation (a list's rest): both share k.
    auto kk = shareFn(std::forward<Fn>(k));
    // k runs separately for each side's elements and half of each result is thrown away: from
    // kk(x) the first side keeps fst and the second keeps snd. A costly k is therefore paid for on
    // both sides.
    return {Bind<F>::bind(m.fst, [kk](const A& x) { return kk(x).fst; }),
            Bind<G>::bind(m.snd, [kk](const A& x) { return kk(x).snd; })};
  }
};
// Outer positions combine through F's <.>, the inner structures through G's:
// each inner structure of functions becomes G's <.> waiting for its values.
template <class F, class G>
  requires IsApply<F> && IsApply<G>
struct Apply<TyCon<Compose, F, G>> : ApplyDefaults<Apply<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  // With F as Maybe and G as lists, a present list f, g and a present list 1, 2 give a present
  // f(1), f(2), g(1), g(2); if either outer is Nothing, G's <.> is not reached.
  template <class H, class A>
  static Compose<F, G, ResultOf<const H&, const A&>> apply(const Compose<F, G, H>& fs, const Compose<F, G, A>& xs) {
    using R = ResultOf<const H&, const A&>;
    // Each inner structure of functions is copied into a Function from G-structures to
    // G-structures, which is the shape F's <.> can apply.
    auto partial = [](const App<G, H>& gh) {
      return Function<App<G, R>(App<G, A>)>([gh](const App<G, A>& ga) { return Apply<G>::apply(gh, ga); });
    };
    // F's map prepares the left operand, then F's <.> pairs outer positions and calls G's <.> at
    // each pair.
    return Compose<F, G, R>(Apply<F>::apply(Functor<F>::fmap(partial, fs.getCompose), xs.getCompose));
  }
};

// --- Actions ---------------------------------------------------------------------

// IO runs the first action, then the second; Q's computations run in the
// same order in whatever action type splices them.
template <>
struct Apply<TyIO> : detail::ApplyViaApplicative<Apply<TyIO>, TyIO> {};
template <>
struct Bind<TyIO> : detail::BindViaMonad<Bind<TyIO>, TyIO> {};
template <>
struct Apply<syntax::TyQ> : detail::ApplyViaApplicative<Apply<syntax::TyQ>, syntax::TyQ> {};
template <>
struct Bind<syntax::TyQ> : detail::BindViaMonad<Bind<syntax::TyQ>, syntax::TyQ> {};

// --- Wrappers around another functor ----------------------------------------------

namespace detail {
// Every operation is the wrapped functor X's on the unwrapped operands, its
// result wrapped again; W gives unwrap(w) and wrap<R>(x).
template <class Self, class Tag, class X, class W>
struct DelegateApply : ApplyDefaults<Self, Tag> {
  // Both operands are unwrapped, combined under X's record, and the result wrapped once. The type
  // of the result is deduced, as it depends on what X's operation returns.
  template <class FF, class FA>
  static auto apply(const FF& fs, const FA& xs) {
    return W::wrap(Apply<X>::apply(W::unwrap(fs), W::unwrap(xs)));
  }
  // Passes g straight to X's liftF2, so a shortcut X has there is kept, unlike in the combinators
  // above that use <.> alone.
  template <class Fn, class FA, class FB>
  static auto liftF2(Fn&& g, const FA& a, const FB& b) {
    return W::wrap(Apply<X>::liftF2(std::forward<Fn>(g), W::unwrap(a), W::unwrap(b)));
  }
  // The declared type FB makes the wrapped result convert back to the operand's type.
  template <class FA, class FB>
  static FB applyRight(const FA& a, const FB& b) {
    return W::wrap(Apply<X>::applyRight(W::unwrap(a), W::unwrap(b)));
  }
  template <class FA, class FB>
  static FA applyLeft(const FA& a, const FB& b) {
    return W::wrap(Apply<X>::applyLeft(W::unwrap(a), W::unwrap(b)));
  }
};
template <class Self, class Tag, class X, class W>
struct DelegateBind : BindDefaults<Self, Tag> {
  // k returns wrapped structures while X's bind expects its own, so each result is unwrapped on
  // the way. k is taken by value and copied into the lambda, since X may hold on to its
  // continuation.
  template <class FA, class Fn>
  static auto bind(const FA& m, Fn k) {
    return W::wrap(Bind<X>::bind(W::unwrap(m), [k](const auto& x) { return W::unwrap(std::invoke(k, x)); }));
  }
  template <class FFA>
    requires requires(const FFA& mm) { W::unwrap(mm); }  // not the defaults' probe
  // Uses X's bind and not its join: unwrapping mm exposes an X-structure whose elements are still
  // wrapped, which X's join could not flatten.
  static auto join(const FFA& mm) {
    return W::wrap(Bind<X>::bind(W::unwrap(mm), [](const auto& inner) { return W::unwrap(inner); }));
  }
};
}  // namespace detail

// The monoid wrapper Alt (not the choice interface): F's own combination.
template <class F>
  requires IsApply<F>
struct Apply<TyCon<strata::Alt, F>>
    : detail::DelegateApply<Apply<TyCon<strata::Alt, F>>, TyCon<strata::Alt, F>, F, detail::AltWrap<F>> {};
// Sequences as F does; the wrapper's own joining of alternatives plays no part.
template <class F>
  requires IsBind<F>
struct Bind<TyCon<strata::Alt, F>>
    : detail::DelegateBind<Bind<TyCon<strata::Alt, F>>, TyCon<strata::Alt, F>, F, detail::AltWrap<F>> {};

// --- Generic representation forms --------------------------------------------------

template <class G>
  requires IsApply<G>
struct Apply<generics::TyRec1<G>>
    : detail::DelegateApply<Apply<generics::TyRec1<G>>, generics::TyRec1<G>, G, detail::Rec1Wrap> {};
// Rec1 adds a layer to the type and none to the behaviour, so G's rules for failure and order hold
// unchanged.
template <class G>
  requires IsBind<G>
struct Bind<generics::TyRec1<G>>
    : detail::DelegateBind<Bind<generics::TyRec1<G>>, generics::TyRec1<G>, G, detail::Rec1Wrap> {};
// Kind and Meta describe the type and are only carried along, so that to1 recognises the result.
template <class Kind, class Meta, class X>
  requires IsApply<X>
struct Apply<generics::TyM1<Kind, Meta, X>>
    : detail::DelegateApply<Apply<generics::TyM1<Kind, Meta, X>>, generics::TyM1<Kind, Meta, X>, X,
                            detail::M1Wrap<Kind, Meta>> {};
template <class Kind, class Meta, class X>
  requires IsBind<X>
struct Bind<generics::TyM1<Kind, Meta, X>>
    : detail::DelegateBind<Bind<generics::TyM1<Kind, Meta, X>>, generics::TyM1<Kind, Meta, X>, X,
                           detail::M1Wrap<Kind, Meta>> {};

// The element itself: as Identity.
template <>
struct Apply<generics::TyPar1> : ApplyDefaults<Apply<generics::TyPar1>, generics::TyPar1> {
  // Each form holds one value, so there is a single call and no effect to order.
  template <class Fn, class A, class B>
  static generics::Par1<ResultOf<Fn&, const A&, const B&>> liftF2(Fn&& g, const generics::Par1<A>& a,
                                                                  const generics::Par1<B>& b) {
    return {std::invoke(g, a.unPar1, b.unPar1)};
  }
  // Calls the held function directly, without going through ApplyTo.
  template <class G, class A>
  static generics::Par1<ResultOf<const G&, const A&>> apply(const generics::Par1<G>& f, const generics::Par1<A>& a) {
    return {std::invoke(f.unPar1, a.unPar1)};
  }
  // a is taken as a real Par1 though its value is unused, while b may be deferred and is forced
  // here because it is the result.
  template <class A, class XB>
  static detail::Operand<XB> applyRight(const generics::Par1<A>&, const XB& b) {
    return detail::operand(b);
  }
  // The second operand is never read.
  template <class A, class XB>
  static generics::Par1<A> applyLeft(const generics::Par1<A>& a, const XB&) {
    return a;
  }
};
template <>
struct Bind<generics::TyPar1> : BindDefaults<Bind<generics::TyPar1>, generics::TyPar1> {
  // No structure to combine: the result is what k returns, as it stands.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const generics::Par1<A>& m, Fn&& k) {
    return std::invoke(k, m.unPar1);
  }
  // Drops one layer by handing out the inner Par1.
  template <class A>
  static generics::Par1<A> join(const generics::Par1<generics::Par1<A>>& m) {
    return m.unPar1;
  }
};
// No fields: every operation gives U1 and reads nothing (Lazy operands stay unforced).
template <>
struct Apply<generics::TyU1> : ApplyDefaults<Apply<generics::TyU1>, generics::TyU1> {
  // The operand types are left open, so that a Lazy of U1 is accepted as readily as a U1.
  template <class Fn, class XA, class XB>
  static generics::U1 liftF2(Fn&&, const XA&, const XB&) {
    return {};
  }
  template <class XF, class XA>
  static generics::U1 apply(const XF&, const XA&) {
    return {};
  }
  template <class XA, class XB>
  static generics::U1 applyRight(const XA&, const XB&) {
    return {};
  }
  template <class XA, class XB>
  static generics::U1 applyLeft(const XA&, const XB&) {
    return {};
  }
};
template <>
struct Bind<generics::TyU1> : BindDefaults<Bind<generics::TyU1>, generics::TyU1> {
  // k is ignored, there being no value to call it with; a result with no fields is the one
  // possible answer.
  template <class XM, class Fn>
  static generics::U1 bind(const XM&, Fn&&) {
    return {};
  }
  template <class XM>
  static generics::U1 join(const XM&) {
    return {};
  }
};
// No values: an operand can only be a failure of its own, passed on.
template <>
struct Apply<generics::TyV1> : ApplyDefaults<Apply<generics::TyV1>, generics::TyV1> {
  // The first operand is passed on in each operation here, so of two failures the first is the one
  // that remains.
  template <class Fn>
  static generics::V1 liftF2(Fn&&, const generics::V1& a, const generics::V1&) {
    return a;
  }
  static generics::V1 apply(const generics::V1& a, const generics::V1&) { return a; }
  static generics::V1 applyRight(const generics::V1& a, const generics::V1&) { return a; }
  static generics::V1 applyLeft(const generics::V1& a, const generics::V1&) { return a; }
};
template <>
struct Bind<generics::TyV1> : BindDefaults<Bind<generics::TyV1>, generics::TyV1> {
  // With no value to continue from, k cannot run and m is already the result.
  template <class Fn>
  static generics::V1 bind(const generics::V1& m, Fn&&) {
    return m;
  }
  static generics::V1 join(const generics::V1& m) { return m; }
};
// A field of a constant type: the constants combine, the function is never called.
template <class K>
  requires IsSemigroup<K>
struct Apply<generics::TyK1<K>> : ApplyDefaults<Apply<generics::TyK1<K>>, generics::TyK1<K>> {
  // g's result type is not needed, K1's type having no element in it.
  template <class Fn>
  static generics::K1<K> liftF2(Fn&&, const generics::K1<K>& a, const generics::K1<K>& b) {
    return {Semigroup<K>::sappend(a.unK1, b.unK1)};
  }
  // The other two operations go through this one: neither side's constant may be dropped, and K1
  // carries no value that would tell them apart.
  static generics::K1<K> apply(const generics::K1<K>& a, const generics::K1<K>& b) {
    return {Semigroup<K>::sappend(a.unK1, b.unK1)};
  }
  static generics::K1<K> applyRight(const generics::K1<K>& a, const generics::K1<K>& b) { return apply(a, b); }
  static generics::K1<K> applyLeft(const generics::K1<K>& a, const generics::K1<K>& b) { return apply(a, b); }
};
// f :*: g: each side with its own implementation.
template <class X, class Y>
  requires IsApply<X> && IsApply<Y>
struct Apply<generics::TyProduct<X, Y>> : ApplyDefaults<Apply<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  // Deduces both component types from its arguments, which saves each operation from spelling out
  // what its parts return. The parts are moved in.
  template <class L, class R>
  static generics::Product<L, R> make(L l, R r) {
    return {std::move(l), std::move(r)};
  }
  // Field by field: first with first under X, second with second under Y, neither affecting the
  // other.
  template <class F1, class G1, class F2, class G2>
  static auto apply(const generics::Product<F1, G1>& fs, const generics::Product<F2, G2>& xs) {
    return make(Apply<X>::apply(fs.first, xs.first), Apply<Y>::apply(fs.second, xs.second));
  }
  // g is used twice, so it is passed as an lvalue both times. Forwarding it would let the first
  // side move it away before the second used it.
  template <class Fn, class F1, class G1, class F2, class G2>
  static auto liftF2(Fn&& g, const generics::Product<F1, G1>& a, const generics::Product<F2, G2>& b) {
    return make(Apply<X>::liftF2(g, a.first, b.first), Apply<Y>::liftF2(g, a.second, b.second));
  }
  // Each part's own applyRight is called, so a constant field still combines while a plain element
  // field takes b's value.
  template <class F1, class G1, class F2, class G2>
  static auto applyRight(const generics::Product<F1, G1>& a, const generics::Product<F2, G2>& b) {
    return make(Apply<X>::applyRight(a.first, b.first), Apply<Y>::applyRight(a.second, b.second));
  }
  // Also left to the parts, for the same reason.
  template <class F1, class G1, class F2, class G2>
  static auto applyLeft(const generics::Product<F1, G1>& a, const generics::Product<F2, G2>& b) {
    return make(Apply<X>::applyLeft(a.first, b.first), Apply<Y>::applyLeft(a.second, b.second));
  }
};
template <class X, class Y>
  requires IsBind<X> && IsBind<Y>
struct Bind<generics::TyProduct<X, Y>> : BindDefaults<Bind<generics::TyProduct<X, Y>>, generics::TyProduct<X, Y>> {
  // k is copied into both lambdas and runs once per element on each side. With lists, m = ([1, 2],
  // [3]) and k(x) = ([x], [x, x]): the left gives 1, 2 and the right 3, 3.
  template <class F1, class G1, class Fn>
  static auto bind(const generics::Product<F1, G1>& m, Fn k) {
    // The lambda returns by value, which matters because k's product is a temporary and a
    // reference to its half would dangle.
    auto l = Bind<X>::bind(m.first, [k](const auto& x) { return std::invoke(k, x).first; });
    auto r = Bind<Y>::bind(m.second, [k](const auto& x) { return std::invoke(k, x).second; });
    return generics::Product<decltype(l), decltype(r)>{std::move(l), std::move(r)};
  }
  // Takes the firsts of the products on the left and the seconds of those on the right; the other
  // halves are discarded.
  template <class F1, class G1>
  static auto join(const generics::Product<F1, G1>& m) {
    auto l = Bind<X>::bind(m.first, [](const auto& p) { return p.first; });
    auto r = Bind<Y>::bind(m.second, [](const auto& p) { return p.second; });
    return generics::Product<decltype(l), decltype(r)>{std::move(l), std::move(r)};
  }
};
// f :.: g: outer positions through G, the inner forms through I.
template <class G, class I>
  requires IsApply<G> && IsApply<I>
struct Apply<generics::TyComp1<G, I>> : ApplyDefaults<Apply<generics::TyComp1<G, I>>, generics::TyComp1<G, I>> {
  template <class Fn, class XA, class XB>
  static auto liftF2(Fn&& g, const generics::Comp1<XA>& a, const generics::Comp1<XB>& b) {
    // g is stored in the lambda by value, as G may defer the call, and is used anew for each outer
    // pair, so it is passed on as a const lvalue.
    auto r = Apply<G>::liftF2([g = std::decay_t<Fn>(std::forward<Fn>(g))](const auto& x, const auto& y) {
      return Apply<I>::liftF2(g, x, y);
    }, a.unComp1, b.unComp1);
    return generics::Comp1<decltype(r)>{std::move(r)};
  }
  // Differs from liftF2 in the inner step only. It uses G's liftF2 where Compose maps and then
  // applies, so no Function per outer position is made.
  template <class XF, class XA>
  static auto apply(const generics::Comp1<XF>& fs, const generics::Comp1<XA>& xs) {
    auto r = Apply<G>::liftF2([](const auto& x, const auto& y) { return Apply<I>::apply(x, y); }, fs.unComp1,
                              xs.unComp1);
    return generics::Comp1<decltype(r)>{std::move(r)};
  }
};

// --- Biapply -----------------------------------------------------------------------

template <>
struct Biapply<TyCon2<std::pair>> : BiapplyDefaults<Biapply<TyCon2<std::pair>>, TyCon2<std::pair>> {
  // The sides are independent: with functions (+1, *2) and values (3, 4) the result is (4, 8).
  // Nothing is asked of the component types, unlike the Apply record for pairs, where the first
  // component must be a semigroup.
  template <class F, class G, class A, class B>
  static std::pair<ResultOf<const F&, const A&>, ResultOf<const G&, const B&>> biapply(const std::pair<F, G>& fs,
                                                                                       const std::pair<A, B>& xs) {
    return {std::invoke(fs.first, xs.first), std::invoke(fs.second, xs.second)};
  }
  // The first operand is never read: it may be an unforced Lazy.
  template <class XA, class U, class V>
  static std::pair<U, V> biapplyRight(const XA&, const std::pair<U, V>& b) {
    return b;
  }
  // Keeps a without building the constant functions that the default would.
  template <class A, class B, class U, class V>
  static std::pair<A, B> biapplyLeft(const std::pair<A, B>& a, const std::pair<U, V>&) {
    return a;
  }
};
template <>
struct Biapply<TyCon2<Arg>> : BiapplyDefaults<Biapply<TyCon2<Arg>>, TyCon2<Arg>> {
  // arg meets arg and val meets val, both by a plain call.
  template <class F, class G, class A, class B>
  static Arg<ResultOf<const F&, const A&>, ResultOf<const G&, const B&>> biapply(const Arg<F, G>& fs, const Arg<A, B>& xs) {
    return {std::invoke(fs.arg, xs.arg), std::invoke(fs.val, xs.val)};
  }
  // Returned as it is, so no function structure is mapped and applied just to rebuild b.
  template <class A, class B, class U, class V>
  static Arg<U, V> biapplyRight(const Arg<A, B>&, const Arg<U, V>& b) {
    return b;
  }
  template <class A, class B, class U, class V>
  static Arg<A, B> biapplyLeft(const Arg<A, B>& a, const Arg<U, V>&) {
    return a;
  }
};
template <>
struct Biapply<TyCon2<Const>> : BiapplyDefaults<Biapply<TyCon2<Const>>, TyCon2<Const>> {
  // The result's second parameter is taken from xs and the phantom function type G is ignored. The
  // default biapplyLeft would then give b's phantom type where a's is declared, so the two
  // operations below are written out and not inherited.
  template <class F, class G, class A, class B>
  static Const<ResultOf<const F&, const A&>, B> biapply(const Const<F, G>& fs, const Const<A, B>& xs) {
    return Const<ResultOf<const F&, const A&>, B>(std::invoke(fs.getConst, xs.getConst));
  }
  // Each keeps one operand and never reads the other, which may be an unforced Lazy.
  template <class XA, class U, class V>
  static Const<U, V> biapplyRight(const XA&, const Const<U, V>& b) {
    return b;
  }
  // Returning a keeps its phantom B whatever b's is.
  template <class A, class B, class XB>
  static Const<A, B> biapplyLeft(const Const<A, B>& a, const XB&) {
    return a;
  }
};
namespace detail {
// The phantom side after a function offered for it: its result where it
// applies, else the side of the value operand.
template <class F, class A>
struct PhantomAfter {
  using type = A;
};
// Chosen when F can be called with an A. The defaults of BiapplyDefaults need this: for
// biapplyLeft they put Function<B(V)> on the phantom side, and applying that to V gives B, the
// type a has and the result must have. Without it the result would carry V.
template <class F, class A>
  requires std::is_invocable_v<const F&, const A&>
struct PhantomAfter<F, A> {
  using type = ResultOf<const F&, const A&>;
};
// Shortens the signatures below, where the type is written twice, once for the return type and
// once for the constructor.
template <class F, class A>
using PhantomAfter_t = typename PhantomAfter<F, A>::type;
}  // namespace detail

// The tag is phantom; the payload function meets the payload.
template <>
struct Biapply<TyCon2<tagged::Tagged>> : BiapplyDefaults<Biapply<TyCon2<tagged::Tagged>>, TyCon2<tagged::Tagged>> {
  // S is not required to be a function type: a tag that cannot be called leaves T as the result's
  // tag.
  template <class S, class G, class T, class A>
  static tagged::Tagged<detail::PhantomAfter_t<S, T>, ResultOf<const G&, const A&>> biapply(
      const tagged::Tagged<S, G>& fs, const tagged::Tagged<T, A>& xs) {
    // Only the payload function is run; the tag is settled in the type.
    return tagged::Tagged<detail::PhantomAfter_t<S, T>, ResultOf<const G&, const A&>>(std::invoke(fs.unTagged, xs.unTagged));
  }
  // Does not look at the first operand, so that may be a Lazy.
  template <class XA, class U, class V>
  static tagged::Tagged<U, V> biapplyRight(const XA&, const tagged::Tagged<U, V>& b) {
    return b;
  }
  // Keeps a with its own tag.
  template <class A, class B, class XB>
  static tagged::Tagged<A, B> biapplyLeft(const tagged::Tagged<A, B>& a, const XB&) {
    return a;
  }
};

// --- Biapply of the bifunctor wrappers: built from their parts' own ----------------

template <class P, class F, class G>
  requires IsBiapply<P> && IsApply<F> && IsApply<G>
struct Biapply<TyCon2<Biff, P, F, G>> : BiapplyDefaults<Biapply<TyCon2<Biff, P, F, G>>, TyCon2<Biff, P, F, G>> {
  // With P as pairs and F and G as Maybe, functions (present f, Nothing) and values (present 1,
  // present 2) give (present f(1), Nothing).
  template <class H, class K, class A, class B>
  static auto biapply(const Biff<P, F, G, H, K>& fs, const Biff<P, F, G, A, B>& xs) {
    // P's biapply calls what it finds on each side with a structure, but fs holds structures of
    // functions. This step turns each into a function on structures, with a copy inside so that it
    // does not depend on fs.
    auto applied = Bifunctor<P>::bimap(
        [](const App<F, H>& fh) { return [fh](const App<F, A>& fa) { return Apply<F>::apply(fh, fa); }; },
        [](const App<G, K>& gk) { return [gk](const App<G, B>& gb) { return Apply<G>::apply(gk, gb); }; },
        fs.runBiff);
    // P pairs the sides and, in doing so, calls the functions just made, which run F's and G's
    // <.>.
    auto r = Biapply<P>::biapply(applied, xs.runBiff);
    using R = TyCon2Of<decltype(r)>;
    // R's arguments are the F- and G-structures, so ArgOf takes the element types that Biff's own
    // parameters stand for.
    return Biff<P, F, G, ArgOf<typename R::arg1>, ArgOf<typename R::arg2>>(std::move(r));
  }
};
template <class F>
  requires IsApply<F>
struct Biapply<TyCon2<Clown, F>> : BiapplyDefaults<Biapply<TyCon2<Clown, F>>, TyCon2<Clown, F>> {
  // F's structure holds the first parameter alone; K and B exist only in the type and are settled
  // by PhantomAfter, on which the inherited biapplyLeft and biapplyRight depend.
  template <class H, class K, class A, class B>
  static Clown<F, ResultOf<const H&, const A&>, detail::PhantomAfter_t<K, B>> biapply(const Clown<F, H, K>& fs,
                                                                                     const Clown<F, A, B>& xs) {
    return Clown<F, ResultOf<const H&, const A&>, detail::PhantomAfter_t<K, B>>(Apply<F>::apply(fs.runClown, xs.runClown));
  }
};
template <class G>
  requires IsApply<G>
struct Biapply<TyCon2<Joker, G>> : BiapplyDefaults<Biapply<TyCon2<Joker, G>>, TyCon2<Joker, G>> {
  // The mirror of Clown: here H and A are phantom and G's structure holds the second parameter.
  template <class H, class K, class A, class B>
  static Joker<G, detail::PhantomAfter_t<H, A>, ResultOf<const K&, const B&>> biapply(const Joker<G, H, K>& fs,
                                                                                     const Joker<G, A, B>& xs) {
    return Joker<G, detail::PhantomAfter_t<H, A>, ResultOf<const K&, const B&>>(Apply<G>::apply(fs.runJoker, xs.runJoker));
  }
};
template <class P>
  requires IsBiapply<P>
struct Biapply<TyCon2<Flip, P>> : BiapplyDefaults<Biapply<TyCon2<Flip, P>>, TyCon2<Flip, P>> {
  // The wrapped structure has its parameters the other way round, and since both operands are
  // swapped alike P can apply them directly.
  template <class H, class K, class A, class B>
  static auto biapply(const Flip<P, H, K>& fs, const Flip<P, A, B>& xs) {
    auto r = Biapply<P>::biapply(fs.runFlip, xs.runFlip);
    using R = TyCon2Of<decltype(r)>;
    // arg2 comes before arg1 on purpose: R is P's type in its own order, and Flip's parameters are
    // the reverse of it.
    return Flip<P, typename R::arg2, typename R::arg1>(std::move(r));
  }
};
template <class P, class Q>
  requires IsBiapply<P> && IsBiapply<Q>
struct Biapply<TyCon2<bifunctor::Product, P, Q>>
    : BiapplyDefaults<Biapply<TyCon2<bifunctor::Product, P, Q>>, TyCon2<bifunctor::Product, P, Q>> {
  // Each half uses its own record on the same function and value types, so both must yield the
  // same pair of result types for Pair to join them.
  template <class H, class K, class A, class B>
  static auto biapply(const bifunctor::Product<P, Q, H, K>& fs, const bifunctor::Product<P, Q, A, B>& xs) {
    return bifunctor::Pair(Biapply<P>::biapply(fs.fst, xs.fst), Biapply<Q>::biapply(fs.snd, xs.snd));
  }
};
template <class F, class P>
  requires IsApply<F> && IsBiapply<P>
struct Biapply<TyCon2<Tannen, F, P>> : BiapplyDefaults<Biapply<TyCon2<Tannen, F, P>>, TyCon2<Tannen, F, P>> {
  // F combines the outer structures, with P's biapply as the function at each pair of positions.
  template <class H, class K, class A, class B>
  static auto biapply(const Tannen<F, P, H, K>& fs, const Tannen<F, P, A, B>& xs) {
    auto r = Apply<F>::liftF2([](const App2<P, H, K>& u, const App2<P, A, B>& v) { return Biapply<P>::biapply(u, v); },
                              fs.runTannen, xs.runTannen);
    using R = TyCon2Of<ArgOf<decltype(r)>>;
    // Two steps to the parameters: ArgOf gives the P-structure inside F, and R reads its two
    // arguments.
    return Tannen<F, P, typename R::arg1, typename R::arg2>(std::move(r));
  }
};
template <class P>
  requires IsBiapply<P>
struct Biapply<TyCon2<WrappedBifunctor, P>>
    : BiapplyDefaults<Biapply<TyCon2<WrappedBifunctor, P>>, TyCon2<WrappedBifunctor, P>> {
  // Unwraps, applies under P and wraps again with the parameters in the same order.
  template <class H, class K, class A, class B>
  static auto biapply(const WrappedBifunctor<P, H, K>& fs, const WrappedBifunctor<P, A, B>& xs) {
    auto r = Biapply<P>::biapply(fs.unwrapBifunctor, xs.unwrapBifunctor);
    using R = TyCon2Of<decltype(r)>;
    return WrappedBifunctor<P, typename R::arg1, typename R::arg2>(std::move(r));
  }
};

// Tuples whose leading components are semigroups combine those, the first
// operand's on the left, and apply the last two.
template <class... S>
  requires(IsSemigroup<S> && ...)
struct Biapply<TyCon2<std::tuple, S...>>
    : BiapplyDefaults<Biapply<TyCon2<std::tuple, S...>>, TyCon2<std::tuple, S...>> {
  // S is fixed by the record, so the compiler deduces the last two types from each tuple. With one
  // leading string, ("a", f, g) and ("b", 1, 2) give ("ab", f(1), g(2)).
  template <class F, class G, class A, class B>
  static std::tuple<S..., ResultOf<const F&, const A&>, ResultOf<const G&, const B&>> biapply(
      const std::tuple<S..., F, G>& fs, const std::tuple<S..., A, B>& xs) {
    // The index sequence runs over the leading components alone.
    return build(fs, xs, std::index_sequence_for<S...>{});
  }

 private:
  template <class F, class G, class A, class B, std::size_t... I>
  static auto build(const std::tuple<S..., F, G>& fs, const std::tuple<S..., A, B>& xs, std::index_sequence<I...>) {
    // The leading components take positions 0 to n - 1, which puts the functions and their
    // arguments at n and n + 1.
    constexpr std::size_t n = sizeof...(S);
    return std::tuple<S..., ResultOf<const F&, const A&>, ResultOf<const G&, const B&>>(
        Semigroup<S>::sappend(std::get<I>(fs), std::get<I>(xs))..., std::invoke(std::get<n>(fs), std::get<n>(xs)),
        std::invoke(std::get<n + 1>(fs), std::get<n + 1>(xs)));
  }
};

// --- MaybeApply and WrappedApplicative ------------------------------------------------

// An Apply with a pure case added: Left an effectful structure, Right a bare value.
template <class F, class A>
struct MaybeApply {
  // Left means a structure of F is present and Right means none is; each isLeft() test on this
  // field below relies on that.
  Either<App<F, A>, A> runMaybeApply;
  // Explicit, so an Either is not taken for a MaybeApply unnoticed; effectful and pureApply are
  // the shorter way to build one.
  explicit MaybeApply(const Either<App<F, A>, A>& e) : runMaybeApply(e) {}
  friend bool operator==(const MaybeApply&, const MaybeApply&) = default;
};
// Callers name F and A, as in effectful<F, B>(...): F cannot be deduced through App.
template <class F, class A>
MaybeApply<F, A> effectful(App<F, A> s) {
  const Either<App<F, A>, A> e = Left(std::move(s));
  return MaybeApply<F, A>(e);
}
// F appears in the result type only, so here too it must be named.
template <class F, class A>
MaybeApply<F, A> pureApply(A x) {
  const Either<App<F, A>, A> e = Right(std::move(x));
  return MaybeApply<F, A>(e);
}

// Any Applicative seen through Apply.
template <class F, class A>
struct WrappedApplicative {
  // The structure as F has it; the wrapper changes which records apply to it and nothing else.
  App<F, A> unwrapApplicative;
  explicit WrappedApplicative(App<F, A> x) : unwrapApplicative(std::move(x)) {}
  friend bool operator==(const WrappedApplicative&, const WrappedApplicative&) = default;
};

}  // namespace strata::semigroupoids

namespace strata {
template <class F>
  requires IsFunctor<F>
struct Functor<TyCon<semigroupoids::MaybeApply, F>>
    : FunctorDefaults<Functor<TyCon<semigroupoids::MaybeApply, F>>, TyCon<semigroupoids::MaybeApply, F>> {
  // The case is preserved: a Left stays effectful and a Right stays pure, with g called once and
  // at once.
  template <class Fn, class A>
  static semigroupoids::MaybeApply<F, ResultOf<Fn&, const A&>> fmap(Fn&& g, const semigroupoids::MaybeApply<F, A>& m) {
    using B = ResultOf<Fn&, const A&>;
    const auto& e = m.runMaybeApply;
    if (e.isLeft()) return semigroupoids::effectful<F, B>(Functor<F>::fmap(std::forward<Fn>(g), e.left()));
    return semigroupoids::pureApply<F, B>(std::invoke(g, e.right()));
  }
};
// Asks for Apply alone, since the pure case supplies the unit that F may lack. A keyed map, which
// has no pure, becomes usable where an Applicative is required.
template <class F>
  requires semigroupoids::IsApply<F>
struct Applicative<TyCon<semigroupoids::MaybeApply, F>>
    : ApplicativeDefaults<Applicative<TyCon<semigroupoids::MaybeApply, F>>, TyCon<semigroupoids::MaybeApply, F>> {
  template <class A>
  static semigroupoids::MaybeApply<F, A> pure(A x) {
    return semigroupoids::pureApply<F, A>(std::move(x));
  }
  // Hands over to the Apply record specialised further down. That works because the call depends
  // on template parameters and is resolved on use, but the specialisation must be declared before
  // anything instantiates this.
  template <class Fn, class FA, class FB>
  static auto liftA2(Fn&& g, const FA& a, const FB& b) {
    return semigroupoids::Apply<TyCon<semigroupoids::MaybeApply, F>>::liftF2(std::forward<Fn>(g), a, b);
  }
  // Reaches the record's applyRight, which returns b untouched when a is pure.
  template <class FA, class FB>
  static FB seqRight(const FA& a, const FB& b) {
    return semigroupoids::Apply<TyCon<semigroupoids::MaybeApply, F>>::applyRight(a, b);
  }
  // As seqRight, with the shortcut on the other side: a pure b leaves a as it is.
  template <class FA, class FB>
  static FA seqLeft(const FA& a, const FB& b) {
    return semigroupoids::Apply<TyCon<semigroupoids::MaybeApply, F>>::applyLeft(a, b);
  }
};
template <class F>
  requires IsFunctor<F>
struct Functor<TyCon<semigroupoids::WrappedApplicative, F>>
    : FunctorDefaults<Functor<TyCon<semigroupoids::WrappedApplicative, F>>, TyCon<semigroupoids::WrappedApplicative, F>> {
  // Maps through F and wraps the result, so F's own laws and laziness carry over.
  template <class Fn, class A>
  static semigroupoids::WrappedApplicative<F, ResultOf<Fn&, const A&>> fmap(
      Fn&& g, const semigroupoids::WrappedApplicative<F, A>& w) {
    return semigroupoids::WrappedApplicative<F, ResultOf<Fn&, const A&>>(
        Functor<F>::fmap(std::forward<Fn>(g), w.unwrapApplicative));
  }
};
template <class F>
  requires IsApplicative<F>
struct Applicative<TyCon<semigroupoids::WrappedApplicative, F>>
    : ApplicativeDefaults<Applicative<TyCon<semigroupoids::WrappedApplicative, F>>,
                          TyCon<semigroupoids::WrappedApplicative, F>> {
  template <class A>
  using W = semigroupoids::WrappedApplicative<F, A>;
  // The explicit <A> keeps the element type as declared, whatever x would deduce to.
  template <class A>
  static W<A> pure(A x) {
    return W<A>(Applicative<F>::template pure<A>(std::move(x)));
  }
  // Unwraps both, uses F's ap and wraps again; the order of effects is F's.
  template <class G, class A>
  static W<ResultOf<const G&, const A&>> ap(const W<G>& fs, const W<A>& xs) {
    return W<ResultOf<const G&, const A&>>(Applicative<F>::ap(fs.unwrapApplicative, xs.unwrapApplicative));
  }
  // Passed on separately, so a shortcut in F's seqRight is not lost.
  template <class A, class B>
  static W<B> seqRight(const W<A>& a, const W<B>& b) {
    return W<B>(Applicative<F>::seqRight(a.unwrapApplicative, b.unwrapApplicative));
  }
  template <class A, class B>
  static W<A> seqLeft(const W<A>& a, const W<B>& b) {
    return W<A>(Applicative<F>::seqLeft(a.unwrapApplicative, b.unwrapApplicative));
  }
};
// Adds choice when F has it; these four again only unwrap and wrap.
template <class F>
  requires IsAlternative<F>
struct Alternative<TyCon<semigroupoids::WrappedApplicative, F>>
    : AlternativeDefaults<Alternative<TyCon<semigroupoids::WrappedApplicative, F>>,
                          TyCon<semigroupoids::WrappedApplicative, F>> {
  // The element type must be given, as no argument could reveal it.
  template <class A>
  static semigroupoids::WrappedApplicative<F, A> empty() {
    return semigroupoids::WrappedApplicative<F, A>(Alternative<F>::template empty<A>());
  }
  template <class A>
  static semigroupoids::WrappedApplicative<F, A> alt(const semigroupoids::WrappedApplicative<F, A>& a,
                                                     const semigroupoids::WrappedApplicative<F, A>& b) {
    return semigroupoids::WrappedApplicative<F, A>(Alternative<F>::alt(a.unwrapApplicative, b.unwrapApplicative));
  }
  // F's own some and many, which know where they stop.
  template <class A>
  static semigroupoids::WrappedApplicative<F, List<A>> some(const semigroupoids::WrappedApplicative<F, A>& v) {
    return semigroupoids::WrappedApplicative<F, List<A>>(Alternative<F>::some(v.unwrapApplicative));
  }
  // Delegated because the general definition recurses through alt and could run for ever where F's
  // own stops.
  template <class A>
  static semigroupoids::WrappedApplicative<F, List<A>> many(const semigroupoids::WrappedApplicative<F, A>& v) {
    return semigroupoids::WrappedApplicative<F, List<A>>(Alternative<F>::many(v.unwrapApplicative));
  }
};
}  // namespace strata

namespace strata::semigroupoids {

// Goes through the Applicative record defined above, and so in the end to F's. F itself needs no
// Apply record.
template <class F>
  requires IsApplicative<F>
struct Apply<TyCon<WrappedApplicative, F>>
    : detail::ApplyViaApplicative<Apply<TyCon<WrappedApplicative, F>>, TyCon<WrappedApplicative, F>> {};

// Pure cases combine without building any structure of F.
template <class F>
  requires IsApply<F>
struct Apply<TyCon<MaybeApply, F>> : ApplyDefaults<Apply<TyCon<MaybeApply, F>>, TyCon<MaybeApply, F>> {
  // Four cases by which side has a structure. F's <.> is used with two structures and F's map with
  // one; with none the function is called directly.
  template <class G, class A>
  static MaybeApply<F, ResultOf<const G&, const A&>> apply(const MaybeApply<F, G>& fs, const MaybeApply<F, A>& xs) {
    using B = ResultOf<const G&, const A&>;
    const auto& l = fs.runMaybeApply;
    const auto& r = xs.runMaybeApply;
    if (l.isLeft() && r.isLeft()) return effectful<F, B>(Apply<F>::apply(l.left(), r.left()));
    // The functions carry the effects, and each is applied to a copy of the one pure value.
    if (l.isLeft())
      return effectful<F, B>(Functor<F>::fmap([x = r.right()](const G& g) { return std::invoke(g, x); }, l.left()));
    // The pure function itself is what gets mapped, so no wrapper lambda is needed.
    if (r.isLeft()) return effectful<F, B>(Functor<F>::fmap(l.right(), r.left()));
    return pureApply<F, B>(std::invoke(l.right(), r.right()));
  }
  // The unqualified apply is this record's own member. For a pure 2, an effectful list 10, 20 and
  // g adding, the map gives a pure y -> 2 + y, which is then mapped over the list: 12, 22.
  template <class Fn, class A, class B>
  static auto liftF2(Fn&& g, const MaybeApply<F, A>& a, const MaybeApply<F, B>& b) {
    return apply(Functor<TyCon<MaybeApply, F>>::fmap(detail::curryFirst<A, B>(std::decay_t<Fn>(std::forward<Fn>(g))), a), b);
  }
  // A pure first operand leaves the second as it is.
  template <class A, class B>
  static MaybeApply<F, B> applyRight(const MaybeApply<F, A>& a, const MaybeApply<F, B>& b) {
    if (!a.runMaybeApply.isLeft()) return b;
    const auto& s = a.runMaybeApply.left();
    // With two structures F decides, so a's effects or its failure still count although its values
    // are dropped.
    if (b.runMaybeApply.isLeft()) return effectful<F, B>(Apply<F>::applyRight(s, b.runMaybeApply.left()));
    // b is pure and has no positions, so a's structure stays and each position gets b's value: an
    // effectful 1, 2 with a pure 9 gives an effectful 9, 9.
    return effectful<F, B>(Functor<F>::fmap([y = b.runMaybeApply.right()](const A&) { return y; }, s));
  }
  template <class A, class B>
  static MaybeApply<F, A> applyLeft(const MaybeApply<F, A>& a, const MaybeApply<F, B>& b) {
    // A pure b has no effect to add, so a is the answer in either of its cases.
    if (!b.runMaybeApply.isLeft()) return a;
    const auto& t = b.runMaybeApply.left();
    if (a.runMaybeApply.isLeft()) return effectful<F, A>(Apply<F>::applyLeft(a.runMaybeApply.left(), t));
    // a has no structure but b has, so the result is b's structure with a's value at each
    // position.
    return effectful<F, A>(Functor<F>::fmap([x = a.runMaybeApply.right()](const B&) { return x; }, t));
  }
  // With the kept operand deferred: a pure other operand gives it back
  // unforced; otherwise it is forced and combined.
  template <class A, class B>
  static Lazy<MaybeApply<F, B>> applyRight(const MaybeApply<F, A>& a, const Lazy<MaybeApply<F, B>>& b) {
    if (!a.runMaybeApply.isLeft()) return b;
    // *b forces the operand, and with a plain MaybeApply the call picks the overload above and not
    // this one again. The value is then already computed, hence ready.
    return Lazy<MaybeApply<F, B>>::ready(applyRight(a, *b));
  }
  // Here a is the kept operand and so the deferred one, while b is needed to decide the case.
  template <class A, class B>
  static Lazy<MaybeApply<F, A>> applyLeft(const Lazy<MaybeApply<F, A>>& a, const MaybeApply<F, B>& b) {
    if (!b.runMaybeApply.isLeft()) return a;
    return Lazy<MaybeApply<F, A>>::ready(applyLeft(*a, b));
  }
};

// A pure value extends to itself as a whole; an effectful one through F,
// each position wrapped back as effectful.
template <class F>
  requires IsExtend<F>
struct Extend<TyCon<MaybeApply, F>> : ExtendDefaults<Extend<TyCon<MaybeApply, F>>, TyCon<MaybeApply, F>> {
  // Wraps the pure case whole, so a pure x becomes a pure value holding the pure x, and extracting
  // gives w back.
  template <class A>
  static MaybeApply<F, MaybeApply<F, A>> duplicated(const MaybeApply<F, A>& w) {
    using M = MaybeApply<F, A>;
    if (!w.runMaybeApply.isLeft()) return pureApply<F, M>(w);
    // F's extended shows the lambda the structure as seen from each position, and each is wrapped
    // as effectful so that it has the type of w.
    return effectful<F, M>(Extend<F>::extended([](const App<F, A>& s) { return effectful<F, A>(s); }, w.runMaybeApply.left()));
  }
  // For an F that extends a list by its tails, an effectful 1, 2 gives h of the effectful 1, 2 and
  // then h of the effectful 2.
  template <class Fn, class A>
  static MaybeApply<F, ResultOf<Fn&, const MaybeApply<F, A>&>> extended(Fn&& h, const MaybeApply<F, A>& w) {
    using B = ResultOf<Fn&, const MaybeApply<F, A>&>;
    // h receives the wrapped value and not the bare one, since it is written for a MaybeApply.
    if (!w.runMaybeApply.isLeft()) return pureApply<F, B>(std::invoke(h, w));
    // Two steps: F's extended makes the wrapped views, then F's map runs h on each. With h set to
    // the identity this is duplicated.
    return effectful<F, B>(Functor<F>::fmap(
        std::forward<Fn>(h),
        Extend<F>::extended([](const App<F, A>& s) { return effectful<F, A>(s); }, w.runMaybeApply.left())));
  }
};

// fs <.*> m: a pure m adds no effect.
template <class FF, class A>
auto applyToMaybeApply(const FF& fs, const MaybeApply<TagOf<FF>, A>& m) {
  using F = TagOf<FF>;
  // Both sides have a structure, so F's <.> combines them with the functions' effects first.
  if (m.runMaybeApply.isLeft()) return Apply<F>::apply(fs, m.runMaybeApply.left());
  // The result keeps the structure of fs; the value is copied into the lambda. Either way the
  // answer is a plain F-structure, since fs always provides one.
  return Functor<F>::fmap([x = m.runMaybeApply.right()](const ArgOf<FF>& g) { return std::invoke(g, x); }, fs);
}
// m <*.> xs: a pure function is mapped over xs.
template <class G, class FA>
auto applyFromMaybeApply(const MaybeApply<TagOf<FA>, G>& m, const FA& xs) {
  using F = TagOf<FA>;
  // The result is again a plain F-structure, here because xs provides one.
  if (m.runMaybeApply.isLeft()) return Apply<F>::apply(m.runMaybeApply.left(), xs);
  // One function, so the shape of xs is unchanged.
  return Functor<F>::fmap(m.runMaybeApply.right(), xs);
}
// A traversal with Apply effects: pure when t holds nothing.
template <class F, class Fn, class TA>
auto traverse1Maybe(Fn g, const TA& t) {
  using A = ArgOf<TA>;
  using FB = ResultOf<Fn&, const A&>;
  using M = TyCon<MaybeApply, F>;
  // Traverses with MaybeApply's Applicative in place of F's, which may not exist. Each element's
  // structure goes in as effectful, so one element is enough to make the result effectful; an
  // empty t needs only pure and comes back as a Right. The caller names F, which the lambda's
  // effectful needs.
  return Traversable<TagOf<TA>>::template traverse<M>(
      [g](const A& x) { return effectful<F, ArgOf<FB>>(std::invoke(g, x)); }, t);
}

// Join p: a bifunctor used with both parameters equal.
template <class P>
  requires IsBiapply<P>
struct Apply<TyCon<Join, P>> : ApplyDefaults<Apply<TyCon<Join, P>>, TyCon<Join, P>> {
  // P holds two functions of the same type and two values of the same type, so one biapply yields
  // two results of type B and Join can wrap them.
  template <class G, class A>
  static Join<P, ResultOf<const G&, const A&>> apply(const Join<P, G>& fs, const Join<P, A>& xs) {
    return Join<P, ResultOf<const G&, const A&>>(Biapply<P>::biapply(fs.runJoin, xs.runJoin));
  }
  // Left to P's biapplyRight, which for many records returns b without building functions.
  template <class A, class B>
  static Join<P, B> applyRight(const Join<P, A>& a, const Join<P, B>& b) {
    return Join<P, B>(Biapply<P>::biapplyRight(a.runJoin, b.runJoin));
  }
  // Uses P's biapplyLeft in the same way; liftF2 is not defined here and comes from the default
  // through Join's map.
  template <class A, class B>
  static Join<P, A> applyLeft(const Join<P, A>& a, const Join<P, B>& b) {
    return Join<P, A>(Biapply<P>::biapplyLeft(a.runJoin, b.runJoin));
  }
};

}  // namespace strata::semigroupoids

namespace strata::comonad {
// As its Extend, with F's comonad extend; a pure value is its own extract.
template <class F>
  requires IsComonad<F>
struct Comonad<TyCon<semigroupoids::MaybeApply, F>>
    : ComonadDefaults<Comonad<TyCon<semigroupoids::MaybeApply, F>>, TyCon<semigroupoids::MaybeApply, F>> {
  // Always has an answer: a Right holds its value, and for a Left F is a comonad and can give one.
  template <class A>
  static A extract(const semigroupoids::MaybeApply<F, A>& w) {
    if (!w.runMaybeApply.isLeft()) return w.runMaybeApply.right();
    return Comonad<F>::extract(w.runMaybeApply.left());
  }
  // The extend called here is this record's own, with a function that returns each view unchanged.
  template <class A>
  static semigroupoids::MaybeApply<F, semigroupoids::MaybeApply<F, A>> duplicate(const semigroupoids::MaybeApply<F, A>& w) {
    return extend([](const semigroupoids::MaybeApply<F, A>& x) { return x; }, w);
  }
  template <class Fn, class A>
  static semigroupoids::MaybeApply<F, ResultOf<Fn&, const semigroupoids::MaybeApply<F, A>&>> extend(
      Fn&& h, const semigroupoids::MaybeApply<F, A>& w) {
    using B = ResultOf<Fn&, const semigroupoids::MaybeApply<F, A>&>;
    // h gets the whole w, as in Extend, and the result stays pure.
    if (!w.runMaybeApply.isLeft()) return semigroupoids::pureApply<F, B>(std::invoke(h, w));
    // Wraps each view and calls h in a single pass, where Extend's version maps afterwards; the
    // two must agree in their results. h is copied into the lambda because F's extend may run it
    // later.
    return semigroupoids::effectful<F, B>(Comonad<F>::extend(
        [h](const App<F, A>& s) { return std::invoke(h, semigroupoids::effectful<F, A>(s)); }, w.runMaybeApply.left()));
  }
};
}  // namespace strata::comonad

// The carriers', comonad types' and optional monoids' implementations belong
// to this module too; they live apart only to keep this file readable.
#include "strata/Data/Functor/Bind/Class/Comonads.hpp"
#include "strata/Data/Functor/Bind/Class/Transformers.hpp"
#include "strata/Data/Functor/Bind/Class/Wrappers.hpp"
#include "strata/Kiln/Records.hpp"
