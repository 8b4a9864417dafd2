// Reflection and deep evaluation of the numeric field types of the clock
// types: fixed-point counts (Pico) and rationals. Kept here rather than next
// to Fixed because the reflection header itself depends on Fixed.
//
//   Constr c = strata::toConstr(Pico(Integer(5)));         // "MkFixed", one Integer field
//   Constr r = strata::toConstr(Rational(1, 2));           // ":%", infix
//   strata::rnf(Rational(1, 3));
#pragma once

#include <utility>

#include "strata/Data/Data.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Control/DeepSeq.hpp"
#include "strata/Data/Ratio.hpp"

namespace strata {

// A fixed-point number is its constructor over the count of units.
template <HasResolution E>
struct Data<Fixed<E>> : DataDefaults<Data<Fixed<E>>, Fixed<E>> {
  static DataType dataTypeOf() {
    static const DataType dt = mkDataType("Data.Fixed.Fixed", {ConstrDecl{"MkFixed", {}, Fixity::Prefix}});
    return dt;
  }
  static Constr toConstr(const Fixed<E>&) { return indexConstr(dataTypeOf(), 1); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const Fixed<E>& x) {
    return k(z(con()), x.value());
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    return k(z(con()));
  }

 private:
  static auto con() {
    return constructor<Fixed<E>, Integer>([](Integer n) { return Fixed<E>(std::move(n)); });
  }
};

// A rational is the infix constructor ":%" over numerator and denominator;
// rebuilding goes through the normalising constructor, so a zero
// denominator raises as it does everywhere else.
template <>
struct Data<Rational> : DataDefaults<Data<Rational>, Rational> {
  static DataType dataTypeOf() {
    static const DataType dt = mkDataType("Data.Ratio.Ratio", {ConstrDecl{":%", {}, Fixity::Infix}});
    return dt;
  }
  static Constr toConstr(const Rational&) { return indexConstr(dataTypeOf(), 1); }
  // The constructor as gfoldl and gunfold hand it on.
  static auto con() {
    return constructor<Rational, Integer, Integer>(
        [](Integer n, Integer d) { return Rational(std::move(n), std::move(d)); });
  }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const Rational& x) {
    return k(k(z(con()), x.numerator()), x.denominator());
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    return k(k(z(con())));
  }
};

template <HasResolution E>
struct NFData<Fixed<E>> : NFDataPlain<Fixed<E>> {};
template <>
struct NFData<Rational> : NFDataPlain<Rational> {};

}  // namespace strata
