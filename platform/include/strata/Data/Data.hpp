// Reflection over values. A DataType describes a type (its qualified name and
// representation: algebraic with its constructors, or an integer, floating or
// character type); a Constr describes one constructor (1-based index, name,
// field names, fixity, its data type). Data<T> takes values apart and builds
// them generically: gfoldl folds over a value's fields, gunfold builds a value
// field by field, and the gmap family maps, queries and traverses the fields.
//
//   Constr c = strata::toConstr(tz);                        // "TimeZone", index 1
//   List<String> shown = strata::gmapQ<String>([](const auto& f) { return strata::show(f); }, tz);
//   TimeZone z = strata::gmapT(Bump{}, tz);                 // Bump: a template operator()
//
// C++ spelling of the polymorphic arguments: a function over any field is a
// callable with a template operator() (a generic lambda). In gfoldl(k, z, x),
// z receives the constructor as a Partial (a constructor waiting for its
// fields; a constructor without fields is passed as the finished value) and
// k(acc, field) is called once per field, left to right; Partial::apply(f)
// supplies the next field and yields the next Partial, or the value after
// the last one. gunfold(k, z, c) is the same without a value: k(acc) must
// supply the next field itself (Partial::next is its type).
// gmapM, gmapMp and gmapMo take the action's tag first (gmapM<TyMaybe>,
// gmapMp<TyIO>), a Monad (a MonadPlus for the last two); the actions they
// build hold copies of f and of the fields, so a deferred action type (IO)
// may run them after the value is gone.
//
// Required: gfoldl, gunfold, toConstr, dataTypeOf. Defaults (DataDefaults):
// gmapT, gmapQ, gmapQl, gmapQr, gmapQi, gmapM, gmapMp, gmapMo over gfoldl;
// dataCast1 and dataCast2 give Nothing.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "strata/Basic.hpp"
#include "strata/Describe.hpp"
#include "strata/Control/Exception.hpp"
#include "strata/Control/Monad.hpp"
#include "strata/Data/Fixed.hpp"
#include "strata/Data/Ratio.hpp"
#include "strata/Kiln/Num/Integer.hpp"
#include "strata/Data/List.hpp"
#include "strata/Data/Maybe.hpp"
#include "strata/Kiln/Encoding/UTF8.hpp"

namespace strata {

// -- descriptions ---------------------------------------------------------------------

enum class Fixity { Prefix, Infix };

class DataType;
class Constr;

namespace platform::detail {
struct DataTypeNode;
struct ConstrNode;
struct Access;
}  // namespace platform::detail

// How a constructor is represented: the 1-based index of an algebraic
// constructor, or the value of a primitive one.
struct AlgConstr {
  Int index;
  friend bool operator==(const AlgConstr&, const AlgConstr&) = default;
};
struct IntConstr {
  Integer value;
  friend bool operator==(const IntConstr&, const IntConstr&) = default;
};
struct FloatConstr {
  Double value;
  friend bool operator==(const FloatConstr&, const FloatConstr&) = default;
};
struct CharConstr {
  Char value;
  friend bool operator==(const CharConstr&, const CharConstr&) = default;
};
using ConstrRep = std::variant<AlgConstr, IntConstr, FloatConstr, CharConstr>;

// g++ 12 takes these scoped enumerators, reached only as DataRepKind::IntRep,
// for shadows of the RuntimeRep constants IntRep and FloatRep (Kiln/Types.hpp)
// when that header came first; clang does not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class DataRepKind { AlgRep, IntRep, FloatRep, CharRep, NoRep };
#pragma GCC diagnostic pop

// A data type's representation; constrs is filled for AlgRep only.
struct DataRep {
  DataRepKind kind;
  std::vector<Constr> constrs;
};

class Constr {
 public:
  // The printed name (a primitive constructor shows its value).
  const String& name() const;
  friend bool operator==(const Constr& a, const Constr& b);

