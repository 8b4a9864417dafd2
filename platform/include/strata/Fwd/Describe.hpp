// The descriptions of data types: what a type's header writes, right after
// the type, to say what it is made of. Each interface derived from a
// description (Show, Read, Enum, Bounded, Ix, Generic, Data, NFData, and
// the deliverables' Binary and Hashable) is derived in that interface's own
// header, as soon as it is included; the header of a described type needs
// this one only (Describe.hpp holds the machinery that walks descriptions).
//
//   STRATA_ENUM(QuarterOfYear, "time", "Data.Time.Calendar.Quarter.QuarterOfYear", Q1, Q2, Q3, Q4)
//   STRATA_DATA_RECORD(TimeZone, "time", "Data.Time.LocalTime.Internal.TimeZone.TimeZone",
//                      "TimeZone", (timeZoneMinutes, timeZoneSummerOnly, timeZoneName))
//
// The forms, each used in the namespace of the type, after its definition;
// "pkg" is the deliverable (package) that declares the type:
//   STRATA_ENUM(T, "pkg", "Mod.T", C1, C2, ...)  declares `enum class T {C1, ...}`
//                                              with its enumerators in scope
//                                              (`using enum T`) and the description
//   STRATA_DESCRIBE_ENUM(T, "pkg", "Mod.T", C1, ...)  describes an existing enum
//                                              class whose enumerators are 0, 1, ...
//   STRATA_DATA_RECORD(T, "pkg", "Mod.T", "Con", (f1, f2, ...))  one record constructor
//   STRATA_DATA_PLAIN(T, "pkg", "Mod.T", "Con", (m1, m2, ...))   one constructor with
//                                              unnamed fields (held in members m1...)
//   STRATA_DATA_NEWTYPE(T, "pkg", "Mod.T", "Con", f)             a record of one field
//                                              that is a newtype
//   STRATA_DATA_SUM(T, "pkg", "Mod.T", v, (A1, A2, ...))  a sum over a
//                                              std::variant<A1, ...> reached as x.v
//                                              (a data member or a member function);
//                                              T is constructible from each Ai, and
//                                              each Ai is described by
//   STRATA_CON_RECORD(A, "Con", (f1, ...)), STRATA_CON_PLAIN(A, "Con", (m1, ...))
//                                              (`()` for no fields) or
//   STRATA_CON_INFIX(A, ":|", assoc, precedence, (l, r)).
// A field is its member's name, or the name after a strictness mark:
// `(strict) f` (declared strict), `(lazy) f` (declared lazy), `(unpack) f`
// (strict and unpacked); unmarked fields are neither. The mark shows in the
// generic metadata only: C++ fields hold values either way.
// Types of one parameter or more (the last is the element of Generic1) use
// the same forms with a 1: STRATA_DATA1_RECORD, STRATA_DATA1_PLAIN and
// STRATA_DATA1_SUM(T, "pkg", "Mod.T", v, (A1, ...)) over templates A1...
// described by STRATA_CON1_RECORD, STRATA_CON1_PLAIN and STRATA_CON1_INFIX.
// Records and constructors are built as T{f1, f2, ...} in field order.
// Equality and ordering: enumerations have them built in; a record or a sum
// defaults them in the class (member-wise, and std::variant's index-first
// order, are exactly the derived ones), or uses STRATA_DERIVE_ORD(T).
// STRATA_OMIT(T, strata::Bounded) leaves an interface out of the derivation.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

#include "strata/Basic.hpp"
#include "strata/Fwd/Interfaces.hpp"

