// One declaration per data type. A type's description (its qualified name,
// its constructors in declaration order and their fields) is written once,
// right after the type, and every derived implementation reads it: Show and
// Read here; Enum, Bounded and Ix (Data/Enum.hpp, Data/Ix.hpp, for enumerations),
// Generic, Data, NFData and Typeable in their own headers, each derived as
// soon as that header is included. A type replaces any derived implementation with its own
// specialisation of the interface (an explicit specialisation wins).
//
//   STRATA_ENUM(QuarterOfYear, "Data.Time.Calendar.Quarter.QuarterOfYear", Q1, Q2, Q3, Q4)
//   STRATA_DATA_RECORD(TimeZone, "Data.Time.LocalTime.Internal.TimeZone.TimeZone",
//                      "TimeZone", (timeZoneMinutes, timeZoneSummerOnly, timeZoneName))
//
// The forms, each used in the namespace of the type, after its definition:
//   STRATA_ENUM(T, "Mod.T", C1, C2, ...)       declares `enum class T {C1, ...}`,
//                                              the constants C1... and the description
//   STRATA_DESCRIBE_ENUM(T, "Mod.T", C1, ...)   describes an existing enum class
//                                              whose enumerators are 0, 1, ...
//   STRATA_DATA_RECORD(T, "Mod.T", "Con", (f1, f2, ...))   one record constructor
//   STRATA_DATA_PLAIN(T, "Mod.T", "Con", (m1, m2, ...))    one constructor with
//                                              unnamed fields (held in members m1...)
//   STRATA_DATA_NEWTYPE(T, "Mod.T", "Con", f)              a record of one field
//                                              that is a newtype
//   STRATA_DATA_SUM(T, "Mod.T", v, (A1, A2, ...)) a sum over a std::variant<A1, ...>
//                                              reached as x.v (a data member or a
//                                              member function); T is constructible
//                                              from each Ai, and each Ai is described by
//   STRATA_CON_RECORD(A, "Con", (f1, ...)), STRATA_CON_PLAIN(A, "Con", (m1, ...))
//                                              (`()` for no fields) or
//   STRATA_CON_INFIX(A, ":|", assoc, precedence, (l, r)).
// Records and constructors are built as T{f1, f2, ...} in field order.
// Equality and ordering: enumerations have them built in; a record or a sum
// defaults them in the class (member-wise, and std::variant's index-first
// order, are exactly the derived ones), or uses STRATA_DERIVE_ORD(T).
// STRATA_OMIT(T, strata::Bounded) leaves an interface out of the derivation.
// A derived enumeration's errors carry the call-site record returned by
// `CallStack strataEnumSite(const T*)`, when the type's namespace declares one.
// The package a description reports is "main" (describe::packageName<T>).
#pragma once

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "strata/Basic.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata::describe {

enum class Kind { Enumeration, Product, Sum };
enum class Associativity { LeftAssociative, RightAssociative, NotAssociative };

template <class T>
using DescriptionOf = decltype(strataDescribe(static_cast<const T*>(nullptr)));

template <class T>
concept Described = requires {
  typename DescriptionOf<T>;
  { DescriptionOf<T>::kind } -> std::convertible_to<Kind>;
} && std::is_same_v<typename DescriptionOf<T>::type, T>;
template <class T>
concept DescribedEnum = Described<T> && DescriptionOf<T>::kind == Kind::Enumeration;

// The unqualified type name and the module: the text after and before the last '.'.
constexpr std::string_view lastSegment(std::string_view q) {
  auto p = q.rfind('.');
  return p == std::string_view::npos ? q : q.substr(p + 1);
}
constexpr std::string_view initSegments(std::string_view q) {
  auto p = q.rfind('.');
  return p == std::string_view::npos ? std::string_view() : q.substr(0, p);
}

