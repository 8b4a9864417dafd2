// Default values: the numbers and wrappers, what a default leaves unforced,
// and the generic default of a single-constructor type.
#include "strata/Data/Fallbacks.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <ctime>

#include "strata/Describe.hpp"

namespace fallbacks_sample {
using namespace strata;
struct Settings {
  Int retries;
  Maybe<String> name;
  friend bool operator==(const Settings&, const Settings&) = default;
};
STRATA_DATA_RECORD(Settings, "fallbacks", "Sample.Settings", "Settings", (retries, name))

// A field type whose default fails when computed.
struct Broken {};
}  // namespace fallbacks_sample

template <>
struct strata::Default<fallbacks_sample::Settings>
    : DefaultDefaults<Default<fallbacks_sample::Settings>, fallbacks_sample::Settings> {};
template <>
struct strata::Default<fallbacks_sample::Broken> {
  static fallbacks_sample::Broken def() { throw strata::ErrorCall("no default"); }
};

namespace strata {
namespace test_fallbacks {

template <class T>
constexpr bool zeroOf() {
  return def<T>() == T(0);
}

TEST(Fallbacks, NumbersAreZero) {
  // The fixed-width and C integer types, which name these C++ types.
  static_assert(zeroOf<Int>() && zeroOf<Word>() && zeroOf<Int8>() && zeroOf<Int16>() && zeroOf<Int32>() &&
                zeroOf<Int64>() && zeroOf<Word8>() && zeroOf<Word16>() && zeroOf<Word32>() && zeroOf<Word64>());
  static_assert(zeroOf<short>() && zeroOf<unsigned short>() && zeroOf<int>() && zeroOf<unsigned>() &&
                zeroOf<long>() && zeroOf<long long>() && zeroOf<std::size_t>() && zeroOf<std::ptrdiff_t>() &&
                zeroOf<std::intptr_t>() && zeroOf<std::intmax_t>() && zeroOf<std::clock_t>() &&
                zeroOf<std::time_t>());
  EXPECT_EQ(def<Integer>(), Integer(0));
  // Positive zero, every bit clear.
  EXPECT_EQ(std::bit_cast<Word64>(def<Double>()), 0u);
  EXPECT_EQ(std::bit_cast<Word32>(def<Float>()), 0u);
  // No default for Bool, the characters or long double.
  static_assert(!HasDefault<Bool> && !HasDefault<char> && !HasDefault<Char> && !HasDefault<long double>);
  Ratio<Int> r = def<Ratio<Int>>();
  EXPECT_EQ(r.numerator(), 0);
  EXPECT_EQ(r.denominator(), 1);
  Complex<Double> c = def<Complex<Double>>();
  EXPECT_EQ(c.realPart, 0.0);
  EXPECT_EQ(c.imagPart, 0.0);
}

TEST(Fallbacks, WrappersAndContainers) {
  EXPECT_EQ(def<Maybe<Int>>(), Nothing);
  EXPECT_TRUE(def<List<Int>>().null());
  EXPECT_EQ(def<Unit>(), unit);
  EXPECT_EQ(def<Ordering>(), EQ);
  EXPECT_EQ(def<Any>(), Any(false));
  EXPECT_EQ(def<All>(), All(true));
  EXPECT_EQ(def<monoid::First<Int>>(), monoid::First<Int>(Nothing));
  EXPECT_EQ(def<monoid::Last<Int>>(), monoid::Last<Int>(Nothing));
  EXPECT_EQ(def<Sum<Int>>(), Sum<Int>(0));
  EXPECT_EQ(def<Product<Int>>(), Product<Int>(1));
  EXPECT_EQ(def<Endo<Int>>().appEndo(Int(41)), 41);
  EXPECT_EQ(def<Dual<Int>>(), Dual<Int>(0));
  EXPECT_EQ((def<std::pair<Int, List<Int>>>()), (std::pair<Int, List<Int>>(0, {})));
  EXPECT_EQ((def<std::tuple<Int, Maybe<Int>, Ordering, Sum<Int>, Unit, All, Double>>()),
            (std::tuple<Int, Maybe<Int>, Ordering, Sum<Int>, Unit, All, Double>(0, Nothing, EQ, Sum<Int>(0), unit,
                                                                                 All(true), 0.0)));
  static_assert(!HasDefault<std::tuple<Int>> && !HasDefault<std::tuple<Int, Int, Int, Int, Int, Int, Int, Int>>);
}

TEST(Fallbacks, UnforcedPartsDoNotFail) {
  // A tuple whose component default fails is built; the component fails when forced.
  auto t = def<std::tuple<Int, Lazy<fallbacks_sample::Broken>>>();
  EXPECT_EQ(std::get<0>(t), 0);
  EXPECT_THROW(std::get<1>(t).force(), ErrorCall);
  // A function ignores its argument, even one that fails.
  auto f = def<Function<Int(Lazy<Int>)>>();
  EXPECT_EQ(f(lazy([]() -> Int { throw ErrorCall("argument"); })), 0);
  // An action run twice yields the default twice and does nothing else.
  IO<Maybe<Int>> io = def<IO<Maybe<Int>>>();
  EXPECT_EQ(runIO(io), Nothing);
  EXPECT_EQ(runIO(io), Nothing);
  // An action's result is computed only when it runs.
  IO<fallbacks_sample::Broken> bad = def<IO<fallbacks_sample::Broken>>();
  EXPECT_THROW(runIO(bad), ErrorCall);
}

TEST(Fallbacks, GenericDefaultOfARecord) {
  EXPECT_EQ(def<fallbacks_sample::Settings>(), (fallbacks_sample::Settings{0, Nothing}));
  // Sums and types without constructors have no generic default.
  static_assert(!HasGDefault<generics::Sum<generics::U1, generics::U1>> && !HasGDefault<generics::V1>);
  static_assert(HasGDefault<generics::Rep<fallbacks_sample::Settings>>);
}

}  // namespace test_fallbacks
}  // namespace strata
