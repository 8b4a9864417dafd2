// The machinery that reads the descriptions of data types (Fwd/Describe.hpp
// writes them): constructor counts and positions, field access, building a
// value of constructor I, and the walk over a value's constructors and fields
// in declaration order that the derived interfaces share. Each derived
// implementation lives in its interface's header and is there as soon as that
// header is included: Show (Text/Show.hpp), Read (Text/Read.hpp), Enum,
// Bounded and Ix (Data/Enum.hpp, Data/Ix.hpp, for enumerations), Generic,
// Generic1, Data, NFData and Typeable in theirs. A type replaces any derived
// implementation with its own specialisation of the interface (an explicit
// specialisation wins).
//
//   describe::conIndex(x);                         // the 0-based constructor of x
//   describe::visitCon(x, [&](auto ic) { ... });   // ic: the constructor as a constant
//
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

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <iterator>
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
#include "strata/Fwd/Describe.hpp"
#include "strata/Invoke.hpp"

namespace strata::describe {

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

}  // namespace strata::describe
namespace strata::platform::detail::describe {
using namespace strata::describe;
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
}  // namespace strata::platform::detail::describe
namespace strata::describe {



template <Described T>
inline constexpr std::size_t conCount = platform::detail::describe::Cons<T>::count;

// The description of constructor I: name, isRecord, infix, assoc, precedence,
// members (the pointers to the members of its value type `type`, as a
// MemberList), memberNames and memberMarks.
template <Described T, std::size_t I>
using Con = typename platform::detail::describe::Cons<T>::template at<I>;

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
}  // namespace strata::describe
namespace strata::platform::detail::describe {
using namespace strata::describe;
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
}  // namespace strata::platform::detail::describe
namespace strata::describe {
template <Described T>
inline constexpr bool recursive = platform::detail::describe::holdsSelf<T>();

// The 0-based constructor position of a value.
template <Described T>
std::size_t conIndex(const T& x) {
  constexpr Kind k = DescriptionOf<T>::kind;
  if constexpr (k == Kind::Enumeration) {
    return static_cast<std::size_t>(x);
  } else if constexpr (k == Kind::Product) {
    return 0;
  } else {
    return strata::invoke(DescriptionOf<T>::access, x).index();
  }
}

}  // namespace strata::describe
namespace strata::platform::detail::describe {
using namespace strata::describe;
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
}  // namespace strata::platform::detail::describe
namespace strata::describe {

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
  static_assert(std::is_same_v<std::decay_t<A>, typename platform::detail::describe::TypeAt<K, std::tuple<Ts...>>::type>,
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
    return platform::detail::describe::heldAlternative<I, typename Con<T, I>::type>(strata::invoke(DescriptionOf<T>::access, x));
  } else {
    return x;
  }
}

// Field J of constructor I's value a.
template <Described T, std::size_t I, std::size_t J, class A>
const auto& field(const A& a) {
  return a.*memberPtr<T, I, J>;
}

}  // namespace strata::describe
namespace strata::platform::detail::describe {
using namespace strata::describe;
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
}  // namespace strata::platform::detail::describe
namespace strata::describe {

// Calls f(std::integral_constant<size_t, I>{}) for the runtime position i < conCount<T>.
template <Described T, class F>
decltype(auto) withCon(std::size_t i, F&& f) {
  constexpr std::size_t N = conCount<T>;
  using R = decltype(f(std::integral_constant<std::size_t, 0>{}));
  if constexpr (N == 1) {
    return f(std::integral_constant<std::size_t, 0>{});
  } else {
    return platform::detail::describe::ConTable<R, std::remove_reference_t<F>, std::make_index_sequence<N>>::table[i](f);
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

}  // namespace strata::describe
namespace strata::platform::detail::describe {
using namespace strata::describe;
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
  static constexpr std::size_t maxFields = [] {
    std::size_t m = 0;
    ((m = fieldCount<T, I> > m ? fieldCount<T, I> : m), ...);
    return m;
  }();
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
}  // namespace strata::platform::detail::describe
namespace strata::describe {

template <Described T, class OnCon, class OnField>
void walk(const T& x, OnCon&& onCon, OnField&& onField) {
  if constexpr (fieldless<T>) {
    onCon(conIndex(x), std::size_t(0));
  } else if constexpr (!recursive<T> && wide<T>) {
    platform::detail::describe::walkWide(x, onCon, onField, platform::detail::describe::FieldTypes<T>{});
  } else if constexpr (!recursive<T>) {
    visitCon(x, [&](auto ic) {
      constexpr std::size_t I = decltype(ic)::value;
      platform::detail::describe::callCon<T>(onCon, I, fieldCount<T, I>);
      applyFields<T, I>(alternative<I>(x), [&](const auto&... fs) { (platform::detail::describe::callField<T>(onField, fs), ...); });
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
          platform::detail::describe::callCon<T>(onCon, I, fieldCount<T, I>);
          from = 0;
        }
        return platform::detail::describe::fieldsUntilSelf<T, I>(alternative<I>(*top.value), from, onField);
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

}  // namespace strata::describe
namespace strata::platform::detail::describe {
using namespace strata::describe;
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
}  // namespace strata::platform::detail::describe
namespace strata::describe {

template <Described T>
auto derivedCompare(const T& a, const T& b) {
  using R = std::conditional_t<fieldless<T>, std::strong_ordering,
                               typename platform::detail::describe::Ordering<T, std::make_index_sequence<conCount<T>>>::type>;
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



// Namespace-scope == and <=> from the description, for classes that do not
// default them.
#define STRATA_DERIVE_ORD(T)                                                                      \
  inline bool operator==(const T& a, const T& b) { return ::strata::describe::derivedEq(a, b); } \
  inline auto operator<=>(const T& a, const T& b) { return ::strata::describe::derivedCompare(a, b); }
