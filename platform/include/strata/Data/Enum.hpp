// Enumerations and bounds. Enum<T> numbers the values of T (fromEnum/toEnum)
// and steps through them (succ/pred and the four list forms, which are
// platform lists built on demand, endless where the type is); Bounded<T>
// gives the least and greatest value.
//
//   List<Int> odds = strata::enumFromThen(Int(1), Int(3));      // 1, 3, 5, ... up to maxBound
//   List<Bool> bs = strata::enumFrom(false);                      // False, True
//   Integer big = strata::succ(Integer(7));                       // never fails
//
// Enum operations: succ, pred, toEnum, fromEnum, enumFrom, enumFromThen,
// enumFromTo, enumFromThenTo. Minimal complete definition: toEnum and
// fromEnum; the defaults (EnumDefaults) go through them on Int numbers:
// succ = toEnum(fromEnum(x) + 1), and each list form maps toEnum over the Int
// list of the same form. Laws: toEnum(fromEnum(x)) == x; succ(x) == x's
// successor where one exists. enumFromThenTo(x, y, z) steps by y - x: upward
// (step >= 0) while not above z, repeating x without end for a zero step when
// x <= z; downward while not below z.
#pragma once

#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

#include "strata/Basic.hpp"
#include "strata/Data/Char.hpp"
#include "strata/Describe.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Data/List.hpp"
#include "strata/Numeric.hpp"

namespace strata {

template <class T>
struct Enum;  // no primary: not an enumeration
template <class T>
struct Bounded;  // no primary: no bounds

template <class T>
concept IsEnum = requires(const T& x, Int n) {
  { Enum<T>::succ(x) } -> std::same_as<T>;
  { Enum<T>::pred(x) } -> std::same_as<T>;
  { Enum<T>::toEnum(n) } -> std::same_as<T>;
  { Enum<T>::fromEnum(x) } -> std::same_as<Int>;
  { Enum<T>::enumFrom(x) } -> std::same_as<List<T>>;
  { Enum<T>::enumFromThen(x, x) } -> std::same_as<List<T>>;
  { Enum<T>::enumFromTo(x, x) } -> std::same_as<List<T>>;
  { Enum<T>::enumFromThenTo(x, x, x) } -> std::same_as<List<T>>;
};

template <class T>
concept IsBounded = requires {
  { Bounded<T>::minBound() } -> std::same_as<T>;
  { Bounded<T>::maxBound() } -> std::same_as<T>;
};

template <class Self, class T>
struct EnumDefaults {
  static T succ(const T& x) { return Self::toEnum(Self::fromEnum(x) + 1); }
  static T pred(const T& x) { return Self::toEnum(Self::fromEnum(x) - 1); }
  static List<T> enumFrom(const T& x) { return toEnums(rangeFrom(Self::fromEnum(x))); }
  static List<T> enumFromThen(const T& x, const T& y) {
    return toEnums(rangeFromThen(Self::fromEnum(x), Self::fromEnum(y)));
  }
  static List<T> enumFromTo(const T& x, const T& y) {
    return toEnums(rangeFromTo(Self::fromEnum(x), Self::fromEnum(y)));
  }
  static List<T> enumFromThenTo(const T& x, const T& y, const T& z) {
    return toEnums(rangeFromThenTo(Self::fromEnum(x), Self::fromEnum(y), Self::fromEnum(z)));
  }

