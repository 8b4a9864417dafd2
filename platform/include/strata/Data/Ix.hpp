// Index ranges. Ix<T> maps the values between two bounds (a pair (l, u)) onto
// the offsets 0, 1, ...: range lists them, index gives a value's offset,
// inRange tests membership, rangeSize counts them. Tuples are row-major: the
// last component varies fastest.
//
//   Int k = strata::index(std::pair<Int, Int>{10, 20}, Int(13));    // 3
//   List<std::pair<Int, Char>> cells = strata::range(std::pair{std::pair{0, U'a'}, std::pair{1, U'b'}});
//
// Operations: range, index, unsafeIndex, inRange, rangeSize, unsafeRangeSize.
// Minimal complete definition: range, inRange and unsafeIndex (or index).
// Defaults (IxDefaults): index checks inRange and raises hopelessIndexError;
// unsafeIndex is index; rangeSize is 0 when u is outside (l, u), otherwise
// unsafeIndex (l, u) u + 1; unsafeRangeSize is unsafeIndex (l, u) u + 1.
// Laws: inRange b i <=> i is an element of range b; index b i is the position
// of i in range b; rangeSize b == length (range b).
#pragma once

#include <concepts>
#include <string_view>
#include <tuple>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Describe.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Fwd/Interfaces.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Data/List.hpp"
#include "strata/Numeric.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

template <class T>
struct Ix;  // no primary: no index range