 private:
  friend struct platform::detail::Access;
  explicit Constr(std::shared_ptr<const platform::detail::ConstrNode> n) : n_(std::move(n)) {}
  std::shared_ptr<const platform::detail::ConstrNode> n_;
};

class DataType {
 public:
  friend bool operator==(const DataType& a, const DataType& b);

 private:
  friend struct platform::detail::Access;
  explicit DataType(std::shared_ptr<const platform::detail::DataTypeNode> n) : n_(std::move(n)) {}
  std::shared_ptr<const platform::detail::DataTypeNode> n_;
};

// A constructor as mkDataType takes it.
struct ConstrDecl {
  String name;
  std::vector<String> fields;
  Fixity fixity = Fixity::Prefix;
};

// An algebraic data type with its constructors, indexed 1, 2, ... in order.
DataType mkDataType(String name, std::vector<ConstrDecl> constrs);
// The constructor of that name in an algebraic data type (fields and fixity
// as the data type declares them); raises an ErrorCall for an unknown name.
Constr mkConstr(const DataType& dt, std::string_view name, std::vector<String> fields, Fixity fixity);
DataType mkIntType(String name);
DataType mkFloatType(String name);
DataType mkCharType(String name);
DataType mkNoRepType(String name);
// A constructor of any data type, named `name`, without fields and without a
// place among the type's constructors (index 0): the shown form of a value
// whose type has no representation. Its fixity is unknown: constrFixity
// raises an ErrorCall with fixityError.
Constr mkNamedConstr(const DataType& dt, String name, String fixityError);
Constr mkIntegralConstr(const DataType& dt, Integer value);
Constr mkRealConstr(const DataType& dt, Double value);
Constr mkCharConstr(const DataType& dt, Char value);

const String& dataTypeName(const DataType& dt);
DataRep dataTypeRep(const DataType& dt);
// The constructors of an algebraic type; raises for any other.
std::vector<Constr> dataTypeConstrs(const DataType& dt);
bool isAlgType(const DataType& dt);
// The constructor at a 1-based index of an algebraic type.
Constr indexConstr(const DataType& dt, Int index);
Int maxConstrIndex(const DataType& dt);
// The constructor whose printed name is s (for primitive types, the value read from s).
Maybe<Constr> readConstr(const DataType& dt, std::string_view s);
// The module and unqualified parts of a qualified type name.
String tyconModule(std::string_view qualified);
String tyconUQname(std::string_view qualified);

DataType constrType(const Constr& c);
ConstrRep constrRep(const Constr& c);
const std::vector<String>& constrFields(const Constr& c);
Fixity constrFixity(const Constr& c);
const String& showConstr(const Constr& c);
// The 1-based index; raises "Data.Data.constrIndex is not supported for T,
// as it is not an algebraic data type." for a primitive constructor.
Int constrIndex(const Constr& c);

// The failure of gmapQi for an index outside the fields: the platform's
// "Maybe.fromJust: Nothing" with a call-site record naming fromJust in Data.Data.
[[noreturn]] void gmapQiIndexError();
// gunfold of a primitive type given a constructor not of it.
[[noreturn]] void gunfoldPrimitiveError(const Constr& c, std::string_view typeName);

// -- partial constructors ------------------------------------------------------------

// A constructor Fn waiting for fields of types Need...; Have... are the fields
// given so far. apply(x) gives the next field; after the last it yields R.
template <class R, class Fn, class Have, class... Need>
class Partial;

template <class R, class Fn, class... Have, class N, class... Need>
class Partial<R, Fn, std::tuple<Have...>, N, Need...> {
 public:
  using result = R;
  using next = N;
  static constexpr std::size_t remaining = 1 + sizeof...(Need);

  Partial(Fn fn, std::tuple<Have...> have) : fn_(std::move(fn)), have_(std::move(have)) {}

  auto apply(N x) const {
    if constexpr (sizeof...(Need) == 0) {
      return std::apply([&](const Have&... h) -> R { return fn_(h..., std::move(x)); }, have_);
    } else {
      return Partial<R, Fn, std::tuple<Have..., N>, Need...>(
          fn_, std::tuple_cat(have_, std::tuple<N>(std::move(x))));
    }
  }

