// Divisible and decidable consumers. A Divisible consumer splits each input
// in two and hands the parts to two consumers (divide), and has a consumer
// that accepts everything (conquer, neutral for divide). A Decidable one
// routes each input to one of two consumers (choose) and has a consumer of
// an empty input type (lose, neutral for choose).
//
//   Predicate<std::pair<Int, String>> both = divided(positive, nonEmpty);
//   Comparison<Person> byName = divide([](Person p) { return std::pair(p.name, p.age); }, names, ages);
//   Predicate<Int> none = conquer<TyCon<Predicate>, Int>();
//
// Interfaces (no defaults; every implementation gives every operation):
//   Divisible<F>: `contravariant` (the Contravariant<F> record), then
//     divide(s, u, v): s splits an A into a pair (B, C); u consumes B, v C
//     conquer<A>()
//   Decidable<F>: `divisible` (the Divisible<F> record), then
//     lose<A>(f): f from A to Void
//     choose(s, u, v): s routes an A to Either<B, C>
// s has one declared parameter type, the input type of the result, as for
// contramap. Laws: divide(split, conquer, u) and divide(split, u, conquer)
// consume as u; choose with lose on one side consumes as the other side.
// The generic representation types are consumers under the tags TyRec1,
// TyM1, TyProduct1, TyComp1 and TyU1 (their values do not name them), used
// through divideAt / chooseAt.
#pragma once

#include <tuple>
#include <utility>

#include "strata/Data/Accessor.hpp"
#include "strata/Control/Applicative/Backwards.hpp"
#include "strata/Control/Monad/Trans/Error.hpp"
#include "strata/Control/Monad/Trans/Except.hpp"
#include "strata/Control/Monad/Trans/Identity.hpp"
#include "strata/Control/Monad/Trans/List.hpp"
#include "strata/Control/Monad/Trans/Maybe.hpp"
#include "strata/Control/Monad/Trans/RWS/Lazy.hpp"
#include "strata/Control/Monad/Trans/RWS/Strict.hpp"
#include "strata/Control/Monad/Trans/Reader.hpp"
#include "strata/Control/Monad/Trans/State/Lazy.hpp"
#include "strata/Control/Monad/Trans/State/Strict.hpp"
#include "strata/Control/Monad/Trans/Writer/Lazy.hpp"
#include "strata/Control/Monad/Trans/Writer/Strict.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Data/Functor/Constant.hpp"
#include "strata/Data/Functor/Contravariant.hpp"
#include "strata/Data/Functor/Reverse.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Kiln/Records.hpp"

namespace strata::contravariant {

// Left incomplete on purpose: for an F with no specialisation, naming a member of Divisible<F> is
// a substitution failure, so IsDivisible<F> is false instead of a hard error.
template <class F>
struct Divisible;  // no primary: no implementation
// A specialisation supplies both choose and lose and names its Divisible record. As with
// Divisible, the incomplete primary is what lets IsDecidable answer false.
template <class F>
struct Decidable;  // no primary: no implementation

// Conquer is probed at the single input type Int. Divide is a template over the splitting function
// and takes no part in the check, so a mistake in an implementation's divide shows up at the call
// that instantiates it, not here.
template <class F>
concept IsDivisible = IsContravariant<F> && requires {
  typename Divisible<F>::contravariant;
  { Divisible<F>::template conquer<Int>() } -> std::same_as<App<F, Int>>;
};
// Builds on IsDivisible, so a constraint on IsDecidable<F> also permits divide and conquer. The
// function pointer f exists only to form the lose expression; a requires expression is not
// evaluated, so nothing is called.
template <class F>
concept IsDecidable = IsDivisible<F> && requires(Void (*f)(Int)) {
  typename Decidable<F>::divisible;
  { Decidable<F>::template lose<Int>(f) } -> std::same_as<App<F, Int>>;
};

// The input type of a splitting or routing function.
template <class Fn>
using InputOf = strata::kiln::ParamOf_t<Fn>;

// -- free operations ---------------------------------------------------------------------

template <class F, class Fn, class FB, class FC>
auto divideAt(Fn&& s, const FB& u, const FC& v) {
  // F is given explicitly because a value such as generics::U1 does not say which tag it belongs
  // to. No constraint is checked here; an F without a record fails on this line.
  return Divisible<F>::divide(std::forward<Fn>(s), u, v);
}
template <class Fn, class FB, class FC>
  requires IsDivisible<TagOf<FB>>
auto divide(Fn&& s, const FB& u, const FC& v) {
  // The tag is read off u's type alone. v is not examined here, so a v of another functor is
  // rejected only inside the implementation.
  return Divisible<TagOf<FB>>::divide(std::forward<Fn>(s), u, v);
}
template <class F, class A>
  requires IsDivisible<F>
App<F, A> conquer() {
  // Neither F nor A can be deduced, since there is no argument; callers spell out both, as in
  // conquer<F, Unit>().
  return Divisible<F>::template conquer<A>();
}
template <class F, class Fn, class FB, class FC>
auto chooseAt(Fn&& s, const FB& u, const FC& v) {
  // The counterpart of divideAt for routing: F is named by the caller and s is passed on with its
  // value category kept, so the implementation may move it into its closure.
  return Decidable<F>::choose(std::forward<Fn>(s), u, v);
}
template <class Fn, class FB, class FC>
  requires IsDecidable<TagOf<FB>>
auto choose(Fn&& s, const FB& u, const FC& v) {
  // As in divide, u alone decides the tag. The result consumes the parameter type of s, not the
  // input type of u or v.
  return Decidable<TagOf<FB>>::choose(std::forward<Fn>(s), u, v);
}
template <class F, class A, class Fn>
  requires IsDecidable<F>
App<F, A> lose(Fn&& f) {
  // A must be named because it is the input type of the result; the implementations take it as an
  // explicit argument and do not read it from f.
  return Decidable<F>::template lose<A>(std::forward<Fn>(f));
}

// Consumers of pairs and of either values from consumers of their parts.
template <class FA, class FB>
auto divided(const FA& u, const FB& v) {
  using P = std::pair<ArgOf<FA>, ArgOf<FB>>;
  // The identity split. Its parameter type is written out because the result's input type is read
  // from it; a generic lambda would have no single parameter type to read. A Predicate<Int> and a
  // Predicate<String> give a Predicate<std::pair<Int, String>>.
  return divide([](P p) { return p; }, u, v);
}
template <class F>
App<F, Unit> conquered() {
  // Fixes the input to Unit, the type liftD puts on the conquer side of its pair.
  return conquer<F, Unit>();
}
// contramap through divide: conquer takes the unit on the left.
template <class Fn, class FB>
auto liftD(Fn&& f, const FB& v) {
  using A = InputOf<Fn>;
  using F = TagOf<FB>;
  // By the neutral law the left side adds nothing, so x is consumed as v consumes f(x). With f
  // adding 1 and v a predicate for positive numbers, input 0 becomes (unit, 1); conquer accepts
  // the unit and v accepts the 1. f is stored by value so that the result does not depend on the
  // caller's copy.
  return divide([f = std::decay_t<Fn>(std::forward<Fn>(f))](A x) { return std::pair(unit, std::invoke(f, x)); },
                conquer<F, Unit>(), v);
}
template <class F>
App<F, Void> lost() {
  // Void has no values, so this function is there for its type and its body cannot be reached with
  // a real argument. Its parameter and return types make it fit lose's requirement of a function
  // from A to Void.
  return lose<F, Void>([](Void v) -> Void { return absurd<Void>(v); });
}
template <class FA, class FB>
auto chosen(const FA& u, const FB& v) {
  using E = Either<ArgOf<FA>, ArgOf<FB>>;
  // The identity routing: a Left payload goes to u and a Right payload to v. As in divided, the
  // lambda's parameter type fixes the result's input type.
  return choose([](E e) { return e; }, u, v);
}

// -- splitting helpers of the state and output carriers ------------------------------------

// ((b, s), (c, s)) at once, forcing nothing: b and c come from one shared
// application of h to the pair's first part, made when either is needed.
template <class Fn, class A, class S>
auto lazyFanout(const Fn& h, const LazyPair<A, S>& p) {
  using BC = ResultOf<const Fn&, const A&>;
  using B = typename BC::first_type;
  using C = typename BC::second_type;
  // Both parts below capture this one bc, which is what keeps h to a single shared application.
  // Giving each part its own call would run h twice and force the input from two places. BC is h's
  // declared result type, so B and C are known without running h.
  Lazy<BC> bc = lazy([h, a = p.first] { return BC(std::invoke(h, a.force())); });
  // The second part is handed to both sides still unforced; only the first part is split.
  return std::pair<LazyPair<B, S>, LazyPair<C, S>>(
      LazyPair<B, S>(lazy([bc] { return bc.force().first; }), p.second),
      LazyPair<C, S>(lazy([bc] { return bc.force().second; }), p.second));
}
// The same on a plain pair: h applied at once.
template <class Fn, class A, class S>
auto strictFanout(const Fn& h, const std::pair<A, S>& p) {
  // Structured bindings keep the element types of the pair h returns, so decltype gives B and C
  // from h itself, not from the consumers that will receive them.
  auto [b, c] = std::invoke(h, p.first);
  using B = decltype(b);
  using C = decltype(c);
  // b and c are locals and can be moved out. p.second is needed by both sides and p is const, so
  // it is copied twice.
  return std::pair<std::pair<B, S>, std::pair<C, S>>(std::pair<B, S>(std::move(b), p.second),
                                                     std::pair<C, S>(std::move(c), p.second));
}
// The first part, computed when it is needed.
template <class A, class S>
const Lazy<A>& lazyFst(const LazyPair<A, S>& p) {
  // The reference points into p, so p has to outlive its use. Nothing is forced here.
  return p.first;
}

// -- tags of the generic representation types as consumers ----------------------------------

template <class F>
struct TyRec1 {
  // Maps an input type A to the wrapper around F's consumer of A. The tag is a separate type
  // because a Rec1 value shows only the applied consumer, not the F it came from.
  template <class A>
  using apply = generics::Rec1<App<F, A>>;
};
template <class K, class Meta, class F>
struct TyM1 {
  // K and Meta are fixed parts of the tag and only the wrapped consumer varies with A, so metadata
  // survives each change of input type.
  template <class A>
  using apply = generics::M1<K, Meta, App<F, A>>;
};
template <class F, class G>
struct TyProduct1 {
  // Both halves consume the same A. This is the generic representation product, a different type
  // from functor::Product, which has its own record under TyCon.
  template <class A>
  using apply = generics::Product<App<F, A>, App<G, A>>;
};
template <class F, class G>
struct TyComp1 {
  // F is the outer functor and holds consumers built by G. F itself need not be a consumer, which
  // is why the implementations for this tag ask for a Functor or Applicative F.
  template <class A>
  using apply = generics::Comp1<App<F, App<G, A>>>;
};
// A has no effect on the type: the same U1 stands for a consumer of any input. That is why a tag
// has to be named when using it.
struct TyU1 {
  template <class A>
  using apply = generics::U1;
};

}  // namespace strata::contravariant

