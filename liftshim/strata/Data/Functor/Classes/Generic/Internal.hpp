// Defaults of equality, ordering, text forms and parsing, plain and lifted,
// for any one-parameter constructor with a one-argument generic
// representation (generics::Generic1): each walks the representation with
// one class template per form. A type takes them by calling the entry points
// or by wrapping its values in FunctorClassesDefault.
//
//   bool same = liftshim::eqDefault<TyCon<Pair1>>(x, y);
//   String s; liftshim::showsPrecDefault<TyCon<Pair1>>(11, x, s);
//   auto rs = liftshim::readsPrecDefault<TyCon<Pair1>, Int>(0, "Pair1 1 2");
//
// Lifted forms take the marker first (GEq1<NonV4, R>); element positions
// (Par1, Rec1, Comp1) are implemented for NonV4 only, and the forms left out
// (UAddr text, unboxed readers) have no specialisation.
#pragma once

#include <cmath>
#include <functional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "strata/Control/Exception.hpp"
#include "strata/Data/Functor/Classes.hpp"
#include "strata/Kiln/Generics.hpp"
#include "strata/StackRoom.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata::liftshim {

using namespace strata::generics;  // NOLINT: the forms are this module's vocabulary
using generics::Sum;
using generics::Product;

// ---- shared types -------------------------------------------------------------

struct Options {
  // Read by the text of unboxed fields alone. When true, the text ends in # or ## and signed
  // numbers are written at precedence 0; when false there is no suffix and signed numbers follow
  // the caller's precedence, so a negative one can get parentheses.
  Bool kiln8ShowBehavior;
};
// Used by the text entry points that take no Options. It holds the same value as the constant
// below it, so either one gives the same text.
inline constexpr Options defaultOptions{true};
inline constexpr Options latestKilnOptions{true};

// Markers of the argument records: V4 holds the element's own interface,
// NonV4 the element functions. Only NonV4 records are consumed.
struct V4 {};
struct NonV4 {};

// The primary record has no body, and the V4 form exists just for two equal element types. A V4
// record for two different types therefore fails to compile, since one type's own == could not
// compare them.
template <class V, class A, class B>
struct Eq1Args;
template <class A>
struct Eq1Args<V4, A, A> {};  // the element's == is its Eq
template <class A, class B>
struct Eq1Args<NonV4, A, B> {
  // Takes the left value's element first and the right value's second. The two types may differ,
  // so the walks must keep the sides in order.
  std::function<Bool(const A&, const B&)> eq;
};
template <class V, class A, class B>
struct Ord1Args;
template <class A>
struct Ord1Args<V4, A, A> {};
template <class A, class B>
struct Ord1Args<NonV4, A, B> {
  // Same order of sides as the equality record. Swapping the arguments would turn LT into GT even
  // where both types are the same and the compiler could not object.
  std::function<Ordering(const A&, const B&)> cmp;
};
template <class V, class A>
struct Show1Args;
template <class A>
struct Show1Args<V4, A> {};
template <class A>
struct Show1Args<NonV4, A> {
  // Appends one element at the given precedence. An element in argument position gets 11, so the
  // function itself has to add parentheses around anything that needs them there.
  std::function<void(Int, const A&, String&)> sp;
  // Appends a whole list of elements. A Rec1 field hands it on to Show1 together with sp, while a
  // Par1 field needs sp alone.
  std::function<void(const List<A>&, String&)> sl;
};
template <class V, class A>
struct Read1Args;
template <class A>
struct Read1Args<V4, A> {};
template <class A>
struct Read1Args<NonV4, A> {
  // Reads one element at the precedence of its position, the counterpart of sp.
  ReadPrec<A> rp;
  // Reads a whole list of elements into a vector. The Rec1 form resets its precedence to 0 before
  // use, so the reader need not expect a high one.
  ReadPrec<std::vector<A>> rl;
};

template <class F, class A>
struct FunctorClassesDefault;

namespace detail {
// A field's walk, with stack room unless the field is a scalar (which
// cannot nest): a value as deep as memory allows walks on a host stack.
template <class K, class Fn>
decltype(auto) withRoomFor(Fn&& f) {
  // The choice is made at compile time from the field's type. Arithmetic, enumeration and pointer
  // types are scalars, so an Int field is compared or shown with a direct call, while a field of
  // class type goes through withStackRoom. The decltype(auto) return passes on whatever f returns,
  // including nothing for the text walks.
  if constexpr (std::is_scalar_v<K>)
    return f();
  else
    return withStackRoom(f);
}
}  // namespace detail

// ---- equality -----------------------------------------------------------------

template <class R>
struct GEq;
// These walks are declared without a body, so a representation form that has no specialisation
// stops the build instead of getting an answer at run time. A new form needs one in each family
// that has to accept it.
template <class R>
struct GOrd;
template <class V, class R>
struct GEq1;
template <class V, class R>
struct GOrd1;

template <>
struct GEq<V1> {
  // There are no values of V1 to tell apart. The answer true agrees with the EQ that GOrd gives
  // for the same form.
  static Bool geq(const V1&, const V1&) { return true; }
};
template <>
struct GEq<U1> {
  static Bool geq(const U1&, const U1&) { return true; }
};
template <class K>
struct GEq<K1<K>> {
  static Bool geq(const K1<K>& a, const K1<K>& b) {
    // The conversion fixes the lambda's result as Bool, whatever type the field's own == returns.
    return detail::withRoomFor<K>([&] { return Bool(a.unK1 == b.unK1); });
  }
};
template <class Kind, class Meta, class F>
struct GEq<M1<Kind, Meta, F>> {
  // The metadata is part of the type, hence equal on both sides, and just the content needs
  // comparing. The same step serves the datatype, constructor and selector nodes.
  static Bool geq(const M1<Kind, Meta, F>& a, const M1<Kind, Meta, F>& b) { return GEq<F>::geq(a.unM1, b.unM1); }
};
template <class F, class G>
struct GEq<Sum<F, G>> {
  static Bool geq(const Sum<F, G>& a, const Sum<F, G>& b) {
    // Different sides mean different constructors. The test has to come first, because the line
    // after it picks the accessor for both values by looking at a alone.
    if (a.isL1() != b.isL1()) return false;
    return a.isL1() ? GEq<F>::geq(a.l1(), b.l1()) : GEq<G>::geq(a.r1(), b.r1());
  }
};
template <class F, class G>
struct GEq<Product<F, G>> {
  static Bool geq(const Product<F, G>& a, const Product<F, G>& b) {
    // Fields are compared from left to right and the walk stops at the first difference. A
    // mismatch in an early field thus spares the walk through a deep later one.
    return GEq<F>::geq(a.first, b.first) && GEq<G>::geq(a.second, b.second);
  }
};
template <class P>
struct GEq<Par1<P>> {
  static Bool geq(const Par1<P>& a, const Par1<P>& b) { return a.unPar1 == b.unPar1; }
};
template <class FP>
struct GEq<Rec1<FP>> {
  static Bool geq(const Rec1<FP>& a, const Rec1<FP>& b) {
    using P = ArgOf<FP>;
    // The field is another constructor applied to the element type, so its structure is compared
    // by Eq1 and the elements by their own ==. In a type that holds itself this call can lead back
    // here one level deeper, which is why it asks for stack room.
    return withStackRoom(
        [&] { return Eq1<TagOf<FP>>::liftEq([](const P& x, const P& y) { return x == y; }, a.unRec1, b.unRec1); });
  }
};
template <class FGP>
struct GEq<Comp1<FGP>> {
  static Bool geq(const Comp1<FGP>& a, const Comp1<FGP>& b) {
    using GP = ArgOf<FGP>;
    return withStackRoom([&] {
      // The outer constructor is compared by Eq1, but its elements are themselves representations,
      // not plain values, so each pair goes back to GEq. For a list of optional elements, liftEq
      // pairs up the list cells and GEq<GP> compares the optionals.
      return Eq1<TagOf<FGP>>::liftEq([](const GP& x, const GP& y) { return GEq<GP>::geq(x, y); }, a.unComp1,
                                     b.unComp1);
    });
  }
};

