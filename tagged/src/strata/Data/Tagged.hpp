// Tagged values: a payload of type B labelled with a tag type S of which no
// value exists. A Tagged<S, B> is exactly its payload (same size, same
// layout); the tag only travels in the type. Every interface of the payload
// passes through, the functor family ranges over the payload (tag
// TyCon<Tagged, S>), and the two-parameter family (TyCon2<Tagged>) ignores
// whatever it is offered for the tag. A type-constructor tag is its TyCon.
//
//   Tagged<struct Metres, Double> d(3.5);
//   Tagged<struct Feet, Double> f = retag<struct Feet>(d);
//   Int n = untag(tagWith(Proxy<Bool>{}, Int(4)));     // 4
#pragma once

#include <cmath>
#include <concepts>
#include <utility>

#include "strata/Control/DeepSeq.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/Bifoldable.hpp"
#include "strata/Data/Bifunctor.hpp"
#include "strata/Data/Bitraversable.hpp"
#include "strata/Data/Bits.hpp"
#include "strata/Data/Data.hpp"
#include "strata/Data/Enum.hpp"
#include "strata/Data/Functor/Classes.hpp"
#include "strata/Data/Ix.hpp"
#include "strata/Data/Monoid.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Data/RealFloat.hpp"
#include "strata/Data/Semigroup.hpp"
#include "strata/Data/String.hpp"
#include "strata/Data/Traversable.hpp"
#include "strata/Data/Typeable.hpp"
#include "strata/Foreign/Storable.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/Numeric.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata::tagged {

// S appears in no member, so it may be an incomplete type such as struct Metres. Two tags give two
// unrelated types: nothing converts between them, and a change of tag has to be spelled out
// through retag or a fresh construction.
template <class S, class B>
struct Tagged {
  B unTagged;
  // Explicit, so a bare payload never turns into a tagged one by itself. The size check sits in
  // the body because the class is still incomplete at member level; it is made for each payload
  // type whose constructor is instantiated, and the Storable instance below relies on it.
  constexpr explicit Tagged(B b) : unTagged(std::move(b)) {
    static_assert(sizeof(Tagged) == sizeof(B), "a tagged value is its payload");
  }

  // Lifted comparisons: each is the payload's own operator (!= too).
  friend bool operator==(const Tagged& a, const Tagged& b)
    requires std::equality_comparable<B>
  {
    return a.unTagged == b.unTagged;
  }
  // Written out rather than derived from ==, so a payload that defines its own != keeps that
  // meaning here.
  friend bool operator!=(const Tagged& a, const Tagged& b)
    requires std::equality_comparable<B>
  {
    return a.unTagged != b.unTagged;
  }
  // The return type is the payload's own comparison category: a double payload gives
  // std::partial_ordering, and a NaN on either side compares as unordered.
  friend auto operator<=>(const Tagged& a, const Tagged& b)
    requires std::three_way_comparable<B>
  {
    return a.unTagged <=> b.unTagged;
  }
  // For the machine floating types std::totally_ordered checks that the operators exist, not that
  // the order is total: with a NaN payload this and the three operators after it all answer false.
  friend bool operator<(const Tagged& a, const Tagged& b)
    requires std::totally_ordered<B>
  {
    return a.unTagged < b.unTagged;
  }
  friend bool operator<=(const Tagged& a, const Tagged& b)
    requires std::totally_ordered<B>
  {
    return a.unTagged <= b.unTagged;
  }
  friend bool operator>(const Tagged& a, const Tagged& b)
    requires std::totally_ordered<B>
  {
    return a.unTagged > b.unTagged;
  }
  friend bool operator>=(const Tagged& a, const Tagged& b)
    requires std::totally_ordered<B>
  {
    return a.unTagged >= b.unTagged;
  }
};

// Tagged with the tag fixed and the payload left open. The instances from Functor to Read1 below
// are specialised on this one-argument form, and those from Bifunctor to Read2 on the form with
// both arguments open.
template <class S>
using TyTagged = TyCon<Tagged, S>;
using TyTagged2 = TyCon2<Tagged>;

// -- operations -------------------------------------------------------------------

template <class S, class B>
constexpr const B& untag(const Tagged<S, B>& x) {
  // This is a reference into x, not a copy. When x is a temporary the reference ends with the full
  // expression, so initialise a value from it, as the example at the top does, rather than keep
  // the reference.
  return x.unTagged;
}
// T comes first so that a caller can write retag<T>(x) and leave S and B to deduction. The payload
// is copied, since x is taken by const reference.
template <class T, class S, class B>
constexpr Tagged<T, B> retag(const Tagged<S, B>& x) {
  return Tagged<T, B>(x.unTagged);
}
// One parameter fills both places, so the payload's type becomes its own tag: tagSelf(Int(4)) is a
// Tagged<Int, Int>.
template <class A>
constexpr Tagged<A, A> tagSelf(A x) {
  return Tagged<A, A>(std::move(x));
}
// A has to be deduced alike for tag and payload, so a Tagged<Bool, Int> is rejected at compile
// time; untag is the form that takes any tag.
template <class A>
constexpr const A& untagSelf(const Tagged<A, A>& x) {
  return x.unTagged;
}
// The proxy only names the tag: any one-parameter type applied to it.
template <template <class...> class P, class S, class A>
constexpr Tagged<S, std::decay_t<A>> tagWith(const P<S>&, A&& x) {
  // Forwarding moves a temporary payload and copies a named one. The decay keeps references and
  // arrays out of the payload type: a string literal is stored as a const char*, which does not
  // own its text.
  return Tagged<S, std::decay_t<A>>(std::forward<A>(x));
}
// The unnamed second argument serves type deduction alone: its type must be the tag of x,
// otherwise A is deduced two ways and the call does not compile.
template <class A, class B>
constexpr const B& witness(const Tagged<A, B>& x, const A&) {
  return x.unTagged;
}
// Hands back the first argument unchanged. The second one ties S to the first parameter of a
// two-parameter type, so a mismatch stops compilation; its value is not read. The result refers to
// s and lives no longer than it does.
template <class S, template <class...> class T, class B>
constexpr const S& asTaggedTypeOf(const S& s, const T<S, B>&) {
  return s;
}
// Like untag, but the proxy must name the same tag as x, which lets a caller state the expected
// tag and have the compiler check it.
template <template <class...> class P, class S, class A>
constexpr const A& proxy(const Tagged<S, A>& x, const P<S>&) {
  return x.unTagged;
}
// The tag is the parameter of the proxy the function takes.
template <class S, class Fn>
constexpr auto unproxy(Fn&& f) {
  using A = ResultOf<Fn&, Proxy<S>>;
  // f is called once, here and now, with an empty proxy; what is stored is its result, not f
  // itself. S cannot be deduced from f, so callers name it: unproxy<S>(f).
  return Tagged<S, A>(std::invoke(f, Proxy<S>{}));
}
// B is named by the caller, and the proxy passed in contributes neither its type argument nor its
// value to the result.
template <class B, template <class...> class P, class A>
constexpr Proxy<B> reproxy(const P<A>&) {
  return {};
}