namespace strata {

// The platform has no consumer reading of the representation types; these
// follow the wrapped consumers.
template <class F>
  requires IsContravariant<F>
struct Contravariant<contravariant::TyRec1<F>> {
  template <class Fn, class FP>
  static auto contramap(Fn&& f, const generics::Rec1<FP>& x) {
    // Unwraps, lets F do the work and wraps again. The new input type is f's parameter type, so f
    // must declare one.
    return generics::Rec1<App<F, kiln::ParamOf_t<Fn>>>{Contravariant<F>::contramap(std::forward<Fn>(f), x.unRec1)};
  }
};
template <class K, class Meta, class F>
  requires IsContravariant<F>
struct Contravariant<contravariant::TyM1<K, Meta, F>> {
  template <class Fn, class FP>
  static auto contramap(Fn&& f, const generics::M1<K, Meta, FP>& x) {
    // The same unwrap and rewrap as for Rec1, with K and Meta repeated in the result type so the
    // metadata is kept.
    return generics::M1<K, Meta, App<F, kiln::ParamOf_t<Fn>>>{Contravariant<F>::contramap(std::forward<Fn>(f), x.unM1)};
  }
};
template <class F, class G>
  requires IsContravariant<F> && IsContravariant<G>
struct Contravariant<contravariant::TyProduct1<F, G>> {
  template <class Fn, class FP, class GP>
  static auto contramap(Fn&& f, const generics::Product<FP, GP>& x) {
    using B = kiln::ParamOf_t<Fn>;
    // f is passed as an lvalue to both halves. Forwarding it would let the first half move it away
    // and leave the second with a moved-from function.
    return generics::Product<App<F, B>, App<G, B>>{Contravariant<F>::contramap(f, x.first),
                                                   Contravariant<G>::contramap(f, x.second)};
  }
};
template <class F, class G>
  requires IsFunctor<F> && IsContravariant<G>
struct Contravariant<contravariant::TyComp1<F, G>> {
  template <class Fn, class FGP>
  static auto contramap(Fn&& f, const generics::Comp1<FGP>& x) {
    using B = kiln::ParamOf_t<Fn>;
    using GA = ArgOf<FGP>;
    // F is mapped in the ordinary direction and G in the contravariant one, so each consumer held
    // in the F is adapted on its own and F's structure is kept. f is captured by value, since the
    // lambda is handed to F's fmap and may be applied to several consumers.
    return generics::Comp1<App<F, App<G, B>>>{Functor<F>::fmap(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](const GA& g) { return Contravariant<G>::contramap(f, g); },
        x.unComp1)};
  }
};
template <>
struct Contravariant<contravariant::TyU1> {
  template <class Fn>
  static generics::U1 contramap(Fn&&, generics::U1 u) {
    // U1 carries no data that depends on the input type, so the same value serves as the adapted
    // consumer.
    return u;
  }
};

}  // namespace strata

namespace strata::contravariant {

// -- the consumer types ----------------------------------------------------------------------

template <class R>
  requires IsMonoid<R>
struct Divisible<TyCon<Op, R>> {
  using contravariant = Contravariant<TyCon<Op, R>>;
  // u's result is the left operand of mappend.
  template <class Fn, class B, class C>
  static Op<R, InputOf<Fn>> divide(Fn&& s, const Op<R, B>& u, const Op<R, C>& v) {
    using A = InputOf<Fn>;
    // s, u and v are copied into the closure, so the result stands on its own. s runs once for
    // each input, before either consumer.
    return Op<R, A>([s = std::decay_t<Fn>(std::forward<Fn>(s)), u, v](A x) {
      auto [b, c] = std::invoke(s, x);
      // Held in a named local so that u runs before v: C++ leaves the evaluation order of function
      // arguments unspecified, so writing both calls inside mappend would not fix it. With string
      // results "a" from u and "b" from v, the answer is "ab".
      R left = u.getOp(b);
      return Monoid<R>::mappend(left, v.getOp(c));
    });
  }
  template <class A>
  static Op<R, A> conquer() {
    // The lambda's deduced return type drops the reference, so each call returns a copy of the
    // shared neutral element. Under mappend that element leaves the other side's result unchanged,
    // which is what the neutral laws need.
    return Op<R, A>([](A) { return empty(); });
  }

 private:
  // Once per implementation, on first use.
  static const R& empty() {
    // A function-local static in a class template: one value for each R, with initialisation
    // guarded by the language against concurrent first calls. Code that uses only divide does not
    // build it.
    static const R m = Monoid<R>::mempty();
    return m;
  }
};
template <class R>
  requires IsMonoid<R>
struct Decidable<TyCon<Op, R>> {
  using divisible = Divisible<TyCon<Op, R>>;
  template <class A, class Fn>
  static Op<R, A> lose(Fn&& f) {
    // f would turn x into a Void, and absurd then supplies the R that the signature asks for. As
    // no Void value exists, no real result has to be invented.
    return Op<R, A>([f = std::decay_t<Fn>(std::forward<Fn>(f))](A x) -> R { return absurd<R>(std::invoke(f, x)); });
  }
  template <class Fn, class B, class C>
  static Op<R, InputOf<Fn>> choose(Fn&& s, const Op<R, B>& u, const Op<R, C>& v) {
    using A = InputOf<Fn>;
    return Op<R, A>([s = std::decay_t<Fn>(std::forward<Fn>(s)), u, v](A x) {
      auto e = std::invoke(s, x);
      // Just one consumer runs and its result is returned as it is. Mappend is not involved; the
      // monoid is needed for the Divisible record that this one names.
      return e.isLeft() ? u.getOp(e.left()) : v.getOp(e.right());
    });
  }
};

// Stops at the first False; the second predicate is not consulted then.
template <>
struct Divisible<TyCon<Predicate>> {
  using contravariant = Contravariant<TyCon<Predicate>>;
  template <class Fn, class B, class C>
  static Predicate<InputOf<Fn>> divide(Fn&& s, const Predicate<B>& u, const Predicate<C>& v) {
    using A = InputOf<Fn>;
    // The split happens before either predicate is asked, so s runs even when u goes on to reject
    // its part.
    return Predicate<A>([s = std::decay_t<Fn>(std::forward<Fn>(s)), u, v](A x) {
      auto [b, c] = std::invoke(s, x);
      // With u testing for positive numbers and v for non-empty strings, (-1, "ab") is false after
      // u alone, while (3, "") asks both and is false because of v.
      return u.getPredicate(b) && v.getPredicate(c);
    });
  }
  template <class A>
  static Predicate<A> conquer() {
    // True is neutral for &&: placed on either side of divide, this predicate leaves the answer to
    // the other one.
    return Predicate<A>([](A) { return true; });
  }
};
template <>
struct Decidable<TyCon<Predicate>> {
  using divisible = Divisible<TyCon<Predicate>>;
  template <class A, class Fn>
  static Predicate<A> lose(Fn&& f) {
    // The explicit Bool return type matters because the body has no ordinary value to deduce from;
    // absurd has to be told which type to stand for.
    return Predicate<A>(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](A x) -> Bool { return absurd<Bool>(std::invoke(f, x)); });
  }
  template <class Fn, class B, class C>
  static Predicate<InputOf<Fn>> choose(Fn&& s, const Predicate<B>& u, const Predicate<C>& v) {
    using A = InputOf<Fn>;
    return Predicate<A>([s = std::decay_t<Fn>(std::forward<Fn>(s)), u, v](A x) {
      auto e = std::invoke(s, x);
      // The predicate on the other side is not consulted, so a Left input can be accepted even if
      // v would reject everything.
      return e.isLeft() ? u.getPredicate(e.left()) : v.getPredicate(e.right());
    });
  }
};