 private:
  Fn fn_;
  std::tuple<Have...> have_;
};

// The constructor fn of the fields Fs...: a Partial, or fn() itself when
// there are no fields.
template <class R, class... Fs, class Fn>
auto constructor(Fn fn) {
  if constexpr (sizeof...(Fs) == 0) {
    return R(fn());
  } else {
    return Partial<R, Fn, std::tuple<>, Fs...>(std::move(fn), {});
  }
}

// -- the interface ---------------------------------------------------------------------------

template <class T>
struct Data;  // no primary: no reflection

template <class T>
concept IsData = requires(const T& x) {
  { Data<T>::toConstr(x) } -> std::same_as<Constr>;
  { Data<T>::dataTypeOf() } -> std::same_as<DataType>;
};

namespace platform::detail {
struct Identity {
  template <class A>
  A operator()(A a) const {
    return a;
  }
};
}  // namespace platform::detail

template <class Self, class T>
struct DataDefaults {
  // f applied to every field; f(field) has the field's type.
  template <class F>
  static T gmapT(F&& f, const T& x) {
    return Self::gfoldl([&](auto c, const auto& y) { return c.apply(f(y)); }, platform::detail::Identity{},
                        x);
  }

  // o(...o(o(r, f(x1)), f(x2))..., f(xn)).
  template <class O, class R, class F>
  static R gmapQl(O&& o, R r, F&& f, const T& x) {
    return Self::gfoldl([&](R acc, const auto& y) { return R(o(std::move(acc), f(y))); },
                        [&](const auto&) { return std::move(r); }, x);
  }

  // o(f(x1), o(f(x2), ... o(f(xn), r))).
  template <class O, class R, class F>
  static R gmapQr(O&& o, R r, F&& f, const T& x) {
    std::vector<R> rs = collect<R>(f, x);
    for (auto it = rs.rbegin(); it != rs.rend(); ++it) r = R(o(std::move(*it), std::move(r)));
    return r;
  }

  // The results of f over the fields, in order. R is f's result type.
  template <class R, class F>
  static List<R> gmapQ(F&& f, const T& x) {
    return List<R>(collect<R>(f, x));
  }

  // f applied to the field at 0-based index i; raises gmapQiIndexError() for
  // an index outside the fields.
  template <class R, class F>
  static R gmapQi(Int i, F&& f, const T& x) {
    Int at = 0;
    Maybe<R> found = Self::gfoldl(
        [&](Maybe<R> acc, const auto& y) {
          if (at++ == i) acc.emplace(f(y));
          return acc;
        },
        [](const auto&) { return Maybe<R>(); }, x);
    if (!found) gmapQiIndexError();
    return std::move(*found);
  }

  // Each field through the action f (field to M's action of the field type),
  // in order, then the value rebuilt.
  template <class M, class F>
  static auto gmapM(F&& f, const T& x) {
    const auto g = std::decay_t<F>(std::forward<F>(f));
    return Self::gfoldl(
        [&g](auto mc, const auto& y) {
          return Monad<M>::bind(mc, [g, y](auto c) {
            return Monad<M>::bind(g(y), [c](auto y2) { return Applicative<M>::pure(c.apply(std::move(y2))); });
          });
        },
        [](auto c) { return Applicative<M>::pure(std::move(c)); }, x);
  }

  // f tried on every field: a field keeps f's result, or itself where f
  // fails; fails as a whole when f succeeded on no field.
  template <class M, class F>
  static auto gmapMp(F&& f, const T& x) {
    return mapSome<M, false>(std::decay_t<F>(std::forward<F>(f)), x);
  }
  // f tried on the fields in order up to its first success; fails when it
  // succeeded on none.
  template <class M, class F>
  static auto gmapMo(F&& f, const T& x) {
    return mapSome<M, true>(std::decay_t<F>(std::forward<F>(f)), x);
  }