 private:
  static List<T> toEnums(List<Int> ns) {
    return list::map([](Int n) { return Self::toEnum(n); }, std::move(ns));
  }
};

// Free functions forward to the interfaces.
template <IsEnum T>
T succ(const T& x) {
  return Enum<T>::succ(x);
}
template <IsEnum T>
T pred(const T& x) {
  return Enum<T>::pred(x);
}
template <IsEnum T>
T toEnum(Int n) {
  return Enum<T>::toEnum(n);
}
template <IsEnum T>
Int fromEnum(const T& x) {
  return Enum<T>::fromEnum(x);
}
template <IsEnum T>
List<T> enumFrom(const T& x) {
  return Enum<T>::enumFrom(x);
}
template <IsEnum T>
List<T> enumFromThen(const T& x, const std::type_identity_t<T>& y) {
  return Enum<T>::enumFromThen(x, y);
}
template <IsEnum T>
List<T> enumFromTo(const T& x, const std::type_identity_t<T>& y) {
  return Enum<T>::enumFromTo(x, y);
}
template <IsEnum T>
List<T> enumFromThenTo(const T& x, const std::type_identity_t<T>& y,
                       const std::type_identity_t<T>& z) {
  return Enum<T>::enumFromThenTo(x, y, z);
}
template <IsBounded T>
T minBound() {
  return Bounded<T>::minBound();
}
template <IsBounded T>
T maxBound() {
  return Bounded<T>::maxBound();
}

// ---------------------------------------------------------------------------
// Error texts shared with other enumerations.

// "Enum.toEnum{Int8}: tag (300) is outside of bounds (-128,127)".
[[noreturn]] void toEnumBoundsError(std::string_view typeName, Int tag, Integer lo, Integer hi);
// "Enum.fromEnum{Word}: value (2^64-1) is outside of Int's bounds (-2^63,2^63-1)", in decimal.
[[noreturn]] void fromEnumBoundsError(std::string_view typeName, Word value);
// "Prelude.Enum.Bool.succ: bad argument" for the operation "succ" of "Bool".
[[noreturn]] void enumBadArgument(std::string_view typeName, std::string_view operation);
// The three errors of derived enumerations, with the type's unqualified name
// and, where the type gives one, its call-site record:
// "toEnum{Color}: tag (9) is outside of enumeration's range (0,7)",
// "succ{Color}: tried to take `succ' of last tag in enumeration",
// "pred{Color}: tried to take `pred' of first tag in enumeration".
[[noreturn]] void derivedToEnumError(std::string_view typeName, Int tag, Int last,
                                     const std::optional<CallStack>& site);
[[noreturn]] void derivedSuccError(std::string_view typeName, const std::optional<CallStack>& site);
[[noreturn]] void derivedPredError(std::string_view typeName, const std::optional<CallStack>& site);

// ---------------------------------------------------------------------------
// Fixed-width integers: succ/pred raise at the bounds, the open list forms
// run to the bound in their direction.

namespace platform::detail {
template <MachineIntegral T>
struct MachineBounded {
  static constexpr T minBound() { return std::numeric_limits<T>::min(); }
  static constexpr T maxBound() { return std::numeric_limits<T>::max(); }
};
}  // namespace platform::detail
#define STRATA_PP_BOUNDED_MACHINE(T) template <> struct Bounded<T> : platform::detail::MachineBounded<T> {};
STRATA_MACHINE_INTEGRALS(STRATA_PP_BOUNDED_MACHINE)
#undef STRATA_PP_BOUNDED_MACHINE

namespace platform::detail {
template <MachineIntegral T>
struct MachineEnum {
  static T succ(const T& x) { return succChecked(x); }
  static T pred(const T& x) { return predChecked(x); }
  static T toEnum(Int n) {
    using L = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) < sizeof(Int)) {
        if (n < Int(L::min()) || n > Int(L::max()))
          toEnumBoundsError(integralTypeName<T>, n, Integer(L::min()), Integer(L::max()));
      }
    } else {
      if (n < 0 || (sizeof(T) < sizeof(Int) && Word(n) > Word(L::max())))
        toEnumBoundsError(integralTypeName<T>, n, Integer(0), Integer(L::max()));
    }
    return static_cast<T>(n);
  }
  static Int fromEnum(const T& x) {
    if constexpr (!std::is_signed_v<T> && sizeof(T) == sizeof(Int)) {
      if (x > T(std::numeric_limits<Int>::max())) fromEnumBoundsError(integralTypeName<T>, Word(x));
    }
    return static_cast<Int>(x);
  }
  static List<T> enumFrom(const T& x) { return rangeFrom(x); }
  static List<T> enumFromThen(const T& x, const T& y) { return rangeFromThen(x, y); }
  static List<T> enumFromTo(const T& x, const T& y) { return rangeFromTo(x, y); }
  static List<T> enumFromThenTo(const T& x, const T& y, const T& z) {
    return rangeFromThenTo(x, y, z);
  }
};
}  // namespace platform::detail
#define STRATA_PP_ENUM_MACHINE(T) template <> struct Enum<T> : platform::detail::MachineEnum<T> {};
STRATA_MACHINE_INTEGRALS(STRATA_PP_ENUM_MACHINE)
#undef STRATA_PP_ENUM_MACHINE