// Both inputs are split (left first) before any comparison; lexicographic.
template <>
struct Divisible<TyCon<Comparison>> {
  using contravariant = Contravariant<TyCon<Comparison>>;
  template <class Fn, class B, class C>
  static Comparison<InputOf<Fn>> divide(Fn&& s, const Comparison<B>& u, const Comparison<C>& v) {
    using A = InputOf<Fn>;
    return Comparison<A>([s = std::decay_t<Fn>(std::forward<Fn>(s)), u, v](A x, A y) {
      auto [x1, x2] = std::invoke(s, x);
      auto [y1, y2] = std::invoke(s, y);
      // The second parts matter only on a tie. For ("Ann", 30) against ("Ann", 25), u gives EQ, so
      // v compares 30 with 25 and its GT is returned; for ("Ann", 30) against ("Bob", 25), u's LT
      // stands and v is not called.
      Ordering o = u.getComparison(x1, y1);
      return o != EQ ? o : v.getComparison(x2, y2);
    });
  }
  template <class A>
  static Comparison<A> conquer() {
    // EQ is the value that lets divide fall through to the other comparison, so a conquer on
    // either side leaves the order unchanged.
    return Comparison<A>([](A, A) { return EQ; });
  }
};
// Every input routed Left comes before every one routed Right.
template <>
struct Decidable<TyCon<Comparison>> {
  using divisible = Divisible<TyCon<Comparison>>;
  template <class A, class Fn>
  static Comparison<A> lose(Fn&& f) {
    // Passing the first argument to f is enough: an A that maps to Void cannot exist, so neither
    // can a pair of them.
    return Comparison<A>(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](A x, A) -> Ordering { return absurd<Ordering>(std::invoke(f, x)); });
  }
  template <class Fn, class B, class C>
  static Comparison<InputOf<Fn>> choose(Fn&& s, const Comparison<B>& u, const Comparison<C>& v) {
    using A = InputOf<Fn>;
    return Comparison<A>([s = std::decay_t<Fn>(std::forward<Fn>(s)), u, v](A x, A y) {
      // Both inputs are routed before anything is compared, because the answer may depend on the
      // sides alone.
      auto ex = std::invoke(s, x);
      auto ey = std::invoke(s, y);
      // u and v are used only when both inputs fall on the same side. Left 9 against Right 1 is LT
      // whatever the payloads are, and the swapped pair reaches the next line and gives GT, so the
      // two mixed cases stay opposite to each other, as an ordering requires.
      if (ex.isLeft()) return ey.isLeft() ? u.getComparison(ex.left(), ey.left()) : LT;
      return ey.isRight() ? v.getComparison(ex.right(), ey.right()) : GT;
    });
  }
};

template <>
struct Divisible<TyCon<Equivalence>> {
  using contravariant = Contravariant<TyCon<Equivalence>>;
  template <class Fn, class B, class C>
  static Equivalence<InputOf<Fn>> divide(Fn&& s, const Equivalence<B>& u, const Equivalence<C>& v) {
    using A = InputOf<Fn>;
    return Equivalence<A>([s = std::decay_t<Fn>(std::forward<Fn>(s)), u, v](A x, A y) {
      // Both inputs go through the same s, so related parts line up: first parts meet in u and
      // second parts in v.
      auto [x1, x2] = std::invoke(s, x);
      auto [y1, y2] = std::invoke(s, y);
      // Inputs are equivalent when both parts are. A mismatch in the first parts ends the test
      // without calling v.
      return u.getEquivalence(x1, y1) && v.getEquivalence(x2, y2);
    });
  }
  template <class A>
  static Equivalence<A> conquer() {
    // Treats all inputs as one class. In divide this leaves the relation given by the other side.
    return Equivalence<A>([](A, A) { return true; });
  }
};
template <>
struct Decidable<TyCon<Equivalence>> {
  using divisible = Divisible<TyCon<Equivalence>>;
  template <class A, class Fn>
  static Equivalence<A> lose(Fn&& f) {
    // One argument is enough to show that the case cannot arise, so the second is left unnamed.
    return Equivalence<A>(
        [f = std::decay_t<Fn>(std::forward<Fn>(f))](A x, A) -> Bool { return absurd<Bool>(std::invoke(f, x)); });
  }
  template <class Fn, class B, class C>
  static Equivalence<InputOf<Fn>> choose(Fn&& s, const Equivalence<B>& u, const Equivalence<C>& v) {
    using A = InputOf<Fn>;
    return Equivalence<A>([s = std::decay_t<Fn>(std::forward<Fn>(s)), u, v](A x, A y) {
      auto ex = std::invoke(s, x);
      auto ey = std::invoke(s, y);
      // Inputs routed to different sides are not equivalent, and && keeps e.left() from being read
      // on a Right value. If u and v are equivalence relations, so is the result: the two sides
      // form separate groups, each divided by its own relation.
      if (ex.isLeft()) return ey.isLeft() && u.getEquivalence(ex.left(), ey.left());
      // ex is a Right here, so ey has to be one too before its right payload may be read.
      return ey.isRight() && v.getEquivalence(ex.right(), ey.right());
    });
  }
};

// -- constant and empty functors ----------------------------------------------------------------

namespace detail {
using strata::kiln::onlyField;
// W<M, ·> holding one M: the two held values combined, s never applied.
template <template <class...> class W, class M>
struct ConstDivisible {
  using contravariant = Contravariant<TyCon<W, M>>;
  // The splitting function is unnamed because it supplies just a type: InputOf<Fn> becomes the new
  // phantom input.
  template <class Fn, class B, class C>
  static W<M, InputOf<Fn>> divide(Fn&&, const W<M, B>& u, const W<M, C>& v) {
    // onlyField reads the one stored value without naming the field, so the same body serves both
    // Const and Constant. u's value is the left operand, which matters when M's mappend is not
    // commutative.
    return W<M, InputOf<Fn>>(Monoid<M>::mappend(onlyField(u), onlyField(v)));
  }
  template <class A>
  static W<M, A> conquer() {
    // mempty on either side of the mappend above leaves the other stored value as it was, so the
    // neutral laws follow from those of M.
    return W<M, A>(Monoid<M>::mempty());
  }
};
}  // namespace detail
// The constraint keeps IsDivisible false when M has no Monoid, instead of failing inside mappend.
template <class M>
  requires IsMonoid<M>
struct Divisible<TyCon<Const, M>> : detail::ConstDivisible<Const, M> {};
template <class M>
  requires IsMonoid<M>
struct Divisible<TyCon<Constant, M>> : detail::ConstDivisible<Constant, M> {};

template <>
struct Divisible<TyProxy> {
  using contravariant = Contravariant<TyProxy>;
  template <class Fn, class B, class C>
  static Proxy<InputOf<Fn>> divide(Fn&&, Proxy<B>, Proxy<C>) {
    // A Proxy stores nothing, so the only thing to produce is the new input type. The split is not
    // run.
    return {};
  }
  template <class A>
  static Proxy<A> conquer() {
    return {};
  }
};
template <>
struct Decidable<TyProxy> {
  using divisible = Divisible<TyProxy>;
  template <class A, class Fn>
  static Proxy<A> lose(Fn&&) {
    return {};
  }
  template <class Fn, class B, class C>
  static Proxy<InputOf<Fn>> choose(Fn&&, Proxy<B>, Proxy<C>) {
    // No routing takes place: both branches would give the same empty value, so the function is
    // needed only for its input type.
    return {};
  }
};
template <>
struct Divisible<TyU1> {
  using contravariant = Contravariant<TyU1>;
  template <class Fn>
  static generics::U1 divide(Fn&&, generics::U1, generics::U1) {
    // There is one U1 value, so the laws hold trivially. Callers reach this through
    // divideAt<TyU1>, because the arguments cannot name the tag.
    return {};
  }
  template <class A>
  static generics::U1 conquer() {
    return {};
  }
};
template <>
struct Decidable<TyU1> {
  using divisible = Divisible<TyU1>;
  template <class A, class Fn>
  static generics::U1 lose(Fn&&) {
    return {};
  }
  template <class Fn>
  static generics::U1 choose(Fn&&, generics::U1, generics::U1) {
    // Whichever side an input would take, the result is the same U1, so the routing function is
    // not called.
    return {};
  }
};

// -- carrier shapes ---------------------------------------------------------------------------
//
// Each carrier's split or routing is written once here and serves divide and
// choose, and the unit-free interfaces built on the same carriers. A shape
// takes Op, where Op<M>::combine is the inner operation on M's consumers and
// Op<M>::Carry says how a carrier's state and output go with the value: to
// both sides (Fanout) or to the chosen side (Route).