template <Described T>
inline constexpr std::string_view qualifiedName = DescriptionOf<T>::qualifiedName;
template <Described T>
inline constexpr std::string_view typeName = lastSegment(DescriptionOf<T>::qualifiedName);
template <Described T>
inline constexpr std::string_view moduleName = initSegments(DescriptionOf<T>::qualifiedName);
template <Described T>
inline constexpr std::string_view packageName = "main";
template <Described T>
inline constexpr bool isNewtype = [] {
  if constexpr (requires { DescriptionOf<T>::newtype; }) {
    return DescriptionOf<T>::newtype;
  } else {
    return false;
  }
}();

// A constructor of an enumeration: a name, no fields.
template <class T, std::size_t I>
struct EnumCon {
  using type = T;
  static constexpr std::string_view name = DescriptionOf<T>::conNames[I];
  static constexpr bool isRecord = false;
  static constexpr bool infix = false;
  static constexpr Associativity assoc = Associativity::LeftAssociative;
  static constexpr Int precedence = 9;
  static constexpr std::tuple<> members{};
  static constexpr std::array<std::string_view, 0> memberNames{};
};

namespace detail {
template <class T, Kind K = DescriptionOf<T>::kind>
struct Cons;
template <class T>
struct Cons<T, Kind::Enumeration> {
  static constexpr std::size_t count = std::size(DescriptionOf<T>::conNames);
  template <std::size_t I>
  using at = EnumCon<T, I>;
};
template <class T>
struct Cons<T, Kind::Product> {
  static constexpr std::size_t count = 1;
  template <std::size_t I>
  using at = DescriptionOf<T>;
};
template <class T>
struct Cons<T, Kind::Sum> {
  using Alts = typename DescriptionOf<T>::alternatives;
  static constexpr std::size_t count = std::tuple_size_v<Alts>;
  template <std::size_t I>
  using at = DescriptionOf<std::tuple_element_t<I, Alts>>;
};
template <class M>
struct MemberType;
template <class C, class F>
struct MemberType<F C::*> {
  using type = F;
};
}  // namespace detail

template <Described T>
inline constexpr std::size_t conCount = detail::Cons<T>::count;

// The description of constructor I: name, isRecord, infix, assoc, precedence,
// members (pointers to the members of its value type `type`) and memberNames.
template <Described T, std::size_t I>
using Con = typename detail::Cons<T>::template at<I>;

template <Described T, std::size_t I>
inline constexpr std::size_t fieldCount = std::tuple_size_v<std::remove_const_t<decltype(Con<T, I>::members)>>;

template <Described T, std::size_t I, std::size_t J>
using FieldType = typename detail::MemberType<
    std::tuple_element_t<J, std::remove_const_t<decltype(Con<T, I>::members)>>>::type;

// The field names a constructor reports: its members' names for a record,
// none otherwise.
template <Described T, std::size_t I>
constexpr std::string_view fieldName(std::size_t j) {
  return Con<T, I>::isRecord ? Con<T, I>::memberNames[j] : std::string_view();
}

// The 0-based constructor position of a value.
template <Described T>
std::size_t conIndex(const T& x) {
  constexpr Kind k = DescriptionOf<T>::kind;
  if constexpr (k == Kind::Enumeration) {
    return static_cast<std::size_t>(x);
  } else if constexpr (k == Kind::Product) {
    return 0;
  } else {
    return std::invoke(DescriptionOf<T>::access, x).index();
  }
}

// The value of constructor I that x holds (x itself for a product; the
// alternative for a sum). Precondition: conIndex(x) == I.
template <std::size_t I, Described T>
const auto& alternative(const T& x) {
  if constexpr (DescriptionOf<T>::kind == Kind::Sum) {
    return *std::get_if<I>(&std::invoke(DescriptionOf<T>::access, x));
  } else {
    return x;
  }
}

// Field J of constructor I's value a.
template <Described T, std::size_t I, std::size_t J, class A>
const auto& field(const A& a) {
  return a.*std::get<J>(Con<T, I>::members);
}

