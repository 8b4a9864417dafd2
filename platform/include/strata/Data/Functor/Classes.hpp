// Lifted equality, ordering and text forms: the operations of Eq, Ord and
// Show for a constructor, given the element's operation as an argument, so
// that an implementation for a wrapper (Compose, a transformer, a generic
// representation) can be built without knowing its elements. Eq1/Ord1/
// Show1 are keyed by a one-parameter tag, Eq2/Ord2/Show2 by a two-parameter
// tag.
//
//   bool same = liftEq([](Int a, Int b) { return a == b; }, Just(Int(1)), Just(Int(1)));
//   Ordering o = liftCompare2(cmpA, cmpB, std::pair(1, 2), std::pair(1, 3));
//   String s; showsPrec1(11, Just(Int(-3)), s);                // "(Just (-3))"
//
// Interfaces (every operation required unless marked):
//   Eq1<F>:   liftEq(eq, fa, fb)            eq(a, b) -> Bool on elements;
//             default (Eq1Defaults) for TyCon<T, X> with Eq2 of TyCon2<T>:
//             liftEq2 with X's ==
//   Ord1<F>:  liftCompare(cmp, fa, fb)      cmp(a, b) -> Ordering; requires Eq1
//   Show1<F>: liftShowsPrec(sp, sl, d, x, out)   sp(d, a, out), sl(list, out)
//             liftShowList(sp, sl, xs, out)   default: the standard list form
//   Read1<F>: liftReadPrec(rp, rl)          rp: ReadPrec<A>, rl: ReadPrec of
//             std::vector<A> (the element's list form); yields ReadPrec<App<F, A>>
//   Eq2<P>, Ord2<P>, Show2<P>, Read2<P>: the same with an operation per
//             argument (liftEq2, liftCompare2, liftShowsPrec2, liftShowList2,
//             liftReadPrec2).
// Laws: liftEq((==), x, y) == (x == y); liftCompare(compare, x, y) ==
// compare(x, y); liftShowsPrec(showsPrec, showList) is showsPrec, where the
// type has those; the lifted forms agree with each other (Ord1 is
// consistent with Eq1).
// Free functions: liftEq, liftCompare, liftShowsPrec, eq1, compare1,
// showsPrec1, readPrec1<F, A>() (the element's own ==, compare, Show and
// Read), and the 2-forms.
#pragma once

#include "strata/Data/Functor/Compose.hpp"
#include "strata/Data/Functor/Const.hpp"
#include "strata/Data/Functor/Product.hpp"
#include "strata/Data/Functor/Sum.hpp"
#include "strata/Data/Functor/Identity.hpp"
#include "strata/Data/Proxy.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

// The six primary templates are declared without a body. A tag with no specialisation leaves its
// Eq1, Ord1 and so on incomplete, which makes the concepts below false instead of raising an error
// inside them. A specialisation has to be visible before a concept is first asked about its tag.
template <class F>
struct Eq1;
template <class F>
struct Ord1;
template <class F>
struct Show1;
template <class P>
struct Eq2;
template <class P>
struct Ord2;
template <class P>
struct Show2;

namespace platform::detail {
// The probes stand in for a caller's element operations inside the concepts. They are fixed to
// Int, so a concept asks whether the lifted operation can be called for Int elements and takes
// that as the answer for the constructor.
struct ProbeEq {
  Bool operator()(const Int& a, const Int& b) const { return a == b; }
};
// Both arguments share one deduced type A. When this compares the fixed argument of a
// two-parameter type, the two sides therefore need the same fixed type, while the last argument's
// types may still differ.
struct EqOp {
  template <class A>
  Bool operator()(const A& a, const A& b) const {
    return a == b;
  }
};
struct ProbeCmp {
  Ordering operator()(const Int& a, const Int& b) const { return strata::compare(a, b); }
};
struct ProbeSp {
  void operator()(Int, const Int&, String&) const {}
};
// The list operation is handed a strata List, so an implementation that calls sl has to pass one,
// as the NonEmpty form does with its tail.
struct ProbeSl {
  void operator()(const List<Int>&, String&) const {}
};
// `showParen`: body's text, in parentheses when p.
template <class Body>
void showParenIn(bool p, String& out, Body&& body) {
  // The body appends to the same out through its own capture. It runs between the two pushes, so
  // the closing parenthesis lands after whatever it wrote.
  if (p) out.push_back('(');
  body();
  if (p) out.push_back(')');
}
}  // namespace platform::detail

// This tests the call and its exact result type. Because liftEq declares its return type, the
// check does not instantiate its body, so an element operation missing deeper down surfaces when
// the function is really used.
template <class F>
concept IsEq1 = requires(const App<F, Int>& x, platform::detail::ProbeEq eq) {
  { Eq1<F>::liftEq(eq, x, x) } -> std::same_as<Bool>;
};
// IsEq1 is part of the condition, so a constructor with an Ord1 but no Eq1 is refused by
// liftCompare and compare1.
template <class F>
concept IsOrd1 = IsEq1<F> && requires(const App<F, Int>& x, platform::detail::ProbeCmp cmp) {
  { Ord1<F>::liftCompare(cmp, x, x) } -> std::same_as<Ordering>;
};
template <class F>
concept IsShow1 = requires(const App<F, Int>& x, platform::detail::ProbeSp sp, platform::detail::ProbeSl sl, String& out) {
  // The text is appended to out and the result type is left unchecked. Int(0) is just a precedence
  // that makes the call well formed.
  Show1<F>::liftShowsPrec(sp, sl, Int(0), x, out);
};
template <class P>
concept IsEq2 = requires(const App2<P, Int, Int>& x, platform::detail::ProbeEq eq) {
  { Eq2<P>::liftEq2(eq, eq, x, x) } -> std::same_as<Bool>;
};
template <class P>
concept IsOrd2 = IsEq2<P> && requires(const App2<P, Int, Int>& x, platform::detail::ProbeCmp cmp) {
  { Ord2<P>::liftCompare2(cmp, cmp, x, x) } -> std::same_as<Ordering>;
};
// The same two probes are passed for both arguments, since App2<P, Int, Int> has Int in each
// position.
template <class P>
concept IsShow2 = requires(const App2<P, Int, Int>& x, platform::detail::ProbeSp sp, platform::detail::ProbeSl sl, String& out) {
  Show2<P>::liftShowsPrec2(sp, sl, sp, sl, Int(0), x, out);
};

