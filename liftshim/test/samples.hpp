// Sample types for the generic defaults: a representation written out by
// hand per type, so every form and every constructor layout can be shown.
#pragma once

#include <memory>

#include "strata/Data/Functor/Classes/Generic.hpp"

namespace samples {

using namespace strata;
using namespace strata::generics;
using generics::Product;
using generics::Sum;

// A string literal usable as a template argument: the characters are held in a public array, so
// two equal spellings of the same length name the same type. N is deduced from the literal and
// counts its terminating null.
template <std::size_t N>
struct Lit {
  char s[N]{};
  constexpr Lit(const char (&x)[N]) {  // NOLINT: literal conversion
    for (std::size_t i = 0; i < N; ++i) s[i] = x[i];
  }
  // Drops the terminator that the constructor copied: "Misc" gives N = 5 and a view of 4
  // characters.
  constexpr std::string_view sv() const { return {s, N - 1}; }
};
// The name view points into the template argument itself, which has static storage, so it never
// dangles.
template <Lit Name>
struct Dat {
  static constexpr std::string_view datatypeName = Name.sv();
  static constexpr std::string_view moduleName = "Samples";
  static constexpr std::string_view packageName = "samples";
  static constexpr bool isNewtype = false;
};
// Prec counts only when Inf is true; otherwise the fixity is Prefix and the 9 is ignored. Record
// is independent of both.
template <Lit Name, bool Record = false, bool Inf = false, Int Prec = 9>
struct Con {
  static constexpr std::string_view conName = Name.sv();
  static constexpr generics::Fixity conFixity = Inf ? generics::Infix(LeftAssociative, Prec) : generics::Prefix;
  static constexpr bool conIsRecord = Record;
};
template <Lit Name>
struct Sel {
  static constexpr std::string_view selName = Name.sv();
  static constexpr SourceUnpackedness selSourceUnpackedness = SourceUnpackedness::NoSourceUnpackedness;
  static constexpr SourceStrictness selSourceStrictness = SourceStrictness::NoSourceStrictness;
  static constexpr DecidedStrictness selDecidedStrictness = DecidedStrictness::DecidedLazy;
};
template <class F>
using Field = S1<Sel<"">, F>;

// A value that is its representation: RT::type<A> is the representation at A.
template <class RT, class A>
struct Sample {
  typename RT::template type<A> rep;
};

// R {f = Int, (%%) = a}
struct RecordRT {
  template <class P>
  using type = D1<Dat<"R">, C1<Con<"R", true>, Product<S1<Sel<"f">, K1<Int>>, S1<Sel<"%%">, Par1<P>>>>>;
};
// Foo# | (,) a Int | (:%) a Int | a `Plus` Int (infix 9) | M a [a] (Maybe [a])
struct MiscRT {
  template <class P>
  using type = D1<
      Dat<"Misc">,
      Sum<Sum<C1<Con<"Foo#">, U1>, C1<Con<"(,)">, Product<Field<Par1<P>>, Field<K1<Int>>>>>,
          Sum<C1<Con<":%">, Product<Field<Par1<P>>, Field<K1<Int>>>>,
              Sum<C1<Con<"Plus", false, true, 9>, Product<Field<Par1<P>>, Field<K1<Int>>>>,
                  C1<Con<"M">, Product<Field<Par1<P>>, Product<Field<Rec1<List<P>>>,
                                                               Field<Comp1<Maybe<Rec1<List<P>>>>>>>>>>>>;
};
// U Int# Double# Char# Word# Float#, beside the element.
struct UnboxedRT {
  template <class P>
  using type = D1<Dat<"U">, C1<Con<"U">, Product<Product<Field<Par1<P>>, Field<UInt>>,
                                                 Product<Field<UDouble>, Product<Field<UChar>,
                                                                                 Product<Field<UWord>, Field<UFloat>>>>>>>;
};
// V1 has no constructors, so no value of this representation can be built in the ordinary way.
struct EmptyRT {
  template <class P>
  using type = D1<Dat<"E">, V1>;
};

// N | C a Int | Expr a :+ Expr a (infix 6): an operand re-enters the type.
// GCC 12 reports its fields maybe-uninitialized when the representation's
// variant is moved; they are always initialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The tag decides which members mean anything: 0 uses none, 1 uses a and i, 2 uses l and r, which
// must then both be non-null. Build values with the three functions below to keep this true. A
// must be default constructible, since a exists under every tag.
template <class A>
struct Expr {
  Int tag = 0;
  A a{};
  Int i = 0;
  // Pointers, because an Expr cannot contain itself by value. Copying an Expr shares its operands,
  // which is harmless as they are const.
  std::shared_ptr<const Expr> l, r;
};
template <class A>
Expr<A> nExpr() {
  return {};
}
template <class A>
Expr<A> cExpr(A a, Int i) {
  return {1, a, i, nullptr, nullptr};
}
template <class A>
Expr<A> plusExpr(Expr<A> l, Expr<A> r) {
  // Each operand is moved into a node of its own; a and i are only filled in and not read under
  // tag 2.
  return {2, A{}, 0, std::make_shared<const Expr<A>>(std::move(l)), std::make_shared<const Expr<A>>(std::move(r))};
}
template <class A>
using ExprRep = D1<Dat<"Expr">, Sum<C1<Con<"N">, U1>, Sum<C1<Con<"C">, Product<Field<Par1<A>>, Field<K1<Int>>>>,
                                                    C1<Con<":+", false, true, 6>,
                                                       Product<Field<Rec1<Expr<A>>>, Field<Rec1<Expr<A>>>>>>>>;

}  // namespace samples