// Calls f(std::integral_constant<size_t, I>{}) for the constructor of x.
template <Described T, class F>
decltype(auto) visitCon(const T& x, F&& f) {
  constexpr std::size_t N = conCount<T>;
  using R = decltype(f(std::integral_constant<std::size_t, 0>{}));
  return [&]<std::size_t... I>(std::index_sequence<I...>) -> R {
    using Call = R (*)(F&);
    static constexpr Call table[] = {+[](F& g) -> R {
      return g(std::integral_constant<std::size_t, I>{});
    }...};
    return table[conIndex(x)](f);
  }(std::make_index_sequence<N>{});
}

// Calls f(std::integral_constant<size_t, I>{}) for the runtime position i < conCount<T>.
template <Described T, class F>
decltype(auto) withCon(std::size_t i, F&& f) {
  constexpr std::size_t N = conCount<T>;
  using R = decltype(f(std::integral_constant<std::size_t, 0>{}));
  return [&]<std::size_t... I>(std::index_sequence<I...>) -> R {
    using Call = R (*)(F&);
    static constexpr Call table[] = {+[](F& g) -> R {
      return g(std::integral_constant<std::size_t, I>{});
    }...};
    return table[i](f);
  }(std::make_index_sequence<N>{});
}

// The value of constructor I with the given fields.
template <Described T, std::size_t I, class... F>
T make(F&&... fs) {
  constexpr Kind k = DescriptionOf<T>::kind;
  if constexpr (k == Kind::Enumeration) {
    static_assert(sizeof...(F) == 0);
    return static_cast<T>(I);
  } else if constexpr (k == Kind::Product) {
    return T{std::forward<F>(fs)...};
  } else {
    using A = typename Con<T, I>::type;
    return T(A{std::forward<F>(fs)...});
  }
}

// Calls f(field<0>, field<1>, ...) over constructor I's value a.
template <Described T, std::size_t I, class A, class F>
decltype(auto) applyFields(const A& a, F&& f) {
  return [&]<std::size_t... J>(std::index_sequence<J...>) -> decltype(auto) {
    return f(field<T, I, J>(a)...);
  }(std::make_index_sequence<fieldCount<T, I>>{});
}

// The call-site record of a derived enumeration's errors.
template <class T>
std::optional<CallStack> enumSite() {
  if constexpr (requires { strataEnumSite(static_cast<const T*>(nullptr)); }) {
    return strataEnumSite(static_cast<const T*>(nullptr));
  } else {
    return std::nullopt;
  }
}

// Stops the derivation of an interface for a type: the type then has none,
// or the one it writes itself. An explicit specialisation of the interface
// for a plain type needs nothing of this; a template type whose own partial
// specialisation would compete with the derived one, or a type that must not
// have the interface at all, declares in its namespace
//   STRATA_OMIT(DayOfWeek, strata::Bounded)
// (a declaration `void strataOmit(const T*, Omit<Iface>)`, found by lookup
// through the type's namespace).
template <template <class> class Iface>
struct Omit {};

template <template <class> class Iface, class T>
inline constexpr bool replaces =
    requires { strataOmit(static_cast<const T*>(nullptr), Omit<Iface>{}); };

// ---------------------------------------------------------------------------
// Derived equality and ordering, for STRATA_DERIVE_ORD.

template <Described T>
bool derivedEq(const T& a, const T& b) {
  if (conIndex(a) != conIndex(b)) return false;
  return visitCon(a, [&](auto ic) {
    constexpr std::size_t I = decltype(ic)::value;
    const auto& x = alternative<I>(a);
    const auto& y = alternative<I>(b);
    return [&]<std::size_t... J>(std::index_sequence<J...>) {
      return ((field<T, I, J>(x) == field<T, I, J>(y)) && ...);
    }(std::make_index_sequence<fieldCount<T, I>>{});
  });
}

namespace detail {
template <class T, std::size_t I, class J>
struct ConOrdering;
template <class T, std::size_t I, std::size_t... J>
struct ConOrdering<T, I, std::index_sequence<J...>> {
  using type = std::common_comparison_category_t<
      std::strong_ordering, std::compare_three_way_result_t<FieldType<T, I, J>>...>;
};
template <class T, class I>
struct Ordering;
template <class T, std::size_t... I>
struct Ordering<T, std::index_sequence<I...>> {
  using type = std::common_comparison_category_t<
      typename ConOrdering<T, I, std::make_index_sequence<fieldCount<T, I>>>::type...>;
};
}  // namespace detail