namespace platform::detail {
// TyCon<T, X>'s two-parameter form TyCon2<T>, where it has one.
template <class F>
struct TwoParamForm {};
// This matches a tag with exactly one fixed argument. TyCon<Either, E> maps to TyCon2<Either>,
// while TyCon<List> has no fixed argument and TyCon<Compose, F, G> has two, so neither matches.
template <template <class...> class T, class X>
struct TwoParamForm<TyCon<T, X>> {
  using type = TyCon2<T>;
};
template <class F>
concept HasEq2Form = requires { typename TwoParamForm<F>::type; } && IsEq2<typename TwoParamForm<F>::type>;
}  // namespace platform::detail

// Defaults through Self. liftEq has one for a two-parameter constructor with
// its first argument fixed (TyCon<T, X>) whose two-parameter form has Eq2:
// liftEq2 with X's own == and the element equality.
template <class Self, class F>
struct Eq1Defaults {
  // The constraint sits on the member and not on the class, so a tag without a two-parameter form
  // can still inherit from here. The function then drops out of overload resolution and IsEq1
  // reports the tag as unsupported.
  template <class Eq, class FA, class FB>
    requires platform::detail::HasEq2Form<F>
  static Bool liftEq(const Eq& eq, const FA& a, const FB& b) {
    // The order of the operations matters: EqOp goes to the fixed first argument and the caller's
    // eq to the last. For pairs (1, x) and (1, y) this works out as 1 == 1 && eq(x, y).
    return Eq2<typename platform::detail::TwoParamForm<F>::type>::liftEq2(platform::detail::EqOp{}, eq, a, b);
  }
};
template <class Self, class F>
struct Show1Defaults {
  template <class Sp, class Sl, class R>
  static void liftShowList(const Sp& sp, const Sl& sl, const R& xs, String& out) {
    // Elements are shown at precedence 0 because the commas and brackets already separate them, so
    // Just 1 inside a list gets no parentheses. The call goes through Self to reach the
    // implementation's own liftShowsPrec, which this base does not have.
    showListWith([&](const auto& x, String& o) { Self::liftShowsPrec(sp, sl, 0, x, o); }, xs, out);
  }
};
template <class Self, class P>
struct Show2Defaults {
  template <class Sp1, class Sl1, class Sp2, class Sl2, class R>
  static void liftShowList2(const Sp1& sp1, const Sl1& sl1, const Sp2& sp2, const Sl2& sl2, const R& xs,
                            String& out) {
    // As in Show1Defaults, each element is shown at precedence 0 through Self, here with all four
    // operations passed on in the order sp1, sl1, sp2, sl2.
    showListWith([&](const auto& x, String& o) { Self::liftShowsPrec2(sp1, sl1, sp2, sl2, 0, x, o); }, xs, out);
  }
};

// --- Free functions ---------------------------------------------------------------

template <class Eq, class FA, class FB>
  requires IsEq1<TagOf<FA>>
Bool liftEq(const Eq& eq, const FA& a, const FB& b) {
  // The tag comes from the first argument alone. The second is held to the same constructor by the
  // parameter types of the chosen specialisation, so Maybe<Int> can be compared with Maybe<String>
  // given an eq that takes an Int and a String, but not with a List.
  return Eq1<TagOf<FA>>::liftEq(eq, a, b);
}
template <class Cmp, class FA, class FB>
  requires IsOrd1<TagOf<FA>>
Ordering liftCompare(const Cmp& cmp, const FA& a, const FB& b) {
  return Ord1<TagOf<FA>>::liftCompare(cmp, a, b);
}
template <class Sp, class Sl, class FA>
  requires IsShow1<TagOf<FA>>
void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const FA& x, String& out) {
  Show1<TagOf<FA>>::liftShowsPrec(sp, sl, d, x, out);
}
template <class Eq1_, class Eq2_, class PA, class PB>
  requires IsEq2<Tag2Of<PA>>
Bool liftEq2(const Eq1_& e1, const Eq2_& e2, const PA& a, const PB& b) {
  // As with the 1-form, the first structure picks the specialisation. The order e1, e2 follows the
  // order of the type arguments.
  return Eq2<Tag2Of<PA>>::liftEq2(e1, e2, a, b);
}
template <class C1, class C2, class PA, class PB>
  requires IsOrd2<Tag2Of<PA>>
Ordering liftCompare2(const C1& c1, const C2& c2, const PA& a, const PB& b) {
  return Ord2<Tag2Of<PA>>::liftCompare2(c1, c2, a, b);
}
template <class Sp1, class Sl1, class Sp2, class Sl2, class PA>
  requires IsShow2<Tag2Of<PA>>
void liftShowsPrec2(const Sp1& sp1, const Sl1& sl1, const Sp2& sp2, const Sl2& sl2, Int d, const PA& x,
                    String& out) {
  Show2<Tag2Of<PA>>::liftShowsPrec2(sp1, sl1, sp2, sl2, d, x, out);
}

namespace platform::detail {
// The function objects from here to ShowListOp carry the element's own operations. Their call
// operators are templates, so one object serves whatever element type a specialisation hands it,
// including both arguments of a 2-form.
struct CmpOp {
  template <class A>
  Ordering operator()(const A& a, const A& b) const {
    return strata::compare(a, b);
  }
};
// The Show instance is picked from the deduced element type at the point of the call, so the
// caller of showsPrec1 need not name it.
struct ShowsPrecOp {
  template <class A>
  void operator()(Int d, const A& a, String& out) const {
    Show<A>::showsPrec(d, a, out);
  }
};
// This has to travel with ShowsPrecOp: a list's text comes from the element type's list form,
// which need not be its elements shown one by one.
struct ShowListOp {
  template <class A>
  void operator()(const List<A>& xs, String& out) const {
    showList(xs, out);
  }
};
}  // namespace platform::detail

// Unlike liftEq, both sides have the same type here, because the element's own == is used for the
// comparison.
template <class FA>
  requires IsEq1<TagOf<FA>>
Bool eq1(const FA& a, const FA& b) {
  return Eq1<TagOf<FA>>::liftEq(platform::detail::EqOp{}, a, b);
}
template <class FA>
  requires IsOrd1<TagOf<FA>>
Ordering compare1(const FA& a, const FA& b) {
  return Ord1<TagOf<FA>>::liftCompare(platform::detail::CmpOp{}, a, b);
}
template <class FA>
  requires IsShow1<TagOf<FA>>