// The data-type description of the reflective interface: "Data.Tagged.Tagged"
// with the one constructor "Tagged" (no field names, prefix, index 1).
const DataType& taggedDataType();
const Constr& taggedConstr();
// The type constructor's run-time record.
const typeable::TyCon& taggedTyCon();
// gunfold given a constructor of another index.
[[noreturn]] void taggedGunfoldError();

// -- numbers ------------------------------------------------------------------------
// Operators and the platform's numeric free functions, each only where the
// payload has it; results of the payload type are tagged again.

#define STRATA_TAGGED_BINOP(op)                                                          \
  template <class S, class B>                                                            \
    requires requires(const B& a) { { a op a } -> std::convertible_to<B>; }              \
  constexpr Tagged<S, B> operator op(const Tagged<S, B>& a, const Tagged<S, B>& b) {     \
    return Tagged<S, B>(a.unTagged op b.unTagged);                                       \
  }
// Both operands need the same tag and payload type. The result has to convert to B rather than be
// B, because types narrower than int are promoted: with std::uint8_t payloads 200 + 100 is
// computed as the int 300 and stored as 44.
STRATA_TAGGED_BINOP(+)
STRATA_TAGGED_BINOP(-)
STRATA_TAGGED_BINOP(*)
STRATA_TAGGED_BINOP(/)
STRATA_TAGGED_BINOP(%)
STRATA_TAGGED_BINOP(&)
STRATA_TAGGED_BINOP(|)
STRATA_TAGGED_BINOP(^)
#undef STRATA_TAGGED_BINOP

template <class S, class B>
  requires requires(const B& a) { { -a } -> std::convertible_to<B>; }
// Negates the payload directly instead of subtracting from zero, so 0.0 becomes -0.0. Promotion
// applies here too: a std::uint8_t payload of 5 gives the int -5, stored as 251.
constexpr Tagged<S, B> operator-(const Tagged<S, B>& a) {
  return Tagged<S, B>(-a.unTagged);
}
template <class S, class B>
  requires requires(const B& a) { { ~a } -> std::convertible_to<B>; }
// The complement is taken after promotion and then cut back to B: a std::uint8_t payload of 15
// gives the int -16, stored as 240.
constexpr Tagged<S, B> operator~(const Tagged<S, B>& a) {
  return Tagged<S, B>(~a.unTagged);
}
// shiftL and shiftR of the payload's Bits: defined for every count.
template <class S, class B>
  requires IsBits<B>
constexpr Tagged<S, B> operator<<(const Tagged<S, B>& a, Int n) {
  // Goes through the Bits interface and not the built-in <<, whose result is undefined for a
  // negative count or one as large as the width. The count is a plain Int and carries no tag.
  return Tagged<S, B>(Bits<B>::shiftL(a.unTagged, n));
}
// Uses the same route as <<, so whether the sign is kept for a negative payload is decided by the
// payload's shiftR.
template <class S, class B>
  requires IsBits<B>
constexpr Tagged<S, B> operator>>(const Tagged<S, B>& a, Int n) {
  return Tagged<S, B>(Bits<B>::shiftR(a.unTagged, n));
}

// Integral and sign functions of the platform (Numeric.hpp), by name lookup
// at the payload so that unbounded numbers' own overloads are found too.
#define STRATA_TAGGED_BINFN(name)                                                  \
  template <class S, class B>                                                      \
    requires requires(const B& a) { { strata::name(a, a) } -> std::same_as<B>; }   \
  Tagged<S, B> name(const Tagged<S, B>& a, const Tagged<S, B>& b) {                \
    using strata::name;                                                            \
    return Tagged<S, B>(name(a.unTagged, b.unTagged));                             \
  }
// The result must be exactly B here, stricter than for the operators. In the generated body the
// using-declaration matters: without it the unqualified name would stop at the tagged overloads of
// this namespace, and for a built-in payload, which has no namespace of its own to search, the
// platform's function would not be found.
STRATA_TAGGED_BINFN(quot)
STRATA_TAGGED_BINFN(rem)
STRATA_TAGGED_BINFN(div)
STRATA_TAGGED_BINFN(mod)
#undef STRATA_TAGGED_BINFN
#define STRATA_TAGGED_UNFN(name)                                              \
  template <class S, class B>                                                 \
    requires requires(const B& a) { { strata::name(a) } -> std::same_as<B>; } \
  Tagged<S, B> name(const Tagged<S, B>& a) {                                  \
    using strata::name;                                                       \
    return Tagged<S, B>(name(a.unTagged));                                    \
  }
STRATA_TAGGED_UNFN(negate)
STRATA_TAGGED_UNFN(abs)
STRATA_TAGGED_UNFN(signum)
#undef STRATA_TAGGED_UNFN

template <class S, class B>
  requires requires(const B& a) { strata::divMod(a, a); }
// Both halves come from one call on the payload. The structured binding holds its own copy of the
// returned pair, so moving q and r out of it cannot disturb anything else.
std::pair<Tagged<S, B>, Tagged<S, B>> divMod(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  using strata::divMod;
  auto [q, r] = divMod(a.unTagged, b.unTagged);
  return {Tagged<S, B>(std::move(q)), Tagged<S, B>(std::move(r))};
}
template <class S, class B>
  requires requires(const B& a) { strata::quotRem(a, a); }
// The same steps as divMod over the payload's quotRem. The constraint asks for quotRem itself, so
// quot and rem need not exist separately for this to be usable.
std::pair<Tagged<S, B>, Tagged<S, B>> quotRem(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  using strata::quotRem;
  auto [q, r] = quotRem(a.unTagged, b.unTagged);
  return {Tagged<S, B>(std::move(q)), Tagged<S, B>(std::move(r))};
}

// Rounding of the payload (the platform's, for ratios and fixed-point
// numbers): the whole part as the payload gives it, a fraction tagged.
#define STRATA_TAGGED_ROUNDING(name)                                                   \
  template <class R = Integer, class S, class B>                                       \
    requires requires(const B& a) { strata::name<R>(a); }                              \
  R name(const Tagged<S, B>& x) {                                                      \
    return strata::name<R>(x.unTagged);                                                \
  }
// R stands first with a default: floor(x) yields an Integer, floor<Int>(x) an Int, while S and B
// are deduced. The result is a bare R because it is no longer of the payload's type. The platform
// function is named with its namespace, so overloads that live elsewhere are not picked up.
STRATA_TAGGED_ROUNDING(truncate)
STRATA_TAGGED_ROUNDING(floor)
STRATA_TAGGED_ROUNDING(ceiling)
STRATA_TAGGED_ROUNDING(round)
#undef STRATA_TAGGED_ROUNDING
template <class R = Integer, class S, class B>
  requires requires(const B& a) { strata::properFraction<R>(a); }