namespace strata::describe {

enum class Kind { Enumeration, Product, Sum };
enum class Associativity { LeftAssociative, RightAssociative, NotAssociative };
enum class SourceUnpackedness { NoSourceUnpackedness, SourceNoUnpack, SourceUnpack };
enum class SourceStrictness { NoSourceStrictness, SourceLazy, SourceStrict };
enum class DecidedStrictness { DecidedLazy, DecidedStrict, DecidedUnpack };

// The names and marks a description lists: a constant array that indexes,
// counts and iterates, so that a type's header does not parse <array>.
template <class T, std::size_t N>
struct Names {
  T items[N == 0 ? 1 : N];
  static constexpr std::size_t size() noexcept { return N; }
  constexpr const T& operator[](std::size_t i) const noexcept { return items[i]; }
  constexpr const T* begin() const noexcept { return items; }
  constexpr const T* end() const noexcept { return items + N; }
};

// A field's declared strictness: what the generic metadata of its selector reports.
struct FieldMark {
  SourceUnpackedness unpackedness = SourceUnpackedness::NoSourceUnpackedness;
  SourceStrictness strictness = SourceStrictness::NoSourceStrictness;
  DecidedStrictness decided = DecidedStrictness::DecidedLazy;
};
inline constexpr FieldMark plainField{};
inline constexpr FieldMark strictField{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::SourceStrict,
                                       DecidedStrictness::DecidedStrict};
inline constexpr FieldMark lazyField{SourceUnpackedness::NoSourceUnpackedness, SourceStrictness::SourceLazy,
                                     DecidedStrictness::DecidedLazy};
inline constexpr FieldMark unpackedField{SourceUnpackedness::SourceUnpack, SourceStrictness::SourceStrict,
                                         DecidedStrictness::DecidedUnpack};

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

// The names of an enumeration from the text of its list, "A, B, C": the
// list is split once at compile time rather than handed to a macro per name.
constexpr std::size_t countNames(std::string_view list) {
  std::size_t commas = 0;
  bool any = false;
  for (char c : list) {
    if (c == ',') ++commas;
    else if (c != ' ') any = true;
  }
  return any ? commas + 1 : 0;
}
template <std::size_t N>
constexpr Names<std::string_view, N> splitNames(std::string_view list) {
  Names<std::string_view, N> out{};
  std::size_t i = 0;
  for (std::size_t k = 0; k < N; ++k) {
    while (i < list.size() && list[i] == ' ') ++i;
    std::size_t j = i;
    while (j < list.size() && list[j] != ',' && list[j] != ' ') ++j;
    out.items[k] = list.substr(i, j - i);
    i = list.find(',', j);
    i = i == std::string_view::npos ? list.size() : i + 1;
  }
  return out;
}

}  // namespace strata::describe
namespace strata::platform::detail::describe {
using namespace strata::describe;
// The I-th type of a pack in one step: overload resolution picks the one base
// Indexed<I, T>, so no chain of instantiations per position is made.
template <std::size_t I, class T>
struct Indexed {
  using type = T;
};
template <class Is, class... Ts>
struct IndexedPack;
template <std::size_t... Is, class... Ts>
struct IndexedPack<std::index_sequence<Is...>, Ts...> : Indexed<Is, Ts>... {};
template <std::size_t I, class T>
Indexed<I, T> pickIndexed(const Indexed<I, T>*);
template <std::size_t I, class Tuple>
struct TypeAt;
// std::tuple is only named here, as a list of types (<utility> declares it
// for pair's piecewise constructor), never instantiated.
template <std::size_t I, class... Ts>
struct TypeAt<I, std::tuple<Ts...>> {
  using type = typename decltype(pickIndexed<I>(
      static_cast<const IndexedPack<std::index_sequence_for<Ts...>, Ts...>*>(nullptr)))::type;
};

template <class M>
struct MemberType;
template <class C, class F>
struct MemberType<F C::*> {
  using type = F;
};

template <auto M>
struct MemberConst {
  static constexpr auto value = M;
};
}  // namespace strata::platform::detail::describe
namespace strata::describe {

// A constructor's member pointers, `MemberList<0, &T::a, &T::b>`, as a
// description's `members`: a std::tuple of them costs g++ about a megabyte
// per constructor to instantiate, which a sum of some hundreds of
// constructors pays at its declaration. The leading 0 lets the macros put a
// comma before every member.
template <int, auto... Ms>
struct MemberList {
  static constexpr std::size_t size = sizeof...(Ms);
  template <std::size_t J>
  static constexpr auto at = platform::detail::describe::TypeAt<J, std::tuple<platform::detail::describe::MemberConst<Ms>...>>::type::value;
  template <std::size_t J>
  using type = typename platform::detail::describe::MemberType<typename platform::detail::describe::TypeAt<J, std::tuple<decltype(Ms)...>>::type>::type;
};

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

}  // namespace strata::describe

// ---------------------------------------------------------------------------
// The macros.