namespace strata::generics {
// For a Sample both conversions just copy, since the value already is its representation.
template <class RT>
struct Generic1<TyCon<samples::Sample, RT>> {
  template <class P>
  using Rep1 = typename RT::template type<P>;
  template <class P>
  static Rep1<P> from1(const samples::Sample<RT, P>& x) {
    return x.rep;
  }
  template <class P>
  static samples::Sample<RT, P> to1(const Rep1<P>& r) {
    return samples::Sample<RT, P>{r};
  }
};
// Converts one level at a time: operands stay as Expr values inside Rec1 and are not themselves
// converted here. The nesting of L1 and R1 must match ExprRep, and to1 must test it in the same
// order.
template <>
struct Generic1<TyCon<samples::Expr>> {
  template <class P>
  using Rep1 = samples::ExprRep<P>;
  template <class P>
  static Rep1<P> from1(const samples::Expr<P>& x) {
    using S = typename Rep1<P>::inner;
    using T = typename S::right;
    if (x.tag == 0) return {S(L1<typename S::left>{{U1{}}})};
    // The second constructor is the left half of the right half: a = 3, i = 4 becomes R1(L1(3,
    // 4)), and to1 takes it back to cExpr(3, 4).
    if (x.tag == 1) return {S(R1<T>{T(L1<typename T::left>{{{{{Par1<P>{x.a}}}, {{K1<Int>{x.i}}}}}})})};
    // Every tag other than 0 and 1 lands here, and both pointers are dereferenced without a test.
    return {S(R1<T>{T(R1<typename T::right>{{{{{Rec1<samples::Expr<P>>{*x.l}}}, {{Rec1<samples::Expr<P>>{*x.r}}}}}})})};
  }
  template <class P>
  static samples::Expr<P> to1(const samples::ExprRep<P>& r) {
    const auto& s = r.unM1;
    if (s.isL1()) return samples::nExpr<P>();
    const auto& t = s.r1();
    if (t.isL1()) return samples::cExpr<P>(t.l1().unM1.first.unM1.unPar1, t.l1().unM1.second.unM1.unK1);
    // Allocates new nodes for the two operands, so a round trip keeps the value but not the
    // pointer identity of l and r.
    return samples::plusExpr<P>(t.r1().unM1.first.unM1.unRec1, t.r1().unM1.second.unM1.unRec1);
  }
};
}  // namespace strata::generics

namespace strata {
// Expr's own interfaces are the defaults, as a type author would write them.
using TyExpr = TyCon<samples::Expr>;
// An operand held in Rec1 is compared through its own type's Eq1, which is this one, so the
// recursion follows the tree down to N and C leaves. The element types may differ, as eq alone
// compares elements.
template <>
struct Eq1<TyExpr> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const samples::Expr<A>& x, const samples::Expr<B>& y) {
    return liftshim::liftEqDefault<TyExpr>(eq, x, y);
  }
};
// Constructors order by their place in the Sum, so N comes before C and C before :+, whatever
// their fields hold.
template <>
struct Ord1<TyExpr> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const samples::Expr<A>& x, const samples::Expr<B>& y) {
    return liftshim::liftCompareDefault<TyExpr>(cmp, x, y);
  }
};
// The base is given this specialization as a template argument and builds on the liftShowsPrec
// defined here. d is the surrounding precedence, weighed against the 6 of :+ to decide on
// parentheses.
template <>
struct Show1<TyExpr> : Show1Defaults<Show1<TyExpr>, TyExpr> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const samples::Expr<A>& x, String& out) {
    liftshim::liftShowsPrecDefault<TyExpr>(sp, sl, d, x, out);
  }
};
template <>
struct Read1<TyExpr> {
  template <class A>
  static ReadPrec<samples::Expr<A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    return liftshim::liftReadPrecDefault<TyExpr, A>(std::move(rp), std::move(rl));
  }
};
}  // namespace strata