// Only the fraction is tagged, as it still has the payload's type; the whole part has the caller's
// type R.
std::pair<R, Tagged<S, B>> properFraction(const Tagged<S, B>& x) {
  auto [whole, frac] = strata::properFraction<R>(x.unTagged);
  return {std::move(whole), Tagged<S, B>(std::move(frac))};
}
template <class S, class B>
  requires requires(const B& a) { strata::toRational(a); }
// The tag is dropped, since a Rational is not the payload type.
Rational toRational(const Tagged<S, B>& x) {
  return strata::toRational(x.unTagged);
}

// Floating functions of the payload (the C library's for the machine types).
#define STRATA_TAGGED_FLOATING(name)                                                   \
  template <class S, class B>                                                          \
    requires requires(const B& a) { { std::name(a) } -> std::convertible_to<B>; }      \
  Tagged<S, B> name(const Tagged<S, B>& a) {                                           \
    using std::name;                                                                   \
    return Tagged<S, B>(name(a.unTagged));                                             \
  }
// The overload follows the payload, so a float payload is computed in float, without a detour
// through double. Arguments outside a function's domain raise no exception on IEEE types: log of 0
// gives minus infinity and sqrt of -1 gives NaN.
STRATA_TAGGED_FLOATING(exp)
STRATA_TAGGED_FLOATING(log)
STRATA_TAGGED_FLOATING(sqrt)
STRATA_TAGGED_FLOATING(sin)
STRATA_TAGGED_FLOATING(cos)
STRATA_TAGGED_FLOATING(tan)
STRATA_TAGGED_FLOATING(asin)
STRATA_TAGGED_FLOATING(acos)
STRATA_TAGGED_FLOATING(atan)
STRATA_TAGGED_FLOATING(sinh)
STRATA_TAGGED_FLOATING(cosh)
STRATA_TAGGED_FLOATING(tanh)
STRATA_TAGGED_FLOATING(asinh)
STRATA_TAGGED_FLOATING(acosh)
STRATA_TAGGED_FLOATING(atanh)
#undef STRATA_TAGGED_FLOATING

template <class S, class B>
  requires std::floating_point<B>
Tagged<S, B> pow(const Tagged<S, B>& a, const Tagged<S, B>& b) {
  // Limited to the built-in floating types. Base and exponent share both tag and payload type, so
  // the C library's result already has type B.
  return Tagged<S, B>(std::pow(a.unTagged, b.unTagged));
}
template <class S, class B>
  requires std::floating_point<B>
Tagged<S, B> logBase(const Tagged<S, B>& base, const Tagged<S, B>& x) {
  // A quotient of two natural logarithms, so exact powers can miss by a rounding step: in double,
  // base 10 of 1000 typically comes out as 2.9999999999999996. A base of 1 divides by zero, giving
  // an infinity, or NaN when x is 1 as well.
  return Tagged<S, B>(std::log(x.unTagged) / std::log(base.unTagged));
}
// These four are computed from the payload's exp, log, + and -, not taken
// from its more accurate forms: log1p of 1e-20 is 0, since 1 + 1e-20 is 1.
template <class S, class B>
  requires requires(const B& a) { std::log(B(1) + a); }
Tagged<S, B> log1p(const Tagged<S, B>& x) {
  using std::log;
  return Tagged<S, B>(log(B(1) + x.unTagged));
}
template <class S, class B>
  requires requires(const B& a) { std::exp(a) - B(1); }
// Small payloads cancel out: for 1e-20 the exponential rounds to 1, and 1 - 1 leaves 0.
Tagged<S, B> expm1(const Tagged<S, B>& x) {
  using std::exp;
  return Tagged<S, B>(exp(x.unTagged) - B(1));
}
template <class S, class B>
  requires requires(const B& a) { std::log(B(1) + std::exp(a)); }
// The exponential is formed first and sets the range: in double it overflows a little above 709,
// so a payload of 1000 gives infinity. Far below zero it vanishes beside 1, and the result is 0.
Tagged<S, B> log1pexp(const Tagged<S, B>& x) {
  using std::exp;
  using std::log;
  return Tagged<S, B>(log(B(1) + exp(x.unTagged)));
}
template <class S, class B>
  requires requires(const B& a) { std::log(B(1) + -std::exp(a)); }
// Meant for negative payloads: -1 gives log(1 - 0.3679), about -0.4587. At 0 the argument of log
// is 0 and the result minus infinity; above 0 the argument is negative and the result NaN.
Tagged<S, B> log1mexp(const Tagged<S, B>& x) {
  using std::exp;
  using std::log;
  return Tagged<S, B>(log(B(1) + -exp(x.unTagged)));
}

}  // namespace strata::tagged

namespace strata {

using tagged::Tagged;

// -- payload interfaces ----------------------------------------------------------------

template <class S, class B>
  requires IsEnum<B>
struct Enum<Tagged<S, B>> {
  using T = Tagged<S, B>;
  // What happens past the last value is the payload's decision; no bound is checked here.
  static T succ(const T& x) { return T(Enum<B>::succ(x.unTagged)); }
  static T pred(const T& x) { return T(Enum<B>::pred(x.unTagged)); }
  // There is no tagged argument to take the tag from, so it comes from the instance the caller
  // names.
  static T toEnum(Int n) { return T(Enum<B>::toEnum(n)); }
  static Int fromEnum(const T& x) { return Enum<B>::fromEnum(x.unTagged); }
  // The payload builds the sequence and wrap tags its elements, so length, step and end point are
  // those of the payload's own enumeration.
  static List<T> enumFrom(const T& x) { return wrap(Enum<B>::enumFrom(x.unTagged)); }
  static List<T> enumFromThen(const T& x, const T& y) { return wrap(Enum<B>::enumFromThen(x.unTagged, y.unTagged)); }
  static List<T> enumFromTo(const T& x, const T& y) { return wrap(Enum<B>::enumFromTo(x.unTagged, y.unTagged)); }
  // All three arguments carry the same tag; they are stripped before the call and the tag returns
  // on each element.
  static List<T> enumFromThenTo(const T& x, const T& y, const T& z) {
    return wrap(Enum<B>::enumFromThenTo(x.unTagged, y.unTagged, z.unTagged));
  }