namespace detail {
// The lazy triple split: one shared application of h serves both sides.
template <class Fn, class A, class S, class W>
auto lazyFanout3(const Fn& h, const LazyTriple<A, S, W>& t) {
  using BC = ResultOf<const Fn&, const A&>;
  using B = typename BC::first_type;
  using C = typename BC::second_type;
  Lazy<BC> bc = lazy([h, a = std::get<0>(t)] { return BC(std::invoke(h, a.force())); });
  // Slots 1 and 2, the state and the output, are passed to both sides as they are. Only slot 0 is
  // split, through the shared bc.
  return std::pair<LazyTriple<B, S, W>, LazyTriple<C, S, W>>(
      LazyTriple<B, S, W>(lazy([bc] { return bc.force().first; }), std::get<1>(t), std::get<2>(t)),
      LazyTriple<C, S, W>(lazy([bc] { return bc.force().second; }), std::get<1>(t), std::get<2>(t)));
}
template <class Fn, class A, class S, class W>
auto strictFanout3(const Fn& h, const std::tuple<A, S, W>& t) {
  // Slot 0 is split at once, so work done by h happens even if a consumer ignores its part.
  auto [b, c] = std::invoke(h, std::get<0>(t));
  using B = decltype(b);
  using C = decltype(c);
  // The split parts are moved, while the state and output are copied, because each side gets its
  // own tuple.
  return std::pair<std::tuple<B, S, W>, std::tuple<C, S, W>>(std::tuple<B, S, W>(std::move(b), std::get<1>(t), std::get<2>(t)),
                                                             std::tuple<C, S, W>(std::move(c), std::get<1>(t), std::get<2>(t)));
}
// Routing forces f's result to know the side; the rest goes with that side.
template <class B, class C, class Fn, class A, class S>
Either<LazyPair<B, S>, LazyPair<C, S>> routeLazy(const Fn& f, const LazyPair<A, S>& p) {
  // The value has to be forced here, before any consumer sees it, because an Either must be a Left
  // or a Right at once. The state in p.second stays unforced.
  auto e = std::invoke(f, p.first.force());
  using E = Either<LazyPair<B, S>, LazyPair<C, S>>;
  // The payload is already computed, so it is wrapped as a ready Lazy, with no thunk to run later.
  // Left(...) and Right(...) are different types, and both arms are converted to E so that the
  // conditional expression has one type.
  return e.isLeft() ? E(Left(LazyPair<B, S>(Lazy<B>::ready(e.left()), p.second)))
                    : E(Right(LazyPair<C, S>(Lazy<C>::ready(e.right()), p.second)));
}
template <class B, class C, class Fn, class A, class S>
Either<std::pair<B, S>, std::pair<C, S>> routeStrict(const Fn& f, const std::pair<A, S>& p) {
  // With value 3 and state 7, an f that sends 3 to Left 1 gives Left (1, 7) below. The side that
  // was not chosen sees neither the value nor the state.
  auto e = std::invoke(f, p.first);
  using E = Either<std::pair<B, S>, std::pair<C, S>>;
  return e.isLeft() ? E(Left(std::pair<B, S>(e.left(), p.second))) : E(Right(std::pair<C, S>(e.right(), p.second)));
}
template <class B, class C, class Fn, class A, class S, class W>
Either<LazyTriple<B, S, W>, LazyTriple<C, S, W>> routeLazy3(const Fn& f, const LazyTriple<A, S, W>& t) {
  // Only slot 0 is forced. State and output keep their laziness and travel with the chosen side.
  auto e = std::invoke(f, std::get<0>(t).force());
  using E = Either<LazyTriple<B, S, W>, LazyTriple<C, S, W>>;
  // Compared with lazyFanout3, the state and output go to one triple instead of two, matching the
  // single consumer that a routed input reaches.
  return e.isLeft() ? E(Left(LazyTriple<B, S, W>(Lazy<B>::ready(e.left()), std::get<1>(t), std::get<2>(t))))
                    : E(Right(LazyTriple<C, S, W>(Lazy<C>::ready(e.right()), std::get<1>(t), std::get<2>(t))));
}
template <class B, class C, class Fn, class A, class S, class W>
Either<std::tuple<B, S, W>, std::tuple<C, S, W>> routeStrict3(const Fn& f, const std::tuple<A, S, W>& t) {
  // f runs once and its result is reused for both the test and the payload.
  auto e = std::invoke(f, std::get<0>(t));
  using E = Either<std::tuple<B, S, W>, std::tuple<C, S, W>>;
  // B and C are supplied by the caller, since each Either type names both sides although a given
  // call fills just one.
  return e.isLeft() ? E(Left(std::tuple<B, S, W>(e.left(), std::get<1>(t), std::get<2>(t))))
                    : E(Right(std::tuple<C, S, W>(e.right(), std::get<1>(t), std::get<2>(t))));
}

// The carry policy for divide: state and output go to both sides. B and C are accepted though the
// fanouts work out their own part types, because the shapes call Fanout and Route with the same
// explicit arguments.
struct Fanout {
  template <class B, class C, class Fn, class A, class S>
  static auto lazyPair(const Fn& h, const LazyPair<A, S>& p) {
    return lazyFanout(h, p);
  }
  template <class B, class C, class Fn, class A, class S>
  static auto strictPair(const Fn& h, const std::pair<A, S>& p) {
    return strictFanout(h, p);
  }
  template <class B, class C, class Fn, class A, class S, class W>
  static auto lazyTriple(const Fn& h, const LazyTriple<A, S, W>& t) {
    return lazyFanout3(h, t);
  }
  template <class B, class C, class Fn, class A, class S, class W>
  static auto strictTriple(const Fn& h, const std::tuple<A, S, W>& t) {
    return strictFanout3(h, t);
  }
};
// The carry policy for choose: state and output follow the value to one side. It offers the same
// four functions as Fanout, so a shape switches from splitting to routing just by changing its Op.
// Here B and C are needed to spell out the Either.
struct Route {
  template <class B, class C, class Fn, class A, class S>
  static auto lazyPair(const Fn& f, const LazyPair<A, S>& p) {
    return routeLazy<B, C>(f, p);
  }
  template <class B, class C, class Fn, class A, class S>
  static auto strictPair(const Fn& f, const std::pair<A, S>& p) {
    return routeStrict<B, C>(f, p);
  }
  template <class B, class C, class Fn, class A, class S, class W>
  static auto lazyTriple(const Fn& f, const LazyTriple<A, S, W>& t) {
    return routeLazy3<B, C>(f, t);
  }
  template <class B, class C, class Fn, class A, class S, class W>
  static auto strictTriple(const Fn& f, const std::tuple<A, S, W>& t) {
    return routeStrict3<B, C>(f, t);
  }
};

// Ties the two decisions together: an inner divide expects a function returning a pair, and
// Fanout's functions return one. Pairing divide with Route would give it an Either instead.
template <class G>
struct DivideOp {
  using Carry = Fanout;
  template <class Fn, class B, class C>
  static auto combine(Fn&& s, const B& b, const C& c) {
    // Runs on the inner G, not on the carrier itself. The shapes first adapt s to the inner input
    // type and then call this.
    return Divisible<G>::divide(std::forward<Fn>(s), b, c);
  }
};
// The routing twin of DivideOp: Route returns an Either, which is what the inner choose expects
// from its function.
template <class G>
struct ChooseOp {
  using Carry = Route;
  template <class Fn, class B, class C>
  static auto combine(Fn&& s, const B& b, const C& c) {
    return Decidable<G>::choose(std::forward<Fn>(s), b, c);
  }
};

// An implementation's divide or choose from a shape.
template <class Tag, class Shape>
struct DivideBy {
  using contravariant = Contravariant<Tag>;
  // The argument types are left open, so the shape's own combine decides which consumers it
  // accepts. A record that inherits from this needs to add only conquer.
  template <class Fn, class X, class Y>
  static auto divide(Fn&& s, const X& x, const Y& y) {
    return Shape::combine(std::forward<Fn>(s), x, y);
  }
};
// Supplies the divisible alias and choose. The record for the same Tag is only named here, so
// inheriting from this adds no dependency on the body of Divisible<Tag>.
template <class Tag, class Shape>
struct ChooseBy {
  using divisible = Divisible<Tag>;
  template <class Fn, class X, class Y>
  static auto choose(Fn&& s, const X& x, const Y& y) {
    return Shape::combine(std::forward<Fn>(s), x, y);
  }
};

// W<Fixed..., M, ·> with one field of M's consumer type: the wrapped
// consumers in order.
template <template <class> class Op, class Tag, class M>
struct DelegateShape {
  // WB and WC are deduced as whole wrapper types, as each wrapper names its field differently.
  // onlyField takes the inner consumers out, and the braces put the combined one back in the same
  // wrapper.
  template <class Fn, class WB, class WC>
  static App<Tag, InputOf<Fn>> combine(Fn&& s, const WB& u, const WC& v) {
    return App<Tag, InputOf<Fn>>{Op<M>::combine(std::forward<Fn>(s), onlyField(u), onlyField(v))};
  }
};
// The same function serves both halves.
template <template <class> class Op, class F, class G>
struct ProductShape {
  template <class Fn, class B, class C>
  static functor::Product<F, G, InputOf<Fn>> combine(Fn&& s, const functor::Product<F, G, B>& u,
                                                     const functor::Product<F, G, C>& v) {
    // s goes to both halves as an lvalue, so neither can move it away from the other. Each half
    // stores its own use of s, so an input consumed by both is split or routed once in each.
    // Braced initialisation runs left to right, so the F half is built first.
    return {Op<F>::combine(s, u.fst, v.fst), Op<G>::combine(s, u.snd, v.snd)};
  }
};

// An F of G consumers: each pair of consumers from x and y (x's effects
// first) combined by Op; Lift is F's two-argument lift.
template <class Lift, class Op, class Fn, class FGB, class FGC>
auto liftInnerWith(const Fn& s, const FGB& x, const FGC& y) {
  using GB = ArgOf<FGB>;
  using GC = ArgOf<FGC>;
  // s is copied into the lambda because F decides when, and how many times, it is called. With F a
  // list, 2 consumers in x and 3 in y give 6 combined ones, x varying slowest.
  return Lift::lift2([s](const GB& b, const GC& c) { return Op::combine(s, b, c); }, x, y);
}
template <class F>
struct LiftA2 {
  template <class Fn, class X, class Y>
  static auto lift2(Fn&& f, const X& x, const Y& y) {
    // Wraps a member function template in a type, so that shapes can take the lift as a template
    // parameter and use something other than an Applicative.
    return Applicative<F>::liftA2(std::forward<Fn>(f), x, y);
  }
};
template <class F, class G, class Op, class Fn, class FGB, class FGC>
auto liftInner(const Fn& s, const FGB& x, const FGC& y) {
  // The entry for consumers held in a Comp1, which ComposeShape does not accept. It fixes the lift
  // to F's liftA2.
  return liftInnerWith<LiftA2<F>, Op>(s, x, y);
}
template <template <class> class Op, template <class> class Lift, class F, class G>
struct ComposeShape {
  template <class Fn, class B, class C>
  static Compose<F, G, InputOf<Fn>> combine(Fn&& s, const Compose<F, G, B>& u, const Compose<F, G, C>& v) {
    // The decayed copy gives liftInnerWith a plain value, with a bare function turned into a
    // pointer. Op works on G, the inner functor, while Lift<F> handles the outer layer.
    return Compose<F, G, InputOf<Fn>>(liftInnerWith<Lift<F>, Op<G>>(std::decay_t<Fn>(s), u.getCompose, v.getCompose));
  }
};

// The same environment (and state) to both consumers.
template <template <class> class Op, class R, class M>
struct ReaderShape {
  template <class Fn, class B, class C>
  static ReaderT<R, M, InputOf<Fn>> combine(Fn&& s, const ReaderT<R, M, B>& x, const ReaderT<R, M, C>& y) {
    // Nothing is combined until an environment arrives. Then x and y are both run with the same e,
    // and M's operation joins the two resulting consumers. The stored s is passed as an lvalue, so
    // the reader can be run again.
    return {[s = std::decay_t<Fn>(std::forward<Fn>(s)), x, y](R e) { return Op<M>::combine(s, x.runReaderT(e), y.runReaderT(e)); }};
  }
};
// Lazy state and output: M consumes lazy (value, state) pairs; the split
// happens only when a consumer uses a part.
template <template <class> class Op, class S, class M>
struct StateShape {
  template <class Fn, class B, class C>
  static StateT<S, M, InputOf<Fn>> combine(Fn&& s, const StateT<S, M, B>& x, const StateT<S, M, C>& y) {
    using A = InputOf<Fn>;
    // The state is taken as a Lazy and handed to both consumers unforced.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(s)), x, y](Lazy<S> st) {
      // M consumes (value, state) pairs here, so s, which knows only the value, is wrapped in a
      // function on the whole pair. Carry then decides the outcome: a pair of pairs when dividing,
      // an Either of pairs when choosing.
      return Op<M>::combine([h](LazyPair<A, S> p) { return Op<M>::Carry::template lazyPair<B, C>(h, p); }, x.runStateT(st),
                            y.runStateT(st));
    }};
  }
};
template <template <class> class Op, class S, class M>
struct StrictStateShape {
  template <class Fn, class B, class C>
  static strict::StateT<S, M, InputOf<Fn>> combine(Fn&& s, const strict::StateT<S, M, B>& x, const strict::StateT<S, M, C>& y) {
    using A = InputOf<Fn>;
    // x and y are both run from the same starting state; neither one's state is threaded into the
    // other.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(s)), x, y](S st) {
      // Suppose M is asked to consume (12, 7), value then state, and h splits 12 into (1, 2). Then
      // x's consumer gets (1, 7) and y's gets (2, 7). When choosing, with h sending 12 to Left 1,
      // x's consumer gets (1, 7) and y's gets nothing.
      return Op<M>::combine([h](std::pair<A, S> p) { return Op<M>::Carry::template strictPair<B, C>(h, p); }, x.runStateT(st),
                            y.runStateT(st));
    }};
  }
};
template <template <class> class Op, class W, class M>
struct WriterShape {
  template <class Fn, class B, class C>
  static WriterT<W, M, InputOf<Fn>> combine(Fn&& s, const WriterT<W, M, B>& x, const WriterT<W, M, C>& y) {
    using A = InputOf<Fn>;
    // A writer has no argument to wait for, so the inner consumers are combined straight away. The
    // output is part of what M consumes and is carried beside the value, like the state in
    // StateShape.
    return {Op<M>::combine(
        [h = std::decay_t<Fn>(std::forward<Fn>(s))](LazyPair<A, W> p) { return Op<M>::Carry::template lazyPair<B, C>(h, p); },
        x.runWriterT, y.runWriterT)};
  }
};
template <template <class> class Op, class W, class M>
struct StrictWriterShape {
  template <class Fn, class B, class C>
  static strict::WriterT<W, M, InputOf<Fn>> combine(Fn&& s, const strict::WriterT<W, M, B>& x, const strict::WriterT<W, M, C>& y) {
    using A = InputOf<Fn>;
    // The strict form uses plain pairs, so the value is split or routed as soon as M hands over
    // the pair. The output W is copied, not combined: a consumer receives it and does not produce
    // it.
    return {Op<M>::combine(
        [h = std::decay_t<Fn>(std::forward<Fn>(s))](std::pair<A, W> p) { return Op<M>::Carry::template strictPair<B, C>(h, p); },
        x.runWriterT, y.runWriterT)};
  }
};
template <template <class> class Op, class R, class W, class S, class M>
struct RWSShape {
  template <class Fn, class B, class C>
  static RWST<R, W, S, M, InputOf<Fn>> combine(Fn&& s, const RWST<R, W, S, M, B>& x, const RWST<R, W, S, M, C>& y) {
    using A = InputOf<Fn>;
    // One closure does the work of the reader, state and writer shapes: e and st go to both
    // consumers, and the output arrives inside the triple.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(s)), x, y](R e, Lazy<S> st) {
      // The triple is ordered value, state, output, as lazyFanout3 and routeLazy3 expect. Swapping
      // slots 1 and 2 would hand the state to a consumer as output.
      return Op<M>::combine([h](LazyTriple<A, S, W> t) { return Op<M>::Carry::template lazyTriple<B, C>(h, t); }, x.runRWST(e, st),
                            y.runRWST(e, st));
    }};
  }
};
template <template <class> class Op, class R, class W, class S, class M>
struct StrictRWSShape {
  template <class Fn, class B, class C>
  static strict::RWST<R, W, S, M, InputOf<Fn>> combine(Fn&& s, const strict::RWST<R, W, S, M, B>& x,
                                                       const strict::RWST<R, W, S, M, C>& y) {
    using A = InputOf<Fn>;
    // Each run calls x and y with their own copies of e and st, so neither run can change what the
    // other starts from.
    return {[h = std::decay_t<Fn>(std::forward<Fn>(s)), x, y](R e, S st) {
      // The strict triple helpers read their slots by position, so this tuple has to keep the
      // order A, S, W.
      return Op<M>::combine([h](std::tuple<A, S, W> t) { return Op<M>::Carry::template strictTriple<B, C>(h, t); }, x.runRWST(e, st),
                            y.runRWST(e, st));
    }};
  }
};