void showsPrec1(Int d, const FA& x, String& out) {
  // Both element operations are supplied even though many specialisations use just one: Maybe
  // calls the first, List the second and NonEmpty both.
  Show1<TagOf<FA>>::liftShowsPrec(platform::detail::ShowsPrecOp{}, platform::detail::ShowListOp{}, d, x, out);
}
template <class PA>
  requires IsEq2<Tag2Of<PA>>
Bool eq2(const PA& a, const PA& b) {
  return Eq2<Tag2Of<PA>>::liftEq2(platform::detail::EqOp{}, platform::detail::EqOp{}, a, b);
}
template <class PA>
  requires IsOrd2<Tag2Of<PA>>
Ordering compare2(const PA& a, const PA& b) {
  return Ord2<Tag2Of<PA>>::liftCompare2(platform::detail::CmpOp{}, platform::detail::CmpOp{}, a, b);
}
template <class PA>
  requires IsShow2<Tag2Of<PA>>
void showsPrec2(Int d, const PA& x, String& out) {
  // Each type argument needs its own pair of operations, so the same two objects are passed twice.
  Show2<Tag2Of<PA>>::liftShowsPrec2(platform::detail::ShowsPrecOp{}, platform::detail::ShowListOp{}, platform::detail::ShowsPrecOp{},
                                    platform::detail::ShowListOp{}, d, x, out);
}

// --- Maybe, lists ------------------------------------------------------------------

template <>
struct Eq1<TyMaybe> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const Maybe<A>& a, const Maybe<B>& b) {
    // With either side empty the values are equal exactly when both are. Past this line both hold
    // a value, which the two dereferences below rely on.
    if (!a || !b) return !a && !b;
    return eq(*a, *b);
  }
};
// Nothing first.
template <>
struct Ord1<TyMaybe> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const Maybe<A>& a, const Maybe<B>& b) {
    // Both empty gives EQ, an empty left side alone gives LT, and an empty right side alone gives
    // GT. The element comparison is therefore reached with two values present.
    if (!a || !b) return !a ? (!b ? EQ : LT) : GT;
    return cmp(*a, *b);
  }
};
template <>
struct Show1<TyMaybe> : Show1Defaults<Show1<TyMaybe>, TyMaybe> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl&, Int d, const Maybe<A>& m, String& out) {
    if (!m) {
      out += "Nothing";
      return;
    }
    // 10 is the precedence of constructor application, and an argument position is shown at 11.
    // Just (-3) at d = 11 therefore gets outer parentheses, while at d = 0 it gets none. Nothing
    // has returned earlier, since a bare name needs no parentheses at any precedence.
    platform::detail::showParenIn(d > 10, out, [&] {
      out += "Just ";
      // The value is an argument of Just, so it is shown at 11. A nested Just 1 then becomes Just
      // (Just 1).
      sp(11, *m, out);
    });
  }
};

// Element by element, the first difference deciding; a shorter prefix is less.
template <>
struct Eq1<TyCon<List>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const List<A>& as, const List<B>& bs) {
    auto i = as.begin();
    auto j = bs.begin();
    // The loop stops at the end of the shorter list, so eq is never given a missing element. An
    // unequal pair ends the comparison at once.
    for (; i != as.end() && j != bs.end(); ++i, ++j)
      if (!eq(*i, *j)) return false;
    // The lengths are settled here without being counted. For [1,2] and [1,2,3] the loop passes
    // both pairs, i is at its end but j is not, and the result is false.
    return i == as.end() && j == bs.end();
  }
};
template <>
struct Ord1<TyCon<List>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const List<A>& as, const List<B>& bs) {
    auto i = as.begin();
    auto j = bs.begin();
    // The first pair that is not EQ decides, whatever the lengths: [2] against [1,9] is GT from
    // its first element.
    for (; i != as.end() && j != bs.end(); ++i, ++j)
      if (Ordering o = cmp(*i, *j); o != EQ) return o;
    // All shared positions were EQ by now. [1,2] against [1,2,3] ends with just i exhausted and
    // gives LT; with both exhausted the lists are EQ.
    if (i == as.end()) return j == bs.end() ? EQ : LT;
    return GT;
  }
};
template <>
struct Show1<TyCon<List>> : Show1Defaults<Show1<TyCon<List>>, TyCon<List>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp&, const Sl& sl, Int, const List<A>& xs, String& out) {
    // The whole list goes to sl, so the element type decides how its lists look. The precedence
    // and the single-element operation are ignored, which means a caller has to supply a proper sl
    // and cannot rely on sp here.
    sl(xs, out);
  }
};

template <>
struct Eq1<TyCon<NonEmpty>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const NonEmpty<A>& a, const NonEmpty<B>& b) {
    // The heads are compared without an emptiness test because a NonEmpty has one by construction.
    // The tails may be empty and are left to the list rule.
    return eq(a.head(), b.head()) && Eq1<TyCon<List>>::liftEq(eq, a.tail(), b.tail());
  }
};
template <>
struct Ord1<TyCon<NonEmpty>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const NonEmpty<A>& a, const NonEmpty<B>& b) {
    // A difference in the heads settles the order before the tails are looked at, which matches
    // comparing the two as ordinary lists.
    if (Ordering o = cmp(a.head(), b.head()); o != EQ) return o;
    return Ord1<TyCon<List>>::liftCompare(cmp, a.tail(), b.tail());
  }
};
// "x :| [y,z]", parenthesised above precedence 5.
template <>
struct Show1<TyCon<NonEmpty>> : Show1Defaults<Show1<TyCon<NonEmpty>>, TyCon<NonEmpty>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const NonEmpty<A>& x, String& out) {
    platform::detail::showParenIn(d > 5, out, [&] {
      // The head is shown at 6, one above the operator's own precedence, so a head that is itself
      // a NonEmpty is parenthesised: (1 :| [2]) :| []. The tail needs no precedence because it is
      // written in list form.
      sp(6, x.head(), out);
      out += " :| ";
      sl(x.tail(), out);
    });
  }
};

// --- Either and pairs: one fixed argument (1-forms) or none (2-forms) -------------------