 private:
  // Rewraps element by element: a List<B> and a List<T> are different types, even though their
  // elements have the same layout.
  static List<T> wrap(List<B> xs) {
    return list::map([](const B& b) { return T(b); }, std::move(xs));
  }
};
template <class S, class B>
  requires IsBounded<B>
struct Bounded<Tagged<S, B>> {
  // The bounds are the payload's, so for a payload that is also an Enum they fit the succ and pred
  // above.
  static Tagged<S, B> minBound() { return Tagged<S, B>(Bounded<B>::minBound()); }
  static Tagged<S, B> maxBound() { return Tagged<S, B>(Bounded<B>::maxBound()); }
};

template <class S, class B>
  requires IsIx<B>
struct Ix<Tagged<S, B>> {
  using T = Tagged<S, B>;
  // Strips the tag from both ends, lower bound first. The functions below go through it, so the
  // payload's instance never meets a tagged bound.
  static Bounds<B> un(const Bounds<T>& b) { return {b.first.unTagged, b.second.unTagged}; }
  // The order of the indices is the payload's, which keeps range in step with index below.
  static List<T> range(const Bounds<T>& b) {
    return list::map([](const B& x) { return T(x); }, Ix<B>::range(un(b)));
  }
  // An index outside the bounds is handled by the payload's index; nothing is tested beforehand.
  static Int index(const Bounds<T>& b, const T& i) { return Ix<B>::index(un(b), i.unTagged); }
  // Forwarded to the payload's own unsafeIndex and not to index, so whatever checking the payload
  // leaves out stays left out.
  static Int unsafeIndex(const Bounds<T>& b, const T& i) { return Ix<B>::unsafeIndex(un(b), i.unTagged); }
  static Bool inRange(const Bounds<T>& b, const T& i) { return Ix<B>::inRange(un(b), i.unTagged); }
  static Int rangeSize(const Bounds<T>& b) { return Ix<B>::rangeSize(un(b)); }
  static Int unsafeRangeSize(const Bounds<T>& b) { return Ix<B>::unsafeRangeSize(un(b)); }
};

// Bits, FiniteBits and RealFloat of the payload, operation by operation.
#define STRATA_TAGGED_LIFT_BINARY(name) \
  static T name(const T& a, const T& b) { return T(R::name(a.unTagged, b.unTagged)); }
// T and R are not macro parameters: they are the aliases that the struct around each use must
// declare, T the tagged type and R the payload's instance. The count i stays a plain Int.
#define STRATA_TAGGED_LIFT_COUNTED(name) \
  static T name(const T& x, Int i) { return T(R::name(x.unTagged, i)); }
// Res is a single macro argument, so a result type with a comma in it, such as std::pair<Int,
// Int>, would be split in two. That is why floatRange and decodeFloat are written out by hand
// below.
#define STRATA_TAGGED_LIFT_QUERY(Res, name) \
  static Res name(const T& x) { return R::name(x.unTagged); }
template <class S, class B>
  requires IsBits<B>
struct Bits<Tagged<S, B>> {
  using T = Tagged<S, B>;
  using R = Bits<B>;
  // Both operands have the same tag, and the result is tagged again by the macro.
  STRATA_TAGGED_LIFT_BINARY(bitAnd)
  STRATA_TAGGED_LIFT_BINARY(bitOr)
  STRATA_TAGGED_LIFT_BINARY(xor_)
  static T complement(const T& x) { return T(R::complement(x.unTagged)); }
  // Each counted operation reaches the payload's function of the same name. None is built from
  // another, so a payload's special handling of one shift or rotation is preserved.
  STRATA_TAGGED_LIFT_COUNTED(shift)
  STRATA_TAGGED_LIFT_COUNTED(rotate)
  static T zeroBits() { return T(R::zeroBits()); }
  // Like zeroBits, this makes a value from no tagged input, so the tag is that of the instance.
  static T bit(Int i) { return T(R::bit(i)); }
  STRATA_TAGGED_LIFT_COUNTED(setBit)
  STRATA_TAGGED_LIFT_COUNTED(clearBit)
  STRATA_TAGGED_LIFT_COUNTED(complementBit)
  static Bool testBit(const T& x, Int i) { return R::testBit(x.unTagged, i); }
  // Queries return bare results; the payload value is still handed on, so an instance whose answer
  // depends on the value, as an unbounded number's might, sees it.
  STRATA_TAGGED_LIFT_QUERY(Maybe<Int>, bitSizeMaybe)
  STRATA_TAGGED_LIFT_QUERY(Int, bitSize)
  STRATA_TAGGED_LIFT_QUERY(Bool, isSigned)
  STRATA_TAGGED_LIFT_COUNTED(shiftL)
  STRATA_TAGGED_LIFT_COUNTED(unsafeShiftL)
  STRATA_TAGGED_LIFT_COUNTED(shiftR)
  STRATA_TAGGED_LIFT_COUNTED(unsafeShiftR)
  STRATA_TAGGED_LIFT_COUNTED(rotateL)
  STRATA_TAGGED_LIFT_COUNTED(rotateR)
  STRATA_TAGGED_LIFT_QUERY(Int, popCount)
};
// R now names the payload's FiniteBits, so the same macros reach that interface instead of Bits.
// The three answers are plain Int counts without a tag.
template <class S, class B>
  requires IsFiniteBits<B>
struct FiniteBits<Tagged<S, B>> {
  using T = Tagged<S, B>;
  using R = FiniteBits<B>;
  STRATA_TAGGED_LIFT_QUERY(Int, finiteBitSize)
  STRATA_TAGGED_LIFT_QUERY(Int, countLeadingZeros)
  STRATA_TAGGED_LIFT_QUERY(Int, countTrailingZeros)
};
// The same scheme once more, with R as the payload's RealFloat. Results of the payload type are
// tagged; numbers that describe the format, the exponent and the yes-or-no answers are not.
template <class S, class B>
  requires IsRealFloat<B>
struct RealFloat<Tagged<S, B>> {
  using T = Tagged<S, B>;
  using R = RealFloat<B>;
  STRATA_TAGGED_LIFT_QUERY(Integer, floatRadix)
  STRATA_TAGGED_LIFT_QUERY(Int, floatDigits)
  static std::pair<Int, Int> floatRange(const T& x) { return R::floatRange(x.unTagged); }
  // The mantissa and exponent come back untagged, so they can be passed straight to encodeFloat,
  // which puts the tag back on.
  static std::pair<Integer, Int> decodeFloat(const T& x) { return R::decodeFloat(x.unTagged); }
  static T encodeFloat(const Integer& m, Int e) { return T(R::encodeFloat(m, e)); }
  STRATA_TAGGED_LIFT_QUERY(Int, exponent)
  static T significand(const T& x) { return T(R::significand(x.unTagged)); }
  // The count comes first here, the reverse of the counted macro's order, so this one is written
  // out.
  static T scaleFloat(Int n, const T& x) { return T(R::scaleFloat(n, x.unTagged)); }
  STRATA_TAGGED_LIFT_QUERY(Bool, isNaN)
  STRATA_TAGGED_LIFT_QUERY(Bool, isInfinite)
  STRATA_TAGGED_LIFT_QUERY(Bool, isDenormalized)
  STRATA_TAGGED_LIFT_QUERY(Bool, isNegativeZero)
  STRATA_TAGGED_LIFT_QUERY(Bool, isIEEE)
  STRATA_TAGGED_LIFT_BINARY(atan2)
};
#undef STRATA_TAGGED_LIFT_BINARY
#undef STRATA_TAGGED_LIFT_COUNTED
#undef STRATA_TAGGED_LIFT_QUERY

template <class S, class B>
  requires IsStringType<B>
struct IsString<Tagged<S, B>> {
  // Parsing, and whatever happens on text the payload cannot accept, is left to the payload; the
  // tag has no part in the text.
  static Tagged<S, B> fromString(std::string_view s) { return Tagged<S, B>(IsString<B>::fromString(s)); }
};

template <class S, class B>
  requires IsNFData<B>
struct NFData<Tagged<S, B>> {
  // Forcing the payload forces the whole value, because the wrapper holds nothing else.
  static void rnf(const Tagged<S, B>& x) { NFData<B>::rnf(x.unTagged); }
};

template <class S, class B>
  requires IsSemigroup<B>
struct Semigroup<Tagged<S, B>> {
  using T = Tagged<S, B>;
  // Both sides must have the same tag; combining differently tagged values needs a retag first.
  static T sappend(const T& a, const T& b) { return T(Semigroup<B>::sappend(a.unTagged, b.unTagged)); }
  // Unlike sconcat below, this does use the payload's own version, so a shortcut for repetition is
  // kept. Zero and negative counts are passed on for the payload to judge.
  template <std::integral N>
  static T stimes(N n, const T& x) {
    return T(Semigroup<B>::stimes(n, x.unTagged));
  }
  // x1 <> (x2 <> (... <> xn)) with the payload's <>, not its own sconcat.
  static T sconcat(const NonEmpty<T>& ne) {
    // A NonEmpty has at least one element, which is what makes back() valid.
    std::vector<T> v = ne.toList().toVector();
    // The fold starts from the last payload, and the loop therefore begins one place before it.
    // For a, b, c the accumulator is c, then b <> c, then a <> (b <> c); with one element the loop
    // does not run.
    B acc = v.back().unTagged;
    // The accumulator has to stay on the right: swapping the operands would reverse the result for
    // a payload whose <> does not commute, such as text.
    for (auto i = v.rbegin() + 1; i != v.rend(); ++i) acc = Semigroup<B>::sappend(i->unTagged, acc);
    return T(std::move(acc));
  }
};
template <class S, class B>
  requires IsMonoid<B>
struct Monoid<Tagged<S, B>> {
  using T = Tagged<S, B>;
  static T mempty() { return T(Monoid<B>::mempty()); }
  // Combines through the payload's Semigroup, not through its mappend, so the two ways of joining
  // tagged values cannot disagree.
  static T mappend(const T& a, const T& b) { return T(Semigroup<B>::sappend(a.unTagged, b.unTagged)); }
  // x1 <> (... <> (xn <> mempty)), not the payload's own mconcat.
  static T mconcat(const List<T>& xs) {
    // The whole list is collected before any combining, so it has to be finite.
    std::vector<T> v = xs.toVector();
    B acc = Monoid<B>::mempty();
    // Starts at the last element, not one before it as in sconcat, because the accumulator holds
    // mempty and no element yet. For a, b it becomes b <> mempty, then a <> (b <> mempty); an
    // empty list gives mempty.
    for (auto i = v.rbegin(); i != v.rend(); ++i) acc = Semigroup<B>::sappend(i->unTagged, acc);
    return T(std::move(acc));
  }
};

// The four functions given here are the whole of what is specific to Tagged; the base class
// receives this instance and the tagged type as its parameters and provides the rest.
template <class S, class B>
  requires IsStorable<B>
struct Storable<Tagged<S, B>> : StorableDefaults<Storable<Tagged<S, B>>, Tagged<S, B>> {
  using T = Tagged<S, B>;
  static Int sizeOf() { return Storable<B>::sizeOf(); }
  static Int alignment() { return Storable<B>::alignment(); }
  // The pointer is retyped at the same address and k is passed on unchanged. That works because
  // size and alignment are the payload's own, so element k of a tagged array lies where element k
  // of a payload array would.
  static T peekElemOff(Ptr<T> p, Int k) { return T(Storable<B>::peekElemOff(Ptr<B>{p.addr}, k)); }
  static void pokeElemOff(Ptr<T> p, Int k, const T& x) { Storable<B>::pokeElemOff(Ptr<B>{p.addr}, k, x.unTagged); }
};

// -- text forms --------------------------------------------------------------------------

namespace tagged::detail {
// "Tagged x" with x written by sp at precedence 11, parenthesised above 10.
template <class Sp, class B>
void showTagged(const Sp& sp, Int d, const B& x, String& out) {
  // With payload 3, d of 0 to 10 writes "Tagged 3" and d of 11 writes "(Tagged 3)". As the payload
  // is written at 11, a nested value comes out as "Tagged (Tagged 3)". The opening and closing
  // tests must stay the same, or the parentheses would not pair up.
  if (d > 10) out.push_back('(');
  out += "Tagged ";
  sp(11, x, out);
  if (d > 10) out.push_back(')');
}
// T is named by the caller and B is deduced from the reader. The list given to readData has one
// alternative, for the single constructor, and its word has to match the one showTagged writes.
// Read, Read1 and Read2 all come through here.
template <class T, class B>
ReadPrec<T> readTagged(ReadPrec<B> rp) {
  return readData<T>({kiln::readUnaryWith<T>(std::move(rp), "Tagged", [](B&& b) { return T(std::move(b)); })});
}
}  // namespace tagged::detail

template <class S, class B>
  requires IsShow<B>
struct Show<Tagged<S, B>> : ShowDefaults<Show<Tagged<S, B>>, Tagged<S, B>> {
  static void showsPrec(Int d, const Tagged<S, B>& x, String& out) {
    // The lambda gives the payload's showsPrec the shape showTagged expects, which is the shape
    // Show1 and Show2 receive from their callers, so all three write the same text.
    tagged::detail::showTagged([](Int p, const B& b, String& o) { Show<B>::showsPrec(p, b, o); }, d, x.unTagged, out);
  }
};
template <class S, class B>
  requires IsRead<B>
struct Read<Tagged<S, B>> : ReadDefaults<Read<Tagged<S, B>>, Tagged<S, B>> {
  static ReadPrec<Tagged<S, B>> readPrec() { return tagged::detail::readTagged<Tagged<S, B>>(Read<B>::readPrec()); }
};

// -- the functor family over the payload ---------------------------------------------------

template <class S>
struct Functor<TyCon<Tagged, S>> : FunctorDefaults<Functor<TyCon<Tagged, S>>, TyCon<Tagged, S>> {
  // f runs once, immediately, and sees the payload as const. The tag is part of the instance, so
  // mapping cannot change it; retag or the two-parameter first does that.
  template <class Fn, class A>
  static Tagged<S, ResultOf<Fn&, const A&>> fmap(Fn&& f, const Tagged<S, A>& x) {
    return Tagged<S, ResultOf<Fn&, const A&>>(std::invoke(f, x.unTagged));
  }
  // The old payload is never looked at.
  template <class B, class A>
  static Tagged<S, B> mapConst(const B& b, const Tagged<S, A>&) {
    return Tagged<S, B>(b);
  }
};
template <class S>
struct Applicative<TyCon<Tagged, S>> : ApplicativeDefaults<Applicative<TyCon<Tagged, S>>, TyCon<Tagged, S>> {
  // The tag comes from the instance, as the payload alone says nothing about it.
  template <class A>
  static Tagged<S, A> pure(A x) {
    return Tagged<S, A>(std::move(x));
  }
  // The function is itself a payload and is called through a const reference, so a callable that
  // changes its own state, such as a mutable lambda, does not fit.
  template <class FF, class A>
  static Tagged<S, ResultOf<const FF&, const A&>> ap(const Tagged<S, FF>& f, const Tagged<S, A>& x) {
    return Tagged<S, ResultOf<const FF&, const A&>>(std::invoke(f.unTagged, x.unTagged));
  }
  template <class Fn, class A, class B>
  static Tagged<S, ResultOf<Fn&, const A&, const B&>> liftA2(Fn&& f, const Tagged<S, A>& a, const Tagged<S, B>& b) {
    return Tagged<S, ResultOf<Fn&, const A&, const B&>>(std::invoke(f, a.unTagged, b.unTagged));
  }
  // The left value is dropped unread: it has no effect to run, and its tag already agrees by type.
  template <class A, class B>
  static Tagged<S, B> seqRight(const Tagged<S, A>&, const Tagged<S, B>& b) {
    return b;
  }
  template <class A, class B>
  static Tagged<S, A> seqLeft(const Tagged<S, A>& a, const Tagged<S, B>&) {
    return a;
  }
};
template <class S>
struct Monad<TyCon<Tagged, S>> : MonadDefaults<Monad<TyCon<Tagged, S>>, TyCon<Tagged, S>> {
  // The result of f is handed back as it is, with no further Tagged around it, so f itself has to
  // return a value of this family.
  template <class A, class Fn>
  static ResultOf<Fn&, const A&> bind(const Tagged<S, A>& m, Fn&& f) {
    return std::invoke(f, m.unTagged);
  }
};
// One element, the payload: length and null never look at it, the
// one-element folds return it untouched.
template <class S>
struct Foldable<TyCon<Tagged, S>> : FoldableDefaults<Foldable<TyCon<Tagged, S>>, TyCon<Tagged, S>> {
  // With a single element there is nothing to combine, so the monoid's mempty and <> are not used
  // and the result is exactly what f returns.
  template <class Fn, class A>
  static ResultOf<Fn&, const A&> foldMap(Fn&& f, const Tagged<S, A>& x) {
    return std::invoke(f, x.unTagged);
  }
  // The second argument reaches f as an already evaluated Lazy<B>, so f must accept that type.
  // foldrStrict passes a plain B instead.
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Tagged<S, A>& x) {
    return std::invoke(f, x.unTagged, Lazy<B>::ready(std::move(z)));
  }
  template <class Fn, class B, class A>
  static B foldrStrict(Fn&& f, B z, const Tagged<S, A>& x) {
    return std::invoke(f, x.unTagged, std::move(z));
  }
  // The accumulator comes first, the reverse of foldr's order. As there is one step, foldlStrict
  // does the same thing.
  template <class Fn, class B, class A>
  static B foldl(Fn&& f, B z, const Tagged<S, A>& x) {
    return std::invoke(f, std::move(z), x.unTagged);
  }
  template <class Fn, class B, class A>
  static B foldlStrict(Fn&& f, B z, const Tagged<S, A>& x) {
    return std::invoke(f, std::move(z), x.unTagged);
  }
  template <class A>
  static List<A> toList(const Tagged<S, A>& x) {
    return List<A>{x.unTagged};
  }
  template <class A>
  static A fold(const Tagged<S, A>& x) {
    return x.unTagged;
  }
  template <class A>
  static Bool null(const Tagged<S, A>&) {
    return false;
  }
  template <class A>
  static Int length(const Tagged<S, A>&) {
    return 1;
  }
  // Compares with ==, so a NaN payload is not found even when searched for with NaN.
  template <class A>
  static Bool elem(const A& e, const Tagged<S, A>& x) {
    return e == x.unTagged;
  }
  // No comparison takes place, so the payload needs no ordering; there is no empty case that would
  // have to fail, here or in minimum.
  template <class A>
  static A maximum(const Tagged<S, A>& x) {
    return x.unTagged;
  }
  template <class A>
  static A minimum(const Tagged<S, A>& x) {
    return x.unTagged;
  }
  // 0 + x and 1 * x, the literal on the left: the sum of -0.0 is +0.0.
  template <class A>
  static A sum(const Tagged<S, A>& x) {
    return A(0) + x.unTagged;
  }
  // Starting from 1 leaves the sign of zero alone: the product of -0.0 is still -0.0, unlike its
  // sum.
  template <class A>
  static A product(const Tagged<S, A>& x) {
    return A(1) * x.unTagged;
  }
  // The function combines two elements and there is just one, so it is left uncalled. The same
  // holds for foldl1.
  template <class Fn, class A>
  static A foldr1(Fn&&, const Tagged<S, A>& x) {
    return x.unTagged;
  }
  template <class Fn, class A>
  static A foldl1(Fn&&, const Tagged<S, A>& x) {
    return x.unTagged;
  }
};
template <class S>
struct Traversable<TyCon<Tagged, S>> : TraversableDefaults<Traversable<TyCon<Tagged, S>>, TyCon<Tagged, S>> {
  // G, the effect, is named by the caller. f runs once and returns a G of B; fmap then puts the
  // tag on inside the effect. With Maybe as G, a result Just 3 becomes Just (Tagged 3), and
  // Nothing stays Nothing.
  template <class G, class Fn, class A>
  static auto traverse(Fn&& f, const Tagged<S, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Functor<G>::fmap([](const B& b) { return Tagged<S, B>(b); }, std::invoke(f, x.unTagged));
  }
  // Through the monad's bind and return, never its fmap.
  template <class M, class Fn, class A>
  static auto mapM(Fn&& f, const Tagged<S, A>& x) {
    using B = ArgOf<ResultOf<Fn&, const A&>>;
    return Monad<M>::bind(std::invoke(f, x.unTagged),
                          [](const B& b) { return Applicative<M>::pure(Tagged<S, B>(b)); });
  }
  // The payload is already an action, so mapping the identity over it lets mapM do the rewrapping.
  // M must be named, as it is not deduced from MA.
  template <class M, class MA>
  static auto sequence(const Tagged<S, MA>& x) {
    return mapM<M>([](const MA& m) { return m; }, x);
  }
};