// Optional, either and list inputs split: the mapped value is computed once
// and both sides take their part of it; an input without a value reaches
// both sides as it is.
template <template <class> class Op, class M>
struct MaybeSplitShape {
  template <class Fn, class B, class C>
  static MaybeT<M, InputOf<Fn>> combine(Fn&& s, const MaybeT<M, B>& x, const MaybeT<M, C>& y) {
    using A = InputOf<Fn>;
    using P = std::pair<Maybe<B>, Maybe<C>>;
    // Only M's operation is used; the empty case is settled inside the function given to it. M's
    // split therefore covers all optional inputs, including those with no value to give h.
    return {Op<M>::combine(
        [h = std::decay_t<Fn>(std::forward<Fn>(s))](Maybe<A> o) {
          // Default construction gives (Nothing, Nothing), so both consumers still run and can
          // react to a missing value. Each return names P, because a lambda with a deduced result
          // needs the same type on each path.
          if (!o) return P();
          auto [b, c] = std::invoke(h, *o);
          return P(std::move(b), std::move(c));
        },
        x.runMaybeT, y.runMaybeT)};
  }
};
// A Left error goes to both sides as it is; h is not applied.
template <template <class> class Op, class Tag, class E, class M>
struct EitherSplitShape {
  // XB and XC are open types because ExceptT and ErrorT share this shape. ArgOf recovers B and C
  // from them, and onlyField reads their differently named fields.
  template <class Fn, class XB, class XC>
  static App<Tag, InputOf<Fn>> combine(Fn&& s, const XB& x, const XC& y) {
    using A = InputOf<Fn>;
    using P = std::pair<Either<E, ArgOf<XB>>, Either<E, ArgOf<XC>>>;
    return App<Tag, A>{Op<M>::combine(
        [h = std::decay_t<Fn>(std::forward<Fn>(s))](Either<E, A> v) {
          // The error type E does not change with the input, so no conversion is needed. For Left
          // "bad", both consumers receive Left "bad".
          if (v.isLeft()) return P(Left(v.left()), Left(v.left()));
          // Reached only for a Right, so v.right() is valid. h runs once and its two parts are
          // moved into separate Rights.
          auto [b, c] = std::invoke(h, v.right());
          return P(Right(std::move(b)), Right(std::move(c)));
        },
        onlyField(x), onlyField(y))};
  }
};
// h runs once per element, on demand, for both sides.
template <template <class> class Op, class M>
struct ListSplitShape {
  template <class Fn, class B, class C>
  static ListT<M, InputOf<Fn>> combine(Fn&& s, const ListT<M, B>& x, const ListT<M, C>& y) {
    using A = InputOf<Fn>;
    return {Op<M>::combine(
        [h = std::decay_t<Fn>(std::forward<Fn>(s))](List<A> l) {
          // Both result lists below are mapped from this one n, which is how they share h's work.
          // Mapping h separately for each side would apply it twice to each element.
          List<std::pair<B, C>> n = list::map([h](const A& a) { return std::pair<B, C>(std::invoke(h, a)); }, l);
          // Both lists keep the length and order of the input: if the elements split into (1, "a")
          // and (2, "b"), the sides get [1, 2] and ["a", "b"].
          return std::pair<List<B>, List<C>>(list::map([](const std::pair<B, C>& p) { return p.first; }, n),
                                             list::map([](const std::pair<B, C>& p) { return p.second; }, n));
        },
        x.runListT, y.runListT)};
  }
};
// Routed through M's split: both consumers get an input every time (Nothing,
// or the possibly empty list of payloads routed to that side), and f is
// applied at most once per value.
template <template <class> class Op, class M>
struct MaybeRouteShape {
  template <class Fn, class B, class C>
  static MaybeT<M, InputOf<Fn>> combine(Fn&& s, const MaybeT<M, B>& x, const MaybeT<M, C>& y) {
    using A = InputOf<Fn>;
    using P = std::pair<Maybe<B>, Maybe<C>>;
    // Op is used here with a function that returns a pair, so this shape needs a dividing Op even
    // though it implements choose. That is why the record built on it asks only for a Divisible M.
    return {Op<M>::combine(
        [f = std::decay_t<Fn>(std::forward<Fn>(s))](Maybe<A> o) {
          // With no value there is nothing to route, so f is not called and both sides get
          // Nothing.
          if (!o) return P();
          auto e = std::invoke(f, *o);
          // Left 5 becomes (5, Nothing). The right consumer gets the same Nothing as for an empty
          // input, so it cannot tell the two cases apart.
          return e.isLeft() ? P(e.left(), Nothing) : P(Nothing, e.right());
        },
        x.runMaybeT, y.runMaybeT)};
  }
};
template <template <class> class Op, class M>
struct ListRouteShape {
  template <class Fn, class B, class C>
  static ListT<M, InputOf<Fn>> combine(Fn&& s, const ListT<M, B>& x, const ListT<M, C>& y) {
    using A = InputOf<Fn>;
    return {Op<M>::combine(
        [f = std::decay_t<Fn>(std::forward<Fn>(s))](List<A> l) {
          // The routed results are stored once in n and then read twice, by lefts and by rights,
          // so f is not run again for the second side.
          List<Either<B, C>> n = list::map([f](const A& a) { return Either<B, C>(std::invoke(f, a)); }, l);
          // [Left 1, Right "a", Left 2] gives [1, 2] and ["a"]. Each side keeps its relative
          // order, but how the two were interleaved is lost.
          return std::pair<List<B>, List<C>>(strata::lefts(n), strata::rights(n));
        },
        x.runListT, y.runListT)};
  }
};
// A carrier's neutral consumer for choosing, from M's: U<M>::template
// unit<A>(f) is M's lose (or the unit-free interfaces' equivalent). Every
// environment and state gets the same consumer, reading only the value part.
template <class G>
struct LoseOp {
  template <class A, class Fn>
  static auto unit(Fn&& f) {
    // Gives G's lose the name unit, the one the Unit templates call. Another U with the same
    // member can therefore take its place without changing them.
    return Decidable<G>::template lose<A>(std::forward<Fn>(f));
  }
};
// Kept apart from ChooseBy so that a record can inherit choose from one base and lose from the
// other, even when their shapes differ.
template <class Unit>
struct LoseBy {
  template <class A, class Fn>
  static auto lose(Fn&& f) {
    return Unit::template make<A>(std::forward<Fn>(f));
  }
};
template <template <class> class U, class Tag, class M>
struct DelegateUnit {
  template <class A, class Fn>
  static App<Tag, A> make(Fn&& f) {
    // The wrapper adds no input of its own, so M's neutral consumer of A only needs wrapping.
    return App<Tag, A>{U<M>::template unit<A>(std::forward<Fn>(f))};
  }
};
template <template <class> class U, class F, class G>
struct ProductUnit {
  template <class A, class Fn>
  static functor::Product<F, G, A> make(Fn&& f) {
    // f is used twice, so it is passed as an lvalue and not forwarded. Both halves need a neutral
    // consumer, since choose works on each half separately.
    return {U<F>::template unit<A>(f), U<G>::template unit<A>(f)};
  }
};
template <template <class> class U, class R, class M>
struct ReaderUnit {
  template <class A, class Fn>
  static ReaderT<R, M, A> make(Fn&& f) {
    // The consumer is built once, when make is called, and the closure returns a copy for each
    // environment.
    return {[l = U<M>::template unit<A>(std::forward<Fn>(f))](R) { return l; }};
  }
};
// M's unit consumer read through the first part of P, forced if lazy.
template <template <class> class U, class M, class P, class A, class Fn>
auto unitOnValue(Fn&& f) {
  // M consumes a whole pair or triple in these carriers, while f understands only A. Contramap
  // bridges the two by picking out slot 0, leaving the state and output unread.
  return Contravariant<M>::contramap(
      [](P p) -> A {
        // The test is against exactly Lazy<A>, not any Lazy. A strict pair whose own A happens to
        // be lazy therefore takes the second branch and is returned unforced, as its type A
        // demands.
        if constexpr (std::is_same_v<std::tuple_element_t<0, P>, Lazy<A>>)
          return std::get<0>(p).force();
        else
          return std::get<0>(p);
      },
      U<M>::template unit<A>(std::forward<Fn>(f)));
}
template <template <class> class U, class S, class M>
struct StateUnit {
  template <class A, class Fn>
  static StateT<S, M, A> make(Fn&& f) {
    // l is already a consumer of (value, state) pairs, so the starting state is not needed and
    // stays unforced.
    return {[l = unitOnValue<U, M, LazyPair<A, S>, A>(std::forward<Fn>(f))](Lazy<S>) { return l; }};
  }
};
template <template <class> class U, class S, class M>
struct StrictStateUnit {
  template <class A, class Fn>
  static strict::StateT<S, M, A> make(Fn&& f) {
    // Uses the plain pair type, so unitOnValue takes slot 0 without forcing. The type has to match
    // the pair StrictStateShape consumes, or choose and lose would not fit together.
    return {[l = unitOnValue<U, M, std::pair<A, S>, A>(std::forward<Fn>(f))](S) { return l; }};
  }
};
template <template <class> class U, class W, class M>
struct WriterUnit {
  template <class A, class Fn>
  static WriterT<W, M, A> make(Fn&& f) {
    // A writer takes no argument, so the adapted consumer is stored directly and no closure is
    // needed.
    return {unitOnValue<U, M, LazyPair<A, W>, A>(std::forward<Fn>(f))};
  }
};
template <template <class> class U, class W, class M>
struct StrictWriterUnit {
  template <class A, class Fn>
  static strict::WriterT<W, M, A> make(Fn&& f) {
    // The same as WriterUnit with a strict pair; the output W in slot 1 is not looked at.
    return {unitOnValue<U, M, std::pair<A, W>, A>(std::forward<Fn>(f))};
  }
};
template <template <class> class U, class R, class W, class S, class M>
struct RWSUnit {
  template <class A, class Fn>
  static RWST<R, W, S, M, A> make(Fn&& f) {
    // Neither the environment nor the state is used. The consumer works on triples and unitOnValue
    // reads just their first slot.
    return {[l = unitOnValue<U, M, LazyTriple<A, S, W>, A>(std::forward<Fn>(f))](R, Lazy<S>) { return l; }};
  }
};
template <template <class> class U, class R, class W, class S, class M>
struct StrictRWSUnit {
  template <class A, class Fn>
  static strict::RWST<R, W, S, M, A> make(Fn&& f) {
    // std::get<0> works on tuples as well as pairs, so the one unitOnValue covers these triples
    // too.
    return {[l = unitOnValue<U, M, std::tuple<A, S, W>, A>(std::forward<Fn>(f))](R, S) { return l; }};
  }
};
}  // namespace detail

