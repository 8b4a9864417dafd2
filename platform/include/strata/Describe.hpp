// One declaration per data type. A type's description (its package, its
// qualified name, its constructors in declaration order and their fields
// with their strictness) is written once, right after the type, and every
// derived implementation reads it: Show and Read here; Enum, Bounded and Ix
// (Data/Enum.hpp, Data/Ix.hpp, for enumerations), Generic, Generic1, Data,
// NFData and Typeable in their own headers, each derived as soon as that
// header is included. A type replaces any derived implementation with its
// own specialisation of the interface (an explicit specialisation wins).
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
// A derived enumeration's errors carry the call-site record returned by
// `CallStack strataEnumSite(const T*)`, when the type's namespace declares one
// (describe::siteOf<T> builds one with the type's package and module).
// A field of type Box<T> (Box.hpp) inside T itself makes a recursive type;
// the derived writers, readers and hashes walk such fields with a stack of
// their own, so a value nested a million levels deep needs no deep C++ stack.
//
// Cost: a type of n constructors costs the derivations O(n) instantiations;
// enumerations cost O(1) whatever their size. libstdc++'s std::variant is
// itself quadratic in its alternatives (its emplace<k>, and converting
// construction), so a sum of some hundreds of alternatives builds its
// alternatives with describe::emplaceAt
// (`S(A a) { describe::emplaceAt<3>(v, std::move(a)); }`).
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Box.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Text/Read.hpp"
#include "strata/Text/Show.hpp"