// Unbounded integers: nothing fails, the open forms never end; fromEnum
// keeps the low 64 bits.
template <>
struct Enum<Integer> {
  static Integer succ(const Integer& x) { return x + 1; }
  static Integer pred(const Integer& x) { return x - 1; }
  static Integer toEnum(Int n) { return Integer(n); }
  static Int fromEnum(const Integer& x) { return static_cast<Int>(x.toInt64Wrap()); }
  static List<Integer> enumFrom(const Integer& x);
  static List<Integer> enumFromThen(const Integer& x, const Integer& y);
  static List<Integer> enumFromTo(const Integer& x, const Integer& y);
  static List<Integer> enumFromThenTo(const Integer& x, const Integer& y, const Integer& z);
};

// ---------------------------------------------------------------------------
// Finite enumerations numbered 0..Pos::last: positions step as Ints and map
// back through Pos::at. Pos gives of(x), at(n), last and the three errors
// (succError, predError, toEnumError(n)).

template <class T, class Pos>
struct FiniteEnum {
  static T succ(const T& x) {
    Int p = Pos::of(x);
    if (p >= Pos::last) Pos::succError();
    return Pos::at(p + 1);
  }
  static T pred(const T& x) {
    Int p = Pos::of(x);
    if (p <= 0) Pos::predError();
    return Pos::at(p - 1);
  }
  static T toEnum(Int n) {
    if (n < 0 || n > Pos::last) Pos::toEnumError(n);
    return Pos::at(n);
  }
  static Int fromEnum(const T& x) { return Pos::of(x); }
  static List<T> enumFrom(const T& x) { return at(rangeFromTo(Pos::of(x), Int(Pos::last))); }
  // Runs to the last value upward (a zero step included), to the first downward.
  static List<T> enumFromThen(const T& x, const T& y) {
    Int a = Pos::of(x), b = Pos::of(y);
    return at(rangeFromThenTo(a, b, b >= a ? Int(Pos::last) : Int(0)));
  }
  static List<T> enumFromTo(const T& x, const T& y) {
    return at(rangeFromTo(Pos::of(x), Pos::of(y)));
  }
  static List<T> enumFromThenTo(const T& x, const T& y, const T& z) {
    return at(rangeFromThenTo(Pos::of(x), Pos::of(y), Pos::of(z)));
  }

 private:
  static List<T> at(List<Int> ns) {
    return list::map([](Int n) { return Pos::at(n); }, std::move(ns));
  }
};

namespace platform::detail {
struct BoolPos {
  static constexpr Int last = 1;
  static Int of(Bool b) { return b ? 1 : 0; }
  static Bool at(Int n) { return n != 0; }
  [[noreturn]] static void succError() { enumBadArgument("Bool", "succ"); }
  [[noreturn]] static void predError() { enumBadArgument("Bool", "pred"); }
  [[noreturn]] static void toEnumError(Int) { enumBadArgument("Bool", "toEnum"); }
};
struct OrderingPos {
  static constexpr Int last = 2;
  static Int of(Ordering o) { return static_cast<Int>(o) + 1; }
  static Ordering at(Int n) { return static_cast<Ordering>(n - 1); }
  [[noreturn]] static void succError() { enumBadArgument("Ordering", "succ"); }
  [[noreturn]] static void predError() { enumBadArgument("Ordering", "pred"); }
  [[noreturn]] static void toEnumError(Int) { enumBadArgument("Ordering", "toEnum"); }
};
struct UnitPos {
  static constexpr Int last = 0;
  static Int of(Unit) { return 0; }
  static Unit at(Int) { return unit; }
  [[noreturn]] static void succError() { enumBadArgument("()", "succ"); }
  [[noreturn]] static void predError() { enumBadArgument("()", "pred"); }
  [[noreturn]] static void toEnumError(Int) { enumBadArgument("()", "toEnum"); }
};
struct CharPos {
  static constexpr Int last = 0x10FFFF;
  static Int of(Char c) { return static_cast<Int>(c); }
  static Char at(Int n) { return static_cast<Char>(n); }
  [[noreturn]] static void succError() { enumBadArgument("Char", "succ"); }
  [[noreturn]] static void predError() { enumBadArgument("Char", "pred"); }
  [[noreturn]] static void toEnumError(Int n) { detail::chrError(n); }
};
}  // namespace platform::detail