// -- wrappers that delegate with the same function, consumers in order --------------------------

namespace detail {
// Divide comes from the base and conquer is M's own, rewrapped. Tag and M are separate parameters
// because TyCon tags and the representation tags name their wrapped functor in different ways.
template <class Tag, class M>
struct DelegateDivisible : DivideBy<Tag, DelegateShape<DivideOp, Tag, M>> {
  template <class A>
  static App<Tag, A> conquer() {
    return App<Tag, A>{Divisible<M>::template conquer<A>()};
  }
};
// Joins choose and the divisible alias from one base with lose from the other, so the body stays
// empty.
template <class Tag, class M>
struct DelegateDecidable : ChooseBy<Tag, DelegateShape<ChooseOp, Tag, M>>, LoseBy<DelegateUnit<LoseOp, Tag, M>> {};
}  // namespace detail

// The constraint makes the wrapper Divisible exactly when the wrapped functor is, so IsDivisible
// gives a clean answer through nested wrappers.
template <class F>
  requires IsDivisible<F>
struct Divisible<TyCon<Alt, F>> : detail::DelegateDivisible<TyCon<Alt, F>, F> {};
template <class F>
  requires IsDecidable<F>
struct Decidable<TyCon<Alt, F>> : detail::DelegateDecidable<TyCon<Alt, F>, F> {};
// Backwards reverses applicative effects, but divide is not one: the shape still passes u's
// consumer first and v's second.
template <class F>
  requires IsDivisible<F>
struct Divisible<TyCon<Backwards, F>> : detail::DelegateDivisible<TyCon<Backwards, F>, F> {};
template <class F>
  requires IsDecidable<F>
struct Decidable<TyCon<Backwards, F>> : detail::DelegateDecidable<TyCon<Backwards, F>, F> {};
// As with Backwards, no reversal takes place: a Comparison wrapped in Reverse still compares the
// first parts first.
template <class F>
  requires IsDivisible<F>
struct Divisible<TyCon<Reverse, F>> : detail::DelegateDivisible<TyCon<Reverse, F>, F> {};
template <class F>
  requires IsDecidable<F>
struct Decidable<TyCon<Reverse, F>> : detail::DelegateDecidable<TyCon<Reverse, F>, F> {};
template <class M>
  requires IsDivisible<M>
