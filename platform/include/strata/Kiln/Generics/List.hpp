// The one-argument generic representation of the platform list: the empty
// list, or an element (Par1) followed by the rest (Rec1 of a list).
//
//   auto r = strata::generics::from1(List<Int>{1, 2});   // R1 of the cons constructor
//   List<Int> back = strata::generics::to1<TyCon<List>>(r);
#pragma once

#include "strata/Data/List.hpp"
#include "strata/Kiln/Generics.hpp"

namespace strata::generics {

}  // namespace strata::generics
namespace strata::platform::detail::generics {
using namespace strata::generics;
// The metadata structs are passed only as type arguments to the D1, C1 and S1 wrappers in Rep1.
// Their members are static constexpr, so a representation value stores none of them.
struct ListMeta {
  static constexpr std::string_view datatypeName = "List";
  static constexpr std::string_view moduleName = "Kiln.Types";
  static constexpr std::string_view packageName = "kiln-prim";
  static constexpr bool isNewtype = false;
};
struct NilMeta {
  static constexpr std::string_view conName = "[]";
  static constexpr strata::generics::Fixity conFixity = strata::generics::Prefix;
  static constexpr bool conIsRecord = false;
};
// With right associativity at level 5, a : b : xs groups as a : (b : xs), which matches the
// element-then-rest layout of the product in Rep1.
struct ConsMeta {
  static constexpr std::string_view conName = ":";
  static constexpr strata::generics::Fixity conFixity = strata::generics::Infix(strata::generics::RightAssociative, 5);
  static constexpr bool conIsRecord = false;
};
// Both fields of the cons constructor share this one selector description.
struct NoSelector {
  static constexpr std::string_view selName = "";
  static constexpr SourceUnpackedness selSourceUnpackedness = SourceUnpackedness::NoSourceUnpackedness;
  static constexpr SourceStrictness selSourceStrictness = SourceStrictness::NoSourceStrictness;
  static constexpr DecidedStrictness selDecidedStrictness = DecidedStrictness::DecidedLazy;
};
}  // namespace strata::platform::detail::generics
namespace strata::generics {

template <>
struct Generic1<TyCon<List>> {
  // The order of the sum is a contract between from1 and to1: the left side is the empty list, the
  // right side is the cons. Swapping them here means changing both functions.
  template <class P>
  using Rep1 = D1<platform::detail::generics::ListMeta,
                  Sum<C1<platform::detail::generics::NilMeta, U1>, C1<platform::detail::generics::ConsMeta, Product<S1<platform::detail::generics::NoSelector, Par1<P>>,
                                                                           S1<platform::detail::generics::NoSelector, Rec1<List<P>>>>>>>;
  // Unfolds one cell only, so the rest stays an ordinary list. For {1, 2} the result is R1 holding
  // Par1 of 1 and Rec1 of the list {2}.
  template <class P>
  static Rep1<P> from1(const List<P>& xs) {
    using R = Rep1<P>;
    using Cons = typename R::inner::right;
    // The empty case has to return first, because the line after it takes the head and tail.
    if (xs.null()) return R{typename R::inner(L1<typename R::inner::left>{{U1{}}})};
    return R{typename R::inner(R1<Cons>{Cons{{{{Par1<P>{xs.head()}}}, {{Rec1<List<P>>{xs.tail()}}}}}})};
  }
  // Inverse of from1: R1 with 1 and {2} gives cons(1, {2}), which is {1, 2} again.
  template <class P>
  static List<P> to1(const Rep1<P>& r) {
    if (r.unM1.isL1()) return List<P>();
    // Reached only when the sum is not L1, so r1() has a cons to return. The reference avoids
    // copying the fields out of r.
    const auto& fields = r.unM1.r1().unM1;
    return cons(fields.first.unM1.unPar1, fields.second.unM1.unRec1);
  }
};

}  // namespace strata::generics
