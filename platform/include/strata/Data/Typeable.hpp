// Run-time type representations. A TyCon (strata::typeable::TyCon, apart
// from the interface tags of TyCon.hpp) is a type constructor: its package,
// module and name, the number of kind arguments it takes and its kind (a
// KindRep); its fingerprint is derived from the three names. A TypeRep is a
// constructor at some kind arguments, an application of one representation
// to another, a function type, or the kind of ordinary types (Type); each
// carries its fingerprint and its kind, so equality is one compare and the
// kinds of an application can be checked as it is built. Typeable<T> gives
// T's representation.
//
//   TypeRep r = strata::typeRep<Maybe<Int>>();     // shows as "Maybe Int"
//   bool same = strata::typeOf(x) == strata::typeRep<Day>();
//   TypeRep k = typeRepKind(typeRep<Int>());        // Type
//
// A representation is data about a type. Nothing here converts a value from
// one C++ type to another on the strength of two representations being
// equal, and a TypeRepOf<T> is only ever made from T's own Typeable.
// Described types (Describe.hpp) get theirs from the description: the named
// constructor applied to the type's arguments, a constructor tag among them
// standing for its constructor.
#pragma once

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Describe.hpp"
#include "strata/Data/Either.hpp"
#include "strata/Kiln/Fingerprint.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Kiln/Types.hpp"
#include "strata/Text/Show.hpp"

namespace strata {

namespace typeable {
class TyCon;
}  // namespace typeable
class TypeRep;

namespace platform::detail {
struct KindRepNode;
struct TypeRepNode;
}  // namespace platform::detail

// The kind of a type constructor, as data: a constructor applied to kinds, a
// kind variable (numbered among the constructor's kind arguments), an
// application, a function kind, TYPE of a run-time representation, or a
// type-level literal (text held as a zero-terminated byte string, or as
// characters).
class KindRep {
 public:
  enum class Con : Word8 {
    KindRepTyConApp, KindRepVar, KindRepApp, KindRepFun, KindRepTYPE, KindRepTypeLitS, KindRepTypeLitD
  };
  KindRep();  // KindRepTYPE LiftedRep, the kind of ordinary types

  Con con() const;
  Int index() const { return Int(con()); }
  // Fields; each is meaningful only for its constructors.
  const typeable::TyCon& tyCon() const;                 // KindRepTyConApp
  const std::vector<KindRep>& args() const;   // KindRepTyConApp
  Int var() const;                            // KindRepVar
  const KindRep& left() const;                // KindRepApp: function; KindRepFun: argument
  const KindRep& right() const;               // KindRepApp: argument; KindRepFun: result
  const RuntimeRep& runtimeRep() const;       // KindRepTYPE
  TypeLitSort litSort() const;                // the literals
  // The literal's text: the characters, or the bytes up to the first zero.
  String litText() const;
  // KindRepTypeLitS: every stored byte, the terminating zero included.
  const String& litBytes() const;

  friend bool operator==(const KindRep& a, const KindRep& b);

 private:
  explicit KindRep(std::shared_ptr<const platform::detail::KindRepNode> n) : n_(std::move(n)) {}
  std::shared_ptr<const platform::detail::KindRepNode> n_;
  friend KindRep KindRepTyConApp(typeable::TyCon c, std::vector<KindRep> args);
  friend KindRep KindRepVar(Int v);
  friend KindRep KindRepApp(KindRep f, KindRep x);
  friend KindRep KindRepFun(KindRep a, KindRep r);
  friend KindRep KindRepTYPE(RuntimeRep r);
  friend KindRep KindRepTypeLitS(TypeLitSort s, String bytes);
  friend KindRep KindRepTypeLitD(TypeLitSort s, String text);
};

KindRep KindRepTyConApp(typeable::TyCon c, std::vector<KindRep> args);
KindRep KindRepVar(Int v);
KindRep KindRepApp(KindRep f, KindRep x);
KindRep KindRepFun(KindRep a, KindRep r);
KindRep KindRepTYPE(RuntimeRep r);
// bytes: UTF-8 text; a zero byte is appended unless it already ends in one.
KindRep KindRepTypeLitS(TypeLitSort s, String bytes);
KindRep KindRepTypeLitD(TypeLitSort s, String text);

// "KindRepFun (KindRepTYPE (BoxedRep Lifted)) (KindRepVar 0)", constructors
// shown by their names only.
template <>
struct Show<KindRep> : ShowDefaults<Show<KindRep>, KindRep> {
  static void showsPrec(Int d, const KindRep& k, String& out);
};

namespace typeable {

// The run-time record of a type constructor (beside the interface tags of
// TyCon.hpp, which share the name).
class TyCon {
 public:
  // A constructor of ordinary kind (no kind arguments, kind Type).
  TyCon(String package, String module, String name);
  TyCon(String package, String module, String name, Int kindArgs, KindRep kind);

