// Which types have a default: every type with one, by the C++ type it is,
// the parameterised defaults with their requirements, and the types with
// none, including a type of two constructors that opts in to the generic
// default.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <sys/types.h>
#include <variant>

#include "strata/Data/Either.hpp"
#include "strata/Data/Fallbacks.hpp"
#include "strata/Data/List/NonEmpty.hpp"
#include "strata/Describe.hpp"

namespace fallbacks_records {
using namespace strata;
struct On {
  friend bool operator==(const On&, const On&) = default;
};
struct Off {
  Int level;
  friend bool operator==(const Off&, const Off&) = default;
};
STRATA_CON_PLAIN(On, "On", ())
STRATA_CON_PLAIN(Off, "Off", (level))
struct Switch {
  std::variant<On, Off> v;
  Switch(On x) : v(x) {}
  Switch(Off x) : v(x) {}
  friend bool operator==(const Switch&, const Switch&) = default;
};
STRATA_DATA_SUM(Switch, "fallbacks", "Records.Switch", v, (On, Off))

// A single-constructor type whose field has no default.
struct Flag {
  Bool set;
};
STRATA_DATA_PLAIN(Flag, "fallbacks", "Records.Flag", "Flag", (set))
}  // namespace fallbacks_records

template <>
struct strata::Default<fallbacks_records::Switch>
    : DefaultDefaults<Default<fallbacks_records::Switch>, fallbacks_records::Switch> {};
template <>
struct strata::Default<fallbacks_records::Flag>
    : DefaultDefaults<Default<fallbacks_records::Flag>, fallbacks_records::Flag> {};

namespace strata {
namespace test_fallbacks_records {

template <class... Ts>
constexpr bool allHave = (HasDefault<Ts> && ...);
template <class... Ts>
constexpr bool noneHave = (!HasDefault<Ts> && ...);

TEST(FallbacksRecords, TheNumbersIncludingTheCTypes) {
  static_assert(allHave<Int, Word, Integer, Int8, Int16, Int32, Int64, Word8, Word16, Word32, Word64, Float, Double>);
  // The C numeric types are the C++ types of the same name, so each has
  // the default of the fixed-width type it is.
  static_assert(allHave<short, unsigned short, int, std::sig_atomic_t, unsigned, useconds_t, long, long long,
                        std::ptrdiff_t, std::intptr_t, std::intmax_t, std::clock_t, std::time_t, suseconds_t,
                        unsigned long, unsigned long long, std::size_t, std::uintptr_t, std::uintmax_t>);
  EXPECT_EQ(def<std::time_t>(), 0);
  EXPECT_EQ(def<useconds_t>(), 0u);
  EXPECT_EQ(def<std::uintmax_t>(), 0u);
}

TEST(FallbacksRecords, ParameterisedDefaultsFollowTheirParts) {
  static_assert(allHave<Ratio<Int>, Ratio<Integer>, Ratio<Word8>, Complex<Double>, Function<Int(Bool)>, IO<Unit>,
                        Maybe<Bool>, List<Char>, String, Unit, Ordering, Any, All, monoid::First<Bool>, monoid::Last<Char>,
                        Sum<Int>, Product<Double>, Endo<Bool>, Dual<Int>, Lazy<Bool>>);
  static_assert(allHave<std::pair<Int, Unit>, std::tuple<Int, Int>, std::tuple<Int, Int, Int, Int, Int, Int, Int>>);
  EXPECT_EQ(def<String>(), "");
  // A part without a default leaves the whole without one.
  static_assert(noneHave<Complex<Bool>, Function<Bool(Int)>, IO<Char>, Dual<Char>, std::pair<Int, Bool>,
                         std::tuple<Int, Int, Char>>);
  // A ratio's parts are integral.
  static_assert(noneHave<Ratio<Double>, Ratio<Float>>);
  // The generic default: one constructor, every field with a default.
  static_assert(noneHave<fallbacks_records::Switch, fallbacks_records::Flag>);
}

TEST(FallbacksRecords, TypesWithoutADefault) {
  // Bool, Char and the plain character types; signed and unsigned char
  // are Int8 and Word8.
  static_assert(noneHave<Bool, Char, char, wchar_t, char8_t, char16_t, long double>);
  static_assert(allHave<signed char, unsigned char>);
  static_assert(noneHave<Either<Int, Int>, NonEmpty<Int>, std::tuple<Int>>);
}

}  // namespace test_fallbacks_records
}  // namespace strata