struct Divisible<TyCon<IdentityT, M>> : detail::DelegateDivisible<TyCon<IdentityT, M>, M> {};
template <class M>
  requires IsDecidable<M>
struct Decidable<TyCon<IdentityT, M>> : detail::DelegateDecidable<TyCon<IdentityT, M>, M> {};
// The same base serves a representation type because it relies only on App<Tag, A>, the braces and
// the single field, not on a TyCon tag.
template <class F>
  requires IsDivisible<F>
struct Divisible<TyRec1<F>> : detail::DelegateDivisible<TyRec1<F>, F> {};
template <class F>
  requires IsDecidable<F>
struct Decidable<TyRec1<F>> : detail::DelegateDecidable<TyRec1<F>, F> {};
// K and Meta are part of the Tag handed to the base, so they reappear in each result type without
// being mentioned there.
template <class K, class Meta, class F>
  requires IsDivisible<F>
struct Divisible<TyM1<K, Meta, F>> : detail::DelegateDivisible<TyM1<K, Meta, F>, F> {};
template <class K, class Meta, class F>
  requires IsDecidable<F>
struct Decidable<TyM1<K, Meta, F>> : detail::DelegateDecidable<TyM1<K, Meta, F>, F> {};

// -- products and compositions --------------------------------------------------------------

template <class F, class G>
  requires IsDivisible<F> && IsDivisible<G>
struct Divisible<TyCon<functor::Product, F, G>>
    : detail::DivideBy<TyCon<functor::Product, F, G>, detail::ProductShape<detail::DivideOp, F, G>> {
  template <class A>
  static functor::Product<F, G, A> conquer() {
    // Each half gets its own functor's neutral consumer, so the neutral laws hold half by half.
    return {Divisible<F>::template conquer<A>(), Divisible<G>::template conquer<A>()};
  }
};
template <class F, class G>
  requires IsDecidable<F> && IsDecidable<G>
struct Decidable<TyCon<functor::Product, F, G>>
    : detail::ChooseBy<TyCon<functor::Product, F, G>, detail::ProductShape<detail::ChooseOp, F, G>>,
      detail::LoseBy<detail::ProductUnit<detail::LoseOp, F, G>> {};
template <class F, class G>
  requires IsDivisible<F> && IsDivisible<G>
struct Divisible<TyProduct1<F, G>> {
  using contravariant = Contravariant<TyProduct1<F, G>>;
  // U and V are unconstrained because a generics::Product value does not name F and G; the tag
  // supplies them.
  template <class Fn, class U, class V>
  static App<TyProduct1<F, G>, InputOf<Fn>> divide(Fn&& s, const U& u, const V& v) {
    // Written out instead of using ProductShape because the fields here are first and second, not
    // fst and snd. s again goes to both halves as an lvalue.
    return {Divisible<F>::divide(s, u.first, v.first), Divisible<G>::divide(s, u.second, v.second)};
  }
  template <class A>
  static App<TyProduct1<F, G>, A> conquer() {
    return {Divisible<F>::template conquer<A>(), Divisible<G>::template conquer<A>()};
  }
};
template <class F, class G>
  requires IsDecidable<F> && IsDecidable<G>
struct Decidable<TyProduct1<F, G>> {
  using divisible = Divisible<TyProduct1<F, G>>;
  template <class A, class Fn>
  static App<TyProduct1<F, G>, A> lose(Fn&& f) {
    // f is shared by the two calls without forwarding, so the second half still gets an intact
    // function.
    return {Decidable<F>::template lose<A>(f), Decidable<G>::template lose<A>(f)};
  }
  template <class Fn, class U, class V>
  static App<TyProduct1<F, G>, InputOf<Fn>> choose(Fn&& s, const U& u, const V& v) {
    // The two halves route the same input independently. As both use the same s, they agree on the
    // side as long as s gives equal results for equal inputs.
    return {Decidable<F>::choose(s, u.first, v.first), Decidable<G>::choose(s, u.second, v.second)};
  }
};

// F must be Applicative, not a consumer: its job is to bring together the effects that hold the
// two G consumers, while G does the dividing.
template <class F, class G>
  requires IsApplicative<F> && IsDivisible<G>
struct Divisible<TyCon<Compose, F, G>>
    : detail::DivideBy<TyCon<Compose, F, G>, detail::ComposeShape<detail::DivideOp, detail::LiftA2, F, G>> {
  template <class A>
  static Compose<F, G, A> conquer() {
    // Pure adds no effects of its own, so lifting against it leaves the other side's effects
    // alone, and G's neutral law settles the consumers inside.
    return Compose<F, G, A>(Applicative<F>::pure(Divisible<G>::template conquer<A>()));
  }
};
// Effects of both u and v take place even though each later input reaches only one consumer: F's
// layer is combined before there is any input to route.
template <class F, class G>
  requires IsApplicative<F> && IsDecidable<G>
struct Decidable<TyCon<Compose, F, G>>
    : detail::ChooseBy<TyCon<Compose, F, G>, detail::ComposeShape<detail::ChooseOp, detail::LiftA2, F, G>> {
  template <class A, class Fn>
  static Compose<F, G, A> lose(Fn&& f) {
    // G's lose is placed in F without effects, so as one side of choose it adds neither effects
    // nor accepted inputs.
    return Compose<F, G, A>(Applicative<F>::pure(Decidable<G>::template lose<A>(std::forward<Fn>(f))));
  }
};
template <class F, class G>
  requires IsApplicative<F> && IsDivisible<G>
struct Divisible<TyComp1<F, G>> {
  using contravariant = Contravariant<TyComp1<F, G>>;
  template <class Fn, class U, class V>
  static App<TyComp1<F, G>, InputOf<Fn>> divide(Fn&& s, const U& u, const V& v) {
    // The same work as ComposeShape, on the unComp1 fields. s is decayed first so that the lambda
    // holding it inside F owns a plain copy.
    return {detail::liftInner<F, G, detail::DivideOp<G>>(std::decay_t<Fn>(s), u.unComp1, v.unComp1)};
  }
  template <class A>
  static App<TyComp1<F, G>, A> conquer() {
    // The braces fill the single Comp1 field; G's consumer goes inside F, matching the nesting in
    // TyComp1's apply.
    return {Applicative<F>::pure(Divisible<G>::template conquer<A>())};
  }
};
template <class F, class G>
  requires IsApplicative<F> && IsDecidable<G>
struct Decidable<TyComp1<F, G>> {
  using divisible = Divisible<TyComp1<F, G>>;
  template <class A, class Fn>
  static App<TyComp1<F, G>, A> lose(Fn&& f) {
    return {Applicative<F>::pure(Decidable<G>::template lose<A>(std::forward<Fn>(f)))};
  }
  template <class Fn, class U, class V>
  static App<TyComp1<F, G>, InputOf<Fn>> choose(Fn&& s, const U& u, const V& v) {
    // Differs from divide above only in its Op: G's choose is applied to each pair of consumers
    // that F's lift brings together.
    return {detail::liftInner<F, G, detail::ChooseOp<G>>(std::decay_t<Fn>(s), u.unComp1, v.unComp1)};
  }
};

// -- transformer carriers: the splits and routings are the shapes above ----------------------------

template <class R, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<ReaderT, R, M>>
    : detail::DivideBy<TyCon<ReaderT, R, M>, detail::ReaderShape<detail::DivideOp, R, M>> {
  template <class A>
  static ReaderT<R, M, A> conquer() {
    // M's conquer is made once and then copied out for each environment, which it ignores.
    return {[c = Divisible<M>::template conquer<A>()](R) { return c; }};
  }
};
// Routing does not look at the environment: ReaderShape runs both readers with it first, and M's
// choose then sends the value to one side.
template <class R, class M>
  requires IsDecidable<M>
struct Decidable<TyCon<ReaderT, R, M>>
    : detail::ChooseBy<TyCon<ReaderT, R, M>, detail::ReaderShape<detail::ChooseOp, R, M>>,
      detail::LoseBy<detail::ReaderUnit<detail::LoseOp, R, M>> {};

template <class S, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<StateT, S, M>>
    : detail::DivideBy<TyCon<StateT, S, M>, detail::StateShape<detail::DivideOp, S, M>> {
  template <class A>
  static StateT<S, M, A> conquer() {
    // M's conquer is taken at the pair type, not at A, because (value, state) pairs are what M
    // consumes under this carrier.
    return {[c = Divisible<M>::template conquer<LazyPair<A, S>>()](Lazy<S>) { return c; }};
  }
};
template <class S, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<strict::StateT, S, M>>
    : detail::DivideBy<TyCon<strict::StateT, S, M>, detail::StrictStateShape<detail::DivideOp, S, M>> {
  template <class A>
  static strict::StateT<S, M, A> conquer() {
    // The pair type has to match the one StrictStateShape builds, so that this consumer can stand
    // on either side of a divide.
    return {[c = Divisible<M>::template conquer<std::pair<A, S>>()](S) { return c; }};
  }
};
template <class W, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<WriterT, W, M>>
    : detail::DivideBy<TyCon<WriterT, W, M>, detail::WriterShape<detail::DivideOp, W, M>> {
  template <class A>
  static WriterT<W, M, A> conquer() {
    // Accepts the value together with its output. No closure is needed, as the carrier is just M's
    // consumer.
    return {Divisible<M>::template conquer<LazyPair<A, W>>()};
  }
};
template <class W, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<strict::WriterT, W, M>>
    : detail::DivideBy<TyCon<strict::WriterT, W, M>, detail::StrictWriterShape<detail::DivideOp, W, M>> {
  template <class A>
  static strict::WriterT<W, M, A> conquer() {
    return {Divisible<M>::template conquer<std::pair<A, W>>()};
  }
};
template <class R, class W, class S, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<RWST, R, W, S, M>>
    : detail::DivideBy<TyCon<RWST, R, W, S, M>, detail::RWSShape<detail::DivideOp, R, W, S, M>> {
  template <class A>
  static RWST<R, W, S, M, A> conquer() {
    // Taken at the full triple, in the order value, state, output. The environment and starting
    // state are dropped without forcing the state.
    return {[c = Divisible<M>::template conquer<LazyTriple<A, S, W>>()](R, Lazy<S>) { return c; }};
  }
};
template <class R, class W, class S, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<strict::RWST, R, W, S, M>>
    : detail::DivideBy<TyCon<strict::RWST, R, W, S, M>, detail::StrictRWSShape<detail::DivideOp, R, W, S, M>> {
  template <class A>
  static strict::RWST<R, W, S, M, A> conquer() {
    // The strict twin, using std::tuple in the same slot order as StrictRWSShape.
    return {[c = Divisible<M>::template conquer<std::tuple<A, S, W>>()](R, S) { return c; }};
  }
};