  template <class F>
  static Maybe<T> dataCast1(F&&) {
    return Nothing;
  }
  template <class F>
  static Maybe<T> dataCast2(F&&) {
    return Nothing;
  }

 private:
  template <class R, class F>
  static std::vector<R> collect(F& f, const T& x) {
    return Self::gfoldl(
        [&](std::vector<R> acc, const auto& y) {
          acc.push_back(R(f(y)));
          return acc;
        },
        [](const auto&) { return std::vector<R>(); }, x);
  }

  template <class M, bool once, class F>
  static auto mapSome(const F& f, const T& x) {
    auto folded = Self::gfoldl(
        [&f](auto mc, const auto& y) {
          return Monad<M>::bind(mc, [f, y](const auto& cb) {
            const auto& [c, done] = cb;
            using Next = decltype(c.apply(y));
            using Out = App<M, std::pair<Next, bool>>;
            if (once && done) return Applicative<M>::pure(std::pair<Next, bool>(c.apply(y), true));
            Out tried = Monad<M>::bind(f(y), [c](auto y2) {
              return Applicative<M>::pure(std::pair<Next, bool>(c.apply(std::move(y2)), true));
            });
            return MonadPlus<M>::mplus(tried, Applicative<M>::pure(std::pair<Next, bool>(c.apply(y), done)));
          });
        },
        [](auto c) { return Applicative<M>::pure(std::pair<decltype(c), bool>(std::move(c), false)); }, x);
    return Monad<M>::bind(folded, [](const std::pair<T, bool>& vb) {
      return vb.second ? Applicative<M>::pure(vb.first) : MonadPlus<M>::template mzero<T>();
    });
  }
};

// Free functions forward to the interface.
template <IsData T>
Constr toConstr(const T& x) {
  return Data<T>::toConstr(x);
}
template <IsData T>
DataType dataTypeOf(const T&) {
  return Data<T>::dataTypeOf();
}
template <IsData T, class K, class Z>
auto gfoldl(K&& k, Z&& z, const T& x) {
  return Data<T>::gfoldl(std::forward<K>(k), std::forward<Z>(z), x);
}
template <IsData T, class K, class Z>
auto gunfold(K&& k, Z&& z, const Constr& c) {
  return Data<T>::gunfold(std::forward<K>(k), std::forward<Z>(z), c);
}
template <IsData T, class F>
T gmapT(F&& f, const T& x) {
  return Data<T>::gmapT(std::forward<F>(f), x);
}
template <class R, IsData T, class F>
List<R> gmapQ(F&& f, const T& x) {
  return Data<T>::template gmapQ<R>(std::forward<F>(f), x);
}
template <IsData T, class O, class R, class F>
R gmapQl(O&& o, R r, F&& f, const T& x) {
  return Data<T>::gmapQl(std::forward<O>(o), std::move(r), std::forward<F>(f), x);
}
template <IsData T, class O, class R, class F>
R gmapQr(O&& o, R r, F&& f, const T& x) {
  return Data<T>::gmapQr(std::forward<O>(o), std::move(r), std::forward<F>(f), x);
}
template <class R, IsData T, class F>
R gmapQi(Int i, F&& f, const T& x) {
  return Data<T>::template gmapQi<R>(i, std::forward<F>(f), x);
}
template <class M, IsData T, class F>
  requires IsMonad<M>
auto gmapM(F&& f, const T& x) {
  return Data<T>::template gmapM<M>(std::forward<F>(f), x);
}
template <class M, IsData T, class F>
  requires IsMonadPlus<M>
auto gmapMp(F&& f, const T& x) {
  return Data<T>::template gmapMp<M>(std::forward<F>(f), x);
}
template <class M, IsData T, class F>
  requires IsMonadPlus<M>
auto gmapMo(F&& f, const T& x) {
  return Data<T>::template gmapMo<M>(std::forward<F>(f), x);
}

// The value of a constructor without fields; raises for one with fields.
template <IsData T>
T fromConstr(const Constr& c) {
  return Data<T>::gunfold(
      [](auto) -> T { error("Data.Data.fromConstr"); }, platform::detail::Identity{}, c);
}
// The value of a constructor with every field made by b.template operator()<F>().
template <IsData T, class B>
T fromConstrB(B&& b, const Constr& c) {
  return Data<T>::gunfold(
      [&](auto p) { return p.apply(b.template operator()<typename decltype(p)::next>()); },
      platform::detail::Identity{}, c);
}

// -- primitive types -------------------------------------------------------------------------

namespace platform::detail {
// The descriptions of the platform's own types, by name: the integral type
// names, "Integer", "Char", "Double", "Float", "Bool", "()", "Ordering",
// "[]", "Maybe", "(,)".
const DataType& primitiveType(std::string_view which);
}  // namespace platform::detail

namespace platform::detail {
template <MachineIntegral T>
struct MachineData : DataDefaults<Data<T>, T> {
  static DataType dataTypeOf() { return detail::primitiveType(integralTypeName<T>); }
  static Constr toConstr(const T& x) { return mkIntegralConstr(dataTypeOf(), Integer(x)); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const T& x) {
    return z(x);
  }
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr& c) {
    ConstrRep r = constrRep(c);
    if (auto* i = std::get_if<IntConstr>(&r)) return z(i->value.template toIntegralWrap<T>());
    gunfoldPrimitiveError(c, integralTypeName<T>);
  }
};
}  // namespace platform::detail
#define STRATA_PP_DATA_MACHINE(T) template <> struct Data<T> : platform::detail::MachineData<T> {};
STRATA_MACHINE_INTEGRALS(STRATA_PP_DATA_MACHINE)
#undef STRATA_PP_DATA_MACHINE