// The tags must agree, but the payload types A and B may differ, since eq is the one that compares
// them.
template <class S>
struct Eq1<TyCon<Tagged, S>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const Tagged<S, A>& a, const Tagged<S, B>& b) {
    return eq(a.unTagged, b.unTagged);
  }
};
// As for equality, the order is wholly that of cmp, and nothing is added for the tag or the
// constructor.
template <class S>
struct Ord1<TyCon<Tagged, S>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const Tagged<S, A>& a, const Tagged<S, B>& b) {
    return cmp(a.unTagged, b.unTagged);
  }
};
template <class S>
struct Show1<TyCon<Tagged, S>> : Show1Defaults<Show1<TyCon<Tagged, S>>, TyCon<Tagged, S>> {
  // The function for showing lists of payloads is accepted because the interface passes it, and is
  // not needed for a single field.
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl&, Int d, const Tagged<S, A>& x, String& out) {
    tagged::detail::showTagged(sp, d, x.unTagged, out);
  }
};
template <class S>
struct Read1<TyCon<Tagged, S>> : Read1Defaults<Read1<TyCon<Tagged, S>>, TyCon<Tagged, S>> {
  // The reader for lists of payloads goes unused, for the same reason as in Show1.
  template <class A>
  static ReadPrec<Tagged<S, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>>) {
    return tagged::detail::readTagged<Tagged<S, A>>(std::move(rp));
  }
};