template <>
struct Eq2<TyCon2<Either>> {
  template <class E1, class E2, class A, class B, class C, class D>
  static Bool liftEq2(const E1& e1, const E2& e2, const Either<A, B>& x, const Either<C, D>& y) {
    // Unequal indices mean one Left and one Right. After this line testing x alone is enough,
    // since y holds the same side, and left() or right() is read on both.
    if (x.index() != y.index()) return false;
    return x.isLeft() ? e1(x.left(), y.left()) : e2(x.right(), y.right());
  }
};
// Left before Right.
template <>
struct Ord2<TyCon2<Either>> {
  template <class C1, class C2, class A, class B, class C, class D>
  static Ordering liftCompare2(const C1& c1, const C2& c2, const Either<A, B>& x, const Either<C, D>& y) {
    // The sides differ here, so x being Left means y is Right and x comes first. The contents are
    // compared just when both are on the same side, which also keeps this in step with Eq2.
    if (x.index() != y.index()) return x.isLeft() ? LT : GT;
    return x.isLeft() ? c1(x.left(), y.left()) : c2(x.right(), y.right());
  }
};
template <>
struct Show2<TyCon2<Either>> : Show2Defaults<Show2<TyCon2<Either>>, TyCon2<Either>> {
  template <class Sp1, class Sl1, class Sp2, class Sl2, class A, class B>
  static void liftShowsPrec2(const Sp1& sp1, const Sl1&, const Sp2& sp2, const Sl2&, Int d, const Either<A, B>& x,
                             String& out) {
    // The constructor name binds at 10 and its value is shown at 11. Right holding Just 1 at d = 0
    // comes out as Right (Just 1), with the inner parentheses added by the Maybe form.
    platform::detail::showParenIn(d > 10, out, [&] {
      if (x.isLeft()) {
        out += "Left ";
        sp1(11, x.left(), out);
      } else {
        out += "Right ";
        sp2(11, x.right(), out);
      }
    });
  }
};
template <>
struct Eq2<TyCon2<std::pair>> {
  template <class E1, class E2, class A, class B, class C, class D>
  static Bool liftEq2(const E1& e1, const E2& e2, const std::pair<A, B>& x, const std::pair<C, D>& y) {
    // The second components are compared only if the first ones are equal, so e2 may not run at
    // all.
    return e1(x.first, y.first) && e2(x.second, y.second);
  }
};
template <>
struct Ord2<TyCon2<std::pair>> {
  template <class C1, class C2, class A, class B, class C, class D>
  static Ordering liftCompare2(const C1& c1, const C2& c2, const std::pair<A, B>& x, const std::pair<C, D>& y) {
    // For (1, 2) and (1, 3) the first comparison is EQ and the second gives LT. A difference in
    // the first components would have returned here without calling c2.
    if (Ordering o = c1(x.first, y.first); o != EQ) return o;
    return c2(x.second, y.second);
  }
};
template <>
struct Show2<TyCon2<std::pair>> : Show2Defaults<Show2<TyCon2<std::pair>>, TyCon2<std::pair>> {
  template <class Sp1, class Sl1, class Sp2, class Sl2, class A, class B>
  static void liftShowsPrec2(const Sp1& sp1, const Sl1&, const Sp2& sp2, const Sl2&, Int, const std::pair<A, B>& x,
                             String& out) {
    // The pair writes its own parentheses whatever the surrounding precedence, so d is ignored.
    // Both components are shown at 0, since the comma and the parentheses delimit them: (Just 1,2)
    // and not ((Just 1),2).
    out.push_back('(');
    sp1(0, x.first, out);
    out.push_back(',');
    sp2(0, x.second, out);
    out.push_back(')');
  }
};

// The 1-forms of the two-parameter types: the fixed argument's own operation
// for it, the lifted one for the last.
template <class E>
  requires std::equality_comparable<E>
struct Eq1<TyCon<Either, E>> : Eq1Defaults<Eq1<TyCon<Either, E>>, TyCon<Either, E>> {};
template <class X>
  requires std::equality_comparable<X>
struct Eq1<TyCon<std::pair, X>> : Eq1Defaults<Eq1<TyCon<std::pair, X>>, TyCon<std::pair, X>> {};
// This base is keyed by the two-parameter tag, which its user names directly. The fixed argument
// is ordered by strata::compare and cmp handles the last one, so Left values never reach the
// caller's cmp when the type is Either.
template <class P>
struct Lifted1From2Ord {
  template <class Cmp, class FA, class FB>
  static Ordering liftCompare(const Cmp& cmp, const FA& a, const FB& b) {
    return Ord2<P>::liftCompare2(platform::detail::CmpOp{}, cmp, a, b);
  }
};
// The constraint belongs to the fixed type E alone. The type of the Right values stays open, as
// their ordering arrives as an argument.
template <class E>
  requires std::three_way_comparable<E>
struct Ord1<TyCon<Either, E>> : Lifted1From2Ord<TyCon2<Either>> {};
template <class X>
  requires std::three_way_comparable<X>
struct Ord1<TyCon<std::pair, X>> : Lifted1From2Ord<TyCon2<std::pair>> {};
// F is needed beside P so that Show1Defaults gets the final specialisation Show1<F> as its Self.
// The inherited liftShowList then calls liftShowsPrec through that class, which finds the function
// defined here.
template <class P, class F>
struct Lifted1From2Show : Show1Defaults<Show1<F>, F> {
  template <class Sp, class Sl, class FA>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const FA& x, String& out) {
    // The fixed argument's own two operations come first and the caller's two second. Swapping the
    // pairs would show the fixed value with the element's operation.
    Show2<P>::liftShowsPrec2(platform::detail::ShowsPrecOp{}, platform::detail::ShowListOp{}, sp, sl, d, x, out);
  }
};
template <class E>
  requires IsShow<E>
struct Show1<TyCon<Either, E>> : Lifted1From2Show<TyCon2<Either>, TyCon<Either, E>> {};
template <class X>
  requires IsShow<X>
struct Show1<TyCon<std::pair, X>> : Lifted1From2Show<TyCon2<std::pair>, TyCon<std::pair, X>> {};

// --- Functor types ---------------------------------------------------------------

template <>
struct Eq1<TyIdentity> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const Identity<A>& a, const Identity<B>& b) {
    // The wrapper adds no structure to compare, so the result is exactly that of eq on the two
    // contents.
    return eq(a.runIdentity, b.runIdentity);
  }
};
template <>
struct Ord1<TyIdentity> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const Identity<A>& a, const Identity<B>& b) {
    return cmp(a.runIdentity, b.runIdentity);
  }
};
template <>
struct Show1<TyIdentity> : Show1Defaults<Show1<TyIdentity>, TyIdentity> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl&, Int d, const Identity<A>& x, String& out) {
    // The wrapper's name is part of the text, so it follows the rule for applied constructors:
    // Identity 3 at d = 0 and (Identity 3) at d = 11.
    platform::detail::showParenIn(d > 10, out, [&] {
      out += "Identity ";
      sp(11, x.runIdentity, out);
    });
  }
};