template <>
struct Data<Integer> : DataDefaults<Data<Integer>, Integer> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("Integer"); }
  static Constr toConstr(const Integer& x) { return mkIntegralConstr(dataTypeOf(), x); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const Integer& x) {
    return z(x);
  }
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr& c) {
    ConstrRep r = constrRep(c);
    if (auto* i = std::get_if<IntConstr>(&r)) return z(i->value);
    gunfoldPrimitiveError(c, "Integer");
  }
};

template <>
struct Data<Char> : DataDefaults<Data<Char>, Char> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("Char"); }
  static Constr toConstr(const Char& x) { return mkCharConstr(dataTypeOf(), x); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const Char& x) {
    return z(x);
  }
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr& c) {
    ConstrRep r = constrRep(c);
    if (auto* ch = std::get_if<CharConstr>(&r)) return z(ch->value);
    gunfoldPrimitiveError(c, "Char");
  }
};

template <>
struct Data<Double> : DataDefaults<Data<Double>, Double> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("Double"); }
  static Constr toConstr(const Double& x) { return mkRealConstr(dataTypeOf(), x); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const Double& x) {
    return z(x);
  }
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr& c) {
    ConstrRep r = constrRep(c);
    if (auto* d = std::get_if<FloatConstr>(&r)) return z(d->value);
    gunfoldPrimitiveError(c, "Double");
  }
};

template <>
struct Data<Bool> : DataDefaults<Data<Bool>, Bool> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("Bool"); }
  static Constr toConstr(const Bool& x) { return indexConstr(dataTypeOf(), x ? 2 : 1); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const Bool& x) {
    return z(x);
  }
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr& c) {
    return z(constrIndex(c) == 2);
  }
};

template <>
struct Data<Float> : DataDefaults<Data<Float>, Float> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("Float"); }
  static Constr toConstr(const Float& x) { return mkRealConstr(dataTypeOf(), x); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const Float& x) {
    return z(x);
  }
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr& c) {
    ConstrRep r = constrRep(c);
    if (auto* d = std::get_if<FloatConstr>(&r)) return z(static_cast<Float>(d->value));
    gunfoldPrimitiveError(c, "Float");
  }
};

