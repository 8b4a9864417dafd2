// Run-time type representations. A TypeRep names a type constructor (its
// package, module and name) applied to the representations of its
// arguments; Typeable<T> gives T's. Equal types have equal representations.
//
//   TypeRep r = strata::typeRep<Maybe<Int>>();     // shows as "Maybe Int"
//   bool same = strata::typeOf(x) == strata::typeRep<Day>();
//
// This is the small start of the model: names and arguments only. Described
// types (Describe.hpp) get theirs from the description.
#pragma once

#include <utility>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Describe.hpp"
#include "strata/Integer.hpp"
#include "strata/List.hpp"
#include "strata/Maybe.hpp"
#include "strata/Show.hpp"

namespace strata {

struct TyCon {
  String tyConPackage;
  String tyConModule;
  String tyConName;
  friend bool operator==(const TyCon&, const TyCon&) = default;
  friend auto operator<=>(const TyCon&, const TyCon&) = default;
};

class TypeRep {
 public:
  TypeRep(TyCon con, std::vector<TypeRep> args = {}) : con_(std::move(con)), args_(std::move(args)) {}
  const TyCon& tyCon() const { return con_; }
  const std::vector<TypeRep>& args() const { return args_; }
  friend bool operator==(const TypeRep&, const TypeRep&) = default;
  friend auto operator<=>(const TypeRep& a, const TypeRep& b) {
    if (auto c = a.con_ <=> b.con_; c != 0) return c;
    return a.args_ <=> b.args_;
  }

 private:
  TyCon con_;
  std::vector<TypeRep> args_;
};

inline const TyCon& typeRepTyCon(const TypeRep& r) { return r.tyCon(); }
inline const std::vector<TypeRep>& typeRepArgs(const TypeRep& r) { return r.args(); }
inline const String& tyConName(const TyCon& c) { return c.tyConName; }
inline const String& tyConModule(const TyCon& c) { return c.tyConModule; }
inline const String& tyConPackage(const TyCon& c) { return c.tyConPackage; }

// "Maybe Int", "[Char]", "(Int,Bool)"; arguments that are applications in
// parentheses.
void showsPrecTypeRep(Int d, const TypeRep& r, String& out);
template <>
struct Show<TypeRep> : ShowDefaults<Show<TypeRep>, TypeRep> {
  static void showsPrec(Int d, const TypeRep& r, String& out) { showsPrecTypeRep(d, r, out); }
};

template <class T>
struct Typeable;  // no primary

template <class T>
concept IsTypeable = requires {
  { Typeable<T>::typeRep() } -> std::same_as<TypeRep>;
};

template <IsTypeable T>
TypeRep typeRep() {
  return Typeable<T>::typeRep();
}
template <IsTypeable T>
TypeRep typeOf(const T&) {
  return Typeable<T>::typeRep();
}

// The platform's own type constructors, by name ("Int", "Maybe", "[]", "(,)", ...).
TyCon platformTyCon(std::string_view name);

#define STRATA_PP_TYPEABLE(T, NAME) \
  template <>                       \
  struct Typeable<T> {              \
    static TypeRep typeRep() { return TypeRep(platformTyCon(NAME)); } \
  };
STRATA_PP_TYPEABLE(Int, "Int")
STRATA_PP_TYPEABLE(Word, "Word")
STRATA_PP_TYPEABLE(Int8, "Int8")
STRATA_PP_TYPEABLE(Int16, "Int16")
STRATA_PP_TYPEABLE(Int32, "Int32")
STRATA_PP_TYPEABLE(Int64, "Int64")
STRATA_PP_TYPEABLE(Word8, "Word8")
STRATA_PP_TYPEABLE(Word16, "Word16")
STRATA_PP_TYPEABLE(Word32, "Word32")
STRATA_PP_TYPEABLE(Word64, "Word64")
STRATA_PP_TYPEABLE(Char, "Char")
STRATA_PP_TYPEABLE(Bool, "Bool")
STRATA_PP_TYPEABLE(Float, "Float")
STRATA_PP_TYPEABLE(Double, "Double")
STRATA_PP_TYPEABLE(Unit, "()")
STRATA_PP_TYPEABLE(Ordering, "Ordering")
STRATA_PP_TYPEABLE(Integer, "Integer")
STRATA_PP_TYPEABLE(Natural, "Natural")
#undef STRATA_PP_TYPEABLE

// A String is the list of its characters.
template <>
struct Typeable<String> {
  static TypeRep typeRep() { return TypeRep(platformTyCon("[]"), {strata::typeRep<Char>()}); }
};
template <IsTypeable A>
struct Typeable<List<A>> {
  static TypeRep typeRep() { return TypeRep(platformTyCon("[]"), {strata::typeRep<A>()}); }
};
template <IsTypeable A>
struct Typeable<Maybe<A>> {
  static TypeRep typeRep() { return TypeRep(platformTyCon("Maybe"), {strata::typeRep<A>()}); }
};
template <IsTypeable A, IsTypeable B>
struct Typeable<std::pair<A, B>> {
  static TypeRep typeRep() {
    return TypeRep(platformTyCon("(,)"), {strata::typeRep<A>(), strata::typeRep<B>()});
  }
};

template <describe::Described T>
  requires(!describe::replaces<Typeable, T>)
struct Typeable<T> {
  static TypeRep typeRep() {
    return TypeRep(TyCon{String(describe::packageName<T>), String(describe::moduleName<T>),
                         String(describe::typeName<T>)});
  }
};

}  // namespace strata