template <Described T>
auto derivedCompare(const T& a, const T& b) {
  using R = typename detail::Ordering<T, std::make_index_sequence<conCount<T>>>::type;
  std::size_t i = conIndex(a), j = conIndex(b);
  if (i != j) return R(i <=> j);
  return visitCon(a, [&](auto ic) -> R {
    constexpr std::size_t I = decltype(ic)::value;
    const auto& x = alternative<I>(a);
    const auto& y = alternative<I>(b);
    R r = std::strong_ordering::equal;
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      (void)(((r = R(field<T, I, J>(x) <=> field<T, I, J>(y))) == 0) && ...);
    }(std::make_index_sequence<fieldCount<T, I>>{});
    return r;
  });
}

}  // namespace strata::describe

// ---------------------------------------------------------------------------
// Derived text form and reader: an enumeration's constructor name whatever the
// precedence; a constructor with fields as "Con f1 f2" (fields at precedence
// 11, parenthesised above 10); a record as "Con {f1 = v1, f2 = v2}"
// (parenthesised at 11 and above); an infix constructor "l :| r" with both
// sides at precedence + 1, parenthesised above its precedence. The reader
// takes these forms back, also inside extra parentheses and white space.

namespace strata {

template <describe::Described T>
  requires(!describe::replaces<Show, T>)
struct Show<T> : ShowDefaults<Show<T>, T> {
  static void showsPrec(Int d, const T& x, String& out) {
    describe::visitCon(x, [&](auto ic) {
      constexpr std::size_t I = decltype(ic)::value;
      using C = describe::Con<T, I>;
      const auto& a = describe::alternative<I>(x);
      if constexpr (describe::DescriptionOf<T>::kind == describe::Kind::Enumeration) {
        out += C::name;
      } else if constexpr (C::infix) {
        static_assert(describe::fieldCount<T, I> == 2, "an infix constructor has two fields");
        bool paren = d > C::precedence;
        if (paren) out.push_back('(');
        strata::showsPrec(C::precedence + 1, describe::field<T, I, 0>(a), out);
        out.push_back(' ');
        out += C::name;
        out.push_back(' ');
        strata::showsPrec(C::precedence + 1, describe::field<T, I, 1>(a), out);
        if (paren) out.push_back(')');
      } else if constexpr (C::isRecord) {
        [&]<std::size_t... J>(std::index_sequence<J...>) {
          showRecord(d, C::name, out,
                     {RecordField(C::memberNames[J], describe::field<T, I, J>(a))...});
        }(std::make_index_sequence<describe::fieldCount<T, I>>{});
      } else {
        describe::applyFields<T, I>(
            a, [&](const auto&... fs) { showConstructor(d, C::name, out, fs...); });
      }
    });
  }
};


template <describe::Described T>
  requires(!describe::replaces<Read, T>)
struct Read<T> : ReadDefaults<Read<T>, T> {
  static ReadPrec<T> readPrec() {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return readData<T>({constructor<I>(std::make_index_sequence<describe::fieldCount<T, I>>{})...});
    }(std::make_index_sequence<describe::conCount<T>>{});
  }

