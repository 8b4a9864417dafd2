// Forward declarations of the platform's value types, for headers that name
// them in declarations without using them (a signature, a specialisation
// declared here and defined in a library source): such a header includes
// this rather than the value's own header, and its users include the value's
// header where they use one. The resolutions of the fixed-point numbers are
// defined here, since the declaration of Fixed names their concept.
//
//   #include "strata/Fwd/Values.hpp"
//   List<Day> periodAllDays(const Year& y);     // List<Day> needs no definition here
#pragma once

#include <concepts>

#include "strata/Basic.hpp"

namespace strata {

class Integer;
class Natural;

template <class T>
class Ratio;
using Rational = Ratio<Integer>;

// Resolutions: 10^digits units per whole.
template <int Digits>
struct DecimalResolution {
  static_assert(Digits >= 0 && Digits <= 18);
  static constexpr int digits = Digits;
  static constexpr Int64 resolution = [] {
    Int64 r = 1;
    for (int i = 0; i < Digits; ++i) r *= 10;
    return r;
  }();
};
struct E0 : DecimalResolution<0> {};
struct E1 : DecimalResolution<1> {};
struct E2 : DecimalResolution<2> {};
struct E3 : DecimalResolution<3> {};
struct E6 : DecimalResolution<6> {};
struct E9 : DecimalResolution<9> {};
struct E12 : DecimalResolution<12> {};
struct E14 : DecimalResolution<14> {};
struct E16 : DecimalResolution<16> {};

template <class E>
concept HasResolution = requires {
  { E::resolution } -> std::convertible_to<Int64>;
  { E::digits } -> std::convertible_to<int>;
};

template <HasResolution E>
class Fixed;
using Pico = Fixed<E12>;

template <class T>
class List;
template <class T>
class NonEmpty;
template <class T>
class Lazy;
template <class T>
class Box;
template <class E, class A>
class Either;
template <class Sig>
class Function;

}  // namespace strata