  const String& package() const { return package_; }
  const String& module() const { return module_; }
  const String& name() const { return name_; }
  Int kindArgs() const { return kindArgs_; }
  const KindRep& kindRep() const { return kind_; }
  const Fingerprint& fingerprint() const { return fp_; }

  // Equal fingerprints, that is equal names.
  friend bool operator==(const TyCon& a, const TyCon& b) { return a.fp_ == b.fp_; }
  // By package, module, name.
  friend std::strong_ordering operator<=>(const TyCon& a, const TyCon& b);

 private:
  String package_, module_, name_;
  Int kindArgs_ = 0;
  KindRep kind_;
  Fingerprint fp_;
};
std::strong_ordering operator<=>(const TyCon& a, const TyCon& b);

}  // namespace typeable

inline typeable::TyCon mkTyCon(String package, String module, String name, Int kindArgs, KindRep kind) {
  return typeable::TyCon(std::move(package), std::move(module), std::move(name), kindArgs, std::move(kind));
}
inline const String& tyConPackage(const typeable::TyCon& c) { return c.package(); }
inline const String& tyConModule(const typeable::TyCon& c) { return c.module(); }
inline const String& tyConName(const typeable::TyCon& c) { return c.name(); }
inline Int tyConKindArgs(const typeable::TyCon& c) { return c.kindArgs(); }
inline const KindRep& tyConKindRep(const typeable::TyCon& c) { return c.kindRep(); }
inline const Fingerprint& tyConFingerprint(const typeable::TyCon& c) { return c.fingerprint(); }

template <>
struct Show<typeable::TyCon> : ShowDefaults<Show<typeable::TyCon>, typeable::TyCon> {
  static void showsPrec(Int, const typeable::TyCon& c, String& out) { out += c.name(); }
};

// What splitApp gives: a constructor at its kind arguments, or an application.
struct SplitCon;
struct SplitApp;
// The parts of a function type: multiplicity, argument, result.
struct FunParts;

class TypeRep {
 public:
  enum class Form : Word8 { Type, Con, App, Fun };

  // The kind of ordinary types, TYPE (BoxedRep Lifted).
  TypeRep() = default;
  // con (no kind arguments) applied to args in turn; raises ErrorCall when a
  // kind does not fit.
  TypeRep(typeable::TyCon con, std::vector<TypeRep> args = {});

  Form form() const;
  const Fingerprint& fingerprint() const;
  // The head constructor (FUN for a function type, TYPE for Type) and the
  // arguments it is applied to (a function type: argument and result).
  const typeable::TyCon& tyCon() const;
  std::vector<TypeRep> args() const;

  friend bool operator==(const TypeRep& a, const TypeRep& b) { return a.fingerprint() == b.fingerprint(); }
  // By fingerprint: total and cheap, but unrelated to the names.
  friend std::strong_ordering operator<=>(const TypeRep& a, const TypeRep& b) {
    return a.fingerprint() <=> b.fingerprint();
  }