// Const stores a C and no element, so A and B may be unrelated types and the element operation is
// not called. C itself needs an ==, since nothing from the caller can compare it.
template <class C>
  requires std::equality_comparable<C>
struct Eq1<TyCon<Const, C>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq&, const Const<C, A>& a, const Const<C, B>& b) {
    return a.getConst == b.getConst;
  }
};
template <class C>
  requires std::three_way_comparable<C>
struct Ord1<TyCon<Const, C>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp&, const Const<C, A>& a, const Const<C, B>& b) {
    // The stored values alone decide the order, by the same rule as in Eq1, so two Const values
    // that differ just in their element type compare by getConst.
    return strata::compare(a.getConst, b.getConst);
  }
};
template <class C>
  requires IsShow<C>
struct Show1<TyCon<Const, C>> : Show1Defaults<Show1<TyCon<Const, C>>, TyCon<Const, C>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp&, const Sl&, Int d, const Const<C, A>& x, String& out) {
    platform::detail::showParenIn(d > 10, out, [&] {
      out += "Const ";
      // The stored value has type C, which sp does not apply to, so its own Show is used.
      // Precedence 11 parenthesises it where an argument needs that.
      Show<C>::showsPrec(11, x.getConst, out);
    });
  }
};

// A Proxy carries no value, so any two are equal and, in Ord1 below, compare EQ. The element
// operation is ignored and may be for any types.
template <>
struct Eq1<TyProxy> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq&, Proxy<A>, Proxy<B>) {
    return true;
  }
};
template <>
struct Ord1<TyProxy> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp&, Proxy<A>, Proxy<B>) {
    return EQ;
  }
};
template <>
struct Show1<TyProxy> : Show1Defaults<Show1<TyProxy>, TyProxy> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp&, const Sl&, Int, Proxy<A>, String& out) {
    // A bare name is one token and needs no parentheses, hence no test of the precedence.
    out += "Proxy";
  }
};

// Compose: the outer constructor's operation with the inner one's, lifted.
template <class F, class G>
struct Eq1<TyCon<Compose, F, G>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const Compose<F, G, A>& a, const Compose<F, G, B>& b) {
    // The elements of the outer layer F are whole G structures, so F is given a lambda that
    // compares two of them with G's liftEq. For Just [1,2] and Just [1,3], Maybe calls the lambda
    // on the two lists, which calls eq(1, 1) and eq(2, 3) and returns false. The lambda holds eq
    // by reference.
    return Eq1<F>::liftEq([&eq](const App<G, A>& x, const App<G, B>& y) { return Eq1<G>::liftEq(eq, x, y); },
                          a.getCompose, b.getCompose);
  }
};
template <class F, class G>
struct Ord1<TyCon<Compose, F, G>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const Compose<F, G, A>& a, const Compose<F, G, B>& b) {
    // The nesting is the same as for equality: F decides the order of the outer shapes and calls
    // the lambda where two inner structures meet, and there G decides with cmp.
    return Ord1<F>::liftCompare(
        [&cmp](const App<G, A>& x, const App<G, B>& y) { return Ord1<G>::liftCompare(cmp, x, y); }, a.getCompose,
        b.getCompose);
  }
};
template <class F, class G>
struct Show1<TyCon<Compose, F, G>> : Show1Defaults<Show1<TyCon<Compose, F, G>>, TyCon<Compose, F, G>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const Compose<F, G, A>& x, String& out) {
    // These two adapt the element operations to G structures, which are what F sees as its
    // elements. spG passes on the precedence F chose for that position.
    auto spG = [&](Int e, const App<G, A>& g, String& o) { Show1<G>::liftShowsPrec(sp, sl, e, g, o); };
    // F may show a whole list of G structures, as List does, so this relies on Show1<G> having
    // liftShowList. A specialisation gets it by inheriting Show1Defaults or has to define its own.
    auto slG = [&](const List<App<G, A>>& gs, String& o) { Show1<G>::liftShowList(sp, sl, gs, o); };
    platform::detail::showParenIn(d > 10, out, [&] {
      out += "Compose ";
      // The outer structure is the argument of the name Compose, hence 11. Just [1,2] at d = 0
      // becomes Compose (Just [1,2]): the Maybe form adds the parentheses and spG writes the list.
      Show1<F>::liftShowsPrec(spG, slG, 11, x.getCompose, out);
    });
  }
};

template <class F, class G>
struct Eq1<TyCon<functor::Product, F, G>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const functor::Product<F, G, A>& a, const functor::Product<F, G, B>& b) {
    // The same eq serves both halves, because F and G are applied to the same element type. The
    // second half is skipped when the first differs.
    return Eq1<F>::liftEq(eq, a.fst, b.fst) && Eq1<G>::liftEq(eq, a.snd, b.snd);
  }
};
template <class F, class G>
struct Ord1<TyCon<functor::Product, F, G>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const functor::Product<F, G, A>& a,
                              const functor::Product<F, G, B>& b) {
    // The first halves take priority, and the second ones count just when the first are EQ.
    if (Ordering o = Ord1<F>::liftCompare(cmp, a.fst, b.fst); o != EQ) return o;
    return Ord1<G>::liftCompare(cmp, a.snd, b.snd);
  }
};
template <class F, class G>
struct Show1<TyCon<functor::Product, F, G>>
    : Show1Defaults<Show1<TyCon<functor::Product, F, G>>, TyCon<functor::Product, F, G>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const functor::Product<F, G, A>& x, String& out) {
    // Both halves are arguments of Pair and are shown at 11, so Just 1 with [2] gives Pair (Just
    // 1) [2]. The space between them has to be written here, as neither half adds one.
    platform::detail::showParenIn(d > 10, out, [&] {
      out += "Pair ";
      Show1<F>::liftShowsPrec(sp, sl, 11, x.fst, out);
      out.push_back(' ');
      Show1<G>::liftShowsPrec(sp, sl, 11, x.snd, out);
    });
  }
};