// -- the two-parameter family: whatever is offered for the tag is ignored --------------------

namespace tagged::detail {
// The tag after a function offered for it: its result type where it applies
// to the tag type, else the tag unchanged (the function is never called).
template <class F, class S>
struct RetaggedBy {
  using type = S;
};
// Chosen when F can be called with the tag type. A function from Int to Bool turns the tag Int
// into Bool and leaves a tag such as struct Metres alone. The test happens at compile time without
// any S value, but a generic lambda with a deduced return type still has its body compiled for the
// tag.
template <class F, class S>
  requires std::is_invocable_v<F&, const S&>
struct RetaggedBy<F, S> {
  using type = ResultOf<F&, const S&>;
};
// A forwarding parameter deduces F as a reference for a named function; removing it gives the
// traits the plain callable type.
template <class F, class S>
using RetaggedBy_t = typename RetaggedBy<std::remove_reference_t<F>, S>::type;
// The same for a traversal's function, whose result is an effect.
template <class F, class S>
struct RetraversedBy {
  using type = S;
};
// ArgOf takes the type out of the effect: a function from Int to Maybe<Bool> makes the new tag
// Bool, not Maybe<Bool>.
template <class F, class S>
  requires std::is_invocable_v<F&, const S&>
struct RetraversedBy<F, S> {
  using type = ArgOf<ResultOf<F&, const S&>>;
};
}  // namespace tagged::detail