template <>
struct Data<Unit> : DataDefaults<Data<Unit>, Unit> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("()"); }
  static Constr toConstr(const Unit&) { return indexConstr(dataTypeOf(), 1); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const Unit& x) {
    return z(x);
  }
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr&) {
    return z(unit);
  }
};

template <>
struct Data<Ordering> : DataDefaults<Data<Ordering>, Ordering> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("Ordering"); }
  static Constr toConstr(const Ordering& o) { return indexConstr(dataTypeOf(), static_cast<Int>(o) + 2); }
  template <class K, class Z>
  static auto gfoldl(K&&, Z&& z, const Ordering& x) {
    return z(x);
  }
  template <class K, class Z>
  static auto gunfold(K&&, Z&& z, const Constr& c) {
    Int i = constrIndex(c);
    return z(i == 1 ? LT : i == 2 ? EQ : GT);
  }
};

// A String is the list of its characters: "[]" or "(:)" with the first
// character and the rest.
template <>
struct Data<String> : DataDefaults<Data<String>, String> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("[]"); }
  static Constr toConstr(const String& s) { return indexConstr(dataTypeOf(), s.empty() ? 1 : 2); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const String& s);
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr& c);
};

template <IsData A>
struct Data<Maybe<A>> : DataDefaults<Data<Maybe<A>>, Maybe<A>> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("Maybe"); }
  static Constr toConstr(const Maybe<A>& m) { return indexConstr(dataTypeOf(), m ? 2 : 1); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const Maybe<A>& m) {
    if (!m) return z(Maybe<A>());
    return k(z(just()), *m);
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr& c) {
    if (constrIndex(c) == 1) return z(Maybe<A>());
    return k(z(just()));
  }

 private:
  static auto just() {
    return constructor<Maybe<A>, A>([](A a) { return Maybe<A>(std::move(a)); });
  }
};

template <IsData A, IsData B>
struct Data<std::pair<A, B>> : DataDefaults<Data<std::pair<A, B>>, std::pair<A, B>> {
  using T = std::pair<A, B>;
  static DataType dataTypeOf() { return platform::detail::primitiveType("(,)"); }
  static Constr toConstr(const T&) { return indexConstr(dataTypeOf(), 1); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const T& p) {
    return k(k(z(pair()), p.first), p.second);
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    return k(k(z(pair())));
  }

 private:
  static auto pair() {
    return constructor<T, A, B>([](A a, B b) { return T(std::move(a), std::move(b)); });
  }
};

// A List as the platform's list: "[]" or "(:)" with the head and the rest,
// as a String is.
template <IsData A>
struct Data<List<A>> : DataDefaults<Data<List<A>>, List<A>> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("[]"); }
  static Constr toConstr(const List<A>& xs) { return indexConstr(dataTypeOf(), xs.null() ? 1 : 2); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const List<A>& xs) {
    if (xs.null()) return z(List<A>());
    return k(k(z(consC()), xs.head()), xs.tail());
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr& c) {
    if (constrIndex(c) == 1) return z(List<A>());
    return k(k(z(consC())));
  }

 private:
  static auto consC() {
    return constructor<List<A>, A, List<A>>([](A x, List<A> rest) { return cons(std::move(x), std::move(rest)); });
  }
};

template <class A>
struct Identity;
// One constructor, Identity, with the one field runIdentity.
template <IsData A>
struct Data<Identity<A>> : DataDefaults<Data<Identity<A>>, Identity<A>> {
  static DataType dataTypeOf() { return platform::detail::primitiveType("Identity"); }
  static Constr toConstr(const Identity<A>&) { return indexConstr(dataTypeOf(), 1); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const Identity<A>& x) {
    return k(z(make()), x.runIdentity);
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    return k(z(make()));
  }

 private:
  static auto make() {
    return constructor<Identity<A>, A>([](A x) { return Identity<A>{std::move(x)}; });
  }
};