 private:
  template <std::size_t I, std::size_t... J>
  static ReadPrec<T> constructor(std::index_sequence<J...>) {
    using C = describe::Con<T, I>;
    auto build = [](describe::FieldType<T, I, J>... fs) { return describe::make<T, I>(std::move(fs)...); };
    if constexpr (sizeof...(J) == 0) {
      return readNullary(String(C::name), describe::make<T, I>());
    } else if constexpr (C::infix) {
      using L = describe::FieldType<T, I, 0>;
      using R = describe::FieldType<T, I, 1>;
      return readprec::prec(
          C::precedence,
          readprec::liftA2(build, readprec::step(Read<L>::readPrec()),
                           readprec::then(expectP(lex::Lexeme::Symbol(String(C::name))),
                                          readprec::step(Read<R>::readPrec()))));
    } else if constexpr (C::isRecord) {
      return readRecordCon<T, describe::FieldType<T, I, J>...>(
          String(C::name), {String(C::memberNames[J])...}, build);
    } else {
      return readPrefixCon<T, describe::FieldType<T, I, J>...>(String(C::name), build);
    }
  }
};

}  // namespace strata

// ---------------------------------------------------------------------------
// The macros.

#define STRATA_PP_PARENS ()
#define STRATA_PP_EXPAND(...) STRATA_PP_EXPAND3(STRATA_PP_EXPAND3(STRATA_PP_EXPAND3(STRATA_PP_EXPAND3(__VA_ARGS__))))
#define STRATA_PP_EXPAND3(...) STRATA_PP_EXPAND2(STRATA_PP_EXPAND2(STRATA_PP_EXPAND2(STRATA_PP_EXPAND2(__VA_ARGS__))))
#define STRATA_PP_EXPAND2(...) STRATA_PP_EXPAND1(STRATA_PP_EXPAND1(STRATA_PP_EXPAND1(STRATA_PP_EXPAND1(__VA_ARGS__))))
#define STRATA_PP_EXPAND1(...) __VA_ARGS__
// M(A, x) for each x; up to 256 items.
#define STRATA_PP_FOR_EACH(M, A, ...) __VA_OPT__(STRATA_PP_EXPAND(STRATA_PP_FOR_EACH_STEP(M, A, __VA_ARGS__)))
#define STRATA_PP_FOR_EACH_STEP(M, A, x, ...) M(A, x) __VA_OPT__(STRATA_PP_FOR_EACH_AGAIN STRATA_PP_PARENS(M, A, __VA_ARGS__))
#define STRATA_PP_FOR_EACH_AGAIN() STRATA_PP_FOR_EACH_STEP
#define STRATA_PP_UNPAREN(...) __VA_ARGS__

#define STRATA_PP_ENUMERATOR(T, x) x,
#define STRATA_PP_ENUM_CONSTANT(T, x) inline constexpr T x = T::x;
#define STRATA_PP_STRING(T, x) #x,
#define STRATA_PP_MEMBER_PTR(T, x) &T::x,

#define STRATA_PP_ENUM_DESCRIPTION(T, QUALIFIED, ...)                                       \
  struct StrataData_##T {                                                                   \
    using type = T;                                                                         \
    static constexpr ::strata::describe::Kind kind = ::strata::describe::Kind::Enumeration; \
    static constexpr std::string_view qualifiedName = QUALIFIED;                            \
    static constexpr std::string_view conNames[] = {STRATA_PP_FOR_EACH(STRATA_PP_STRING, T, __VA_ARGS__)}; \
  };                                                                                        \
  StrataData_##T strataDescribe(const T*);

#define STRATA_DESCRIBE_ENUM(T, QUALIFIED, ...) STRATA_PP_ENUM_DESCRIPTION(T, QUALIFIED, __VA_ARGS__)

#define STRATA_ENUM(T, QUALIFIED, ...)                                      \
  enum class T { STRATA_PP_FOR_EACH(STRATA_PP_ENUMERATOR, T, __VA_ARGS__) }; \
  STRATA_PP_FOR_EACH(STRATA_PP_ENUM_CONSTANT, T, __VA_ARGS__)               \
  STRATA_PP_ENUM_DESCRIPTION(T, QUALIFIED, __VA_ARGS__)