#define STRATA_PP_PARENS ()
#define STRATA_PP_EXPAND(...) STRATA_PP_EXPAND3(STRATA_PP_EXPAND3(STRATA_PP_EXPAND3(STRATA_PP_EXPAND3(__VA_ARGS__))))
#define STRATA_PP_EXPAND3(...) STRATA_PP_EXPAND2(STRATA_PP_EXPAND2(STRATA_PP_EXPAND2(STRATA_PP_EXPAND2(__VA_ARGS__))))
#define STRATA_PP_EXPAND2(...) STRATA_PP_EXPAND1(STRATA_PP_EXPAND1(STRATA_PP_EXPAND1(STRATA_PP_EXPAND1(__VA_ARGS__))))
#define STRATA_PP_EXPAND1(...) __VA_ARGS__
// M(A, x) for each x of a field list; up to 255 items (names of enumerations
// and alternatives of sums are never passed through it, so they have no limit).
#define STRATA_PP_FOR_EACH(M, A, ...) __VA_OPT__(STRATA_PP_EXPAND(STRATA_PP_FOR_EACH_STEP(M, A, __VA_ARGS__)))
#define STRATA_PP_FOR_EACH_STEP(M, A, x, ...) M(A, x) __VA_OPT__(STRATA_PP_FOR_EACH_AGAIN STRATA_PP_PARENS(M, A, __VA_ARGS__))
#define STRATA_PP_FOR_EACH_AGAIN() STRATA_PP_FOR_EACH_STEP
#define STRATA_PP_UNPAREN(...) __VA_ARGS__
#define STRATA_PP_CAT(a, ...) STRATA_PP_CAT_(a, __VA_ARGS__)
#define STRATA_PP_CAT_(a, ...) a##__VA_ARGS__
#define STRATA_PP_STR(...) STRATA_PP_STR_(__VA_ARGS__)
#define STRATA_PP_STR_(...) #__VA_ARGS__

// A field item is `name` or `(mark) name`.
#define STRATA_PP_IS_PAREN(x) STRATA_PP_IS_PAREN_(STRATA_PP_IS_PAREN_PROBE x)
#define STRATA_PP_IS_PAREN_PROBE(...) ~, 1,
#define STRATA_PP_IS_PAREN_(...) STRATA_PP_SECOND(__VA_ARGS__, 0, ~)
#define STRATA_PP_SECOND(a, b, ...) b
#define STRATA_PP_EAT(...)
#define STRATA_PP_MARK_SPLIT(...) __VA_ARGS__,
#define STRATA_PP_FIRST(...) STRATA_PP_FIRST_(__VA_ARGS__)
#define STRATA_PP_FIRST_(a, ...) a
#define STRATA_PP_FIELD_NAME(x) STRATA_PP_CAT(STRATA_PP_FIELD_NAME_, STRATA_PP_IS_PAREN(x))(x)
#define STRATA_PP_FIELD_NAME_0(x) x
#define STRATA_PP_FIELD_NAME_1(x) STRATA_PP_EAT x
#define STRATA_PP_FIELD_MARK(x) STRATA_PP_CAT(STRATA_PP_FIELD_MARK_, STRATA_PP_IS_PAREN(x))(x)
#define STRATA_PP_FIELD_MARK_0(x) ::strata::describe::plainField
#define STRATA_PP_FIELD_MARK_1(x) STRATA_PP_CAT(STRATA_PP_MARK_, STRATA_PP_FIRST(STRATA_PP_MARK_SPLIT x))
#define STRATA_PP_MARK_strict ::strata::describe::strictField
#define STRATA_PP_MARK_lazy ::strata::describe::lazyField
#define STRATA_PP_MARK_unpack ::strata::describe::unpackedField

#define STRATA_PP_ENUMERATOR(T, x) x,
#define STRATA_PP_FIELD_STRING(T, x) STRATA_PP_STR(STRATA_PP_FIELD_NAME(x)),
#define STRATA_PP_FIELD_MARK_ITEM(T, x) STRATA_PP_FIELD_MARK(x),
#define STRATA_PP_MEMBER_PTR(T, x) , &T::STRATA_PP_FIELD_NAME(x)