template <class K, class Z>
auto Data<String>::gfoldl(K&& k, Z&& z, const String& s) {
  auto consC = constructor<String, Char, String>([](Char c, String rest) {
    String out;
    encodeChar(c, out);
    return out + rest;
  });
  if (s.empty()) return z(String());
  std::size_t i = 0;
  Char c = decodeChar(s, i);
  return k(k(z(consC), c), String(s.substr(i)));
}
template <class K, class Z>
auto Data<String>::gunfold(K&& k, Z&& z, const Constr& c) {
  auto consC = constructor<String, Char, String>([](Char ch, String rest) {
    String out;
    encodeChar(ch, out);
    return out + rest;
  });
  if (constrIndex(c) == 1) return z(String());
  return k(k(z(consC)));
}

// -- derived from descriptions ------------------------------------------------------------

namespace platform::detail {
template <class T>
DataType describedDataType() {
  std::vector<ConstrDecl> decls;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (decls.push_back(ConstrDecl{
         String(strata::describe::Con<T, I>::name),
         [] {
           std::vector<String> fs;
           if constexpr (strata::describe::Con<T, I>::isRecord)
             for (auto n : strata::describe::Con<T, I>::memberNames) fs.emplace_back(n);
           return fs;
         }(),
         strata::describe::Con<T, I>::infix ? Fixity::Infix : Fixity::Prefix}),
     ...);
  }(std::make_index_sequence<strata::describe::conCount<T>>{});
  return mkDataType(String(strata::describe::qualifiedName<T>), std::move(decls));
}

template <class T, std::size_t I>
auto describedConstructor() {
  return [&]<std::size_t... J>(std::index_sequence<J...>) {
    return constructor<T, strata::describe::FieldType<T, I, J>...>(
        [](strata::describe::FieldType<T, I, J>... fs) { return strata::describe::make<T, I>(std::move(fs)...); });
  }(std::make_index_sequence<strata::describe::fieldCount<T, I>>{});
}

// k applied to acc and the fields J, J + 1, ... of constructor I's value a.
template <class T, std::size_t I, std::size_t J, class K, class Acc, class A>
auto foldFields(K& k, Acc acc, const A& a) {
  if constexpr (J == strata::describe::fieldCount<T, I>) {
    return acc;
  } else {
    return foldFields<T, I, J + 1>(k, k(std::move(acc), strata::describe::field<T, I, J>(a)), a);
  }
}
template <class K, class Acc, std::size_t... J>
auto unfoldFields(K& k, Acc acc, std::index_sequence<J...>) {
  if constexpr (sizeof...(J) == 0) {
    return acc;
  } else {
    return [&]<std::size_t First, std::size_t... Rest>(std::index_sequence<First, Rest...>) {
      return unfoldFields(k, k(std::move(acc)), std::index_sequence<Rest...>{});
    }(std::index_sequence<J...>{});
  }
}

// The reflection of a described type, Self being the Data it serves; a type
// that replaces the derived Data but keeps most of it derives from this.
template <class Self, class T>
struct DescribedData : DataDefaults<Self, T> {
  static DataType dataTypeOf() {
    static const DataType dt = detail::describedDataType<T>();
    return dt;
  }
  static Constr toConstr(const T& x) {
    return indexConstr(dataTypeOf(), static_cast<Int>(strata::describe::conIndex(x)) + 1);
  }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const T& x) {
    return strata::describe::visitCon(x, [&](auto ic) {
      constexpr std::size_t I = decltype(ic)::value;
      return detail::foldFields<T, I, 0>(k, z(detail::describedConstructor<T, I>()),
                                              strata::describe::alternative<I>(x));
    });
  }
  // The constructor index selects the constructor; any index past the last
  // selects the last.
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr& c) {
    constexpr std::size_t N = strata::describe::conCount<T>;
    Int i = constrIndex(c);
    std::size_t at = i >= 1 && i <= Int(N) ? std::size_t(i - 1) : N - 1;
    return strata::describe::withCon<T>(at, [&](auto ic) {
      constexpr std::size_t I = decltype(ic)::value;
      return detail::unfoldFields(k, z(detail::describedConstructor<T, I>()),
                                       std::make_index_sequence<strata::describe::fieldCount<T, I>>{});
    });
  }
};
}  // namespace platform::detail