template <>
struct Bifunctor<TyCon2<Tagged>> : BifunctorDefaults<Bifunctor<TyCon2<Tagged>>, TyCon2<Tagged>> {
  // The first function affects the type of the result and nothing else; it may be one that cannot
  // take the tag, in which case the tag stays as it is.
  template <class F, class G, class S, class B>
  static Tagged<tagged::detail::RetaggedBy_t<F, S>, ResultOf<G&, const B&>> bimap(F&&, G&& g, const Tagged<S, B>& x) {
    return Tagged<tagged::detail::RetaggedBy_t<F, S>, ResultOf<G&, const B&>>(std::invoke(g, x.unTagged));
  }
  // The payload is copied unchanged, so this amounts to a retag whose target is worked out from
  // the function's type.
  template <class F, class S, class B>
  static Tagged<tagged::detail::RetaggedBy_t<F, S>, B> first(F&&, const Tagged<S, B>& x) {
    return Tagged<tagged::detail::RetaggedBy_t<F, S>, B>(x.unTagged);
  }
  // Agrees with fmap of the one-parameter instance: the payload is mapped and the tag kept.
  template <class G, class S, class B>
  static Tagged<S, ResultOf<G&, const B&>> second(G&& g, const Tagged<S, B>& x) {
    return Tagged<S, ResultOf<G&, const B&>>(std::invoke(g, x.unTagged));
  }
};
template <>
struct Bifoldable<TyCon2<Tagged>> : BifoldableDefaults<Bifoldable<TyCon2<Tagged>>, TyCon2<Tagged>> {
  // Returns the payload without combining, so the tag type need not be related to B or be a
  // monoid.
  template <class S, class B>
  static B bifold(const Tagged<S, B>& x) {
    return x.unTagged;
  }
  // Only g decides the result type, as the first function has no element to visit.
  template <class F, class G, class S, class B>
  static ResultOf<G&, const B&> bifoldMap(F&&, G&& g, const Tagged<S, B>& x) {
    return std::invoke(g, x.unTagged);
  }
  // As in foldr above, g receives the accumulator as a ready Lazy<Z>; bifoldl below passes it
  // plain and first.
  template <class F, class G, class Z, class S, class B>
  static Z bifoldr(F&&, G&& g, Z z, const Tagged<S, B>& x) {
    return std::invoke(g, x.unTagged, Lazy<Z>::ready(std::move(z)));
  }
  template <class F, class G, class Z, class S, class B>
  static Z bifoldl(F&&, G&& g, Z z, const Tagged<S, B>& x) {
    return std::invoke(g, std::move(z), x.unTagged);
  }
};
template <>
struct Bitraversable<TyCon2<Tagged>> : BitraversableDefaults<Bitraversable<TyCon2<Tagged>>, TyCon2<Tagged>> {
  // Only h runs, so the effect in the result is h's alone. A first function that would give
  // Nothing does not make the result Nothing; it merely settles the new tag C by its type. G comes
  // first because the caller has to name it.
  template <class G, class F, class H, class S, class B>
  static auto bitraverse(F&&, H&& h, const Tagged<S, B>& x) {
    using C = typename tagged::detail::RetraversedBy<std::remove_reference_t<F>, S>::type;
    using D = ArgOf<ResultOf<H&, const B&>>;
    return Functor<G>::fmap([](const D& d) { return Tagged<C, D>(d); }, std::invoke(h, x.unTagged));
  }
};
template <>
struct Eq2<TyCon2<Tagged>> {
  // Tags A and C may differ and do not influence the answer: equal payloads under different tags
  // compare equal when e2 says so.
  template <class E1, class E2, class A, class B, class C, class D>
  static Bool liftEq2(const E1&, const E2& e2, const Tagged<A, B>& x, const Tagged<C, D>& y) {
    return e2(x.unTagged, y.unTagged);
  }
};
template <>
struct Ord2<TyCon2<Tagged>> {
  // The comparer offered for the tags is not consulted even as a tie-breaker, so the result is
  // c2's alone.
  template <class C1, class C2, class A, class B, class C, class D>
  static Ordering liftCompare2(const C1&, const C2& c2, const Tagged<A, B>& x, const Tagged<C, D>& y) {
    return c2(x.unTagged, y.unTagged);
  }
};
template <>
struct Show2<TyCon2<Tagged>> : Show2Defaults<Show2<TyCon2<Tagged>>, TyCon2<Tagged>> {
  // Of the four functions, one pair per parameter, just the payload's sp2 is used; no tag is
  // written, so two values that differ only in tag give the same text.
  template <class Sp1, class Sl1, class Sp2, class Sl2, class S, class B>
  static void liftShowsPrec2(const Sp1&, const Sl1&, const Sp2& sp2, const Sl2&, Int d, const Tagged<S, B>& x,
                             String& out) {
    tagged::detail::showTagged(sp2, d, x.unTagged, out);
  }
};
template <>
struct Read2<TyCon2<Tagged>> : Read2Defaults<Read2<TyCon2<Tagged>>, TyCon2<Tagged>> {
  // S is fixed by the readers offered for the tag, though neither is run: the text holds no trace
  // of the tag.
  template <class S, class B>
  static ReadPrec<Tagged<S, B>> liftReadPrec2(ReadPrec<S>, ReadPrec<std::vector<S>>, ReadPrec<B> rb,
                                               ReadPrec<std::vector<B>>) {
    return tagged::detail::readTagged<Tagged<S, B>>(std::move(rb));
  }
};