#define STRATA_PP_ENUM_DESCRIPTION(T, PACKAGE, QUALIFIED, ...)                              \
  struct StrataData_##T {                                                                   \
    using type = T;                                                                         \
    static constexpr ::strata::describe::Kind kind = ::strata::describe::Kind::Enumeration; \
    static constexpr std::string_view package = PACKAGE;                                    \
    static constexpr std::string_view qualifiedName = QUALIFIED;                            \
    static constexpr std::string_view nameList = #__VA_ARGS__;                              \
    static constexpr auto conNames =                                                        \
        ::strata::describe::splitNames<::strata::describe::countNames(nameList)>(nameList);  \
  };                                                                                        \
  StrataData_##T strataDescribe(const T*);

#define STRATA_DESCRIBE_ENUM(T, PACKAGE, QUALIFIED, ...) STRATA_PP_ENUM_DESCRIPTION(T, PACKAGE, QUALIFIED, __VA_ARGS__)

#define STRATA_ENUM(T, PACKAGE, QUALIFIED, ...) \
  enum class T { __VA_ARGS__ };                 \
  using enum T;                                 \
  STRATA_PP_ENUM_DESCRIPTION(T, PACKAGE, QUALIFIED, __VA_ARGS__)

// The constructor part of a description: members, their names and marks.
#define STRATA_PP_CON_BODY(T, NAME, RECORD, INFIX, ASSOC, PREC, FIELDS)                          \
  static constexpr std::string_view name = NAME;                                                 \
  static constexpr bool isRecord = RECORD;                                                       \
  static constexpr bool infix = INFIX;                                                           \
  static constexpr ::strata::describe::Associativity assoc = ::strata::describe::Associativity::ASSOC; \
  static constexpr ::strata::Int precedence = PREC;                                              \
  using members = ::strata::describe::MemberList<0 STRATA_PP_FOR_EACH(STRATA_PP_MEMBER_PTR, T, STRATA_PP_UNPAREN FIELDS)>; \
  static constexpr std::size_t memberCount = members::size;                                      \
  static constexpr ::strata::describe::Names<std::string_view, memberCount> memberNames{         \
      {STRATA_PP_FOR_EACH(STRATA_PP_FIELD_STRING, T, STRATA_PP_UNPAREN FIELDS)}};                 \
  static constexpr ::strata::describe::Names<::strata::describe::FieldMark, memberCount> memberMarks{ \
      {STRATA_PP_FOR_EACH(STRATA_PP_FIELD_MARK_ITEM, T, STRATA_PP_UNPAREN FIELDS)}};

#define STRATA_PP_PRODUCT_BODY(T, PACKAGE, QUALIFIED, NAME, RECORD, NEWTYPE, FIELDS)          \
  static constexpr ::strata::describe::Kind kind = ::strata::describe::Kind::Product;     \
  static constexpr std::string_view package = PACKAGE;                                    \
  static constexpr std::string_view qualifiedName = QUALIFIED;                            \
  static constexpr bool newtype = NEWTYPE;                                                \
  using type = T;                                                                         \
  STRATA_PP_CON_BODY(T, NAME, RECORD, false, LeftAssociative, 9, FIELDS)

#define STRATA_PP_PRODUCT(T, PACKAGE, QUALIFIED, NAME, RECORD, NEWTYPE, FIELDS)            \
  struct StrataData_##T {                                                                 \
    STRATA_PP_PRODUCT_BODY(T, PACKAGE, QUALIFIED, NAME, RECORD, NEWTYPE, FIELDS)          \
  };                                                                                      \
  StrataData_##T strataDescribe(const T*);

#define STRATA_DATA_RECORD(T, PACKAGE, QUALIFIED, NAME, FIELDS) \
  STRATA_PP_PRODUCT(T, PACKAGE, QUALIFIED, NAME, true, false, FIELDS)
#define STRATA_DATA_PLAIN(T, PACKAGE, QUALIFIED, NAME, FIELDS) \
  STRATA_PP_PRODUCT(T, PACKAGE, QUALIFIED, NAME, false, false, FIELDS)
#define STRATA_DATA_NEWTYPE(T, PACKAGE, QUALIFIED, NAME, FIELD) \
  STRATA_PP_PRODUCT(T, PACKAGE, QUALIFIED, NAME, true, true, (FIELD))