template <class F, class G>
struct Eq1<TyCon<functor::Sum, F, G>> {
  template <class Eq, class A, class B>
  static Bool liftEq(const Eq& eq, const functor::Sum<F, G, A>& a, const functor::Sum<F, G, B>& b) {
    // Index 0 is the InL side. Once the indices agree, looking at a is enough to pick the accessor
    // for both values.
    if (a.index() != b.index()) return false;
    return a.index() == 0 ? Eq1<F>::liftEq(eq, a.inL(), b.inL()) : Eq1<G>::liftEq(eq, a.inR(), b.inR());
  }
};
template <class F, class G>
struct Ord1<TyCon<functor::Sum, F, G>> {
  template <class Cmp, class A, class B>
  static Ordering liftCompare(const Cmp& cmp, const functor::Sum<F, G, A>& a, const functor::Sum<F, G, B>& b) {
    // InL comes before InR whatever they hold. F's order applies between two InL values and G's
    // between two InR values.
    if (a.index() != b.index()) return a.index() == 0 ? LT : GT;
    return a.index() == 0 ? Ord1<F>::liftCompare(cmp, a.inL(), b.inL()) : Ord1<G>::liftCompare(cmp, a.inR(), b.inR());
  }
};
template <class F, class G>
struct Show1<TyCon<functor::Sum, F, G>>
    : Show1Defaults<Show1<TyCon<functor::Sum, F, G>>, TyCon<functor::Sum, F, G>> {
  template <class Sp, class Sl, class A>
  static void liftShowsPrec(const Sp& sp, const Sl& sl, Int d, const functor::Sum<F, G, A>& x, String& out) {
    // The side's name is written as a constructor with one argument, so the content is shown at 11
    // by the form of F or G, whichever is held.
    platform::detail::showParenIn(d > 10, out, [&] {
      if (x.index() == 0) {
        out += "InL ";
        Show1<F>::liftShowsPrec(sp, sl, 11, x.inL(), out);
      } else {
        out += "InR ";
        Show1<G>::liftShowsPrec(sp, sl, 11, x.inR(), out);
      }
    });
  }
};

// --- Lifted readers --------------------------------------------------------------

template <class F>
struct Read1;
template <class P>
struct Read2;