template <>
struct Enum<Bool> : FiniteEnum<Bool, platform::detail::BoolPos> {};
template <>
struct Enum<Ordering> : FiniteEnum<Ordering, platform::detail::OrderingPos> {};
template <>
struct Enum<Unit> : FiniteEnum<Unit, platform::detail::UnitPos> {};
template <>
struct Enum<Char> : FiniteEnum<Char, platform::detail::CharPos> {};

template <>
struct Bounded<Bool> {
  static constexpr Bool minBound() { return false; }
  static constexpr Bool maxBound() { return true; }
};
template <>
struct Bounded<Ordering> {
  static constexpr Ordering minBound() { return LT; }
  static constexpr Ordering maxBound() { return GT; }
};
template <>
struct Bounded<Unit> {
  static constexpr Unit minBound() { return unit; }
  static constexpr Unit maxBound() { return unit; }
};
template <>
struct Bounded<Char> {
  static constexpr Char minBound() { return U'\0'; }
  static constexpr Char maxBound() { return U'\U0010FFFF'; }
};

// Pairs and tuples are bounded componentwise.
template <IsBounded A, IsBounded B>
struct Bounded<std::pair<A, B>> {
  static std::pair<A, B> minBound() { return {Bounded<A>::minBound(), Bounded<B>::minBound()}; }
  static std::pair<A, B> maxBound() { return {Bounded<A>::maxBound(), Bounded<B>::maxBound()}; }
};
template <IsBounded... Ts>
struct Bounded<std::tuple<Ts...>> {
  static std::tuple<Ts...> minBound() { return {Bounded<Ts>::minBound()...}; }
  static std::tuple<Ts...> maxBound() { return {Bounded<Ts>::maxBound()...}; }
};

// Derived for described enumerations (Describe.hpp): positions are the
// declaration order, the errors name the type.
namespace platform::detail {
template <class T>
struct DerivedPos {
  static constexpr Int last = Int(strata::describe::conCount<T>) - 1;
  static Int of(T x) { return static_cast<Int>(x); }
  static T at(Int n) { return static_cast<T>(n); }
  [[noreturn]] static void succError() { derivedSuccError(strata::describe::typeName<T>, strata::describe::enumSite<T>()); }
  [[noreturn]] static void predError() { derivedPredError(strata::describe::typeName<T>, strata::describe::enumSite<T>()); }
  [[noreturn]] static void toEnumError(Int n) {
    derivedToEnumError(strata::describe::typeName<T>, n, last, strata::describe::enumSite<T>());
  }
};
}  // namespace platform::detail

template <describe::DescribedEnum T>
  requires(!describe::replaces<Enum, T>)
struct Enum<T> : FiniteEnum<T, platform::detail::DerivedPos<T>> {};

template <describe::DescribedEnum T>
  requires(!describe::replaces<Bounded, T>)
struct Bounded<T> {
  static constexpr T minBound() { return static_cast<T>(0); }
  static constexpr T maxBound() { return static_cast<T>(describe::conCount<T> - 1); }
};

}  // namespace strata

// Declared for the libraries whose enumerations instantiate FiniteEnum in
// their own library (consolestyle).
namespace strata::kiln {
using strata::platform::detail::DerivedPos;
}  // namespace strata::kiln