 private:
  explicit TypeRep(std::shared_ptr<const platform::detail::TypeRepNode> n) : n_(std::move(n)) {}
  std::shared_ptr<const platform::detail::TypeRepNode> n_;  // null: Type
  friend struct platform::detail::TypeRepNode;
  friend struct TypeRepAccess;
};

struct SplitCon {
  typeable::TyCon tyCon;
  std::vector<TypeRep> kindArgs;
};
struct SplitApp {
  TypeRep fun;
  TypeRep arg;
};
struct FunParts {
  TypeRep mult;
  TypeRep arg;
  TypeRep res;
};

const Fingerprint& typeRepFingerprint(const TypeRep& r);
// The kind kept with the representation (Type for Type itself).
TypeRep typeRepKind(const TypeRep& r);
inline bool sameTypeRep(const TypeRep& a, const TypeRep& b) { return a == b; }
inline const typeable::TyCon& typeRepTyCon(const TypeRep& r) { return r.tyCon(); }
inline std::vector<TypeRep> typeRepArgs(const TypeRep& r) { return r.args(); }

// The constructor at kind arguments; its kind is the constructor's kind with
// the kind variables replaced by the arguments. tryMkTrCon gives the reason
// when that fails (a variable the arguments do not supply, an application
// of a kind that is not a function kind); mkTrCon raises it as ErrorCall.
Either<String, TypeRep> tryMkTrCon(const typeable::TyCon& c, std::vector<TypeRep> kindArgs);
TypeRep mkTrCon(const typeable::TyCon& c, std::vector<TypeRep> kindArgs);
// f applied to x; raises ErrorCall unless f's kind is a function kind. The
// argument's kind is not compared.
TypeRep mkTrApp(const TypeRep& f, const TypeRep& x);
// f applied to x, for kinds that fit: f's kind is a function kind of
// unrestricted multiplicity whose argument is x's kind; raises ErrorCall
// otherwise.
TypeRep mkTrAppChecked(const TypeRep& f, const TypeRep& x);
// The function type from a to b (unrestricted multiplicity unless given).
TypeRep mkFunTy(const TypeRep& a, const TypeRep& b);
TypeRep mkFunTy(const TypeRep& mult, const TypeRep& a, const TypeRep& b);
// Any representation but Type splits as a constructor or an application; a
// function type a -> b as FUN m applied to a, applied to b. Type splits as
// TYPE applied to the promoted BoxedRep Lifted.
std::variant<SplitCon, SplitApp> splitApp(const TypeRep& r);
Maybe<FunParts> matchFun(const TypeRep& r);

// Shared representations: the kind of ordinary types, TYPE, the function
// arrow FUN, the unrestricted multiplicity Many, and the promoted forms of
// run-time representations.
const TypeRep& trType();
const TypeRep& trTYPE();
const TypeRep& trFUN();
const TypeRep& trMany();
TypeRep runtimeRepTypeRep(const RuntimeRep& r);
// The constructor of a type-level literal (a symbol "abc", a number 42, a
// character 'c'), of kind Symbol, Natural or Char.
TypeRep typeLitTypeRep(TypeLitSort s, const String& text);

// The text form: "Maybe Int", "[Char]", "(Int,Bool)", "Int -> Bool", "Type";
// kind arguments are not shown; arguments that are applications are in
// parentheses.
void showsPrecTypeRep(Int d, const TypeRep& r, String& out);
String showTypeable(const TypeRep& r);
template <>
struct Show<TypeRep> : ShowDefaults<Show<TypeRep>, TypeRep> {
  static void showsPrec(Int d, const TypeRep& r, String& out) { showsPrecTypeRep(d, r, out); }
};

// A representation whose type is not known statically.
class SomeTypeRep {
 public:
  SomeTypeRep() = default;
  SomeTypeRep(TypeRep r) : rep_(std::move(r)) {}
  const TypeRep& rep() const { return rep_; }
  friend bool operator==(const SomeTypeRep&, const SomeTypeRep&) = default;
  friend auto operator<=>(const SomeTypeRep& a, const SomeTypeRep& b) { return a.rep_ <=> b.rep_; }