namespace strata::describe {

enum class Kind { Enumeration, Product, Sum };
enum class Associativity { LeftAssociative, RightAssociative, NotAssociative };
enum class SourceUnpackedness { NoSourceUnpackedness, SourceNoUnpack, SourceUnpack };
enum class SourceStrictness { NoSourceStrictness, SourceLazy, SourceStrict };
enum class DecidedStrictness { DecidedLazy, DecidedStrict, DecidedUnpack };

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
constexpr std::array<std::string_view, N> splitNames(std::string_view list) {
  std::array<std::string_view, N> out{};
  std::size_t i = 0;
  for (std::size_t k = 0; k < N; ++k) {
    while (i < list.size() && list[i] == ' ') ++i;
    std::size_t j = i;
    while (j < list.size() && list[j] != ',' && list[j] != ' ') ++j;
    out[k] = list.substr(i, j - i);
    i = list.find(',', j);
    i = i == std::string_view::npos ? list.size() : i + 1;
  }
  return out;
}

template <Described T>
inline constexpr std::string_view qualifiedName = DescriptionOf<T>::qualifiedName;
template <Described T>
inline constexpr std::string_view typeName = lastSegment(DescriptionOf<T>::qualifiedName);
template <Described T>
inline constexpr std::string_view moduleName = initSegments(DescriptionOf<T>::qualifiedName);
template <Described T>
inline constexpr std::string_view packageName = DescriptionOf<T>::package;
template <Described T>
inline constexpr bool isNewtype = [] {
  if constexpr (requires { DescriptionOf<T>::newtype; }) {
    return DescriptionOf<T>::newtype;
  } else {
    return false;
  }
}();

template <int, auto... Ms>
struct MemberList;

// A constructor of an enumeration: a name, no fields.
template <class T, std::size_t I>
struct EnumCon {
  using type = T;
  static constexpr std::string_view name = DescriptionOf<T>::conNames[I];
  static constexpr bool isRecord = false;
  static constexpr bool infix = false;
  static constexpr Associativity assoc = Associativity::LeftAssociative;
  static constexpr Int precedence = 9;
  using members = MemberList<0>;
  static constexpr std::array<std::string_view, 0> memberNames{};
  static constexpr std::array<FieldMark, 0> memberMarks{};
};

namespace detail {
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
template <std::size_t I, class... Ts>
struct TypeAt<I, std::tuple<Ts...>> {
  using type = typename decltype(pickIndexed<I>(
      static_cast<const IndexedPack<std::index_sequence_for<Ts...>, Ts...>*>(nullptr)))::type;
};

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
template <class Alts>
struct VariantOf;
template <class... As>
struct VariantOf<std::tuple<As...>> {
  using type = std::variant<As...>;
};
template <class T>
struct Cons<T, Kind::Sum> {
  using Alts = typename DescriptionOf<T>::alternatives;
  using Variant = std::remove_cvref_t<std::invoke_result_t<decltype(DescriptionOf<T>::access), const T&>>;
  static_assert(std::is_same_v<Variant, typename VariantOf<Alts>::type>,
                "a sum's description lists the alternatives of its variant, in order");
  static constexpr std::size_t count = std::tuple_size_v<Alts>;
  template <std::size_t I>
  using at = DescriptionOf<typename TypeAt<I, Alts>::type>;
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
}  // namespace detail

// A constructor's member pointers, `MemberList<0, &T::a, &T::b>`, as a
// description's `members`: a std::tuple of them costs g++ about a megabyte
// per constructor to instantiate, which a sum of some hundreds of
// constructors pays at its declaration. The leading 0 lets the macros put a
// comma before every member.
template <int, auto... Ms>
struct MemberList {
  static constexpr std::size_t size = sizeof...(Ms);
  template <std::size_t J>
  static constexpr auto at = detail::TypeAt<J, std::tuple<detail::MemberConst<Ms>...>>::type::value;
  template <std::size_t J>
  using type = typename detail::MemberType<typename detail::TypeAt<J, std::tuple<decltype(Ms)...>>::type>::type;
};

template <Described T>
inline constexpr std::size_t conCount = detail::Cons<T>::count;

// The description of constructor I: name, isRecord, infix, assoc, precedence,
// members (the pointers to the members of its value type `type`, as a
// MemberList), memberNames and memberMarks.
template <Described T, std::size_t I>
using Con = typename detail::Cons<T>::template at<I>;

template <Described T, std::size_t I>
inline constexpr std::size_t fieldCount = Con<T, I>::members::size;

template <Described T, std::size_t I, std::size_t J>
using FieldType = typename Con<T, I>::members::template type<J>;

// The pointer to field J of constructor I's value type.
template <Described T, std::size_t I, std::size_t J>
inline constexpr auto memberPtr = Con<T, I>::members::template at<J>;

// The field names a constructor reports: its members' names for a record,
// none otherwise.
template <Described T, std::size_t I>
constexpr std::string_view fieldName(std::size_t j) {
  return Con<T, I>::isRecord ? Con<T, I>::memberNames[j] : std::string_view();
}
template <Described T, std::size_t I, std::size_t J>
inline constexpr FieldMark fieldMark = Con<T, I>::memberMarks[J];

// Stands for the element of a one-parameter template in the instance
// T<Fixed..., Element> from which Generic1 is derived; never a value.
struct Element {
  friend bool operator==(const Element&, const Element&) = default;
  friend auto operator<=>(const Element&, const Element&) = default;
};

// No constructor of T has a field: its values are their positions alone,
// which every derivation reads without code per constructor.
template <Described T>
inline constexpr bool fieldless = [] {
  if constexpr (DescriptionOf<T>::kind == Kind::Enumeration) {
    return true;
  } else {
    return []<std::size_t... I>(std::index_sequence<I...>) {
      return ((fieldCount<T, I> == 0) && ...);
    }(std::make_index_sequence<conCount<T>>{});
  }
}();

// A field of type Box<T> inside T: the recursion the derived walks follow
// with a stack of their own.
template <class T, class F>
inline constexpr bool selfField = std::is_same_v<F, Box<T>>;
namespace detail {
template <class T, std::size_t I>
constexpr bool conHoldsSelf() {
  return []<std::size_t... J>(std::index_sequence<J...>) {
    return (selfField<T, FieldType<T, I, J>> || ...);
  }(std::make_index_sequence<fieldCount<T, I>>{});
}
template <class T>
constexpr bool holdsSelf() {
  if constexpr (DescriptionOf<T>::kind == Kind::Enumeration) {
    return false;
  } else {
    return []<std::size_t... I>(std::index_sequence<I...>) {
      return (conHoldsSelf<T, I>() || ...);
    }(std::make_index_sequence<conCount<T>>{});
  }
}
}  // namespace detail
template <Described T>
inline constexpr bool recursive = detail::holdsSelf<T>();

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

namespace detail {
// Alternative I of a variant that holds it. libstdc++ keeps every
// alternative at the variant's own address (a union at offset 0), so it is
// reached in one step; its get_if instantiates a chain of accessors per
// position, which makes a sum of n alternatives cost O(n^2) to compile (a
// platform test checks the layout against get_if).
template <std::size_t I, class A, class V>
const A& heldAlternative(const V& v) {
#if defined(__GLIBCXX__)
  return *std::launder(reinterpret_cast<const A*>(&v));
#else
  return *std::get_if<I>(&v);
#endif
}
}  // namespace detail

// Makes v hold alternative K, moved from a: what v.emplace<K>(a) does, in
// constant compile cost. libstdc++'s emplace<K> and in_place_index<K> reach
// the alternative through a chain of K/3 steps over the rest of the pack, so
// building every alternative of a sum of n costs O(n^2) instantiations;
// here the alternative is built at the variant's own address and its index
// set, after the reset emplace does (a platform test checks it against
// emplace). It writes libstdc++'s private storage, so another standard
// library stops the build here rather than compiling a different layout.
template <std::size_t K, class A, class... Ts>
void emplaceAt(std::variant<Ts...>& v, A&& a) {
#if defined(__GLIBCXX__)
  using Storage = std::__detail::__variant::_Variant_storage_alias<Ts...>;
  static_assert(std::is_base_of_v<Storage, std::variant<Ts...>> && sizeof(Storage) == sizeof(std::variant<Ts...>),
                "libstdc++'s variant is its storage and nothing more");
  static_assert(std::is_same_v<std::decay_t<A>, typename detail::TypeAt<K, std::tuple<Ts...>>::type>,
                "emplaceAt<K> takes alternative K itself");
  Storage& s = (Storage&)v;  // a private base: only a C-style cast reaches it
  s._M_reset();
  ::new (static_cast<void*>(&s._M_u)) std::decay_t<A>(std::forward<A>(a));
  s._M_index = static_cast<decltype(s._M_index)>(K);
#else
  static_assert(sizeof(A) == 0,
                "emplaceAt writes libstdc++'s variant storage: give this standard library its own form");
#endif
}

// The value of constructor I that x holds (x itself for a product; the
// alternative for a sum). Precondition: conIndex(x) == I.
template <std::size_t I, Described T>
const auto& alternative(const T& x) {
  if constexpr (DescriptionOf<T>::kind == Kind::Sum) {
    return detail::heldAlternative<I, typename Con<T, I>::type>(std::invoke(DescriptionOf<T>::access, x));
  } else {
    return x;
  }
}

// Field J of constructor I's value a.
template <Described T, std::size_t I, std::size_t J, class A>
const auto& field(const A& a) {
  return a.*memberPtr<T, I, J>;
}

namespace detail {
// The entries of withCon's table: plain function templates of I, so that no
// entry's name or context holds the whole list of positions.
template <class R, class F, std::size_t I>
R callWithCon(F& g) {
  return g(std::integral_constant<std::size_t, I>{});
}
template <class R, class F, class Is>
struct ConTable;
template <class R, class F, std::size_t... I>
struct ConTable<R, F, std::index_sequence<I...>> {
  static constexpr R (*table[])(F&) = {&callWithCon<R, F, I>...};
};
}  // namespace detail

// Calls f(std::integral_constant<size_t, I>{}) for the runtime position i < conCount<T>.
template <Described T, class F>
decltype(auto) withCon(std::size_t i, F&& f) {
  constexpr std::size_t N = conCount<T>;
  using R = decltype(f(std::integral_constant<std::size_t, 0>{}));
  if constexpr (N == 1) {
    return f(std::integral_constant<std::size_t, 0>{});
  } else {
    return detail::ConTable<R, std::remove_reference_t<F>, std::make_index_sequence<N>>::table[i](f);
  }
}

// Calls f(std::integral_constant<size_t, I>{}) for the constructor of x.
template <Described T, class F>
decltype(auto) visitCon(const T& x, F&& f) {
  return withCon<T>(conIndex(x), std::forward<F>(f));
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

// ---------------------------------------------------------------------------
// Walking a value's constructors and fields in declaration order, for the
// derived writers and hashes: onCon(position, field count) at each
// constructor, then onField(field) for each field, except that a field
// holding T itself (Box<T>) is walked into, its constructors and fields
// coming at its place. The fields of a recursive type are walked with a
// heap stack, so the depth of the value never becomes C++ stack.

// A type of more constructors than this is wide: its derived walks read
// each constructor's fields from a table of data shared by all walks and
// call one function per field type, so a walk costs no code per
// constructor and a sum of some hundreds of constructors compiles in little
// time and memory. Narrower types keep the field code inline, for speed.
inline constexpr std::size_t inlineConstructorsUpTo = 16;
template <Described T>
inline constexpr bool wide = conCount<T> > inlineConstructorsUpTo;

namespace detail {
template <class On, class F>
[[gnu::noinline]] void fieldOutOfLine(On& on, const F& f) {
  on(f);
}
template <class On>
[[gnu::noinline]] void conOutOfLine(On& on, std::size_t i, std::size_t fields) {
  on(i, fields);
}
// onField(f), out of line for a wide T.
template <class T, class On, class F>
void callField(On& on, const F& f) {
  if constexpr (wide<T>) fieldOutOfLine(on, f);
  else on(f);
}
template <class T, class On>
void callCon(On& on, std::size_t i, std::size_t fields) {
  if constexpr (wide<T>) conOutOfLine(on, i, fields);
  else on(i, fields);
}

// A wide type's fields as data, so that its walks share them: the distinct
// field types of T (a list merged over halves of the constructors, so no
// instantiation holds the whole list of constructors), and per constructor
// a function writing its fields' addresses and the position of each field's
// type in that list. A walk then holds one function per field type, and a
// constructor costs no code of its own to a walk.
template <class... U>
struct TypeList {};
template <class L, class... F>
struct AddTypes {
  using type = L;
};
template <class... U, class F0, class... F>
struct AddTypes<TypeList<U...>, F0, F...>
    : AddTypes<std::conditional_t<(std::is_same_v<U, F0> || ...), TypeList<U...>, TypeList<U..., F0>>, F...> {};
template <class L, class M>
struct MergeTypes;
template <class L, class... F>
struct MergeTypes<L, TypeList<F...>> : AddTypes<L, F...> {};

template <class T, std::size_t I, class J = std::make_index_sequence<fieldCount<T, I>>>
struct ConFieldTypes;
template <class T, std::size_t I, std::size_t... J>
struct ConFieldTypes<T, I, std::index_sequence<J...>> : AddTypes<TypeList<>, FieldType<T, I, J>...> {};

template <class T, std::size_t Lo, std::size_t Hi, bool One = (Hi - Lo == 1)>
struct FieldTypesIn : ConFieldTypes<T, Lo> {};
template <class T, std::size_t Lo, std::size_t Hi>
struct FieldTypesIn<T, Lo, Hi, false>
    : MergeTypes<typename FieldTypesIn<T, Lo, (Lo + Hi) / 2>::type, typename FieldTypesIn<T, (Lo + Hi) / 2, Hi>::type> {};
template <class T>
using FieldTypes = typename FieldTypesIn<T, 0, conCount<T>>::type;

template <class F, class... U>
constexpr std::size_t typePosition(TypeList<U...>) {
  constexpr bool same[] = {std::is_same_v<F, U>...};
  std::size_t i = 0;
  while (!same[i]) ++i;
  return i;
}

template <class T, std::size_t I, class J = std::make_index_sequence<fieldCount<T, I>>>
struct ConShape;
template <class T, std::size_t I, std::size_t... J>
struct ConShape<T, I, std::index_sequence<J...>> {
  static constexpr std::size_t types[sizeof...(J) + 1] = {typePosition<FieldType<T, I, J>>(FieldTypes<T>{})..., 0};
  static std::size_t addresses(const T& x, const void** out) {
    [[maybe_unused]] const auto& a = alternative<I>(x);
    ((out[J] = static_cast<const void*>(std::addressof(field<T, I, J>(a)))), ...);
    return sizeof...(J);
  }
};
template <class T>
struct ShapeEntry {
  std::size_t (*addresses)(const T&, const void**);
  const std::size_t* types;
};
template <class T, class Is = std::make_index_sequence<conCount<T>>>
struct Shapes;
template <class T, std::size_t... I>
struct Shapes<T, std::index_sequence<I...>> {
  static constexpr ShapeEntry<T> table[] = {{&ConShape<T, I>::addresses, ConShape<T, I>::types}...};
  static constexpr std::size_t maxFields = std::max({std::size_t(0), fieldCount<T, I>...});
};

template <class On, class F>
void erasedField(On& on, const void* f) {
  on(*static_cast<const F*>(f));
}
template <class T, class OnCon, class OnField, class... U>
void walkWide(const T& x, OnCon& onCon, OnField& onField, TypeList<U...>) {
  static constexpr void (*onType[])(OnField&, const void*) = {&erasedField<OnField, U>...};
  std::size_t i = conIndex(x);
  const ShapeEntry<T>& shape = Shapes<T>::table[i];
  const void* at[Shapes<T>::maxFields];
  std::size_t n = shape.addresses(x, at);
  onCon(i, n);
  for (std::size_t k = 0; k < n; ++k) onType[shape.types[k]](onField, at[k]);
}

// Walks constructor I's fields from `from` up to the first self field, and
// returns its position and value (or fieldCount and null).
template <class T, std::size_t I, class A, class OnField>
std::pair<std::size_t, const T*> fieldsUntilSelf(const A& a, std::size_t from, OnField& onField) {
  std::pair<std::size_t, const T*> found{fieldCount<T, I>, nullptr};
  [&]<std::size_t... J>(std::index_sequence<J...>) {
    (void)(([&] {
       if (J < from) return true;
       const auto& f = field<T, I, J>(a);
       if constexpr (selfField<T, FieldType<T, I, J>>) {
         found = {J, &*f};
         return false;
       } else {
         callField<T>(onField, f);
         return true;
       }
     }()) && ...);
  }(std::make_index_sequence<fieldCount<T, I>>{});
  return found;
}
}  // namespace detail

template <Described T, class OnCon, class OnField>
void walk(const T& x, OnCon&& onCon, OnField&& onField) {
  if constexpr (fieldless<T>) {
    onCon(conIndex(x), std::size_t(0));
  } else if constexpr (!recursive<T> && wide<T>) {
    detail::walkWide(x, onCon, onField, detail::FieldTypes<T>{});
  } else if constexpr (!recursive<T>) {
    visitCon(x, [&](auto ic) {
      constexpr std::size_t I = decltype(ic)::value;
      detail::callCon<T>(onCon, I, fieldCount<T, I>);
      applyFields<T, I>(alternative<I>(x), [&](const auto&... fs) { (detail::callField<T>(onField, fs), ...); });
    });
  } else {
    constexpr std::size_t fresh = ~std::size_t(0);
    struct Frame {
      const T* value;
      std::size_t next;  // the next field to walk; fresh before the constructor
    };
    std::vector<Frame> stack{{&x, fresh}};
    while (!stack.empty()) {
      Frame top = stack.back();
      std::pair<std::size_t, const T*> self = visitCon(*top.value, [&](auto ic) {
        constexpr std::size_t I = decltype(ic)::value;
        std::size_t from = top.next;
        if (from == fresh) {
          detail::callCon<T>(onCon, I, fieldCount<T, I>);
          from = 0;
        }
        return detail::fieldsUntilSelf<T, I>(alternative<I>(*top.value), from, onField);
      });
      if (!self.second) {
        stack.pop_back();
      } else {
        stack.back().next = self.first + 1;
        stack.push_back({self.second, fresh});
      }
    }
  }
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

// A call-site record of one entry, `function` called at the given lines and
// columns of `file`, in T's package and module: what strataEnumSite returns.
template <Described T>
CallStack siteOf(std::string_view function, std::string_view file, Int line, Int col, Int endLine, Int endCol) {
  return {{String(function), SrcLoc{String(packageName<T>), String(moduleName<T>), String(file), line, col,
                                    endLine, endCol}}};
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
  if constexpr (fieldless<T>) {
    return true;
  } else {
    return visitCon(a, [&](auto ic) {
      constexpr std::size_t I = decltype(ic)::value;
      const auto& x = alternative<I>(a);
      const auto& y = alternative<I>(b);
      return [&]<std::size_t... J>(std::index_sequence<J...>) {
        return ((field<T, I, J>(x) == field<T, I, J>(y)) && ...);
      }(std::make_index_sequence<fieldCount<T, I>>{});
    });
  }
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
  using R = std::conditional_t<fieldless<T>, std::strong_ordering,
                               typename detail::Ordering<T, std::make_index_sequence<conCount<T>>>::type>;
  std::size_t i = conIndex(a), j = conIndex(b);
  if constexpr (fieldless<T>) {
    return R(i <=> j);
  } else {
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
    if constexpr (describe::DescriptionOf<T>::kind == describe::Kind::Enumeration) {
      out += describe::DescriptionOf<T>::conNames[describe::conIndex(x)];
    } else {
      describe::visitCon(x, [&](auto ic) {
        constexpr std::size_t I = decltype(ic)::value;
        using C = describe::Con<T, I>;
        const auto& a = describe::alternative<I>(x);
        if constexpr (C::infix) {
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
  }
};


template <describe::Described T>
  requires(!describe::replaces<Read, T>)
struct Read<T> : ReadDefaults<Read<T>, T> {
  static ReadPrec<T> readPrec() {
    if constexpr (describe::DescriptionOf<T>::kind == describe::Kind::Enumeration) {
      // One reader per name, made by a loop over the names.
      std::vector<ReadPrec<T>> cs;
      cs.reserve(describe::conCount<T>);
      for (std::size_t i = 0; i < describe::conCount<T>; ++i)
        cs.push_back(readNullary(String(describe::DescriptionOf<T>::conNames[i]), static_cast<T>(i)));
      return readData<T>(std::move(cs));
    } else {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return readData<T>({constructor<I>(std::make_index_sequence<describe::fieldCount<T, I>>{})...});
      }(std::make_index_sequence<describe::conCount<T>>{});
    }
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
  static constexpr std::array<std::string_view, memberCount> memberNames{                       \
      STRATA_PP_FOR_EACH(STRATA_PP_FIELD_STRING, T, STRATA_PP_UNPAREN FIELDS)};                   \
  static constexpr std::array<::strata::describe::FieldMark, memberCount> memberMarks{           \
      STRATA_PP_FOR_EACH(STRATA_PP_FIELD_MARK_ITEM, T, STRATA_PP_UNPAREN FIELDS)};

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
namespace strata::describe::detail {
template <template <class...> class... As>
struct Templates {};
template <class Ts, class... Ps>
struct ApplyAll;
template <template <class...> class... As, class... Ps>
struct ApplyAll<Templates<As...>, Ps...> {
  using type = std::tuple<As<Ps...>...>;
};
}  // namespace strata::describe::detail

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
    using alternatives = typename ::strata::describe::detail::ApplyAll<                  \
        ::strata::describe::detail::Templates<STRATA_PP_UNPAREN ALTERNATIVES>, StrataPs...>::type; \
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

// Namespace-scope == and <=> from the description, for classes that do not
// default them.
#define STRATA_DERIVE_ORD(T)                                                                      \
  inline bool operator==(const T& a, const T& b) { return ::strata::describe::derivedEq(a, b); } \
  inline auto operator<=>(const T& a, const T& b) { return ::strata::describe::derivedCompare(a, b); }