// Unboxed fields: raw comparisons, IEEE 754 equality for the floating forms.
inline Bool eqUAddr(const UAddr& a, const UAddr& b) { return a.uAddr == b.uAddr; }
inline Bool eqUChar(const UChar& a, const UChar& b) { return a.uChar == b.uChar; }
// A NaN is unequal to itself, so a value holding one is not equal to itself either, while 0.0 and
// -0.0 count as equal.
inline Bool eqUDouble(const UDouble& a, const UDouble& b) { return a.uDouble == b.uDouble; }
inline Bool eqUFloat(const UFloat& a, const UFloat& b) { return a.uFloat == b.uFloat; }
inline Bool eqUInt(const UInt& a, const UInt& b) { return a.uInt == b.uInt; }
inline Bool eqUWord(const UWord& a, const UWord& b) { return a.uWord == b.uWord; }
namespace detail {
// Tests == first and < second, and whatever is left becomes GT: (1, 2) gives LT, (2, 2) gives EQ
// and (3, 2) gives GT. The floating forms rely on this fall-through to get an answer for NaN.
template <class T>
constexpr Ordering compareRaw(T a, T b) {
  return a == b ? EQ : a < b ? LT : GT;  // NaN on either side: GT
}
}  // namespace detail
inline Ordering compareUAddr(const UAddr& a, const UAddr& b) {
  // The language leaves < between pointers into unrelated objects unspecified. Comparing the
  // addresses as unsigned integers gives one consistent order for any two of them.
  return detail::compareRaw(reinterpret_cast<std::uintptr_t>(a.uAddr), reinterpret_cast<std::uintptr_t>(b.uAddr));
}
inline Ordering compareUChar(const UChar& a, const UChar& b) {
  // Both sides are widened to an unsigned 32-bit number, so characters are ordered by code point
  // whatever the signedness of the stored type.
  return detail::compareRaw(static_cast<std::uint32_t>(a.uChar), static_cast<std::uint32_t>(b.uChar));
}
inline Ordering compareUDouble(const UDouble& a, const UDouble& b) { return detail::compareRaw(a.uDouble, b.uDouble); }
inline Ordering compareUFloat(const UFloat& a, const UFloat& b) { return detail::compareRaw(a.uFloat, b.uFloat); }
inline Ordering compareUInt(const UInt& a, const UInt& b) { return detail::compareRaw(a.uInt, b.uInt); }
inline Ordering compareUWord(const UWord& a, const UWord& b) { return detail::compareRaw(a.uWord, b.uWord); }