 private:
  TypeRep rep_;
};
inline const Fingerprint& someTypeRepFingerprint(const SomeTypeRep& r) { return r.rep().fingerprint(); }
template <>
struct Show<SomeTypeRep> : ShowDefaults<Show<SomeTypeRep>, SomeTypeRep> {
  static void showsPrec(Int d, const SomeTypeRep& r, String& out) { showsPrecTypeRep(d, r.rep(), out); }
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
template <IsTypeable T>
SomeTypeRep someTypeRep() {
  return SomeTypeRep(Typeable<T>::typeRep());
}

// The representation of the statically known type T. It can only be made
// from T's Typeable, so holding one says nothing beyond what T already says.
template <class T>
class TypeRepOf {
 public:
  TypeRepOf()
    requires IsTypeable<T>
      : rep_(Typeable<T>::typeRep()) {}
  const TypeRep& rep() const { return rep_; }
  SomeTypeRep some() const { return SomeTypeRep(rep_); }
  friend bool operator==(const TypeRepOf&, const TypeRepOf&) { return true; }

 private:
  TypeRep rep_;
};
template <IsTypeable T>
TypeRepOf<T> typeRepOf() {
  return TypeRepOf<T>();
}
template <class T>
struct Show<TypeRepOf<T>> : ShowDefaults<Show<TypeRepOf<T>>, TypeRepOf<T>> {
  static void showsPrec(Int d, const TypeRepOf<T>& r, String& out) { showsPrecTypeRep(d, r.rep(), out); }
};

// The platform's own type constructors, by name ("Int", "Maybe", "[]", "(,)",
// ...), with their kinds: "Maybe", "[]" and "IO" take one ordinary argument,
// a tuple name as many as it has places.
typeable::TyCon platformTyCon(std::string_view name);

#define STRATA_PP_TYPEABLE(T, NAME)                                    \
  template <>                                                          \
  struct Typeable<T> {                                                 \
    static TypeRep typeRep() {                                         \
      static const TypeRep r(platformTyCon(NAME));                     \
      return r;                                                        \
    }                                                                  \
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
  static TypeRep typeRep() {
    static const TypeRep r(platformTyCon("[]"), {strata::typeRep<Char>()});
    return r;
  }
};
template <IsTypeable A>
struct Typeable<List<A>> {
  static TypeRep typeRep() {
    static const TypeRep r(platformTyCon("[]"), {strata::typeRep<A>()});
    return r;
  }
};
template <IsTypeable A>
struct Typeable<Maybe<A>> {
  static TypeRep typeRep() {
    static const TypeRep r(platformTyCon("Maybe"), {strata::typeRep<A>()});
    return r;
  }
};
template <IsTypeable A, IsTypeable B>
struct Typeable<std::pair<A, B>> {
  static TypeRep typeRep() {
    static const TypeRep r(platformTyCon("(,)"), {strata::typeRep<A>(), strata::typeRep<B>()});
    return r;
  }
};
template <IsTypeable A, IsTypeable B>
struct Typeable<Either<A, B>> {
  static TypeRep typeRep() {
    static const TypeRep r(platformTyCon("Either"), {strata::typeRep<A>(), strata::typeRep<B>()});
    return r;
  }
};

namespace platform::detail {
// A type argument as a described type's constructor takes it: an ordinary
// type, or a constructor tag (TyCon<T, X...> stands for T<X..., ·>, a
// TyCon2 for T<X..., ·, ·>), whose representation is read off the tag
// applied to Unit, as Fix and EnvT read theirs.
template <class X>
struct ArgRep {
  static constexpr bool typeable = IsTypeable<X>;
  static KindRep kind() { return KindRep(); }
  static TypeRep rep() { return strata::typeRep<X>(); }
};
template <class X>
  requires requires { typename X::template apply<Unit>; }
struct ArgRep<X> {
  static constexpr bool typeable = IsTypeable<typename X::template apply<Unit>>;
  static KindRep kind() { return KindRepFun(KindRep(), KindRep()); }
  static TypeRep rep() { return std::get<SplitApp>(splitApp(strata::typeRep<typename X::template apply<Unit>>())).fun; }
};
template <class X>
  requires requires { typename X::template apply<Unit, Unit>; }
struct ArgRep<X> {
  static constexpr bool typeable = IsTypeable<typename X::template apply<Unit, Unit>>;
  static KindRep kind() { return KindRepFun(KindRep(), KindRepFun(KindRep(), KindRep())); }
  static TypeRep rep() {
    TypeRep full = strata::typeRep<typename X::template apply<Unit, Unit>>();
    return std::get<SplitApp>(splitApp(std::get<SplitApp>(splitApp(full)).fun)).fun;
  }
};

// A described type's constructor and arguments: a plain type has none; an
// instance of a class template applies the template's constructor, of the
// kind its arguments give, to each argument in turn.
template <class T>
struct DescribedArgs {
  static constexpr bool typeable = true;
  static KindRep kind() { return KindRep(); }
  static std::vector<TypeRep> reps() { return {}; }
};
template <template <class...> class C, class... Ps>
  requires(sizeof...(Ps) > 0)
struct DescribedArgs<C<Ps...>> {
  static constexpr bool typeable = (ArgRep<Ps>::typeable && ...);
  static KindRep kind() {
    const KindRep ks[] = {ArgRep<Ps>::kind()...};
    KindRep k;  // Type, the result; the arguments' kinds go in front
    for (auto i = sizeof...(Ps); i-- > 0;) k = KindRepFun(ks[i], k);
    return k;
  }
  static std::vector<TypeRep> reps() { return {ArgRep<Ps>::rep()...}; }
};
}  // namespace platform::detail

// The representation of a type argument: an ordinary type's own, or, for a
// constructor tag, the constructor's (typeArgRep<TyCon<Either, Int>>() is
// "Either Int", of kind Type -> Type).
template <class X>
  requires platform::detail::ArgRep<X>::typeable
TypeRep typeArgRep() {
  return platform::detail::ArgRep<X>::rep();
}

// A described type's representation: its constructor, named by the
// description, applied to its type arguments ("These Int Bool").
template <describe::Described T>
  requires(!describe::replaces<Typeable, T>) && platform::detail::DescribedArgs<T>::typeable
struct Typeable<T> {
  static TypeRep typeRep() {
    static const TypeRep r(typeable::TyCon{String(describe::packageName<T>), String(describe::moduleName<T>),
                                           String(describe::typeName<T>), 0, platform::detail::DescribedArgs<T>::kind()},
                           platform::detail::DescribedArgs<T>::reps());
    return r;
  }
};

namespace platform::detail {
TypeRep promotedCon(std::string_view package, std::string_view module, std::string_view con,
                    const std::vector<TypeRep>& fields, const TypeRep& result);
}  // namespace platform::detail

// Constructor i of the described type T lifted to a type: named by the
// constructor with a leading apostrophe ("'Red"), in T's package and
// module, of kind T, or for a constructor with fields of the function kind
// from its field types to T.
template <describe::Described T>
  requires IsTypeable<T>
TypeRep promotedTypeRep(std::size_t i) {
  return describe::withCon<T>(i, [](auto ic) {
    constexpr std::size_t I = decltype(ic)::value;
    std::vector<TypeRep> fields = [&]<std::size_t... J>(std::index_sequence<J...>) {
      return std::vector<TypeRep>{strata::typeRep<describe::FieldType<T, I, J>>()...};
    }(std::make_index_sequence<describe::fieldCount<T, I>>{});
    return platform::detail::promotedCon(describe::packageName<T>, describe::moduleName<T>, describe::Con<T, I>::name, fields,
                               strata::typeRep<T>());
  });
}

}  // namespace strata