template <class M>
  requires IsDivisible<M>
struct Divisible<TyCon<MaybeT, M>> : detail::DivideBy<TyCon<MaybeT, M>, detail::MaybeSplitShape<detail::DivideOp, M>> {
  template <class A>
  static MaybeT<M, A> conquer() {
    // Taken at Maybe<A>, so it accepts Nothing as well as a value; MaybeSplitShape does send
    // Nothing to both sides.
    return {Divisible<M>::template conquer<Maybe<A>>()};
  }
};
namespace detail {
template <class Tag, class E, class M>
struct EitherCarrierDivisible : DivideBy<Tag, EitherSplitShape<DivideOp, Tag, E, M>> {
  template <class A>
  static App<Tag, A> conquer() {
    // Accepts an Either whole, errors included. A conquer that took only the Right values would
    // break the neutral law for failing inputs.
    return App<Tag, A>{Divisible<M>::template conquer<Either<E, A>>()};
  }
};
}  // namespace detail
// ExceptT and ErrorT both hold an M consumer of Either<E, A> in one field, so they share a record
// and differ only in the Tag.
template <class E, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<ExceptT, E, M>> : detail::EitherCarrierDivisible<TyCon<ExceptT, E, M>, E, M> {};
template <class E, class M>
  requires IsDivisible<M>
struct Divisible<TyCon<ErrorT, E, M>> : detail::EitherCarrierDivisible<TyCon<ErrorT, E, M>, E, M> {};
template <class M>
  requires IsDivisible<M>
struct Divisible<TyCon<ListT, M>> : detail::DivideBy<TyCon<ListT, M>, detail::ListSplitShape<detail::DivideOp, M>> {
  template <class A>
  static ListT<M, A> conquer() {
    // Consumes the whole list, including an empty one, without looking at its elements.
    return {Divisible<M>::template conquer<List<A>>()};
  }
};

// Deciding carriers. Each routing function forces f's result to know the side.
template <class S, class M>
  requires IsDecidable<M>
struct Decidable<TyCon<strict::StateT, S, M>>
    : detail::ChooseBy<TyCon<strict::StateT, S, M>, detail::StrictStateShape<detail::ChooseOp, S, M>>,
      detail::LoseBy<detail::StrictStateUnit<detail::LoseOp, S, M>> {};
// Choosing forces the value even in this lazy carrier, as routeLazy has to know the side, but the
// state still passes through unforced.
template <class S, class M>
  requires IsDecidable<M>
struct Decidable<TyCon<StateT, S, M>>
    : detail::ChooseBy<TyCon<StateT, S, M>, detail::StateShape<detail::ChooseOp, S, M>>,
      detail::LoseBy<detail::StateUnit<detail::LoseOp, S, M>> {};
// Needs a Decidable M, unlike the MaybeT and ListT records below: the (value, output) pair goes to
// one inner consumer, so M itself has to choose.
template <class W, class M>
  requires IsDecidable<M>
struct Decidable<TyCon<strict::WriterT, W, M>>
    : detail::ChooseBy<TyCon<strict::WriterT, W, M>, detail::StrictWriterShape<detail::ChooseOp, W, M>>,
      detail::LoseBy<detail::StrictWriterUnit<detail::LoseOp, W, M>> {};
template <class W, class M>
  requires IsDecidable<M>
struct Decidable<TyCon<WriterT, W, M>>
    : detail::ChooseBy<TyCon<WriterT, W, M>, detail::WriterShape<detail::ChooseOp, W, M>>,
      detail::LoseBy<detail::WriterUnit<detail::LoseOp, W, M>> {};
template <class R, class W, class S, class M>
  requires IsDecidable<M>
struct Decidable<TyCon<strict::RWST, R, W, S, M>>
    : detail::ChooseBy<TyCon<strict::RWST, R, W, S, M>, detail::StrictRWSShape<detail::ChooseOp, R, W, S, M>>,
      detail::LoseBy<detail::StrictRWSUnit<detail::LoseOp, R, W, S, M>> {};
// Both bases are given the type parameters in the order R, W, S, M, while the triples they
// exchange are ordered A, S, W; the shapes translate between the two.
template <class R, class W, class S, class M>
  requires IsDecidable<M>
struct Decidable<TyCon<RWST, R, W, S, M>>
    : detail::ChooseBy<TyCon<RWST, R, W, S, M>, detail::RWSShape<detail::ChooseOp, R, W, S, M>>,
      detail::LoseBy<detail::RWSUnit<detail::LoseOp, R, W, S, M>> {};

// Through M's divide; lose accepts all.
template <class M>
  requires IsDivisible<M>
struct Decidable<TyCon<MaybeT, M>> : detail::ChooseBy<TyCon<MaybeT, M>, detail::MaybeRouteShape<detail::DivideOp, M>> {
  template <class A, class Fn>
  static MaybeT<M, A> lose(Fn&&) {
    // M's lose would not do here: even if A has no values, Maybe<A> still has Nothing, and
    // MaybeRouteShape sends it to this side for each input routed the other way. Conquer accepts
    // that Nothing, so the other side decides.
    return {Divisible<M>::template conquer<Maybe<A>>()};
  }
};
template <class M>
  requires IsDivisible<M>
struct Decidable<TyCon<ListT, M>> : detail::ChooseBy<TyCon<ListT, M>, detail::ListRouteShape<detail::DivideOp, M>> {
  template <class A, class Fn>
  static ListT<M, A> lose(Fn&&) {
    // As for MaybeT, with the empty list in the part of Nothing: a List of an empty type still has
    // one value, and a consumer that accepts it leaves the other side's result alone.
    return {Divisible<M>::template conquer<List<A>>()};
  }
};

// -- settable accessors ---------------------------------------------------------------------------

template <>
struct Divisible<TyCon<accessor::SettableAccessor>> {
  using contravariant = Contravariant<TyCon<accessor::SettableAccessor>>;
  // l's action completes before r's setter runs; a failure of l ends it.
  template <class Fn, class B, class C>
  static accessor::SettableAccessor<InputOf<Fn>> divide(Fn&& k, const accessor::SettableAccessor<B>& l,
                                                          const accessor::SettableAccessor<C>& r) {
    using A = InputOf<Fn>;
    return accessor::SettableAccessor<A>(
        // Built from IO's own sequencing (never a nested runIO), so a chain
        // of divides runs in the action loop in constant C++ stack.
        [k = std::decay_t<Fn>(std::forward<Fn>(k)), ls = l.setter, rs = r.setter](A v) {
          // The split waits until the action is run, so calling the setter only builds an action.
          // The closure holds copies of k, both setters and v, because it can run after the setter
          // call has returned.
          return deferIO([k, ls, rs, v] {
            auto [b, c] = std::invoke(k, v);
            return Monad<TyIO>::then(ls(b), rs(c));
          });
        });
  }
  template <class A>
  static accessor::SettableAccessor<A> conquer() {
    // Does nothing with its input and succeeds with unit, so sequencing it before or after another
    // setter's action leaves that action's effects unchanged.
    return accessor::SettableAccessor<A>([](A) { return Applicative<TyIO>::pure(unit); });
  }
};
template <>
struct Decidable<TyCon<accessor::SettableAccessor>> {
  using divisible = Divisible<TyCon<accessor::SettableAccessor>>;
  template <class A, class Fn>
  static accessor::SettableAccessor<A> lose(Fn&& k) {
    return accessor::SettableAccessor<A>([k = std::decay_t<Fn>(std::forward<Fn>(k))](A v) {
      // absurd sits inside the action, not in the setter, so even the impossible case is put off
      // until the action is run. The explicit Unit return type matches IO<Unit>.
      return IO<Unit>([k, v]() -> Unit { return absurd<Unit>(std::invoke(k, v)); });
    });
  }
  template <class Fn, class B, class C>
  static accessor::SettableAccessor<InputOf<Fn>> choose(Fn&& k, const accessor::SettableAccessor<B>& l,
                                                          const accessor::SettableAccessor<C>& r) {
    using A = InputOf<Fn>;
    return accessor::SettableAccessor<A>(
        [k = std::decay_t<Fn>(std::forward<Fn>(k)), ls = l.setter, rs = r.setter](A v) {
          // Routing is deferred like the split in divide: k does not run when the setter is
          // called, but when the resulting action is.
          return deferIO([k, ls, rs, v] {
            auto e = std::invoke(k, v);
            // Only the chosen setter is called, so the other side contributes no action at all.
            // For Left 3 the result is the action ls(3), handed back for IO to run.
            return e.isLeft() ? ls(e.left()) : rs(e.right());
          });
        });
  }
};

}  // namespace strata::contravariant