namespace platform::detail {
template <class I>
concept KeepsIndex = requires {
  { I::index(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
template <class I>
concept KeepsUnsafeIndex = requires {
  { I::unsafeIndex(DefaultProbe{}) } -> std::same_as<KeepsDefault>;
};
}  // namespace platform::detail

// An implementation through IxDefaults that defines neither index nor
// unsafeIndex is none.
template <class T>
concept IsIx = requires(const Bounds<T>& b, const T& i) {
  { Ix<T>::range(b) } -> std::same_as<List<T>>;
  { Ix<T>::index(b, i) } -> std::same_as<Int>;
  { Ix<T>::unsafeIndex(b, i) } -> std::same_as<Int>;
  { Ix<T>::inRange(b, i) } -> std::same_as<Bool>;
  { Ix<T>::rangeSize(b) } -> std::same_as<Int>;
  { Ix<T>::unsafeRangeSize(b) } -> std::same_as<Int>;
} && !(platform::detail::KeepsIndex<Ix<T>> && platform::detail::KeepsUnsafeIndex<Ix<T>>);

// The index error of types that name neither themselves nor their bounds
// (derived enumerations, tuples): ErrorCall "Error in array index".
[[noreturn]] void hopelessIndexError();

// The index-out-of-range error from texts already shown:
// "Ix{Int}.index: Index (5) out of range ((0,3))".
[[noreturn]] void indexErrorShown(std::string_view lo, std::string_view hi, std::string_view i,
                                  std::string_view typeName);

// The same from values with a text form (each shown at precedence 0).
template <IsShow T>
[[noreturn]] void indexError(const T& lo, const T& hi, const T& i, std::string_view typeName) {
  String l, h, x;
  Show<T>::showsPrec(0, lo, l);
  Show<T>::showsPrec(0, hi, h);
  Show<T>::showsPrec(0, i, x);
  indexErrorShown(l, h, x, typeName);
}

namespace platform::detail::ix {
// Offset arithmetic wraps modulo 2^64, as Int arithmetic does on the
// platform, without the undefined behaviour of signed overflow.
constexpr Int wrapMulAdd(Int a, Int m, Int c) {
  return static_cast<Int>(static_cast<Word>(a) * static_cast<Word>(m) + static_cast<Word>(c));
}
}  // namespace platform::detail::ix

template <class Self, class T>
struct IxDefaults {
  static KeepsDefault index(DefaultProbe);
  static KeepsDefault unsafeIndex(DefaultProbe);
  static Int index(const Bounds<T>& b, const T& i) {
    if (Self::inRange(b, i)) return Self::unsafeIndex(b, i);
    hopelessIndexError();
  }
  static Int unsafeIndex(const Bounds<T>& b, const T& i) {
    static_assert(!platform::detail::KeepsIndex<Self>, "an Ix implementation must define unsafeIndex or index");
    return Self::index(b, i);
  }
  static Int rangeSize(const Bounds<T>& b) {
    return Self::inRange(b, b.second) ? platform::detail::ix::wrapMulAdd(Self::unsafeIndex(b, b.second), 1, 1) : 0;
  }
  static Int unsafeRangeSize(const Bounds<T>& b) {
    return platform::detail::ix::wrapMulAdd(Self::unsafeIndex(b, b.second), 1, 1);
  }
};

// Free functions forward to the interface.
template <IsIx T>
List<T> range(const Bounds<T>& b) {
  return Ix<T>::range(b);
}
template <IsIx T>
Int index(const Bounds<T>& b, const std::type_identity_t<T>& i) {
  return Ix<T>::index(b, i);
}
template <IsIx T>
Int unsafeIndex(const Bounds<T>& b, const std::type_identity_t<T>& i) {
  return Ix<T>::unsafeIndex(b, i);
}
template <IsIx T>
Bool inRange(const Bounds<T>& b, const std::type_identity_t<T>& i) {
  return Ix<T>::inRange(b, i);
}
template <IsIx T>
Int rangeSize(const Bounds<T>& b) {
  return Ix<T>::rangeSize(b);
}
template <IsIx T>
Int unsafeRangeSize(const Bounds<T>& b) {
  return Ix<T>::unsafeRangeSize(b);
}

// Fixed-width integers: offsets are differences taken modulo 2^64, the index
// error names the type ("Int", "Word8", ...).
namespace platform::detail {
template <MachineIntegral T>
struct MachineIx : IxDefaults<Ix<T>, T> {
  static List<T> range(const Bounds<T>& b) { return rangeFromTo(b.first, b.second); }
  static Int unsafeIndex(const Bounds<T>& b, const T& i) {
    return static_cast<Int>(static_cast<Word64>(i) - static_cast<Word64>(b.first));
  }
  static Bool inRange(const Bounds<T>& b, const T& i) { return b.first <= i && i <= b.second; }
  static Int index(const Bounds<T>& b, const T& i) {
    if (inRange(b, i)) return unsafeIndex(b, i);
    indexError(b.first, b.second, i, integralTypeName<T>);
  }
};
}  // namespace platform::detail
#define STRATA_PP_IX_MACHINE(T) template <> struct Ix<T> : platform::detail::MachineIx<T> {};
STRATA_MACHINE_INTEGRALS(STRATA_PP_IX_MACHINE)
#undef STRATA_PP_IX_MACHINE

// Integer, and through it the count types (days, months, quarters): offsets
// keep the low 64 bits of i - l; unsafeIndex is the checked index, so
// unsafeRangeSize of reversed bounds raises the index error too.
template <>
struct Ix<Integer> : IxDefaults<Ix<Integer>, Integer> {
  static List<Integer> range(const Bounds<Integer>& b);
  static Bool inRange(const Bounds<Integer>& b, const Integer& i) {
    return b.first <= i && i <= b.second;
  }
  static Int index(const Bounds<Integer>& b, const Integer& i) {
    if (inRange(b, i)) return static_cast<Int>((i - b.first).toInt64Wrap());
    indexError(b.first, b.second, i, "Integer");
  }
  static Int unsafeIndex(const Bounds<Integer>& b, const Integer& i) { return index(b, i); }
  static Int rangeSize(const Bounds<Integer>& b) {
    return b.second < b.first ? 0 : platform::detail::ix::wrapMulAdd((b.second - b.first).toInt64Wrap(), 1, 1);
  }
  static Int unsafeRangeSize(const Bounds<Integer>& b) { return platform::detail::ix::wrapMulAdd(index(b, b.second), 1, 1); }
};

namespace platform::detail::ix {
// Types whose offsets come from a small position, with the named index error.
template <class T, class Pos>
struct ByPosition : IxDefaults<ByPosition<T, Pos>, T> {
  static Int unsafeIndex(const Bounds<T>& b, const T& i) { return Pos::of(i) - Pos::of(b.first); }
  static Bool inRange(const Bounds<T>& b, const T& i) {
    return Pos::of(b.first) <= Pos::of(i) && Pos::of(i) <= Pos::of(b.second);
  }
  static Int index(const Bounds<T>& b, const T& i) {
    if (inRange(b, i)) return unsafeIndex(b, i);
    indexError(b.first, b.second, i, Pos::name);
  }
  static List<T> range(const Bounds<T>& b) {
    return list::map([](Int p) { return Pos::at(p); }, rangeFromTo(Pos::of(b.first), Pos::of(b.second)));
  }
};
struct BoolPos {
  static constexpr std::string_view name = "Bool";
  static Int of(Bool b) { return b ? 1 : 0; }
  static Bool at(Int p) { return p != 0; }
};
struct OrderingPos {
  static constexpr std::string_view name = "Ordering";
  static Int of(Ordering o) { return static_cast<Int>(o) + 1; }
  static Ordering at(Int p) { return static_cast<Ordering>(p - 1); }
};
struct CharPos {
  static constexpr std::string_view name = "Char";
  static Int of(Char c) { return static_cast<Int>(c); }
  static Char at(Int p) { return static_cast<Char>(p); }
};
}  // namespace platform::detail::ix

template <>
struct Ix<Bool> : platform::detail::ix::ByPosition<Bool, platform::detail::ix::BoolPos> {};
template <>
struct Ix<Ordering> : platform::detail::ix::ByPosition<Ordering, platform::detail::ix::OrderingPos> {};
template <>
struct Ix<Char> : platform::detail::ix::ByPosition<Char, platform::detail::ix::CharPos> {};

// The one-element range: every index is 0 and nothing is ever out of range.
template <>
struct Ix<Unit> : IxDefaults<Ix<Unit>, Unit> {
  static List<Unit> range(const Bounds<Unit>&) { return List<Unit>{unit}; }
  static Int unsafeIndex(const Bounds<Unit>&, const Unit&) { return 0; }
  static Bool inRange(const Bounds<Unit>&, const Unit&) { return true; }
  static Int index(const Bounds<Unit>&, const Unit&) { return 0; }
};

// Pairs and tuples, row-major; an index outside raises hopelessIndexError.
template <IsIx A, IsIx B>
struct Ix<std::pair<A, B>> : IxDefaults<Ix<std::pair<A, B>>, std::pair<A, B>> {
  using T = std::pair<A, B>;
  static List<T> range(const Bounds<T>& b) {
    return concatMap(
        [bb = Bounds<B>{b.first.second, b.second.second}](const A& a) {
          return list::map([a](const B& x) { return T{a, x}; }, Ix<B>::range(bb));
        },
        Ix<A>::range({b.first.first, b.second.first}));
  }
  static Int unsafeIndex(const Bounds<T>& b, const T& i) {
    Bounds<A> ba{b.first.first, b.second.first};
    Bounds<B> bb{b.first.second, b.second.second};
    return platform::detail::ix::wrapMulAdd(Ix<A>::unsafeIndex(ba, i.first), Ix<B>::unsafeRangeSize(bb),
                                 Ix<B>::unsafeIndex(bb, i.second));
  }
  static Bool inRange(const Bounds<T>& b, const T& i) {
    return Ix<A>::inRange({b.first.first, b.second.first}, i.first) &&
           Ix<B>::inRange({b.first.second, b.second.second}, i.second);
  }
};

template <IsIx... Ts>
  requires(sizeof...(Ts) >= 2)
struct Ix<std::tuple<Ts...>> : IxDefaults<Ix<std::tuple<Ts...>>, std::tuple<Ts...>> {
  using T = std::tuple<Ts...>;
  static constexpr std::size_t N = sizeof...(Ts);

  template <std::size_t K>
  using At = std::tuple_element_t<K, T>;
  template <std::size_t K>
  static Bounds<At<K>> part(const Bounds<T>& b) {
    return {std::get<K>(b.first), std::get<K>(b.second)};
  }

  static List<T> range(const Bounds<T>& b) { return rangeFrom<0>(b, std::tuple<>{}); }
  static Int unsafeIndex(const Bounds<T>& b, const T& i) {
    return [&]<std::size_t... K>(std::index_sequence<K...>) {
      Int acc = 0;
      ((acc = platform::detail::ix::wrapMulAdd(acc, Ix<At<K>>::unsafeRangeSize(part<K>(b)),
                                    Ix<At<K>>::unsafeIndex(part<K>(b), std::get<K>(i)))),
       ...);
      return acc;
    }(std::make_index_sequence<N>{});
  }
  static Bool inRange(const Bounds<T>& b, const T& i) {
    return [&]<std::size_t... K>(std::index_sequence<K...>) {
      return (Ix<At<K>>::inRange(part<K>(b), std::get<K>(i)) && ...);
    }(std::make_index_sequence<N>{});
  }

 private:
  // Every tuple starting with the components fixed so far, in row-major order.
  template <std::size_t K, class Prefix>
  static List<T> rangeFrom(const Bounds<T>& b, Prefix prefix) {
    if constexpr (K == N) {
      return List<T>{std::make_from_tuple<T>(prefix)};
    } else {
      return concatMap(
          [b, prefix](const At<K>& x) {
            return rangeFrom<K + 1>(b, std::tuple_cat(prefix, std::tuple<At<K>>{x}));
          },
          Ix<At<K>>::range(part<K>(b)));
    }
  }
};

// Derived for described enumerations: by declaration position; unsafeIndex
// and unsafeRangeSize are the plain differences, index outside the bounds
// raises hopelessIndexError.
template <describe::DescribedEnum T>
  requires(!describe::replaces<Ix, T>)
struct Ix<T> : IxDefaults<Ix<T>, T> {
  static Int unsafeIndex(const Bounds<T>& b, const T& i) {
    return static_cast<Int>(i) - static_cast<Int>(b.first);
  }
  static Bool inRange(const Bounds<T>& b, const T& i) {
    return static_cast<Int>(b.first) <= static_cast<Int>(i) &&
           static_cast<Int>(i) <= static_cast<Int>(b.second);
  }
  static List<T> range(const Bounds<T>& b) {
    return list::map([](Int p) { return static_cast<T>(p); },
                     rangeFromTo(static_cast<Int>(b.first), static_cast<Int>(b.second)));
  }
};

}  // namespace strata