// -- reflection ------------------------------------------------------------------------------

// "Tagged" of module "Data.Tagged" in this deliverable's package, with one
// kind parameter (the tag's kind): forall k. k -> Type -> Type.
template <IsTypeable S, IsTypeable B>
struct Typeable<Tagged<S, B>> {
  // Built on the first call for each pair of types and copied out afterwards. The order of
  // application matters: the tag goes in first and the payload second, giving (Tagged S) B. The
  // names are qualified because this member would otherwise hide the function it calls.
  static TypeRep typeRep() {
    // Instantiated at the ordinary-type kind, then applied to both.
    static const TypeRep r = mkTrApp(mkTrApp(mkTrCon(tagged::taggedTyCon(), {TypeRep()}), strata::typeRep<S>()),
                                     strata::typeRep<B>());
    return r;
  }
};

// The tag must be a Data type too, although no value of it is ever visited.
template <class S, class B>
  requires IsData<S> && IsData<B>
struct Data<Tagged<S, B>> : DataDefaults<Data<Tagged<S, B>>, Tagged<S, B>> {
  using T = Tagged<S, B>;
  // Neither looks at the value.
  static DataType dataTypeOf() { return tagged::taggedDataType(); }
  static Constr toConstr(const T&) { return tagged::taggedConstr(); }
  // z receives the function that builds a T from a payload, and k is then applied once, to that
  // and the payload. The single use of k mirrors the single field.
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const T& x) {
    return k(z(con()), x.unTagged);
  }
  // Index 1 builds; another index raises "gunfold", a primitive constructor
  // the platform's constrIndex error.
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr& c) {
    // The test comes before anything is built. The error function does not return, so the next
    // line is reached with index 1 alone.
    if (constrIndex(c) != 1) tagged::taggedGunfoldError();
    // One use of k for the one field, as in gfoldl, but with no payload handed over: k has to come
    // up with it.
    return k(z(con()));
  }
  // T1 is the requested one-argument constructor (a tag); f, called as
  // f.template operator()<D>(), is given the payload type when T1 is
  // Tagged<S, ·>. C++ types decide, so no representation is compared at
  // run time.
  template <class T1, class F>
  static auto dataCast1(F&& f) -> Maybe<decltype(f.template operator()<B>())> {
    // f is called in the matching branch alone, yet the return type names its result in both, so f
    // must be well formed for B even where the answer is Nothing.
    if constexpr (std::is_same_v<T1, TyCon<Tagged, S>>)
      return Just(f.template operator()<B>());
    else
      return Nothing;
  }
  // T2 is the requested two-argument constructor; f is given the tag and
  // the payload types when it is Tagged.
  template <class T2, class F>
  static auto dataCast2(F&& f) -> Maybe<decltype(f.template operator()<S, B>())> {
    // Matches the constructor with both arguments open, so the tag does not enter the comparison
    // and is handed to f as a type.
    if constexpr (std::is_same_v<T2, TyCon2<Tagged>>)
      return Just(f.template operator()<S, B>());
    else
      return Nothing;
  }

 private:
  // Shared by gfoldl and gunfold, so taking apart and rebuilding use the same constructor
  // function.
  static auto con() {
    return constructor<T, B>([](B b) { return T(std::move(b)); });
  }
};

}  // namespace strata

namespace strata::generics {

// These names repeat those of the run-time record built by taggedTyCon. Nothing ties the two
// together, so a renaming has to be made in both places.
struct TaggedDatatypeMeta {
  static constexpr std::string_view datatypeName = "Tagged";
  static constexpr std::string_view moduleName = "Data.Tagged";
  static constexpr std::string_view packageName = "tagged";
  static constexpr bool isNewtype = true;
};
// conIsRecord goes with the field name given in the selector description below; the two belong
// together.
struct TaggedConstructorMeta {
  static constexpr std::string_view conName = "Tagged";
  static constexpr Fixity conFixity = Prefix;
  static constexpr bool conIsRecord = true;
};
// The laziness stated here is descriptive data for generic code; it does not change how the
// payload is stored.
struct TaggedSelectorMeta {
  static constexpr std::string_view selName = "unTagged";
  static constexpr SourceUnpackedness selSourceUnpackedness = SourceUnpackedness::NoSourceUnpackedness;
  static constexpr SourceStrictness selSourceStrictness = SourceStrictness::NoSourceStrictness;
  static constexpr DecidedStrictness selDecidedStrictness = DecidedStrictness::DecidedLazy;
};
// Three nested layers, for data type, constructor and field, around whatever Field is. The
// conversions below depend on this depth.
template <class Field>
using TaggedRep = D1<TaggedDatatypeMeta, C1<TaggedConstructorMeta, S1<TaggedSelectorMeta, Field>>>;

// One constructor with one field; the conversions only rewrap.
template <class S, class B>
struct Generic<tagged::Tagged<S, B>> {
  using Rep = TaggedRep<K1<B>>;
  // One pair of braces per layer around the payload, and to below takes them off again with one
  // unM1 each, so the two undo each other.
  static Rep from(const tagged::Tagged<S, B>& x) { return Rep{{{K1<B>{x.unTagged}}}}; }
  static tagged::Tagged<S, B> to(const Rep& r) { return tagged::Tagged<S, B>(r.unM1.unM1.unM1.unK1); }
};
// The one-parameter view uses the same three layers, but the leaf is Par1 instead of K1, which
// marks the payload as the parameter and not as a fixed type. The tag stays part of the instance.
template <class S>
struct Generic1<TyCon<tagged::Tagged, S>> {
  template <class P>
  using Rep1 = TaggedRep<Par1<P>>;
  template <class P>
  static Rep1<P> from1(const tagged::Tagged<S, P>& x) {
    return Rep1<P>{{{Par1<P>{x.unTagged}}}};
  }
  // The inverse of from1; the tag is absent from the representation and is restored from the
  // instance.
  template <class P>
  static tagged::Tagged<S, P> to1(const Rep1<P>& r) {
    return tagged::Tagged<S, P>(r.unM1.unM1.unM1.unPar1);
  }
};

}  // namespace strata::generics
