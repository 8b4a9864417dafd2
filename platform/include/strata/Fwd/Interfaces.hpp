// The primary templates of the platform's interfaces, none of them defined:
// what a type's header needs to declare that the type has an interface, by an
// explicit specialisation whose members are defined in a library source
// (`template <> struct Show<Day> { static void showsPrec(Int, const Day&,
// String&); };`), or to leave one out of a derivation (STRATA_OMIT). Using an
// interface takes its own header (Text/Show.hpp, Text/Read.hpp,
// Data/Data.hpp, ...), which includes this one; a concept on an interface is
// checked only where that header is included, since a concept's answer is
// kept for the rest of the unit.
#pragma once

#include <utility>

namespace strata::readp {
template <class A>
class ReadP;  // Text/ParserCombinators/ReadP.hpp
}  // namespace strata::readp
namespace strata::readprec {
template <class A>
class ReadPrec;  // Text/ParserCombinators/ReadPrec.hpp
}  // namespace strata::readprec

namespace strata::generics {
template <class T>
struct Generic;  // Kiln/Generics.hpp
}  // namespace strata::generics

namespace strata {

using readp::ReadP;
using readprec::ReadPrec;

template <class T>
struct Show;  // Text/Show.hpp
template <class T>
struct Read;  // Text/Read.hpp
template <class T>
struct Data;  // Data/Data.hpp
template <class T>
struct NFData;  // Control/DeepSeq.hpp
// A value already evaluated once it exists: weak head normal form is normal
// form. A value header says so with NFData<T> : NFDataPlain<T> {}.
template <class T>
struct NFDataPlain {
  static void rnf(const T&) {}
};
template <class T>
struct Enum;  // Data/Enum.hpp
template <class T>
struct Bounded;  // Data/Enum.hpp
template <class T>
struct Ix;  // Data/Ix.hpp
template <class T>
using Bounds = std::pair<T, T>;  // an index range: the least and the greatest index
template <class T>
struct Semigroup;  // Data/Semigroup.hpp
template <class T>
struct Monoid;  // Data/Monoid.hpp

}  // namespace strata

namespace strata::generics {
template <class T>
struct Generic;  // Kiln/Generics.hpp
}  // namespace strata::generics