// ---------------------------------------------------------------------------
// The platform's numbers with constructors of their own.

// A fixed-point number is its constructor over the count of units.
template <HasResolution E>
struct Data<Fixed<E>> : DataDefaults<Data<Fixed<E>>, Fixed<E>> {
  static DataType dataTypeOf() {
    static const DataType dt = mkDataType("Data.Fixed.Fixed", {ConstrDecl{"MkFixed", {}, Fixity::Prefix}});
    return dt;
  }
  static Constr toConstr(const Fixed<E>&) { return indexConstr(dataTypeOf(), 1); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const Fixed<E>& x) {
    return k(z(con()), x.value());
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    return k(z(con()));
  }

 private:
  static auto con() {
    return constructor<Fixed<E>, Integer>([](Integer n) { return Fixed<E>(std::move(n)); });
  }
};

// A rational is the infix constructor ":%" over numerator and denominator;
// rebuilding goes through the normalising constructor, so a zero
// denominator raises as it does everywhere else.
template <>
struct Data<Rational> : DataDefaults<Data<Rational>, Rational> {
  static DataType dataTypeOf() {
    static const DataType dt = mkDataType("Data.Ratio.Ratio", {ConstrDecl{":%", {}, Fixity::Infix}});
    return dt;
  }
  static Constr toConstr(const Rational&) { return indexConstr(dataTypeOf(), 1); }
  // The constructor as gfoldl and gunfold hand it on.
  static auto con() {
    return constructor<Rational, Integer, Integer>(
        [](Integer n, Integer d) { return Rational(std::move(n), std::move(d)); });
  }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const Rational& x) {
    return k(k(z(con()), x.numerator()), x.denominator());
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    return k(k(z(con())));
  }
};

// ---------------------------------------------------------------------------
// Wrappers: a type that is one prefix constructor over one field reached
// through accessors rather than a described member (a duration over its
// picoseconds) declares in its namespace `W strataDataWrapper(const T*);`,
// W giving `type` and `con` (the qualified type name and the constructor's
// name), `static const F& field(const T&)` and `static T make(F)`. Its
// reflection is that constructor over F, without field names; the type's
// header needs no part of this one.

namespace platform::detail {
template <class T>
using DataWrapperOf = decltype(strataDataWrapper(static_cast<const T*>(nullptr)));
}  // namespace platform::detail

template <class T>
concept DataWrapper = requires { typename platform::detail::DataWrapperOf<T>; };

template <DataWrapper T>
struct Data<T> : DataDefaults<Data<T>, T> {
  using W = platform::detail::DataWrapperOf<T>;
  using F = std::remove_cvref_t<decltype(W::field(std::declval<const T&>()))>;
  static DataType dataTypeOf() {
    static const DataType dt = mkDataType(String(W::type), {ConstrDecl{String(W::con), {}, Fixity::Prefix}});
    return dt;
  }
  static Constr toConstr(const T&) { return indexConstr(dataTypeOf(), 1); }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const T& x) {
    return k(z(con()), W::field(x));
  }
  template <class K, class Z>
  static auto gunfold(K&& k, Z&& z, const Constr&) {
    return k(z(con()));
  }

 private:
  static auto con() {
    return constructor<T, F>([](F f) { return W::make(std::move(f)); });
  }
};

template <describe::Described T>
  requires(!describe::replaces<Data, T>)
struct Data<T> : platform::detail::DescribedData<Data<T>, T> {};

}  // namespace strata

// Declared for the libraries whose types specialise Data by hand over their
// description (these).
namespace strata::kiln {
using strata::platform::detail::DescribedData;
}  // namespace strata::kiln