namespace platform::detail {
// These four concepts find out whether an implementation still has the default. The defaults class
// declares an overload taking DefaultProbe; an implementation that defines a function of the same
// name hides every inherited overload, so the probe call stops compiling and the concept is false.
// A using-declaration that brings the base's overloads back would undo this.
template <class I>
concept KeepsLiftReadPrec = requires {
  { I::liftReadPrec(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsLiftReadsPrec = requires {
  { I::liftReadsPrec(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsLiftReadPrec2 = requires {
  { I::liftReadPrec2(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsLiftReadsPrec2 = requires {
  { I::liftReadsPrec2(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
// The element of a list-of-successes reader rp(d, text).
template <class Rp>
using ReadSElem = std::remove_cvref_t<decltype(std::declval<std::invoke_result_t<const Rp&, Int, String>&>().begin()->first)>;
// A list reader rl(text) as a parser that ignores the precedence.
template <class Rl>
auto readSListToPrec(const Rl& rl) {
  // rl is copied into the lambda because the parser made from it can outlive the reference passed
  // in.
  return strata::readprec::readS_to_Prec([rl](Int, const String& s) { return rl(s); });
}
// A parser as the list-of-successes functions the ReadS forms take.
template <class A>
auto precToReadS(ReadPrec<A> p) {
  // The parser is moved into the closure, which owns it from then on. The closure is not mutable,
  // so p stays unchanged and the function can be called repeatedly with other precedences and
  // texts.
  return [p = std::move(p)](Int d, std::string_view s) { return strata::readprec::readPrec_to_S(p, d)(s); };
}
template <class A>
auto precToReadSList(ReadPrec<A> p) {
  // A list reader takes no precedence, so the parser is run at the lowest one.
  return [p = std::move(p)](std::string_view s) { return strata::readprec::readPrec_to_S(p, strata::readprec::minPrec)(s); };
}
}  // namespace platform::detail

// The signature test alone would pass for an implementation that defines neither reader, since the
// inherited defaults are callable. The second condition rules that out.
template <class F>
concept IsRead1 = requires(ReadPrec<Int> rp, ReadPrec<std::vector<Int>> rl) {
  { Read1<F>::liftReadPrec(rp, rl) } -> std::same_as<ReadPrec<App<F, Int>>>;
} && !(platform::detail::KeepsLiftReadPrec<Read1<F>> && platform::detail::KeepsLiftReadsPrec<Read1<F>>);
template <class P>
concept IsRead2 = requires(ReadPrec<Int> rp, ReadPrec<std::vector<Int>> rl) {
  { Read2<P>::liftReadPrec2(rp, rl, rp, rl) } -> std::same_as<ReadPrec<App2<P, Int, Int>>>;
} && !(platform::detail::KeepsLiftReadPrec2<Read2<P>> && platform::detail::KeepsLiftReadsPrec2<Read2<P>>);

// The defaults of the lifted readers. liftReadPrec and liftReadsPrec are
// defined through each other (an implementation gives one of them); the
// list readers read "[x,y]" with each value at precedence 0, liftReadList
// as a list-of-successes function, liftReadListPrec as a parser that
// ignores its precedence. The list-of-successes forms take rp(d, text) and
// rl(text), each giving every reading with the text after it (readsPrec<A>
// and readList<A> are such functions), and give the readings of an
// App<F, A> (a std::vector of them for the lists).
template <class Self, class F>
struct Read1Defaults {
  // The two probe overloads need no body: they are named just in the unevaluated calls of the
  // Keeps concepts.
  static KeepsDefault liftReadPrec(DefaultProbe);
  static KeepsDefault liftReadsPrec(DefaultProbe);
  // This depends on Self being a complete class, which it is not yet while its base is
  // instantiated. It is read from inside the member functions, whose bodies are instantiated
  // later.
  static constexpr bool complete = !(platform::detail::KeepsLiftReadPrec<Self> && platform::detail::KeepsLiftReadsPrec<Self>);

  template <class A>
  static ReadPrec<App<F, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // With neither function defined the two defaults would call each other without end, so that
    // case is stopped at compile time.
    static_assert(complete, "Read1: an implementation must define liftReadPrec or liftReadsPrec");
    // The parsers are turned into list-of-successes functions, the implementation's liftReadsPrec
    // is called, and its result is wrapped as a parser again. The closure owns both functions
    // because it runs after this call has returned.
    return readprec::readS_to_Prec([sp = platform::detail::precToReadS(std::move(rp)), sl = platform::detail::precToReadSList(std::move(rl))](
                                       Int d, const String& s) { return Self::liftReadsPrec(sp, sl, d, s); });
  }
  // A cannot be deduced from an arbitrary callable, so it defaults to the element type that rp
  // produces.
  template <class Rp, class Rl, class A = platform::detail::ReadSElem<Rp>>
  static std::vector<std::pair<App<F, A>, String>> liftReadsPrec(const Rp& rp, const Rl& rl, Int d, std::string_view s) {
    static_assert(complete, "Read1: an implementation must define liftReadPrec or liftReadsPrec");
    // This is the opposite direction: rp and rl become parsers, Self::liftReadPrec combines them,
    // and the result is run at precedence d on s. Naming ReadPrec<std::vector<A>> gives the
    // argument the exact form from which liftReadPrec deduces its element type.
    return readprec::readPrec_to_S(
        Self::liftReadPrec(readprec::readS_to_Prec(rp), ReadPrec<std::vector<A>>(platform::detail::readSListToPrec(rl))), d)(s);
  }
  template <class A>
  static ReadPrec<std::vector<App<F, A>>> liftReadListPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // Going through Self makes this work whichever of the two readers the implementation defined.
    return listOf(Self::liftReadPrec(std::move(rp), std::move(rl)));
  }
  template <class Rp, class Rl, class A = platform::detail::ReadSElem<Rp>>
  static std::vector<std::pair<std::vector<App<F, A>>, String>> liftReadList(const Rp& rp, const Rl& rl,
                                                                              std::string_view s) {
    // The list parser ignores its precedence, so the lowest is passed. Calling it through Self
    // means an implementation's own liftReadListPrec is used here too.
    return readprec::readPrec_to_S(
        Self::liftReadListPrec(readprec::readS_to_Prec(rp), ReadPrec<std::vector<A>>(platform::detail::readSListToPrec(rl))),
        readprec::minPrec)(s);
  }
};
template <class Self, class P>
struct Read2Defaults {
  // The scheme is that of Read1Defaults with two operations per type argument: probe overloads, a
  // completeness flag and two readers defined through each other.
  static KeepsDefault liftReadPrec2(DefaultProbe);
  static KeepsDefault liftReadsPrec2(DefaultProbe);
  static constexpr bool complete = !(platform::detail::KeepsLiftReadPrec2<Self> && platform::detail::KeepsLiftReadsPrec2<Self>);

  template <class A, class B>
  static ReadPrec<App2<P, A, B>> liftReadPrec2(ReadPrec<A> ra, ReadPrec<std::vector<A>> rla, ReadPrec<B> rb,
                                               ReadPrec<std::vector<B>> rlb) {
    static_assert(complete, "Read2: an implementation must define liftReadPrec2 or liftReadsPrec2");
    // All four parsers are converted and moved into the closure, and their order has to stay ra,
    // rla, rb, rlb through the call to Self.
    return readprec::readS_to_Prec(
        [sa = platform::detail::precToReadS(std::move(ra)), sla = platform::detail::precToReadSList(std::move(rla)),
         sb = platform::detail::precToReadS(std::move(rb)),
         slb = platform::detail::precToReadSList(std::move(rlb))](Int d, const String& s) {
          return Self::liftReadsPrec2(sa, sla, sb, slb, d, s);
        });
  }
  template <class Ra, class Rla, class Rb, class Rlb, class A = platform::detail::ReadSElem<Ra>, class B = platform::detail::ReadSElem<Rb>>
  static std::vector<std::pair<App2<P, A, B>, String>> liftReadsPrec2(const Ra& ra, const Rla& rla, const Rb& rb,
                                                                      const Rlb& rlb, Int d, std::string_view s) {
    static_assert(complete, "Read2: an implementation must define liftReadPrec2 or liftReadsPrec2");
    // The four readers are converted back to parsers for Self::liftReadPrec2, and the combined
    // parser is run at d. A and B come from the results of ra and rb, as the list readers do not
    // take part in naming them.
    return readprec::readPrec_to_S(
        Self::liftReadPrec2(readprec::readS_to_Prec(ra), ReadPrec<std::vector<A>>(platform::detail::readSListToPrec(rla)),
                            readprec::readS_to_Prec(rb), ReadPrec<std::vector<B>>(platform::detail::readSListToPrec(rlb))),
        d)(s);
  }
  template <class A, class B>
  static ReadPrec<std::vector<App2<P, A, B>>> liftReadListPrec2(ReadPrec<A> ra, ReadPrec<std::vector<A>> rla,
                                                                ReadPrec<B> rb, ReadPrec<std::vector<B>> rlb) {
    // The parser for one value comes from Self and listOf repeats it, so the brackets and commas
    // need no handling in an implementation.
    return listOf(Self::liftReadPrec2(std::move(ra), std::move(rla), std::move(rb), std::move(rlb)));
  }
  template <class Ra, class Rla, class Rb, class Rlb, class A = platform::detail::ReadSElem<Ra>, class B = platform::detail::ReadSElem<Rb>>
  static std::vector<std::pair<std::vector<App2<P, A, B>>, String>> liftReadList2(const Ra& ra, const Rla& rla,
                                                                                   const Rb& rb, const Rlb& rlb,
                                                                                   std::string_view s) {
    return readprec::readPrec_to_S(
        Self::liftReadListPrec2(readprec::readS_to_Prec(ra), ReadPrec<std::vector<A>>(platform::detail::readSListToPrec(rla)),
                                readprec::readS_to_Prec(rb), ReadPrec<std::vector<B>>(platform::detail::readSListToPrec(rlb))),
        readprec::minPrec)(s);
  }
};

namespace platform::detail {
// "Name x" at precedence 10 with x read by rp at 11.
template <class T, class A, class Build>
ReadPrec<T> readUnaryWith(ReadPrec<A> rp, const String& name, Build build) {
  // The name is read first and its result dropped, then step raises the precedence from 10 to 11
  // for the argument. This mirrors the showing side, where the name is parenthesised above 10 and
  // the value shown at 11, so Just (Just 3) is accepted but Just Just 3 is not.
  return strata::readprec::prec(appPrec, strata::readprec::then(expectP(lex::Lexeme::Ident(name)),
                                                strata::readprec::fmap(std::move(build), strata::readprec::step(std::move(rp)))));
}
}  // namespace platform::detail

// There is no argument to deduce from, so F and A are both named at the call, as in
// readPrec1<TyMaybe, Int>().
template <class F, class A>
  requires IsRead<A>
ReadPrec<App<F, A>> readPrec1() {
  return Read1<F>::liftReadPrec(Read<A>::readPrec(), Read<A>::readListPrec());
}
template <class P, class A, class B>
  requires IsRead<A> && IsRead<B>
ReadPrec<App2<P, A, B>> readPrec2() {
  return Read2<P>::liftReadPrec2(Read<A>::readPrec(), Read<A>::readListPrec(), Read<B>::readPrec(),
                                 Read<B>::readListPrec());
}

template <>
struct Read1<TyMaybe> : Read1Defaults<Read1<TyMaybe>, TyMaybe> {
  template <class A>
  static ReadPrec<Maybe<A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>>) {
    // The two alternatives match the two texts the Show form writes. The list parser is left out
    // because a Maybe holds at most one element.
    return readData<Maybe<A>>(
        {readNullary("Nothing", Maybe<A>()),
         platform::detail::readUnaryWith<Maybe<A>>(std::move(rp), "Just", [](A&& x) { return Maybe<A>(std::move(x)); })});
  }
};
template <>
struct Read1<TyCon<List>> : Read1Defaults<Read1<TyCon<List>>, TyCon<List>> {
  template <class A>
  static ReadPrec<List<A>> liftReadPrec(ReadPrec<A>, ReadPrec<std::vector<A>> rl) {
    // This is the counterpart of showing through sl: the element's list parser reads the whole
    // list and the vector is then converted. The single-element parser is unused, so a caller has
    // to pass a matching rl.
    return readprec::fmap([](std::vector<A>&& v) { return List<A>(std::move(v)); }, std::move(rl));
  }
};
template <>
struct Read1<TyIdentity> : Read1Defaults<Read1<TyIdentity>, TyIdentity> {
  template <class A>
  static ReadPrec<Identity<A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>>) {
    // One alternative is enough, as Identity has a single constructor. The value is moved from the
    // parser's result into the wrapper.
    return readData<Identity<A>>({platform::detail::readUnaryWith<Identity<A>>(
        std::move(rp), "Identity", [](A&& x) { return Identity<A>(std::move(x)); })});
  }
};
template <>
struct Read1<TyProxy> : Read1Defaults<Read1<TyProxy>, TyProxy> {
  template <class A>
  static ReadPrec<Proxy<A>> liftReadPrec(ReadPrec<A>, ReadPrec<std::vector<A>>) {
    // There is nothing to read beyond the name, so both element parsers are ignored and a fixed
    // Proxy is the result.
    return readData<Proxy<A>>({readNullary("Proxy", Proxy<A>{})});
  }
};
template <>
struct Read2<TyCon2<Either>> : Read2Defaults<Read2<TyCon2<Either>>, TyCon2<Either>> {
  template <class A, class B>
  static ReadPrec<Either<A, B>> liftReadPrec2(ReadPrec<A> ra, ReadPrec<std::vector<A>>, ReadPrec<B> rb,
                                               ReadPrec<std::vector<B>>) {
    // The builders wrap the value in Left or Right explicitly, so the side follows the name that
    // was read even when A and B are the same type.
    return readData<Either<A, B>>(
        {platform::detail::readUnaryWith<Either<A, B>>(std::move(ra), "Left", [](A&& x) { return Either<A, B>(Left(std::move(x))); }),
         platform::detail::readUnaryWith<Either<A, B>>(std::move(rb), "Right",
                                             [](B&& y) { return Either<A, B>(Right(std::move(y))); })});
  }
};
// "(a,b)" with both parts at precedence 0, inside optional parentheses.
template <>
struct Read2<TyCon2<std::pair>> : Read2Defaults<Read2<TyCon2<std::pair>>, TyCon2<std::pair>> {
  template <class A, class B>
  static ReadPrec<std::pair<A, B>> liftReadPrec2(ReadPrec<A> ra, ReadPrec<std::vector<A>>, ReadPrec<B> rb,
                                                  ReadPrec<std::vector<B>>) {
    // The parser is put together from the back. This part reads the comma, then the second value,
    // then the closing parenthesis, and keeps just the value. reset returns to the lowest
    // precedence, so Just 1 needs no parentheses of its own inside the pair.
    auto second = readprec::then(expectP(lex::Lexeme::Punc(",")),
                                 readprec::thenLeft(readprec::reset(std::move(rb)), expectP(lex::Lexeme::Punc(")"))));
    // The first value is read before second runs, and the two results are joined into the pair.
    auto body = readprec::liftA2([](const A& a, const B& b) { return std::pair<A, B>(a, b); },
                                 readprec::reset(std::move(ra)), std::move(second));
    // The "(" read here belongs to the pair itself and is required. The optional ones come from
    // parens, so both (1,2) and ((1,2)) are read.
    return parens(readprec::then(expectP(lex::Lexeme::Punc("(")), std::move(body)));
  }
};
template <class E>
  requires IsRead<E>
struct Read1<TyCon<Either, E>> : Read1Defaults<Read1<TyCon<Either, E>>, TyCon<Either, E>> {
  template <class A>
  static ReadPrec<Either<E, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // The fixed type E brings its own Read parsers for the Left side, and the caller's parsers
    // serve the Right side. The order has to match the type arguments of Either<E, A>.
    return Read2<TyCon2<Either>>::liftReadPrec2(Read<E>::readPrec(), Read<E>::readListPrec(), std::move(rp),
                                                std::move(rl));
  }
};
template <class X>
  requires IsRead<X>
struct Read1<TyCon<std::pair, X>> : Read1Defaults<Read1<TyCon<std::pair, X>>, TyCon<std::pair, X>> {
  template <class A>
  static ReadPrec<std::pair<X, A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    // X is read with its own parsers as the first component and the caller's rp reads the second,
    // the same split that the shown and compared 1-forms of a pair use.
    return Read2<TyCon2<std::pair>>::liftReadPrec2(Read<X>::readPrec(), Read<X>::readListPrec(), std::move(rp),
                                                   std::move(rl));
  }
};

}  // namespace strata

// Declared for the libraries that write the text forms of their own type
// constructors (hashable, liftshim, recursion, tagged, these).
namespace strata::kiln {
using strata::platform::detail::showParenIn;
using strata::platform::detail::readUnaryWith;
}  // namespace strata::kiln