#define STRATA_PP_SUM_BODY(T, PACKAGE, QUALIFIED, ACCESS)                                 \
  using type = T;                                                                         \
  static constexpr ::strata::describe::Kind kind = ::strata::describe::Kind::Sum;         \
  static constexpr std::string_view package = PACKAGE;                                    \
  static constexpr std::string_view qualifiedName = QUALIFIED;                            \
  static constexpr auto access = &T::ACCESS;

#define STRATA_DATA_SUM(T, PACKAGE, QUALIFIED, ACCESS, ALTERNATIVES) \
  struct StrataData_##T {                                            \
    STRATA_PP_SUM_BODY(T, PACKAGE, QUALIFIED, ACCESS)                \
    using alternatives = std::tuple<STRATA_PP_UNPAREN ALTERNATIVES>; \
  };                                                                 \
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

// The same for class templates: the description is a template over the
// type's arguments, found from any instance.
namespace strata::platform::detail::describe {
using namespace strata::describe;
template <template <class...> class... As>
struct Templates {};
template <class Ts, class... Ps>
struct ApplyAll;
template <template <class...> class... As, class... Ps>
struct ApplyAll<Templates<As...>, Ps...> {
  using type = std::tuple<As<Ps...>...>;
};
}  // namespace strata::platform::detail::describe

#define STRATA_PP_PRODUCT1(T, PACKAGE, QUALIFIED, NAME, RECORD, FIELDS)                   \
  template <class... StrataPs>                                                            \
  struct StrataData_##T {                                                                 \
    STRATA_PP_PRODUCT_BODY(T<StrataPs...>, PACKAGE, QUALIFIED, NAME, RECORD, false, FIELDS) \
  };                                                                                      \
  template <class... StrataPs>                                                            \
  StrataData_##T<StrataPs...> strataDescribe(const T<StrataPs...>*);

#define STRATA_DATA1_RECORD(T, PACKAGE, QUALIFIED, NAME, FIELDS) \
  STRATA_PP_PRODUCT1(T, PACKAGE, QUALIFIED, NAME, true, FIELDS)
#define STRATA_DATA1_PLAIN(T, PACKAGE, QUALIFIED, NAME, FIELDS) \
  STRATA_PP_PRODUCT1(T, PACKAGE, QUALIFIED, NAME, false, FIELDS)

#define STRATA_DATA1_SUM(T, PACKAGE, QUALIFIED, ACCESS, ALTERNATIVES)                      \
  template <class... StrataPs>                                                            \
  struct StrataData_##T {                                                                 \
    STRATA_PP_SUM_BODY(T<StrataPs...>, PACKAGE, QUALIFIED, ACCESS)                        \
    using alternatives = typename ::strata::platform::detail::describe::ApplyAll<                  \
        ::strata::platform::detail::describe::Templates<STRATA_PP_UNPAREN ALTERNATIVES>, StrataPs...>::type; \
  };                                                                                      \
  template <class... StrataPs>                                                            \
  StrataData_##T<StrataPs...> strataDescribe(const T<StrataPs...>*);

#define STRATA_PP_CON1(A, NAME, RECORD, INFIX, ASSOC, PREC, FIELDS)                       \
  template <class... StrataPs>                                                            \
  struct StrataCon_##A {                                                                  \
    using type = A<StrataPs...>;                                                          \
    STRATA_PP_CON_BODY(A<StrataPs...>, NAME, RECORD, INFIX, ASSOC, PREC, FIELDS)          \
  };                                                                                      \
  template <class... StrataPs>                                                            \
  StrataCon_##A<StrataPs...> strataDescribe(const A<StrataPs...>*);

#define STRATA_CON1_RECORD(A, NAME, FIELDS) STRATA_PP_CON1(A, NAME, true, false, LeftAssociative, 9, FIELDS)
#define STRATA_CON1_PLAIN(A, NAME, FIELDS) STRATA_PP_CON1(A, NAME, false, false, LeftAssociative, 9, FIELDS)
#define STRATA_CON1_INFIX(A, NAME, ASSOC, PREC, FIELDS) STRATA_PP_CON1(A, NAME, false, true, ASSOC, PREC, FIELDS)

#define STRATA_OMIT(T, IFACE) void strataOmit(const T*, ::strata::describe::Omit<IFACE>);