// Writes the four comparison forms of one unboxed type by pasting its name after eq and compare:
// UInt gives eqUInt and compareUInt. Those functions must be declared above the place of use,
// because the GEq and GOrd forms are full specialisations whose names are looked up at once. The
// lifted forms ignore the argument record, since an unboxed field holds no element.
#define STRATA_LIFTSHIM_UREC(U)                                                              \
  template <>                                                                                \
  struct GEq<U> {                                                                            \
    static Bool geq(const U& a, const U& b) { return eq##U(a, b); }                          \
  };                                                                                         \
  template <>                                                                                \
  struct GOrd<U> {                                                                           \
    static Ordering gcompare(const U& a, const U& b) { return compare##U(a, b); }            \
  };                                                                                         \
  template <class V>                                                                         \
  struct GEq1<V, U> {                                                                        \
    template <class Args>                                                                    \
    static Bool gliftEq(const Args&, const U& a, const U& b) { return eq##U(a, b); }          \
  };                                                                                         \
  template <class V>                                                                         \
  struct GOrd1<V, U> {                                                                       \
    template <class Args>                                                                    \
    static Ordering gliftCompare(const Args&, const U& a, const U& b) { return compare##U(a, b); } \
  };
STRATA_LIFTSHIM_UREC(UAddr)
STRATA_LIFTSHIM_UREC(UChar)
STRATA_LIFTSHIM_UREC(UDouble)
STRATA_LIFTSHIM_UREC(UFloat)
STRATA_LIFTSHIM_UREC(UInt)
STRATA_LIFTSHIM_UREC(UWord)
#undef STRATA_LIFTSHIM_UREC

// Lifted equality: RA and RB are the representation at the two element types.
template <class V>
struct GEq1<V, V1> {
  template <class Args, class RB>
  static Bool gliftEq(const Args&, const V1&, const RB&) { return true; }
};
template <class V>
struct GEq1<V, U1> {
  template <class Args>
  static Bool gliftEq(const Args&, const U1&, const U1&) { return true; }
};
// A constant field does not mention the element type, so both sides have the same K and K's own ==
// decides. The argument record is not consulted.
template <class V, class K>
struct GEq1<V, K1<K>> {
  template <class Args>
  static Bool gliftEq(const Args&, const K1<K>& a, const K1<K>& b) {
    return detail::withRoomFor<K>([&] { return Bool(a.unK1 == b.unK1); });
  }
};
template <class V, class Kind, class Meta, class F>
struct GEq1<V, M1<Kind, Meta, F>> {
  // The right side's type is deduced because it is the same representation at another element
  // type. The two line up node by node, as liftEqDefault makes both from the same F, so the walk
  // is chosen by the left side alone.
  template <class Args, class RB>
  static Bool gliftEq(const Args& r, const M1<Kind, Meta, F>& a, const RB& b) {
    return GEq1<V, F>::gliftEq(r, a.unM1, b.unM1);
  }
};
template <class V, class F, class G>
struct GEq1<V, Sum<F, G>> {
  template <class Args, class RB>
  static Bool gliftEq(const Args& r, const Sum<F, G>& a, const RB& b) {
    if (a.isL1() != b.isL1()) return false;
    return a.isL1() ? GEq1<V, F>::gliftEq(r, a.l1(), b.l1()) : GEq1<V, G>::gliftEq(r, a.r1(), b.r1());
  }
};
template <class V, class F, class G>
struct GEq1<V, Product<F, G>> {
  template <class Args, class RB>
  static Bool gliftEq(const Args& r, const Product<F, G>& a, const RB& b) {
    // The same record goes to both halves by reference, so one function serves the element
    // positions found anywhere in the constructor.
    return GEq1<V, F>::gliftEq(r, a.first, b.first) && GEq1<V, G>::gliftEq(r, a.second, b.second);
  }
};
template <class P>
struct GEq1<NonV4, Par1<P>> {
  template <class Args, class RB>
  static Bool gliftEq(const Args& r, const Par1<P>& a, const RB& b) {
    const auto& eq = r.eq;
    // This is where the caller's function meets two elements, left value first.
    return eq(a.unPar1, b.unPar1);
  }
};
template <class FP>
struct GEq1<NonV4, Rec1<FP>> {
  template <class Args, class RB>
  static Bool gliftEq(const Args& r, const Rec1<FP>& a, const RB& b) {
    const auto& eq = r.eq;
    // The caller's function is passed on unchanged, since the elements of this field are the
    // elements of the whole type. When the field is the type itself, as in the tail of a list-like
    // type, Eq1 may come back through liftEqDefault, one level of stack per cell.
    return withStackRoom([&] { return Eq1<TagOf<FP>>::liftEq(eq, a.unRec1, b.unRec1); });
  }
};
template <class FGP>
struct GEq1<NonV4, Comp1<FGP>> {
  template <class Args, class RB>
  static Bool gliftEq(const Args& r, const Comp1<FGP>& a, const RB& b) {
    using GA = ArgOf<FGP>;
    using GB = ArgOf<std::remove_cvref_t<decltype(b.unComp1)>>;
    return withStackRoom([&] {
      // GA and GB are the inner representations at the two element types, and the lambda compares
      // one pair of them with the record r. Capturing r by reference is enough because the
      // comparison has finished when liftEq returns.
      return Eq1<TagOf<FGP>>::liftEq(
          [&r](const GA& x, const GB& y) { return GEq1<NonV4, GA>::gliftEq(r, x, y); }, a.unComp1, b.unComp1);
    });
  }
};

// ---- ordering -----------------------------------------------------------------

template <>
struct GOrd<V1> {
  static Ordering gcompare(const V1&, const V1&) { return EQ; }
};
template <>
struct GOrd<U1> {
  static Ordering gcompare(const U1&, const U1&) { return EQ; }
};
template <class K>
struct GOrd<K1<K>> {
  static Ordering gcompare(const K1<K>& a, const K1<K>& b) {
    // Uses the field type's own ordering through strata::compare, which gives the three-way answer
    // in one call rather than by trying == and then <.
    return detail::withRoomFor<K>([&] { return strata::compare(a.unK1, b.unK1); });
  }
};
template <class Kind, class Meta, class F>
struct GOrd<M1<Kind, Meta, F>> {
  static Ordering gcompare(const M1<Kind, Meta, F>& a, const M1<Kind, Meta, F>& b) {
    return GOrd<F>::gcompare(a.unM1, b.unM1);
  }
};
template <class F, class G>
struct GOrd<Sum<F, G>> {
  static Ordering gcompare(const Sum<F, G>& a, const Sum<F, G>& b) {
    // The left side ranks below the right, so constructors are ordered by their place in the
    // representation. In Sum<X, Sum<Y, Z>>, X against Z is settled here as LT; Y against Z are
    // both on the right, so the nested Sum sees them and gives LT as well.
    if (a.isL1() != b.isL1()) return a.isL1() ? LT : GT;
    return a.isL1() ? GOrd<F>::gcompare(a.l1(), b.l1()) : GOrd<G>::gcompare(a.r1(), b.r1());
  }
};
template <class F, class G>
struct GOrd<Product<F, G>> {
  static Ordering gcompare(const Product<F, G>& a, const Product<F, G>& b) {
    Ordering o = GOrd<F>::gcompare(a.first, b.first);
    // Lexicographic order: the second half counts just when the first is EQ. For fields (1, 5) and
    // (1, 3) the first gives EQ and the second GT; for (1, 9) and (2, 0) the first gives LT and
    // the second is not looked at.
    return o != EQ ? o : GOrd<G>::gcompare(a.second, b.second);
  }
};
template <class P>
struct GOrd<Par1<P>> {
  static Ordering gcompare(const Par1<P>& a, const Par1<P>& b) { return strata::compare(a.unPar1, b.unPar1); }
};
template <class FP>
struct GOrd<Rec1<FP>> {
  static Ordering gcompare(const Rec1<FP>& a, const Rec1<FP>& b) {
    using P = ArgOf<FP>;
    return withStackRoom([&] {
      // Ord1 orders the structure of the field and asks the lambda about the elements, which are
      // compared by their own ordering.
      return Ord1<TagOf<FP>>::liftCompare([](const P& x, const P& y) { return strata::compare(x, y); }, a.unRec1,
                                          b.unRec1);
    });
  }
};
template <class FGP>
struct GOrd<Comp1<FGP>> {
  static Ordering gcompare(const Comp1<FGP>& a, const Comp1<FGP>& b) {
    using GP = ArgOf<FGP>;
    return withStackRoom([&] {
      // The elements of the outer constructor are representations, so they return to GOrd instead
      // of strata::compare, which is meant for plain values.
      return Ord1<TagOf<FGP>>::liftCompare([](const GP& x, const GP& y) { return GOrd<GP>::gcompare(x, y); },
                                           a.unComp1, b.unComp1);
    });
  }
};

template <class V>
struct GOrd1<V, V1> {
  template <class Args, class RB>
  static Ordering gliftCompare(const Args&, const V1&, const RB&) { return EQ; }
};
template <class V>
struct GOrd1<V, U1> {
  template <class Args>
  static Ordering gliftCompare(const Args&, const U1&, const U1&) { return EQ; }
};
// Both sides have the same K here too, so the field's own ordering applies and the caller's
// function plays no part.
template <class V, class K>
struct GOrd1<V, K1<K>> {
  template <class Args>
  static Ordering gliftCompare(const Args&, const K1<K>& a, const K1<K>& b) {
    return detail::withRoomFor<K>([&] { return strata::compare(a.unK1, b.unK1); });
  }
};
template <class V, class Kind, class Meta, class F>
struct GOrd1<V, M1<Kind, Meta, F>> {
  template <class Args, class RB>
  static Ordering gliftCompare(const Args& r, const M1<Kind, Meta, F>& a, const RB& b) {
    return GOrd1<V, F>::gliftCompare(r, a.unM1, b.unM1);
  }
};
template <class V, class F, class G>
struct GOrd1<V, Sum<F, G>> {
  template <class Args, class RB>
  static Ordering gliftCompare(const Args& r, const Sum<F, G>& a, const RB& b) {
    if (a.isL1() != b.isL1()) return a.isL1() ? LT : GT;
    return a.isL1() ? GOrd1<V, F>::gliftCompare(r, a.l1(), b.l1()) : GOrd1<V, G>::gliftCompare(r, a.r1(), b.r1());
  }
};
template <class V, class F, class G>
struct GOrd1<V, Product<F, G>> {
  template <class Args, class RB>
  static Ordering gliftCompare(const Args& r, const Product<F, G>& a, const RB& b) {
    Ordering o = GOrd1<V, F>::gliftCompare(r, a.first, b.first);
    // The same lexicographic rule as in GOrd. The caller's function may therefore not be called
    // for later element positions once an earlier field has decided.
    return o != EQ ? o : GOrd1<V, G>::gliftCompare(r, a.second, b.second);
  }
};
template <class P>
struct GOrd1<NonV4, Par1<P>> {
  template <class Args, class RB>
  static Ordering gliftCompare(const Args& r, const Par1<P>& a, const RB& b) {
    const auto& cmp = r.cmp;
    // Left element first; the result is passed up unchanged and ends the walk unless it is EQ.
    return cmp(a.unPar1, b.unPar1);
  }
};
template <class FP>
struct GOrd1<NonV4, Rec1<FP>> {
  template <class Args, class RB>
  static Ordering gliftCompare(const Args& r, const Rec1<FP>& a, const RB& b) {
    const auto& cmp = r.cmp;
    // Hands the caller's function to the field's own Ord1. Stack room is requested here because a
    // field of the type itself makes the walk as deep as the value.
    return withStackRoom([&] { return Ord1<TagOf<FP>>::liftCompare(cmp, a.unRec1, b.unRec1); });
  }
};
template <class FGP>
struct GOrd1<NonV4, Comp1<FGP>> {
  template <class Args, class RB>
  static Ordering gliftCompare(const Args& r, const Comp1<FGP>& a, const RB& b) {
    using GA = ArgOf<FGP>;
    using GB = ArgOf<std::remove_cvref_t<decltype(b.unComp1)>>;
    return withStackRoom([&] {
      // Each pair of inner representations is ordered by the lifted walk with the same record,
      // which stays alive in the caller until liftCompare returns.
      return Ord1<TagOf<FGP>>::liftCompare(
          [&r](const GA& x, const GB& y) { return GOrd1<NonV4, GA>::gliftCompare(r, x, y); }, a.unComp1, b.unComp1);
    });
  }
};

// ---- entry points: equality and ordering ------------------------------------------

template <class F, class A>
Bool eqDefault(const App<F, A>& x, const App<F, A>& y) {
  using R = Rep1<F, A>;
  // Both values are turned into representations and the walk runs on those. The temporaries live
  // to the end of the return expression, so the walk may hold references into them, and x and y
  // are left unchanged.
  return GEq<R>::geq(Generic1<F>::template from1<A>(x), Generic1<F>::template from1<A>(y));
}
// Works like eqDefault with the GOrd walk. Its result depends on the order of constructors and
// fields in the representation, so rearranging them in a type changes the order of its values.
template <class F, class A>
Ordering compareDefault(const App<F, A>& x, const App<F, A>& y) {
  using R = Rep1<F, A>;
  return GOrd<R>::gcompare(Generic1<F>::template from1<A>(x), Generic1<F>::template from1<A>(y));
}
template <class F, class Eq, class FA, class FB>
Bool liftEqDefault(const Eq& eq, const FA& x, const FB& y) {
  using A = ArgOf<FA>;
  using B = ArgOf<FB>;
  // The element types come from the arguments, and callers name just F. The record stores the
  // function as a std::function, so a call through it costs an indirection for each element
  // compared.
  Eq1Args<NonV4, A, B> r{eq};
  return GEq1<NonV4, Rep1<F, A>>::gliftEq(r, Generic1<F>::template from1<A>(x), Generic1<F>::template from1<B>(y));
}
template <class F, class Eq, class FA, class FB>
Bool liftEqOptions(const Options&, const Eq& eq, const FA& x, const FB& y) {
  // Options affect the text of unboxed fields and nothing else, so they are accepted here without
  // being read.
  return liftEqDefault<F>(eq, x, y);
}
template <class F, class Cmp, class FA, class FB>
Ordering liftCompareDefault(const Cmp& cmp, const FA& x, const FB& y) {
  using A = ArgOf<FA>;
  using B = ArgOf<FB>;
  Ord1Args<NonV4, A, B> r{cmp};
  // The walk is selected by the representation at A, and the right value arrives as the
  // representation at B. Both must come from the same F for their nodes to match.
  return GOrd1<NonV4, Rep1<F, A>>::gliftCompare(r, Generic1<F>::template from1<A>(x),
                                                Generic1<F>::template from1<B>(y));
}
template <class F, class Cmp, class FA, class FB>
Ordering liftCompareOptions(const Options&, const Cmp& cmp, const FA& x, const FB& y) {
  // As with equality, the options have no influence on the result.
  return liftCompareDefault<F>(cmp, x, y);
}

// ---- text forms ---------------------------------------------------------------

// How the fields of one constructor are laid out; Inf holds the operator.
struct ConType {
  // Rec writes named fields in braces, Tup writes parts in parentheses with commas, Pref writes
  // the fields after the name with spaces, and Inf writes the operator between the fields. Writers
  // and readers switch on the same value, which keeps the two in step.
  enum Kind : unsigned char { Rec, Tup, Pref, Inf };
  Kind kind = Pref;
  // Filled for Inf and left empty for the other kinds; the product steps read it in their Inf case
  // alone.
  String op;
  static ConType inf(String o) { return ConType{Inf, std::move(o)}; }
};

// Whether a name is an operator: its first character alone decides.
Bool isSymVar(std::string_view name);

// Answers from the type whether a constructor has no fields: true for U1, also beneath selector
// metadata, and false for the rest. Showing uses it to leave out the space and parentheses, and
// reading uses it to accept the bare name at any precedence.
template <class R>
struct IsNullaryCon {
  static constexpr Bool isNullaryCon() { return false; }
};
template <>
struct IsNullaryCon<U1> {
  static constexpr Bool isNullaryCon() { return true; }
};
template <class Meta, class F>
struct IsNullaryCon<M1<S, Meta, F>> : IsNullaryCon<F> {};

// True for V1 alone, the representation of a type without constructors. The readers use it to
// leave such a type without the parentheses parser.
template <class R>
struct IsNullaryDataType {
  static constexpr Bool isNullaryDataType() { return false; }
};
template <>
struct IsNullaryDataType<V1> {
  static constexpr Bool isNullaryDataType() { return true; }
};

namespace detail {
// The order of the tests matters: a record constructor gets the record layout whatever its name or
// fixity, and a tuple is recognised before fixity is looked at.
template <class Meta>
ConType conType() {
  if (Meta::conIsRecord) return ConType{ConType::Rec, {}};
  std::string_view n = Meta::conName;
  // Tuple names begin with a parenthesis and a comma, as in (,) or (,,). The name () has no comma
  // in second place and falls through to the prefix layout, and the size test guards the two
  // character reads.
  if (n.size() >= 2 && n[0] == '(' && n[1] == ',') return ConType{ConType::Tup, {}};
  if (Meta::conFixity.infix) return ConType::inf(String(n));
  return ConType{ConType::Pref, {}};
}
void showOperator(std::string_view op, String& out);
void showSelName(std::string_view name, String& out);
}  // namespace detail

template <class R>
struct GShow;
template <class R>
struct GShowCon;
template <class V, class R>
struct GShow1;
template <class V, class R>
struct GShow1Con;

// The text of a constructor node, given the shower of its fields under a kind.
template <class Meta, class F, class Sp>
void c1ShowsPrec(const Sp& sp, Int p, const M1<C, Meta, F>& x, String& out) {
  // The layout is worked out once here and handed to the field shower, since the product nodes
  // below cannot see the constructor's metadata.
  ConType k = detail::conType<Meta>();
  constexpr Bool nullary = IsNullaryCon<F>::isNullaryCon();
  if (Meta::conFixity.infix) {
    Int m = Meta::conFixity.precedence;
    // Both operands are shown one level above the operator, whatever its associativity. For an
    // operator of precedence 5, a context of 5 gives no parentheses and a context of 6 does; an
    // operand built with the same operator is shown at 6 and so gets them.
    strata::kiln::showParenIn(p > m, out, [&] { sp(k, m + 1, x.unM1, out); });
    return;
  }
  Bool tup = k.kind == ConType::Tup;
  // Function application has precedence 10, so a constructor with fields gets parentheses at 11,
  // the level of an argument: Pair1 1 2 at 0 becomes (Pair1 1 2) at 11. A bare name needs none,
  // and a tuple brings its own.
  strata::kiln::showParenIn(p > 10 && !nullary && !tup, out, [&] {
    if (!tup) {
      std::string_view n = Meta::conName;
      // An operator constructor used in prefix position has to be written in parentheses, as in
      // (:+) 1 2, or the reader would not accept it there.
      Bool op = !n.empty() && n[0] == ':';
      if (op) out.push_back('(');
      out.append(n);
      if (op) out.push_back(')');
      // The space separates the name from the first field or from the opening brace. Without the
      // test, a constructor with no fields would end in a stray space.
      if (!nullary) out.push_back(' ');
    }
    if (k.kind == ConType::Rec) out.push_back('{');
    if (tup) out.push_back('(');
    // Positional fields are shown as arguments, so an application or a negative number among them
    // gets parentheses. Named fields and tuple parts drop back to 0 further down, because commas,
    // braces and the equals sign already delimit them.
    sp(k, 11, x.unM1, out);
    if (k.kind == ConType::Rec) out.push_back('}');
    if (tup) out.push_back(')');
  });
}
// A selector with an empty name marks a positional field, which keeps the precedence it was given.
// A named field writes its name and an equals sign and then starts again at 0: a field x holding
// -1 gives x = -1, where a positional one at 11 gives (-1).
template <class Meta, class F, class Sp>
void s1ShowsPrec(const Sp& sp, Int p, const M1<S, Meta, F>& x, String& out) {
  std::string_view n = Meta::selName;
  if (n.empty()) {
    sp(p, x.unM1, out);
    return;
  }
  detail::showSelName(n, out);
  out.append(" = ");
  sp(0, x.unM1, out);
}
// A constructor with more than two fields is a nest of products, and the same k goes down to each,
// so the separators agree throughout. Product<a, Product<b, c>> in the prefix layout writes a, a
// space, then b and c in the same way, with no parentheses for the nesting.
template <class F, class G, class Spf, class Spg>
void productShowsPrec(const Spf& spf, const Spg& spg, const ConType& k, Int p, const Product<F, G>& x, String& out) {
  switch (k.kind) {
    case ConType::Rec:
      spf(0, x.first, out);
      out.append(", ");
      spg(0, x.second, out);
      return;
    case ConType::Tup:
      spf(0, x.first, out);
      out.push_back(',');
      spg(0, x.second, out);
      return;
    case ConType::Pref:
      // The precedence is passed on unchanged, since the constructor step has already set it to 11
      // for arguments.
      spf(p, x.first, out);
      out.push_back(' ');
      spg(p, x.second, out);
      return;
    case ConType::Inf:
      // Here p is already one above the operator's own precedence, so both sides are treated
      // alike.
      spf(p, x.first, out);
      out.push_back(' ');
      detail::showOperator(k.op, out);
      out.push_back(' ');
      spg(p, x.second, out);
      return;
  }
}
// A value of an empty type: the text raises a pattern-match failure.
[[noreturn]] void v1ShowsPrec(Int p, const V1& x, String& out);
// These five share one signature so that the macro below can call any of them in the same way. The
// character and word forms take p without using it, as their values have no sign.
void uCharShowsPrec(const Options& o, Int p, const UChar& x, String& out);
void uDoubleShowsPrec(const Options& o, Int p, const UDouble& x, String& out);
void uFloatShowsPrec(const Options& o, Int p, const UFloat& x, String& out);
void uIntShowsPrec(const Options& o, Int p, const UInt& x, String& out);
void uWordShowsPrec(const Options& o, Int p, const UWord& x, String& out);

// Writes the text forms of one unboxed type: as a whole representation, as a constructor field,
// and as a field in the lifted walk. In each of them just the options, the precedence and the
// value matter.
#define STRATA_LIFTSHIM_USHOW(U)                                                               \
  template <>                                                                                  \
  struct GShow<U> {                                                                            \
    static void gshowsPrec(const Options& o, Int p, const U& x, String& out) { u##U##ShowsPrec(o, p, x, out); } \
  };                                                                                           \
  template <>                                                                                  \
  struct GShowCon<U> {                                                                         \
    static void gshowsPrecCon(const Options& o, const ConType&, Int p, const U& x, String& out) { \
      u##U##ShowsPrec(o, p, x, out);                                                           \
    }                                                                                          \
  };                                                                                           \
  template <class V>                                                                           \
  struct GShow1Con<V, U> {                                                                     \
    template <class Args>                                                                      \
    static void gliftShowsPrecCon(const Options& o, const ConType&, const Args&, Int p, const U& x, String& out) { \
      u##U##ShowsPrec(o, p, x, out);                                                           \
    }                                                                                          \
  };
namespace detail {
// The macro pastes a u before the full type name, so for UChar it calls uUCharShowsPrec. These
// forwarders supply those names and must stand before the macro is used, because its full
// specialisations look the names up immediately.
inline void uUCharShowsPrec(const Options& o, Int p, const UChar& x, String& out) { uCharShowsPrec(o, p, x, out); }
inline void uUDoubleShowsPrec(const Options& o, Int p, const UDouble& x, String& out) { uDoubleShowsPrec(o, p, x, out); }
inline void uUFloatShowsPrec(const Options& o, Int p, const UFloat& x, String& out) { uFloatShowsPrec(o, p, x, out); }
inline void uUIntShowsPrec(const Options& o, Int p, const UInt& x, String& out) { uIntShowsPrec(o, p, x, out); }
inline void uUWordShowsPrec(const Options& o, Int p, const UWord& x, String& out) { uWordShowsPrec(o, p, x, out); }
}  // namespace detail
using detail::uUCharShowsPrec;
using detail::uUDoubleShowsPrec;
using detail::uUFloatShowsPrec;
using detail::uUIntShowsPrec;
using detail::uUWordShowsPrec;
STRATA_LIFTSHIM_USHOW(UChar)
STRATA_LIFTSHIM_USHOW(UDouble)
STRATA_LIFTSHIM_USHOW(UFloat)
STRATA_LIFTSHIM_USHOW(UInt)
STRATA_LIFTSHIM_USHOW(UWord)
#undef STRATA_LIFTSHIM_USHOW

template <>
struct GShow<V1> {
  static void gshowsPrec(const Options&, Int p, const V1& x, String& out) { v1ShowsPrec(p, x, out); }
};
template <class Meta, class F>
struct GShow<M1<D, Meta, F>> {
  static void gshowsPrec(const Options& o, Int p, const M1<D, Meta, F>& x, String& out) {
    // The datatype node writes nothing and leaves the precedence alone; the constructor node below
    // it decides about parentheses.
    GShow<F>::gshowsPrec(o, p, x.unM1, out);
  }
};
template <class F, class G>
struct GShow<Sum<F, G>> {
  static void gshowsPrec(const Options& o, Int p, const Sum<F, G>& x, String& out) {
    // The side leaves no mark in the text. It selects the constructor node, which then writes its
    // own name.
    if (x.isL1())
      GShow<F>::gshowsPrec(o, p, x.l1(), out);
    else
      GShow<G>::gshowsPrec(o, p, x.r1(), out);
  }
};
template <class Meta, class F>
struct GShow<M1<C, Meta, F>> {
  static void gshowsPrec(const Options& o, Int p, const M1<C, Meta, F>& x, String& out) {
    // Splits the work: c1ShowsPrec writes the name, brackets and parentheses and calls back for
    // the fields with the layout and precedence it chose. The lambda runs before this call ends,
    // so holding o by reference is enough.
    c1ShowsPrec([&o](const ConType& k, Int d, const F& f, String& s) { GShowCon<F>::gshowsPrecCon(o, k, d, f, s); },
                p, x, out);
  }
};
template <class Meta, class F>
struct GShowCon<M1<S, Meta, F>> {
  static void gshowsPrecCon(const Options& o, const ConType& k, Int p, const M1<S, Meta, F>& x, String& out) {
    // The selector step knows nothing of the layout, so k and o travel in the lambda to whatever
    // the field contains.
    s1ShowsPrec([&](Int d, const F& f, String& s) { GShowCon<F>::gshowsPrecCon(o, k, d, f, s); }, p, x, out);
  }
};
template <>
struct GShowCon<U1> {
  // No fields, no text; the constructor step has already written the name without a space after
  // it.
  static void gshowsPrecCon(const Options&, const ConType&, Int, const U1&, String&) {}
};
template <class F, class G>
struct GShowCon<Product<F, G>> {
  static void gshowsPrecCon(const Options& o, const ConType& k, Int p, const Product<F, G>& x, String& out) {
    productShowsPrec([&](Int d, const F& f, String& s) { GShowCon<F>::gshowsPrecCon(o, k, d, f, s); },
                     [&](Int d, const G& g, String& s) { GShowCon<G>::gshowsPrecCon(o, k, d, g, s); }, k, p, x,
                     out);
  }
};
template <class K>
struct GShowCon<K1<K>> {
  static void gshowsPrecCon(const Options&, const ConType&, Int p, const K1<K>& x, String& out) {
    // The field is shown by its own type at the precedence of its position, so it adds any
    // parentheses itself.
    detail::withRoomFor<K>([&] { Show<K>::showsPrec(p, x.unK1, out); });
  }
};
template <class P>
struct GShowCon<Par1<P>> {
  static void gshowsPrecCon(const Options&, const ConType&, Int p, const Par1<P>& x, String& out) {
    Show<P>::showsPrec(p, x.unPar1, out);
  }
};
template <class FP>
struct GShowCon<Rec1<FP>> {
  static void gshowsPrecCon(const Options&, const ConType&, Int p, const Rec1<FP>& x, String& out) {
    using P = ArgOf<FP>;
    withStackRoom([&] {
      // Show1 may need the text of a single element or of a whole list of them, so both functions
      // are built here from the element type's own Show.
      Show1<TagOf<FP>>::liftShowsPrec([](Int d, const P& e, String& s) { Show<P>::showsPrec(d, e, s); },
                                      [](const List<P>& es, String& s) { strata::showList(es, s); }, p, x.unRec1,
                                      out);
    });
  }
};
template <class FGP>
struct GShowCon<Comp1<FGP>> {
  static void gshowsPrecCon(const Options& o, const ConType& k, Int p, const Comp1<FGP>& x, String& out) {
    using GP = ArgOf<FGP>;
    // Shows one inner representation with the same layout k. The list form below it calls this
    // with precedence 0, since list brackets and commas already separate the items.
    auto sp = [&](Int d, const GP& g, String& s) { GShowCon<GP>::gshowsPrecCon(o, k, d, g, s); };
    withStackRoom([&] {
      Show1<TagOf<FGP>>::liftShowsPrec(
          sp, [&](const List<GP>& gs, String& s) { showListWith([&](const GP& g, String& t) { sp(0, g, t); }, gs, s); },
          p, x.unComp1, out);
    });
  }
};

// Lifted text forms.
template <class V>
struct GShow1<V, V1> {
  template <class Args>
  static void gliftShowsPrec(const Options&, const Args&, Int p, const V1& x, String& out) {
    v1ShowsPrec(p, x, out);
  }
};
template <class V, class Meta, class F>
struct GShow1<V, M1<D, Meta, F>> {
  template <class Args>
  static void gliftShowsPrec(const Options& o, const Args& r, Int p, const M1<D, Meta, F>& x, String& out) {
    GShow1<V, F>::gliftShowsPrec(o, r, p, x.unM1, out);
  }
};
template <class V, class F, class G>
struct GShow1<V, Sum<F, G>> {
  template <class Args>
  static void gliftShowsPrec(const Options& o, const Args& r, Int p, const Sum<F, G>& x, String& out) {
    if (x.isL1())
      GShow1<V, F>::gliftShowsPrec(o, r, p, x.l1(), out);
    else
      GShow1<V, G>::gliftShowsPrec(o, r, p, x.r1(), out);
  }
};
template <class V, class Meta, class F>
struct GShow1<V, M1<C, Meta, F>> {
  template <class Args>
  static void gliftShowsPrec(const Options& o, const Args& r, Int p, const M1<C, Meta, F>& x, String& out) {
    // The record r is held by reference beside the options and travels down to the element
    // positions. The name, brackets and precedence come from the same step as in the plain form,
    // so plain and lifted text have one layout.
    c1ShowsPrec(
        [&](const ConType& k, Int d, const F& f, String& s) { GShow1Con<V, F>::gliftShowsPrecCon(o, k, r, d, f, s); },
        p, x, out);
  }
};
template <class V, class Meta, class F>
struct GShow1Con<V, M1<S, Meta, F>> {
  template <class Args>
  static void gliftShowsPrecCon(const Options& o, const ConType& k, const Args& r, Int p, const M1<S, Meta, F>& x,
                                String& out) {
    s1ShowsPrec([&](Int d, const F& f, String& s) { GShow1Con<V, F>::gliftShowsPrecCon(o, k, r, d, f, s); }, p, x,
                out);
  }
};
template <class V>
struct GShow1Con<V, U1> {
  template <class Args>
  static void gliftShowsPrecCon(const Options&, const ConType&, const Args&, Int, const U1&, String&) {}
};
template <class V, class F, class G>
struct GShow1Con<V, Product<F, G>> {
  template <class Args>
  static void gliftShowsPrecCon(const Options& o, const ConType& k, const Args& r, Int p, const Product<F, G>& x,
                                String& out) {
    productShowsPrec([&](Int d, const F& f, String& s) { GShow1Con<V, F>::gliftShowsPrecCon(o, k, r, d, f, s); },
                     [&](Int d, const G& g, String& s) { GShow1Con<V, G>::gliftShowsPrecCon(o, k, r, d, g, s); }, k,
                     p, x, out);
  }
};
// The field's type is fixed, so its own Show writes it and the caller's functions are not used.
template <class V, class K>
struct GShow1Con<V, K1<K>> {
  template <class Args>
  static void gliftShowsPrecCon(const Options&, const ConType&, const Args&, Int p, const K1<K>& x, String& out) {
    detail::withRoomFor<K>([&] { Show<K>::showsPrec(p, x.unK1, out); });
  }
};
template <class P>
struct GShow1Con<NonV4, Par1<P>> {
  template <class Args>
  static void gliftShowsPrecCon(const Options&, const ConType&, const Args& r, Int p, const Par1<P>& x, String& out) {
    const auto& sp = r.sp;
    // The precedence of the position goes to the caller's function, which must add parentheses
    // itself when it needs them: an argument of a prefix constructor arrives with 11.
    sp(p, x.unPar1, out);
  }
};
template <class FP>
struct GShow1Con<NonV4, Rec1<FP>> {
  template <class Args>
  static void gliftShowsPrecCon(const Options&, const ConType&, const Args& r, Int p, const Rec1<FP>& x,
                                String& out) {
    const auto& sp = r.sp;
    const auto& sl = r.sl;
    // Both caller's functions go to the field's own Show1 unchanged, together with the precedence.
    // For a type that holds itself this call repeats for each level of the value, hence the stack
    // room.
    withStackRoom([&] { Show1<TagOf<FP>>::liftShowsPrec(sp, sl, p, x.unRec1, out); });
  }
};
template <class FGP>
struct GShow1Con<NonV4, Comp1<FGP>> {
  template <class Args>
  static void gliftShowsPrecCon(const Options& o, const ConType& k, const Args& r, Int p, const Comp1<FGP>& x,
                                String& out) {
    using GP = ArgOf<FGP>;
    // Wraps the lifted walk of the inner representation as an element shower, so Show1 of the
    // outer constructor can treat the inner value as an ordinary element. The list form is made
    // from it with precedence 0.
    auto sp = [&](Int d, const GP& g, String& s) { GShow1Con<NonV4, GP>::gliftShowsPrecCon(o, k, r, d, g, s); };
    withStackRoom([&] {
      Show1<TagOf<FGP>>::liftShowsPrec(
          sp, [&](const List<GP>& gs, String& s) { showListWith([&](const GP& g, String& t) { sp(0, g, t); }, gs, s); },
          p, x.unComp1, out);
    });
  }
};

template <class F, class A>
void showsPrecOptions(const Options& o, Int p, const App<F, A>& x, String& out) {
  // p is the precedence of the context, 0 for a value standing alone and 11 for one used as an
  // argument. Text is appended, so whatever out already holds stays in front.
  GShow<Rep1<F, A>>::gshowsPrec(o, p, Generic1<F>::template from1<A>(x), out);
}
template <class F, class A>
void showsPrecDefault(Int p, const App<F, A>& x, String& out) {
  showsPrecOptions<F, A>(defaultOptions, p, x, out);
}
template <class F, class Sp, class Sl, class FA>
void liftShowsPrecOptions(const Options& o, const Sp& sp, const Sl& sl, Int p, const FA& x, String& out) {
  using A = ArgOf<FA>;
  // The record keeps its own std::function copies of sp and sl for the length of this call, and
  // the walk below refers to them.
  Show1Args<NonV4, A> r{sp, sl};
  GShow1<NonV4, Rep1<F, A>>::gliftShowsPrec(o, r, p, Generic1<F>::template from1<A>(x), out);
}
template <class F, class Sp, class Sl, class FA>
void liftShowsPrecDefault(const Sp& sp, const Sl& sl, Int p, const FA& x, String& out) {
  liftShowsPrecOptions<F>(defaultOptions, sp, sl, p, x, out);
}

// ---- parsing --------------------------------------------------------------------

namespace detail {
// The identifier tokens of a name: Foo# lexes as Foo then the symbol #.
ReadPrec<Unit> expectIdent(std::string_view name);
// Mirrors showSelName: a symbolic selector is expected in parentheses and an ordinary one as
// identifier tokens. A change to one of the two has to be made in the other.
ReadPrec<Unit> expectSelName(std::string_view name);
ReadPrec<Unit> expectOperator(std::string_view op);
// Expects three tokens, so spaces between the parentheses and the operator are accepted as well.
ReadPrec<Unit> expectParenSymbol(std::string_view op);
ReadPrec<Unit> expectPunc(const char* p);

// The readings of the whole type at each input position and precedence are
// computed once per run of the parser: an operand that re-enters the type's
// parser (parentheses included) joins the readings already under way there,
// so nesting costs linear time and no C++ stack. One id per representation
// and per plain or lifted reading.
template <class R, bool Lifted>
inline const char shareId = 0;

// The readings of p, or of the same inside a pair of parentheses, at n.
template <class R, bool Lifted>
ReadP<R> sharedParensAt(const ReadPrec<R>& p, Int n) {
  // The entry is identified by the address of shareId, not by its value, together with n. Being an
  // inline variable it has one address per R and reading in the whole program, so different types
  // cannot mix their readings. The parser is captured by value because it may run after this call
  // has returned.
  return readp::memo<R>(&shareId<R, Lifted>, n, [p, n] {
    // Inside parentheses the precedence starts again at the minimum: with n at 11, Pair1 1 2 is
    // refused, but (Pair1 1 2) is read with p at 0 between the parentheses. The recursive call
    // stands inside the function given to memo; made outside it, it would call itself without end
    // while the parser is being built. Doubled parentheses go through the same rule once more.
    return readp::plus(p.at(n), readp::then(strata::kiln::openParenP(),
                                            readp::thenLeft(sharedParensAt<R, Lifted>(p, readprec::minPrec),
                                                            strata::kiln::closeParenP())));
  });
}
// parens(p), with its readings shared per position and precedence.
template <class R, bool Lifted>
ReadPrec<R> sharedParens(ReadPrec<R> p) {
  // The precedence is known when the parser is run, not when it is built, so the lookup waits
  // inside the lambda.
  return ReadPrec<R>([p = std::move(p)](Int n) { return sharedParensAt<R, Lifted>(p, n); });
}
}  // namespace detail

template <class R>
struct GRead;
template <class R>
struct GReadCon;
template <class V, class R>
struct GRead1;
template <class V, class R>
struct GRead1Con;

// The parser of one constructor node, given the builder of its fields' parser.
template <class Meta, class F, class Rpc>
ReadPrec<M1<C, Meta, F>> c1ReadPrec(const Rpc& rpc) {
  using M = M1<C, Meta, F>;
  ConType k = detail::conType<Meta>();
  // Puts the constructor node back around the fields that were read, since the walk has to deliver
  // a complete representation.
  auto wrap = [](F&& f) { return M{std::move(f)}; };
  if (Meta::conFixity.infix) {
    Int m = Meta::conFixity.precedence;
    // No name is expected in front, because the product step reads the operator between the
    // operands. The limit m refuses the form in a tighter context, and the selector step raises
    // each operand to m + 1, matching the showing side: for precedence 5 the operands are read at
    // 6.
    return readprec::prec(m, readprec::fmap(wrap, rpc(k)));
  }
  std::string_view n = Meta::conName;
  // Builds the parser of the fields with their brackets. The lambda runs at once, so its
  // references to k and rpc do not outlive them.
  ReadPrec<F> fields = [&] {
    switch (k.kind) {
      case ConType::Rec:
        return readprec::then(detail::expectPunc("{"), readprec::thenLeft(rpc(k), detail::expectPunc("}")));
      case ConType::Tup:
        // For a tuple the parentheses belong to the value and are required, unlike the optional
        // ones the type's parser adds around it.
        return paren(rpc(k));
      default:
        return rpc(k);
    }
  }();
  // A tuple has no separate name to read. Another constructor's name comes before its fields, in
  // parentheses when it is an operator in prefix position, which matches what c1ShowsPrec writes.
  ReadPrec<F> body = k.kind == ConType::Tup ? fields
                     : (!n.empty() && n[0] == ':')
                         ? readprec::then(detail::expectParenSymbol(n), fields)
                         : readprec::then(detail::expectIdent(n), fields);
  // A constructor without fields has no precedence limit, so its bare name is also read at 11, as
  // an argument.
  if (IsNullaryCon<F>::isNullaryCon()) return readprec::fmap(wrap, body);
  // Ordinary constructors are refused above 10, so Pair1 1 2 in an argument position needs
  // parentheses. A record is accepted up to 11, because its braces already bind the fields to the
  // name; text written with parentheses around it is read too.
  return readprec::prec(k.kind == ConType::Rec ? 11 : 10, readprec::fmap(wrap, body));
}
template <class Meta, class F>
ReadPrec<M1<S, Meta, F>> s1ReadPrec(ReadPrec<F> rp) {
  using M = M1<S, Meta, F>;
  auto wrap = [](F&& f) { return M{std::move(f)}; };
  std::string_view n = Meta::selName;
  // A positional field is read one level above its constructor: 10 becomes 11 for a prefix
  // constructor, and m becomes m + 1 for an operator. This is what forces parentheses around an
  // application used as a field.
  if (n.empty()) return readprec::fmap(wrap, readprec::step(std::move(rp)));
  // After the equals sign the precedence goes back to the minimum, so a named field such as x = -1
  // needs no parentheses.
  return readprec::fmap(wrap, readprec::then(detail::expectSelName(n),
                                             readprec::then(detail::expectPunc("="), readprec::reset(std::move(rp)))));
}
namespace detail {
template <class F, class G>
ReadPrec<Product<F, G>> productReadPrec(ReadPrec<F> l, ReadPrec<G> r, const ConType& k) {
  // The left part is copied and the right one moved, since a single reading of the left may be
  // combined with several readings of the right.
  auto pair = [](const F& f, G&& g) { return Product<F, G>{f, std::move(g)}; };
  switch (k.kind) {
    case ConType::Rec:
    case ConType::Tup:
      // Records and tuples share this case because the comma is read as a token, so the space that
      // records write after it makes no difference.
      return readprec::liftA2(pair, std::move(l), readprec::then(expectPunc(","), std::move(r)));
    case ConType::Pref:
      // No separator is expected; the lexer finds where one field ends and the next begins.
      return readprec::liftA2(pair, std::move(l), std::move(r));
    case ConType::Inf:
      // The operator is read between the two operands, either bare or in backquotes, as
      // showOperator writes it.
      return readprec::liftA2(pair, std::move(l), readprec::then(expectOperator(k.op), std::move(r)));
  }
  // The switch covers the four kinds, so this empty parser, which has no readings, is just there
  // for a value outside the enumeration.
  return {};
}
}  // namespace detail

template <>
struct GRead<V1> {
  // An empty type has no text that stands for a value, so its parser has no readings.
  static ReadPrec<V1> greadPrec() { return {}; }
};
template <class Meta, class F>
struct GRead<M1<D, Meta, F>> {
  static ReadPrec<M1<D, Meta, F>> greadPrec() {
    using M = M1<D, Meta, F>;
    auto inner = readprec::fmap([](F&& f) { return M{std::move(f)}; }, GRead<F>::greadPrec());
    // With nothing to read inside them, parentheses would make the parser search the input for a
    // value that cannot follow.
    if (IsNullaryDataType<F>::isNullaryDataType()) return inner;
    // The flag false gives the plain readings their own identity, separate from the lifted
    // readings of the same representation.
    return detail::sharedParens<M, false>(std::move(inner));
  }
};
template <class F, class G>
struct GRead<Sum<F, G>> {
  static ReadPrec<Sum<F, G>> greadPrec() {
    using SG = Sum<F, G>;
    // Both sides are tried and the readings of both are kept, so the order of constructors does
    // not decide which one wins. Text that fits two constructors gives two results.
    return readprec::plus(readprec::fmap([](F&& f) { return SG(L1<F>{std::move(f)}); }, GRead<F>::greadPrec()),
                          readprec::fmap([](G&& g) { return SG(R1<G>{std::move(g)}); }, GRead<G>::greadPrec()));
  }
};
template <class Meta, class F>
struct GRead<M1<C, Meta, F>> {
  static ReadPrec<M1<C, Meta, F>> greadPrec() {
    // Supplies the builder of the field parser; c1ReadPrec calls it with the layout it derived, so
    // the separators match the brackets around them.
    return c1ReadPrec<Meta, F>([](const ConType& k) { return GReadCon<F>::greadPrecCon(k); });
  }
};
template <class Meta, class F>
struct GReadCon<M1<S, Meta, F>> {
  static ReadPrec<M1<S, Meta, F>> greadPrecCon(const ConType& k) {
    return s1ReadPrec<Meta, F>(GReadCon<F>::greadPrecCon(k));
  }
};
template <>
struct GReadCon<U1> {
  // Succeeds without taking any input, since the constructor's name has already been read.
  static ReadPrec<U1> greadPrecCon(const ConType&) { return readprec::pure(U1{}); }
};
template <class F, class G>
struct GReadCon<Product<F, G>> {
  static ReadPrec<Product<F, G>> greadPrecCon(const ConType& k) {
    return detail::productReadPrec(GReadCon<F>::greadPrecCon(k), GReadCon<G>::greadPrecCon(k), k);
  }
};
template <class K>
struct GReadCon<K1<K>> {
  // Built when run, so that a type whose fields hold the type itself does
  // not build its parser without end.
  static ReadPrec<K1<K>> greadPrecCon(const ConType&) {
    return ReadPrec<K1<K>>([](Int n) {
      // The field type's own reader is fetched each time this runs and receives the precedence of
      // the position.
      return readp::fmap([](K&& x) { return K1<K>{std::move(x)}; }, Read<K>::readPrec().at(n));
    });
  }
};
template <class P>
struct GReadCon<Par1<P>> {
  static ReadPrec<Par1<P>> greadPrecCon(const ConType&) {
    return readprec::fmap([](P&& x) { return Par1<P>{std::move(x)}; }, Read<P>::readPrec());
  }
};
template <class FP>
struct GReadCon<Rec1<FP>> {
  static ReadPrec<Rec1<FP>> greadPrecCon(const ConType&) {
    using P = ArgOf<FP>;
    // Delayed for the same reason as the constant field: the field can be the type being read, and
    // asking for its reader while building would come back here.
    return ReadPrec<Rec1<FP>>([](Int n) {
      return readp::fmap([](FP&& x) { return Rec1<FP>{std::move(x)}; },
                         Read1<TagOf<FP>>::liftReadPrec(Read<P>::readPrec(), Read<P>::readListPrec()).at(n));
    });
  }
};
template <class FGP>
struct GReadCon<Comp1<FGP>> {
  static ReadPrec<Comp1<FGP>> greadPrecCon(const ConType& k) {
    using GP = ArgOf<FGP>;
    // k is copied because the caller's layout is a local variable of c1ReadPrec, which has
    // returned by the time this parser runs.
    return ReadPrec<Comp1<FGP>>([k](Int n) {
      auto inner = GReadCon<GP>::greadPrecCon(k);
      // The inner parser serves twice, for a single element and, through listOf, for a list of
      // them, as Read1 takes both.
      return readp::fmap([](FGP&& x) { return Comp1<FGP>{std::move(x)}; },
                         Read1<TagOf<FGP>>::liftReadPrec(inner, listOf(inner)).at(n));
    });
  }
};

// Lifted parsers: R is the representation at the element type of the record.
template <class V>
struct GRead1<V, V1> {
  template <class Args>
  static ReadPrec<V1> gliftReadPrec(const Args&) {
    return {};
  }
};
template <class V, class Meta, class F>
struct GRead1<V, M1<D, Meta, F>> {
  // Without the type's parentheses: the caller puts them around the value it
  // makes of the representation (the smaller of the two to carry).
  template <class Args>
  static ReadPrec<M1<D, Meta, F>> gliftReadPrecBare(const Args& r) {
    using M = M1<D, Meta, F>;
    return readprec::fmap([](F&& f) { return M{std::move(f)}; }, GRead1<V, F>::gliftReadPrec(r));
  }
  // Known at compile time and asked for by readThroughRep, which needs to decide about the
  // parentheses for the bare parser itself.
  static constexpr bool nullary() { return IsNullaryDataType<F>::isNullaryDataType(); }
  template <class Args>
  static ReadPrec<M1<D, Meta, F>> gliftReadPrec(const Args& r) {
    if (nullary()) return gliftReadPrecBare(r);
    // Here the shared readings are whole representations at the datatype node, under the lifted
    // flag. readThroughRep takes the bare parser instead and shares the finished values.
    return detail::sharedParens<M1<D, Meta, F>, true>(gliftReadPrecBare(r));
  }
};
template <class V, class F, class G>
struct GRead1<V, Sum<F, G>> {
  template <class Args>
  static ReadPrec<Sum<F, G>> gliftReadPrec(const Args& r) {
    using SG = Sum<F, G>;
    // As in the plain form, both sides are tried, and the same record supplies the element readers
    // to each.
    return readprec::plus(
        readprec::fmap([](F&& f) { return SG(L1<F>{std::move(f)}); }, GRead1<V, F>::gliftReadPrec(r)),
        readprec::fmap([](G&& g) { return SG(R1<G>{std::move(g)}); }, GRead1<V, G>::gliftReadPrec(r)));
  }
};
template <class V, class Meta, class F>
struct GRead1<V, M1<C, Meta, F>> {
  template <class Args>
  static ReadPrec<M1<C, Meta, F>> gliftReadPrec(const Args& r) {
    // Holding r by reference is enough, because c1ReadPrec calls this builder before it returns.
    // Parsers that run later must copy what they need from r, as the Rec1 form does.
    return c1ReadPrec<Meta, F>([&r](const ConType& k) { return GRead1Con<V, F>::gliftReadPrecCon(k, r); });
  }
};
template <class V, class Meta, class F>
struct GRead1Con<V, M1<S, Meta, F>> {
  template <class Args>
  static ReadPrec<M1<S, Meta, F>> gliftReadPrecCon(const ConType& k, const Args& r) {
    return s1ReadPrec<Meta, F>(GRead1Con<V, F>::gliftReadPrecCon(k, r));
  }
};
template <class V>
struct GRead1Con<V, U1> {
  template <class Args>
  static ReadPrec<U1> gliftReadPrecCon(const ConType&, const Args&) {
    return readprec::pure(U1{});
  }
};
template <class V, class F, class G>
struct GRead1Con<V, Product<F, G>> {
  template <class Args>
  static ReadPrec<Product<F, G>> gliftReadPrecCon(const ConType& k, const Args& r) {
    return detail::productReadPrec(GRead1Con<V, F>::gliftReadPrecCon(k, r), GRead1Con<V, G>::gliftReadPrecCon(k, r),
                                   k);
  }
};
template <class V, class K>
struct GRead1Con<V, K1<K>> {
  template <class Args>
  static ReadPrec<K1<K>> gliftReadPrecCon(const ConType& k, const Args&) {
    // The element readers do not concern a constant field, so it uses the plain parser, including
    // its delayed construction.
    return GReadCon<K1<K>>::greadPrecCon(k);
  }
};
template <class P>
struct GRead1Con<NonV4, Par1<P>> {
  template <class Args>
  static ReadPrec<Par1<P>> gliftReadPrecCon(const ConType&, const Args& r) {
    // The element reader is used as it stands and receives the precedence set by the selector
    // step, 11 for an argument of a prefix constructor.
    return readprec::fmap([](P&& x) { return Par1<P>{std::move(x)}; }, r.rp);
  }
};
template <class FP>
struct GRead1Con<NonV4, Rec1<FP>> {
  template <class Args>
  static ReadPrec<Rec1<FP>> gliftReadPrecCon(const ConType&, const Args& r) {
    // Both readers are copied into the lambda, since the record may be gone when the parser runs.
    // The list reader is reset to the minimum precedence, so a list in argument position is read
    // by the same rules as one standing alone.
    return ReadPrec<Rec1<FP>>([rp = r.rp, rl = r.rl](Int n) {
      return readp::fmap([](FP&& x) { return Rec1<FP>{std::move(x)}; },
                         Read1<TagOf<FP>>::liftReadPrec(rp, readprec::reset(rl)).at(n));
    });
  }
};
template <class FGP>
struct GRead1Con<NonV4, Comp1<FGP>> {
  template <class Args>
  static ReadPrec<Comp1<FGP>> gliftReadPrecCon(const ConType& k, const Args& r) {
    using GP = ArgOf<FGP>;
    // Built at once, while k and r are still alive, unlike the plain form, which delays this step.
    // The result is copied for the list reader and then passed on.
    auto inner = GRead1Con<NonV4, GP>::gliftReadPrecCon(k, r);
    return readprec::fmap([](FGP&& x) { return Comp1<FGP>{std::move(x)}; },
                          Read1<TagOf<FGP>>::liftReadPrec(inner, listOf(inner)));
  }
};

// The parser of a value through its representation, the type's parentheses
// around the value made of it: the run's table of readings per position
// holds values, not their (larger) representations. The plain reader is the
// lifted one at A's own readers, so an operand of the type's own kind (a
// Rec1 field) shares the table with the value around it.
template <class F, class A, class W>
ReadPrec<W> readThroughRep(Read1Args<NonV4, A> r, W (*make)(Rep1<F, A>&&)) {
  using D = GRead1<NonV4, Rep1<F, A>>;
  // make turns each representation into a W as soon as it has been read, before the parentheses
  // are added, so the shared table below receives finished values.
  auto inner = readprec::fmap(make, D::gliftReadPrecBare(r));
  // For a type without constructors the bare parser is returned, which has no readings and needs
  // neither parentheses nor a table.
  if (D::nullary()) return inner;
  // The table is identified by W, so readers that deliver the same W share one, while the wrapper
  // and the type it wraps have separate ones.
  return detail::sharedParens<W, true>(std::move(inner));
}
template <class F, class A>
Read1Args<NonV4, A> ownReaders() {
  Read1Args<NonV4, A> r;
  // When A has no reader, both members stay empty parsers. The code still compiles, and
  // constructors without an element position can be read, but a Par1 field then has no readings.
  if constexpr (IsRead<A>) r = {Read<A>::readPrec(), Read<A>::readListPrec()};
  return r;
}

// The lifted parser as a precedence parser (what Read1 asks for).
template <class F, class A>
ReadPrec<App<F, A>> liftReadPrecDefault(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
  // The plus sign turns the lambda into a plain function pointer. Without it the compiler could
  // not deduce W, because deduction does not look through a lambda's conversion.
  return readThroughRep<F, A>(Read1Args<NonV4, A>{std::move(rp), std::move(rl)},
                              +[](Rep1<F, A>&& x) { return Generic1<F>::template to1<A>(x); });
}

template <class F, class A>
std::vector<std::pair<App<F, A>, String>> readsPrecDefault(Int d, std::string_view s) {
  // Returns each reading together with the text left after it, and an empty vector when there is
  // none. With d at 0, Pair1 1 2 is read; with d at 11 the same text gives nothing, while (Pair1 1
  // 2) is read.
  return readprec::readPrec_to_S(
      readThroughRep<F, A>(ownReaders<F, A>(), +[](Rep1<F, A>&& x) { return Generic1<F>::template to1<A>(x); }),
      d)(s);
}
// rp is given the context precedence; rl ignores it.
template <class F, class A, class Rp, class Rl>
std::vector<std::pair<App<F, A>, String>> liftReadsPrecDefault(const Rp& rp, const Rl& rl, Int d, std::string_view s) {
  // Turns the two string readers into precedence parsers first. The lambda copies rl because the
  // parser holds on to it, and drops the precedence that readS_to_Prec supplies.
  return readprec::readPrec_to_S(
      liftReadPrecDefault<F, A>(readprec::readS_to_Prec(rp),
                                readprec::readS_to_Prec([rl](Int, const String& in) { return rl(in); })),
      d)(s);
}
template <class F, class A, class Rp, class Rl>
std::vector<std::pair<App<F, A>, String>> liftReadsPrecOptions(const Options&, const Rp& rp, const Rl& rl, Int d,
                                                             std::string_view s) {
  // The options govern how unboxed fields are written, so reading takes them without using them.
  return liftReadsPrecDefault<F, A>(rp, rl, d, s);
}

// ---- the wrapper ------------------------------------------------------------------

// A value whose interfaces are the generic defaults above, each there when
// F has a one-argument representation (IsGeneric1); wrapping is free. The
// walk's own needs (the fields' equality, order, text form) are not asked
// for: for a type whose fields hold the type itself, asking would depend on
// the answer.
template <class F, class A>
struct FunctorClassesDefault {
  // The single member, so W{x} wraps a value directly and the functions below work on it without
  // further unpacking.
  App<F, A> getFunctorClassesDefault;

  friend Bool operator==(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return eqDefault<F, A>(x.getFunctorClassesDefault, y.getFunctorClassesDefault);
  }
  // The exact negation of ==, so a value with a NaN in an unboxed floating field gives false for
  // == and true for != when compared with itself.
  friend Bool operator!=(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return !eqDefault<F, A>(x.getFunctorClassesDefault, y.getFunctorClassesDefault);
  }
  // Converts the library's three-way result to the standard one. The operators below call cmp
  // themselves, so each of them walks the two values once and does not pass through here.
  friend std::strong_ordering operator<=>(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return toStrongOrdering(compareDefault<F, A>(x.getFunctorClassesDefault, y.getFunctorClassesDefault));
  }
  // The name cmp is found because a friend defined inside the class is looked up in the class's
  // scope; moved outside, it would need the qualified name.
  friend Bool operator<(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return cmp(x, y) == LT;
  }
  // Accepts LT and EQ with a single walk, where a separate test for < and then == would go through
  // the values twice.
  friend Bool operator<=(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return cmp(x, y) != GT;
  }
  friend Bool operator>(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return cmp(x, y) == GT;
  }
  friend Bool operator>=(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return cmp(x, y) != LT;
  }
  // The caller's values, not rebuilt ones: the second on EQ for max, the first for min.
  friend const FunctorClassesDefault& max(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return cmp(x, y) == GT ? x : y;
  }
  // Returns a reference to one of the arguments, so a result taken from temporaries must be used
  // before the full expression ends. The same holds for max.
  friend const FunctorClassesDefault& min(const FunctorClassesDefault& x, const FunctorClassesDefault& y)
    requires generics::IsGeneric1<F>
  {
    return cmp(x, y) == GT ? y : x;
  }

 private:
  // The one place where the wrapper's order is computed; the operators, max and min differ just in
  // which of the three answers they look for.
  static Ordering cmp(const FunctorClassesDefault& x, const FunctorClassesDefault& y) {
    return compareDefault<F, A>(x.getFunctorClassesDefault, y.getFunctorClassesDefault);
  }
};

}  // namespace strata::liftshim

namespace strata {

// Gives the wrapper the text of the value inside, with no mention of the wrapper, so wrapping does
// not change what is shown. Just showsPrec is written here; ShowDefaults receives this very type
// so that it can build on it.
template <class F, class A>
  requires generics::IsGeneric1<F>
struct Show<liftshim::FunctorClassesDefault<F, A>> : ShowDefaults<Show<liftshim::FunctorClassesDefault<F, A>>,
                                                                  liftshim::FunctorClassesDefault<F, A>> {
  static void showsPrec(Int d, const liftshim::FunctorClassesDefault<F, A>& x, String& out) {
    liftshim::showsPrecDefault<F, A>(d, x.getFunctorClassesDefault, out);
  }
};
// Reads the same text that Show writes, again without a wrapper name, so the text of a plain value
// can be read straight into a wrapper.
template <class F, class A>
  requires generics::IsGeneric1<F>
struct Read<liftshim::FunctorClassesDefault<F, A>>
    : ReadDefaults<Read<liftshim::FunctorClassesDefault<F, A>>, liftshim::FunctorClassesDefault<F, A>> {
  static ReadPrec<liftshim::FunctorClassesDefault<F, A>> readPrec() {
    using W = liftshim::FunctorClassesDefault<F, A>;
    // The function builds the wrapper directly from the representation, so the shared table for
    // this reader holds wrappers. The element readers are A's own, as in readsPrecDefault.
    return liftshim::readThroughRep<F, A>(liftshim::ownReaders<F, A>(), +[](generics::Rep1<F, A>&& r) {
      return W{generics::Generic1<F>::template to1<A>(r)};
    });
  }
};
// Describes the wrapper with F fixed and the element type left open, which is what lets the two
// sides of liftEq have different element types.
template <class F>
  requires generics::IsGeneric1<F>
struct Eq1<TyCon<liftshim::FunctorClassesDefault, F>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const liftshim::FunctorClassesDefault<F, A>& x,
                     const liftshim::FunctorClassesDefault<F, B>& y) {
    return liftshim::liftEqDefault<F>(eq, x.getFunctorClassesDefault, y.getFunctorClassesDefault);
  }
};
// The lifted order ignores the wrapper and comes from the generic walk over the value, so it
// agrees with the wrapper's own <=> when cmp is the element's ordering.
template <class F>
  requires generics::IsGeneric1<F>
struct Ord1<TyCon<liftshim::FunctorClassesDefault, F>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const liftshim::FunctorClassesDefault<F, A>& x,
                              const liftshim::FunctorClassesDefault<F, B>& y) {
    return liftshim::liftCompareDefault<F>(cmp, x.getFunctorClassesDefault, y.getFunctorClassesDefault);
  }
};
// Passes the element functions and the precedence straight through, so wrapped values also leave
// no trace in lifted text.
template <class F>
  requires generics::IsGeneric1<F>
struct Show1<TyCon<liftshim::FunctorClassesDefault, F>>
    : Show1Defaults<Show1<TyCon<liftshim::FunctorClassesDefault, F>>, TyCon<liftshim::FunctorClassesDefault, F>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const liftshim::FunctorClassesDefault<F, A>& x,
                            String& out) {
    liftshim::liftShowsPrecDefault<F>(sp, sl, d, x.getFunctorClassesDefault, out);
  }
};
// The counterpart of the lifted text form. With it a wrapper can itself be a Rec1 or Comp1 field
// of another type and be read there.
template <class F>
  requires generics::IsGeneric1<F>
struct Read1<TyCon<liftshim::FunctorClassesDefault, F>>
    : Read1Defaults<Read1<TyCon<liftshim::FunctorClassesDefault, F>>, TyCon<liftshim::FunctorClassesDefault, F>> {
  template <class A>
  static ReadPrec<liftshim::FunctorClassesDefault<F, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    using W = liftshim::FunctorClassesDefault<F, A>;
    // Reads the plain value with its parentheses first and wraps the result afterwards, so this
    // reader shares the table of App<F, A> rather than the one the wrapper's own Read uses.
    return readprec::fmap([](App<F, A>&& x) { return W{std::move(x)}; },
                          liftshim::liftReadPrecDefault<F, A>(std::move(rp), std::move(rl)));
  }
};

}  // namespace strata