// The constructor part of a description: members and their names.
#define STRATA_PP_CON_BODY(T, NAME, RECORD, INFIX, ASSOC, PREC, FIELDS)                          \
  static constexpr std::string_view name = NAME;                                                 \
  static constexpr bool isRecord = RECORD;                                                       \
  static constexpr bool infix = INFIX;                                                           \
  static constexpr ::strata::describe::Associativity assoc = ::strata::describe::Associativity::ASSOC; \
  static constexpr ::strata::Int precedence = PREC;                                              \
  static constexpr auto members = std::tuple{STRATA_PP_FOR_EACH(STRATA_PP_MEMBER_PTR, T, STRATA_PP_UNPAREN FIELDS)}; \
  static constexpr std::array<std::string_view, std::tuple_size_v<std::remove_const_t<decltype(members)>>> \
      memberNames{STRATA_PP_FOR_EACH(STRATA_PP_STRING, T, STRATA_PP_UNPAREN FIELDS)};

#define STRATA_PP_PRODUCT(T, QUALIFIED, NAME, RECORD, NEWTYPE, FIELDS)                         \
  struct StrataData_##T {                                                                   \
    static constexpr ::strata::describe::Kind kind = ::strata::describe::Kind::Product;     \
    static constexpr std::string_view qualifiedName = QUALIFIED;                            \
    static constexpr bool newtype = NEWTYPE;                                                \
    using type = T;                                                                         \
    STRATA_PP_CON_BODY(T, NAME, RECORD, false, LeftAssociative, 9, FIELDS)                  \
  };                                                                                        \
  StrataData_##T strataDescribe(const T*);

#define STRATA_DATA_RECORD(T, QUALIFIED, NAME, FIELDS) STRATA_PP_PRODUCT(T, QUALIFIED, NAME, true, false, FIELDS)
#define STRATA_DATA_PLAIN(T, QUALIFIED, NAME, FIELDS) STRATA_PP_PRODUCT(T, QUALIFIED, NAME, false, false, FIELDS)
#define STRATA_DATA_NEWTYPE(T, QUALIFIED, NAME, FIELD) STRATA_PP_PRODUCT(T, QUALIFIED, NAME, true, true, (FIELD))

#define STRATA_DATA_SUM(T, QUALIFIED, ACCESS, ALTERNATIVES)                                 \
  struct StrataData_##T {                                                                   \
    using type = T;                                                                         \
    static constexpr ::strata::describe::Kind kind = ::strata::describe::Kind::Sum;         \
    static constexpr std::string_view qualifiedName = QUALIFIED;                            \
    using alternatives = std::tuple<STRATA_PP_UNPAREN ALTERNATIVES>;                        \
    static constexpr auto access = &T::ACCESS;                                              \
  };                                                                                        \
  StrataData_##T strataDescribe(const T*);

// Constructor descriptions of a sum's alternatives (not data types themselves:
// without a kind they are not Described, so they get no derived implementations).
#define STRATA_PP_CON(A, NAME, RECORD, INFIX, ASSOC, PREC, FIELDS)          \
  struct StrataCon_##A {                                                    \
    using type = A;                                                         \
    STRATA_PP_CON_BODY(A, NAME, RECORD, INFIX, ASSOC, PREC, FIELDS)         \
  };                                                                        \
  StrataCon_##A strataDescribe(const A*);

#define STRATA_CON_RECORD(A, NAME, FIELDS) STRATA_PP_CON(A, NAME, true, false, LeftAssociative, 9, FIELDS)
#define STRATA_CON_PLAIN(A, NAME, FIELDS) STRATA_PP_CON(A, NAME, false, false, LeftAssociative, 9, FIELDS)
#define STRATA_CON_INFIX(A, NAME, ASSOC, PREC, FIELDS) STRATA_PP_CON(A, NAME, false, true, ASSOC, PREC, FIELDS)

#define STRATA_OMIT(T, IFACE) void strataOmit(const T*, ::strata::describe::Omit<IFACE>);

// Namespace-scope == and <=> from the description, for classes that do not
// default them.
#define STRATA_DERIVE_ORD(T)                                                                      \
  inline bool operator==(const T& a, const T& b) { return ::strata::describe::derivedEq(a, b); } \
  inline auto operator<=>(const T& a, const T& b) { return ::strata::describe::derivedCompare(a, b); }
